#include "platform/ResourceModule.h"

#include <windows.h>

#include <cstdint>

void CResourceModule::ReleasePages(std::span<const std::uint8_t> bytes)
{
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    const std::uintptr_t pageSize = system.dwPageSize;
    const auto first = reinterpret_cast<std::uintptr_t>(bytes.data());
    const std::uintptr_t begin = (first + pageSize - 1) / pageSize * pageSize;
    const std::uintptr_t end = (first + bytes.size()) / pageSize * pageSize;
    if (begin >= end)
        return;

    // Only pages of a read-only section of a loaded image, which Windows reads from the file again.
    MEMORY_BASIC_INFORMATION region{};
    if (VirtualQuery(reinterpret_cast<const void*>(begin), &region, sizeof region) != sizeof region ||
        region.Type != MEM_IMAGE || region.Protect != PAGE_READONLY ||
        reinterpret_cast<std::uintptr_t>(region.BaseAddress) + region.RegionSize < end)
        return;
    // Unlocking pages that were never locked takes them out of the working set.
    VirtualUnlock(reinterpret_cast<void*>(begin), end - begin);
}
