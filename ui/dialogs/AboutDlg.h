#pragma once

#include "ui/framework/Dialog.h"

#include <string>

// The About box: the installer's name, the maker's notice, and the series
// and target version of this build.
class CAboutDlg : public CDialog
{
public:
    CAboutDlg(const wchar_t* versionText, const CDialogSeams& seams, CDialog* parent = nullptr);

protected:
    bool OnInitDialog() override;

private:
    std::wstring m_versionText;
};
