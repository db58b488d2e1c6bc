/*
 * The About box puts the given text, with null taken as empty, into its version line before the
 * base initialisation runs.
 */
#include "ui/dialogs/AboutDlg.h"

#include "identity/ResourceIds.h"
#include "ui/resources/DialogTemplates.h"

CAboutDlg::CAboutDlg(const wchar_t* versionText, const CDialogSeams& seams, CDialog* parent)
    : CDialog(AboutBoxTemplate(), seams, parent), m_versionText(versionText ? versionText : L"")
{
}

bool CAboutDlg::OnInitDialog()
{
    SetDlgItemText(IDC_ABOUT_VERSION, m_versionText);
    return CDialog::OnInitDialog();
}
