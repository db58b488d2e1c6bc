/*
 * Answers registry queries from a prefix's files. HKEY_LOCAL_MACHINE lookups go through the 32-bit
 * key path when the machine file is win64, and HKEY_USERS lookups reach only .DEFAULT.
 * GetStringValue turns a found value's bytes into NUL-terminated wide text in the caller's buffer,
 * expanding expandable strings with CWineEnvironment against the machine file. Each FindValue or
 * GetStringValue call reads the files anew, but within GetStringValue the machine file is parsed
 * at most once.
 */
#include "platform/wine/WineRegistry.h"

#include "platform/wine/WineEnvironment.h"
#include "platform/wine/WineText.h"

#include <algorithm>
#include <utility>

namespace
{
constexpr std::wstring_view DEFAULT_USER = L".DEFAULT";
constexpr std::wstring_view SOFTWARE = L"Software";
constexpr std::wstring_view WOW64_NODE = L"Wow6432Node";
constexpr std::wstring_view SHARED_CLASSES = L"Classes";

constexpr std::uint32_t REG_EXPAND_SZ = 2;

// Splits off the first backslash-separated component.
std::pair<std::wstring_view, std::wstring_view> SplitFirst(std::wstring_view path)
{
    const std::size_t separator = path.find(L'\\');
    if (separator == std::wstring_view::npos)
        return {path, {}};
    return {path.substr(0, separator), path.substr(separator + 1)};
}

std::wstring_view WithoutLeadingBackslashes(std::wstring_view path)
{
    while (!path.empty() && path.front() == L'\\')
        path.remove_prefix(1);
    return path;
}

// In a 64-bit prefix a 32-bit program's HKLM\Software\X is stored under
// HKLM\Software\Wow6432Node\X; Software\Classes is shared by both views.
std::wstring ThirtyTwoBitView(std::wstring_view subKey)
{
    subKey = WithoutLeadingBackslashes(subKey);
    const auto [first, rest] = SplitFirst(subKey);
    const std::wstring_view second = SplitFirst(rest).first;
    // Example: "Software\Wine" becomes "Software\Wow6432Node\Wine". Keys outside Software,
    // "Software" alone, "Software\Classes\..." and keys already under Wow6432Node are returned as
    // given, minus leading backslashes.
    if (!CWineText::EqualIgnoringCase(first, SOFTWARE) || rest.empty() ||
        CWineText::EqualIgnoringCase(second, WOW64_NODE) || CWineText::EqualIgnoringCase(second, SHARED_CLASSES))
        return std::wstring(subKey);
    return std::wstring(first) + L'\\' + std::wstring(WOW64_NODE) + L'\\' + std::wstring(rest);
}

std::u16string UnitsOf(const std::vector<std::uint8_t>& data)
{
    std::u16string units;
    // Bytes pair up little-endian into code units; an odd trailing byte is dropped.
    for (std::size_t i = 0; i + 1 < data.size(); i += 2)
        units.push_back(char16_t(data[i] | (data[i + 1] << 8)));
    return units;
}
}

CWineRegistry::CWineRegistry(CWinePrefix prefix) : m_prefix(std::move(prefix))
{
}

std::optional<CWineRegistryFile::Value> CWineRegistry::FindValue(Root root, std::wstring_view subKey,
                                                                 std::wstring_view valueName) const
{
    if (root == Root::LOCAL_MACHINE)
    {
        const CWineRegistryFile file = MachineFile();
        return file.FindValue(ThirtyTwoBitKey(file, subKey), valueName);
    }

    // Only the default user's hive lives in a file of its own.
    const auto [user, rest] = SplitFirst(WithoutLeadingBackslashes(subKey));
    // Any other user under HKEY_USERS is not found. rest is the path below .DEFAULT inside
    // userdef.reg, looked up without the 32-bit mapping.
    if (!CWineText::EqualIgnoringCase(user, DEFAULT_USER))
        return std::nullopt;
    return CWineRegistryFile(m_prefix.DefaultUserRegistryFile()).FindValue(rest, valueName);
}

CWineRegistryFile CWineRegistry::MachineFile() const
{
    return CWineRegistryFile(m_prefix.MachineRegistryFile());
}

std::wstring CWineRegistry::ThirtyTwoBitKey(const CWineRegistryFile& file, std::wstring_view subKey)
{
    return file.IsWin64() ? ThirtyTwoBitView(subKey) : std::wstring(subKey);
}

std::wstring CWineRegistry::TextOf(const CWineRegistryFile::Value& value)
{
    const std::u16string units = UnitsOf(value.data);
    // Text ends at the first NUL code unit, or at the end of the data when none is stored.
    return CWineText::FromUtf16(std::u16string_view(units).substr(0, units.find(u'\0')));
}

bool CWineRegistry::GetStringValue(Root root, std::wstring_view subKey, std::wstring_view valueName,
                                   std::span<wchar_t> buffer) const
{
    // The machine's file, once read, also serves the variables of an expandable string.
    std::optional<CWineRegistryFile> machine;
    std::optional<CWineRegistryFile::Value> value;
    if (root == Root::LOCAL_MACHINE)
    {
        machine.emplace(MachineFile());
        value = machine->FindValue(ThirtyTwoBitKey(*machine, subKey), valueName);
    }
    else
        value = FindValue(root, subKey, valueName);
    if (!value)
        return false;

    std::wstring text = TextOf(*value);
    if (value->type == REG_EXPAND_SZ)
    {
        // What counts is whether the expanded text fits.
        if (!machine)
            machine.emplace(MachineFile());
        // The expansion limit leaves room for the terminator, and the UTF-16 length of the result
        // is checked again, since that is what the buffer must hold. An empty buffer gives a limit
        // of 0, and even empty text then fails the +1 check.
        const std::optional<std::wstring> expanded =
            CWineEnvironment(*machine).Expand(text, buffer.empty() ? 0 : buffer.size() - 1);
        if (!expanded || CWineText::ToUtf16(*expanded).size() + 1 > buffer.size())
            return false;
        text = *expanded;
    }
    else
    {
        const std::u16string units = UnitsOf(value->data);
        const bool terminated = units.find(u'\0') != std::u16string::npos;
        // Unexpanded data must fit whole, two bytes per unit. For example, with a 4-unit buffer,
        // 10 bytes of data fail even if a NUL comes early, and unterminated data needs one spare
        // unit.
        if (value->data.size() > buffer.size() * 2 || (!terminated && units.size() + 1 > buffer.size()))
            return false;
    }
    // The checks above bound the text to fewer characters than buffer.size(), leaving the last
    // slot for the terminator.
    std::copy(text.begin(), text.end(), buffer.begin());
    buffer[text.size()] = L'\0';
    return true;
}
