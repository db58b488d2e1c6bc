/*
 * Checks that CTargetModelList keeps its version and model id and splits its comma-separated
 * names. It also matches a printer model against those names, either exactly or as a suffix.
 */
#include "engine/TargetModelList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Names = std::vector<std::wstring>;

TEST(TargetModelList, KeepsVersionAndModelId)
{
    const CTargetModelList list(300, 70010, L"SK-1600");
    EXPECT_EQ(list.GetVersion(), 300);
    EXPECT_EQ(list.GetModelId(), 70010);
}

TEST(TargetModelList, SplitsNamesAtCommas)
{
    // Names are trimmed and empty names are kept, but one trailing comma adds nothing: A, gives A,
    // and A,, gives A and one empty name. An empty text gives no names.
    const struct
    {
        const wchar_t* text;
        Names names;
    } cases[] = {
        {L"SK-1600,SK-980", {L"SK-1600", L"SK-980"}},
        {L"  SK-1600 ,\tSK-980  ", {L"SK-1600", L"SK-980"}},
        {L"SK 1600", {L"SK 1600"}},
        {L"A,,B", {L"A", L"", L"B"}},
        {L",A", {L"", L"A"}},
        {L"A,", {L"A"}},
        {L"A,,", {L"A", L""}},
        {L"A,A", {L"A", L"A"}},
        {L"   ", {L""}},
        {L"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTargetModelList(300, 70010, c.text).GetNames(), c.names)
            << "names text: " << testing::PrintToString(std::wstring(c.text));
}

TEST(TargetModelList, MatchesExactlyOrByFirstOccurrenceAtTheEnd)
{
    // A suffix match checks only a name's first occurrence: in ABAB, AB first occurs at 0, so it
    // fails, while in XAB it occurs at 1 and ends the model. A name of one space trims to empty
    // and matches an empty model.
    const struct
    {
        const wchar_t* names;
        const wchar_t* model;
        bool exact;
        bool suffix;
    } cases[] = {
        {L"SK-1600,SK-980", L"SK-980", true, true},
        {L"SK-1600,SK-980", L"XSK-980", false, true},
        {L"SK-1600,SK-980", L"SK-980X", false, false},
        {L"SK-1600,SK-980", L"sk-1600", false, false},
        {L"SK-1600,SK-980", L"SK-1600 Plus", false, false},
        {L"SK-1600,SK-980", L"", false, false},
        {L"AB", L"ABAB", false, false},
        {L"AB", L"XAB", false, true},
        {L" ", L"", true, true},
        {L" ", L"X", false, false},
        {L"", L"", false, false},
    };
    for (const auto& c : cases)
    {
        const CTargetModelList list(300, 70010, c.names);
        EXPECT_EQ(list.Match(c.model, false), c.exact)
            << testing::PrintToString(std::wstring(c.names)) << " / " << testing::PrintToString(std::wstring(c.model));
        EXPECT_EQ(list.Match(c.model, true), c.suffix)
            << testing::PrintToString(std::wstring(c.names)) << " / " << testing::PrintToString(std::wstring(c.model));
    }
}
} // namespace
