#pragma once

#include "platform/wine/WineRegistryFile.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class CWineRegistry;

// The Windows environment variables a program in the prefix would see that
// come from the prefix itself: the machine's environment key and the folders
// Wine derives from the registry. The Unix environment is left out: its values
// are Unix paths, which mean nothing on the Windows side. The machine's
// registry file is read once, when the object is made.
class CWineEnvironment
{
public:
    explicit CWineEnvironment(const CWineRegistry& registry);

    // Replaces each %NAME% of a known variable by its value; names compare
    // without regard to letter case, unknown ones and lone percent signs stay
    // as they are. Nothing when the result would be longer than maximumLength
    // characters: expansion stops as soon as it is.
    std::optional<std::wstring> Expand(std::wstring_view text, std::size_t maximumLength) const;

private:
    CWineRegistryFile m_machine;
};
