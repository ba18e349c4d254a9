// A long line's room on Windows: addresses reserved with VirtualAlloc,
// whose pages are committed as the line fills them. A room that grew in
// place is several reservations end to end: each call that commits,
// decommits or releases keeps within one of them, found with VirtualQuery.

#include "Pages.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace memory::pages {

namespace {

constexpr std::size_t kReservationUnit = 64 * 1024;  // where the system starts a reservation
constexpr std::size_t kPage = 4096;

char* pageBelow(char* at) {
    return reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(at) & ~std::uintptr_t{kPage - 1});
}
char* pageAbove(char* at) { return pageBelow(at + (kPage - 1)); }

// Rounds `size` up to whole reservation units; false when it cannot be.
bool roundToUnits(std::size_t& size) {
    if (size == 0 || size > std::numeric_limits<std::size_t>::max() - kReservationUnit) return false;
    size = (size + kReservationUnit - 1) / kReservationUnit * kReservationUnit;
    return true;
}

// The stretch from `at` on, at most to `end`, that lies in one reservation
// and one state; false when the system cannot tell.
bool regionAt(char* at, char* end, MEMORY_BASIC_INFORMATION& region, std::size_t& stretch) {
    if (!::VirtualQuery(at, &region, sizeof region)) return false;
    const char* const regionEnd = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
    stretch = static_cast<std::size_t>(std::min<const char*>(regionEnd, end) - at);
    return true;
}

}  // namespace

char* reserve(std::size_t& size) noexcept {
    std::size_t rounded = size;
    if (!roundToUnits(rounded)) return nullptr;
    char* const room = static_cast<char*>(::VirtualAlloc(nullptr, rounded, MEM_RESERVE, PAGE_READWRITE));
    if (room) size = rounded;
    return room;
}

bool growInPlace(char* room, std::size_t& size, std::size_t wanted) noexcept {
    if (!roundToUnits(wanted)) return false;
    if (wanted <= size) return true;
    char* const after = room + size;
    if (reinterpret_cast<std::uintptr_t>(after) < reinterpret_cast<std::uintptr_t>(room)) return false;
    if (::VirtualAlloc(after, wanted - size, MEM_RESERVE, PAGE_READWRITE) != after) return false;
    size = wanted;
    return true;
}

bool take(char* from, char* to) noexcept {
    MEMORY_BASIC_INFORMATION region{};
    std::size_t stretch = 0;
    for (char *at = pageBelow(from), *end = pageAbove(to); at < end; at += stretch) {
        if (!regionAt(at, end, region, stretch)) return false;
        if (region.State != MEM_COMMIT && !::VirtualAlloc(at, stretch, MEM_COMMIT, PAGE_READWRITE)) return false;
    }
    return true;
}

void giveBack(char* from, char* to) noexcept {
    MEMORY_BASIC_INFORMATION region{};
    std::size_t stretch = 0;
    for (char *at = pageAbove(from), *end = pageBelow(to); at < end; at += stretch) {
        if (!regionAt(at, end, region, stretch)) return;
        if (region.State == MEM_COMMIT) ::VirtualFree(at, stretch, MEM_DECOMMIT);
    }
}

void release(char* room, std::size_t size) noexcept {
    MEMORY_BASIC_INFORMATION region{};
    std::size_t stretch = 0;
    char* const end = room + size;
    for (char* reservation = room; reservation < end;) {
        // The reservation's regions, up to where the next one begins.
        char* next = reservation;
        while (next < end && regionAt(next, end, region, stretch) && region.AllocationBase == reservation)
            next += stretch;
        if (next == reservation || !::VirtualFree(reservation, 0, MEM_RELEASE)) return;
        reservation = next;
    }
}

}  // namespace memory::pages
