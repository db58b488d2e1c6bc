/*
 * Nested waits share one busy cursor: only the outermost CWaitCursor sets it and restores the
 * earlier cursor, or the arrow when there was none.
 */
#include "ui/framework/WaitCursor.h"

#include "ui/framework/win32/WaitCursorShown.h"
#include "ui/framework/win32/Win32Api.h"

namespace
{
int s_depth = 0;
HCURSOR s_before = nullptr;
} // namespace

CWaitCursor::CWaitCursor()
{
    if (s_depth++ == 0)
        s_before = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
}

CWaitCursor::~CWaitCursor()
{
    if (--s_depth == 0)
        SetCursor(s_before ? s_before : LoadCursorW(nullptr, IDC_ARROW));
}

bool WaitCursorShown()
{
    return s_depth > 0;
}
