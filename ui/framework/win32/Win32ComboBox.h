#pragma once

#include "ui/framework/ComboBox.h"
#include "ui/framework/win32/Win32Control.h"

// The drop-down list over the platform's combo box, whose own rules (sorted
// insertion, item data, CB_ERR) are the interface's.
class CWin32ComboBox : public CWin32Control<CComboBox>
{
public:
    using CWin32Control<CComboBox>::CWin32Control;

    int AddString(const std::wstring& text) override;
    int InsertString(int index, const std::wstring& text) override;
    int GetCount() const override;
    int GetCurSel() const override;
    int SetCurSel(int index) override;
    std::wstring GetLBText(int index) const override;
    int SetItemDataPtr(int index, void* data) override;
    void* GetItemDataPtr(int index) const override;
};
