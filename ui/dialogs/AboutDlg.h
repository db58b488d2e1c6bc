#pragma once

#include "ui/framework/Dialog.h"

#include <string>

// The About box: the installer's name, the maker's notice, and the series
// and target version of this build.
class CAboutDlg : public CDialog
{
public:
    explicit CAboutDlg(const wchar_t* versionText, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;

private:
    std::wstring m_versionText;
};
