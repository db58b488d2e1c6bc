/*
 * Drives a platform static control as a picture: a 32-bit DIB section for drawn pixels, icons from
 * the program's resources scaled to the screen's dots per inch, and a frame animation. The object
 * hangs itself on the static as a window property so the timer callback, which is given only the
 * window, can reach it. The still icon and the animation frames are kept apart: while animating,
 * SetIcon only stores the still icon, and StopAnimation shows it again. The bitmap, still icon and
 * frames belong to the object and go with it.
 */
#include "ui/framework/win32/Win32Picture.h"

#include <cstring>

namespace
{
constexpr UINT_PTR ANIMATION_TIMER = 1;
constexpr const wchar_t* PICTURE_PROPERTY = L"CorvanePicture";
constexpr int LAYOUT_DPI = 96;
} // namespace

CWin32Picture::CWin32Picture(HWND window) : CWin32Control<CPicture>(window)
{
    // Removed again in the destructor while the static still exists.
    SetPropW(window, PICTURE_PROPERTY, this);
}

CWin32Picture::~CWin32Picture()
{
    // The dialog's window, and with it this static, is destroyed before the control objects, so
    // the timer and property are cleared only if the window is still there.
    if (IsWindow(Window()))
    {
        KillTimer(Window(), ANIMATION_TIMER);
        RemovePropW(Window(), PICTURE_PROPERTY);
    }
    DestroyFrames();
    if (m_still)
        DestroyIcon(m_still);
    if (m_bitmap)
        DeleteObject(m_bitmap);
}

void CWin32Picture::SetBitmap(const CPixelBuffer& picture)
{
    if (picture.IsNull())
        return;
    // 0x00RRGGBB in memory order is the 32-bit DIB's blue, green, red.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = picture.width;
    // A negative height makes the DIB top-down, so the buffer's first row is the picture's top
    // row.
    info.bmiHeader.biHeight = -picture.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap)
        return;
    // Copies the whole pixel vector, four bytes per pixel, into the section's bits.
    std::memcpy(bits, picture.pixels.data(), picture.pixels.size() * sizeof(std::uint32_t));
    GdiFlush();

    /*
     * The old picture is ours to delete. A static of the version 6 controls
     * may draw a copy of a 32-bit bitmap rather than the bitmap itself; ours
     * is then ours to delete as well.
     */
    if (HGDIOBJ previous = HGDIOBJ(SendMessageW(Window(), STM_SETIMAGE, IMAGE_BITMAP, LPARAM(bitmap))))
        if (previous != m_bitmap)
            DeleteObject(previous);
    if (m_bitmap)
        DeleteObject(m_bitmap);
    m_bitmap = bitmap;
    // If the static shows a copy rather than our bitmap, ours is never drawn and is deleted at
    // once.
    if (HGDIOBJ(SendMessageW(Window(), STM_GETIMAGE, IMAGE_BITMAP, 0)) != bitmap)
    {
        DeleteObject(m_bitmap);
        m_bitmap = nullptr;
    }
}

HICON CWin32Picture::LoadIcon(const CIconHandle& icon, HWND window)
{
    if (icon.IsNull())
        return nullptr;
    HDC screen = GetDC(window);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : LAYOUT_DPI;
    if (screen)
        ReleaseDC(window, screen);
    // For example, a 32-unit icon on a 144 dpi screen: MulDiv(32, 144, 96) gives 48 pixels.
    return LoadIconPixels(icon.resource, MulDiv(icon.size, dpi, LAYOUT_DPI));
}

HICON CWin32Picture::LoadIconPixels(unsigned resource, int side)
{
    return HICON(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resource), IMAGE_ICON, side, side, LR_DEFAULTCOLOR));
}

void CWin32Picture::SetIcon(const CIconHandle& icon)
{
    if (m_still)
        DestroyIcon(m_still);
    m_still = LoadIcon(icon, Window());
    if (!m_animating)
        Display(m_still);
}

void CWin32Picture::Animate(const std::vector<CIconHandle>& frames, unsigned periodMilliseconds)
{
    DestroyFrames();
    // A frame that fails to load stays in the list as null, and DestroyFrames skips it.
    for (const CIconHandle& frame : frames)
        m_frames.push_back(LoadIcon(frame, Window()));
    m_frame = 0;
    if (m_frames.empty())
        return;
    m_animating = true;
    Display(m_frames.front());
    // Setting the same timer ID on the same window again replaces the period instead of adding a
    // second timer.
    SetTimer(Window(), ANIMATION_TIMER, periodMilliseconds, &CWin32Picture::OnAnimationTimer);
}

void CWin32Picture::StopAnimation()
{
    KillTimer(Window(), ANIMATION_TIMER);
    m_animating = false;
    Display(m_still);
    // Frames go only after the still icon is displayed, so the static is not left showing a
    // destroyed frame.
    DestroyFrames();
}

void CALLBACK CWin32Picture::OnAnimationTimer(HWND window, UINT, UINT_PTR, DWORD)
{
    auto* picture = static_cast<CWin32Picture*>(GetPropW(window, PICTURE_PROPERTY));
    if (!picture || picture->m_frames.empty())
        return;
    // Wraps to the first frame: with 4 frames the index runs 0, 1, 2, 3, 0.
    picture->m_frame = (picture->m_frame + 1) % picture->m_frames.size();
    picture->Display(picture->m_frames[picture->m_frame]);
}

void CWin32Picture::Display(HICON icon)
{
    SendMessageW(Window(), STM_SETICON, WPARAM(icon), 0);
}

void CWin32Picture::DestroyFrames()
{
    for (HICON frame : m_frames)
        if (frame)
            DestroyIcon(frame);
    m_frames.clear();
}
