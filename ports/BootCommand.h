#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// What the LPR and USB ports send, after the open code, to switch a printer
// into its update mode: the monitor command, then the boot command packet.
class CBootCommand
{
public:
    static constexpr std::string_view MONITOR_COMMAND = "PIPE MONITOR";
    static constexpr std::string_view COMMAND_TEXT = "BOOT_UpdateMain 0\n";
    static constexpr std::size_t PACKET_SIZE = 21;

    using Packet = std::array<std::uint8_t, PACKET_SIZE>;

    // Length word (big-endian), command text, then (sum of all before + 1) mod 256.
    static constexpr Packet BuildPacket()
    {
        Packet packet{};
        packet[0] = static_cast<std::uint8_t>(COMMAND_TEXT.size() >> 8);
        packet[1] = static_cast<std::uint8_t>(COMMAND_TEXT.size() & 0xFF);
        for (std::size_t i = 0; i < COMMAND_TEXT.size(); ++i)
            packet[2 + i] = static_cast<std::uint8_t>(COMMAND_TEXT[i]);
        unsigned sum = 0;
        for (std::size_t i = 0; i + 1 < PACKET_SIZE; ++i)
            sum += packet[i];
        packet[PACKET_SIZE - 1] = static_cast<std::uint8_t>((sum + 1) & 0xFF);
        return packet;
    }

    static const Packet PACKET;
};

// Defined after the class: a constant member cannot call a member function of
// a class that is still incomplete.
inline constexpr CBootCommand::Packet CBootCommand::PACKET = CBootCommand::BuildPacket();

static_assert(CBootCommand::COMMAND_TEXT.size() + 3 == CBootCommand::PACKET_SIZE);
static_assert(CBootCommand::PACKET[20] == 0xE8);
