/*
 * Maps a Windows path inside a prefix onto an existing Unix path. ToUnix picks a base (a drive's
 * dosdevices link, or the current directory for a relative path) and folds "." and ".." by text
 * alone. It then resolves each component under the names already chosen, trying the exact UTF-8
 * name before a case-insensitive scan of the directory. Exists is ToUnix succeeding, and Append
 * hands over to CWindowsPath.
 */
#include "platform/wine/WinePath.h"

#include "platform/WindowsPath.h"
#include "platform/wine/WineText.h"

#include <system_error>
#include <vector>

namespace
{
bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

bool IsDriveLetter(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

bool UnixPathExists(const std::filesystem::path& path)
{
    std::error_code error;
    // The error_code overload makes an unreadable or missing path count as absent instead of
    // throwing.
    return std::filesystem::exists(path, error);
}

// The entry of directory named like component but for letter case; of several
// such entries the least in byte order, so the choice does not depend on the
// order the directory lists them in.
std::optional<std::string> FindIgnoringCase(const std::filesystem::path& directory, std::wstring_view component)
{
    std::optional<std::string> found;
    std::error_code error;
    // A directory that cannot be opened, or an error while listing, ends the scan with whatever
    // matched so far.
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end; it.increment(error))
    {
        const std::string name = it->path().filename().string();
        if (CWineText::EqualIgnoringCase(CWineText::FromUtf8(name), component) && (!found || name < *found))
            found = name;
    }
    return found;
}
}

bool CWinePath::Append(std::wstring& path, std::wstring_view more)
{
    return CWindowsPath::Append(path, more);
}

std::optional<std::filesystem::path> CWinePath::ToUnix(const CWinePrefix& prefix, std::wstring_view windowsPath)
{
    // Rejects empty paths, paths starting with a separator (rooted or UNC), and embedded NULs,
    // which no Unix path can carry.
    if (windowsPath.empty() || IsSeparator(windowsPath.front()) || windowsPath.find(L'\0') != std::wstring_view::npos)
        return std::nullopt;

    std::filesystem::path base = ".";
    bool relative = true;
    if (windowsPath.size() >= 2 && windowsPath[1] == L':')
    {
        if (!IsDriveLetter(windowsPath[0]))
            return std::nullopt;
        base = prefix.DriveLink(windowsPath[0]);
        relative = false;
        windowsPath.remove_prefix(2);
        // The drive must have a link in dosdevices; a missing letter fails before any component is
        // looked up.
        if (!UnixPathExists(base))
            return std::nullopt;
    }

    // "." and ".." are taken away before anything is looked up, and ".."
    // never climbs above a drive's root, as on Windows.
    std::vector<std::wstring_view> components;
    while (!windowsPath.empty())
    {
        std::size_t length = 0;
        while (length < windowsPath.size() && !IsSeparator(windowsPath[length]))
            ++length;
        const std::wstring_view component = windowsPath.substr(0, length);
        // Steps past the separator after the component, if any; doubled separators yield empty
        // components, which are dropped below.
        windowsPath.remove_prefix(length < windowsPath.size() ? length + 1 : length);

        if (component == L"..")
        {
            // Example: "C:\a\..\..\b" gives [b] because the extra ".." is dropped at the root,
            // while the relative "..\x" keeps [.., x] so it can still climb.
            if (!components.empty() && components.back() != L"..")
                components.pop_back();
            else if (relative)
                components.push_back(component);
        }
        else if (!component.empty() && component != L".")
            components.push_back(component);
    }

    std::vector<std::string> names;
    for (std::wstring_view component : components)
    {
        std::filesystem::path directory = base;
        for (const std::string& name : names)
            directory /= name;
        std::string name = CWineText::ToUtf8(component);
        // Each lookup starts from the names already resolved, so a case-corrected directory is
        // used for the entries below it.
        if (!UnixPathExists(directory / name))
        {
            std::optional<std::string> other = FindIgnoringCase(directory, component);
            if (!other)
                return std::nullopt;
            name = std::move(*other);
        }
        names.push_back(std::move(name));
    }

    std::filesystem::path result = base;
    for (const std::string& name : names)
        result /= name;
    return result;
}

bool CWinePath::Exists(const CWinePrefix& prefix, std::wstring_view windowsPath)
{
    return ToUnix(prefix, windowsPath).has_value();
}
