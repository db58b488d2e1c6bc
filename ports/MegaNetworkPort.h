#pragma once

#include "ports/NetworkPort.h"

#include <array>
#include <cstdint>

// A printer that takes its update-mode command and its data as plain TCP
// streams on two fixed ports; nothing is read back over TCP.
class CMegaNetworkPort : public CNetworkPort
{
public:
    static constexpr const wchar_t* STATUS_OID = L".1.3.6.1.4.1.47782.3.2.1.1";

    static constexpr std::uint16_t COMMAND_TCP_PORT = 9101;
    static constexpr std::uint16_t DATA_TCP_PORT = 9100;

    // 0x80, length 21, word 6, "BOOT_UpdateMain 0\n", text check byte, then a
    // frame check byte that brings the sum of all 25 bytes to 0xFF.
    static constexpr std::array<std::uint8_t, 25> BOOT_PACKET = {
        0x80, 0x00, 0x15, 0x00, 0x06, 0x42, 0x4F, 0x4F, 0x54, 0x5F, 0x55, 0x70, 0x64,
        0x61, 0x74, 0x65, 0x4D, 0x61, 0x69, 0x6E, 0x20, 0x30, 0x0A, 0xD6, 0xB9,
    };

    explicit CMegaNetworkPort(std::uint32_t address) : CNetworkPort(address) {}

    int QueryStatus(std::wstring& text) override;
    int EnterUpdateMode() override;
    int SendData(const std::uint8_t* data, std::uint32_t size, std::uint32_t chunk) override;
    // This kind has no open code.
    const char* GetOpenCode() override { return nullptr; }
};
