#include "engine/StatusMap.h"

#include "engine/BuildConfiguration.h"
#include "engine/NumberText.h"
#include "engine/StatusFormat.h"
#include "engine/StatusKeyTable.h"

#include <algorithm>

namespace
{
constexpr std::size_t FIXED_WORD_LENGTH = 8;
constexpr std::ptrdiff_t TAG_FIELD_LENGTH = 2;
constexpr int STATUS_WORD_TAG = 1;

// Substring with clamping: a negative start counts as 0, a negative length as
// 0, and a length running past the end stops there.
std::wstring_view Mid(std::wstring_view text, std::ptrdiff_t start, std::ptrdiff_t length)
{
    const auto size = static_cast<std::ptrdiff_t>(text.size());
    start = std::clamp<std::ptrdiff_t>(start, 0, size);
    length = std::clamp<std::ptrdiff_t>(length, 0, size - start);
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
}
} // namespace

bool CStatusMap::Parse(std::wstring_view text)
{
    /*
     * Both the colon and the semicolon are searched from the start of the
     * piece: a piece without a colon stores the text from the very beginning
     * under the empty key, and a colon behind the semicolon makes the key
     * span it. Each colon is found once and serves every piece up to it; the
     * pieces whose keys span semicolons wait until the piece that holds
     * their colon, and their keys are then numbered from that colon back.
     */
    m_text.assign(text);
    m_pairs.clear();
    const std::wstring_view all(m_text);
    const std::size_t length = all.size();
    CStatusKeyTable keys;
    std::vector<Span> spanning;

    std::size_t pos = 0;
    std::size_t colon = all.find(L':');
    while (pos < length)
    {
        if (colon != std::wstring_view::npos && colon < pos)
            colon = all.find(L':', pos);
        const std::size_t semicolon = std::min(all.find(L';', pos), length);
        if (colon == std::wstring_view::npos)
            Store(keys.Add({}, CStatusKeyTable::NONE), {}, {0, semicolon});
        else if (colon > semicolon)
            spanning.push_back({pos, semicolon - pos});
        else
        {
            int rest = keys.Add(all.substr(pos, colon - pos), CStatusKeyTable::NONE);
            Store(rest, {pos, colon - pos}, {colon + 1, semicolon - colon - 1});
            // Keys of one colon differ in their count of semicolons: the order they are stored in is free.
            for (auto piece = spanning.rbegin(); piece != spanning.rend(); ++piece)
            {
                rest = keys.Add(Text(*piece), rest);
                Store(rest, {piece->start, colon - piece->start}, {});
            }
            spanning.clear();
        }
        pos = semicolon + 1;
    }
    return !m_pairs.empty();
}

void CStatusMap::Store(int keyNumber, Span key, Span value)
{
    if (std::size_t(keyNumber) == m_pairs.size())
        m_pairs.push_back({key, value});
    else
        m_pairs[std::size_t(keyNumber)].value = value;
}

bool CStatusMap::Lookup(const std::wstring& key, std::wstring& value) const
{
    for (const Pair& pair : m_pairs)
        if (pair.key.length == key.size() && Text(pair.key) == key)
        {
            value = Text(pair.value);
            return true;
        }
    return false;
}

std::map<std::wstring, std::wstring> CStatusMap::GetValues() const
{
    std::map<std::wstring, std::wstring> values;
    for (const Pair& pair : m_pairs)
        values.emplace(Text(pair.key), Text(pair.value));
    return values;
}

bool CStatusMap::ExtractStatus(int statusFormat)
{
    std::wstring value;
    if (!Lookup(L"STATUS", value))
        return false;
    return ExtractStatusWord(statusFormat, value, m_status);
}

bool CStatusMap::ExtractStatusWord(int statusFormat, std::wstring_view value, std::wstring& word)
{
    word.clear();
    if (statusFormat == STATUS_FORMAT_FIXED)
    {
        if (value.size() >= FIXED_WORD_LENGTH)
            word = value.substr(0, FIXED_WORD_LENGTH);
    }
    else if (statusFormat == STATUS_FORMAT_TAGGED && !value.empty())
    {
        /*
         * Entries of two hex digits type, two hex digits length and the data.
         * A negative length would move the scan backward and could repeat it
         * for ever, so it ends the scan without a word.
         */
        const auto size = static_cast<std::ptrdiff_t>(value.size());
        std::ptrdiff_t pos = 0;
        do
        {
            const int type = LeadingSignedHex(Mid(value, pos, TAG_FIELD_LENGTH));
            const int length = LeadingSignedHex(Mid(value, pos + TAG_FIELD_LENGTH, TAG_FIELD_LENGTH));
            if (length < 0)
                break;
            if (type == STATUS_WORD_TAG)
            {
                word = Mid(value, pos + 2 * TAG_FIELD_LENGTH, length);
                break;
            }
            pos += 2 * TAG_FIELD_LENGTH + length;
        } while (pos < size);
    }
    return !word.empty();
}

int CStatusMap::GetVersion() const
{
    std::wstring value;
    if (!Lookup(L"VER", value))
        return -1;
    return VersionFromText(value);
}
