#include "platform/AnsiCodePage.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iconv.h>
#include <locale.h>

namespace
{
constexpr wchar_t REPLACEMENT_CHARACTER = 0xFFFD;
constexpr char DEFAULT_CHARACTER = '?';
constexpr unsigned DEFAULT_CODE_PAGE = 1252;

// The ANSI code page of the Windows locale Wine chooses for a language, or
// for a language in one territory ("zh_tw") or script ("sr@latin"). The rows
// are tried in order, so a narrower entry stands before its language's own.
struct CodePageRow
{
    unsigned codePage;
    std::string_view locales; // separated by spaces
};

constexpr CodePageRow CODE_PAGE_TABLE[] = {
    {932, "ja"},
    {950, "zh_tw zh_hk zh_mo"},
    {936, "zh"},
    {949, "ko"},
    {1250, "sr@latin cs hu pl ro sk sl hr bs sq tk"},
    {1251, "az@cyrillic uz@cyrillic ru uk be bg mk sr kk ky mn tt ba tg sah"},
    {1253, "el"},
    {1254, "tr az uz"},
    {1255, "he iw"},
    {1256, "ar fa ur ug"},
    {1257, "et lt lv"},
    {1258, "vi"},
    {874, "th"},
};

std::string Lowercase(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return lower;
}

/*
 * The LC_CTYPE locale a program started by this user gets. Wine takes it from
 * the C library after setlocale(LC_ALL, ""), which changes nothing when any
 * category names a locale that is not installed: the program then runs in "C".
 */
std::string UserCharacterLocale()
{
    const locale_t user = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
    if (user == static_cast<locale_t>(0))
        return "C";
    freelocale(user);
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"})
    {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return "C";
}

std::string IconvName(unsigned codePage)
{
    return "CP" + std::to_string(codePage);
}

// Owns one iconv descriptor; invalid when the character set is unknown.
class CIconv
{
public:
    CIconv(const std::string& to, const std::string& from) : m_descriptor(iconv_open(to.c_str(), from.c_str())) {}
    ~CIconv()
    {
        if (IsValid())
            iconv_close(m_descriptor);
    }
    CIconv(const CIconv&) = delete;
    CIconv& operator=(const CIconv&) = delete;

    bool IsValid() const { return m_descriptor != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return m_descriptor; }

private:
    iconv_t m_descriptor;
};

// Converts in, appending to out; unit is the size of one input code unit,
// replacement what an unconvertible unit becomes.
template <typename Out>
void Convert(iconv_t descriptor, const char* in, size_t inLeft, size_t unit, Out& out,
             typename Out::value_type replacement)
{
    using Char = typename Out::value_type;
    Char buffer[256];
    while (inLeft > 0)
    {
        char* outPtr = reinterpret_cast<char*>(buffer);
        size_t outLeft = sizeof buffer;
        char* inPtr = const_cast<char*>(in);
        const size_t rc = iconv(descriptor, &inPtr, &inLeft, &outPtr, &outLeft);
        const int error = errno;
        out.append(buffer, (sizeof buffer - outLeft) / sizeof(Char));
        in = inPtr;
        if (rc != static_cast<size_t>(-1) || error == E2BIG)
            continue;
        // Invalid or truncated input: one replacement per code unit, then resync.
        out.push_back(replacement);
        const size_t skip = inLeft < unit ? inLeft : unit;
        in += skip;
        inLeft -= skip;
        iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
    }

    // A decoder may hold a character back to see whether a combining mark follows.
    char* outPtr = reinterpret_cast<char*>(buffer);
    size_t outLeft = sizeof buffer;
    iconv(descriptor, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, (sizeof buffer - outLeft) / sizeof(Char));
}
}

unsigned CAnsiCodePage::CodePageOfLocale(std::string_view localeName)
{
    // language[_territory][.charset][@modifier]
    const std::string name = Lowercase(localeName);
    const std::size_t languageEnd = std::min(name.find_first_of("_.@"), name.size());
    const std::string language = name.substr(0, languageEnd);
    std::string territory;
    if (languageEnd < name.size() && name[languageEnd] == '_')
        territory = name.substr(languageEnd + 1, name.find_first_of(".@", languageEnd) - languageEnd - 1);
    const std::size_t at = name.find('@');
    const std::string modifier = at == std::string::npos ? std::string() : name.substr(at + 1);

    for (const CodePageRow& row : CODE_PAGE_TABLE)
    {
        std::string_view locales = row.locales;
        while (!locales.empty())
        {
            const std::size_t end = std::min(locales.find(' '), locales.size());
            const std::string_view entry = locales.substr(0, end);
            if (entry == language || (!territory.empty() && entry == language + '_' + territory) ||
                (!modifier.empty() && entry == language + '@' + modifier))
                return row.codePage;
            locales.remove_prefix(std::min(end + 1, locales.size()));
        }
    }
    return DEFAULT_CODE_PAGE;
}

unsigned CAnsiCodePage::CodePage()
{
    return CodePageOfLocale(UserCharacterLocale());
}

std::string CAnsiCodePage::CharacterSet()
{
    return IconvName(CodePage());
}

std::wstring CAnsiCodePage::ToWide(std::string_view bytes)
{
    return ToWide(bytes, CodePage());
}

std::string CAnsiCodePage::FromWide(std::wstring_view text)
{
    return FromWide(text, CodePage());
}

std::wstring CAnsiCodePage::ToWide(std::string_view bytes, unsigned codePage)
{
    std::wstring text;
    text.reserve(bytes.size());
    const CIconv converter("WCHAR_T", IconvName(codePage));
    if (!converter.IsValid())
    {
        for (unsigned char byte : bytes)
            text.push_back(byte < 0x80 ? wchar_t(byte) : REPLACEMENT_CHARACTER);
        return text;
    }
    Convert(converter.Get(), bytes.data(), bytes.size(), 1, text, REPLACEMENT_CHARACTER);
    return text;
}

std::string CAnsiCodePage::FromWide(std::wstring_view text, unsigned codePage)
{
    std::string bytes;
    bytes.reserve(text.size());
    const CIconv converter(IconvName(codePage), "WCHAR_T");
    for (const wchar_t c : text)
    {
        /*
         * One character at a time: glibc drops some characters without a
         * word (the tag characters U+E0000-U+E007F), and a character that
         * yields no byte must still become the default character.
         */
        const std::size_t before = bytes.size();
        if (converter.IsValid())
            Convert(converter.Get(), reinterpret_cast<const char*>(&c), sizeof c, sizeof c, bytes, DEFAULT_CHARACTER);
        else if (c >= 0 && c < 0x80)
            bytes.push_back(char(c));
        if (bytes.size() == before)
            bytes.push_back(DEFAULT_CHARACTER);
    }
    return bytes;
}
