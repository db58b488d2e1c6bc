/*
 * Checks where CDeviceInfoLocator finds the install path and the DeviceInfo.xml list, using
 * temporary Wine prefixes whose registry files and drive C each test writes. The install path
 * comes from an Installer key in the machine registry or else the default user's. The list is
 * looked for in candidate folders joined to that path, or relative to the current directory when
 * there is none. Found results are kept for later calls, misses are searched again, and the last
 * test parses the found list.
 */
#include "import/DeviceInfoLocator.h"

#include "import/DeviceInfoParser.h"
#include "import/ReadWholeFile.h"

#include "tests/platform/wine/ScopedCurrentDirectory.h"
#include "tests/platform/wine/TemporaryWinePrefix.h"
#include "tests/support/LoomdeckPrefix.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr const char* INSTALL_DIRECTORY = CLoomdeckPrefix::INSTALL_PATH;
constexpr const char* FIRST_LIST = CLoomdeckPrefix::DEVICE_LIST;
constexpr const char* SECOND_LIST = "Program Files/Veltris/Loomdeck 1.0/Device/DeviceInfo.xml";
constexpr const wchar_t* FIRST_LIST_PATH = L"C:\\Program Files\\Veltris\\Loomdeck\\Device\\DeviceInfo.xml";
constexpr const wchar_t* SECOND_LIST_PATH = L"C:\\Program Files\\Veltris\\Loomdeck 1.0\\Device\\DeviceInfo.xml";

constexpr auto InstallerKey = &CLoomdeckPrefix::InstallerKey;

// One registry setup: the prefix architecture, the machine and default-user registry texts (empty
// for none), the list files to create on drive C, and the paths expected back, empty when nothing
// is found.
struct Scenario
{
    const char* what;
    const char* machineArch;
    std::string machine;
    std::string defaultUser;
    std::vector<const char*> lists;
    std::wstring expectedInstallPath;
    std::wstring expectedListPath;
};
}

TEST(DeviceInfoLocator, FindsTheListThroughTheRegistry)
{
    const std::string longPath = "C:\\" + std::string(257, 'p'); // 260 characters with the NUL: too long
    const std::string deepPath = "C:\\" + std::string(230, 'p'); // fits, but a candidate joined to it does not
    // On a win64 prefix the key is read through Wow6432Node, so a key only in the plain Software
    // view counts as absent. The machine key beats the default user's unless its value is too
    // long, and Loomdeck beats Loomdeck 1.0. Components match in any case, and %ProgramFiles% is
    // expanded from ProgramFilesDir. A path whose joined candidates are too long is still
    // reported, without a list.
    const Scenario scenarios[] = {
        {"machine key, win32 prefix", "win32", InstallerKey("Software", INSTALL_DIRECTORY), "", {FIRST_LIST},
         L"C:\\Program Files\\Veltris", FIRST_LIST_PATH},
        {"machine key, win64 prefix", "win64", InstallerKey("Software\\Wow6432Node", INSTALL_DIRECTORY), "",
         {FIRST_LIST}, L"C:\\Program Files\\Veltris", FIRST_LIST_PATH},
        {"64-bit view only is not seen", "win64", InstallerKey("Software", INSTALL_DIRECTORY), "", {FIRST_LIST},
         L"", L""},
        {"default user only", "win64", "", InstallerKey("Software", INSTALL_DIRECTORY), {FIRST_LIST},
         L"C:\\Program Files\\Veltris", FIRST_LIST_PATH},
        {"machine before default user", "win32", InstallerKey("Software", INSTALL_DIRECTORY),
         InstallerKey("Software", "C:\\Elsewhere"), {FIRST_LIST}, L"C:\\Program Files\\Veltris", FIRST_LIST_PATH},
        {"machine value too long, default user taken", "win32", InstallerKey("Software", longPath),
         InstallerKey("Software", INSTALL_DIRECTORY), {FIRST_LIST}, L"C:\\Program Files\\Veltris", FIRST_LIST_PATH},
        {"both candidates, first wins", "win32", InstallerKey("Software", INSTALL_DIRECTORY), "",
         {SECOND_LIST, FIRST_LIST}, L"C:\\Program Files\\Veltris", FIRST_LIST_PATH},
        {"second candidate only", "win32", InstallerKey("Software", INSTALL_DIRECTORY), "", {SECOND_LIST},
         L"C:\\Program Files\\Veltris", SECOND_LIST_PATH},
        {"components differing in case", "win32", InstallerKey("Software", INSTALL_DIRECTORY), "",
         {"PROGRAM FILES/veltris/LOOMDECK/device/deviceinfo.XML"}, L"C:\\Program Files\\Veltris", FIRST_LIST_PATH},
        {"install path as an expandable string", "win64",
         "[Software\\\\Wow6432Node\\\\Microsoft\\\\Windows\\\\CurrentVersion] 1\n"
         "\"ProgramFilesDir\"=\"C:\\\\Program Files (x86)\"\n\n"
         "[Software\\\\Wow6432Node\\\\Veltris\\\\Loomdeck\\\\1.0\\\\Installer] 1\n"
         "\"InstallPath\"=str(2):\"%ProgramFiles%\\\\Veltris\"\n",
         "", {"Program Files (x86)/Veltris/Loomdeck/Device/DeviceInfo.xml"}, L"C:\\Program Files (x86)\\Veltris",
         L"C:\\Program Files (x86)\\Veltris\\Loomdeck\\Device\\DeviceInfo.xml"},
        {"install path without a list", "win32", InstallerKey("Software", INSTALL_DIRECTORY), "", {},
         L"C:\\Program Files\\Veltris", L""},
        {"joined path too long", "win32", InstallerKey("Software", deepPath), "", {},
         std::wstring(deepPath.begin(), deepPath.end()), L""},
    };
    for (const Scenario& s : scenarios)
    {
        SCOPED_TRACE(s.what);
        // A fresh prefix and locator for each scenario, so nothing carries over.
        CTemporaryWinePrefix prefix;
        prefix.WriteSystemRegistry(s.machineArch, s.machine);
        prefix.WriteDefaultUserRegistry(s.machineArch, s.defaultUser);
        for (const char* list : s.lists)
            prefix.WriteOnDriveC(list, "<ePortType>0</ePortType>");

        CDeviceInfoLocator locator(CWindowsMachine(prefix.Root()));
        EXPECT_EQ(locator.GetDeviceInfoPath(), s.expectedListPath);
        EXPECT_EQ(locator.GetInstallPath(), s.expectedInstallPath);
    }
}

TEST(DeviceInfoLocator, WithoutInstallPathLooksInTheCurrentDirectory)
{
    CTemporaryWinePrefix prefix;
    const std::filesystem::path work = prefix.Root() / "work";
    std::filesystem::create_directories(work);
    const CScopedCurrentDirectory inWork(work);

    CDeviceInfoLocator locator(CWindowsMachine(prefix.Root()));
    EXPECT_EQ(locator.GetDeviceInfoPath(), L"") << "no registry files, no list";

    // The earlier miss was not kept, so a list created afterwards is found. It comes back as a
    // relative Windows path while the install path stays empty.
    std::filesystem::create_directories(work / "Loomdeck 1.0" / "Device");
    CTemporaryWinePrefix::Write(work / "Loomdeck 1.0" / "Device" / "DeviceInfo.xml", "x");
    EXPECT_EQ(locator.GetDeviceInfoPath(), L"Loomdeck 1.0\\Device\\DeviceInfo.xml");
    EXPECT_EQ(locator.GetInstallPath(), L"");
}

TEST(DeviceInfoLocator, KeepsWhatItFoundAndSearchesAgainForWhatItDidNot)
{
    CTemporaryWinePrefix prefix;
    CDeviceInfoLocator locator(CWindowsMachine(prefix.Root()));
    EXPECT_EQ(locator.GetInstallPath(), L"");

    // Found on the next call once it is there.
    prefix.WriteSystemRegistry("win32", InstallerKey("Software", INSTALL_DIRECTORY));
    EXPECT_EQ(locator.GetInstallPath(), L"C:\\Program Files\\Veltris");
    EXPECT_EQ(locator.GetDeviceInfoPath(), L"");
    prefix.WriteOnDriveC(SECOND_LIST, "x");
    EXPECT_EQ(locator.GetDeviceInfoPath(), SECOND_LIST_PATH);

    // Once found, neither the registry nor the file system is asked again.
    std::filesystem::remove(prefix.Root() / "system.reg");
    prefix.WriteOnDriveC(FIRST_LIST, "x");
    EXPECT_EQ(locator.GetInstallPath(), L"C:\\Program Files\\Veltris");
    EXPECT_EQ(locator.GetDeviceInfoPath(), SECOND_LIST_PATH);
}

TEST(DeviceInfoLocator, ImportsThePrinterOfTheEnvironmentsPrefix)
{
    // The default-constructed locator reads the environment's prefix, so it finds the list written
    // through CLoomdeckPrefix.
    CLoomdeckPrefix loomdeck(true);
    const CTemporaryWinePrefix& prefix = loomdeck.Prefix();
    loomdeck.WriteDeviceList("<?xml version=\"1.0\"?>\r\n<DeviceList><Device>\r\n"
                             "<strLongModelName>Veltris SK-1600</strLongModelName>\r\n"
                             "<ePortType>0</ePortType>\r\n<uchIP>16885952</uchIP>\r\n"
                             "</Device></DeviceList>\r\n");

    // The calling order of the wizard.
    CDeviceInfoLocator locator;
    CPortInfoList list;
    ASSERT_EQ(ParseDeviceInfo(ReadWholeFile(locator.GetDeviceInfoPath()), list), 1);
    EXPECT_EQ(list.GetAt(0)->m_kind, CPortInfo::KIND_NETWORK);
    EXPECT_EQ(list.GetAt(0)->m_modelName, L"Veltris SK-1600");
    // The decimal uchIP comes back with its four bytes reversed: 16885952 is 0x0101A8C0.
    EXPECT_EQ(list.GetAt(0)->m_ipAddress, 0xC0A80101u);

    // A list that exists but cannot be read yields no record.
    std::filesystem::remove(prefix.DriveC() / FIRST_LIST);
    // A directory now stands at the list's path: the locator still reports it, but reading it
    // gives ParseDeviceInfo nothing to turn into a record.
    std::filesystem::create_directory(prefix.DriveC() / FIRST_LIST);
    CDeviceInfoLocator again;
    EXPECT_EQ(again.GetDeviceInfoPath(), FIRST_LIST_PATH);
    EXPECT_EQ(ParseDeviceInfo(ReadWholeFile(again.GetDeviceInfoPath()), list), 0);
}
