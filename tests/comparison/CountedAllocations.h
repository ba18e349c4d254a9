// Every allocation of the process, counted: those of new, and the program's
// own calls of malloc and realloc (linked with --wrap), through which long
// lines grow. For a test program of its own, which links CountedAllocations.cpp.

#pragma once

#include <cstddef>

namespace counted {

// How many allocations the process has made so far.
std::size_t allocationsSoFar();

}  // namespace counted
