/*
 * Checks ReadWholeFile under Wine's path mapping. A C: path is resolved inside a temporary prefix
 * and the whole file is decoded from the ANSI code page. Anything that cannot be read, including a
 * file another process holds an exclusive flock on, yields empty text.
 */
#include "import/ReadWholeFile.h"

#include "tests/platform/wine/ScopedEnvironment.h"
#include "tests/platform/wine/TemporaryWinePrefix.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
class ReadWholeFileTest : public ::testing::Test
{
protected:
    std::wstring Read(const std::wstring& path) const { return ReadWholeFile(path, CWindowsMachine(m_prefix.Root())); }

    // The device list is 8-bit text of the user's ANSI code page: 1252 here,
    // although the locale's own character set is UTF-8.
    CScopedEnvironment m_locale{"LC_ALL", "C.UTF-8"};
    // Declared after m_locale, so the locale is set before the prefix is made and restored only
    // after the prefix is gone.
    CTemporaryWinePrefix m_prefix;
};
}

// CR LF and an embedded NUL pass through unchanged, and byte 0xE9 becomes U+00E9 as in code page
// 1252.
TEST_F(ReadWholeFileTest, ReturnsEveryCharacterOfTheFile)
{
    const struct
    {
        std::string_view bytes;
        std::wstring expected;
    } cases[] = {
        {"", L""},
        {"<strLongModelName>SK-1600</strLongModelName>\r\n", L"<strLongModelName>SK-1600</strLongModelName>\r\n"},
        {"caf\xe9", L"caf\u00e9"},
        {std::string_view("a\0b", 3), std::wstring(L"a\0b", 3)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        m_prefix.WriteOnDriveC("Loomdeck/DeviceInfo.xml", c.bytes);
        EXPECT_EQ(Read(L"C:\\Loomdeck\\DeviceInfo.xml"), c.expected);
    }
}

TEST_F(ReadWholeFileTest, WhatCannotBeReadGivesEmptyText)
{
    m_prefix.WriteOnDriveC("Loomdeck/DeviceInfo.xml", "<ePortType>0</ePortType>");
    std::filesystem::create_directories(m_prefix.DriveC() / "Loomdeck" / "Folder.xml");
    // A FIFO with no writer: the test can only finish if reading it does not wait for one.
    ASSERT_EQ(mkfifo((m_prefix.DriveC() / "Loomdeck" / "Pipe.xml").c_str(), 0600), 0);

    for (const wchar_t* path : {L"C:\\Loomdeck\\Missing.xml", L"C:\\Loomdeck\\Folder.xml",
                                L"C:\\Loomdeck\\Pipe.xml", L"C:\\Loomdeck", L""})
        EXPECT_EQ(Read(path), L"") << testing::PrintToString(std::wstring(path));
}

TEST_F(ReadWholeFileTest, FileLockedByAWriterIsNotRead)
{
    const std::filesystem::path file = m_prefix.WriteOnDriveC("Loomdeck/DeviceInfo.xml", "<ePortType>0</ePortType>");
    const int writer = open(file.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    // LOCK_NB makes the test fail at once, instead of waiting, if the lock cannot be taken.
    ASSERT_EQ(flock(writer, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(Read(L"C:\\Loomdeck\\DeviceInfo.xml"), L"");

    // Once unlocked, the same file reads in full, so the lock alone caused the empty result.
    flock(writer, LOCK_UN);
    EXPECT_EQ(Read(L"C:\\Loomdeck\\DeviceInfo.xml"), L"<ePortType>0</ePortType>");
    close(writer);
}

TEST_F(ReadWholeFileTest, UsesThePrefixOfTheEnvironment)
{
    m_prefix.WriteOnDriveC("Loomdeck/DeviceInfo.xml", "listed");
    // The overload without a machine takes the prefix from WINEPREFIX.
    const CScopedEnvironment prefix("WINEPREFIX", m_prefix.Root().c_str());
    EXPECT_EQ(ReadWholeFile(L"C:\\Loomdeck\\DeviceInfo.xml"), L"listed");
}
