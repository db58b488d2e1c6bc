#include "tests/ui/dialogs/WizardFixture.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include <clocale>
#include <cstdlib>
#include <filesystem>

namespace
{
TEST_F(WizardTest, StartUpFailuresShowOneMessageAndNeverTheWizard)
{
    CDialogTemplate withoutList = WizardTemplate(UiLanguage::English);
    std::erase_if(withoutList.controls, [](const CControlTemplate& c) { return c.id == IDC_PORT_LIST; });

    const struct
    {
        const char* what;
        WizardBuild build;
        bool socketsReady;
        const CDialogTemplate* dialogTemplate;
        std::wstring message;
    } cases[] = {
        {"network build without sockets", {}, false, nullptr, L"Failed to initialize Windows socket."},
        {"series name missing", {.missingStrings = {IDS_SERIES_NAME}}, true, nullptr, L"Fatal error."},
        {"target version missing", {.missingStrings = {IDS_TARGET_VERSION}}, true, nullptr, L"Fatal error."},
        {"model names missing", {.missingStrings = {IDS_MODEL_NAMES}}, true, nullptr, L"Fatal error."},
        {"user input text missing", {.missingStrings = {IDS_USER_INPUT}}, true, nullptr, L"Fatal error."},
        {"no printer list", {}, true, &withoutList, L"Fatal error."},
        {"corrupted image", {.corruptImage = true}, true, nullptr,
         L"The firmware is corrupted.\nDownload Firmware Installer again."},
        {"image of another model", {.imageModelId = 70011}, true, nullptr,
         L"The firmware is corrupted.\nDownload Firmware Installer again."},
        {"image of another version", {.imageVersion = 250}, true, nullptr,
         L"The firmware is corrupted.\nDownload Firmware Installer again."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CUpdater::Instance().Release();
        m_boxes.Clear();
        EXPECT_FALSE(Open(c.build, c.socketsReady, c.dialogTemplate));
        EXPECT_FALSE(m_wizard->IsWindowVisible());
        EXPECT_EQ(m_wizard->GetEndCode(), 2);
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        EXPECT_EQ(m_boxes.Boxes()[0].text, c.message);
        EXPECT_EQ(m_boxes.Boxes()[0].type, MB_ICONSTOP);
    }
}

TEST_F(WizardTest, UsbBuildOffersAutomaticDetectionOnlyAndIgnoresSockets)
{
    ASSERT_TRUE(Open({.portKind = L"USB"}, false));
    ASSERT_EQ(List()->GetCount(), 1);
    EXPECT_EQ(List()->GetLBText(0), "Automatic Detection");
    EXPECT_EQ(List()->GetItemDataPtr(0), nullptr);
    EXPECT_FALSE(List()->isEnabled());
    EXPECT_TRUE(Address()->isHidden());
    EXPECT_EQ(Text(IDC_PORT_KIND), "USB");
    EXPECT_EQ(Window()->focusWidget(), Widget(IDOK));
}

TEST_F(WizardTest, NetworkBuildWithoutDeviceListAsksForTheAddress)
{
    ASSERT_TRUE(Open());
    ASSERT_EQ(List()->GetCount(), 1);
    EXPECT_EQ(List()->GetLBText(0), "User Input (Fill in IP address below)");
    EXPECT_FALSE(List()->isEnabled());
    EXPECT_TRUE(Address()->isEnabled());
    EXPECT_TRUE(Address()->IsBlank());
    EXPECT_TRUE(Address()->isAncestorOf(Window()->focusWidget()));
    EXPECT_EQ(Text(IDC_PORT_KIND), "Ethernet");
}

TEST_F(WizardTest, ListedPrinterIsPreselectedAndItsAddressFilledIn)
{
    m_prefix.AddPrinter("Veltris SK-1600", 0xC0A8010Au);
    ASSERT_TRUE(Open());
    ASSERT_EQ(List()->GetCount(), 2);
    EXPECT_EQ(List()->GetLBText(0), "Veltris SK-1600");
    EXPECT_EQ(List()->GetLBText(1), "User Input (Fill in IP address below)");
    EXPECT_EQ(List()->GetCurSel(), 0);
    EXPECT_TRUE(List()->isEnabled());
    std::uint32_t address = 0;
    Address()->GetAddress(address);
    EXPECT_EQ(address, 0xC0A8010Au);
    EXPECT_FALSE(Address()->isEnabled());

    // Choosing the user input item keeps the address and hands it to the user.
    List()->setFocus();
    QTest::keyClick(List(), Qt::Key_Down);
    EXPECT_EQ(List()->GetCurSel(), 1);
    EXPECT_TRUE(Address()->isEnabled());
    EXPECT_TRUE(Address()->isAncestorOf(Window()->focusWidget()));
    Address()->GetAddress(address);
    EXPECT_EQ(address, 0xC0A8010Au);

    Address()->SetAddress(0x0A000001u);
    List()->setFocus();
    QTest::keyClick(List(), Qt::Key_Up);
    Address()->GetAddress(address);
    EXPECT_EQ(address, 0xC0A8010Au) << "the printer's address comes back";
    EXPECT_FALSE(Address()->isEnabled());
}

TEST_F(WizardTest, OnlyNetworkPrintersWhoseNameEndsWithASupportedModelAreListed)
{
    const struct
    {
        const char* name;
        int portType;
        bool listed;
    } cases[] = {
        {"SK-1600", 0, true},
        {"Veltris SK-980", 0, true},
        {"SK-1600X", 0, false},
        {"SK-1600 Plus", 0, false},
        {"sk-1600", 0, false},
        {"SK-1600", 1, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CUpdater::Instance().Release();
        m_prefix.AddPrinter(c.name, 0x7F000001u, c.portType);
        ASSERT_TRUE(Open());
        EXPECT_EQ(List()->GetCount(), c.listed ? 2 : 1);
        m_wizard->DestroyWindow();
    }
}

TEST_F(WizardTest, PageTextsFollowTheUpdatersPrinter)
{
    ASSERT_TRUE(Open());
    EXPECT_EQ(Text(IDC_MODEL), "SKYLARK Series");
    EXPECT_EQ(Text(IDC_VERSION), "From -.--  To 3.00");
    EXPECT_EQ(Text(IDOK), "&Next");
    EXPECT_FALSE(Widget(IDBACK)->isEnabled());

    CFakePort* printer = QueuePrinter({READY_250});
    const auto destroyed = printer->DestroyedFlag();
    Click(IDOK);
    ASSERT_TRUE(OnPage1());
    EXPECT_EQ(Text(IDC_MODEL), "SK-1600");
    EXPECT_EQ(Text(IDC_VERSION), "From 2.50  To 3.00");
    EXPECT_EQ(Text(IDOK), "Install");
    EXPECT_TRUE(Widget(IDBACK)->isEnabled());
    EXPECT_FALSE(List()->isEnabled());
    EXPECT_FALSE(Address()->isEnabled());
    EXPECT_TRUE(m_boxes.Boxes().empty());

    Click(IDBACK);
    EXPECT_FALSE(OnPage1());
    EXPECT_TRUE(*destroyed) << "going back deletes the port";
    EXPECT_EQ(Text(IDC_MODEL), "SKYLARK Series");
    EXPECT_EQ(Text(IDC_VERSION), "From -.--  To 3.00");
    EXPECT_EQ(Text(IDOK), "&Next");
    EXPECT_TRUE(Address()->isEnabled());
}

// The application's locale comes from the environment; versions still read
// and show with a decimal point under one whose separator is the comma. The
// locale is compiled into a directory of the test's own.
TEST_F(WizardTest, VersionsIgnoreTheProcessLocale)
{
    const std::filesystem::path directory = m_prefix.Prefix().Root() / "locale";
    std::filesystem::create_directories(directory);
    const std::string command = "localedef -i de_DE -f UTF-8 '" + (directory / "de_DE.UTF-8").string() +
                                "' >/dev/null 2>&1";
    const CScopedEnvironment localePath("LOCPATH", directory.c_str());
    const bool switched = std::system(command.c_str()) == 0 && std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    if (!switched)
        GTEST_SKIP() << "cannot build or select the de_DE.UTF-8 locale (localedef and locale sources needed)";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");

    WizardBuild build;
    ASSERT_TRUE(Open(build));
    QueuePrinter({READY_250});
    Click(IDOK);
    const QString version = Text(IDC_VERSION);
    std::setlocale(LC_ALL, "C.UTF-8");
    EXPECT_EQ(version, "From 2.50  To 3.00");
}

TEST_F(WizardTest, AboutItemIsLastInTheWindowMenuAndOpensTheAboutBox)
{
    ASSERT_TRUE(Open());
    auto* menu = Window()->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    const auto actions = menu->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_TRUE(actions[0]->isSeparator());
    EXPECT_EQ(actions[1]->text(), "&About Firmware Installer...");

    QString shownLine;
    QTimer::singleShot(0, [&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* about = dynamic_cast<CQtDialogWindow*>(window); about && about != Window() && about->isVisible())
            {
                shownLine = qobject_cast<QLabel*>(about->ControlWidget(IDC_ABOUT_VERSION))->text();
                QTest::keyClick(about, Qt::Key_Escape);
            }
    });
    actions[1]->trigger();
    EXPECT_EQ(shownLine, "SKYLARK Series  Version 3.00");
}
// The window menu, and with it the About item, is a key press away too.
TEST_F(WizardTest, MenuKeyAndShiftF10OpenTheWindowMenu)
{
    ASSERT_TRUE(Open());
    auto* menu = Window()->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    const std::pair<Qt::Key, Qt::KeyboardModifiers> presses[] = {{Qt::Key_Menu, Qt::NoModifier},
                                                                  {Qt::Key_F10, Qt::ShiftModifier}};
    for (const auto& [key, modifiers] : presses)
    {
        bool shown = false;
        QTimer::singleShot(0, [&] {
            shown = menu->isVisible();
            menu->close();
        });
        QTest::keyClick(Window(), key, modifiers);
        EXPECT_TRUE(shown) << key;
    }
}
} // namespace
