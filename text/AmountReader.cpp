#include "text/AmountReader.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "text/Error.h"

namespace bp {
namespace {

// Up to 19 significant digits always fit a 64-bit integer, which the 64-bit significand of
// long double holds exactly; further digits only round the last one.
constexpr int kMaxMantissaDigits = 19;
// Powers of ten up to 10^27 are exact in long double, so m * 10^k is one correctly rounded step.
constexpr int kMaxExactPowerOfTen = 27;
// Beyond these decimal exponents every non-zero mantissa overflows or vanishes.
constexpr int kOverflowExponent = 5000;
constexpr int kExponentSaturation = 100000;

[[noreturn]] void notAFloat(std::string_view text) {
    throw Error("'" + std::string(text) + "' is not a valid floating point value");
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The digits read so far as m * 10^exponent.
// Which side of the point a digit stands.
enum class DigitPlace { Integer, Fraction };

struct Decimal {
    std::uint64_t mantissa = 0;
    int significantDigits = 0;
    int exponent = 0;
    bool roundUp = false;  // the first dropped digit was 5 or more
    bool droppedFirst = false;

    void addDigit(char c, DigitPlace place) {
        const bool fraction = place == DigitPlace::Fraction;
        const int digit = c - '0';
        if (significantDigits == 0 && digit == 0) {
            if (fraction) --exponent;  // leading zeros of the fraction only move the point
            return;
        }
        if (significantDigits < kMaxMantissaDigits) {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(digit);
            ++significantDigits;
            if (fraction) --exponent;
            return;
        }
        if (!droppedFirst) {
            roundUp = digit >= 5;
            droppedFirst = true;
        }
        if (!fraction) ++exponent;  // a dropped integer digit still counts its place
    }
};

class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    bool atEnd() const { return pos_ == text_.size(); }
    bool accept(char c) {
        if (atEnd() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }
    bool acceptDigit(char& digit) {
        if (atEnd() || !isDigit(text_[pos_])) return false;
        digit = text_[pos_++];
        return true;
    }
    void skipSpaces() {
        while (accept(' ')) {
        }
    }
    // +1, or -1 after a minus sign.
    int acceptSign() {
        if (accept('-')) return -1;
        accept('+');
        return 1;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

long double powerOfTen(int exponent) {
    if (exponent <= kMaxExactPowerOfTen) {
        long double power = 1;
        for (int i = 0; i < exponent; ++i) power *= 10;
        return power;
    }
    return std::pow(10.0L, static_cast<long double>(exponent));
}

long double valueOf(const Decimal& decimal) {
    const std::uint64_t mantissa = decimal.mantissa + (decimal.roundUp ? 1 : 0);
    if (mantissa == 0) return 0;
    const auto m = static_cast<long double>(mantissa);
    if (decimal.exponent > kOverflowExponent) return HUGE_VALL;
    if (decimal.exponent < -kOverflowExponent) return 0;
    return decimal.exponent >= 0 ? m * powerOfTen(decimal.exponent) : m / powerOfTen(-decimal.exponent);
}

}  // namespace

long double readAmount(std::string_view text) {
    Scanner in(text);
    Decimal decimal;
    in.skipSpaces();
    const int sign = in.acceptSign();
    bool anyMantissa = false;
    char digit = 0;
    while (in.acceptDigit(digit)) {
        decimal.addDigit(digit, DigitPlace::Integer);
        anyMantissa = true;
    }
    if (in.accept('.')) {
        anyMantissa = true;
        while (in.acceptDigit(digit)) decimal.addDigit(digit, DigitPlace::Fraction);
    }
    if (!anyMantissa) notAFloat(text);
    if (in.accept('E') || in.accept('e')) {
        const int exponentSign = in.acceptSign();
        int exponent = 0;
        while (in.acceptDigit(digit)) exponent = std::min(exponent * 10 + (digit - '0'), kExponentSaturation);
        decimal.exponent += exponentSign * exponent;
    }
    in.skipSpaces();
    if (!in.atEnd()) notAFloat(text);
    const long double value = valueOf(decimal);
    if (std::isinf(value)) notAFloat(text);
    return sign * value;
}

}  // namespace bp
