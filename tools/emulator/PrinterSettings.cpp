/*
 * Maps connection kinds to and from their names, and derives from the settings the open code,
 * status form and status word the simulated printer uses.
 */
#include "tools/emulator/PrinterSettings.h"

#include "ports/OpenCodeTable.h"

#include <array>
#include <utility>

namespace
{
// One table serves both lookups, so names and kinds stay paired; names are matched exactly, case
// included.
constexpr std::array<std::pair<std::string_view, EConnectionKind>, 4> KIND_NAMES = {{
    {"Ethernet1", EConnectionKind::ETHERNET1},
    {"Ethernet2", EConnectionKind::ETHERNET2},
    {"Ethernet3", EConnectionKind::ETHERNET3},
    {"USB", EConnectionKind::USB},
}};
}

std::optional<EConnectionKind> CPrinterSettings::KindFromName(std::string_view name)
{
    for (const auto& [text, kind] : KIND_NAMES)
        if (text == name)
            return kind;
    // An unknown name gives no kind rather than a default.
    return std::nullopt;
}

std::string_view CPrinterSettings::KindName(EConnectionKind kind)
{
    for (const auto& [text, value] : KIND_NAMES)
        if (value == kind)
            return text;
    // A kind not in the table gives an empty name.
    return {};
}

int CPrinterSettings::ExpectedOpenCode() const
{
    switch (m_kind)
    {
    case EConnectionKind::ETHERNET1:
    case EConnectionKind::USB:
        return COpenCodeTable::CODE_A;
    case EConnectionKind::ETHERNET2:
        return COpenCodeTable::CODE_B;
    case EConnectionKind::ETHERNET3:
        break;
    }
    // ETHERNET3 gets -1, the negative index that CheckOpenCode() treats as taking no open code.
    return -1;
}

bool CPrinterSettings::UsesFixedStatusForm() const
{
    return m_kind == EConnectionKind::ETHERNET1 || m_kind == EConnectionKind::USB;
}

std::uint32_t CPrinterSettings::StatusWord() const
{
    // READY_BIT is set exactly when m_subPowerOff is true, whatever m_otherStatusBits holds in
    // that bit.
    return (m_otherStatusBits & ~READY_BIT) | (m_subPowerOff ? READY_BIT : 0u);
}
