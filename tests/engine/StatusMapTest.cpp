#include "engine/StatusMap.h"

#include "engine/StatusFormat.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
using Pairs = std::map<std::wstring, std::wstring>;

TEST(StatusMap, ParsesPairs)
{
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
    for (const auto& c : cases)
    {
        CStatusMap map;
        map.Parse(c.text);
        EXPECT_EQ(map.GetVersion(), c.version) << testing::PrintToString(std::wstring(c.text));
    }
}
} // namespace
