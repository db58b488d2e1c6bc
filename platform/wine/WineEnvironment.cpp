#include "platform/wine/WineEnvironment.h"

#include "platform/wine/WineRegistry.h"
#include "platform/wine/WineText.h"

#include <array>
#include <map>
#include <utility>

namespace
{
// Values that refer to further variables are followed this deep, no further.
constexpr int MAXIMUM_DEPTH = 4;

// Wine stores the current control set as a link; its data sits in the first set.
constexpr std::array<std::wstring_view, 2> ENVIRONMENT_KEYS{
    L"System\\CurrentControlSet\\Control\\Session Manager\\Environment",
    L"System\\ControlSet001\\Control\\Session Manager\\Environment",
};

constexpr std::wstring_view CURRENT_VERSION = L"Software\\Microsoft\\Windows\\CurrentVersion";
constexpr std::wstring_view NT_CURRENT_VERSION = L"Software\\Microsoft\\Windows NT\\CurrentVersion";
constexpr std::wstring_view PROFILE_LIST = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

struct DerivedVariable
{
    std::wstring_view name;
    std::wstring_view key;
    std::wstring_view value;
    // Where a win64 prefix keeps the 32-bit program's value when its own view lacks it.
    std::wstring_view wow64Value;
};

// What Wine sets at process start from the registry; read through the 32-bit
// view, so a 32-bit program's ProgramFiles is "Program Files (x86)" in a
// 64-bit prefix, as it should be.
constexpr std::array DERIVED_VARIABLES{
    DerivedVariable{L"ProgramFiles", CURRENT_VERSION, L"ProgramFilesDir", L"ProgramFilesDir (x86)"},
    DerivedVariable{L"ProgramFiles(x86)", CURRENT_VERSION, L"ProgramFilesDir (x86)", L""},
    DerivedVariable{L"CommonProgramFiles", CURRENT_VERSION, L"CommonFilesDir", L"CommonFilesDir (x86)"},
    DerivedVariable{L"SystemRoot", NT_CURRENT_VERSION, L"SystemRoot", L""},
    DerivedVariable{L"windir", NT_CURRENT_VERSION, L"SystemRoot", L""},
    DerivedVariable{L"ProgramData", PROFILE_LIST, L"ProgramData", L""},
    DerivedVariable{L"ALLUSERSPROFILE", PROFILE_LIST, L"ProgramData", L""},
};

constexpr std::uint32_t REG_EXPAND_SZ = 2;

std::wstring Uppercase(std::wstring_view name)
{
    std::wstring upper(name);
    for (wchar_t& c : upper)
        c = CWineText::ToUpper(c);
    return upper;
}

/*
 * One expansion. A variable's value is worked out once per depth and kept, so
 * a value that names another several times costs no more than naming it once,
 * and every text stops growing as soon as it passes the length the caller
 * can take: neither the fan-out nor the depth of references can make the
 * work or the memory grow beyond that.
 */
class CExpansion
{
public:
    CExpansion(const CWineRegistryFile& machine, std::size_t maximumLength)
        : m_machine(machine), m_maximumLength(maximumLength)
    {
        for (std::wstring_view key : ENVIRONMENT_KEYS)
            for (CWineRegistryFile::NamedValue& named :
                 machine.FindValues(CWineRegistry::ThirtyTwoBitKey(machine, key)))
                m_environment.try_emplace(Uppercase(named.name), std::move(named.value));
    }

    // Appends text with its variables replaced to out; false once out is too long.
    bool Append(std::wstring_view text, int depth, std::wstring& out)
    {
        while (!text.empty())
        {
            const std::size_t open = text.find(L'%');
            const std::size_t close = open == std::wstring_view::npos ? open : text.find(L'%', open + 1);
            if (close == std::wstring_view::npos)
                break;
            out += text.substr(0, open);
            const Variable& variable = Get(text.substr(open + 1, close - open - 1), depth);
            if (variable.tooLong)
                return false;
            out += variable.known ? std::wstring_view(variable.value) : text.substr(open, close - open + 1);
            text.remove_prefix(close + 1);
            if (out.size() > m_maximumLength)
                return false;
        }
        out += text;
        return out.size() <= m_maximumLength;
    }

private:
    struct Variable
    {
        bool known = false;
        bool tooLong = false;
        std::wstring value;
    };

    const Variable& Get(std::wstring_view name, int depth)
    {
        static const Variable s_unknown;
        if (name.empty() || depth > MAXIMUM_DEPTH)
            return s_unknown;
        std::wstring upper = Uppercase(name);
        const auto cached = m_values.find({upper, depth});
        if (cached != m_values.end())
            return cached->second;
        Variable variable = Compute(upper, depth);
        return m_values.emplace(std::make_pair(std::move(upper), depth), std::move(variable)).first->second;
    }

    Variable Compute(const std::wstring& upperName, int depth)
    {
        Variable variable;
        std::optional<CWineRegistryFile::Value> value;
        if (const auto found = m_environment.find(upperName); found != m_environment.end())
            value = found->second;
        for (const DerivedVariable& derived : DERIVED_VARIABLES)
            if (!value && upperName == Uppercase(derived.name))
            {
                value = m_machine.FindValue(CWineRegistry::ThirtyTwoBitKey(m_machine, derived.key), derived.value);
                // A 32-bit program in a win64 prefix sees the 64-bit view's "(x86)" folder.
                if (!value && m_machine.IsWin64() && !derived.wow64Value.empty())
                    value = m_machine.FindValue(derived.key, derived.wow64Value);
            }
        if (!value && upperName == L"SYSTEMDRIVE")
        {
            const Variable& root = Get(L"SystemRoot", depth + 1);
            if (root.tooLong)
                variable.tooLong = true;
            else if (root.known && root.value.size() >= 2 && root.value[1] == L':')
                variable.known = true, variable.value = root.value.substr(0, 2);
            return variable;
        }
        if (!value)
            return variable;

        variable.known = true;
        const std::wstring text = CWineRegistry::TextOf(*value);
        if (value->type == REG_EXPAND_SZ)
            variable.tooLong = !Append(text, depth + 1, variable.value);
        else
        {
            variable.value = text;
            variable.tooLong = text.size() > m_maximumLength;
        }
        if (variable.tooLong)
            variable.value.clear();
        return variable;
    }

    const CWineRegistryFile& m_machine;
    const std::size_t m_maximumLength;
    std::map<std::wstring, CWineRegistryFile::Value> m_environment;
    std::map<std::pair<std::wstring, int>, Variable> m_values;
};
} // namespace

CWineEnvironment::CWineEnvironment(const CWineRegistryFile& machine) : m_machine(machine)
{
}

std::optional<std::wstring> CWineEnvironment::Expand(std::wstring_view text, std::size_t maximumLength) const
{
    CExpansion expansion(m_machine, maximumLength);
    std::wstring expanded;
    if (!expansion.Append(text, 0, expanded))
        return std::nullopt;
    return expanded;
}
