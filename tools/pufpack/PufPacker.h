#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Scrambles a firmware image into the form the installer embeds: the steps
// that CPufImage::Decode undoes, in reverse order.
class CPufPacker
{
public:
    static constexpr std::size_t KEY_LENGTH = 500;

    // 500 printable ASCII characters (space to tilde).
    static bool IsValidKey(std::string_view key);

    // A fresh random key from the system's random source, without spaces so it
    // survives being read back as a line.
    static std::string GenerateKey();

    // The stored resource for image (one byte longer than the image): append
    // the check byte, add the key cycle, rotate each bit plane toward lower
    // offsets. key must be valid.
    static std::vector<std::uint8_t> Pack(std::span<const std::uint8_t> image, std::string_view key);
};
