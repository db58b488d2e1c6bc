/*
 * Starts the installer under Qt. Before QApplication exists, it picks the language, sets the
 * resource module and starts the preloads. It then names the application, installs the toolkit
 * translation and hands Qt's clock, message boxes and printer calls to CCorvaneApp.
 */
#include "ui/app/RunInstaller.h"

#include "ui/app/CorvaneApp.h"
#include "ui/dialogs/WizardPreload.h"
#include "ui/framework/qt/QtDialogClock.h"
#include "ui/framework/qt/QtMessageBoxes.h"
#include "ui/framework/qt/ThreadedPrinterCalls.h"
#include "identity/ProgramModule.h"
#include "identity/ResourceIds.h"
#include "ui/resources/ResourceImages.h"
#include "ui/resources/UiLanguage.h"

#include <QApplication>
#include <QIcon>
#include <QTranslator>

int RunInstaller(int& argc, char** argv, const std::function<void()>& onApplication)
{
    // The language comes from the environment alone, so the resources are
    // known before the toolkit starts, and with them what the loads need.
    const UiLanguage language = SystemUiLanguage();
    CResourceModule::SetCurrent(&InstallerModule(language));
    CWizardPreload preload(CWizardPreload::Start::NOW);

    QApplication application(argc, argv);
    // Called before the names and the icon are set.
    if (onApplication)
        onApplication();
    QApplication::setApplicationName(QStringLiteral("corvane"));
    QApplication::setDesktopFileName(QStringLiteral("corvane"));
    QApplication::setWindowIcon(LoadIconSet(IDR_MAINFRAME));
    // Held in a local for the rest of the function, past InitInstance.
    const auto translation = InstallToolkitTranslation(language);

    // Declared before app, so they are destroyed after it.
    CQtDialogClock clock;
    CQtMessageBoxes messageBoxes;
    CThreadedPrinterCalls printerCalls;
    CCorvaneApp app(language, {clock, messageBoxes, printerCalls}, &preload);
    return app.InitInstance();
}
