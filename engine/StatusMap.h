#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The key/value pairs of one printer status text ("MDL:SK-1600;VER:2.10;...")
// and the status word taken from its STATUS value.
class CStatusMap
{
public:
    // Replaces the pairs with those of text; true when at least one pair results.
    bool Parse(std::wstring_view text);

    // The map's own exact look-up.
    bool Lookup(const std::wstring& key, std::wstring& value) const;

    // Extracts the status word of the STATUS value into GetStatus().
    bool ExtractStatus(int statusFormat);

    // The fixed form (-1) takes the first eight characters; the tagged form (0)
    // takes the data of the first entry of type 1. True when the word is not empty.
    static bool ExtractStatusWord(int statusFormat, std::wstring_view value, std::wstring& word);

    // The VER value in hundredths; -1 without VER or for a value over 10 bytes.
    int GetVersion() const;

    const std::wstring& GetStatus() const { return m_status; }

    // Every pair, ordered by key; made on request.
    std::map<std::wstring, std::wstring> GetValues() const;

private:
    // A stretch of m_text.
    struct Span
    {
        std::size_t start = 0;
        std::size_t length = 0;
    };
    struct Pair
    {
        Span key;
        Span value;
    };

    std::wstring_view Text(Span span) const { return std::wstring_view(m_text).substr(span.start, span.length); }
    void Store(int keyNumber, Span key, Span value);

    // One copy of the text; the pairs point into it, one per distinct key.
    std::wstring m_text;
    std::vector<Pair> m_pairs;
    std::wstring m_status;
};
