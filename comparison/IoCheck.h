#pragma once
// The pending input/output result and the check that raises it.
//
// Reader operations never raise: a failure is stored as the pending result
// of the calling thread, and the caller runs checkIO() after each operation.

#include <cstdint>
#include <string>
#include <string_view>

namespace comparison {

// Codes of the reader's own, for operations called out of order.
inline constexpr std::int32_t kOpenUnassigned = 102;
inline constexpr std::int32_t kCloseNotOpen = 103;
inline constexpr std::int32_t kReadNotOpen = 104;
// A path that no file can have here: too long, or holding a zero byte. The
// system's number for a path it cannot find, so that it reads the same.
inline constexpr std::int32_t kInvalidPath = 3;

// The pending result of the calling thread, shared by every reader used on
// it; 0 means that no failure is pending.
inline thread_local std::int32_t pendingResult = 0;

// Records a failure; a later one replaces a code that has not been raised.
inline void setPendingIOResult(std::int32_t code) noexcept { pendingResult = code; }

// The code pending on this thread, 0 when none is.
inline std::int32_t pendingIOResult() noexcept { return pendingResult; }

// Raises the pending code as an EInOutError about the file at `path`, and
// clears it.
[[noreturn]] void raisePendingIOResult(std::string_view path);

// Raises what is pending, as a failure of the file at `path` (the reader's
// that did the operation); returns quietly when nothing is. Runs after every
// reader operation, so the quiet case costs a compare.
inline void checkIO(std::string_view path = {}) {
    if (pendingResult != 0) raisePendingIOResult(path);
}

// The calling thread's pending result itself, for a caller that checks it
// many times on that thread: where the build reaches a thread's variable
// through a call (MinGW's emulated thread-local storage), finding it once
// spares that call at every check.
inline const std::int32_t& thisThreadsPendingResult() noexcept { return pendingResult; }

// checkIO() on the pending result found so, on the thread it belongs to.
inline void checkIO(const std::int32_t& pending, std::string_view path) {
    if (pending != 0) raisePendingIOResult(path);
}

// The message that an EInOutError with this code carries.
std::string ioErrorMessage(std::int32_t code);

}  // namespace comparison
