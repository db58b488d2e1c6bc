/*
 * Builds an in-memory extended dialog template, as 16-bit words, from the framework's dialog
 * description. The constructor writes the dialog header, caption and font, then one item per
 * control through Control, which picks the class and the caption or picture resource. StyleOf and
 * DialogStyleOf turn template styles into window styles, and DoubleWord writes the low word first,
 * as the little-endian layout needs.
 */
#include "ui/framework/win32/Win32Api.h"

#include "ui/framework/win32/Win32DialogTemplate.h"

namespace
{
// Classes the dialog manager knows by ordinal.
constexpr std::uint16_t BUTTON_CLASS = 0x0080;
constexpr std::uint16_t STATIC_CLASS = 0x0082;
constexpr std::uint16_t COMBOBOX_CLASS = 0x0085;
constexpr std::uint16_t ORDINAL_MARKER = 0xFFFF;
constexpr std::uint16_t EXTENDED_TEMPLATE = 0xFFFF;

bool NamesPicture(ControlKind kind)
{
    return kind == ControlKind::StaticBitmap || kind == ControlKind::StaticIcon;
}
} // namespace

CWin32DialogTemplate::CWin32DialogTemplate(const CDialogTemplate& dialogTemplate)
{
    // Version 1 and the 0xFFFF signature mark the extended template form.
    Word(1);
    Word(EXTENDED_TEMPLATE);
    DoubleWord(0); // help ID
    DoubleWord(0); // extended style
    DoubleWord(DialogStyleOf(dialogTemplate));
    Word(std::uint16_t(dialogTemplate.controls.size()));
    // The position stays zero because DS_CENTER centers the dialog.
    Word(0);
    Word(0);
    Word(std::uint16_t(dialogTemplate.width));
    Word(std::uint16_t(dialogTemplate.height));
    Word(0); // no menu
    Word(0); // the dialog class
    Text(dialogTemplate.caption);
    Word(std::uint16_t(dialogTemplate.fontPoints));
    Word(FW_NORMAL);
    Word(MAKEWORD(FALSE, DEFAULT_CHARSET)); // italic, character set
    Text(dialogTemplate.fontName);
    for (const CControlTemplate& control : dialogTemplate.controls)
        Control(control);
}

void CWin32DialogTemplate::Control(const CControlTemplate& control)
{
    // Each item must start on a 32-bit boundary, and the previous item's text may have left an odd
    // number of words.
    AlignToDoubleWord();
    DoubleWord(0); // help ID
    DoubleWord(0); // extended style
    DoubleWord(StyleOf(control));
    Word(std::uint16_t(control.x));
    Word(std::uint16_t(control.y));
    Word(std::uint16_t(control.width));
    Word(std::uint16_t(control.height));
    DoubleWord(std::uint32_t(control.id));
    switch (control.kind)
    {
    case ControlKind::PushButton:
        Ordinal(BUTTON_CLASS);
        break;
    case ControlKind::DropDownList:
        Ordinal(COMBOBOX_CLASS);
        break;
    case ControlKind::IpAddress:
        Text(WC_IPADDRESSW);
        break;
    default:
        Ordinal(STATIC_CLASS);
        break;
    }
    // A bitmap or icon with a resource id names that resource by ordinal. Any other control, or a
    // picture with resource 0, gets its text.
    if (NamesPicture(control.kind) && control.resource != 0)
        Ordinal(std::uint16_t(control.resource));
    else
        Text(control.text);
    Word(0); // no creation data
}

std::uint32_t CWin32DialogTemplate::StyleOf(const CControlTemplate& control)
{
    std::uint32_t style = WS_CHILD | WS_VISIBLE;
    // Template style bits are tested under the framework's names and set as the platform's values,
    // which may differ.
    if (control.styles & TemplateStyle::TAB_STOP)
        style |= WS_TABSTOP;
    switch (control.kind)
    {
    case ControlKind::PushButton:
        style |= (control.styles & TemplateStyle::DEFAULT_BUTTON) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        break;
    // Labels and value lines show their text as it is, as the Qt labels do.
    case ControlKind::StaticText:
        style |= SS_LEFT | SS_NOPREFIX;
        break;
    case ControlKind::StaticBitmap:
        style |= SS_BITMAP;
        break;
    case ControlKind::StaticIcon:
        style |= SS_ICON;
        break;
    case ControlKind::DropDownList:
        // WS_VSCROLL lets the drop-down list scroll when it holds more items than fit.
        style |= CBS_DROPDOWNLIST | WS_VSCROLL;
        if (control.styles & TemplateStyle::SORTED)
            style |= CBS_SORT;
        break;
    case ControlKind::IpAddress:
        break;
    }
    return style;
}

// Hidden until the dialog's own start-up is done: a dialog ended there is never shown.
std::uint32_t CWin32DialogTemplate::DialogStyleOf(const CDialogTemplate& dialogTemplate)
{
    std::uint32_t style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    if (dialogTemplate.styles & TemplateStyle::SYSTEM_MENU)
        style |= WS_SYSMENU;
    return style;
}

void CWin32DialogTemplate::Word(std::uint16_t value)
{
    m_words.push_back(value);
}

void CWin32DialogTemplate::DoubleWord(std::uint32_t value)
{
    Word(std::uint16_t(value & 0xFFFF));
    Word(std::uint16_t(value >> 16));
}

// Strings are null-terminated and each wchar_t becomes one word, so an empty caption is a single
// zero word.
void CWin32DialogTemplate::Text(const std::wstring& text)
{
    for (const wchar_t c : text)
        Word(std::uint16_t(c));
    Word(0);
}

void CWin32DialogTemplate::Ordinal(std::uint16_t value)
{
    // 0xFFFF followed by a number names a class or resource by ordinal instead of by name.
    Word(ORDINAL_MARKER);
    Word(value);
}

void CWin32DialogTemplate::AlignToDoubleWord()
{
    if (m_words.size() % 2 != 0)
        Word(0);
}
