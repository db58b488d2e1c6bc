#include "ui/framework/Dialog.h"

#include "tests/ui/support/ManualClock.h"
#include "tests/ui/support/QtWidgets.h"
#include "tests/ui/support/ScriptedMessageBoxes.h"
#include "ui/framework/Button.h"
#include "ui/framework/StaticText.h"
#include "ui/framework/qt/QtDialogClock.h"
#include "ui/framework/qt/QtDialogFont.h"
#include "ui/framework/qt/ThreadedPrinterCalls.h"
#include "ui/resources/DialogTemplates.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QRawFont>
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

// Real time and threads, or a manual clock with inline calls, and boxes nobody answers.
struct CSeams
{
    CQtDialogClock realClock;
    CThreadedPrinterCalls threaded;
    CManualClock manualClock;
    CScriptedMessageBoxes boxes;

    CDialogSeams Real() { return {realClock, boxes, threaded}; }
    CDialogSeams Manual() { return {manualClock, boxes, manualClock.PrinterCalls()}; }
    CDialogSeams With(CPrinterCalls& calls) { return {manualClock, boxes, calls}; }
};

// Records what reaches the dialog's handlers.
class CRecordingDialog : public CDialog
{
public:
    explicit CRecordingDialog(const CDialogSeams& seams, int endInInit = 0)
        : CDialog(kTemplate, seams), m_endInInit(endInInit)
    {
    }

    std::vector<std::string> calls;
    std::vector<std::uintptr_t> ticks;
    bool shownDuringInit = false;

protected:
    bool OnInitDialog() override
    {
        shownDuringInit = IsWindowVisible();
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

TEST(Dialog, ControlsAreFoundByIdAndKindAndPlacedInDialogUnits)
{
    CSeams seams;
    CRecordingDialog dialog(seams.Manual());
    ASSERT_TRUE(dialog.Open());
    ASSERT_NE(dialog.GetControl<CButton>(IDOK), nullptr);
    EXPECT_NE(WidgetAs<QPushButton>(dialog, IDOK), nullptr);
    EXPECT_EQ(dialog.GetControl<CStaticText>(IDOK), nullptr) << "a button is no label";
    EXPECT_EQ(dialog.GetControl<CControl>(999), nullptr) << "a missing ID gives null";
    EXPECT_EQ(dialog.GetDlgItemText(IDOK), L"OK");
    dialog.GetControl<CStaticText>(500)->SetText(L"value");
    EXPECT_EQ(dialog.GetDlgItemText(500), L"value");
    EXPECT_EQ(WidgetAs<QLabel>(dialog, 500)->text(), "value");

    // Horizontal units are a quarter of the average letter width, vertical an eighth of the height.
    QWidget& window = *WindowOf(dialog);
    const QFontMetrics metrics(window.font());
    const int average =
        (metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2;
    EXPECT_EQ(window.width(), (120 * average + 2) / 4);
    EXPECT_EQ(window.height(), (60 * metrics.height() + 4) / 8);
    EXPECT_EQ(dialog.MapDialogRect({0, 0, 120, 60}), (CRect{0, 0, window.width(), window.height()}));
    const QRect ok = WidgetOf(dialog, IDOK)->geometry();
    const QRect cancel = WidgetOf(dialog, IDCANCEL)->geometry();
    EXPECT_EQ(ok.top(), cancel.top());
    EXPECT_LT(cancel.right(), ok.left());
    EXPECT_LE(ok.right(), window.width());
    dialog.DestroyWindow();
}

TEST(Dialog, EndedDuringInitialisationIsNeverShown)
{
    CSeams seams;
    CRecordingDialog dialog(seams.Manual(), 7);
    EXPECT_EQ(dialog.DoModal(), 7) << "returns at once, without a modal loop";
    EXPECT_FALSE(dialog.shownDuringInit);
    EXPECT_FALSE(dialog.IsWindowVisible());
}

TEST(Dialog, EscapeCloseAndCancelReachOnCancelEnterTheDefaultButton)
{
    CSeams seams;
    CRecordingDialog dialog(seams.Manual());
    ASSERT_TRUE(dialog.Open());
    QWidget* window = WindowOf(dialog);
    QTest::keyClick(window, Qt::Key_Escape);
    QCloseEvent close;
    QApplication::sendEvent(window, &close);
    EXPECT_FALSE(close.isAccepted()) << "the dialog decides whether to close";
    QTest::mouseClick(WidgetOf(dialog, IDCANCEL), Qt::LeftButton);
    QTest::keyClick(window, Qt::Key_Return);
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
    CSeams seams;
    CRecordingDialog dialog(seams.Real());
    ASSERT_TRUE(dialog.Open());

    for (const bool killAfterwards : {false, true})
    {
        dialog.ticks.clear();
        ASSERT_EQ(dialog.SetTimer(1, 10), 1u);
        auto* timer = WindowOf(dialog)->findChild<QTimer*>();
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

    dialog.DestroyWindow();
}

/*
 * A close request (close box, Alt+F4) while a printer call runs waits, as it
 * would behind a blocked thread, and is handled once the call is over; a
 * call that throws ends as a failed call and holds nothing back.
 */
TEST(Dialog, CloseRequestDuringAPrinterCallIsHandledAfterIt)
{
    CSeams seams;
    CInlinePrinterCalls inlineCalls;
    for (CPrinterCalls* calls : std::initializer_list<CPrinterCalls*>{&inlineCalls, &seams.threaded})
    {
        CRecordingDialog dialog(seams.With(*calls));
        ASSERT_TRUE(dialog.Open());
        QWidget* window = WindowOf(dialog);
        std::vector<std::string> duringCall;
        const bool completed = dialog.RunPrinterCall([&] {
            QMetaObject::invokeMethod(window, [window] { window->close(); }, Qt::QueuedConnection);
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
        window->close();
        EXPECT_EQ(dialog.calls, std::vector<std::string>{"OnCancel"}) << "no call left running after a throw";
        dialog.DestroyWindow();
    }
}

/*
 * The units of a layout come from the font that draws its language: the
 * Japanese wizard is measured with the font Qt draws Japanese in, not with
 * the Latin font that would leave its texts cramped; the English one, and
 * the dialogs whose template texts are English, with the desktop's font.
 */
TEST(Dialog, UnitsComeFromTheFontOfTheTemplatesLanguage)
{
    const QFont general = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const QRawFont japanese = QRawFont::fromFont(general, QFontDatabase::Japanese);
    ASSERT_TRUE(japanese.isValid()) << "no font draws Japanese";
    QFont japaneseFont = general;
    japaneseFont.setFamilies({japanese.familyName()});

    const struct
    {
        const char* what;
        const CDialogTemplate& dialogTemplate;
        QFont metrics;
    } cases[] = {
        {"English wizard", WizardTemplate(UiLanguage::English), general},
        {"Japanese wizard", WizardTemplate(UiLanguage::Japanese), japaneseFont},
        {"send status", SendStatusTemplate(), general},
        {"About box", AboutBoxTemplate(), general},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const CQtDialogFont font(c.dialogTemplate);
        EXPECT_EQ(font.MetricsFont().family(), c.metrics.family());
        EXPECT_EQ(font.BaseUnits().height(), QFontMetrics(c.metrics).height());
        EXPECT_EQ(font.DrawingFont(), general) << "texts are drawn in the desktop's font";
    }
}

} // namespace
