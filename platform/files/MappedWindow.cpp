#include "MappedWindow.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace files {

namespace {

// The windows that the handler may repair: a window's slot holds its range
// while it is mapped, and 0 in `end` while the slot is free.
struct Slot {
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<std::atomic<bool>*> damaged{nullptr};
    std::atomic<bool> taken{false};
};
constexpr int kSlots = 64;
Slot slots[kSlots];

struct sigaction previousAction;
std::uintptr_t pageSize = 4096;  // the system's, taken when the handler is installed

void onBusError(int signal, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (Slot& slot : slots) {
        const std::uintptr_t begin = slot.begin.load(), end = slot.end.load();
        if (address < begin || address >= end) continue;
        // Zeros from the page that faulted to the window's end, which
        // munmap() later takes away with the window.
        const std::uintptr_t page = address & ~(pageSize - 1);
        if (::mmap(reinterpret_cast<void*>(page), end - page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1,
                   0) == MAP_FAILED)
            break;
        if (std::atomic<bool>* damaged = slot.damaged.load()) damaged->store(true);
        return;
    }
    // Not ours.
    if ((previousAction.sa_flags & SA_SIGINFO) && previousAction.sa_sigaction) {
        previousAction.sa_sigaction(signal, info, context);
    } else if (previousAction.sa_handler != SIG_DFL && previousAction.sa_handler != SIG_IGN) {
        previousAction.sa_handler(signal);
    } else {
        ::signal(SIGBUS, SIG_DFL);  // the access repeats, and the default action ends the process
    }
}

bool installHandler() {
    static const bool installed = [] {
        if (const long size = ::sysconf(_SC_PAGESIZE); size > 0) pageSize = static_cast<std::uintptr_t>(size);
        struct sigaction action = {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        return ::sigaction(SIGBUS, &action, &previousAction) == 0;
    }();
    return installed;
}

int takeSlot() {
    for (int at = 0; at < kSlots; ++at) {
        bool free = false;
        if (slots[at].taken.compare_exchange_strong(free, true)) return at;
    }
    return -1;
}

}  // namespace

bool MappedWindow::map(int fd, off_t offset, std::size_t size) noexcept {
    unmap();
    if (size == 0 || !installHandler()) return false;
    if (slot_ < 0) slot_ = takeSlot();
    if (slot_ < 0) return false;
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_SHARED | MAP_POPULATE, fd, offset);
    if (mapped == MAP_FAILED) return false;
    bytes_ = static_cast<const unsigned char*>(mapped);
    size_ = size;
    Slot& slot = slots[slot_];
    slot.damaged.store(&damaged_);
    slot.begin.store(reinterpret_cast<std::uintptr_t>(bytes_));
    slot.end.store(reinterpret_cast<std::uintptr_t>(bytes_) + size);
    return true;
}

void MappedWindow::unmap() noexcept {
    if (slot_ >= 0) {
        slots[slot_].end.store(0);
        slots[slot_].begin.store(0);
    }
    if (bytes_) ::munmap(const_cast<unsigned char*>(bytes_), size_);
    bytes_ = nullptr;
    size_ = 0;
    if (slot_ >= 0) {
        slots[slot_].damaged.store(nullptr);
        slots[slot_].taken.store(false);
        slot_ = -1;
    }
}

}  // namespace files
