#include "text/AmountWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bp {
namespace {

constexpr int kSignificantDigits = 18;
constexpr int kDecimals = 2;
constexpr int kGroupSize = 3;

// value (finite, not negative) as d.ddd…d × 10^exponent with 18 significant digits.
struct Digits {
    std::string digits;
    int exponent = 0;

    // The digit standing for 10^power; 0 outside the 18 written digits.
    int at(int power) const {
        const int index = exponent - power;
        if (index < 0 || index >= static_cast<int>(digits.size())) return 0;
        return digits[static_cast<std::size_t>(index)] - '0';
    }
};

// printf writes the exact decimal expansion, rounded to nearest; only the digits and the
// exponent are taken from it, so the locale's decimal point does not matter.
Digits significantDigits(long double magnitude) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*Le", kSignificantDigits - 1, magnitude);
    Digits result;
    const char* p = buffer;
    for (; *p != '\0' && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') result.digits.push_back(*p);
    if (*p == 'e') {
        ++p;
        const bool negative = *p == '-';
        if (*p == '-' || *p == '+') ++p;
        for (; *p >= '0' && *p <= '9'; ++p) result.exponent = result.exponent * 10 + (*p - '0');
        if (negative) result.exponent = -result.exponent;
    }
    return result;
}

// Digits of the magnitude in hundredths, rounded half away from zero on the third decimal.
std::string hundredths(const Digits& d) {
    const int top = std::max(d.exponent, 0);
    std::string cents;
    for (int power = top; power >= -kDecimals; --power) cents.push_back(static_cast<char>('0' + d.at(power)));
    if (d.at(-kDecimals - 1) >= 5) {
        std::size_t i = cents.size();
        while (i > 0 && cents[i - 1] == '9') cents[--i] = '0';
        if (i == 0)
            cents.insert(cents.begin(), '1');
        else
            ++cents[i - 1];
    }
    const std::size_t firstNonZero = cents.find_first_not_of('0');
    const std::size_t keep = kDecimals + 1;  // at least one integer digit
    if (firstNonZero == std::string::npos) return std::string(keep, '0');
    return cents.substr(std::min(firstNonZero, cents.size() - keep));
}

std::string grouped(const std::string& integerDigits) {
    std::string out;
    const std::size_t n = integerDigits.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % kGroupSize == 0) out.push_back(',');
        out.push_back(integerDigits[i]);
    }
    return out;
}

}  // namespace

std::string writeAmount(long double value) {
    const std::string cents = hundredths(significantDigits(std::fabs(value)));
    const bool zero = cents.find_first_not_of('0') == std::string::npos;
    const std::size_t integerLength = cents.size() - kDecimals;
    std::string text = grouped(cents.substr(0, integerLength)) + "." + cents.substr(integerLength);
    if (value < 0 && !zero) return "(" + text + ")";
    return text;
}

}  // namespace bp
