#include "engine/StatusMap.h"

#include "engine/BuildConfiguration.h"
#include "engine/NumberText.h"
#include "engine/StatusFormat.h"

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

std::ptrdiff_t FindFrom(std::wstring_view text, wchar_t c, std::ptrdiff_t pos)
{
    const std::size_t found = text.find(c, static_cast<std::size_t>(pos));
    return found == std::wstring_view::npos ? -1 : static_cast<std::ptrdiff_t>(found);
}
} // namespace

bool CStatusMap::Parse(std::wstring_view text)
{
    /*
     * Both the colon and the semicolon are searched from the start of the
     * piece: a piece without a colon stores the text from the very beginning
     * under the empty key, and a colon behind the semicolon makes the key
     * span it.
     */
    m_values.clear();
    const auto length = static_cast<std::ptrdiff_t>(text.size());
    std::ptrdiff_t pos = 0;
    while (pos < length)
    {
        const std::ptrdiff_t colon = FindFrom(text, L':', pos);
        const std::wstring_view key = colon < 0 ? std::wstring_view() : Mid(text, pos, colon - pos);
        std::ptrdiff_t semicolon = FindFrom(text, L';', pos);
        if (semicolon < 0)
            semicolon = length;
        m_values[std::wstring(key)] = std::wstring(Mid(text, colon + 1, semicolon - (colon + 1)));
        pos = semicolon + 1;
    }
    return !m_values.empty();
}

bool CStatusMap::Lookup(const std::wstring& key, std::wstring& value) const
{
    const auto found = m_values.find(key);
    if (found == m_values.end())
        return false;
    value = found->second;
    return true;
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
