/*
 * Passes the framework's drop-down calls straight to CSortedComboBox, converting std::wstring to
 * and from QString. Indexes, item data pointers and return values go through unchanged, so their
 * meaning is the one CSortedComboBox gives them.
 */
#include "ui/framework/qt/QtComboBox.h"

#include "ui/framework/qt/SortedComboBox.h"

CQtComboBox::CQtComboBox(CSortedComboBox* box) : CQtControl<CComboBox>(box), m_box(box)
{
}

int CQtComboBox::AddString(const std::wstring& text)
{
    return m_box->AddString(QString::fromStdWString(text));
}

int CQtComboBox::InsertString(int index, const std::wstring& text)
{
    return m_box->InsertString(index, QString::fromStdWString(text));
}

int CQtComboBox::GetCount() const
{
    return m_box->GetCount();
}

int CQtComboBox::GetCurSel() const
{
    return m_box->GetCurSel();
}

int CQtComboBox::SetCurSel(int index)
{
    return m_box->SetCurSel(index);
}

std::wstring CQtComboBox::GetLBText(int index) const
{
    return m_box->GetLBText(index).toStdWString();
}

int CQtComboBox::SetItemDataPtr(int index, void* data)
{
    // Nothing here owns or frees the pointer.
    return m_box->SetItemDataPtr(index, data);
}

void* CQtComboBox::GetItemDataPtr(int index) const
{
    return m_box->GetItemDataPtr(index);
}
