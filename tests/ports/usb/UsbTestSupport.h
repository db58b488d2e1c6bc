/*
 * Shared pieces for the USB port tests: vendor IDs, a builder for device-ID replies framed the way
 * printers send them, and a scripted printer that answers with such a reply.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "ports/KX900USBPort.h"
#include "tests/ports/usb/FakeUsbBus.h"
#include "tests/ports/usb/ScriptedUsbPrinter.h"

constexpr std::uint16_t SKYLARK_VENDOR = 0xF0CA;
constexpr std::uint16_t OTHER_VENDOR = 0x04B8;

// A device-ID reply as printers send it: a big-endian length counting itself, then the text.
inline std::vector<std::uint8_t> FramedDeviceId(std::string_view text)
{
    const std::size_t length = text.size() + 2;
    // High byte first, then low; the casts keep 16 bits, so a 37-byte text gives 39, sent as 0x00
    // 0x27.
    std::vector<std::uint8_t> reply = {static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
    reply.insert(reply.end(), text.begin(), text.end());
    return reply;
}

inline std::shared_ptr<CScriptedUsbPrinter> ScriptedPrinter(std::string_view deviceId = "MDL:SK-1600;VER:2.10;")
{
    auto printer = std::make_shared<CScriptedUsbPrinter>();
    printer->m_deviceIdReply = FramedDeviceId(deviceId);
    return printer;
}
