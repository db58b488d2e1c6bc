/*
 * Looks up strings and binary resources by a linear scan over spans the module does not own,
 * returning the first match. A process-wide pointer selects the current module.
 */
#include "platform/ResourceModule.h"

#include <algorithm>
#include <utility>

namespace
{
// Current() falls back to this default-built module. Its spans are empty, so every look-up returns
// nullopt.
const CResourceModule kEmptyModule;

bool EqualsIgnoringAsciiCase(std::wstring_view a, std::wstring_view b)
{
    // Only A to Z are folded, so any other character must match exactly.
    const auto lower = [](wchar_t c) { return (c >= L'A' && c <= L'Z') ? wchar_t(c - L'A' + L'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](wchar_t x, wchar_t y) { return lower(x) == lower(y); });
}
}

const CResourceModule* CResourceModule::s_current = nullptr;

CResourceModule::CResourceModule(std::span<const StringEntry> strings, std::span<const BinaryEntry> binaries,
                                 std::string_view imageKey)
    : m_strings(strings), m_binaries(binaries), m_imageKey(imageKey)
{
}

std::optional<std::wstring> CResourceModule::LoadString(unsigned id) const
{
    for (const StringEntry& entry : m_strings)
        if (entry.id == id)
            return std::wstring(entry.text);
    return std::nullopt;
}

std::optional<std::span<const std::uint8_t>> CResourceModule::FindResource(unsigned id, std::wstring_view type) const
{
    for (const BinaryEntry& entry : m_binaries)
        if (entry.id == id && EqualsIgnoringAsciiCase(entry.type, type))
            return entry.bytes;
    return std::nullopt;
}

const CResourceModule& CResourceModule::Current()
{
    return s_current ? *s_current : kEmptyModule;
}

const CResourceModule* CResourceModule::SetCurrent(const CResourceModule* module)
{
    // Installs the new module and returns the old one so the caller can restore it. Passing
    // nullptr makes Current() fall back to the empty module.
    return std::exchange(s_current, module);
}
