#pragma once
// The pending input/output result and the check that raises it.
//
// Reader operations never raise: a failure is stored as the pending result
// of the calling thread, and the caller runs checkIO() after each operation.

#include <cstdint>
#include <string>

namespace comparison {

// Codes of the reader's own, for operations called out of order.
inline constexpr std::int32_t kOpenUnassigned = 102;
inline constexpr std::int32_t kCloseNotOpen = 103;
inline constexpr std::int32_t kReadNotOpen = 104;

// Records a failure; a later one replaces a code that has not been raised.
void setPendingIOResult(std::int32_t code) noexcept;

// The code pending on this thread, 0 when none is.
std::int32_t pendingIOResult() noexcept;

// Raises the pending code as an EInOutError and clears it; returns quietly
// when nothing is pending.
void checkIO();

// The message that an EInOutError with this code carries.
std::string ioErrorMessage(std::int32_t code);

}  // namespace comparison
