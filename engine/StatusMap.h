#pragma once

#include <map>
#include <string>
#include <string_view>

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
    const std::map<std::wstring, std::wstring>& GetValues() const { return m_values; }

private:
    std::map<std::wstring, std::wstring> m_values;
    std::wstring m_status;
};
