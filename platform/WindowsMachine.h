#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The Windows machine whose registry and files the installer reads, where
// Windows programs such as Loomdeck keep theirs: on Windows the computer
// itself; on Linux a Wine prefix, read straight from its files. Nothing is
// ever written.
class CWindowsMachine
{
public:
    enum class Root
    {
        LOCAL_MACHINE,
        USERS,
    };

    // The machine this user's Windows programs see: on Windows the computer;
    // on Linux the prefix of $WINEPREFIX, else ~/.wine, as Wine chooses.
    static CWindowsMachine FromEnvironment();

    // On Linux the Wine prefix in that directory. Windows has no other
    // machine than the computer, and ignores it.
    explicit CWindowsMachine(std::filesystem::path prefixRoot);

    const std::filesystem::path& PrefixRoot() const { return m_prefixRoot; }

    /*
     * Copies the data of one value into buffer as NUL-terminated text,
     * stopping at its first NUL; an expandable string has its %variables%
     * expanded first. A value whose text (with a terminating NUL) does not
     * fit buffer counts as not found and leaves the buffer untouched. Which
     * registry views are asked differs: Linux reads the prefix as a 32-bit
     * program sees it; Windows asks the 32-bit view, then the 64-bit view.
     */
    bool GetStringValue(Root root, std::wstring_view subKey, std::wstring_view valueName,
                        std::span<wchar_t> buffer) const;

    // Whether a file or directory exists at a Windows path; a relative path
    // starts at the current directory.
    bool Exists(std::wstring_view path) const;

    // Every byte of the regular file at a Windows path, of at most
    // maximumSize bytes; nothing when it is anything else, cannot be read, or
    // is held by a writer (see each platform's source for how far that goes).
    std::optional<std::string> ReadFileBytes(std::wstring_view path, std::uintmax_t maximumSize) const;

private:
    std::filesystem::path m_prefixRoot;
};
