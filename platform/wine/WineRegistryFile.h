#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One of Wine's registry files (system.reg, userdef.reg ...), read as text and
// never written. Keys are looked up by their path relative to the file's root;
// key and value names compare without regard to letter case.
class CWineRegistryFile
{
public:
    static constexpr std::string_view HEADER = "WINE REGISTRY Version 2";
    static constexpr std::string_view ARCH_WIN64 = "#arch=win64";

    static constexpr std::uint32_t REG_SZ = 1;
    static constexpr std::uint32_t REG_BINARY = 3;
    static constexpr std::uint32_t REG_DWORD = 4;

    struct Value
    {
        std::uint32_t type = 0;
        // As the registry stores it: strings as UTF-16LE with their terminating NUL.
        std::vector<std::uint8_t> data;
    };

    explicit CWineRegistryFile(const std::filesystem::path& file);

    // False when the file is missing or does not carry the header.
    bool IsValid() const { return m_valid; }
    bool IsWin64() const { return m_win64; }

    // key is backslash-separated ("Software\Wine"); "@" or "" names the default value.
    std::optional<Value> FindValue(std::wstring_view key, std::wstring_view valueName);

private:
    bool ReadLine(std::string& line);

    std::ifstream m_stream;
    bool m_valid = false;
    bool m_win64 = false;
};
