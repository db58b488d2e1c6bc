#include "platform/wine/WineRegistry.h"

#include "tests/platform/wine/TemporaryWinePrefix.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace
{
using Root = CWineRegistry::Root;

constexpr const char* VALUES_KEY = R"([Software\\Veltris\\Values] 1700000000
#time=1da0b0c0d0e0f00
@="default text"
"Plain"="C:\\Program Files\\Loomdeck"
"Quote\"d"="say \"hi\""
"Controls"="a\tb\nc\\d"
"Hex"="caf\xe9 \x65e5\x672c"
"HexThenDigit"="\x00e9a"
"Surrogates"="\xd83d\xde00!"
"Octal"="\101\102"
"Utf8"="café"
"Expand"=str(2):"%ProgramFiles%\\Loomdeck"
"MiXeDcAsE"="mixed"
"Dword"=dword:00000041
"Binary"=hex:41,00,42,00,\
  43,00,00,00
"Empty"=""

[Software\\Veltris\\Values\\Child] 1700000000
"Child"="only in the subkey"

[Software\\Veltris\\Other] 1700000000
"Other"="other key"
)";

class WineRegistryTest : public ::testing::Test
{
protected:
    std::optional<std::wstring> Read(Root root, std::wstring_view key, std::wstring_view name) const
    {
        std::array<wchar_t, 260> buffer{};
        if (!CWineRegistry(m_prefix.Prefix()).GetStringValue(root, key, name, buffer))
            return std::nullopt;
        return std::wstring(buffer.data());
    }

    CTemporaryWinePrefix m_prefix;
};
}

TEST_F(WineRegistryTest, ReadsValuesAsWineWritesThem)
{
    m_prefix.WriteSystemRegistry("win32", VALUES_KEY);
    const struct
    {
        const wchar_t* name;
        std::optional<std::wstring> expected;
    } cases[] = {
        {L"", L"default text"},
        {L"@", L"default text"},
        {L"Plain", L"C:\\Program Files\\Loomdeck"},
        {L"Quote\"d", L"say \"hi\""},
        {L"Controls", L"a\tb\nc\\d"},
        {L"Hex", L"caf\u00e9 \u65e5\u672c"},
        {L"HexThenDigit", L"\u00e9a"},
        {L"Surrogates", L"\U0001F600!"},
        {L"Octal", L"AB"},
        {L"Utf8", L"caf\u00e9"},
        {L"Expand", L"%ProgramFiles%\\Loomdeck"},
        {L"mixedcase", L"mixed"},
        {L"MIXEDCASE", L"mixed"},
        {L"Dword", L"A"},
        {L"Binary", L"ABC"},
        {L"Empty", L""},
        {L"Missing", std::nullopt},
        {L"Child", std::nullopt},
        {L"Other", std::nullopt},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "value " << testing::PrintToString(std::wstring(c.name)));
        EXPECT_EQ(Read(Root::LOCAL_MACHINE, L"Software\\Veltris\\Values", c.name), c.expected);
    }
}

TEST_F(WineRegistryTest, KeyNamesCompareWithoutCaseAndIgnoreOuterBackslashes)
{
    m_prefix.WriteSystemRegistry("win32", VALUES_KEY);
    for (const wchar_t* key : {L"SOFTWARE\\VELTRIS\\VALUES", L"software\\veltris\\values", L"\\Software\\Veltris\\Values\\"})
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(key)));
        EXPECT_EQ(Read(Root::LOCAL_MACHINE, key, L"Plain"), L"C:\\Program Files\\Loomdeck");
    }
    EXPECT_EQ(Read(Root::LOCAL_MACHINE, L"Software\\Veltris\\Values\\Child", L"child"), L"only in the subkey");
    EXPECT_EQ(Read(Root::LOCAL_MACHINE, L"Software\\Veltris", L"Plain"), std::nullopt);
    EXPECT_EQ(Read(Root::LOCAL_MACHINE, L"Software\\Veltris\\Val", L"Plain"), std::nullopt);
}

TEST_F(WineRegistryTest, ValueMustFitTheBufferWithItsTerminator)
{
    const std::string nine(9, 'x');
    m_prefix.WriteSystemRegistry("win32", "[Software\\\\Fit] 1\n\"Nine\"=\"" + nine +
                                              "\"\n\"Unterminated\"=hex:41,00,42,00\n");
    const struct
    {
        const wchar_t* name;
        std::size_t bufferSize;
        bool fits;
    } cases[] = {
        {L"Nine", 10, true},         // nine characters and the NUL
        {L"Nine", 9, false},         // the NUL has no room
        {L"Unterminated", 3, true},  // a terminator is added
        {L"Unterminated", 2, false}, // and needs room too
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(std::wstring(c.name)) << " in " << c.bufferSize);
        std::wstring buffer(c.bufferSize, L'#');
        const bool found = CWineRegistry(m_prefix.Prefix())
                               .GetStringValue(Root::LOCAL_MACHINE, L"Software\\Fit", c.name, std::span(buffer));
        EXPECT_EQ(found, c.fits);
        if (!found)
        {
            EXPECT_EQ(buffer, std::wstring(c.bufferSize, L'#')) << "a failed read must leave the buffer alone";
        }
    }
}

TEST_F(WineRegistryTest, ThirtyTwoBitViewOfAWin64Prefix)
{
    constexpr const char* BOTH_VIEWS = R"([Software\\Veltris\\App] 1
"Where"="64-bit view"

[Software\\Wow6432Node\\Veltris\\App] 1
"Where"="32-bit view"

[Software\\Classes\\Shared] 1
"Where"="shared"
)";
    const struct
    {
        const char* arch;
        const wchar_t* key;
        std::optional<std::wstring> expected;
    } cases[] = {
        {"win64", L"Software\\Veltris\\App", L"32-bit view"},
        {"win64", L"SOFTWARE\\Veltris\\App", L"32-bit view"},
        {"win64", L"Software\\Wow6432Node\\Veltris\\App", L"32-bit view"},
        {"win64", L"Software\\Classes\\Shared", L"shared"},
        {"win32", L"Software\\Veltris\\App", L"64-bit view"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.arch << " " << testing::PrintToString(std::wstring(c.key)));
        std::filesystem::remove(m_prefix.Root() / "system.reg");
        m_prefix.WriteSystemRegistry(c.arch, BOTH_VIEWS);
        EXPECT_EQ(Read(Root::LOCAL_MACHINE, c.key, L"Where"), c.expected);
    }
}

TEST_F(WineRegistryTest, DefaultUserComesFromItsOwnFile)
{
    m_prefix.WriteSystemRegistry("win64", "[Software\\\\Wow6432Node\\\\Veltris] 1\n\"Where\"=\"machine\"\n");
    m_prefix.WriteDefaultUserRegistry("win64", "[Software\\\\Veltris] 1\n\"Where\"=\"default user\"\n");

    EXPECT_EQ(Read(Root::USERS, L".DEFAULT\\Software\\Veltris", L"Where"), L"default user");
    EXPECT_EQ(Read(Root::USERS, L".default\\software\\veltris", L"where"), L"default user");
    EXPECT_EQ(Read(Root::USERS, L"S-1-5-21-0-0-0-1000\\Software\\Veltris", L"Where"), std::nullopt);
    EXPECT_EQ(Read(Root::LOCAL_MACHINE, L"Software\\Veltris", L"Where"), L"machine");
}

TEST_F(WineRegistryTest, FilesWithoutTheHeaderAreNotRead)
{
    const std::string key = "[Software\\\\Veltris] 1\n\"Where\"=\"here\"\n";
    EXPECT_EQ(Read(Root::LOCAL_MACHINE, L"Software\\Veltris", L"Where"), std::nullopt) << "no system.reg at all";

    for (const char* header : {"WINE REGISTRY Version 1\n", "REGEDIT4\n", "\n"})
    {
        SCOPED_TRACE(header);
        CTemporaryWinePrefix::Write(m_prefix.Root() / "system.reg", header + key);
        EXPECT_EQ(Read(Root::LOCAL_MACHINE, L"Software\\Veltris", L"Where"), std::nullopt);
    }
    CTemporaryWinePrefix::Write(m_prefix.Root() / "system.reg", "WINE REGISTRY Version 2\r\n" + key);
    EXPECT_EQ(Read(Root::LOCAL_MACHINE, L"Software\\Veltris", L"Where"), L"here") << "CRLF line ends";
}

TEST_F(WineRegistryTest, ExpandableStringsTakeTheirVariablesFromThePrefix)
{
    const std::string filler(240, 'f');
    m_prefix.WriteSystemRegistry("win64", R"reg([Software\\Microsoft\\Windows\\CurrentVersion] 1
"ProgramFilesDir"="C:\\Program Files"

[Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion] 1
"ProgramFilesDir"="C:\\Program Files (x86)"

[Software\\Wow6432Node\\Microsoft\\Windows NT\\CurrentVersion] 1
"SystemRoot"="C:\\windows"

[System\\ControlSet001\\Control\\Session Manager\\Environment] 1
"TEMP"=str(2):"%SystemRoot%\\temp"
"Loop"=str(2):"%Loop%"

[Software\\Wow6432Node\\Veltris\\Expand] 1
"Program"=str(2):"%ProgramFiles%\\Veltris"
"AnyCase"=str(2):"%programfiles%"
"Nested"=str(2):"%TEMP%\\x"
"Drive"=str(2):"%SystemDrive%\\x"
"Unknown"=str(2):"%NoSuchVariable%\\50%"
"Loop"=str(2):"%Loop%"
"Plain"="%ProgramFiles%"
"Long"=str(2):"%ProgramFiles%\\)reg" + filler + R"reg("
)reg");
    const struct
    {
        const wchar_t* name;
        std::optional<std::wstring> expected;
    } cases[] = {
        {L"Program", L"C:\\Program Files (x86)\\Veltris"}, // the 32-bit program's folder
        {L"AnyCase", L"C:\\Program Files (x86)"},
        {L"Nested", L"C:\\windows\\temp\\x"},
        {L"Drive", L"C:\\x"},
        {L"Unknown", L"%NoSuchVariable%\\50%"},
        {L"Loop", L"%Loop%"},
        {L"Plain", L"%ProgramFiles%"},
        {L"Long", std::nullopt}, // fits as stored, not once expanded
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
        EXPECT_EQ(Read(Root::LOCAL_MACHINE, L"Software\\Veltris\\Expand", c.name), c.expected);
    }
}
