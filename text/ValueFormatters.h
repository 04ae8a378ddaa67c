#pragma once
// Printed forms of dates, identity numbers and amounts. All texts are GBK bytes.
#include <string>
#include <string_view>

namespace bp {

// "20090228" -> "2009年2月28日" (GBK). Neither trims nor validates.
std::string FormatChineseDate(std::string_view yyyymmdd);

// Keeps n characters (GBK) at each end and stars the middle, one star a character:
// MaskMiddle("ABCDEFG", 3) == "ABC*EFG".
std::string MaskMiddle(std::string_view text, int n);

// "-1,234.5" -> "(1,234.50)". Decimal point "." and thousands separator "," are fixed.
// Throws bp::Error("'%s' is not a valid floating point value") with the comma-free text.
std::string FormatAmount(std::string_view text);

// FormatAmount followed by "元".
std::string FormatAmountWithUnit(std::string_view text);

}  // namespace bp
