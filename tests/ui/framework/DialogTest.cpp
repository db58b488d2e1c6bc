#include "ui/framework/Dialog.h"

#include "ui/framework/QtDialogClock.h"
#include "ui/framework/ThreadedPrinterCalls.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <initializer_list>
#include <stdexcept>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
const CDialogTemplate kTemplate{
    L"Test",
    120,
    60,
    L"Arial",
    8,
    DS_SYSMENU,
    {
        {IDOK, ControlKind::PushButton, BS_DEFPUSHBUTTON | WS_TABSTOP, 70, 40, 40, 14, L"OK"},
        {IDCANCEL, ControlKind::PushButton, WS_TABSTOP, 20, 40, 40, 14, L"Cancel"},
        {IDC_STATIC, ControlKind::StaticText, 0, 5, 5, 40, 8, L"Label:"},
        {500, ControlKind::StaticText, 0, 50, 5, 60, 8, L""},
    },
};

// Records what reaches the dialog's handlers.
class CRecordingDialog : public CDialog
{
public:
    explicit CRecordingDialog(int endInInit = 0) : CDialog(kTemplate), m_endInInit(endInInit) {}

    std::vector<std::string> calls;
    std::vector<std::uintptr_t> ticks;
    bool shownDuringInit = false;

protected:
    bool OnInitDialog() override
    {
        shownDuringInit = isVisible();
        if (m_endInInit)
            EndDialog(m_endInInit);
        return true;
    }
    void OnOK() override { calls.push_back("OnOK"); }
    void OnCancel() override { calls.push_back("OnCancel"); }
    void OnCommand(int id, int notification) override
    {
        calls.push_back("OnCommand " + std::to_string(id));
        CDialog::OnCommand(id, notification);
    }
    void OnTimer(std::uintptr_t id) override { ticks.push_back(id); }

private:
    int m_endInInit;
};

TEST(Dialog, ControlsAreFoundByIdAndPlacedInDialogUnits)
{
    CRecordingDialog dialog;
    ASSERT_TRUE(dialog.Open());
    EXPECT_NE(dialog.GetDlgItemAs<QPushButton>(IDOK), nullptr);
    EXPECT_EQ(dialog.GetDlgItem(999), nullptr) << "a missing ID gives null";
    EXPECT_EQ(dialog.GetDlgItemText(IDOK), "OK");
    dialog.SetDlgItemText(500, "value");
    EXPECT_EQ(dialog.GetDlgItemText(500), "value");

    // Horizontal units are a quarter of the average letter width, vertical an eighth of the height.
    const QFontMetrics metrics(dialog.font());
    const int average =
        (metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2;
    EXPECT_EQ(dialog.width(), (120 * average + 2) / 4);
    EXPECT_EQ(dialog.height(), (60 * metrics.height() + 4) / 8);
    const QRect ok = dialog.GetDlgItem(IDOK)->geometry();
    const QRect cancel = dialog.GetDlgItem(IDCANCEL)->geometry();
    EXPECT_EQ(ok.top(), cancel.top());
    EXPECT_LT(cancel.right(), ok.left());
    EXPECT_LE(ok.right(), dialog.width());
    dialog.DestroyWindow();
}

TEST(Dialog, EndedDuringInitialisationIsNeverShown)
{
    CRecordingDialog dialog(7);
    EXPECT_EQ(dialog.DoModal(), 7) << "returns at once, without a modal loop";
    EXPECT_FALSE(dialog.shownDuringInit);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(Dialog, EscapeCloseAndCancelReachOnCancelEnterTheDefaultButton)
{
    CRecordingDialog dialog;
    ASSERT_TRUE(dialog.Open());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCloseEvent close;
    QApplication::sendEvent(&dialog, &close);
    EXPECT_FALSE(close.isAccepted()) << "the dialog decides whether to close";
    QTest::mouseClick(dialog.GetDlgItem(IDCANCEL), Qt::LeftButton);
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.calls,
              (std::vector<std::string>{"OnCancel", "OnCancel", "OnCommand 2", "OnCancel", "OnCommand 1", "OnOK"}));
    EXPECT_FALSE(dialog.IsEnded());
    dialog.DestroyWindow();
}

// Ticks that come while a printer call blocks are not handled meanwhile and
// become one tick afterwards, as behind a blocked thread, while the window
// goes on processing its events; a timer killed meanwhile loses its tick.
TEST(Dialog, TicksDuringAPrinterCallWaitAndCoalesce)
{
    CQtDialogClock clock;
    CThreadedPrinterCalls calls;
    CDialog::SetClock(&clock);
    CDialog::SetPrinterCalls(&calls);
    CRecordingDialog dialog;
    ASSERT_TRUE(dialog.Open());

    for (const bool killAfterwards : {false, true})
    {
        dialog.ticks.clear();
        ASSERT_EQ(dialog.SetTimer(1, 10), 1u);
        auto* timer = dialog.findChild<QTimer*>();
        ASSERT_NE(timer, nullptr);
        std::atomic<int> timeouts = 0;
        const auto counter = QObject::connect(timer, &QTimer::timeout, [&] { ++timeouts; });

        // The call returns once the interface thread has seen three ticks arrive.
        dialog.RunPrinterCall([&] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (timeouts < 3 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        });
        QObject::disconnect(counter);
        EXPECT_GE(timeouts, 3) << "the interface thread kept running its event loop";
        EXPECT_TRUE(dialog.ticks.empty()) << "no tick handled during the call";

        if (killAfterwards)
            dialog.KillTimer(1);
        else
            timer->stop(); // no further real tick; the waiting one stays
        QApplication::processEvents();
        EXPECT_EQ(dialog.ticks.size(), killAfterwards ? 0u : 1u);
        dialog.KillTimer(1);
    }

    CDialog::SetClock(nullptr);
    CDialog::SetPrinterCalls(nullptr);
    dialog.DestroyWindow();
}

/*
 * A close request (close box, Alt+F4) while a printer call runs waits, as it
 * would behind a blocked thread, and is handled once the call is over; a
 * call that throws ends as a failed call and holds nothing back.
 */
TEST(Dialog, CloseRequestDuringAPrinterCallIsHandledAfterIt)
{
    CThreadedPrinterCalls threaded;
    CInlinePrinterCalls inlineCalls;
    for (CPrinterCalls* calls : std::initializer_list<CPrinterCalls*>{&inlineCalls, &threaded})
    {
        CDialog::SetPrinterCalls(calls);
        CRecordingDialog dialog;
        ASSERT_TRUE(dialog.Open());
        std::vector<std::string> duringCall;
        const bool completed = dialog.RunPrinterCall([&] {
            QMetaObject::invokeMethod(&dialog, [&dialog] { dialog.close(); }, Qt::QueuedConnection);
            if (calls == &inlineCalls)
                QApplication::processEvents();
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            duringCall = dialog.calls;
        });
        EXPECT_TRUE(completed);
        EXPECT_TRUE(duringCall.empty()) << "handled during the call";
        QApplication::processEvents();
        EXPECT_EQ(dialog.calls, std::vector<std::string>{"OnCancel"});

        dialog.calls.clear();
        EXPECT_FALSE(dialog.RunPrinterCall([] { throw std::runtime_error("port failure"); }));
        dialog.close();
        EXPECT_EQ(dialog.calls, std::vector<std::string>{"OnCancel"}) << "no call left running after a throw";
        dialog.DestroyWindow();
    }
    CDialog::SetPrinterCalls(nullptr);
}
} // namespace
