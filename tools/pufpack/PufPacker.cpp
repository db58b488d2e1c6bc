#include "tools/pufpack/PufPacker.h"

#include "engine/PufImage.h"

#include <algorithm>
#include <array>
#include <random>

namespace
{
constexpr char FIRST_PRINTABLE = ' ';
constexpr char LAST_PRINTABLE = '~';
constexpr int BIT_PLANES = 8;
} // namespace

bool CPufPacker::IsValidKey(std::string_view key)
{
    return key.size() == KEY_LENGTH &&
           std::ranges::all_of(key, [](char c) { return c >= FIRST_PRINTABLE && c <= LAST_PRINTABLE; });
}

std::string CPufPacker::GenerateKey()
{
    std::random_device source;
    std::uniform_int_distribution<int> pick(FIRST_PRINTABLE + 1, LAST_PRINTABLE);
    std::string key(KEY_LENGTH, ' ');
    for (char& c : key)
        c = static_cast<char>(pick(source));
    return key;
}

std::vector<std::uint8_t> CPufPacker::Pack(std::span<const std::uint8_t> image, std::string_view key)
{
    /*
     * The check byte makes the unscrambled bytes sum to 127; then each byte
     * gets K[i mod 501] added, the 501st key byte being the terminating zero.
     */
    const std::size_t size = image.size() + 1;
    std::vector<std::uint8_t> plain(image.begin(), image.end());
    std::uint8_t sum = 0;
    for (std::uint8_t byte : image)
        sum = static_cast<std::uint8_t>(sum + byte);
    plain.push_back(static_cast<std::uint8_t>(CPufImage::CHECK_SUM - sum));
    for (std::size_t i = 0; i < size; ++i)
    {
        const std::size_t index = i % CPufImage::KEY_CYCLE;
        const auto k = index < key.size() ? static_cast<std::uint8_t>(key[index]) : std::uint8_t(0);
        plain[i] = static_cast<std::uint8_t>(plain[i] + k);
    }

    // Scrambled byte j takes bit k of byte (j + d(k)) mod size.
    std::vector<std::uint8_t> scrambled(size, 0);
    for (int k = 0; k < BIT_PLANES; ++k)
    {
        const auto distance = static_cast<std::size_t>(std::uint64_t(k + 1) * size / 9u);
        const auto mask = static_cast<std::uint8_t>(1u << k);
        for (std::size_t j = 0; j < size; ++j)
            scrambled[j] |= plain[(j + distance) % size] & mask;
    }
    return scrambled;
}
