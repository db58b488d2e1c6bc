#pragma once

#include <filesystem>

// The directory a Windows program under Wine sees as its machine: registry
// files at the top, drives as symbolic links in dosdevices/.
class CWinePrefix
{
public:
    explicit CWinePrefix(std::filesystem::path root);

    // $WINEPREFIX, else ~/.wine, as Wine itself chooses.
    static CWinePrefix FromEnvironment();

    const std::filesystem::path& Root() const { return m_root; }

    // HKEY_LOCAL_MACHINE.
    std::filesystem::path MachineRegistryFile() const;
    // HKEY_USERS\.DEFAULT.
    std::filesystem::path DefaultUserRegistryFile() const;
    // The link for drive letter (either case) that leads to the drive's root.
    std::filesystem::path DriveLink(wchar_t letter) const;

private:
    std::filesystem::path m_root;
};
