#pragma once
// A long line's room in the system's own pages, where its heap cannot grow
// a large block without copying it (Windows: measured under Wine, growing a
// line of 64 MiB by realloc took four times as long as filling it). The
// room is a range of addresses reserved for it, whose pages are taken as the
// line fills them, and which grows where it lies while the addresses after
// it are free, as a block that realloc moves (Linux: mremap) does. Only the
// Windows build has these (PagesWindows.cpp).

#include <cstddef>

namespace memory::pages {

// Reserves a room of at least `size` bytes of addresses, whose pages are
// not taken yet; sets `size` to what it holds. Null when the process has no
// such range left.
char* reserve(std::size_t& size) noexcept;

// Makes the room at `room`, of `size` bytes, hold `wanted` bytes where it
// lies, when the addresses after it are free; sets `size` to what it then
// holds. False, and the room as it was, when they are not.
bool growInPlace(char* room, std::size_t& size, std::size_t wanted) noexcept;

// Takes the pages of the room's bytes [from, to) from the system, those
// taken already as they are. False when the system has not the memory.
bool take(char* from, char* to) noexcept;

// Gives the pages that lie wholly within [from, to) back to the system; the
// addresses stay the room's.
void giveBack(char* from, char* to) noexcept;

// Gives the whole room of `size` bytes back, addresses and pages.
void release(char* room, std::size_t size) noexcept;

}  // namespace memory::pages
