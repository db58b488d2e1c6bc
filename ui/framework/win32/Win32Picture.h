#pragma once

#include "ui/framework/Picture.h"
#include "ui/framework/win32/Win32Control.h"

#include <vector>

/*
 * A picture control over a platform static: a DIB section for a picture the
 * dialog drew, icons from the program's resources at the screen's size. Its
 * animation runs on a window timer of the static itself, so it goes on while
 * the window waits for a printer call and never mixes with the dialog's own
 * timers.
 */
class CWin32Picture : public CWin32Control<CPicture>
{
public:
    explicit CWin32Picture(HWND window);
    ~CWin32Picture() override;
    CWin32Picture(const CWin32Picture&) = delete;
    CWin32Picture& operator=(const CWin32Picture&) = delete;

    void SetBitmap(const CPixelBuffer& picture) override;
    void SetIcon(const CIconHandle& icon) override;
    void Animate(const std::vector<CIconHandle>& frames, unsigned periodMilliseconds) override;
    void StopAnimation() override;

    // The icon a handle names, at its size on this screen; null when missing.
    static HICON LoadIcon(const CIconHandle& icon, HWND window);
    // Icon 'resource' of the program, 'side' pixels square.
    static HICON LoadIconPixels(unsigned resource, int side);

private:
    static void CALLBACK OnAnimationTimer(HWND window, UINT message, UINT_PTR id, DWORD time);
    void Display(HICON icon);
    void DestroyFrames();

    HBITMAP m_bitmap = nullptr;
    HICON m_still = nullptr;
    std::vector<HICON> m_frames;
    std::size_t m_frame = 0;
    bool m_animating = false;
};
