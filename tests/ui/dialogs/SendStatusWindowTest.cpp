#include "ui/dialogs/SendStatusDlg.h"

#include "engine/Updater.h"
#include "tests/engine/FakePort.h"
#include "tests/ui/support/ManualClock.h"
#include "tests/ui/support/QtWidgets.h"
#include "tests/ui/support/ScriptedMessageBoxes.h"
#include "tests/ui/support/SendingUpdater.h"
#include "tests/ui/support/WizardModule.h"
#include "ui/framework/qt/ThreadedPrinterCalls.h"
#include "identity/ResourceIds.h"

#include <QEvent>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace
{
// Counts the paints of a widget that show a given text.
class CPaintWatcher : public QObject
{
public:
    CPaintWatcher(QLabel* label, QString text) : m_label(label), m_text(std::move(text))
    {
        label->installEventFilter(this);
    }
    std::atomic<int> paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_label && event->type() == QEvent::Paint && m_label->text() == m_text)
            ++paints;
        return false;
    }

private:
    QLabel* m_label;
    QString m_text;
};

// Counts the different pictures a label shows, one after the other.
class CFrameWatcher : public QObject
{
public:
    explicit CFrameWatcher(QLabel* label) : m_label(label) { label->installEventFilter(this); }
    std::atomic<int> changes = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_label && event->type() == QEvent::Paint)
        {
            const QImage shown = m_label->pixmap().toImage();
            if (!m_last.isNull() && shown != m_last)
                ++changes;
            m_last = shown;
        }
        return false;
    }

private:
    QLabel* m_label;
    QImage m_last;
};

// A printer whose transfer lasts until the window has shown what the test
// waits for (or five seconds), as a slow printer's would.
class CSlowPort : public CFakePort
{
public:
    using CFakePort::CFakePort;
    int SendData(const std::uint8_t* data, std::uint32_t size, std::uint32_t chunk) override
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!seen() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        seenBeforeTheEnd = seen();
        return CFakePort::SendData(data, size, chunk);
    }
    std::function<bool()> seen = [] { return true; };
    bool seenBeforeTheEnd = false;
};

// An updater holding the slow printer, and a send status dialog over it
// whose printer calls run on a thread of their own.
class SendStatusWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        auto slow = std::make_unique<CSlowPort>(std::vector<std::optional<std::wstring>>{L"MDL:SK-1600;VER:2.50;"});
        m_port = slow.get();
        ASSERT_TRUE(HoldPrinterForSending(std::move(slow)));
        m_dialog = std::make_unique<CSendStatusDlg>(CDialogSeams{m_clock, m_boxes, m_threaded});
        ASSERT_TRUE(m_dialog->Open());
    }
    void TearDown() override
    {
        if (m_dialog)
            m_dialog->DestroyWindow();
        m_dialog.reset();
        CUpdater::Instance().Release();
    }

    const CWizardModule m_module{WizardBuild{}};
    CManualClock m_clock;
    CScriptedMessageBoxes m_boxes;
    CThreadedPrinterCalls m_threaded;
    CSlowPort* m_port = nullptr;
    std::unique_ptr<CSendStatusDlg> m_dialog;
};

TEST_F(SendStatusWindow, PaintsTheSendPhaseWhileThePrinterIsBusy)
{
    CPaintWatcher watcher(WidgetAs<QLabel>(*m_dialog, IDC_SEND_MESSAGE), "Sending firmware...");
    m_port->seen = [&] { return watcher.paints > 0; };
    m_clock.Tick(*m_dialog);

    EXPECT_TRUE(m_port->seenBeforeTheEnd) << "\"Sending firmware...\" was not painted during the transfer";
    EXPECT_TRUE(m_dialog->IsInstalling());
}

/*
 * The printer turns while the pause and the transfer run, with no tick to
 * turn it; afterwards it shows the frame it showed before, and the frame and
 * tick counters are where the ticks left them.
 */
TEST_F(SendStatusWindow, TheIconTurnsWhileThePrinterIsBusy)
{
    auto* icon = WidgetAs<QLabel>(*m_dialog, IDC_SEND_ICON);
    const QImage before = icon->pixmap().toImage();
    const unsigned iconIndex = CSendStatusDlg::s_iconIndex;
    const unsigned tickCount = CSendStatusDlg::s_tickCount;
    CFrameWatcher watcher(icon);
    m_port->seen = [&] { return watcher.changes >= 2; };
    m_clock.Tick(*m_dialog);

    EXPECT_TRUE(m_port->seenBeforeTheEnd) << "the icon stood still during the transfer";
    EXPECT_TRUE(m_dialog->IsInstalling());
    EXPECT_EQ(icon->pixmap().toImage(), before);
    EXPECT_EQ(CSendStatusDlg::s_iconIndex, iconIndex);
    EXPECT_EQ(CSendStatusDlg::s_tickCount, tickCount);
}
} // namespace
