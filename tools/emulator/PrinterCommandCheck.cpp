/*
 * Checks the units the installer sends to put the printer into update mode, returning a readable
 * reason for the first thing wrong or an empty string. Open codes are compared against the entries
 * of COpenCodeTable, and a swapped code is told apart from a corrupted one. Boot packets are
 * checked field by field: size, then length and kind, then text, then check bytes, so each message
 * names the first field that breaks. Check bytes are sums of bytes modulo 256.
 */
#include "tools/emulator/PrinterCommandCheck.h"

#include "ports/OpenCodeTable.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace
{
constexpr std::string_view OPEN_CODE_PREFIX = "OPEN CODE=";

std::string Hex(unsigned value, int digits)
{
    char text[16];
    // digits sets the minimum width: Hex(0x12, 4) gives "0x0012".
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

// Sums data[from, to) and keeps the low byte; example: 0xFF and 0x02 give 0x01.
unsigned Sum(const std::uint8_t* data, std::size_t from, std::size_t to)
{
    unsigned sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += data[i];
    return sum & 0xFF;
}

std::string CheckCommandText(const std::uint8_t* text)
{
    // Reads exactly BOOT_COMMAND_TEXT.size() bytes, 18, from text; both packet checks test the
    // packet size first, so those bytes are there.
    if (std::memcmp(text, CPrinterCommandCheck::BOOT_COMMAND_TEXT.data(), CPrinterCommandCheck::BOOT_COMMAND_TEXT.size()) != 0)
        return "command text is not \"BOOT_UpdateMain 0\" and a line feed";
    return {};
}

std::string OpenCodeName(int index)
{
    // Any index other than CODE_A is named B.
    return index == COpenCodeTable::CODE_A ? "open code A" : "open code B";
}
}

bool CPrinterCommandCheck::LooksLikeOpenCode(const std::uint8_t* data, std::size_t size)
{
    // Only the prefix is compared, so a unit with the right prefix but a wrong length or body is
    // still taken for an open code and can then be checked for its reason.
    return size >= OPEN_CODE_PREFIX.size() && std::memcmp(data, OPEN_CODE_PREFIX.data(), OPEN_CODE_PREFIX.size()) == 0;
}

std::string CPrinterCommandCheck::CheckOpenCode(const std::uint8_t* data, std::size_t size, int expectedIndex)
{
    // A negative index stands for a connection kind that takes no open code, so any open code is
    // wrong.
    if (expectedIndex < 0)
        return "this printer takes no open code";
    const char* expected = COpenCodeTable::Get(expectedIndex);
    const int otherIndex = expectedIndex == COpenCodeTable::CODE_A ? COpenCodeTable::CODE_B : COpenCodeTable::CODE_A;
    const char* other = COpenCodeTable::Get(otherIndex);

    // The length is checked first, so the comparisons below read exactly LENGTH bytes of data.
    if (size != COpenCodeTable::LENGTH)
        return "open code of " + std::to_string(size) + " bytes, expected " + std::to_string(COpenCodeTable::LENGTH);
    if (std::memcmp(data, expected, size) == 0)
        return {};
    if (std::memcmp(data, other, size) == 0)
        return OpenCodeName(otherIndex) + " where " + OpenCodeName(expectedIndex) + " is expected";
    // The full comparison failed, so the first differing byte lies below size.
    std::size_t at = 0;
    while (at < size && data[at] == static_cast<std::uint8_t>(expected[at]))
        ++at;
    return "open code differs from " + OpenCodeName(expectedIndex) + " at byte " + std::to_string(at);
}

std::string CPrinterCommandCheck::CheckMonitorCommand(const std::uint8_t* data, std::size_t size)
{
    const std::string_view expected = MONITOR_COMMAND;
    if (size != expected.size() || std::memcmp(data, expected.data(), size) != 0)
        return "expected \"PIPE MONITOR\", got " + std::to_string(size) + " other bytes";
    return {};
}

std::string CPrinterCommandCheck::CheckBootPacket(const std::uint8_t* data, std::size_t size)
{
    if (size != BOOT_PACKET_SIZE)
        return "boot command packet of " + std::to_string(size) + " bytes, expected 21";
    // The length word is big-endian: bytes 0x00, 0x12 give 18, the size of the command text.
    const unsigned length = (data[0] << 8) | data[1];
    if (length != CPrinterCommandCheck::BOOT_COMMAND_TEXT.size())
        return "boot command length word " + Hex(length, 4) + ", expected 0x0012";
    if (std::string problem = CheckCommandText(data + 2); !problem.empty())
        return problem;
    // This check byte covers the length word and the text: (sum of bytes 0 to 19 + 1) mod 256.
    const unsigned check = (Sum(data, 0, 20) + 1) & 0xFF;
    if (data[20] != check)
        return "boot command check byte " + Hex(data[20], 2) + ", expected " + Hex(check, 2);
    return {};
}

std::string CPrinterCommandCheck::CheckRawBootPacket(const std::uint8_t* data, std::size_t size)
{
    if (size != RAW_BOOT_PACKET_SIZE)
        return "raw boot packet of " + std::to_string(size) + " bytes, expected 25";
    if (data[0] != RAW_FRAME_START)
        return "raw boot packet starts with " + Hex(data[0], 2) + ", expected 0x80";
    const unsigned length = (data[1] << 8) | data[2];
    // The length counts the kind, the text and the text check byte: 25 minus the start byte, the
    // length word and the frame check byte gives 21.
    if (length != RAW_BOOT_PACKET_SIZE - 4)
        return "raw boot packet length " + Hex(length, 4) + ", expected 0x0015";
    const unsigned kind = (data[3] << 8) | data[4];
    if (kind != RAW_COMMAND_KIND)
        return "raw boot packet command kind " + Hex(kind, 4) + ", expected 0x0006";
    if (std::string problem = CheckCommandText(data + 5); !problem.empty())
        return problem;
    // This check byte covers only the 18 text bytes, 5 to 22.
    const unsigned textCheck = (Sum(data, 5, 23) + 1) & 0xFF;
    if (data[23] != textCheck)
        return "raw boot packet text check byte " + Hex(data[23], 2) + ", expected " + Hex(textCheck, 2);
    // Bytes 0 to 24 must sum to 0xFF mod 256. Example: if bytes 0 to 23 sum to 0x34 mod 256, byte
    // 24 must be 0xCB.
    if (Sum(data, 0, 25) != 0xFF)
        return "raw boot packet frame check byte " + Hex(data[24], 2) + ", expected " +
               Hex((0xFF - Sum(data, 0, 24)) & 0xFF, 2);
    return {};
}
