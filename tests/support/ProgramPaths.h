#pragma once
// The programs that a test of the built programs starts, as its command line
// names them: --program=rovnemer.exe, --installer=rovnemer.msi.

#include <string>

struct ProgramPaths {
    std::wstring program;
    std::wstring installer;
};

// Read by the tests' main, before any test runs.
const ProgramPaths& programPaths();
