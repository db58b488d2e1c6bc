/*
 * Builds each dialog layout once, as a function-local static, and returns a reference to it.
 * Positions and sizes are in dialog units; each control gives ID, kind, style, x, y, width,
 * height, text and, where used, further resource IDs. Both wizard layouts share MakeWizard's
 * control list and differ only in geometry, font and two button captions.
 */
#include "ui/resources/DialogTemplates.h"

#include "identity/ResourceIds.h"

namespace
{
using enum ControlKind;


// Where the wizard's layouts differ: labels, value lines, list, address field, buttons.
struct WizardGeometry
{
    int height;
    // Each three-entry array holds the Model, Version and Port rows, in that order.
    int labelX, labelWidth, labelHeight, labelY[3];
    int valueX, valueY[3];
    int listY;
    int addressY, addressHeight;
    int buttonY;
};

// The wizard is always 179 units wide; only its height varies.
CDialogTemplate MakeWizard(const WizardGeometry& g, const wchar_t* fontName, int fontPoints,
                           const wchar_t* cancelText, const wchar_t* backText)
{
    return CDialogTemplate{
        L"Veltris Firmware Installer",
        179,
        g.height,
        fontName,
        fontPoints,
        DS_SYSMENU,
        {
            {IDOK, PushButton, BS_DEFPUSHBUTTON | WS_TABSTOP, 128, g.buttonY, 42, 16, L"OK"},
            {IDC_BANNER, StaticBitmap, 0, 6, 6, 91, 21, L"", IDB_BANNER},
            {IDC_STATIC, StaticText, 0, g.labelX, g.labelY[0], g.labelWidth, g.labelHeight, L"Model:"},
            {IDC_MODEL, StaticText, 0, g.valueX, g.valueY[0], 120, 10, L""},
            {IDC_STATIC, StaticText, 0, g.labelX, g.labelY[1], g.labelWidth, g.labelHeight, L"Version:"},
            {IDC_VERSION, StaticText, 0, g.valueX, g.valueY[1], 120, 10, L""},
            {IDC_STATIC, StaticText, 0, g.labelX, g.labelY[2], g.labelWidth, g.labelHeight, L"Port:"},
            {IDC_PORT_KIND, StaticText, 0, g.valueX, g.valueY[2], 120, 10, L""},
            // Value lines, not labels, precede these two: their names are our own.
            {IDC_PORT_LIST, DropDownList, CBS_SORT | WS_TABSTOP, 12, g.listY, 156, 108, L"", 0, IDS_PRINTER_LIST_NAME},
            {IDC_IP_ADDRESS, IpAddress, WS_TABSTOP, 12, g.addressY, 96, g.addressHeight, L"", 0,
             IDS_ADDRESS_FIELD_NAME},
            {IDCANCEL, PushButton, WS_TABSTOP, 36, g.buttonY, 42, 16, cancelText},
            {IDBACK, PushButton, WS_TABSTOP, 82, g.buttonY, 42, 16, backText},
        },
    };
}
} // namespace

const CDialogTemplate& AboutBoxTemplate()
{
    static const CDialogTemplate about{
        L"About Firmware Installer",
        239,
        63,
        L"MS UI Gothic",
        9,
        DS_SYSMENU,
        {
            {IDC_STATIC, StaticIcon, 0, 11, 17, 20, 20, L"", IDR_MAINFRAME},
            {IDC_STATIC, StaticText, 0, 38, 10, 154, 10, L"Veltris Firmware Installer Version 1.0"},
            {IDC_STATIC, StaticText, 0, 38, 24, 172, 13, L"Copyright (C) 2026 Veltris Corporation"},
            {IDOK, PushButton, BS_DEFPUSHBUTTON | WS_TABSTOP, 192, 6, 42, 16, L"OK"},
            {IDC_ABOUT_VERSION, StaticText, 0, 38, 42, 180, 10, L""},
        },
    };
    return about;
}

const CDialogTemplate& WizardTemplate(UiLanguage language)
{
    // English: labels at x 12, 31 wide and 8 high, on rows 30, 41 and 52; values at x 45 on the
    // same rows; buttons at y 107 in a 129-high dialog.
    static const CDialogTemplate english = MakeWizard(
        WizardGeometry{129, 12, 31, 8, {30, 41, 52}, 45, {30, 41, 52}, 67, 84, 12, 107}, L"Arial", 8, L"Cancel",
        L"&Back");
    // Japanese: 9-point font, rows 12 units apart, values at 34, 46 and 58, one unit below their
    // labels, buttons at y 120 in a 141-high dialog.
    static const CDialogTemplate japanese = MakeWizard(
        WizardGeometry{141, 12, 29, 9, {33, 45, 57}, 42, {34, 46, 58}, 72, 93, 15, 120}, L"MS UI Gothic", 9,
        L"キャンセル", L"戻る(&B)");
    // Any language but Japanese gets the English layout.
    return language == UiLanguage::Japanese ? japanese : english;
}

const CDialogTemplate& SendStatusTemplate()
{
    // Style 0: no window menu, unlike the other two layouts, which take DS_SYSMENU.
    static const CDialogTemplate sendStatus{
        L"Corvane",
        227,
        49,
        L"MS UI Gothic",
        9,
        0,
        {
            {IDC_SEND_MESSAGE, StaticText, 0, 42, 8, 180, 40, L""},
            {IDC_SEND_ICON, StaticIcon, 0, 5, 6, 20, 20, L"", IDI_SEND_FRAME_FIRST},
        },
    };
    return sendStatus;
}
