#include "identity/ResourceText.h"

#include "tests/engine/TestModule.h"

#include <gtest/gtest.h>

TEST(FormatResourceText, PutsEachArgumentInTheNextPlaceholder)
{
    const CTestModule module({{1, L"From %s  To %s"}, {2, L"version is %s. "}, {3, L"no placeholder"}});
    const struct
    {
        unsigned id;
        std::initializer_list<std::wstring_view> arguments;
        std::wstring expected;
    } cases[] = {
        {1, {L"2.00", L"3.00"}, L"From 2.00  To 3.00"},
        // An argument that reads like a placeholder is text, not a place for the next one.
        {1, {L"%s", L"3.00"}, L"From %s  To 3.00"},
        {1, {L"2.00"}, L"From 2.00  To %s"},
        {2, {L"3.00", L"extra"}, L"version is 3.00. "},
        {3, {L"x"}, L"no placeholder"},
        {99, {L"x"}, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatResourceText(c.id, c.arguments), c.expected) << c.id;
}
