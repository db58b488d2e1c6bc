#include "ui/framework/IndexedBitmap.h"

#include "ui/framework/win32/PackedDib.h"
#include "ui/framework/win32/Win32Api.h"

/*
 * Bitmaps drawn for a 2x screen are resources of their own, at the 1x ID
 * plus CORVANE_DOUBLE_SCALE_BITMAP_OFFSET: the resource script is generated
 * with the same number.
 */
CIndexedBitmap CIndexedBitmap::Load(unsigned id, int scale)
{
    const unsigned resourceId = scale == 2 ? id + CORVANE_DOUBLE_SCALE_BITMAP_OFFSET : id;
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(resourceId), RT_BITMAP);
    if (!found)
        return {};
    HGLOBAL loaded = LoadResource(module, found);
    const auto* data = loaded ? static_cast<const std::uint8_t*>(LockResource(loaded)) : nullptr;
    if (!data)
        return {};
    return CPackedDib::Read({data, SizeofResource(module, found)});
}
