// The installer's start-up in a process of its own, for the tests of the
// machine-wide lock: message boxes and the wizard are replaced by lines on
// standard output; with "hold" the wizard stays open until the process is
// ended (at most a minute).
#include "ui/app/CorvaneApp.h"
#include "ui/framework/MessageBoxes.h"
#include "ui/framework/qt/QtDialogClock.h"
#include "ui/framework/qt/ThreadedPrinterCalls.h"
#include "identity/ProgramModule.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace
{
class CPrintedBoxes : public CMessageBoxes
{
public:
    int Show(CDialog*, const std::wstring& text, unsigned type) override
    {
        std::printf("box %u %s\n", type, QString::fromStdWString(text).toUtf8().constData());
        std::fflush(stdout);
        return IDOK;
    }
};

class CProbeApp : public CCorvaneApp
{
public:
    CProbeApp(bool hold, const CDialogSeams& seams) : CCorvaneApp(UiLanguage::English, seams), m_hold(hold) {}

protected:
    void RunWizard(bool socketsReady) override
    {
        std::printf("wizard sockets=%d\n", socketsReady ? 1 : 0);
        std::fflush(stdout);
        if (m_hold)
            std::this_thread::sleep_for(std::chrono::minutes(1));
    }

private:
    bool m_hold;
};
} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    CResourceModule::SetCurrent(&InstallerModule(UiLanguage::English));
    CPrintedBoxes boxes;
    CQtDialogClock clock;
    CThreadedPrinterCalls printerCalls;
    CProbeApp app(argc > 1 && std::string(argv[1]) == "hold", {clock, boxes, printerCalls});
    return app.InitInstance();
}
