// Whether the tests are built with the address sanitizer, which holds freed memory back (its
// quarantine), reserves terabytes of address space for its shadow and slows a command tenfold:
// tests that measure memory or bound it judge it only in the builds without it.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define ALPHARANGE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ALPHARANGE_ADDRESS_SANITIZER 1
#endif
#endif

namespace alpharange::testing {
#ifdef ALPHARANGE_ADDRESS_SANITIZER
inline constexpr bool AddressSanitizer = true;
#else
inline constexpr bool AddressSanitizer = false;
#endif
}  // namespace alpharange::testing
