#pragma once

#include "ui/framework/MessageBoxes.h"

// Real message boxes: QMessageBox with the icon the type asks for; a Yes/No
// box without an icon gets the question icon, as users know it.
class CQtMessageBoxes : public CMessageBoxes
{
public:
    int Show(CDialog* owner, const std::wstring& text, unsigned type) override;
};
