#include "platform/wine/WineEnvironment.h"

#include "platform/wine/WineRegistry.h"
#include "platform/wine/WineRegistryFile.h"
#include "platform/wine/WineText.h"

#include <array>

namespace
{
// Values that refer to further variables are followed this deep, no further.
constexpr int MAXIMUM_DEPTH = 4;

// Wine stores the current control set as a link; its data sits in the first set.
constexpr std::array<std::wstring_view, 2> ENVIRONMENT_KEYS{
    L"System\\CurrentControlSet\\Control\\Session Manager\\Environment",
    L"System\\ControlSet001\\Control\\Session Manager\\Environment",
};

struct DerivedVariable
{
    std::wstring_view name;
    std::wstring_view key;
    std::wstring_view value;
};

// What Wine sets at process start from the registry; read through the 32-bit
// view, so a 32-bit program's ProgramFiles is "Program Files (x86)" in a
// 64-bit prefix, as it should be.
constexpr std::array DERIVED_VARIABLES{
    DerivedVariable{L"ProgramFiles", L"Software\\Microsoft\\Windows\\CurrentVersion", L"ProgramFilesDir"},
    DerivedVariable{L"ProgramFiles(x86)", L"Software\\Microsoft\\Windows\\CurrentVersion", L"ProgramFilesDir (x86)"},
    DerivedVariable{L"CommonProgramFiles", L"Software\\Microsoft\\Windows\\CurrentVersion", L"CommonFilesDir"},
    DerivedVariable{L"SystemRoot", L"Software\\Microsoft\\Windows NT\\CurrentVersion", L"SystemRoot"},
    DerivedVariable{L"windir", L"Software\\Microsoft\\Windows NT\\CurrentVersion", L"SystemRoot"},
    DerivedVariable{L"ProgramData", L"Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList", L"ProgramData"},
    DerivedVariable{L"ALLUSERSPROFILE", L"Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList",
                    L"ProgramData"},
};

constexpr std::uint32_t REG_EXPAND_SZ = 2;
}

CWineEnvironment::CWineEnvironment(const CWineRegistry& registry) : m_registry(registry)
{
}

std::optional<std::wstring> CWineEnvironment::Get(std::wstring_view name) const
{
    return Get(name, 0);
}

std::wstring CWineEnvironment::Expand(std::wstring_view text) const
{
    return Expand(text, 0);
}

std::optional<std::wstring> CWineEnvironment::Get(std::wstring_view name, int depth) const
{
    if (name.empty() || depth > MAXIMUM_DEPTH)
        return std::nullopt;

    std::optional<CWineRegistryFile::Value> value;
    for (std::wstring_view key : ENVIRONMENT_KEYS)
        if ((value = m_registry.FindValue(CWineRegistry::Root::LOCAL_MACHINE, key, name)))
            break;
    for (const DerivedVariable& derived : DERIVED_VARIABLES)
        if (!value && CWineText::EqualIgnoringCase(name, derived.name))
            value = m_registry.FindValue(CWineRegistry::Root::LOCAL_MACHINE, derived.key, derived.value);
    if (!value && CWineText::EqualIgnoringCase(name, L"SystemDrive"))
    {
        const std::optional<std::wstring> root = Get(L"SystemRoot", depth + 1);
        if (root && root->size() >= 2 && (*root)[1] == L':')
            return root->substr(0, 2);
    }
    if (!value)
        return std::nullopt;

    const std::wstring text = CWineRegistry::TextOf(*value);
    return value->type == REG_EXPAND_SZ ? Expand(text, depth + 1) : text;
}

std::wstring CWineEnvironment::Expand(std::wstring_view text, int depth) const
{
    std::wstring expanded;
    while (!text.empty())
    {
        const std::size_t open = text.find(L'%');
        const std::size_t close = open == std::wstring_view::npos ? open : text.find(L'%', open + 1);
        if (close == std::wstring_view::npos)
            break;
        expanded += text.substr(0, open);
        const std::optional<std::wstring> value = Get(text.substr(open + 1, close - open - 1), depth);
        if (value)
        {
            expanded += *value;
            text.remove_prefix(close + 1);
        }
        else
        {
            expanded += text.substr(open, close - open + 1);
            text.remove_prefix(close + 1);
        }
    }
    return expanded + std::wstring(text);
}
