#include "ui/dialogs/AboutDlg.h"

#include "ui/dialogs/DialogFont.h"
#include "ui/resources/DialogTemplates.h"
#include "ui/resources/ResourceIds.h"

CAboutDlg::CAboutDlg(const wchar_t* versionText, QWidget* parent)
    : CDialog(AboutBoxTemplate(), parent), m_versionText(versionText ? versionText : L"")
{
}

bool CAboutDlg::OnInitDialog()
{
    ApplyDialogFont(this, GetDialogFont());
    SetDlgItemText(IDC_ABOUT_VERSION, QString::fromStdWString(m_versionText));
    return CDialog::OnInitDialog();
}
