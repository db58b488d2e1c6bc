/*
 * Tests the wizard's actions through its fixture. On page 0, Next detects a printer through a
 * queued fake port: it either moves to page 1, or shows one message box and deletes the port. On
 * page 1, Install checks readiness and then runs the send status dialog, whose end code picks the
 * final message and whether the wizard ends. Cancel asks for confirmation only while a printer is
 * held. Message boxes are scripted and recorded, so tests check their text and type. Between
 * cases, tests destroy the wizard and release the updater so each case opens fresh.
 */
#include "tests/ui/dialogs/WizardFixture.h"

#include "ui/dialogs/SendStatusDlg.h"

#include <QApplication>

namespace
{
const std::wstring NO_PRINTER = L"Cannot find a printer.\nFill in IP address again or turn on main power switch.";
const std::wstring SEND_FAILED_TEXT =
    L"Failed to send firmware.\nTurn off main power switch and turn it on,\nthen try installation again.";
const std::wstring INSTALL_FAILED_TEXT =
    L"Failed to install firmware.\nTurn off main power switch and turn it on,\nthen try installation again.";

// The "names no model" case shows that the model name is simply left empty in the message. The "no
// usable version" case shows "---" for the version.
TEST_F(WizardTest, EveryFailedDetectionShowsItsMessageAndDeletesThePort)
{
    const struct
    {
        const char* what;
        std::wstring portKind;
        std::optional<std::wstring> answer;
        std::wstring message;
        unsigned icon;
    } cases[] = {
        {"no answer", L"Ethernet2", std::nullopt, NO_PRINTER, MB_ICONEXCLAMATION},
        {"names no model", L"Ethernet2", L"VER:2.50;",
         L"This Installer doesn't support .\nDownload Firmware Installer for it.", MB_ICONEXCLAMATION},
        {"no USB printer", L"USB", std::nullopt,
         L"Cannot find a printer.\nConnect USB cable with PC and printer or turn on main power switch.",
         MB_ICONEXCLAMATION},
        {"unsupported model", L"Ethernet2", L"MDL:SK-2000;VER:2.50;",
         L"This Installer doesn't support SK-2000.\nDownload Firmware Installer for it.", MB_ICONEXCLAMATION},
        {"already current", L"Ethernet2", L"MDL:SK-1600;VER:3.00;",
         L"Current version is 3.00. \nInstallation is not necessary.", MB_ICONINFORMATION},
        {"newer", L"Ethernet1", L"MDL:SK-980;VER:3.10;STATUS:8000000A;",
         L"Current version is 3.10. \nInstallation is not necessary.", MB_ICONINFORMATION},
        {"no usable version", L"Ethernet2", L"MDL:SK-1600;", L"Current version is ---. \nInstallation is not necessary.",
         MB_ICONINFORMATION},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts with no printer held and no boxes recorded.
        CUpdater::Instance().Release();
        m_boxes.Clear();
        ASSERT_TRUE(Open({.portKind = c.portKind}));
        // The flag outlives the port, so the test can check that the failed detection deleted it.
        const auto destroyed = QueuePrinter({c.answer})->DestroyedFlag();
        Click(IDOK);
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        EXPECT_EQ(m_boxes.Boxes()[0].text, c.message);
        EXPECT_EQ(m_boxes.Boxes()[0].type, c.icon);
        EXPECT_TRUE(*destroyed);
        EXPECT_FALSE(OnPage1());
        EXPECT_EQ(Text(IDOK), "&Next");
        m_wizard->DestroyWindow();
    }
}

// A port that throws ends its step as a failed printer call, with that step's message.
TEST_F(WizardTest, PortThatThrowsFailsTheStepWithItsMessage)
{
    ASSERT_TRUE(Open());
    // With an empty script, the very first query throws, which counts as no printer found.
    CFakePort* port = QueuePrinter({});
    port->ThrowWhenScriptEnds();
    Click(IDOK);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, NO_PRINTER);
    EXPECT_FALSE(OnPage1());

    m_boxes.Clear();
    // One answer lets detection succeed, and then the readiness query of Install throws and shows
    // the send failure.
    port = QueuePrinter({L"MDL:SK-1600;VER:2.50;STATUS:01088000000A;"});
    port->ThrowWhenScriptEnds();
    Click(IDOK);
    ASSERT_TRUE(OnPage1());
    Click(IDOK);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, SEND_FAILED_TEXT);
    EXPECT_FALSE(OnPage1());
    m_wizard->DestroyWindow();
}

TEST_F(WizardTest, DetectionUsesTheBuildsKindAndTheFieldsAddress)
{
    ASSERT_TRUE(Open());
    // Nothing is queued, so the factory makes no port, and that is reported as a printer not
    // found.
    Click(IDOK); // an empty field: 0.0.0.0, and no port for it here
    Address()->SetAddress(0x0A000005u);
    Click(IDOK);
    ASSERT_EQ(m_wizard->MadePorts().size(), 2u);
    // Each made port is recorded as (kind, address), and the default build's kind appears here as
    // 0x12.
    EXPECT_EQ(m_wizard->MadePorts()[0], std::make_pair(int(0x12), 0u));
    EXPECT_EQ(m_wizard->MadePorts()[1], std::make_pair(int(0x12), 0x0A000005u));
    EXPECT_EQ(m_boxes.Boxes().size(), 2u) << "a missing port is a printer not found";

    // A listed printer's address is used although the field is disabled.
    m_wizard->DestroyWindow();
    CUpdater::Instance().Release();
    m_prefix.AddPrinter("SK-980", 0xC0A80002u);
    // The Ethernet3 kind appears as 0x13 in the made port below.
    ASSERT_TRUE(Open({.portKind = L"Ethernet3"}));
    Click(IDOK);
    EXPECT_EQ(m_wizard->MadePorts().back(), std::make_pair(int(0x13), 0xC0A80002u));
}

TEST_F(WizardTest, AfterAFailedDetectionNextTriesAgainWithANewPort)
{
    ASSERT_TRUE(Open());
    QueuePrinter({std::nullopt});
    Click(IDOK);
    // Every Next makes its own port, so the updater ends up holding the second one.
    CFakePort* second = QueuePrinter({READY_250});
    Click(IDOK);
    EXPECT_EQ(CUpdater::Instance().GetPort(), second);
    EXPECT_EQ(m_wizard->MadePorts().size(), 2u);
}

TEST_F(WizardTest, InstallChecksReadinessFirst)
{
    ASSERT_TRUE(Open());
    // The answers are used in order: detection, a refused Install while SUB power is on, and then
    // no answer at all.
    CFakePort* printer = QueuePrinter({READY_250, NOT_READY_250, std::nullopt});
    Click(IDOK);
    ASSERT_TRUE(OnPage1());

    Click(IDOK); // SUB power still on
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, L"Turn off SUB power switch.");
    EXPECT_EQ(m_boxes.Boxes()[0].type, MB_ICONEXCLAMATION);
    EXPECT_EQ(CUpdater::Instance().GetPort(), printer) << "still on page 1";
    EXPECT_EQ(Text(IDOK), "Install");

    Click(IDOK); // the printer no longer answers
    ASSERT_EQ(m_boxes.Boxes().size(), 2u);
    EXPECT_EQ(m_boxes.Boxes()[1].text, SEND_FAILED_TEXT);
    EXPECT_EQ(m_boxes.Boxes()[1].type, MB_ICONSTOP);
    EXPECT_FALSE(OnPage1());
    // The send status dialog never runs when the readiness check fails.
    EXPECT_EQ(m_wizard->SendStatusRuns(), 0);
}

TEST_F(WizardTest, EachEndOfTheInstallationHasItsMessageAndPage)
{
    const struct
    {
        int endCode;
        std::optional<std::wstring> message;
        unsigned icon;
        std::optional<int> wizardEnd;
    } cases[] = {
        {SEND_OK, L"The installation of firmware was successful.", MB_ICONINFORMATION, 1},
        {SEND_ABORTED, std::nullopt, 0, 2},
        {SEND_FAILED, SEND_FAILED_TEXT, MB_ICONSTOP, std::nullopt},
        {SEND_TIMER_FAILED, INSTALL_FAILED_TEXT, MB_ICONSTOP, std::nullopt},
        {SEND_INSTALL_FAILED, INSTALL_FAILED_TEXT, MB_ICONSTOP, std::nullopt},
        {SEND_TIMEOUT, INSTALL_FAILED_TEXT, MB_ICONSTOP, std::nullopt},
        {-1, INSTALL_FAILED_TEXT, MB_ICONSTOP, std::nullopt},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.endCode);
        CUpdater::Instance().Release();
        m_boxes.Clear();
        ASSERT_TRUE(Open());
        // The dialog's result is scripted here, so the real send status dialog does not run in
        // this test.
        m_wizard->SetSendStatusResult(c.endCode);
        // One answer is for detection and one for the readiness check.
        QueuePrinter({READY_250, READY_250});
        Click(IDOK);
        Click(IDOK);
        EXPECT_EQ(m_wizard->SendStatusRuns(), 1);
        ASSERT_EQ(m_boxes.Boxes().size(), c.message ? 1u : 0u);
        if (c.message)
        {
            EXPECT_EQ(m_boxes.Boxes()[0].text, *c.message);
            EXPECT_EQ(m_boxes.Boxes()[0].type, c.icon);
        }
        EXPECT_EQ(m_wizard->IsEnded(), c.wizardEnd.has_value());
        if (c.wizardEnd)
            EXPECT_EQ(m_wizard->GetEndCode(), *c.wizardEnd);
        else
        {
            EXPECT_FALSE(OnPage1()) << "back on page 0, the port deleted";
            EXPECT_EQ(Text(IDOK), "&Next");
        }
        m_wizard->DestroyWindow();
    }
}

TEST_F(WizardTest, CancelAsksOnlyWhileAPrinterIsConnected)
{
    ASSERT_TRUE(Open());
    QueuePrinter({READY_250});
    Click(IDOK);
    ASSERT_TRUE(OnPage1());

    // The confirmation defaults to No here, which keeps the printer and page 1.
    QTest::keyClick(Window(), Qt::Key_Escape); // answered No
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, L"Are you sure to exit without installation?");
    EXPECT_EQ(m_boxes.Boxes()[0].type, MB_YESNO | MB_DEFBUTTON2);
    EXPECT_FALSE(m_wizard->IsEnded());
    EXPECT_TRUE(OnPage1()) << "No keeps the printer";

    m_boxes.Answer(IDYES);
    Click(IDCANCEL);
    EXPECT_TRUE(m_wizard->IsEnded());
    EXPECT_EQ(m_wizard->GetEndCode(), 2);

    // On page 0 the wizard closes at once.
    m_wizard->DestroyWindow();
    CUpdater::Instance().Release();
    m_boxes.Clear();
    ASSERT_TRUE(Open());
    Click(IDCANCEL);
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_TRUE(m_wizard->IsEnded());
    EXPECT_EQ(m_wizard->GetEndCode(), 2);
}

// The whole road through the real send status dialog on the manual clock.
TEST_F(WizardTest, InstallsThroughTheSendStatusDialog)
{
    // Auto-fire lets the real dialog's timers run to its end inside the Install click.
    m_clock.SetAutoFire(true);
    ASSERT_TRUE(Open());
    Address()->SetAddress(0x7F000001u);
    // The answers are used in order: detection, readiness, one pending poll, and then the
    // installed version that ends the install with success.
    CFakePort* printer = QueuePrinter({READY_250, READY_250, NOT_READY_250, INSTALLED_300});
    Click(IDOK);
    Click(IDOK);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, L"The installation of firmware was successful.");
    EXPECT_EQ(m_wizard->GetEndCode(), 1);
    EXPECT_EQ(printer->GetUpdateModeCount(), 1);
    EXPECT_EQ(printer->GetSent(), m_module->Image());
    EXPECT_EQ(m_clock.Sleeps(), std::vector<unsigned>{4000});
}
} // namespace
