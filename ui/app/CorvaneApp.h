#pragma once

#include "identity/StringTables.h"
#include "ui/framework/DialogSeams.h"

class CWizardPreload;

// The program: one installer on the machine at a time, running the wizard
// until it ends.
class CCorvaneApp
{
public:
    // The name of the machine-wide lock.
    static constexpr const char* LOCK_NAME = "Veltris Firmware Installer";

    // seams: the clock, message boxes and printer calls the dialogs use.
    // preload: the wizard's loads, when the program started them early.
    CCorvaneApp(UiLanguage language, const CDialogSeams& seams, CWizardPreload* preload = nullptr);
    virtual ~CCorvaneApp() = default;

    // Returns 0 in every case: when it returns, the program ends.
    int InitInstance();

protected:
    const CDialogSeams& Seams() const { return m_seams; }

    // Seams for tests.
    virtual bool TakeLock();
    virtual bool InitSockets();
    virtual void RunWizard(bool socketsReady);

private:
    UiLanguage m_language;
    CDialogSeams m_seams;
    CWizardPreload* m_preload;
};
