#pragma once

#include "platform/wine/WinePrefix.h"
#include "platform/wine/WineRegistryFile.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

// The registry of a Wine prefix as a 32-bit Windows program sees it, read
// straight from the prefix's files: HKEY_LOCAL_MACHINE from system.reg and
// HKEY_USERS\.DEFAULT from userdef.reg. Nothing is ever written.
class CWineRegistry
{
public:
    enum class Root
    {
        LOCAL_MACHINE,
        USERS,
    };

    explicit CWineRegistry(CWinePrefix prefix);

    // Copies the data of one value into buffer as NUL-terminated text, stopping
    // at its first NUL. The value's type is not examined: its bytes are taken
    // as UTF-16 code units, as a Windows program reading it into a wide buffer
    // would; only an expandable string has its %variables% expanded first.
    // The buffer offers buffer.size() code units; a value whose data (with a
    // terminating NUL) does not fit counts as not found and leaves the buffer
    // untouched.
    bool GetStringValue(Root root, std::wstring_view subKey, std::wstring_view valueName,
                        std::span<wchar_t> buffer) const;

    // The value as stored, seen through the 32-bit view.
    std::optional<CWineRegistryFile::Value> FindValue(Root root, std::wstring_view subKey,
                                                      std::wstring_view valueName) const;

    // HKEY_LOCAL_MACHINE read once, for a run of look-ups.
    CWineRegistryFile MachineFile() const;

    // The key's path in file as the 32-bit view sees it.
    static std::wstring ThirtyTwoBitKey(const CWineRegistryFile& file, std::wstring_view subKey);

    // A value's data as UTF-16 text up to its first NUL.
    static std::wstring TextOf(const CWineRegistryFile::Value& value);

private:
    CWinePrefix m_prefix;
};
