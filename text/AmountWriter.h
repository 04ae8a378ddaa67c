#pragma once
// Writes an amount with the pattern "#,##0.00;(#,##0.00)": groups of three integer digits
// separated by ",", the decimal point ".", exactly two decimals, a negative amount between
// parentheses without its sign, and an amount that rounds to zero as "0.00".
//
// Rounding works on decimal digits: the number is first written with 18 significant digits
// (rounded to nearest), then its third decimal decides, 5 to 9 rounding the magnitude up and
// 0 to 4 cutting off. So 1.005 gives "1.01" and 2.675 gives "2.68", the digits of the text,
// where rounding the nearest binary value would give 1.00 and 2.67.
#include <string>

namespace bp {

std::string writeAmount(long double value);

}  // namespace bp
