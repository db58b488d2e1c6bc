#pragma once

#include "ui/framework/DialogTemplate.h"

#include <string>

class QWidget;

// Message box types and answers, with the values the installer's tables use.
constexpr unsigned MB_OK = 0x0000;
constexpr unsigned MB_YESNO = 0x0004;
constexpr unsigned MB_ICONSTOP = 0x0010;
constexpr unsigned MB_ICONQUESTION = 0x0020;
constexpr unsigned MB_ICONEXCLAMATION = 0x0030;
constexpr unsigned MB_ICONINFORMATION = 0x0040;
constexpr unsigned MB_DEFBUTTON2 = 0x0100;
constexpr unsigned MB_ICONMASK = 0x00F0;

constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Where every message box of the installer goes: (text, icon, buttons,
// default button) to the user's answer. The caption is always the
// application title. The program shows real boxes; tests install a scripted
// one for the time of a test.
class CMessageBoxes
{
public:
    virtual ~CMessageBoxes() = default;

    virtual int Show(QWidget* owner, const std::wstring& text, unsigned type) = 0;

    // The boxes in use; real Qt message boxes until set.
    static CMessageBoxes& Current();
    // Returns the boxes that were current before; null restores the real ones.
    static CMessageBoxes* SetCurrent(CMessageBoxes* boxes);

private:
    static CMessageBoxes* s_current;
};

// AfxMessageBox: one box through the current message boxes.
int AfxMessageBox(const std::wstring& text, unsigned type = MB_OK, QWidget* owner = nullptr);
