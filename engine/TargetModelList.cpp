/*
 * Splits a comma-separated list into trimmed model names and matches a printer's model name
 * against them, either exactly or by suffix.
 */
#include "engine/TargetModelList.h"

#include <algorithm>

namespace
{
constexpr std::wstring_view WHITE_SPACE = L" \t\n\v\f\r";

std::wstring_view Trim(std::wstring_view piece)
{
    const auto last = piece.find_last_not_of(WHITE_SPACE);
    if (last == std::wstring_view::npos)
        return {};
    piece = piece.substr(0, last + 1);
    // This find cannot fail, because the trimmed piece still ends in a non-white character.
    return piece.substr(piece.find_first_not_of(WHITE_SPACE));
}
} // namespace

CTargetModelList::CTargetModelList(int version, int modelId, std::wstring_view names)
    : m_version(version), m_modelId(modelId)
{
    // A trailing comma ends the text without adding an empty name for its end.
    std::size_t start = 0;
    while (start < names.size())
    {
        std::size_t end = names.find(L',', start);
        if (end == std::wstring_view::npos)
            end = names.size();
        m_names.emplace_back(Trim(names.substr(start, end - start)));
        start = end + 1;
    }
}

bool CTargetModelList::Match(std::wstring_view name, bool bySuffix) const
{
    // Exact mode compares whole strings, so an empty name matches only when an empty entry was
    // kept.
    if (!bySuffix)
        return std::ranges::find(m_names, name) != m_names.end();

    // Only the first occurrence counts: with "AB", "ABAB" does not match.
    return std::ranges::any_of(m_names,
                               [name](const std::wstring& entry)
                               {
                                   const std::size_t pos = name.find(entry);
                                   // For the name "XSK-1600" and the entry "SK-1600", pos is 1 and
                                   // 1 + 7 equals 8, so it matches; an empty entry is found at 0
                                   // and matches only an empty name.
                                   return pos != std::wstring_view::npos && pos + entry.size() == name.size();
                               });
}
