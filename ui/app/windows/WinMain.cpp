#include "ui/framework/win32/Win32Api.h"

#include "identity/ProgramModule.h"
#include "ui/app/CorvaneApp.h"
#include "ui/app/windows/UserUiLanguage.h"
#include "ui/dialogs/WizardPreload.h"
#include "ui/framework/win32/Win32DialogClock.h"
#include "ui/framework/win32/Win32MessageBoxes.h"
#include "ui/framework/win32/Win32PrinterCalls.h"

/*
 * The installer on Windows: the interface language and its resources, the
 * wizard's loads that need no window (started beside the controls' own
 * start-up), the controls the templates name, then the single-instance
 * lock, the sockets and the wizard, as on Linux.
 */
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    const UiLanguage language = UserUiLanguage();
    CResourceModule::SetCurrent(&InstallerModule(language));
    CWizardPreload preload(CWizardPreload::Start::NOW);

    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_INTERNET_CLASSES};
    InitCommonControlsEx(&controls);

    CWin32DialogClock clock;
    CWin32MessageBoxes messageBoxes;
    CWin32PrinterCalls printerCalls;
    CCorvaneApp app(language, {clock, messageBoxes, printerCalls}, &preload);
    return app.InitInstance();
}
