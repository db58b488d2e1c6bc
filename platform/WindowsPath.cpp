/*
 * Joins Windows path text in a copy, so a join that overflows leaves the caller's path as it was.
 */
#include "platform/WindowsPath.h"

bool CWindowsPath::Append(std::wstring& path, std::wstring_view more)
{
    while (!more.empty() && more.front() == L'\\')
        more.remove_prefix(1);
    std::wstring joined = path;
    if (!joined.empty() && !more.empty() && joined.back() != L'\\')
        joined += L'\\';
    joined += more;
    // The + 1 is the NUL, so 259 characters fit and 260 do not.
    if (joined.size() + 1 > PATH_BUFFER_SIZE)
        return false;
    path = std::move(joined);
    return true;
}
