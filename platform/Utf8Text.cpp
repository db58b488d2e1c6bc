/*
 * Encodes wide text as UTF-8 one scalar at a time: each wchar_t, or each UTF-16 surrogate pair,
 * becomes one scalar, anything UTF-8 cannot carry becomes U+FFFD, and the scalar's range picks one
 * to four bytes.
 */
#include "platform/Utf8Text.h"

namespace
{
constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

bool IsHighSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char32_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}
} // namespace

std::string CUtf8Text::FromWide(std::wstring_view text)
{
    // Surrogates are joined only where wchar_t is 16 bits; with a 32-bit wchar_t any surrogate
    // value is unpaired and replaced below.
    constexpr bool UTF16 = sizeof(wchar_t) == 2;
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        char32_t scalar = static_cast<char32_t>(text[i]);
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600, and ++i consumes the low unit
        // so it is not read again.
        if (UTF16 && IsHighSurrogate(scalar) && i + 1 < text.size() && IsLowSurrogate(char32_t(text[i + 1])))
            scalar = 0x10000 + ((scalar - 0xD800) << 10) + (char32_t(text[++i]) - 0xDC00);
        else if (scalar > 0x10FFFF || IsHighSurrogate(scalar) || IsLowSurrogate(scalar))
            scalar = REPLACEMENT_CHARACTER;

        if (scalar < 0x80)
            bytes.push_back(char(scalar));
        else if (scalar < 0x800)
        {
            bytes.push_back(char(0xC0 | (scalar >> 6)));
            bytes.push_back(char(0x80 | (scalar & 0x3F)));
        }
        else if (scalar < 0x10000)
        {
            bytes.push_back(char(0xE0 | (scalar >> 12)));
            bytes.push_back(char(0x80 | ((scalar >> 6) & 0x3F)));
            bytes.push_back(char(0x80 | (scalar & 0x3F)));
        }
        else
        {
            // Only U+10000 to U+10FFFF reach here, so scalar >> 18 is at most 4 and the lead byte
            // stays between 0xF0 and 0xF4.
            bytes.push_back(char(0xF0 | (scalar >> 18)));
            bytes.push_back(char(0x80 | ((scalar >> 12) & 0x3F)));
            bytes.push_back(char(0x80 | ((scalar >> 6) & 0x3F)));
            bytes.push_back(char(0x80 | (scalar & 0x3F)));
        }
    }
    return bytes;
}
