// The installer as it starts, ending at the wizard's first paint.
#include "bench/ui/FirstPaintWatcher.h"
#include "ui/app/CorvaneApp.h"
#include "ui/resources/ProgramModule.h"
#include "ui/resources/ResourceIds.h"
#include "ui/resources/ResourceImages.h"
#include "ui/resources/UiLanguage.h"

#include <QApplication>
#include <QIcon>
#include <QTranslator>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setWindowIcon(QIcon(LoadIconResource(IDR_MAINFRAME, 48)));
    const UiLanguage language = SystemUiLanguage();
    CResourceModule::SetCurrent(&InstallerModule(language));
    const auto translation = InstallToolkitTranslation(language);
    CFirstPaintWatcher watcher;
    CCorvaneApp app(language);
    return app.InitInstance();
}
