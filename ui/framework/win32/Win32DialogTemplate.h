#pragma once

#include "ui/framework/DialogTemplate.h"

#include <cstdint>
#include <string>
#include <vector>

/*
 * A template table as the platform's dialog manager reads it: an extended
 * dialog template in memory, in the table's dialog units, with the table's
 * font (name and points), its controls in the table's order, and pictures
 * named by resource ID for the dialog manager to load. The layout is the
 * platform's documented one, written here by hand: no library makes it.
 */
class CWin32DialogTemplate
{
public:
    explicit CWin32DialogTemplate(const CDialogTemplate& dialogTemplate);

    // DWORD-aligned, as the dialog manager requires.
    const void* Data() const { return m_words.data(); }

    // The platform's styles for a control of the table, and for the dialog.
    static std::uint32_t StyleOf(const CControlTemplate& control);
    static std::uint32_t DialogStyleOf(const CDialogTemplate& dialogTemplate);

private:
    void Word(std::uint16_t value);
    void DoubleWord(std::uint32_t value);
    void Text(const std::wstring& text);
    void Ordinal(std::uint16_t value);
    void AlignToDoubleWord();
    void Control(const CControlTemplate& control);

    std::vector<std::uint16_t> m_words;
};
