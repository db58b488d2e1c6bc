/*
 * Declares the drop-down wrapper the builder pairs with each drop-down list; its calls take and
 * return std::wstring.
 */
#pragma once

#include "ui/framework/ComboBox.h"
#include "ui/framework/qt/QtControl.h"

class CSortedComboBox;

// The drop-down list over the sorted Qt combo box.
class CQtComboBox : public CQtControl<CComboBox>
{
public:
    explicit CQtComboBox(CSortedComboBox* box);

    int AddString(const std::wstring& text) override;
    int InsertString(int index, const std::wstring& text) override;
    int GetCount() const override;
    int GetCurSel() const override;
    int SetCurSel(int index) override;
    std::wstring GetLBText(int index) const override;
    int SetItemDataPtr(int index, void* data) override;
    void* GetItemDataPtr(int index) const override;

private:
    // The same widget the base holds, kept typed; it belongs to the dialog's window.
    CSortedComboBox* m_box;
};
