#pragma once

#include "ui/resources/StringTables.h"

class CWizardPreload;

// The program: one installer on the machine at a time, running the wizard
// until it ends.
class CCorvaneApp
{
public:
    // The name of the machine-wide lock.
    static constexpr const char* LOCK_NAME = "Veltris Firmware Installer";

    // preload: the wizard's loads, when the program started them early.
    explicit CCorvaneApp(UiLanguage language, CWizardPreload* preload = nullptr);
    virtual ~CCorvaneApp() = default;

    // Returns 0 in every case: when it returns, the program ends.
    int InitInstance();

protected:
    // Seams for tests.
    virtual bool TakeLock();
    virtual bool InitSockets();
    virtual void RunWizard(bool socketsReady);

private:
    UiLanguage m_language;
    CWizardPreload* m_preload;
};
