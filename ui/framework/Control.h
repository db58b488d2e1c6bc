#pragma once

#include <string>

// A control of a dialog as its handlers use it. The window backend makes
// them from the template; a dialog finds the ones it needs once, after they
// are made, and keeps them for the life of its window.
class CControl
{
public:
    virtual ~CControl() = default;

    // The control's own text: a label's, a button's caption.
    virtual void SetText(const std::wstring& text) = 0;
    virtual std::wstring GetText() const = 0;
    virtual void Enable(bool enabled) = 0;
    virtual bool IsEnabled() const = 0;
    virtual void Show(bool shown) = 0;
    // Moves the focus to the control, as the dialog's own focus move does.
    virtual void SetFocus() = 0;
};
