/*
 * Converts text between UTF-16 code units, UTF-8 bytes and wide strings that hold one Unicode
 * scalar per wchar_t, and compares names without regard to case. The UTF-16 pair functions join
 * and split surrogate pairs. The UTF-8 decoder swaps any malformed sequence for U+FFFD, one byte
 * at a time. ToUpper maps ASCII directly and sends other characters through a C.UTF-8 locale that
 * is created once and shared by every call.
 */
#include "platform/wine/WineText.h"

#include "platform/Utf8Text.h"

#include <algorithm>
#include <locale.h>
#include <wctype.h>

namespace
{
constexpr wchar_t REPLACEMENT_CHARACTER = 0xFFFD;

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Case mapping follows Unicode, whatever locale the process or the user set.
locale_t UnicodeLocale()
{
    // The static is set up once. If newlocale fails it holds the zero locale, which ToUpper checks
    // so that it can return the character unchanged.
    static const locale_t s_unicodeLocale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return s_unicodeLocale;
}
}

std::wstring CWineText::FromUtf16(std::u16string_view units)
{
    std::wstring text;
    text.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i)
    {
        const char32_t unit = units[i];
        if (IsHighSurrogate(unit) && i + 1 < units.size() && IsLowSurrogate(units[i + 1]))
        {
            // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            text.push_back(wchar_t(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00)));
            ++i;
        }
        else
            text.push_back(wchar_t(unit));
    }
    return text;
}

std::u16string CWineText::ToUtf16(std::wstring_view text)
{
    std::u16string units;
    units.reserve(text.size());
    for (wchar_t c : text)
    {
        const auto scalar = static_cast<char32_t>(c);
        // Values below 0x10000 pass through as one unit, lone surrogates included. Values above
        // 0x10FFFF are not scalars and become U+FFFD.
        if (scalar >= 0x10000 && scalar <= 0x10FFFF)
        {
            // For 0x1F600, the offset 0xF600 splits into 0x3D and 0x200, giving D83D DE00.
            units.push_back(char16_t(0xD800 + ((scalar - 0x10000) >> 10)));
            units.push_back(char16_t(0xDC00 + ((scalar - 0x10000) & 0x3FF)));
        }
        else
            units.push_back(scalar > 0x10FFFF ? char16_t(REPLACEMENT_CHARACTER) : char16_t(scalar));
    }
    return units;
}

std::wstring CWineText::FromUtf8(std::string_view bytes)
{
    std::wstring text;
    text.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size())
    {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        char32_t scalar = 0;
        char32_t minimum = 0;
        if (lead < 0x80)
            length = 1, scalar = lead;
        else if ((lead & 0xE0) == 0xC0)
            length = 2, scalar = lead & 0x1F, minimum = 0x80;
        else if ((lead & 0xF0) == 0xE0)
            length = 3, scalar = lead & 0x0F, minimum = 0x800;
        else if ((lead & 0xF8) == 0xF0)
            length = 4, scalar = lead & 0x07, minimum = 0x10000;

        // A length of 0 means the lead byte is a continuation byte or 0xF8 to 0xFF. A sequence cut
        // off by the end of the input also fails here.
        bool valid = length > 0 && i + length <= bytes.size();
        for (std::size_t k = 1; valid && k < length; ++k)
        {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            valid = (next & 0xC0) == 0x80;
            scalar = (scalar << 6) | (next & 0x3F);
        }
        // The minimum rejects overlong forms: C0 80 decodes to 0, which is below 0x80. Encoded
        // surrogates and values above 0x10FFFF fail as well.
        valid = valid && scalar >= minimum && scalar <= 0x10FFFF && !IsHighSurrogate(scalar) &&
                !IsLowSurrogate(scalar);
        if (valid)
        {
            text.push_back(wchar_t(scalar));
            i += length;
        }
        else
        {
            text.push_back(REPLACEMENT_CHARACTER);
            // Only the lead byte is skipped, so the bytes after it are examined again as lead
            // bytes. For example, E2 41 yields U+FFFD and then 'A'.
            ++i;
        }
    }
    return text;
}

std::string CWineText::ToUtf8(std::wstring_view text)
{
    return CUtf8Text::FromWide(text);
}

wchar_t CWineText::ToUpper(wchar_t c)
{
    // ASCII never needs the locale, so it is mapped here without the locale call.
    if (c >= L'a' && c <= L'z')
        return wchar_t(c - L'a' + L'A');
    if (c < 0x80)
        return c;
    const locale_t unicode = UnicodeLocale();
    return unicode == static_cast<locale_t>(0) ? c : wchar_t(towupper_l(wint_t(c), unicode));
}

bool CWineText::EqualIgnoringCase(std::wstring_view a, std::wstring_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return ToUpper(x) == ToUpper(y); });
}
