/*
 * Checks CStatusMap, which splits a status text into key:value pairs at semicolons, against fixed
 * cases and against PlainReading, a reference reader applied to every short text over four
 * characters. Parse replaces earlier pairs and returns whether it stored any. Lookup and GetValues
 * read the pairs back, and GetVersion reads the VER value. ExtractStatusWord pulls a word out of a
 * STATUS value in one STATUS_FORMAT layout, and ExtractStatus does the same from the parsed STATUS
 * pair for GetStatus.
 */
#include "engine/StatusMap.h"

#include "engine/StatusFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{
using Pairs = std::map<std::wstring, std::wstring>;

TEST(StatusMap, ParsesPairs)
{
    // A later duplicate key overwrites the earlier one, and only a piece's first colon ends its
    // key. The colon is searched regardless of semicolons, so in A;B:C; the first key is A;B and
    // its value is empty. A piece without any colon is stored under the empty key with everything
    // from the text's start to its semicolon, which is why junk stores the whole text.
    const struct
    {
        const wchar_t* text;
        Pairs pairs;
    } cases[] = {
        {L"MDL:SK-1600;VER:2.10;STATUS:8000000A;", {{L"MDL", L"SK-1600"}, {L"VER", L"2.10"}, {L"STATUS", L"8000000A"}}},
        {L"MDL:SK-1600;VER:2.10", {{L"MDL", L"SK-1600"}, {L"VER", L"2.10"}}},
        {L"VER:1.00;VER:2.10;", {{L"VER", L"2.10"}}},
        {L"MDL:A:B;", {{L"MDL", L"A:B"}}},
        {L"MDL:SK-1600;junk", {{L"MDL", L"SK-1600"}, {L"", L"MDL:SK-1600;junk"}}},
        {L"A;B:C;", {{L"A;B", L""}, {L"B", L"C"}}},
        {L"abc", {{L"", L"abc"}}},
        {L";;", {{L"", L";"}}},
        {L"a;b;c", {{L"", L"a;b;c"}}},
        {L" MDL : X ;", {{L" MDL ", L" X "}}},
        {L"MDL:;", {{L"MDL", L""}}},
    };
    for (const auto& c : cases)
    {
        CStatusMap map;
        EXPECT_TRUE(map.Parse(c.text));
        EXPECT_EQ(map.GetValues(), c.pairs) << testing::PrintToString(std::wstring(c.text));
    }
}

// The pairs exactly as the plain reading gives them: each piece searches its
// colon and its semicolon from its own start and copies what it stores.
Pairs PlainReading(std::wstring_view text)
{
    // Clamps start into the text and length to what remains, so a negative request yields an empty
    // string; for A;B:C; the first piece asks for mid(4, -3) and gets an empty value.
    const auto mid = [&](std::ptrdiff_t start, std::ptrdiff_t length)
    {
        start = std::clamp<std::ptrdiff_t>(start, 0, std::ptrdiff_t(text.size()));
        length = std::clamp<std::ptrdiff_t>(length, 0, std::ptrdiff_t(text.size()) - start);
        return std::wstring(text.substr(std::size_t(start), std::size_t(length)));
    };
    Pairs pairs;
    std::size_t pos = 0;
    while (pos < text.size())
    {
        const std::size_t colonAt = text.find(L':', pos);
        // A missing colon becomes -1, so colon + 1 is 0 and the value starts at the beginning of
        // the whole text, not at pos.
        const std::ptrdiff_t colon = colonAt == std::wstring_view::npos ? -1 : std::ptrdiff_t(colonAt);
        // A missing semicolon counts as the text's end, so the last piece needs no terminator and
        // pos moves past the end, ending the loop.
        const std::size_t semicolon = std::min(text.find(L';', pos), text.size());
        const std::wstring key = colon < 0 ? std::wstring() : std::wstring(text.substr(pos, colonAt - pos));
        pairs[key] = mid(colon + 1, std::ptrdiff_t(semicolon) - (colon + 1));
        pos = semicolon + 1;
    }
    return pairs;
}

// Every text of up to seven characters over a, b, colon and semicolon, and
// some longer ones whose keys span several semicolons and repeat.
TEST(StatusMap, AgreesWithThePlainReadingOnEveryShortText)
{
    std::vector<std::wstring> texts{L""};
    // Grows breadth-first while start walks the vector: each text shorter than seven gets four
    // one-character extensions. Lengths never fall along the vector, so the loop stops at the
    // first seven-character text, leaving 1 + 4 + ... + 4^7 = 21845 texts.
    for (std::size_t start = 0; start < texts.size() && texts[start].size() < 7; ++start)
        for (wchar_t c : {L'a', L'b', L':', L';'})
            texts.push_back(texts[start] + c);
    for (const wchar_t* text :
         {L"a;b;c:1;a;b;c:2;b;c:3;", L";;;:x;;;:y;;:z;", L"k;k:;k;k:v;k:w;;k:", L"a;b:c;a;b:d;b:e"})
        texts.emplace_back(text);

    for (const std::wstring& text : texts)
    {
        SCOPED_TRACE(testing::PrintToString(text));
        const Pairs expected = PlainReading(text);
        CStatusMap map;
        // Every non-empty text gives the plain reading at least one pair, so only the empty text
        // expects Parse to return false.
        EXPECT_EQ(map.Parse(text), !expected.empty());
        ASSERT_EQ(map.GetValues(), expected);
        for (const auto& [key, value] : expected)
        {
            std::wstring found;
            EXPECT_TRUE(map.Lookup(key, found)) << testing::PrintToString(key);
            EXPECT_EQ(found, value);
        }
        std::wstring unused;
        EXPECT_EQ(map.Lookup(L"a", unused), expected.contains(L"a"));
        EXPECT_EQ(map.Lookup(L";", unused), expected.contains(L";"));
    }
}

// The pairs live in the map itself, not in the text it was given.
TEST(StatusMap, CopiesKeepTheirPairs)
{
    std::wstring text = L"MDL:SK-1600;VER:2.10;";
    CStatusMap map;
    map.Parse(text);
    // The source text is overwritten and the original map reparsed, yet the copy must keep MDL and
    // VER as first parsed; VER 2.10 reads as 210.
    text.assign(text.size(), L'x');
    CStatusMap copy = map;
    map.Parse(L"MDL:other;");
    std::wstring model;
    EXPECT_TRUE(copy.Lookup(L"MDL", model));
    EXPECT_EQ(model, L"SK-1600");
    EXPECT_EQ(copy.GetVersion(), 210);
}

TEST(StatusMap, EmptyTextHasNoPairsAndReplacesEarlierOnes)
{
    CStatusMap map;
    ASSERT_TRUE(map.Parse(L"MDL:SK-1600;"));
    EXPECT_FALSE(map.Parse(L""));
    std::wstring value;
    EXPECT_FALSE(map.Lookup(L"MDL", value));
}

TEST(StatusMap, ExtractsTheStatusWord)
{
    // FIXED takes the first eight characters and fails on fewer. Tagged values are walked as a
    // two-character tag, a two-character length and the value, until a field tagged 01: in
    // 0002AB01088000000A the 00 field AB is skipped and the 01 field of length 8 gives 8000000A. A
    // length past the end takes what remains (0104AB gives AB). A zero or negative length, or no
    // 01 field, fails.
    const struct
    {
        int format;
        const wchar_t* value;
        const wchar_t* word; // empty: no word
    } cases[] = {
        {STATUS_FORMAT_FIXED, L"8000000A", L"8000000A"},
        {STATUS_FORMAT_FIXED, L"8000000A12", L"8000000A"},
        {STATUS_FORMAT_FIXED, L"800000A", L""},
        {STATUS_FORMAT_TAGGED, L"01088000000A", L"8000000A"},
        {STATUS_FORMAT_TAGGED, L"0002AB01088000000A", L"8000000A"},
        {STATUS_FORMAT_TAGGED, L"0104AB", L"AB"},
        {STATUS_FORMAT_TAGGED, L"0002AB", L""},
        {STATUS_FORMAT_TAGGED, L" 1088000000A", L"8000000A"},
        {STATUS_FORMAT_TAGGED, L"+1088000000A", L"8000000A"},
        {STATUS_FORMAT_TAGGED, L"0100", L""},
        {STATUS_FORMAT_TAGGED, L"", L""},
        {STATUS_FORMAT_TAGGED, L"00", L""},
        {STATUS_FORMAT_TAGGED, L"0109FFFFFFFFF", L"FFFFFFFFF"},
        // a negative length would run the scan backward, possibly for ever
        {STATUS_FORMAT_TAGGED, L"00-800", L""},
        {STATUS_FORMAT_TAGGED, L"00-4", L""},
        {STATUS_FORMAT_TAGGED, L"01-4AB", L""},
        {STATUS_FORMAT_NONE, L"8000000A", L""},
        {3, L"8000000A", L""},
    };
    for (const auto& c : cases)
    {
        // Starting from a non-empty word shows that a failed extraction clears it.
        std::wstring word = L"stale";
        EXPECT_EQ(CStatusMap::ExtractStatusWord(c.format, c.value, word), *c.word != L'\0')
            << c.format << " " << testing::PrintToString(std::wstring(c.value));
        EXPECT_EQ(word, c.word) << c.format << " " << testing::PrintToString(std::wstring(c.value));
    }
}

TEST(StatusMap, ExtractStatusNeedsTheStatusPair)
{
    CStatusMap map;
    map.Parse(L"MDL:SK-1600;STATUS:01088000000A;");
    EXPECT_TRUE(map.ExtractStatus(STATUS_FORMAT_TAGGED));
    EXPECT_EQ(map.GetStatus(), L"8000000A");

    map.Parse(L"MDL:SK-1600;");
    EXPECT_FALSE(map.ExtractStatus(STATUS_FORMAT_TAGGED));
}

TEST(StatusMap, ReadsTheVersion)
{
    const struct
    {
        const wchar_t* text;
        int version;
    } cases[] = {{L"VER:3.00;", 300}, {L"VER:2.10;", 210},       {L"VER:abc;", 0},
                 {L"VER:;", 0},       {L"VER:12345678901;", -1}, {L"MDL:SK-1600;", -1}};
    // A VER value that is not a number gives 0, one too large gives -1, and a missing VER pair
    // also gives -1.
    for (const auto& c : cases)
    {
        CStatusMap map;
        map.Parse(c.text);
        EXPECT_EQ(map.GetVersion(), c.version) << testing::PrintToString(std::wstring(c.text));
    }
}
} // namespace
