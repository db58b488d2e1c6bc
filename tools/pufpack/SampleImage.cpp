/*
 * Builds a sample image from the magic, a 6-character model ID field and a 22-character version
 * field. The rest, up to size, is filled with bytes from a fixed-seed shift-and-xor generator, so
 * equal arguments always give equal bytes.
 */
#include "tools/pufpack/SampleImage.h"

#include "engine/PufImage.h"

#include <cstdio>
#include <string>

namespace
{
constexpr std::size_t MODEL_ID_FIELD = 6;
constexpr std::size_t VERSION_FIELD = 22;
constexpr int LARGEST_MODEL_ID = 999999;
constexpr std::uint32_t BODY_SEED = 0x2545F491u;
} // namespace

std::optional<std::vector<std::uint8_t>> CSampleImage::Build(int modelId, int version, std::size_t size)
{
    if (modelId < 0 || modelId > LARGEST_MODEL_ID || version < 0 || size < CPufImage::HEADER_SIZE)
        return std::nullopt;

    // Fields are space-padded so the header holds no zero byte.
    std::string modelField = std::to_string(modelId);
    modelField.resize(MODEL_ID_FIELD, ' ');
    char versionText[VERSION_FIELD + 1];
    // Version 123 gives "Ver 1.23" and 5 gives "Ver 0.05"; snprintf cuts longer text to 22
    // characters.
    std::snprintf(versionText, sizeof versionText, "Ver %d.%02d", version / 100, version % 100);
    std::string versionField = versionText;
    versionField.resize(VERSION_FIELD, ' ');
    const std::string header = std::string(CPufImage::MAGIC) + modelField + versionField;

    std::vector<std::uint8_t> image(header.begin(), header.end());
    image.reserve(size);
    std::uint32_t state = BODY_SEED;
    while (image.size() < size)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Each body byte is the top 8 bits of the state.
        image.push_back(static_cast<std::uint8_t>(state >> 24));
    }
    return image;
}
