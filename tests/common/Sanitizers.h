#pragma once
// Whether this test program was built with AddressSanitizer, which reserves terabytes of address
// space for its shadow memory and runs a program many times slower.
namespace bp::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderAddressSanitizer = true;
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif

}  // namespace bp::test
