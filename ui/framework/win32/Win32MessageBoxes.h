#pragma once

#include "ui/framework/MessageBoxes.h"

// The platform's message boxes, over the dialog's window: its icons, buttons
// and default button as the type says, the application title as caption.
class CWin32MessageBoxes : public CMessageBoxes
{
public:
    int Show(CDialog* owner, const std::wstring& text, unsigned type) override;
};
