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
constexpr std::size_t SEGMENTS = BIT_PLANES + 1;
// The passes work on chunks of a fixed size, which compilers turn into vector
// code; each output byte is assembled once, its eight bits from eight sources.
constexpr std::size_t CHUNK = 64;
// Bytes of each segment per turn (see Transform): nine source windows of this
// size fit the first-level cache with room to spare.
constexpr std::size_t BLOCK = 1024;

using PlaneSources = std::array<const std::uint8_t*, BIT_PLANES>;

// The passes below are also built for AVX2 and AVX-512, the widest chosen when the
// program loads on a processor that has them. The choice needs the loader's
// indirect functions, which only Linux has.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__)
#define WIDE_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#define INLINE_INTO_CLONES [[gnu::always_inline]] inline
#else
#define WIDE_VECTOR_CLONES
#define INLINE_INTO_CLONES inline
#endif

// The key cycle, K[0..499] the key characters and K[500] the terminating zero
// (a shorter key is padded with zeros), followed by its first CHUNK bytes again
// so a chunk can start anywhere in the cycle.
class CKeyCycle
{
public:
    CKeyCycle()
    {
        const std::string_view key = CResourceModule::Current().ImageKey();
        const std::size_t length = std::min(key.size(), CPufImage::KEY_LENGTH);
        for (std::size_t i = 0; i < m_bytes.size(); ++i)
        {
            const std::size_t index = i % CPufImage::KEY_CYCLE;
            m_bytes[i] = index < length ? static_cast<std::uint8_t>(key[index]) : 0;
        }
    }

    // CHUNK key bytes from position index of the cycle (below KEY_CYCLE).
    const std::uint8_t* At(std::size_t index) const { return m_bytes.data() + index; }

private:
    std::array<std::uint8_t, CPufImage::KEY_CYCLE + CHUNK> m_bytes{};
};

INLINE_INTO_CLONES std::uint8_t PlaneBits(const PlaneSources& from, std::size_t i)
{
    return static_cast<std::uint8_t>((from[0][i] & 0x01) | (from[1][i] & 0x02) | (from[2][i] & 0x04) |
                                     (from[3][i] & 0x08) | (from[4][i] & 0x10) | (from[5][i] & 0x20) |
                                     (from[6][i] & 0x40) | (from[7][i] & 0x80));
}

// count (at most CHUNK) rotated bytes from position i of the sources,
// optionally with the key subtracted and the result added into lanes.
template <bool SUBTRACT_KEY>
INLINE_INTO_CLONES void TransformChunk(const PlaneSources& from, std::size_t i, std::size_t count,
                                       const std::uint8_t* key, std::uint8_t* __restrict out,
                                       std::uint8_t* __restrict lanes)
{
    for (std::size_t t = 0; t < count; ++t)
    {
        auto value = PlaneBits(from, i + t);
        if constexpr (SUBTRACT_KEY)
        {
            value = static_cast<std::uint8_t>(value - key[t]);
            lanes[t] = static_cast<std::uint8_t>(lanes[t] + value);
        }
        out[t] = value;
    }
}

// count bytes of one segment from the sources' position i; offset is their
// place in the buffer.
template <bool SUBTRACT_KEY>
INLINE_INTO_CLONES void TransformRun(const PlaneSources& segment, std::size_t i, std::size_t count, std::size_t offset,
                                     std::uint8_t* out, const CKeyCycle* key, std::uint8_t* lanes)
{
    PlaneSources from;
    for (int k = 0; k < BIT_PLANES; ++k)
        from[k] = segment[k] + i;
    // Where the key stands, moved on by whole chunks without a division.
    std::size_t keyAt = offset % CPufImage::KEY_CYCLE;
    std::size_t t = 0;
    for (; t + CHUNK <= count; t += CHUNK)
    {
        TransformChunk<SUBTRACT_KEY>(from, t, CHUNK, SUBTRACT_KEY ? key->At(keyAt) : nullptr, out + t, lanes);
        keyAt = keyAt + CHUNK < CPufImage::KEY_CYCLE ? keyAt + CHUNK : keyAt + CHUNK - CPufImage::KEY_CYCLE;
    }
    if (t < count)
        TransformChunk<SUBTRACT_KEY>(from, t, count - t, SUBTRACT_KEY ? key->At(keyAt) : nullptr, out + t, lanes);
}

/*
 * Output byte j takes bit k from source byte (j - d(k)) mod size. The
 * distances split the output into nine segments; inside each, every plane
 * reads one contiguous run of the source, so no byte needs a modulo. Segment s
 * at position t reads the source near (s - k - 1) * size / 9 + t for each
 * plane k: nine windows, each read by eight segments. Taking the segments in
 * turn, BLOCK bytes at a time, keeps those windows in the first-level cache
 * for all eight reads, so the source comes from memory once.
 * Returns the byte sum of the output when the key is subtracted.
 */
template <bool SUBTRACT_KEY>
INLINE_INTO_CLONES std::uint8_t Transform(const std::uint8_t* source, std::size_t size, std::uint8_t* out,
                                          const CKeyCycle* key)
{
    std::array<std::size_t, SEGMENTS + 1> bounds{};
    for (int k = 0; k < BIT_PLANES; ++k)
        bounds[k + 1] = static_cast<std::size_t>(std::uint64_t(k + 1) * std::uint64_t(size) / 9u);
    bounds[SEGMENTS] = size;

    std::array<PlaneSources, SEGMENTS> from{};
    std::size_t longest = 0;
    for (std::size_t s = 0; s < SEGMENTS; ++s)
    {
        for (int k = 0; k < BIT_PLANES; ++k)
        {
            const std::size_t distance = bounds[k + 1];
            from[s][k] = source + (bounds[s] >= distance ? bounds[s] - distance : bounds[s] + size - distance);
        }
        longest = std::max(longest, bounds[s + 1] - bounds[s]);
    }

    std::uint8_t lanes[CHUNK] = {};
    for (std::size_t t = 0; t < longest; t += BLOCK)
        for (std::size_t s = 0; s < SEGMENTS; ++s)
        {
            const std::size_t length = bounds[s + 1] - bounds[s];
            if (t < length)
                TransformRun<SUBTRACT_KEY>(from[s], t, std::min(BLOCK, length - t), bounds[s] + t, out + bounds[s] + t,
                                           key, lanes);
        }
    std::uint8_t sum = 0;
    for (std::uint8_t lane : lanes)
        sum = static_cast<std::uint8_t>(sum + lane);
    return sum;
}

WIDE_VECTOR_CLONES std::uint8_t RotateAndSubtractKey(const std::uint8_t* source, std::size_t size, std::uint8_t* out,
                                                     const CKeyCycle& key)
{
    return Transform<true>(source, size, out, &key);
}

WIDE_VECTOR_CLONES void Rotate(const std::uint8_t* source, std::size_t size, std::uint8_t* out)
{
    Transform<false>(source, size, out, nullptr);
}

bool IsVersionCharacter(char c)
{
    return (c >= '0' && c <= '9') || c == '.';
}
} // namespace

bool CPufImage::Load(unsigned resourceId, std::wstring_view resourceType)
{
    try
    {
        const auto resource = CResourceModule::Current().FindResource(resourceId, resourceType);
        if (!resource)
            throw ERROR_RESOURCE;
        const bool decoded = Decode(resource->data(), resource->size());
        // The decoded image is the one copy the send needs; the resource is not read again.
        CResourceModule::ReleasePages(*resource);
        if (!decoded)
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

    // Rotation, key subtraction and the sum in one pass over the resource.
    auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    const CKeyCycle key;
    if (RotateAndSubtractKey(bytes, size, buffer.get(), key) != CHECK_SUM)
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
    Rotate(copy.get(), size, buffer);
}

void CPufImage::SubtractKey(std::uint8_t* buffer, std::size_t size)
{
    const CKeyCycle key;
    for (std::size_t i = 0; i < size; i += CHUNK)
    {
        const std::uint8_t* k = key.At(i % KEY_CYCLE);
        const std::size_t length = std::min(CHUNK, size - i);
        for (std::size_t t = 0; t < length; ++t)
            buffer[i + t] = static_cast<std::uint8_t>(buffer[i + t] - k[t]);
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
