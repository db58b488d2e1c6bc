#include "platform/AnsiCodePage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace
{
// Points the user's locale at one value for the length of a test.
class ScopedLocaleEnvironment
{
public:
    explicit ScopedLocaleEnvironment(const char* value)
    {
        if (const char* old = std::getenv("LC_ALL"))
            m_old = old;
        setenv("LC_ALL", value, 1);
    }
    ~ScopedLocaleEnvironment()
    {
        if (m_old)
            setenv("LC_ALL", m_old->c_str(), 1);
        else
            unsetenv("LC_ALL");
    }

private:
    std::optional<std::string> m_old;
};
}

TEST(AnsiCodePage, AsciiRoundTripsInEveryLocale)
{
    for (const char* locale : {"C", "C.UTF-8", "no_such_locale"})
    {
        ScopedLocaleEnvironment environment(locale);
        SCOPED_TRACE(locale);
        EXPECT_EQ(CAnsiCodePage::ToWide("MDL:SK-1600;VER:2.10;"), L"MDL:SK-1600;VER:2.10;");
        EXPECT_EQ(CAnsiCodePage::FromWide(L"3.00"), "3.00");
    }
}

TEST(AnsiCodePage, InvalidBytesStillYieldCharacters)
{
    ScopedLocaleEnvironment environment("C.UTF-8");
    // A stray continuation byte, a truncated sequence at the end, and valid text around them.
    EXPECT_EQ(CAnsiCodePage::ToWide("A\x80" "B\xC3"), std::wstring(L"A\xFFFD" L"B\xFFFD"));
    EXPECT_EQ(CAnsiCodePage::ToWide("\xC3\xA9"), L"\u00E9");

    ScopedLocaleEnvironment ascii("C");
    EXPECT_EQ(CAnsiCodePage::ToWide("\xFFok"), std::wstring(L"\xFFFD" L"ok"));
}

TEST(AnsiCodePage, UnrepresentableCharactersBecomeQuestionMarks)
{
    ScopedLocaleEnvironment environment("C");
    EXPECT_EQ(CAnsiCodePage::FromWide(L"a\u00E9b"), "a?b");

    ScopedLocaleEnvironment utf8("C.UTF-8");
    EXPECT_EQ(CAnsiCodePage::FromWide(L"a\u00E9b"), "a\xC3\xA9" "b");
}

TEST(AnsiCodePage, LongTextConvertsWhole)
{
    ScopedLocaleEnvironment environment("C.UTF-8");
    const std::string bytes(5000, 'x');
    EXPECT_EQ(CAnsiCodePage::ToWide(bytes), std::wstring(5000, L'x'));
    EXPECT_EQ(CAnsiCodePage::FromWide(std::wstring(5000, L'y')), std::string(5000, 'y'));
}
