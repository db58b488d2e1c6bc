/*
 * Tests the send status dialog on a manual clock. SetUp hands a watched fake printer to the
 * updater singleton. The dialog's first tick, on a 50 ms timer, runs the whole send phase: update
 * mode, a 4000 ms pause, then the transfer of the image. After that, a 250 ms timer polls the
 * printer, and its answers come from the script that Answer queues. TickPolls turns a number of
 * polls into ticks, twenty per poll. The static counters s_tickCount and s_iconIndex are shared by
 * every dialog, and SetUp resets only the tick count.
 */
#include "ui/dialogs/SendStatusDlg.h"

#include "engine/PufImage.h"
#include "engine/Updater.h"
#include "tests/engine/FakePort.h"
#include "tests/ui/support/ManualClock.h"
#include "tests/ui/support/QtWidgets.h"
#include "tests/ui/support/ScriptedMessageBoxes.h"
#include "tests/ui/support/SendingUpdater.h"
#include "tests/ui/support/TestSeams.h"
#include "tests/ui/support/WizardModule.h"
#include "ui/framework/MessageBoxes.h"
#include "ui/framework/qt/QtPicture.h"
#include "identity/ResourceIds.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
// TARGET is the answer that ends the install phase with SEND_OK. OLDER counts as a pending poll.
// OTHER_MODEL ends the install with SEND_INSTALL_FAILED.
const std::wstring TARGET = L"MDL:SK-1600;VER:3.00;";
const std::wstring OLDER = L"MDL:SK-1600;VER:2.50;";
const std::wstring OTHER_MODEL = L"MDL:SK-2000;VER:3.00;";

// A fake printer that can refuse update mode or the transfer and reports
// what the window showed when each call came.
class CWatchedPort : public CFakePort
{
public:
    using CFakePort::CFakePort;
    int EnterUpdateMode() override
    {
        if (onUpdateMode)
            onUpdateMode();
        // When update mode is refused, the base call still runs, so whatever the fake records for
        // it is kept, and 0 is returned as the refusal.
        return acceptUpdateMode ? CFakePort::EnterUpdateMode() : (CFakePort::EnterUpdateMode(), 0);
    }
    int SendData(const std::uint8_t* data, std::uint32_t size, std::uint32_t chunk) override
    {
        // Records the piece size the dialog asked for, whether or not the transfer is accepted.
        chunkAsked = chunk;
        return acceptData ? CFakePort::SendData(data, size, chunk) : 0;
    }
    bool acceptUpdateMode = true;
    bool acceptData = true;
    // Starts at 1 so that an expected 0 proves the dialog really passed 0.
    std::uint32_t chunkAsked = 1;
    // Runs before the base call, so a test sees the window as it was when update mode was asked
    // for.
    std::function<void()> onUpdateMode;
};

// A send status dialog over an updater holding a fake printer whose poll
// answers a test scripts.
class SendStatusTest : public testing::Test
{
public:
    void SetUp() override
    {
        // Across the tests, the printer's query count is one more than the polls made, with this
        // first answer counted in.
        auto port = std::make_unique<CWatchedPort>(std::vector<std::optional<std::wstring>>{OLDER});
        m_port = port.get();
        ASSERT_TRUE(HoldPrinterForSending(std::move(port)));
        // s_tickCount outlives dialogs, so each test starts it at zero. s_iconIndex is left alone,
        // and only the icon test sets it.
        CSendStatusDlg::s_tickCount = 0;
    }
    void TearDown() override
    {
        // The table-driven tests call TearDown before SetUp, so this must also work with no dialog
        // open. Releasing the updater lets the next SetUp hold a new printer.
        if (m_dialog)
            m_dialog->DestroyWindow();
        m_dialog.reset();
        CUpdater::Instance().Release();
    }

    // Opens the dialog and gives it its first tick (the send phase).
    void OpenAndSend()
    {
        m_dialog = std::make_unique<CSendStatusDlg>(Seams());
        ASSERT_TRUE(m_dialog->Open());
        // The 50 ms timer drives the send phase, and the single Tick below runs all of it.
        const auto first = m_clock.RunningTimer(*m_dialog);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->milliseconds, 50u);
        m_clock.Tick(*m_dialog);
    }

    // Ticks until the dialog ends or n polls have been made.
    int TickPolls(int polls)
    {
        // Twenty ticks of the 250 ms timer make five seconds per poll, so TickPolls(40) allows at
        // most 800 ticks and stops early once the dialog ends.
        for (int i = 0; i < polls * 20 && !m_dialog->IsEnded(); ++i)
            m_clock.Tick(*m_dialog);
        // 0 means the dialog is still running.
        return m_dialog->IsEnded() ? m_dialog->GetEndCode() : 0;
    }

    CDialogSeams Seams() { return TestSeams(m_clock, m_boxes); }
    QWidget* Window() const { return WindowOf(*m_dialog); }
    std::string Shown() const
    {
        // Converts the message control's wide text to a narrow string for plain comparisons.
        return QString::fromStdWString(m_dialog->GetDlgItemText(IDC_SEND_MESSAGE)).toStdString();
    }

    // Queues the same answer `times` times; std::nullopt queues a poll that gets no answer.
    void Answer(const std::optional<std::wstring>& text, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            m_port->AddAnswer(text);
    }

    // Declared first, so it is built before the dialog and destroyed after it.
    const CWizardModule m_module{WizardBuild{}};
    CScriptedMessageBoxes m_boxes;
    CManualClock m_clock;
    // Points into the port after ownership moved to the updater, so it is usable only until
    // TearDown releases the updater.
    CWatchedPort* m_port = nullptr;
    std::unique_ptr<CSendStatusDlg> m_dialog;
};

TEST_F(SendStatusTest, SendsAfterUpdateModeAndAPauseThenInstalls)
{
    std::string textAtUpdateMode;
    m_dialog = std::make_unique<CSendStatusDlg>(Seams());
    // The hook is set before Open so it captures the text shown at the moment update mode is
    // entered.
    m_port->onUpdateMode = [&] { textAtUpdateMode = Shown(); };
    ASSERT_TRUE(m_dialog->Open());
    EXPECT_EQ(Window()->windowTitle(), "Veltris Firmware Installer");
    EXPECT_FALSE(Window()->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(Window()->windowFlags() & Qt::WindowSystemMenuHint);
    m_clock.Tick(*m_dialog);

    EXPECT_EQ(textAtUpdateMode, "Sending firmware...");
    // Exactly one 4000 ms pause falls between update mode and the transfer.
    EXPECT_EQ(m_clock.Sleeps(), std::vector<unsigned>{4000});
    const CPufImage* image = CUpdater::Instance().GetImage();
    EXPECT_EQ(m_port->GetSent(), std::vector<std::uint8_t>(image->GetData(), image->GetData() + image->GetSize()));
    EXPECT_EQ(m_port->chunkAsked, 0u) << "the port's default piece size";
    EXPECT_TRUE(m_dialog->IsInstalling());
    EXPECT_EQ(Shown(),
              "Installing and checking firmware...\nDon't turn off main power switch until finishing installation.");
    ASSERT_TRUE(m_clock.RunningTimer(*m_dialog));
    EXPECT_EQ(m_clock.RunningTimer(*m_dialog)->milliseconds, 250u);
    // Two timers in all: the 50 ms one and the 250 ms one.
    EXPECT_EQ(m_clock.Started().size(), 2u) << "the first timer is not restarted";

    Answer(TARGET);
    // Twenty 250 ms ticks bring the first poll, which reads TARGET and ends with SEND_OK.
    EXPECT_EQ(TickPolls(1), SEND_OK) << "five seconds into the install phase";
    EXPECT_EQ(m_port->GetQueryCount(), 2);
}

// Nothing in the dialog takes the focus, so its message reaches a screen
// reader as the window's description, in step with what is shown: Qt
// announces each change of it (the AT-SPI walkthrough hears them).
TEST_F(SendStatusTest, TheMessageIsTheWindowsDescriptionForScreenReaders)
{
    m_dialog = std::make_unique<CSendStatusDlg>(Seams());
    const auto described = [&] {
        return QAccessible::queryAccessibleInterface(Window())->text(QAccessible::Description).toStdString();
    };
    // The printer call runs off the window's thread: read the widget only.
    std::string describedAtUpdateMode;
    std::string shownAtUpdateMode;
    // Only the widget's own description is read here, never the accessible interface, because this
    // hook runs on the printer call's thread.
    m_port->onUpdateMode = [&] {
        describedAtUpdateMode = Window()->accessibleDescription().toStdString();
        shownAtUpdateMode = Shown();
    };
    ASSERT_TRUE(m_dialog->Open());
    EXPECT_EQ(described(), Shown()) << "as it appears";
    for (QWidget* control : Window()->findChildren<QWidget*>())
        EXPECT_EQ(control->focusPolicy(), Qt::NoFocus) << "a control that took the focus would be read instead";

    m_clock.Tick(*m_dialog);
    ASSERT_TRUE(m_dialog->IsInstalling());
    EXPECT_EQ(describedAtUpdateMode, "Sending firmware...");
    EXPECT_EQ(shownAtUpdateMode, describedAtUpdateMode);
    EXPECT_EQ(described(), Shown());
    EXPECT_EQ(described(),
              "Installing and checking firmware...\nDon't turn off main power switch until finishing installation.");
}

TEST_F(SendStatusTest, FailuresBeforeTheInstallPhase)
{
    const struct
    {
        const char* what;
        std::function<void(SendStatusTest&)> arrange;
        int endCode;
        bool paused;
    } cases[] = {
        {"update mode refused", [](SendStatusTest& t) { t.m_port->acceptUpdateMode = false; }, SEND_FAILED, false},
        {"transfer failed", [](SendStatusTest& t) { t.m_port->acceptData = false; }, SEND_FAILED, true},
        {"no printer", [](SendStatusTest&) { CUpdater::Instance().Disconnect(); }, SEND_FAILED, false},
        {"install timer refused", [](SendStatusTest& t) { t.m_clock.FailTimerOf(250); }, SEND_TIMER_FAILED, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // TearDown then SetUp gives each case a fresh printer, dialog and updater within one test.
        TearDown();
        SetUp();
        c.arrange(*this);
        // The clock member lives across cases, so its sleeps add up, and only this case's increase
        // is compared.
        const std::size_t sleeps = m_clock.Sleeps().size();
        OpenAndSend();
        EXPECT_TRUE(m_dialog->IsEnded());
        EXPECT_EQ(m_dialog->GetEndCode(), c.endCode);
        EXPECT_EQ(m_clock.Sleeps().size() - sleeps, c.paused ? 1u : 0u);
        // The "no printer" case leaves the updater without a port, so the sent-data check runs
        // only while one is held.
        if (!c.paused && CUpdater::Instance().GetPort())
            EXPECT_TRUE(m_port->GetSent().empty()) << "nothing sent without update mode";
    }
}

TEST_F(SendStatusTest, AFirstTimerThatCannotStartEndsTheDialog)
{
    // Refusing the 50 ms timer makes Open fail and leaves SEND_TIMER_FAILED as the end code.
    m_clock.FailTimerOf(50);
    m_dialog = std::make_unique<CSendStatusDlg>(Seams());
    EXPECT_FALSE(m_dialog->Open());
    EXPECT_EQ(m_dialog->GetEndCode(), SEND_TIMER_FAILED);
}

TEST_F(SendStatusTest, PollAnswersDecideTheEnd)
{
    const struct
    {
        const char* what;
        std::vector<std::pair<std::optional<std::wstring>, int>> answers;
        int endCode;
        int polls;
    } cases[] = {
        {"35 pending, then the target", {{OLDER, 20}, {std::nullopt, 10}, {L"garbage", 5}, {TARGET, 1}}, SEND_OK, 36},
        {"36 pending", {{OLDER, 36}, {TARGET, 1}}, SEND_TIMEOUT, 36},
        {"another model after pending ones", {{OLDER, 3}, {OTHER_MODEL, 1}}, SEND_INSTALL_FAILED, 4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        for (const auto& [answer, times] : c.answers)
            Answer(answer, times);
        OpenAndSend();
        // Forty polls leave room beyond the 36 that any case needs.
        EXPECT_EQ(TickPolls(40), c.endCode);
        EXPECT_EQ(m_port->GetQueryCount(), 1 + c.polls);
    }
}

TEST_F(SendStatusTest, EnterEscapeAndCloseDoNothing)
{
    OpenAndSend();
    QTest::keyClick(Window(), Qt::Key_Return);
    QTest::keyClick(Window(), Qt::Key_Escape);
    QCloseEvent close;
    // A close event sent straight to the window must come back not accepted.
    QApplication::sendEvent(Window(), &close);
    EXPECT_FALSE(m_dialog->IsEnded());
    EXPECT_FALSE(close.isAccepted());
}

TEST_F(SendStatusTest, TheAbortGestureNeedsCtrlShiftAndTheLeftButton)
{
    OpenAndSend();
    // Three pending answers are queued, two are used now, and the third is used by the poll after
    // the refused confirmation.
    Answer(OLDER, 3);
    TickPolls(2);
    ASSERT_EQ(m_dialog->GetPendingPolls(), 2u);

    // Sends a right-button double-click with the given extra buttons and modifiers held.
    const auto rightDoubleClick = [&](Qt::MouseButtons held, Qt::KeyboardModifiers modifiers) {
        QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(10, 10), QPointF(10, 10), Qt::RightButton,
                          held | Qt::RightButton, modifiers);
        QApplication::sendEvent(Window(), &event);
    };
    // The left button is missing here, and Shift is missing in the next call.
    rightDoubleClick(Qt::NoButton, Qt::ControlModifier | Qt::ShiftModifier);
    rightDoubleClick(Qt::LeftButton, Qt::ControlModifier);
    EXPECT_TRUE(m_boxes.Boxes().empty()) << "anything less is ignored";

    rightDoubleClick(Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier); // answered No
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, L"Are you sure to exit without installation?");
    EXPECT_EQ(m_boxes.Boxes()[0].type, MB_YESNO | MB_DEFBUTTON2);
    EXPECT_FALSE(m_dialog->IsEnded());
    EXPECT_EQ(m_dialog->GetPendingPolls(), 2u) << "No keeps the counters";
    // The third OLDER answer is one more pending poll, so the dialog goes on and the count rises
    // to 3.
    EXPECT_EQ(TickPolls(1), 0);
    EXPECT_EQ(m_dialog->GetPendingPolls(), 3u);

    m_boxes.Answer(IDYES);
    rightDoubleClick(Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(m_dialog->GetEndCode(), SEND_ABORTED);
}

// While the confirmation is open, ticks and polls go on; a poll may end the
// dialog, and the answer given afterwards still decides.
TEST_F(SendStatusTest, APollThatEndsTheDialogWhileTheConfirmationIsOpen)
{
    OpenAndSend();
    Answer(TARGET);
    int codeWhileOpen = 0;
    // The box's answer runs a poll while the confirmation is open. The poll reads TARGET and ends
    // the dialog, and then IDYES still overwrites the end code.
    m_boxes.AnswerWith([&] {
        TickPolls(1);
        codeWhileOpen = m_dialog->GetEndCode();
        return IDYES;
    });
    QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::RightButton,
                      Qt::LeftButton | Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::sendEvent(Window(), &event);
    EXPECT_EQ(codeWhileOpen, SEND_OK);
    EXPECT_EQ(m_dialog->GetEndCode(), SEND_ABORTED) << "the end code set last wins";
}

TEST_F(SendStatusTest, TheIconCyclesAcrossDialogsAndTicksCountPerProcess)
{
    const auto frameOf = [](CSendStatusDlg& dialog) {
        return WidgetAs<QLabel>(dialog, IDC_SEND_ICON)->pixmap().toImage();
    };
    // Starting at frame 0 makes the frame sequence below predictable.
    CSendStatusDlg::s_iconIndex = 0;
    OpenAndSend();
    const QImage first = frameOf(*m_dialog);
    // Open showed frame 0 and the send tick left the counters alone, so the index points at frame
    // 1.
    EXPECT_EQ(CSendStatusDlg::s_iconIndex, 1u);
    Answer(OLDER, 1);
    // With four frames, the six ticks wrap round once and leave the index at 3, and s_tickCount
    // counts only these ticks.
    m_clock.Tick(*m_dialog, 6); // frames 1, 2, 3, 0, 1, 2
    EXPECT_EQ(CSendStatusDlg::s_iconIndex, 3u);
    EXPECT_EQ(CSendStatusDlg::s_tickCount, 6u);
    const QImage lastShown = frameOf(*m_dialog);
    m_dialog->DestroyWindow();
    EXPECT_FALSE(m_clock.RunningTimer(*m_dialog)) << "the timer goes with the window";

    CSendStatusDlg second(Seams());
    ASSERT_TRUE(second.Open());
    // Opening shows frame 3 and wraps the index to 0.
    EXPECT_EQ(CSendStatusDlg::s_iconIndex, 0u) << "the next frame after the last one shown";
    EXPECT_NE(frameOf(second), lastShown);
    EXPECT_NE(frameOf(second), first) << "frame 3, not a restart at frame 0";
    EXPECT_EQ(CSendStatusDlg::s_tickCount, 6u) << "not reset when a dialog opens";
    second.DestroyWindow();
}
} // namespace
