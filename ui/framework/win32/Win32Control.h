#pragma once

#include "ui/framework/win32/Win32Api.h"

#include <string>

// A control of a dialog over its platform window, which the dialog owns.
template <class Base> class CWin32Control : public Base
{
public:
    explicit CWin32Control(HWND window) : m_window(window) {}

    void SetText(const std::wstring& text) override { SetWindowTextW(m_window, text.c_str()); }
    std::wstring GetText() const override
    {
        std::wstring text(std::size_t(GetWindowTextLengthW(m_window)) + 1, L'\0');
        text.resize(std::size_t(GetWindowTextW(m_window, text.data(), int(text.size()))));
        return text;
    }
    void Enable(bool enabled) override { EnableWindow(m_window, enabled); }
    bool IsEnabled() const override { return IsWindowEnabled(m_window); }
    void Show(bool shown) override { ShowWindow(m_window, shown ? SW_SHOW : SW_HIDE); }
    // Through the dialog manager, which also moves the default button.
    void SetFocus() override { SendMessageW(GetParent(m_window), WM_NEXTDLGCTL, WPARAM(m_window), TRUE); }

    HWND Window() const { return m_window; }

private:
    HWND m_window;
};
