#pragma once

#include <cstdint>
#include <string>

// The firmware this build embeds, decoded as the installer decodes it: what
// every printer must end up holding, byte for byte.
struct CEmbeddedImage
{
    std::uint32_t m_size = 0;
    // Lower-case hex, as the emulator's transcript gives it.
    std::string m_sha256;

    // Size 0 when the image cannot be decoded.
    static CEmbeddedImage Load();
};
