#pragma once

#include "ui/framework/Control.h"

#include <string>

constexpr int CB_ERR = -1;

// A drop-down list with the platform list's rules: a sorted list keeps added
// items in alphabetical order without regard to letter case, while an item
// inserted at an index stays there; each item carries one data value. A
// choice of the user's reaches OnCommand with CBN_SELCHANGE.
class CComboBox : public CControl
{
public:
    // The new item's index, or CB_ERR when the list is full.
    virtual int AddString(const std::wstring& text) = 0;
    virtual int InsertString(int index, const std::wstring& text) = 0;

    virtual int GetCount() const = 0;
    virtual int GetCurSel() const = 0;
    // CB_ERR, and no selection, for an index outside the list.
    virtual int SetCurSel(int index) = 0;
    virtual std::wstring GetLBText(int index) const = 0;

    // Item data; CB_ERR for an index outside the list.
    virtual int SetItemDataPtr(int index, void* data) = 0;
    virtual void* GetItemDataPtr(int index) const = 0;
};
