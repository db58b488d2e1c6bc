#pragma once

#include <string>
#include <vector>

// A dialog described as a table, the way the installer's dialogs are laid out:
// each control with its ID, kind, the styles that matter and its rectangle in
// dialog units, and the font the layout was made for.
enum class ControlKind
{
    PushButton,
    StaticText,
    StaticBitmap, // shows the picture of `resource` at its own size
    StaticIcon,   // shows the icon of `resource`
    DropDownList,
    IpAddress,
};

// Control styles that change behaviour.
constexpr unsigned WS_TABSTOP = 0x0001;
constexpr unsigned BS_DEFPUSHBUTTON = 0x0002;
constexpr unsigned CBS_SORT = 0x0004;

// Dialog styles.
constexpr unsigned DS_SYSMENU = 0x0001; // a window menu and a close box

constexpr int IDC_STATIC = -1;

// The OK and Cancel buttons' IDs, which are also the end codes they give.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

struct CControlTemplate
{
    int id;
    ControlKind kind;
    unsigned styles;
    int x, y, width, height;
    std::wstring text;
    unsigned resource = 0;
    // The string that names the control to assistive technology where no
    // label precedes it in the template; 0 for the label's text.
    unsigned nameString = 0;
};

struct CDialogTemplate
{
    std::wstring caption;
    int width, height;
    // The font whose metrics make the dialog units.
    std::wstring fontName;
    int fontPoints;
    unsigned styles;
    std::vector<CControlTemplate> controls;
};
