/*
 * A settable override of the message box seam, else one Qt instance made on first use.
 */
#include "ui/framework/MessageBoxes.h"

#include "ui/framework/QtMessageBoxes.h"

#include <utility>

CMessageBoxes* CMessageBoxes::s_current = nullptr;

CMessageBoxes& CMessageBoxes::Current()
{
    static CQtMessageBoxes real;
    return s_current ? *s_current : real;
}

CMessageBoxes* CMessageBoxes::SetCurrent(CMessageBoxes* boxes)
{
    // Returns the previous override so a caller can restore it.
    return std::exchange(s_current, boxes);
}

int AfxMessageBox(const std::wstring& text, unsigned type, QWidget* owner)
{
    return CMessageBoxes::Current().Show(owner, text, type);
}
