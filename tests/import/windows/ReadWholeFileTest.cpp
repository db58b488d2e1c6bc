// The device list read through the Win32 file API, under Wine.
#include "import/ReadWholeFile.h"

#include "platform/AnsiCodePage.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
class ReadWholeFileTest : public ::testing::Test
{
protected:
    // The folder name carries the process id so concurrent test processes do not share files. The
    // destructor removes the folder with an error_code so cleanup never throws.
    ReadWholeFileTest() : m_folder(L"C:\\corvane-read-" + std::to_wstring(GetCurrentProcessId()))
    {
        std::filesystem::create_directories(m_folder);
    }
    ~ReadWholeFileTest() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::wstring Write(const std::wstring& name, std::string_view content) const
    {
        const std::wstring path = m_folder + L"\\" + name;
        // Binary mode puts the bytes on disk exactly, with no newline translation.
        std::ofstream(std::filesystem::path(path), std::ios::binary) << content;
        return path;
    }

    std::wstring m_folder;
};
} // namespace

TEST_F(ReadWholeFileTest, ReturnsEveryCharacterInTheUsersCodePage)
{
    const std::string_view contents[] = {
        "",
        "<strLongModelName>SK-1600</strLongModelName>\r\n",
        "caf\xe9",
        std::string_view("a\0b", 3),
    };
    for (const std::string_view bytes : contents)
    {
        SCOPED_TRACE(testing::PrintToString(std::string(bytes)));
        const std::wstring path = Write(L"DeviceInfo.xml", bytes);
        // The expectation uses the same converter with the user's default code page, so the test
        // holds whatever that code page is.
        EXPECT_EQ(ReadWholeFile(path), CAnsiCodePage::ToWide(bytes));
    }
}

TEST_F(ReadWholeFileTest, WhatCannotBeReadGivesEmptyText)
{
    Write(L"DeviceInfo.xml", "<ePortType>0</ePortType>");
    std::filesystem::create_directories(m_folder + L"\\Folder.xml");
    // Covers a missing file, a directory, the folder itself, the NUL device name and an empty
    // path.
    for (const std::wstring& path :
         {m_folder + L"\\Missing.xml", m_folder + L"\\Folder.xml", m_folder, std::wstring(L"NUL"), std::wstring()})
        EXPECT_EQ(ReadWholeFile(path), L"") << testing::PrintToString(path);
}

// Windows opens the list with no sharing: while another program has it open,
// above all one writing it, nothing half written is read.
TEST_F(ReadWholeFileTest, AListAnotherProgramHoldsOpenIsNotRead)
{
    const std::wstring path = Write(L"DeviceInfo.xml", "<ePortType>0</ePortType>");
    // This handle grants read and write sharing, so the empty result can only come from the
    // sharing the reader itself asks for.
    const HANDLE writer = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ReadWholeFile(path), L"");
    CloseHandle(writer);
    // After the handle is closed, the same file reads in full.
    EXPECT_EQ(ReadWholeFile(path), L"<ePortType>0</ePortType>");
}
