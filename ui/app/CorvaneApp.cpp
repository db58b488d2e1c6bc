/*
 * Runs the installer once per machine. InitInstance takes the machine-wide lock; if another copy
 * holds it, it shows one message and stops. Otherwise it checks sockets and runs the wizard
 * modally.
 */
#include "ui/app/CorvaneApp.h"

#include "identity/ResourceIds.h"
#include "identity/ResourceText.h"
#include "platform/SingleInstanceLock.h"
#include "platform/net/SocketLayer.h"
#include "ui/dialogs/CorvaneDlg.h"
#include "ui/framework/MessageBoxes.h"
#include "ui/resources/DialogTemplates.h"

CCorvaneApp::CCorvaneApp(UiLanguage language, const CDialogSeams& seams, CWizardPreload* preload)
    : m_language(language), m_seams(seams), m_preload(preload)
{
}

int CCorvaneApp::InitInstance()
{
    if (!TakeLock())
    {
        m_seams.messageBoxes.Show(nullptr, LoadResourceText(IDS_ALREADY_RUNNING), MB_ICONSTOP);
        return 0;
    }
    // A socket failure does not stop the program here: the wizard learns of it and decides what to
    // do.
    RunWizard(InitSockets());
    return 0;
}

bool CCorvaneApp::TakeLock()
{
    return TakeSingleInstanceLock(LOCK_NAME);
}

bool CCorvaneApp::InitSockets()
{
    return CanCreateTcpSockets();
}

void CCorvaneApp::RunWizard(bool socketsReady)
{
    CCorvaneDlg wizard(WizardTemplate(m_language), m_seams);
    wizard.m_socketsReady = socketsReady;
    wizard.m_preload = m_preload;
    wizard.DoModal();
}
