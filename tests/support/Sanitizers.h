#pragma once
// What the build under the sanitizers (the linux-asan preset) changes for
// the tests.

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#define ROVNEMER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ROVNEMER_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(ROVNEMER_ADDRESS_SANITIZER)
inline constexpr bool kUnderAddressSanitizer = true;
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif

// For a test that needs memory to run out as the system's allocator lets it:
// a request that cannot be met raising std::bad_alloc, under a limit of the
// address space.
#define SKIP_UNLESS_MEMORY_CAN_RUN_OUT()                                                                    \
    if (kUnderAddressSanitizer)                                                                             \
    GTEST_SKIP() << "under the address sanitizer a request that cannot be met ends the process instead of " \
                    "raising std::bad_alloc, and its shadow memory does not fit a limit of the address space"
