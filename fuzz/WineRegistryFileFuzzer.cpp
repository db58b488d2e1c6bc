// A Wine registry file (.reg text), handed over as an anonymous in-memory file
// since the reader takes a path.
#include "platform/wine/WineRegistryFile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace
{
struct Lookup
{
    std::wstring_view key;
    std::wstring_view value;
};

constexpr Lookup LOOKUPS[] = {
    {L"SOFTWARE\\Veltris\\Loomdeck\\1.0\\Installer", L"InstallPath"},
    {L"System\\CurrentControlSet\\Control\\Session Manager\\Environment", L"ProgramFiles"},
    {L"Software\\Wow6432Node\\Veltris", L"@"},
    {L"", L""},
};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int fd = memfd_create("corvane-fuzz-reg", MFD_CLOEXEC);
    if (fd < 0)
        return 0;
    std::size_t written = 0;
    while (written < size)
    {
        const ssize_t count = write(fd, data + written, size - written);
        if (count <= 0)
            break;
        written += static_cast<std::size_t>(count);
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    for (const Lookup& lookup : LOOKUPS)
    {
        // A fresh reader per look-up: each one reads the file from its start.
        CWineRegistryFile file(path);
        if (file.IsValid())
            file.FindValue(lookup.key, lookup.value);
    }
    close(fd);
    return 0;
}
