#pragma once

#include "platform/wine/WinePrefix.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <stdlib.h>

// A Wine prefix made from scratch in a temporary directory and removed
// afterwards, so tests never see the real ~/.wine. Drive C: is a directory
// named "windisk", reached only through dosdevices/c:, as Wine links it.
class CTemporaryWinePrefix
{
public:
    CTemporaryWinePrefix()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvane-wine-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary prefix");
        m_root = pattern;
        std::filesystem::create_directories(m_root / "dosdevices");
        std::filesystem::create_directories(DriveC());
        MapDrive('c', "../windisk");
    }
    ~CTemporaryWinePrefix()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    CTemporaryWinePrefix(const CTemporaryWinePrefix&) = delete;
    CTemporaryWinePrefix& operator=(const CTemporaryWinePrefix&) = delete;

    const std::filesystem::path& Root() const { return m_root; }
    CWinePrefix Prefix() const { return CWinePrefix(m_root); }
    std::filesystem::path DriveC() const { return m_root / "windisk"; }

    void MapDrive(char letter, const std::filesystem::path& target) const
    {
        std::filesystem::create_directory_symlink(target, m_root / "dosdevices" / std::string{letter, ':'});
    }

    // Writes a registry file the way Wine does: header, root comment, arch
    // line, then body (keys and values as Wine writes them).
    void WriteSystemRegistry(std::string_view arch, std::string_view body) const
    {
        Write(m_root / "system.reg", RegistryText("\\\\Machine", arch, body));
    }
    void WriteDefaultUserRegistry(std::string_view arch, std::string_view body) const
    {
        Write(m_root / "userdef.reg", RegistryText("\\\\User\\\\.Default", arch, body));
    }

    // A file below drive C:, given by its Unix path relative to the drive.
    std::filesystem::path WriteOnDriveC(const std::filesystem::path& relative, std::string_view content) const
    {
        const std::filesystem::path path = DriveC() / relative;
        std::filesystem::create_directories(path.parent_path());
        Write(path, content);
        return path;
    }

    static void Write(const std::filesystem::path& path, std::string_view content)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(content.data(), std::streamsize(content.size()));
    }

private:
    static std::string RegistryText(std::string_view root, std::string_view arch, std::string_view body)
    {
        std::string text = "WINE REGISTRY Version 2\n;; All keys relative to ";
        text += root;
        text += "\n\n#arch=";
        text += arch;
        text += "\n\n";
        text += body;
        return text;
    }

    std::filesystem::path m_root;
};
