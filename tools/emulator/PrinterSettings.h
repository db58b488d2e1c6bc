#pragma once

#include "tools/emulator/PrinterFaults.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How the simulated printer is attached. The kind decides which open code it
// expects (A for Ethernet1 and USB, B for Ethernet2, none for Ethernet3), how its
// STATUS value is written, and on which channels it takes the update-mode entry
// and the image.
enum class EConnectionKind
{
    ETHERNET1,
    ETHERNET2,
    ETHERNET3,
    USB,
};

// Everything that makes one simulated printer what it is.
class CPrinterSettings
{
public:
    static constexpr std::uint32_t READY_BIT = 0x80000000u;

    EConnectionKind m_kind = EConnectionKind::ETHERNET2;
    std::string m_model = "SK-1600";
    std::string m_version = "2.10";
    // The SUB power switch: off sets bit 31 of the status word, which the
    // installer reads as "ready to take firmware".
    bool m_subPowerOff = true;
    // The other 31 bits of the status word.
    std::uint32_t m_otherStatusBits = 0x0000000A;
    std::chrono::milliseconds m_installDuration{3000};
    // While installing: answer status queries with the old version (true) or
    // not at all (false).
    bool m_answerWhileInstalling = true;
    CPrinterFaults m_faults;

    // "Ethernet1", "Ethernet2", "Ethernet3", "USB" (exact spelling).
    static std::optional<EConnectionKind> KindFromName(std::string_view name);
    static std::string_view KindName(EConnectionKind kind);

    // Index into COpenCodeTable of the open code this kind expects, or -1 for none.
    int ExpectedOpenCode() const;
    // True when STATUS is the bare 8 hex digits; false for the tagged "0108..." form.
    bool UsesFixedStatusForm() const;
    std::uint32_t StatusWord() const;
};
