/*
 * Drives CCorvaneApp::InitInstance through the start-up checks with the lock and the socket layer
 * scripted, recording every message box and whether the wizard window appears. A network build
 * needs sockets; a USB build shows the wizard even without them.
 */
#include "ui/app/CorvaneApp.h"

#include "engine/Updater.h"
#include "tests/support/LoomdeckPrefix.h"
#include "tests/ui/support/ManualClock.h"
#include "tests/ui/support/ScriptedMessageBoxes.h"
#include "tests/ui/support/WizardModule.h"
#include "tests/ui/support/TestSeams.h"
#include "ui/dialogs/CorvaneDlg.h"
#include "ui/framework/qt/QtDialogWindow.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{
// Start-up with the lock and the socket layer answered by the test.
class CScriptedApp : public CCorvaneApp
{
public:
    CScriptedApp(bool lockFree, bool socketsReady, const CDialogSeams& seams)
        : CCorvaneApp(UiLanguage::English, seams), m_lockFree(lockFree), m_socketsReady(socketsReady)
    {
    }
    bool wizardShown = false;

protected:
    // Returning false acts as if another installer holds the lock.
    bool TakeLock() override { return m_lockFree; }
    bool InitSockets() override { return m_socketsReady; }
    void RunWizard(bool socketsReady) override
    {
        // Close the wizard as a user would, if it ever shows.
        QTimer::singleShot(0, [this] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* wizard = dynamic_cast<CQtDialogWindow*>(window); wizard && wizard->isVisible())
                {
                    wizardShown = true;
                    QTest::keyClick(wizard, Qt::Key_Escape);
                }
        });
        CCorvaneApp::RunWizard(socketsReady);
    }

private:
    bool m_lockFree;
    bool m_socketsReady;
};

TEST(CorvaneApp, StartUpChecksAndWhatTheUserSees)
{
    const struct
    {
        const char* what;
        std::wstring portKind;
        bool lockFree;
        bool socketsReady;
        bool wizardShown;
        std::vector<std::wstring> messages;
    } cases[] = {
        {"another installer runs", L"Ethernet2", false, true, false,
         {L"Execution Error.\nThe previous Firmware Installer is still executing."}},
        {"network build without sockets", L"Ethernet2", true, false, false, {L"Failed to initialize Windows socket."}},
        {"USB build without sockets", L"USB", true, false, true, {}},
        {"network build", L"Ethernet1", true, true, true, {}},
    };
    const CLoomdeckPrefix prefix;
    CManualClock clock;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The updater is a shared singleton; releasing it before each case and at the end keeps
        // one case's state out of the next.
        CUpdater::Instance().Release();
        const CWizardModule module(WizardBuild{.portKind = c.portKind});
        CScriptedMessageBoxes boxes;
        CScriptedApp app(c.lockFree, c.socketsReady, TestSeams(clock, boxes));
        // InitInstance returns 0 on every path here, refusals included.
        EXPECT_EQ(app.InitInstance(), 0);
        EXPECT_EQ(app.wizardShown, c.wizardShown);
        std::vector<std::wstring> messages;
        for (const auto& box : boxes.Boxes())
        {
            messages.push_back(box.text);
            // Every message shown at start-up uses the stop icon.
            EXPECT_EQ(box.type, MB_ICONSTOP);
        }
        EXPECT_EQ(messages, c.messages);
    }
    CUpdater::Instance().Release();
}
} // namespace
