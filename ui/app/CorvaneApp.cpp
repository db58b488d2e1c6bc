#include "ui/app/CorvaneApp.h"

#include "platform/SingleInstanceLock.h"
#include "platform/net/SocketLayer.h"
#include "ui/dialogs/CorvaneDlg.h"
#include "ui/framework/MessageBoxes.h"
#include "ui/framework/ResourceText.h"
#include "ui/resources/DialogTemplates.h"
#include "ui/resources/ResourceIds.h"

CCorvaneApp::CCorvaneApp(UiLanguage language, CWizardPreload* preload) : m_language(language), m_preload(preload)
{
}

int CCorvaneApp::InitInstance()
{
    if (!TakeLock())
    {
        AfxMessageBox(LoadResourceText(IDS_ALREADY_RUNNING), MB_ICONSTOP);
        return 0;
    }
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
    CCorvaneDlg wizard(WizardTemplate(m_language));
    wizard.m_socketsReady = socketsReady;
    wizard.m_preload = m_preload;
    wizard.DoModal();
}
