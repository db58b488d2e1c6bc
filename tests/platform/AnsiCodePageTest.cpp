/*
 * Tests CAnsiCodePage, which maps a POSIX locale name to a Windows ANSI code page and converts
 * between that code page's bytes and wide text. ScopedLocaleEnvironment sets LC_ALL for one scope
 * and restores it. CCompiledLocale builds a locale with localedef in a temporary directory and
 * points LOCPATH and LC_ALL at it, so conversions given no code page follow the user's locale.
 * Shared tables from AnsiCodePageCases drive the round-trip and question-mark cases.
 */
#include "platform/AnsiCodePage.h"
#include "tests/platform/AnsiCodePageCases.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace
{
// Points the user's locale at one value for the length of a test.
class ScopedLocaleEnvironment
{
public:
    // Keeps the earlier LC_ALL, if any, so the destructor can put it back or unset it; setenv's
    // last argument 1 overwrites an existing value.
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

// A locale compiled into a directory of the test's own and made the user's
// locale, as machines often ship without it; IsReady() is false when the
// locale cannot be built here.
class CCompiledLocale
{
public:
    // Members are set up in declaration order, so LC_ALL already names the locale before localedef
    // runs. The directory name carries the process id to keep parallel runs apart.
    CCompiledLocale(const char* source, const char* charmap, const char* name)
        : m_directory(std::filesystem::temp_directory_path() / ("corvane-locale-" + std::to_string(::getpid()))),
          m_locale(name)
    {
        std::filesystem::create_directories(m_directory);
        // The target path is single-quoted for the shell, and localedef's output is discarded
        // since only its status matters.
        const std::string command = std::string("localedef -i ") + source + " -f " + charmap + " '" +
                                    (m_directory / name).string() + "' >/dev/null 2>&1";
        // std::system returns 0 only when the command ran and exited with status 0.
        m_ready = std::system(command.c_str()) == 0;
        if (const char* old = std::getenv("LOCPATH"))
            m_oldPath = old;
        setenv("LOCPATH", m_directory.c_str(), 1);
    }
    // LOCPATH is restored here and the directory removed; LC_ALL is restored afterwards, when
    // m_locale is destroyed.
    ~CCompiledLocale()
    {
        if (m_oldPath)
            setenv("LOCPATH", m_oldPath->c_str(), 1);
        else
            unsetenv("LOCPATH");
        std::error_code ignored;
        std::filesystem::remove_all(m_directory, ignored);
    }

    bool IsReady() const { return m_ready; }

private:
    std::filesystem::path m_directory;
    ScopedLocaleEnvironment m_locale;
    std::optional<std::string> m_oldPath;
    bool m_ready = false;
};
using AnsiCodePageCases::CodePageCase;
} // namespace

// Only the language and any @modifier decide. The character set after the dot is ignored
// (ja_JP.eucJP gives 932), and the language matches without regard to case. sr with @latin gives
// 1250 while plain sr gives 1251. C, POSIX, empty and unknown languages fall back to 1252, and
// jam_JM is 1252 because jam is not ja.
TEST(AnsiCodePage, LocaleNamesMapToWindowsCodePages)
{
    const struct
    {
        const char* locale;
        unsigned codePage;
    } cases[] = {
        {"ja_JP.UTF-8", 932},
        {"ja_JP.eucJP", 932},
        {"ja", 932},
        {"zh_CN.UTF-8", 936},
        {"zh_SG.GBK", 936},
        {"zh_TW.UTF-8", 950},
        {"zh_HK.big5hkscs", 950},
        {"ko_KR.EUC-KR", 949},
        {"pl_PL.UTF-8", 1250},
        {"cs_CZ", 1250},
        {"hu_HU.ISO-8859-2", 1250},
        {"sr_RS@latin", 1250},
        {"sr_RS.UTF-8", 1251},
        {"ru_RU.KOI8-R", 1251},
        {"uk_UA.UTF-8", 1251},
        {"el_GR.UTF-8", 1253},
        {"tr_TR.UTF-8", 1254},
        {"az_AZ", 1254},
        {"uz_UZ@cyrillic", 1251},
        {"he_IL.UTF-8", 1255},
        {"ar_EG.UTF-8", 1256},
        {"fa_IR", 1256},
        {"lt_LT.UTF-8", 1257},
        {"et_EE", 1257},
        {"vi_VN", 1258},
        {"th_TH.UTF-8", 874},
        {"de_DE.UTF-8@euro", 1252},
        {"en_US.UTF-8", 1252},
        {"C", 1252},
        {"C.UTF-8", 1252},
        {"POSIX", 1252},
        {"", 1252},
        {"JA_JP.UTF-8", 932},
        {"jam_JM", 1252}, // a language is matched whole
    };
    for (const auto& c : cases)
        EXPECT_EQ(CAnsiCodePage::CodePageOfLocale(c.locale), c.codePage) << c.locale;
}

TEST(AnsiCodePage, ConvertsInTheGivenCodePage)
{
    for (const CodePageCase& c : AnsiCodePageCases::ROUND_TRIPS)
    {
        SCOPED_TRACE(c.codePage);
        EXPECT_EQ(CAnsiCodePage::ToWide(c.bytes, c.codePage), c.text);
        EXPECT_EQ(CAnsiCodePage::FromWide(c.text, c.codePage), c.bytes);
    }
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

// A UTF-8 locale still gives a Windows program the code page of its language.
TEST(AnsiCodePage, UserLocaleSelectsTheWindowsCodePageNotItsCharacterSet)
{
    // Each of these, an unknown name included, falls back to CP1252, so byte 0xE9 and U+00E9
    // convert into each other.
    for (const char* locale : {"C", "C.UTF-8", "POSIX", "no_such_locale"})
    {
        ScopedLocaleEnvironment environment(locale);
        SCOPED_TRACE(locale);
        EXPECT_EQ(CAnsiCodePage::CharacterSet(), "CP1252");
        EXPECT_EQ(CAnsiCodePage::ToWide("caf\xe9"), L"caf\u00e9");
        EXPECT_EQ(CAnsiCodePage::FromWide(L"caf\u00e9"), "caf\xe9");
    }
}

TEST(AnsiCodePage, JapaneseLocaleReadsShiftJis)
{
    const CCompiledLocale japanese("ja_JP", "UTF-8", "ja_JP.UTF-8");
    if (!japanese.IsReady())
        GTEST_SKIP() << "cannot build the ja_JP.UTF-8 locale (localedef and locale sources needed)";
    // With LC_ALL set to ja_JP.UTF-8, the default code page is 932 even though the locale's
    // character set is UTF-8.
    EXPECT_EQ(CAnsiCodePage::CodePage(), 932u);
    EXPECT_EQ(CAnsiCodePage::ToWide("SK-\x93\xfa\x96\x7b"), L"SK-\u65e5\u672c");
    EXPECT_EQ(CAnsiCodePage::FromWide(L"\u65e5\u672c"), "\x93\xfa\x96\x7b");
}

TEST(AnsiCodePage, InvalidBytesStillYieldCharacters)
{
    // Each bad byte or cut-off sequence gives one U+FFFD and decoding resumes at the next byte, so
    // the text after it is kept.
    const CodePageCase cases[] = {
        {1252, "A\x81", L"A\xFFFD"},            // a byte the code page leaves undefined
        {932, "A\x82", L"A\xFFFD"},             // a lead byte cut off at the end
        {932, "\x82 ok", L"\xFFFD ok"},         // a lead byte without its trail byte
        {932, "\x80\x93\xfa", L"\xFFFD\u65e5"}, // resynchronised after the bad byte
    };
    for (const auto& c : cases)
        EXPECT_EQ(CAnsiCodePage::ToWide(c.bytes, c.codePage), c.text) << testing::PrintToString(c.bytes);
}

TEST(AnsiCodePage, UnrepresentableCharactersBecomeQuestionMarks)
{
    for (const CodePageCase& c : AnsiCodePageCases::UNREPRESENTABLE)
        EXPECT_EQ(CAnsiCodePage::FromWide(c.text, c.codePage), c.bytes) << c.codePage;
    // characters the C library would silently drop
    const CodePageCase dropped[] = {
        {1252, "a?b?", L"a\U000E0041b\U000E007F"},
        {932, "?", L"\U000E0001"},
    };
    for (const CodePageCase& c : dropped)
        EXPECT_EQ(CAnsiCodePage::FromWide(c.text, c.codePage), c.bytes) << c.codePage;

    // LC_ALL=C gives code page 1252, where U+E0041 becomes a single '?' inside otherwise unchanged
    // text.
    ScopedLocaleEnvironment environment("C");
    EXPECT_EQ(CAnsiCodePage::FromWide(L"SK\U000E0041-1600"), "SK?-1600");
}

TEST(AnsiCodePage, LongTextConvertsWhole)
{
    // 5000 characters each way must come back with nothing cut off.
    ScopedLocaleEnvironment environment("C.UTF-8");
    const std::string bytes(5000, 'x');
    EXPECT_EQ(CAnsiCodePage::ToWide(bytes), std::wstring(5000, L'x'));
    EXPECT_EQ(CAnsiCodePage::FromWide(std::wstring(5000, L'y')), std::string(5000, 'y'));
}
