#include "text/HexDigits.h"

#include <gtest/gtest.h>

namespace bp {
namespace {

TEST(HexDigits, TwoDigitsAByteInTheCaseAsked) {
    using namespace std::string_view_literals;
    const std::string_view bytes = "\x00\x09\xAB\xFF"sv;
    EXPECT_EQ(hexDigits(bytes, HexCase::Upper), "0009ABFF");
    EXPECT_EQ(hexDigits(bytes, HexCase::Lower), "0009abff");
    EXPECT_EQ(hexDigits({}, HexCase::Upper), "");
}

}  // namespace
}  // namespace bp
