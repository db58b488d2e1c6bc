/*
 * Tests CWinePath against a fresh prefix for each test. Append joins Windows path pieces within a
 * fixed 260-wide buffer. ToUnix maps drive-letter, relative and malformed paths onto Unix files
 * through the prefix's dosdevices links, matching every component without regard to case. Exists
 * is checked to agree with ToUnix on paths that name nothing.
 */
#include "platform/wine/WinePath.h"

#include "tests/platform/wine/ScopedCurrentDirectory.h"
#include "tests/platform/wine/TemporaryWinePrefix.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

TEST(WinePathAppend, JoinsWithOneBackslash)
{
    const struct
    {
        const wchar_t* path;
        const wchar_t* more;
        const wchar_t* expected;
    } cases[] = {
        {L"C:\\Loomdeck", L"Device\\DeviceInfo.xml", L"C:\\Loomdeck\\Device\\DeviceInfo.xml"},
        {L"C:\\Loomdeck\\", L"Device", L"C:\\Loomdeck\\Device"},
        {L"C:\\Loomdeck", L"\\\\Device", L"C:\\Loomdeck\\Device"},
        {L"C:\\", L"Device", L"C:\\Device"},
        {L"", L"Loomdeck\\Device", L"Loomdeck\\Device"},
        {L"C:\\Loomdeck", L"", L"C:\\Loomdeck"},
    };
    // A trailing backslash on path or leading backslashes on more still give one separator. An
    // empty piece on either side yields the other piece unchanged, with no separator added.
    for (const auto& c : cases)
    {
        std::wstring path = c.path;
        EXPECT_TRUE(CWinePath::Append(path, c.more)) << testing::PrintToString(path);
        EXPECT_EQ(path, c.expected);
    }
}

TEST(WinePathAppend, FailsWhenTheResultWouldNotFit)
{
    // 259 characters and the NUL fill the buffer exactly.
    const std::wstring base = L"C:\\" + std::wstring(250, L'a');
    // The base is 3 + 250 = 253 characters, and the join adds one backslash. Five more characters
    // make 259, which leaves the last slot for the NUL. Six would need 261 slots.
    std::wstring fits = base;
    EXPECT_TRUE(CWinePath::Append(fits, L"12345"));
    EXPECT_EQ(fits.size(), 259u);

    std::wstring tooLong = base;
    EXPECT_FALSE(CWinePath::Append(tooLong, L"123456"));
    EXPECT_EQ(tooLong, base) << "a failed join must leave the path alone";
}

namespace
{
// Each test gets its own CTemporaryWinePrefix, so files written in one test never reach another.
class WinePathToUnixTest : public ::testing::Test
{
protected:
    // Builds a CWinePrefix from the temporary root on every call and returns whatever
    // CWinePath::ToUnix decides.
    std::optional<std::filesystem::path> ToUnix(std::wstring_view path) const
    {
        return CWinePath::ToUnix(m_prefix.Prefix(), path);
    }

    CTemporaryWinePrefix m_prefix;
};
}

TEST_F(WinePathToUnixTest, FindsFilesThroughTheDriveLinkWithoutRegardToCase)
{
    const std::filesystem::path list = m_prefix.WriteOnDriveC("Program Files/Veltris/Device/DeviceInfo.xml", "x");
    const std::filesystem::path expected = m_prefix.Root() / "dosdevices/c:/Program Files/Veltris/Device/DeviceInfo.xml";
    // Drive C: lives in "windisk", not "drive_c". A hit therefore proves the lookup goes through
    // the dosdevices/c: link rather than a fixed folder name.
    ASSERT_FALSE(std::filesystem::exists(m_prefix.Root() / "drive_c"));

    // The spellings cover case changes, forward slashes, doubled separators, "." and "..", and a
    // ".." above the drive root, which stays at the root. All of them must name the same file.
    for (const wchar_t* path : {
             L"C:\\Program Files\\Veltris\\Device\\DeviceInfo.xml",
             L"c:\\PROGRAM FILES\\veltris\\DEVICE\\deviceinfo.XML",
             L"C:/Program Files/Veltris/Device/DeviceInfo.xml",
             L"C:\\Program Files\\\\Veltris\\.\\Other\\..\\Device\\DeviceInfo.xml",
             L"C:\\..\\Program Files\\Veltris\\Device\\DeviceInfo.xml",
         })
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(path)));
        const std::optional<std::filesystem::path> found = ToUnix(path);
        ASSERT_TRUE(found);
        // The expected path is spelled through the drive link, so ToUnix returns a path under
        // dosdevices, not the link's resolved target. The equivalent check confirms it is the
        // written file.
        EXPECT_EQ(*found, expected);
        EXPECT_TRUE(std::filesystem::equivalent(*found, list));
    }
}

TEST_F(WinePathToUnixTest, ExactNameWinsOverOneDifferingInCase)
{
    m_prefix.WriteOnDriveC("Veltris/device/DeviceInfo.xml", "lower");
    m_prefix.WriteOnDriveC("Veltris/Device/DeviceInfo.xml", "upper");
    m_prefix.WriteOnDriveC("Veltris/DEVICE/DeviceInfo.xml", "capitals");

    const struct
    {
        const wchar_t* path;
        const char* directory;
    } cases[] = {
        {L"C:\\Veltris\\device\\DeviceInfo.xml", "device"},
        {L"C:\\Veltris\\Device\\DeviceInfo.xml", "Device"},
        {L"C:\\Veltris\\DEVICE\\DeviceInfo.xml", "DEVICE"},
        // No exact match: the choice among several must not depend on listing order.
        {L"C:\\Veltris\\dEVICE\\DeviceInfo.xml", "DEVICE"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.path)));
        const std::optional<std::filesystem::path> found = ToUnix(c.path);
        ASSERT_TRUE(found);
        // Only the directory that was chosen differs between these files, so its name shows which
        // case variant won.
        EXPECT_EQ(found->parent_path().filename().string(), c.directory);
    }
}

TEST_F(WinePathToUnixTest, NonAsciiNamesMatchWithoutRegardToCase)
{
    m_prefix.WriteOnDriveC("\xc3\x89quipe/Liste.xml", "x"); // "Équipe"
    // The query differs from the directory on disk only in the case of its first, non-ASCII letter
    // and in the file name's case.
    const std::optional<std::filesystem::path> found = ToUnix(L"C:\\\u00e9QUIPE\\liste.xml");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->parent_path().filename().string(), "\xc3\x89quipe");
}

TEST_F(WinePathToUnixTest, OtherDrivesFollowTheirOwnLinks)
{
    const std::filesystem::path elsewhere = m_prefix.Root() / "mnt" / "shared";
    std::filesystem::create_directories(elsewhere / "Loomdeck");
    // Drive D: links to an absolute directory outside windisk. Its result is still spelled through
    // dosdevices/d:, with the component's case taken from disk.
    m_prefix.MapDrive('d', elsewhere);

    EXPECT_EQ(ToUnix(L"D:\\loomdeck"), m_prefix.Root() / "dosdevices/d:/Loomdeck");
    EXPECT_EQ(ToUnix(L"E:\\Loomdeck"), std::nullopt) << "no link for drive E:";
}

TEST_F(WinePathToUnixTest, PathsThatNameNothingAreNotFound)
{
    m_prefix.WriteOnDriveC("Loomdeck/DeviceInfo.xml", "x");
    // Each of these fails: empty input, a missing file, a missing directory, a file used as a
    // directory, a UNC path, a rooted path with no drive, and a drive "letter" that is a digit.
    for (const wchar_t* path : {
             L"",
             L"C:\\Loomdeck\\Missing.xml",
             L"C:\\Missing\\DeviceInfo.xml",
             L"C:\\Loomdeck\\DeviceInfo.xml\\Deeper",
             L"\\\\server\\share\\Loomdeck",
             L"\\Loomdeck\\DeviceInfo.xml",
             L"1:\\Loomdeck",
         })
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(path)));
        EXPECT_EQ(ToUnix(path), std::nullopt);
        EXPECT_FALSE(CWinePath::Exists(m_prefix.Prefix(), path));
    }
}

TEST_F(WinePathToUnixTest, RelativePathsStartAtTheCurrentDirectory)
{
    const std::filesystem::path work = m_prefix.Root() / "work";
    std::filesystem::create_directories(work / "Loomdeck" / "Device");
    CTemporaryWinePrefix::Write(work / "Loomdeck" / "Device" / "DeviceInfo.xml", "x");
    // The relative path carries no drive, so it is resolved from the directory inWork was given,
    // still matching without regard to case.
    const CScopedCurrentDirectory inWork(work);

    const std::optional<std::filesystem::path> found = ToUnix(L"loomdeck\\device\\deviceinfo.xml");
    ASSERT_TRUE(found);
    EXPECT_TRUE(std::filesystem::equivalent(*found, work / "Loomdeck" / "Device" / "DeviceInfo.xml"));
}
