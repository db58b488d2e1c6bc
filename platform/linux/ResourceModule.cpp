#include "platform/ResourceModule.h"

#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace
{
struct PageRange
{
    std::uintptr_t begin;
    std::uintptr_t end;
    bool readOnlyFile = false;
};

// Whether the range lies in a segment that a loaded object maps read-only
// from its file, where no byte can differ from the file's.
int FindReadOnlySegment(dl_phdr_info* info, std::size_t, void* data)
{
    auto* range = static_cast<PageRange*>(data);
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W) != 0)
            continue;
        const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
        if (range->begin >= begin && range->end <= begin + segment.p_filesz)
            range->readOnlyFile = true;
    }
    return range->readOnlyFile ? 1 : 0;
}
} // namespace

void CResourceModule::ReleasePages(std::span<const std::uint8_t> bytes)
{
    const auto pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(bytes.data());
    PageRange range{(first + pageSize - 1) / pageSize * pageSize, (first + bytes.size()) / pageSize * pageSize};
    if (range.begin >= range.end || dl_iterate_phdr(FindReadOnlySegment, &range) == 0)
        return;
    // A private file mapping drops its copy; the next read faults it back in from the file.
    ::madvise(reinterpret_cast<void*>(range.begin), range.end - range.begin, MADV_DONTNEED);
}
