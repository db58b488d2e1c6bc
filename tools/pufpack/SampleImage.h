#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// A deterministic stand-in firmware image for builds that are given none: a
// valid header carrying the build's model ID and version, then a body of
// pseudo-random bytes that is the same on every build.
class CSampleImage
{
public:
    // Empty when the header cannot carry the values (model ID outside 0..999999,
    // negative version) or size is smaller than the header.
    static std::optional<std::vector<std::uint8_t>> Build(int modelId, int version, std::size_t size);
};
