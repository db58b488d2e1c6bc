#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Windows paths as text, joined by the shell's rules.
class CWindowsPath
{
public:
    // Characters of a path buffer, the terminating NUL included.
    static constexpr std::size_t PATH_BUFFER_SIZE = 260;

    // Appends more to path with exactly one backslash between them (none when
    // path is empty); leading backslashes of more are dropped. Fails, leaving
    // path unchanged, when the result would not fit PATH_BUFFER_SIZE.
    static bool Append(std::wstring& path, std::wstring_view more);
};
