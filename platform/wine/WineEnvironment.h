#pragma once

#include <optional>
#include <string>
#include <string_view>

class CWineRegistry;

// The Windows environment variables a program in the prefix would see that
// come from the prefix itself: the machine's environment key and the folders
// Wine derives from the registry. The Unix environment is left out: its values
// are Unix paths, which mean nothing on the Windows side.
class CWineEnvironment
{
public:
    explicit CWineEnvironment(const CWineRegistry& registry);

    // Names compare without regard to letter case.
    std::optional<std::wstring> Get(std::wstring_view name) const;

    // Replaces each %NAME% of a known variable by its value; unknown ones and
    // lone percent signs stay as they are.
    std::wstring Expand(std::wstring_view text) const;

private:
    std::optional<std::wstring> Get(std::wstring_view name, int depth) const;
    std::wstring Expand(std::wstring_view text, int depth) const;

    const CWineRegistry& m_registry;
};
