#pragma once

#include "platform/WindowsPath.h"
#include "platform/wine/WinePrefix.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Windows paths inside a Wine prefix: joined by the shell's rules, and found
// on the Unix side the way Windows would find them.
class CWinePath
{
public:
    static constexpr std::size_t MAX_PATH = CWindowsPath::PATH_BUFFER_SIZE;

    // As CWindowsPath::Append.
    static bool Append(std::wstring& path, std::wstring_view more);

    // The Unix path of an existing file or directory. "X:\..." starts at the
    // prefix's dosdevices link for drive X; a relative path starts at the
    // current directory. Each component is taken by its exact name first, else
    // by a name that differs only in letter case. Empty when nothing matches,
    // and for paths that name no drive (UNC, "\..." or empty).
    static std::optional<std::filesystem::path> ToUnix(const CWinePrefix& prefix, std::wstring_view windowsPath);

    static bool Exists(const CWinePrefix& prefix, std::wstring_view windowsPath);
};
