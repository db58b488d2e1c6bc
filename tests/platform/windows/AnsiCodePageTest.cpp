// The system's own code-page conversion, as Wine provides it.
#include "platform/AnsiCodePage.h"
#include "tests/platform/AnsiCodePageCases.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

using AnsiCodePageCases::CodePageCase;

TEST(AnsiCodePage, TheUsersCodePageIsTheSystems)
{
    EXPECT_EQ(CAnsiCodePage::CodePage(), GetACP());
    EXPECT_EQ(CAnsiCodePage::CharacterSet(), "CP" + std::to_string(GetACP()));
    const std::wstring text = L"<strLongModelName>SK-1600</strLongModelName>";
    EXPECT_EQ(CAnsiCodePage::ToWide(CAnsiCodePage::FromWide(text)), text);
}

TEST(AnsiCodePage, ConvertsBothWaysInEachCodePage)
{
    for (const CodePageCase& c : AnsiCodePageCases::ROUND_TRIPS)
    {
        SCOPED_TRACE(c.codePage);
        EXPECT_EQ(CAnsiCodePage::ToWide(c.bytes, c.codePage), c.text);
        EXPECT_EQ(CAnsiCodePage::FromWide(c.text, c.codePage), c.bytes);
    }
}

TEST(AnsiCodePage, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    for (const CodePageCase& c : AnsiCodePageCases::UNREPRESENTABLE)
        EXPECT_EQ(CAnsiCodePage::FromWide(c.text, c.codePage), c.bytes) << c.codePage;
}

// A byte the code page leaves undefined still yields a character, whatever
// the system's table names for it, and the bytes after it are read as before.
TEST(AnsiCodePage, InvalidBytesNeverEndTheText)
{
    const std::wstring text = CAnsiCodePage::ToWide("SK\x83", 932);
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text.substr(0, 2), L"SK");
    EXPECT_EQ(CAnsiCodePage::ToWide("\x81", 1252).size(), 1u);
}
