/*
 * Tests CWineText's conversions between UTF-16, UTF-8 and wide strings, and its case-insensitive
 * comparison.
 */
#include "platform/wine/WineText.h"

#include <gtest/gtest.h>

TEST(WineText, Utf16PairsBecomeOneCharacterAndBack)
{
    const std::u16string units = u"A\U0001F600\u00e9";
    // The expected wide string holds the emoji as one wchar_t, so the test assumes wchar_t can
    // hold a full code point.
    EXPECT_EQ(CWineText::FromUtf16(units), L"A\U0001F600\u00e9");
    EXPECT_EQ(CWineText::ToUtf16(L"A\U0001F600\u00e9"), units);

    // A lone surrogate survives; it is not glued to its neighbour.
    const std::u16string lone = {u'x', char16_t(0xD83D), u'y'};
    EXPECT_EQ(CWineText::FromUtf16(lone), (std::wstring{L'x', wchar_t(0xD83D), L'y'}));
}

TEST(WineText, InvalidUtf8BecomesReplacementCharacters)
{
    const struct
    {
        const char* bytes;
        const wchar_t* expected;
    } cases[] = {
        {"caf\xc3\xa9", L"caf\u00e9"},
        {"\xf0\x9f\x98\x80", L"\U0001F600"},
        {"a\x80z", L"a\uFFFDz"},          // stray continuation byte
        {"a\xc3", L"a\uFFFD"},            // truncated at the end
        {"\xc0\xaf", L"\uFFFD\uFFFD"},    // overlong "/" must not pass as a separator
        {"\xed\xa0\x80", L"\uFFFD\uFFFD\uFFFD"}, // an encoded surrogate
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(CWineText::FromUtf8(c.bytes), c.expected);
    }
    EXPECT_EQ(CWineText::ToUtf8(L"caf\u00e9\U0001F600"), "caf\xc3\xa9\xf0\x9f\x98\x80");
}

TEST(WineText, CaseIsIgnoredBeyondAscii)
{
    EXPECT_TRUE(CWineText::EqualIgnoringCase(L"Software\\Veltris", L"SOFTWARE\\veltris"));
    EXPECT_TRUE(CWineText::EqualIgnoringCase(L"\u00e9quipe", L"\u00c9QUIPE"));
    // Strings of different length never compare equal, even when one is a prefix of the other.
    EXPECT_FALSE(CWineText::EqualIgnoringCase(L"Device", L"Devices"));
    EXPECT_FALSE(CWineText::EqualIgnoringCase(L"Device", L"Devicf"));
}
