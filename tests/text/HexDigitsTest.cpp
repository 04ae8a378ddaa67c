/*
 * Checks the hex text of raw bytes, and of 16-bit values appended to a string that already holds
 * something.
 */
#include "text/HexDigits.h"

#include <gtest/gtest.h>

namespace bp {
namespace {

TEST(HexDigits, TwoDigitsAByteInTheCaseAsked) {
    using namespace std::string_view_literals;
    // The sv suffix keeps the full length; a view made from the bare literal would end at the
    // leading zero byte.
    const std::string_view bytes = "\x00\x09\xAB\xFF"sv;
    EXPECT_EQ(hexDigits(bytes, HexCase::Upper), "0009ABFF");
    EXPECT_EQ(hexDigits(bytes, HexCase::Lower), "0009abff");
    EXPECT_EQ(hexDigits({}, HexCase::Upper), "");
}

TEST(HexDigits, SixteenBitValuesAsFourDigitsHighFirst) {
    std::string out = "<";
    for (unsigned value : {0x0000u, 0x0009u, 0xABCDu, 0xFFFFu})
        appendHex16(out, static_cast<std::uint16_t>(value));
    EXPECT_EQ(out, "<00000009ABCDFFFF");
}

}  // namespace
}  // namespace bp
