/*
 * Maps a Unix locale name to a Windows ANSI code page through a table searched row by row, falling
 * back to 1252. It also wraps the by-number conversions so that they use the user's code page.
 */
#include "platform/AnsiCodePage.h"

#include <algorithm>
#include <string>

namespace
{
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

// Only ASCII letters are lowered, so the result does not depend on the process locale.
std::string Lowercase(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return lower;
}
} // namespace

unsigned CAnsiCodePage::CodePageOfLocale(std::string_view localeName)
{
    // language[_territory][.charset][@modifier]
    const std::string name = Lowercase(localeName);
    // "ja_JP.UTF-8" gives language "ja" and territory "jp" with no modifier. "sr@latin" gives
    // language "sr" and modifier "latin".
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
            // Rows are tried in order, and a row matches on the bare language as well as on the
            // combined forms. So "zh_TW" reaches 950 before the "zh" row would give 936, and
            // "sr@latin" reaches 1250 before "sr" in the 1251 row. A bare "az" skips "az@cyrillic"
            // and gets 1254.
            if (entry == language || (!territory.empty() && entry == language + '_' + territory) ||
                (!modifier.empty() && entry == language + '@' + modifier))
                return row.codePage;
            // The min keeps remove_prefix in range on the last entry, where end equals the
            // remaining size.
            locales.remove_prefix(std::min(end + 1, locales.size()));
        }
    }
    return DEFAULT_CODE_PAGE;
}

std::string CAnsiCodePage::CharacterSet()
{
    // Code page 932 gives "CP932".
    return "CP" + std::to_string(CodePage());
}

std::wstring CAnsiCodePage::ToWide(std::string_view bytes)
{
    return ToWide(bytes, CodePage());
}

std::string CAnsiCodePage::FromWide(std::wstring_view text)
{
    return FromWide(text, CodePage());
}
