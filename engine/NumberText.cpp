/*
 * Parses the leading number of a text without regard to the process locale, sharing the code for
 * narrow and wide text through templates. Each public reader first skips white space and a sign.
 * The integer readers then accumulate digits in ReadMagnitude, which stops at the 64-bit maximum
 * instead of wrapping, and clamp that magnitude to the int limits or to FFFFFFFF. The hundredths
 * reader instead scans the decimal span itself, hands it to from_chars and scales the result.
 */
#include "engine/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace
{
constexpr std::uint64_t SATURATED = std::numeric_limits<std::uint64_t>::max();

template <typename Char> bool IsSpace(Char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

template <typename Char> bool IsDigit(Char c)
{
    return c >= '0' && c <= '9';
}

template <typename Char> int HexDigitValue(Char c)
{
    if (c >= '0' && c <= '9')
        return int(c - '0');
    if (c >= 'a' && c <= 'f')
        return int(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return int(c - 'A' + 10);
    return -1;
}

// The part every conversion shares: white space, then an optional sign.
template <typename Char> std::size_t SkipSpaceAndSign(std::basic_string_view<Char> text, bool& negative)
{
    std::size_t pos = 0;
    while (pos < text.size() && IsSpace(text[pos]))
        ++pos;
    negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    return pos;
}

// Magnitude of the digits at pos in the given base; SATURATED past 64 bits.
template <typename Char> std::uint64_t ReadMagnitude(std::basic_string_view<Char> text, std::size_t pos, int base)
{
    std::uint64_t value = 0;
    for (; pos < text.size(); ++pos)
    {
        const int digit = base == 16 ? HexDigitValue(text[pos]) : (IsDigit(text[pos]) ? int(text[pos] - '0') : -1);
        if (digit < 0)
            break;
        // The overflow test comes before multiplying: value * base + digit exceeds the maximum
        // exactly when value > (max - digit) / base with integer division. Once saturated, the
        // remaining digits are not read.
        if (value > (SATURATED - std::uint64_t(digit)) / std::uint64_t(base))
            return SATURATED;
        value = value * std::uint64_t(base) + std::uint64_t(digit);
    }
    return value;
}

// An optional 0x prefix counts only when a hexadecimal digit follows it.
std::size_t SkipHexPrefix(std::wstring_view text, std::size_t pos)
{
    // The prefix is skipped only if a third character exists and is a hex digit. For "0xg" the 0
    // is read and the result is 0.
    if (pos + 2 < text.size() && text[pos] == L'0' && (text[pos + 1] == L'x' || text[pos + 1] == L'X') &&
        HexDigitValue(text[pos + 2]) >= 0)
        return pos + 2;
    return pos;
}

int SaturateToInt(std::uint64_t magnitude, bool negative)
{
    constexpr std::uint64_t MAX = std::numeric_limits<int>::max();
    if (negative)
        return magnitude > MAX + 1 ? std::numeric_limits<int>::min() : int(-std::int64_t(magnitude));
    return magnitude > MAX ? std::numeric_limits<int>::max() : int(magnitude);
}
} // namespace

int LeadingDecimalInteger(std::string_view text)
{
    bool negative = false;
    const std::size_t pos = SkipSpaceAndSign(text, negative);
    return SaturateToInt(ReadMagnitude(text, pos, 10), negative);
}

int LeadingHundredths(std::string_view text)
{
    bool negative = false;
    std::size_t pos = SkipSpaceAndSign(text, negative);

    /*
     * Only digits with one optional point form the number: no exponent, no
     * "inf" or "nan", and a point alone is no number.
     */
    std::size_t end = pos;
    bool digits = false;
    // A text without any digit, such as "." or "-", leaves x at 0 and gives 0.
    while (end < text.size() && IsDigit(text[end]))
        ++end, digits = true;
    if (end < text.size() && text[end] == '.')
    {
        ++end;
        while (end < text.size() && IsDigit(text[end]))
            ++end, digits = true;
    }
    double x = 0.0;
    if (digits)
        std::from_chars(text.data() + pos, text.data() + end, x, std::chars_format::fixed);
    if (negative)
        x = -x;

    // The 0.005 nudge covers binary representation error. For "0.29", x * 100 is
    // 28.999999999999996, which would truncate to 28, but adding 0.005 gives 29.
    const double hundredths = std::trunc(x * 100.0 + (x * 100.0 >= 0.0 ? 0.005 : -0.005));
    // Results beyond the int range give -1 rather than a clamped value.
    if (hundredths > double(std::numeric_limits<int>::max()) || hundredths < double(std::numeric_limits<int>::min()))
        return -1;
    return int(hundredths);
}

int LeadingSignedHex(std::wstring_view text)
{
    bool negative = false;
    const std::size_t pos = SkipHexPrefix(text, SkipSpaceAndSign(text, negative));
    return SaturateToInt(ReadMagnitude(text, pos, 16), negative);
}

std::uint32_t LeadingUnsignedHex(std::wstring_view text)
{
    bool negative = false;
    const std::size_t pos = SkipHexPrefix(text, SkipSpaceAndSign(text, negative));
    const std::uint64_t magnitude = ReadMagnitude(text, pos, 16);
    if (magnitude > 0xFFFFFFFFull)
        return 0xFFFFFFFFu;
    const auto value = static_cast<std::uint32_t>(magnitude);
    // Unsigned negation wraps modulo 2^32, so "-1" gives FFFFFFFF.
    return negative ? 0u - value : value;
}
