#include "platform/WindowsMachine.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace
{
// The installer is a 64-bit program; a 32-bit Loomdeck writes to the 32-bit view.
constexpr REGSAM REGISTRY_VIEWS[] = {KEY_WOW64_32KEY, KEY_WOW64_64KEY};

HKEY RootKey(CWindowsMachine::Root root)
{
    return root == CWindowsMachine::Root::LOCAL_MACHINE ? HKEY_LOCAL_MACHINE : HKEY_USERS;
}

// Closes a handle when it goes out of scope.
class CFileHandle
{
public:
    explicit CFileHandle(HANDLE handle) : m_handle(handle) {}
    ~CFileHandle()
    {
        if (IsValid())
            CloseHandle(m_handle);
    }
    CFileHandle(const CFileHandle&) = delete;
    CFileHandle& operator=(const CFileHandle&) = delete;

    bool IsValid() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return m_handle; }

private:
    HANDLE m_handle;
};

/*
 * The value's text in one view, expanded when it is an expandable string.
 * Its type is otherwise not examined: the data is taken as UTF-16 up to its
 * first NUL, as a program reading it into a wide buffer would.
 */
std::optional<std::wstring> ReadValue(HKEY root, REGSAM view, const std::wstring& subKey, const std::wstring& valueName,
                                      std::size_t capacity)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, subKey.c_str(), 0, KEY_QUERY_VALUE | view, &key) != ERROR_SUCCESS)
        return std::nullopt;
    std::vector<wchar_t> data(capacity, L'\0');
    DWORD size = static_cast<DWORD>(capacity * sizeof(wchar_t));
    const LSTATUS status = RegGetValueW(key, nullptr, valueName.c_str(), RRF_RT_ANY, nullptr, data.data(), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    const std::size_t units = std::min<std::size_t>(size / sizeof(wchar_t), capacity);
    const auto end = std::find(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(units), L'\0');
    return std::wstring(data.begin(), end);
}
} // namespace

CWindowsMachine CWindowsMachine::FromEnvironment()
{
    return CWindowsMachine({});
}

CWindowsMachine::CWindowsMachine(std::filesystem::path prefixRoot) : m_prefixRoot(std::move(prefixRoot))
{
}

bool CWindowsMachine::GetStringValue(Root root, std::wstring_view subKey, std::wstring_view valueName,
                                     std::span<wchar_t> buffer) const
{
    if (buffer.empty())
        return false;
    for (const REGSAM view : REGISTRY_VIEWS)
    {
        const std::optional<std::wstring> text =
            ReadValue(RootKey(root), view, std::wstring(subKey), std::wstring(valueName), buffer.size());
        if (!text || text->size() + 1 > buffer.size())
            continue;
        std::copy(text->begin(), text->end(), buffer.begin());
        buffer[text->size()] = L'\0';
        return true;
    }
    return false;
}

bool CWindowsMachine::Exists(std::wstring_view path) const
{
    if (path.empty() || path.find(L'\0') != std::wstring_view::npos)
        return false;
    return GetFileAttributesW(std::wstring(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::optional<std::string> CWindowsMachine::ReadFileBytes(std::wstring_view path, std::uintmax_t maximumSize) const
{
    if (path.empty() || path.find(L'\0') != std::wstring_view::npos)
        return std::nullopt;

    // No sharing: while another program has the list open, above all one writing it, the read fails.
    const CFileHandle file(CreateFileW(std::wstring(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid() || GetFileType(file.Get()) != FILE_TYPE_DISK)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information{};
    LARGE_INTEGER size{};
    if (!GetFileInformationByHandle(file.Get(), &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || !GetFileSizeEx(file.Get(), &size) ||
        size.QuadPart < 0 || static_cast<std::uintmax_t>(size.QuadPart) > maximumSize)
        return std::nullopt;

    // A file that shrank meanwhile yields what was there.
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t filled = 0;
    while (filled < bytes.size())
    {
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - filled, INT_MAX));
        DWORD read = 0;
        if (!ReadFile(file.Get(), bytes.data() + filled, wanted, &read, nullptr))
            return std::nullopt;
        if (read == 0)
            break;
        filled += read;
    }
    bytes.resize(filled);
    return bytes;
}
