#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// How the printer reads the units of an update-mode entry. Each check returns
// an empty text when the unit is what it should be, else why it is not.
// The printer keeps its own copy of the command texts rather than borrowing
// the installer's, so that a wrong byte on either side shows up in tests.
class CPrinterCommandCheck
{
public:
    static constexpr std::string_view MONITOR_COMMAND = "PIPE MONITOR";
    static constexpr std::string_view BOOT_COMMAND_TEXT = "BOOT_UpdateMain 0\n";
    static constexpr std::size_t BOOT_PACKET_SIZE = 21;
    static constexpr std::size_t RAW_BOOT_PACKET_SIZE = 25;
    static constexpr std::uint8_t RAW_FRAME_START = 0x80;
    static constexpr std::uint16_t RAW_COMMAND_KIND = 6;

    // Against open code expectedIndex of COpenCodeTable.
    static std::string CheckOpenCode(const std::uint8_t* data, std::size_t size, int expectedIndex);
    static std::string CheckMonitorCommand(const std::uint8_t* data, std::size_t size);
    // Length word, command text, (sum of the 20 bytes before + 1) mod 256.
    static std::string CheckBootPacket(const std::uint8_t* data, std::size_t size);
    // 0x80, length 21, kind 6, command text, text check byte, frame check byte.
    static std::string CheckRawBootPacket(const std::uint8_t* data, std::size_t size);
    // Whether a unit looks like an open code at all (as opposed to print data).
    static bool LooksLikeOpenCode(const std::uint8_t* data, std::size_t size);
};
