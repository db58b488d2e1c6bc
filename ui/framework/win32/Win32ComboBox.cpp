/*
 * Wraps the platform combo box messages, turning each failure result into CB_ERR or an empty
 * value.
 */
#include "ui/framework/win32/Win32ComboBox.h"

int CWin32ComboBox::AddString(const std::wstring& text)
{
    const LRESULT index = SendMessageW(Window(), CB_ADDSTRING, 0, LPARAM(text.c_str()));
    // Any negative result, running out of space as well as an error, becomes CB_ERR.
    return index < 0 ? CB_ERR : int(index);
}

int CWin32ComboBox::InsertString(int index, const std::wstring& text)
{
    const LRESULT inserted = SendMessageW(Window(), CB_INSERTSTRING, WPARAM(index), LPARAM(text.c_str()));
    return inserted < 0 ? CB_ERR : int(inserted);
}

int CWin32ComboBox::GetCount() const
{
    return int(SendMessageW(Window(), CB_GETCOUNT, 0, 0));
}

int CWin32ComboBox::GetCurSel() const
{
    // The platform answers CB_ERR when nothing is selected.
    return int(SendMessageW(Window(), CB_GETCURSEL, 0, 0));
}

// Windows clears the selection for an index outside the list; Wine keeps it.
int CWin32ComboBox::SetCurSel(int index)
{
    const LRESULT selected = SendMessageW(Window(), CB_SETCURSEL, WPARAM(index), 0);
    if (selected == CB_ERR)
        SendMessageW(Window(), CB_SETCURSEL, WPARAM(-1), 0);
    return int(selected);
}

std::wstring CWin32ComboBox::GetLBText(int index) const
{
    const LRESULT length = SendMessageW(Window(), CB_GETLBTEXTLEN, WPARAM(index), 0);
    if (length < 0)
        return std::wstring();
    // The length leaves out the terminating null, so one more character is reserved, and the
    // string is then cut back to what was copied.
    std::wstring text(std::size_t(length) + 1, L'\0');
    const LRESULT copied = SendMessageW(Window(), CB_GETLBTEXT, WPARAM(index), LPARAM(text.data()));
    text.resize(copied < 0 ? 0 : std::size_t(copied));
    return text;
}

int CWin32ComboBox::SetItemDataPtr(int index, void* data)
{
    // Success returns 0 instead of the message's own result.
    return SendMessageW(Window(), CB_SETITEMDATA, WPARAM(index), LPARAM(data)) == CB_ERR ? CB_ERR : 0;
}

void* CWin32ComboBox::GetItemDataPtr(int index) const
{
    const LRESULT data = SendMessageW(Window(), CB_GETITEMDATA, WPARAM(index), 0);
    // Stored data equal to CB_ERR reads back as null.
    return data == CB_ERR ? nullptr : reinterpret_cast<void*>(data);
}
