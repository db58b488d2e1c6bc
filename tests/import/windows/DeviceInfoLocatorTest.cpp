// Loomdeck's device list found through the registry of the machine the test
// runs on: under Wine the build's own prefix, its values written with reg.exe
// as an administrator would.
#include "import/DeviceInfoLocator.h"
#include "import/DeviceInfoParser.h"
#include "import/ReadWholeFile.h"
#include "tests/import/windows/RegCommand.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr const wchar_t* MACHINE_KEY = L"HKLM\\SOFTWARE\\Veltris";
constexpr const wchar_t* DEFAULT_USER_KEY = L"HKU\\.DEFAULT\\SOFTWARE\\Veltris";
constexpr const wchar_t* INSTALLER_SUBKEY = L"\\Loomdeck\\1.0\\Installer";

enum class EView
{
    THIRTY_TWO,
    SIXTY_FOUR,
};

struct Value
{
    const wchar_t* root; // MACHINE_KEY or DEFAULT_USER_KEY
    EView view;
    std::wstring data;
    bool expandable = false;
};

const wchar_t* ViewSwitch(EView view)
{
    return view == EView::THIRTY_TWO ? L" /reg:32" : L" /reg:64";
}

// Removes every Loomdeck key of this test from both views, before and after it.
void ClearRegistry()
{
    for (const wchar_t* root : {MACHINE_KEY, DEFAULT_USER_KEY})
        for (const EView view : {EView::THIRTY_TWO, EView::SIXTY_FOUR})
            CRegCommand::Run(L"delete \"" + std::wstring(root) + L"\" /f" + ViewSwitch(view));
}

void Write(const Value& value)
{
    const std::wstring type = value.expandable ? L"REG_EXPAND_SZ" : L"REG_SZ";
    ASSERT_TRUE(CRegCommand::Run(L"add \"" + std::wstring(value.root) + INSTALLER_SUBKEY + L"\" /v InstallPath /t " +
                                 type + L" /d \"" + value.data + L"\" /f" + ViewSwitch(value.view)));
}

// A directory of drive C: of the test's own, with the lists in it, removed afterwards.
class CInstallFolders
{
public:
    CInstallFolders() : m_root(L"C:\\corvane-import-" + std::to_wstring(GetCurrentProcessId())) {}
    ~CInstallFolders()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    CInstallFolders(const CInstallFolders&) = delete;
    CInstallFolders& operator=(const CInstallFolders&) = delete;

    std::wstring Path(const std::wstring& relative) const { return m_root + L"\\" + relative; }

    std::wstring WriteList(const std::wstring& relative, const std::string& content) const
    {
        const std::filesystem::path file = Path(relative);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
        return file.wstring();
    }

private:
    std::wstring m_root;
};

class DeviceInfoLocatorTest : public ::testing::Test
{
protected:
    void SetUp() override { ClearRegistry(); }
    void TearDown() override { ClearRegistry(); }

    CInstallFolders m_folders;
};
} // namespace

/*
 * The installer is a 64-bit program; Loomdeck, a 32-bit one, writes to the
 * 32-bit view. Both views are asked, the 32-bit one first, and the machine's
 * key before the default user's.
 */
TEST_F(DeviceInfoLocatorTest, FindsTheInstallPathInEitherViewAndEitherKey)
{
    const std::wstring a = m_folders.Path(L"A");
    const std::wstring b = m_folders.Path(L"B");
    const std::wstring tooLong = L"C:\\" + std::wstring(257, L'p'); // 260 with the NUL: too long
    struct Case
    {
        const char* name;
        std::vector<Value> values;
        std::wstring expected;
    };
    const Case cases[] = {
        {"machine, 32-bit view", {{MACHINE_KEY, EView::THIRTY_TWO, a}}, a},
        {"machine, 64-bit view", {{MACHINE_KEY, EView::SIXTY_FOUR, a}}, a},
        {"32-bit view before 64-bit", {{MACHINE_KEY, EView::SIXTY_FOUR, b}, {MACHINE_KEY, EView::THIRTY_TWO, a}}, a},
        {"default user only", {{DEFAULT_USER_KEY, EView::SIXTY_FOUR, a}}, a},
        {"machine before default user",
         {{DEFAULT_USER_KEY, EView::SIXTY_FOUR, b}, {MACHINE_KEY, EView::SIXTY_FOUR, a}},
         a},
        {"machine value too long, default user taken",
         {{MACHINE_KEY, EView::THIRTY_TWO, tooLong}, {DEFAULT_USER_KEY, EView::SIXTY_FOUR, a}},
         a},
        {"expandable string", {{MACHINE_KEY, EView::THIRTY_TWO, L"%SystemDrive%\\Veltris", true}}, L"C:\\Veltris"},
        {"nothing written", {}, L""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearRegistry();
        for (const Value& value : c.values)
            Write(value);
        CDeviceInfoLocator locator;
        EXPECT_EQ(locator.GetInstallPath(), c.expected);
    }
}

TEST_F(DeviceInfoLocatorTest, TakesTheFirstCandidateListThatExists)
{
    const std::wstring install = m_folders.Path(L"Veltris");
    Write({MACHINE_KEY, EView::THIRTY_TWO, install});

    CDeviceInfoLocator locator;
    EXPECT_EQ(locator.GetDeviceInfoPath(), L"") << "no list yet";
    const std::wstring second = m_folders.WriteList(L"Veltris\\Loomdeck 1.0\\Device\\DeviceInfo.xml", "x");
    EXPECT_EQ(locator.GetDeviceInfoPath(), second);

    // Once found, the file system is not asked again; a new locator takes the first candidate.
    const std::wstring first = m_folders.WriteList(L"Veltris\\Loomdeck\\Device\\DeviceInfo.xml", "x");
    EXPECT_EQ(locator.GetDeviceInfoPath(), second);
    EXPECT_EQ(CDeviceInfoLocator().GetDeviceInfoPath(), first);
}

// The calling order of the wizard and of corvane-cli --device-list.
TEST_F(DeviceInfoLocatorTest, ImportsThePrinterOfTheList)
{
    const std::wstring install = m_folders.Path(L"Veltris");
    Write({MACHINE_KEY, EView::THIRTY_TWO, install});
    m_folders.WriteList(L"Veltris\\Loomdeck\\Device\\DeviceInfo.xml",
                        "<?xml version=\"1.0\"?>\r\n<DeviceList><Device>\r\n"
                        "<strLongModelName>Veltris SK-1600</strLongModelName>\r\n"
                        "<ePortType>0</ePortType>\r\n<uchIP>16885952</uchIP>\r\n"
                        "</Device></DeviceList>\r\n");

    CDeviceInfoLocator locator;
    CPortInfoList list;
    ASSERT_EQ(ParseDeviceInfo(ReadWholeFile(locator.GetDeviceInfoPath(), locator.GetMachine()), list), 1);
    EXPECT_EQ(list.GetAt(0)->m_kind, CPortInfo::KIND_NETWORK);
    EXPECT_EQ(list.GetAt(0)->m_modelName, L"Veltris SK-1600");
    EXPECT_EQ(list.GetAt(0)->m_ipAddress, 0xC0A80101u);
}
