#pragma once

#include "ui/framework/DialogTemplate.h"

#include <string>

class CDialog;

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
// application title. The program shows real boxes; tests script them.
class CMessageBoxes
{
public:
    virtual ~CMessageBoxes() = default;

    // owner: the dialog the box stands over; null for none.
    virtual int Show(CDialog* owner, const std::wstring& text, unsigned type) = 0;
};
