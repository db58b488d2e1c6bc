/*
 * Checks the build-configuration helpers against fixed tables. VersionFromText turns text into
 * hundredths and gives -1 when the value is out of range, and FormatVersion renders hundredths
 * back as text. PortTypeFromName and PortTypeName map between names and codes. LoadModelId and
 * LoadPortType read their strings from a CTestModule built for each case. A last test switches
 * LC_NUMERIC to a decimal-comma locale and checks that the conversions still read a point.
 */
#include "engine/BuildConfiguration.h"
#include "engine/PortType.h"
#include "tests/engine/TestModule.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// One row of the parameterised suite; the text is wide because VersionFromText takes wide text.
struct VersionCase
{
    std::wstring text;
    int version;
};

// Lets gtest print a failing parameter readably; the wide text is narrowed character by character,
// which suits the ASCII used here.
void PrintTo(const VersionCase& c, std::ostream* out)
{
    *out << '"' << std::string(c.text.begin(), c.text.end()) << "\" -> " << c.version;
}

class VersionFromTextTest : public testing::TestWithParam<VersionCase>
{
};

TEST_P(VersionFromTextTest, ConvertsToHundredths)
{
    EXPECT_EQ(VersionFromText(GetParam().text), GetParam().version)
        << "text \"" << std::string(GetParam().text.begin(), GetParam().text.end()) << '"';
}

// Digits past the hundredths are dropped, not rounded: "1.999" gives 199 and "0.005" gives 0.
// Leading blanks and a sign are accepted, and reading stops at the first character that cannot
// continue the number, so "1.2.3" gives 120.
INSTANTIATE_TEST_SUITE_P(Texts, VersionFromTextTest,
                         testing::Values(VersionCase{L"3.00", 300}, VersionCase{L"2.29", 229},
                                         VersionCase{L"1.999", 199}, VersionCase{L"0.005", 0}, VersionCase{L"10", 1000},
                                         VersionCase{L"-1.5", -150}, VersionCase{L"", 0}, VersionCase{L"abc", 0},
                                         VersionCase{L".", 0}, VersionCase{L"  +2.5x", 250}, VersionCase{L".5", 50},
                                         VersionCase{L"2.", 200}, VersionCase{L"1.2.3", 120},
                                         // no exponent, infinity or hexadecimal form: they stop the number
                                         VersionCase{L"1e2", 100}, VersionCase{L"inf", 0}, VersionCase{L"0x10", 0},
                                         // ten bytes still convert, eleven do not
                                         VersionCase{L"0000003.00", 300}, VersionCase{L"00000003.00", -1},
                                         // too large for an int: not available rather than undefined
                                         VersionCase{L"9999999999", -1}));

TEST(FormatVersion, HundredthsAsText)
{
    const struct
    {
        int version;
        const wchar_t* text;
    } cases[] = {{300, L"3.00"}, {5, L"0.05"}, {7, L"0.07"}, {1234, L"12.34"}, {0, L"0.00"}, {-1, L"---"}};
    // -1 formats as the "---" placeholder rather than as a number.
    for (const auto& c : cases)
        EXPECT_EQ(FormatVersion(c.version), c.text) << c.version;
}

TEST(PortTypeFromName, TableLookUpIgnoresAsciiCase)
{
    const struct
    {
        const char* name;
        int code;
    } cases[] = {{"Ethernet1", 17}, {"ethernet2", 18}, {"ETHERNET2", 18}, {"Ethernet3", 19}, {"usb", 33},
                 {"USB", 33},       {"Ethernet", 0},   {"Ethernet4", 0},  {"", 0},           {"USB ", 0}};
    // Matching is exact apart from ASCII case: a missing digit, a name past the table or a
    // trailing blank all give 0.
    for (const auto& c : cases)
        EXPECT_EQ(PortTypeFromName(c.name), c.code) << c.name;
}

// The one spelling of each kind, as the look-up reads it back.
TEST(PortTypeName, SpellsEachRowOfTheTable)
{
    // Each listed code spells a name that reads back as the same code.
    for (const int code : {PORT_TYPE_ETHERNET1, PORT_TYPE_ETHERNET2, PORT_TYPE_ETHERNET3, PORT_TYPE_USB})
        EXPECT_EQ(PortTypeFromName(PortTypeName(code)), code) << code;
    EXPECT_EQ(PortTypeName(PORT_TYPE_ETHERNET2), "Ethernet2");
    EXPECT_EQ(PortTypeName(PORT_TYPE_NONE), "");
    // A code outside the table spells the empty name, the same as PORT_TYPE_NONE.
    EXPECT_EQ(PortTypeName(0x14), "");
}

TEST(LoadModelId, ReadsString204)
{
    const struct
    {
        std::optional<std::wstring> text;
        int modelId;
    } cases[] = {{L"70010", 70010},    {L" 70010x", 70010},         {L"abc", 0},       {L"1234567890", 1234567890},
                 {L"12345678901", -1}, {L"9999999999", 2147483647}, {std::nullopt, -1}};
    // Reading stops at the first non-digit. Ten characters convert and eleven give -1,
    // "9999999999" saturates to 2147483647, and a missing string gives -1.
    for (const auto& c : cases)
    {
        std::vector<CTestModule::String> strings;
        if (c.text)
            strings.push_back({IDS_IMAGE_MODEL_ID, *c.text});
        // Built inside the loop, so each case starts from its own set of strings.
        const CTestModule module(strings);
        EXPECT_EQ(LoadModelId(), c.modelId) << (c.text ? std::string(c.text->begin(), c.text->end()) : "missing");
    }
}

TEST(LoadPortType, ReadsString205)
{
    const struct
    {
        std::optional<std::wstring> text;
        int code;
    } cases[] = {{L"Ethernet2", 18}, {L"usb", 33}, {L"Ethernet", 0}, {L"Ethernet2Ethernet2", 0}, {std::nullopt, 0}};
    // Unlike the model ID, a missing string gives 0 here, and the whole text must be a name: a
    // name written twice gives 0.
    for (const auto& c : cases)
    {
        std::vector<CTestModule::String> strings;
        if (c.text)
            strings.push_back({IDS_PORT_KIND, *c.text});
        const CTestModule module(strings);
        EXPECT_EQ(LoadPortType(), c.code);
    }
}

/*
 * Under a locale whose decimal separator is the comma, the C library reads
 * "2.10" as 2; the conversions must not. The locale is compiled into a
 * directory of the test's own, as machines often ship without it.
 */
TEST(NumberReading, IgnoresTheProcessLocale)
{
    // The process ID in the name keeps concurrent test processes from sharing, or deleting, each
    // other's directory.
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("corvane-locale-" + std::to_string(::getpid()));
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + (directory / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    std::filesystem::create_directories(directory);
    // localedef's output is discarded; only its exit status decides, through switched, whether the
    // test runs.
    const int built = std::system(command.c_str());
    const char* previousPath = std::getenv("LOCPATH");
    ::setenv("LOCPATH", directory.c_str(), 1);
    const bool switched = built == 0 && std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    // The library's own reading is taken while the locale is active, so the test can later prove
    // that the locale really uses the comma.
    const double libraryReading = switched ? std::strtod("2.10", nullptr) : 0.0;

    // Both conversions run before the locale is reset, so they are measured under the comma
    // locale.
    const int version = VersionFromText(L"2.10");
    const int fraction = VersionFromText(L"0.5");

    // The locale, environment and directory are restored before any skip or failed assertion can
    // leave the test.
    std::setlocale(LC_NUMERIC, "C");
    if (previousPath)
        ::setenv("LOCPATH", previousPath, 1);
    else
        ::unsetenv("LOCPATH");
    std::filesystem::remove_all(directory);
    if (!switched)
        GTEST_SKIP() << "cannot build or select the de_DE.UTF-8 locale (localedef and locale sources needed)";

    // Under a comma locale strtod stops at the point and reads 2.0; any other value means the
    // switch had no effect.
    ASSERT_EQ(libraryReading, 2.0) << "the locale does not use the decimal comma; the test proves nothing";
    EXPECT_EQ(version, 210);
    EXPECT_EQ(fraction, 50);
}
} // namespace
