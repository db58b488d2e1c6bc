/*
 * Shows a platform message box captioned with the application title and returns the result the
 * platform gives for the button chosen.
 */
#include "ui/framework/win32/Win32MessageBoxes.h"

#include "identity/ResourceIds.h"
#include "identity/ResourceText.h"
#include "ui/framework/win32/Win32Api.h"
#include "ui/framework/win32/Win32DialogWindow.h"

int CWin32MessageBoxes::Show(CDialog* owner, const std::wstring& text, unsigned type)
{
    const std::wstring caption = LoadResourceText(IDS_APP_TITLE);
    // Without a dialog the box has no owner window.
    HWND window = owner ? CWin32DialogWindow::HandleOf(*owner) : nullptr;
    return MessageBoxW(window, text.c_str(), caption.c_str(), type);
}
