#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The resources a program carries inside itself: its string table, its binary
// resources (looked up by type and ID) and the key its firmware image is
// scrambled with. Code reads them through Current(), which start-up points at
// the program's own module and tests point at tables of their own.
class CResourceModule
{
public:
    struct StringEntry
    {
        unsigned id;
        std::wstring_view text;
    };

    struct BinaryEntry
    {
        std::wstring_view type;
        unsigned id;
        std::span<const std::uint8_t> bytes;
    };

    CResourceModule() = default;
    CResourceModule(std::span<const StringEntry> strings, std::span<const BinaryEntry> binaries,
                    std::string_view imageKey);

    // Empty when the table holds no string of that ID.
    std::optional<std::wstring> LoadString(unsigned id) const;

    // Type names compare without regard to ASCII letter case, as resource
    // types do on the platform the firmware format comes from.
    std::optional<std::span<const std::uint8_t>> FindResource(unsigned id, std::wstring_view type) const;

    std::string_view ImageKey() const { return m_imageKey; }

    // Hands back to the system the memory pages wholly inside bytes when they
    // are a read-only part of the program's file, as embedded resources are:
    // should they be read again, they come back from the file. Bytes anywhere
    // else stay as they are.
    static void ReleasePages(std::span<const std::uint8_t> bytes);

    // The module that resource look-ups use; an empty module until set.
    static const CResourceModule& Current();
    // Returns the module that was current before.
    static const CResourceModule* SetCurrent(const CResourceModule* module);

private:
    std::span<const StringEntry> m_strings;
    std::span<const BinaryEntry> m_binaries;
    std::string_view m_imageKey;

    static const CResourceModule* s_current;
};
