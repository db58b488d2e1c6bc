#include "platform/wine/WineRegistry.h"

#include "platform/wine/WineRegistryFile.h"
#include "platform/wine/WineText.h"

#include <algorithm>
#include <utility>

namespace
{
constexpr std::wstring_view DEFAULT_USER = L".DEFAULT";
constexpr std::wstring_view SOFTWARE = L"Software";
constexpr std::wstring_view WOW64_NODE = L"Wow6432Node";
constexpr std::wstring_view SHARED_CLASSES = L"Classes";

// Splits off the first backslash-separated component.
std::pair<std::wstring_view, std::wstring_view> SplitFirst(std::wstring_view path)
{
    const std::size_t separator = path.find(L'\\');
    if (separator == std::wstring_view::npos)
        return {path, {}};
    return {path.substr(0, separator), path.substr(separator + 1)};
}

// In a 64-bit prefix a 32-bit program's HKLM\Software\X is stored under
// HKLM\Software\Wow6432Node\X; Software\Classes is shared by both views.
std::wstring ThirtyTwoBitView(std::wstring_view subKey)
{
    while (!subKey.empty() && subKey.front() == L'\\')
        subKey.remove_prefix(1);
    const auto [first, rest] = SplitFirst(subKey);
    const std::wstring_view second = SplitFirst(rest).first;
    if (!CWineText::EqualIgnoringCase(first, SOFTWARE) || rest.empty() ||
        CWineText::EqualIgnoringCase(second, WOW64_NODE) || CWineText::EqualIgnoringCase(second, SHARED_CLASSES))
        return std::wstring(subKey);
    return std::wstring(first) + L'\\' + std::wstring(WOW64_NODE) + L'\\' + std::wstring(rest);
}
}

CWineRegistry::CWineRegistry(CWinePrefix prefix) : m_prefix(std::move(prefix))
{
}

bool CWineRegistry::GetStringValue(Root root, std::wstring_view subKey, std::wstring_view valueName,
                                   std::span<wchar_t> buffer) const
{
    std::optional<CWineRegistryFile::Value> value;
    if (root == Root::LOCAL_MACHINE)
    {
        CWineRegistryFile file(m_prefix.MachineRegistryFile());
        value = file.FindValue(file.IsWin64() ? ThirtyTwoBitView(subKey) : std::wstring(subKey), valueName);
    }
    else
    {
        // Only the default user's hive lives in a file of its own.
        while (!subKey.empty() && subKey.front() == L'\\')
            subKey.remove_prefix(1);
        const auto [user, rest] = SplitFirst(subKey);
        if (!CWineText::EqualIgnoringCase(user, DEFAULT_USER))
            return false;
        value = CWineRegistryFile(m_prefix.DefaultUserRegistryFile()).FindValue(rest, valueName);
    }
    if (!value)
        return false;

    std::u16string units;
    for (std::size_t i = 0; i + 1 < value->data.size(); i += 2)
        units.push_back(char16_t(value->data[i] | (value->data[i + 1] << 8)));
    const std::size_t end = units.find(u'\0');
    const bool terminated = end != std::u16string::npos;
    if (value->data.size() > buffer.size() * 2 || (!terminated && units.size() + 1 > buffer.size()))
        return false;

    const std::wstring text = CWineText::FromUtf16(std::u16string_view(units).substr(0, end));
    std::copy(text.begin(), text.end(), buffer.begin());
    buffer[text.size()] = L'\0';
    return true;
}
