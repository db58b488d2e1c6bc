// The system's own code-page conversion, as Wine provides it.
#include "platform/AnsiCodePage.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace
{
struct CodePageCase
{
    unsigned codePage;
    std::string bytes;
    std::wstring text;
};
} // namespace

TEST(AnsiCodePage, TheUsersCodePageIsTheSystems)
{
    EXPECT_EQ(CAnsiCodePage::CodePage(), GetACP());
    EXPECT_EQ(CAnsiCodePage::CharacterSet(), "CP" + std::to_string(GetACP()));
    const std::wstring text = L"<strLongModelName>SK-1600</strLongModelName>";
    EXPECT_EQ(CAnsiCodePage::ToWide(CAnsiCodePage::FromWide(text)), text);
}

TEST(AnsiCodePage, ConvertsBothWaysInEachCodePage)
{
    const CodePageCase cases[] = {
        {1252, "caf\xe9 \x80", L"caf\u00e9 \u20ac"},
        {932, "\x83\x76\x83\x8a\x83\x93\x83\x5e", L"\u30d7\u30ea\u30f3\u30bf"},
        {932, "SK-1600 \x8f\xf3\x91\xd4", L"SK-1600 \u72b6\u614b"},
        {1251, "\xcf\xf0\xe8\xed\xf2\xe5\xf0", L"\u041f\u0440\u0438\u043d\u0442\u0435\u0440"},
        {1252, std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
        {1252, "", L""},
    };
    for (const CodePageCase& c : cases)
    {
        SCOPED_TRACE(c.codePage);
        EXPECT_EQ(CAnsiCodePage::ToWide(c.bytes, c.codePage), c.text);
        EXPECT_EQ(CAnsiCodePage::FromWide(c.text, c.codePage), c.bytes);
    }
}

// What a code page cannot hold becomes '?', never a look-alike of it.
TEST(AnsiCodePage, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    const struct
    {
        unsigned codePage;
        std::wstring text;
        std::string bytes;
    } cases[] = {
        {1252, L"\u0100bc", "?bc"},
        {1252, L"\u30d7", "?"},
        {1252, L"\U0001F5A8", "?"},
        {932, L"\u00e9t\u00e9", "?t?"},
    };
    for (const auto& c : cases)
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
