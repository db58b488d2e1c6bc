/*
 * Checks that CUtf8Text::FromWide gives the same UTF-8 whether wchar_t holds 16 or 32 bits, for
 * plain ASCII, two-, three- and four-byte characters, the highest code point, lone surrogates of
 * either half, and embedded null characters.
 */
#include "platform/Utf8Text.h"

#include <gtest/gtest.h>

#include <string>

TEST(Utf8Text, EncodesEveryCharacterWhateverTheWidthOfWchar)
{
    const struct
    {
        std::wstring text;
        std::string utf8;
    } cases[] = {
        {L"SK-1600 3.00", "SK-1600 3.00"},
        {L"caf\u00e9", "caf\xc3\xa9"},
        {L"\u30d7\u30ea\u30f3\u30bf", "\xe3\x83\x97\xe3\x83\xaa\xe3\x83\xb3\xe3\x82\xbf"},
        // One wchar_t on Linux, a surrogate pair on Windows: one character either way.
        {L"\U0001F5A8!", "\xf0\x9f\x96\xa8!"},
        {L"\U0010FFFF", "\xf4\x8f\xbf\xbf"},
        // A lone surrogate, either half, is no character.
        {std::wstring(1, wchar_t(0xD83D)) + L"x", "\xef\xbf\xbdx"},
        {L"x" + std::wstring(1, wchar_t(0xDDA8)), "x\xef\xbf\xbd"},
        {std::wstring(L"a\0b", 3), std::string("a\0b", 3)},
    };
    // The last case is built with explicit lengths because a literal would stop at its null, so it
    // checks that conversion runs past a null.
    for (const auto& c : cases)
        EXPECT_EQ(CUtf8Text::FromWide(c.text), c.utf8) << testing::PrintToString(c.utf8);
}

TEST(Utf8Text, ValuesBeyondUnicodeBecomeTheReplacementCharacter)
{
    // 0x110000 is one past the highest code point, the smallest value that must be refused.
    if constexpr (sizeof(wchar_t) < 4)
        GTEST_SKIP() << "a 16-bit wchar_t cannot hold such a value";
    else
        EXPECT_EQ(CUtf8Text::FromWide(std::wstring(1, wchar_t(0x110000))), "\xef\xbf\xbd");
}
