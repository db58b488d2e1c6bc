/*
 * A combo box that follows the platform list's rules for adding, inserting, selecting and item
 * data, returning CB_ERR where the platform would.
 */
#include "ui/framework/qt/SortedComboBox.h"

#include "ui/framework/qt/ControlAccessibility.h"

CSortedComboBox::CSortedComboBox(bool sorted, QWidget* parent) : QComboBox(parent), m_sorted(sorted)
{
    InstallControlAccessibility();
}

int CSortedComboBox::AddString(const QString& text)
{
    int index = count();
    if (m_sorted)
    {
        index = 0;
        // A new item goes after any equal text: adding "banana" to "apple", "Banana" compares
        // equal at index 1 and so lands at 2.
        while (index < count() && QString::compare(itemText(index), text, Qt::CaseInsensitive) <= 0)
            ++index;
    }
    return InsertString(index, text);
}

int CSortedComboBox::InsertString(int index, const QString& text)
{
    if (count() >= maxCount() || index < 0 || index > count())
        return CB_ERR;
    insertItem(index, text);
    return index;
}

int CSortedComboBox::SetCurSel(int index)
{
    // An index out of range clears the selection as well as failing.
    if (index < -1 || index >= count())
    {
        setCurrentIndex(-1);
        return CB_ERR;
    }
    setCurrentIndex(index);
    return index;
}

int CSortedComboBox::SetItemDataPtr(int index, void* data)
{
    if (index < 0 || index >= count())
        return CB_ERR;
    // The pointer is stored as an integer in the item's user role.
    setItemData(index, QVariant::fromValue(reinterpret_cast<quintptr>(data)));
    return 0;
}

void* CSortedComboBox::GetItemDataPtr(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return reinterpret_cast<void*>(itemData(index).value<quintptr>());
}
