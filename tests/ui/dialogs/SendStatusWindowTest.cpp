#include "ui/dialogs/SendStatusDlg.h"

#include "engine/PufImage.h"
#include "engine/TargetModelList.h"
#include "engine/Updater.h"
#include "tests/engine/FakePort.h"
#include "tests/ui/support/ManualClock.h"
#include "tests/ui/support/WizardModule.h"
#include "ui/framework/ThreadedPrinterCalls.h"
#include "ui/resources/ResourceIds.h"

#include <QEvent>
#include <QLabel>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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

// A printer whose transfer lasts until the window has shown the send phase
// (or five seconds), as a slow printer's would.
class CSlowPort : public CFakePort
{
public:
    using CFakePort::CFakePort;
    int SendData(const std::uint8_t* data, std::uint32_t size, std::uint32_t chunk) override
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (watcher && watcher->paints == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        paintedBeforeTheEnd = watcher && watcher->paints > 0;
        return CFakePort::SendData(data, size, chunk);
    }
    CPaintWatcher* watcher = nullptr;
    bool paintedBeforeTheEnd = false;
};

TEST(SendStatusWindow, PaintsTheSendPhaseWhileThePrinterIsBusy)
{
    CUpdater& updater = CUpdater::Instance();
    updater.Release();
    const CWizardModule module{WizardBuild{}};
    auto list = std::make_unique<CTargetModelList>(300, 70010, L"SK-1600,SK-980");
    auto image = std::make_unique<CPufImage>();
    ASSERT_TRUE(image->Load(220, L"FIRMWARE"));
    ASSERT_TRUE(updater.Attach(list, image));
    auto slow = std::make_unique<CSlowPort>(std::vector<std::optional<std::wstring>>{L"MDL:SK-1600;VER:2.50;"});
    CSlowPort* port = slow.get();
    std::unique_ptr<CPort> owned = std::move(slow);
    ASSERT_EQ(updater.Connect(owned, -1), CUpdater::RESULT_OK);

    CManualClock clock;
    CThreadedPrinterCalls threaded;
    CDialog::SetPrinterCalls(&threaded);
    CSendStatusDlg dialog;
    ASSERT_TRUE(dialog.Open());
    CPaintWatcher watcher(dialog.GetDlgItemAs<QLabel>(IDC_SEND_MESSAGE), "Sending firmware...");
    port->watcher = &watcher;
    clock.Tick(dialog);

    EXPECT_TRUE(port->paintedBeforeTheEnd) << "\"Sending firmware...\" was not painted during the transfer";
    EXPECT_TRUE(dialog.IsInstalling());
    dialog.DestroyWindow();
    CDialog::SetPrinterCalls(nullptr);
    updater.Release();
}
} // namespace
