#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One of Wine's registry files (system.reg, userdef.reg ...), read once as a
// whole and never written. Keys are looked up by their path relative to the
// file's root; key and value names compare without regard to letter case.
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

    // Hives of prefixes in daily use stay far below this.
    static constexpr std::uintmax_t MAXIMUM_FILE_SIZE = 256u << 20;

    struct NamedValue
    {
        std::wstring name;
        Value value;
    };

    explicit CWineRegistryFile(const std::filesystem::path& file);

    // False when the file is missing, is no regular file, is larger than
    // MAXIMUM_FILE_SIZE or does not carry the header.
    bool IsValid() const { return m_valid; }
    bool IsWin64() const { return m_win64; }

    // key is backslash-separated ("Software\Wine"); "@" or "" names the default value.
    std::optional<Value> FindValue(std::wstring_view key, std::wstring_view valueName) const;

    // Every readable value of key, in the file's order.
    std::vector<NamedValue> FindValues(std::wstring_view key) const;

private:
    // The line at position, without its line end; advances position past it.
    bool ReadLine(std::size_t& position, std::string_view& line) const;
    // Calls visit(name, reader) for each value line of key until it returns true.
    template <typename Visit> void VisitValues(std::wstring_view key, Visit visit) const;

    std::string m_text;
    bool m_valid = false;
    bool m_win64 = false;
};
