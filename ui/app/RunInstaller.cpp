#include "ui/app/RunInstaller.h"

#include "ui/app/CorvaneApp.h"
#include "ui/resources/ProgramModule.h"
#include "ui/resources/ResourceIds.h"
#include "ui/resources/ResourceImages.h"
#include "ui/resources/UiLanguage.h"

#include <QApplication>
#include <QIcon>
#include <QTranslator>

int RunInstaller()
{
    QApplication::setApplicationName(QStringLiteral("corvane"));
    QApplication::setDesktopFileName(QStringLiteral("corvane"));
    QApplication::setWindowIcon(QIcon(LoadIconResource(IDR_MAINFRAME, 48)));

    const UiLanguage language = SystemUiLanguage();
    CResourceModule::SetCurrent(&InstallerModule(language));
    const auto translation = InstallToolkitTranslation(language);

    CCorvaneApp app(language);
    return app.InitInstance();
}
