#include "engine/PufImage.h"

#include "engine/NumberText.h"
#include "platform/ResourceModule.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <new>
#include <string>

namespace
{
constexpr int BIT_PLANES = 8;
// Decoding works block by block so each block stays in the first-level cache;
// a block of whole key cycles starts every block at key index 0.
constexpr std::size_t KEY_CYCLES_PER_BLOCK = 8;
constexpr std::size_t BLOCK_SIZE = CPufImage::KEY_CYCLE * KEY_CYCLES_PER_BLOCK;

using Distances = std::array<std::size_t, BIT_PLANES>;

Distances PlaneDistances(std::size_t size)
{
    Distances distances{};
    for (int k = 0; k < BIT_PLANES; ++k)
        distances[k] = static_cast<std::size_t>(std::uint64_t(k + 1) * std::uint64_t(size) / 9u);
    return distances;
}

/*
 * Output bytes [begin, begin + length) of the rotation of source into out:
 * plane k of output byte j comes from source byte (j - d(k)) mod size. Each
 * plane is one masked pass over at most two contiguous source runs.
 */
void RotateRange(const std::uint8_t* source, std::size_t size, const Distances& distances, std::size_t begin,
                 std::size_t length, std::uint8_t* out)
{
    std::memset(out, 0, length);
    for (int k = 0; k < BIT_PLANES; ++k)
    {
        const auto mask = static_cast<std::uint8_t>(1u << k);
        std::size_t from = (begin + size - distances[k]) % size;
        std::size_t done = 0;
        while (done < length)
        {
            const std::size_t run = std::min(length - done, size - from);
            const std::uint8_t* in = source + from;
            std::uint8_t* to = out + done;
            for (std::size_t i = 0; i < run; ++i)
                to[i] |= in[i] & mask;
            done += run;
            from = 0;
        }
    }
}

// The key cycle repeated over one block: K[0..499] are the key characters and
// K[500] is the terminating zero; a shorter key is padded with zeros.
std::array<std::uint8_t, BLOCK_SIZE> KeyBlock()
{
    const std::string_view key = CResourceModule::Current().ImageKey();
    std::array<std::uint8_t, BLOCK_SIZE> block{};
    for (std::size_t i = 0; i < BLOCK_SIZE; ++i)
    {
        const std::size_t index = i % CPufImage::KEY_CYCLE;
        block[i] = index < std::min(key.size(), CPufImage::KEY_LENGTH) ? static_cast<std::uint8_t>(key[index]) : 0;
    }
    return block;
}

bool IsVersionCharacter(char c)
{
    return (c >= '0' && c <= '9') || c == '.';
}
}

bool CPufImage::Load(unsigned resourceId, std::wstring_view resourceType)
{
    try
    {
        const auto resource = CResourceModule::Current().FindResource(resourceId, resourceType);
        if (!resource)
            throw ERROR_RESOURCE;
        if (!Decode(resource->data(), resource->size()))
            throw ERROR_DECODE;
        return true;
    }
    catch (ERROR_CODE)
    {
        return false;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

bool CPufImage::Decode(const std::uint8_t* bytes, std::size_t size)
{
    // The image size must fit m_size; the check byte is not part of it.
    if (size == 0 || size - 1 > std::numeric_limits<std::uint32_t>::max())
        return false;

    /*
     * Rotate, subtract the key and add up, one cache-sized block at a time;
     * the same steps as RotateBitPlanes then SubtractKey over the whole buffer.
     */
    auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    const Distances distances = PlaneDistances(size);
    const auto key = KeyBlock();
    std::uint8_t sum = 0;
    for (std::size_t begin = 0; begin < size; begin += BLOCK_SIZE)
    {
        const std::size_t length = std::min(BLOCK_SIZE, size - begin);
        std::uint8_t* block = buffer.get() + begin;
        RotateRange(bytes, size, distances, begin, length, block);
        for (std::size_t i = 0; i < length; ++i)
        {
            block[i] = static_cast<std::uint8_t>(block[i] - key[i]);
            sum = static_cast<std::uint8_t>(sum + block[i]);
        }
    }
    if (sum != CHECK_SUM)
        return false;

    // The check byte becomes the terminating zero. A lone check byte decodes
    // to an empty image, which leaves the image as it was.
    buffer[size - 1] = 0;
    if (size - 1 != 0)
    {
        m_data = std::move(buffer);
        m_size = static_cast<std::uint32_t>(size - 1);
    }
    return true;
}

void CPufImage::RotateBitPlanes(std::uint8_t* buffer, std::size_t size)
{
    if (size == 0)
        return;
    // Every output bit comes from the copy, never from a byte already written.
    const auto copy = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    std::memcpy(copy.get(), buffer, size);
    RotateRange(copy.get(), size, PlaneDistances(size), 0, size, buffer);
}

void CPufImage::SubtractKey(std::uint8_t* buffer, std::size_t size)
{
    const auto key = KeyBlock();
    for (std::size_t begin = 0; begin < size; begin += BLOCK_SIZE)
    {
        const std::size_t length = std::min(BLOCK_SIZE, size - begin);
        for (std::size_t i = 0; i < length; ++i)
            buffer[begin + i] = static_cast<std::uint8_t>(buffer[begin + i] - key[i]);
    }
}

bool CPufImage::GetHeaderInfo(int& modelId, int& version) const
{
    if (!m_data)
        return false;
    // The buffer always ends in a zero byte, so a short image stops the copy in time.
    const auto* text = reinterpret_cast<const char*>(m_data.get());
    return ParseHeader(std::string_view(text, strnlen(text, HEADER_SIZE)), modelId, version);
}

bool CPufImage::ParseHeader(std::string_view header, int& modelId, int& version)
{
    constexpr std::size_t MODEL_ID_OFFSET = 4;
    constexpr std::size_t MODEL_ID_LENGTH = 6;
    constexpr std::size_t VERSION_OFFSET = 10;
    constexpr std::size_t VERSION_TEXT_MAX = 10;

    // Positions past the text, or past a zero byte, hold nothing to read.
    header = header.substr(0, std::min(header.find('\0'), HEADER_SIZE));
    if (!header.starts_with(MAGIC))
        return false;

    modelId = LeadingDecimalInteger(header.substr(MODEL_ID_OFFSET, MODEL_ID_LENGTH));

    // The version is the last run of digits and points in the version field.
    std::size_t end = header.size();
    while (end > VERSION_OFFSET && !IsVersionCharacter(header[end - 1]))
        --end;
    std::size_t start = end;
    while (start > VERSION_OFFSET && IsVersionCharacter(header[start - 1]))
        --start;
    const std::string_view text = end > VERSION_OFFSET ? header.substr(start, end - start) : std::string_view();
    version = text.size() > VERSION_TEXT_MAX ? -1 : LeadingHundredths(text);
    return true;
}
