#pragma once

#include "ui/framework/ComboBox.h"

#include <QComboBox>

#include <cstdint>

// A drop-down list with the platform list's rules: a sorted list keeps added
// items in alphabetical order without regard to letter case, while an item
// inserted at an index stays there; each item carries one data value.
class CSortedComboBox : public QComboBox
{
public:
    explicit CSortedComboBox(bool sorted, QWidget* parent = nullptr);

    // The new item's index, or CB_ERR when the list is full (maxCount).
    int AddString(const QString& text);
    int InsertString(int index, const QString& text);

    int GetCount() const { return count(); }
    int GetCurSel() const { return currentIndex(); }
    int SetCurSel(int index);
    QString GetLBText(int index) const { return itemText(index); }

    // Item data; CB_ERR for an index outside the list.
    int SetItemDataPtr(int index, void* data);
    void* GetItemDataPtr(int index) const;

private:
    bool m_sorted;
};
