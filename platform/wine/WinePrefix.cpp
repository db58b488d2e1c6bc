/*
 * Locates a Wine prefix and names the files inside it. FromEnvironment takes WINEPREFIX, else the
 * home directory plus .wine, and the other methods join fixed names onto the root.
 */
#include "platform/wine/WinePrefix.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <utility>

namespace
{
constexpr const char* PREFIX_VARIABLE = "WINEPREFIX";
constexpr const char* DEFAULT_PREFIX_NAME = ".wine";
}

CWinePrefix::CWinePrefix(std::filesystem::path root) : m_root(std::move(root))
{
}

CWinePrefix CWinePrefix::FromEnvironment()
{
    const char* prefix = std::getenv(PREFIX_VARIABLE);
    if (prefix && *prefix)
        return CWinePrefix(prefix);

    const char* home = std::getenv("HOME");
    // An unset or empty HOME falls back to the password database. With no entry there either, the
    // prefix becomes the relative ".wine".
    if (!home || !*home)
    {
        const passwd* entry = getpwuid(getuid());
        home = entry && entry->pw_dir ? entry->pw_dir : "";
    }
    return CWinePrefix(std::filesystem::path(home) / DEFAULT_PREFIX_NAME);
}

std::filesystem::path CWinePrefix::MachineRegistryFile() const
{
    return m_root / "system.reg";
}

std::filesystem::path CWinePrefix::DefaultUserRegistryFile() const
{
    return m_root / "userdef.reg";
}

std::filesystem::path CWinePrefix::DriveLink(wchar_t letter) const
{
    // Only A to Z are lowered, so 'C' and 'c' both give dosdevices/c:.
    const char lower = char(letter >= L'A' && letter <= L'Z' ? letter - L'A' + L'a' : letter);
    return m_root / "dosdevices" / std::string{lower, ':'};
}
