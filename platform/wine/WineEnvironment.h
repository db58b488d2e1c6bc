#pragma once

#include "platform/wine/WineRegistryFile.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The Windows environment variables a program in the prefix would see that
// come from the prefix itself: the machine's environment key and the folders
// Wine derives from the registry. The Unix environment is left out: its values
// are Unix paths, which mean nothing on the Windows side. The variables come
// from machine, the prefix's HKEY_LOCAL_MACHINE file, which must outlive the
// object.
class CWineEnvironment
{
public:
    explicit CWineEnvironment(const CWineRegistryFile& machine);

    // Replaces each %NAME% of a known variable by its value; names compare
    // without regard to letter case, unknown ones and lone percent signs stay
    // as they are. Nothing when the result would be longer than maximumLength
    // characters: expansion stops as soon as it is.
    std::optional<std::wstring> Expand(std::wstring_view text, std::size_t maximumLength) const;

private:
    const CWineRegistryFile& m_machine;
};
