/*
 * Sets and kills the platform's window timers on a dialog's window, and sleeps the calling thread.
 */
#include "ui/framework/win32/Win32DialogClock.h"

#include "ui/framework/win32/Win32Api.h"
#include "ui/framework/win32/Win32DialogWindow.h"

std::uintptr_t CWin32DialogClock::SetTimer(CDialog& dialog, std::uintptr_t id, unsigned milliseconds)
{
    HWND window = CWin32DialogWindow::HandleOf(dialog);
    // An id of zero and a dialog without a window both fail with 0. Otherwise the platform returns
    // the id.
    if (id == 0 || !window)
        return 0;
    return ::SetTimer(window, id, milliseconds, nullptr);
}

void CWin32DialogClock::KillTimer(CDialog& dialog, std::uintptr_t id)
{
    if (HWND window = CWin32DialogWindow::HandleOf(dialog))
        ::KillTimer(window, id);
}

void CWin32DialogClock::Sleep(unsigned milliseconds)
{
    ::Sleep(milliseconds);
}
