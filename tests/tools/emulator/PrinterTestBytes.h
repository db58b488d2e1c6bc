#pragma once

#include "ports/OpenCodeTable.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What an installer sends to a printer, written out byte for byte so that the
// printer's side is checked against the wire, not against its own constants.
namespace PrinterTestBytes
{
using Bytes = std::vector<std::uint8_t>;

inline const Bytes BOOT_PACKET = {0x00, 0x12, 0x42, 0x4F, 0x4F, 0x54, 0x5F, 0x55, 0x70, 0x64, 0x61,
                                  0x74, 0x65, 0x4D, 0x61, 0x69, 0x6E, 0x20, 0x30, 0x0A, 0xE8};

inline const Bytes RAW_BOOT_PACKET = {0x80, 0x00, 0x15, 0x00, 0x06, 0x42, 0x4F, 0x4F, 0x54, 0x5F, 0x55, 0x70, 0x64,
                                      0x61, 0x74, 0x65, 0x4D, 0x61, 0x69, 0x6E, 0x20, 0x30, 0x0A, 0xD6, 0xB9};

inline Bytes Text(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

inline Bytes OpenCode(int index)
{
    return Text(std::string_view(COpenCodeTable::Get(index), COpenCodeTable::LENGTH));
}

inline const Bytes MONITOR = Text("PIPE MONITOR");

// A firmware image: "PUF1", the model ID field, the version field (each padded
// with spaces), then bodySize bytes counting 0, 1, 2, ... 255, 0, ...
inline Bytes Image(std::string_view versionField = "Ver 3.00", std::size_t bodySize = 1024,
                   std::string_view modelField = "70010")
{
    std::string header = "PUF1";
    header += std::string(modelField).append(6, ' ').substr(0, 6);
    header += std::string(versionField).append(22, ' ').substr(0, 22);
    Bytes image = Text(header);
    for (std::size_t i = 0; i < bodySize; ++i)
        image.push_back(static_cast<std::uint8_t>(i));
    return image;
}

// SHA-256 of Image() with its defaults.
inline constexpr std::string_view DEFAULT_IMAGE_SHA256 =
    "cc1f621154c508bee2807858007e0c42347c3b4d44f0638de9c300c09f2d3407";
}
