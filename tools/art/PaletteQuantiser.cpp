/*
 * Builds palettes by median cut. Add gathers the weight of each distinct colour in a map; Build
 * returns those colours unchanged when they fit. Otherwise it repeatedly splits the box that
 * scores highest on widest channel spread times the square root of its weight, cutting at the
 * weighted median of that channel, until maxColours boxes exist or none can split, and returns
 * each box's weighted mean. Nearest picks the index with the smallest squared RGB distance. All
 * Add calls should come before Build, which reads the map as it stands.
 */
#include "tools/art/PaletteQuantiser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace
{
// The channels are unpacked so boxes can be sorted and measured per channel.
struct SWeightedColour
{
    std::array<int, 3> channels; // red, green, blue
    double weight;
};

using Box = std::vector<SWeightedColour>;

// Channel 0 is red (shift 16), 1 green and 2 blue.
int Channel(std::uint32_t rgb, int channel)
{
    return static_cast<int>((rgb >> (16 - 8 * channel)) & 0xFFu);
}

// The channel with the widest spread and that spread.
std::pair<int, int> WidestChannel(const Box& box)
{
    // The spread starts at -1, so a box of one colour still reports channel 0 with a spread of 0;
    // ties keep the earlier channel.
    std::pair<int, int> widest{0, -1};
    for (int channel = 0; channel < 3; ++channel)
    {
        const auto [low, high] = std::minmax_element(box.begin(), box.end(), [channel](const auto& a, const auto& b) {
            return a.channels[channel] < b.channels[channel];
        });
        const int spread = high->channels[channel] - low->channels[channel];
        if (spread > widest.second)
            widest = {channel, spread};
    }
    return widest;
}

double Weight(const Box& box)
{
    double total = 0;
    for (const auto& colour : box)
        total += colour.weight;
    return total;
}

std::uint32_t Mean(const Box& box)
{
    std::array<double, 3> sums{};
    // Add drops weights that are not positive, so a box built from the map always has a positive
    // total.
    const double total = Weight(box);
    for (const auto& colour : box)
        for (int channel = 0; channel < 3; ++channel)
            sums[channel] += colour.channels[channel] * colour.weight;
    std::uint32_t rgb = 0;
    for (int channel = 0; channel < 3; ++channel)
        rgb = (rgb << 8) | static_cast<std::uint32_t>(std::lround(sums[channel] / total));
    return rgb;
}

// Splits at the weighted median of the widest channel.
std::pair<Box, Box> Split(Box box)
{
    const int channel = WidestChannel(box).first;
    std::sort(box.begin(), box.end(),
              [channel](const auto& a, const auto& b) { return a.channels[channel] < b.channels[channel]; });
    // The cut falls where the running weight of the lower part first reaches half.
    const double half = Weight(box) / 2;
    double running = 0;
    // Starting at 1 keeps at least one colour in the lower part.
    std::size_t cut = 1;
    for (; cut < box.size(); ++cut)
    {
        running += box[cut - 1].weight;
        if (running >= half)
            break;
    }
    // The clamp keeps both parts non-empty. With weights 1, 1, 1, 1, half is 2, the loop breaks at
    // cut 2 and each part gets two colours.
    cut = std::clamp<std::size_t>(cut, 1, box.size() - 1);
    Box upper(box.begin() + static_cast<std::ptrdiff_t>(cut), box.end());
    box.resize(cut);
    return {std::move(box), std::move(upper)};
}
} // namespace

void CPaletteQuantiser::Add(std::uint32_t rgb, double weight)
{
    // Weights that are not positive are ignored, and any bits above 0xFFFFFF are masked off.
    if (weight > 0)
        m_weights[rgb & 0xFFFFFFu] += weight;
}

std::vector<std::uint32_t> CPaletteQuantiser::Build(int maxColours) const
{
    std::vector<std::uint32_t> palette;
    // When the colours fit, they come back exact, in ascending 0xRRGGBB order from the map.
    if (static_cast<int>(m_weights.size()) <= maxColours)
    {
        for (const auto& [rgb, weight] : m_weights)
            palette.push_back(rgb);
        return palette;
    }

    Box all;
    for (const auto& [rgb, weight] : m_weights)
        all.push_back({{Channel(rgb, 0), Channel(rgb, 1), Channel(rgb, 2)}, weight});
    std::vector<Box> boxes{std::move(all)};
    while (static_cast<int>(boxes.size()) < maxColours)
    {
        // Split the box whose error matters most: spread times how much it is used.
        auto largest = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
            // The score grows with weight, but more slowly than the weight itself.
            return WidestChannel(a).second * std::sqrt(Weight(a)) < WidestChannel(b).second * std::sqrt(Weight(b));
        });
        // If the best-scoring box holds a single colour, building stops early and the palette has
        // fewer entries.
        if (largest->size() < 2)
            break;
        auto [lower, upper] = Split(std::move(*largest));
        *largest = std::move(lower);
        boxes.push_back(std::move(upper));
    }
    for (const Box& box : boxes)
        palette.push_back(Mean(box));
    return palette;
}

int CPaletteQuantiser::Nearest(const std::vector<std::uint32_t>& palette, std::uint32_t rgb)
{
    int best = 0;
    // The comparison is strict, so ties go to the lowest index; an empty palette gives 0.
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < static_cast<int>(palette.size()); ++i)
    {
        int distance = 0;
        for (int channel = 0; channel < 3; ++channel)
        {
            const int delta = Channel(palette[i], channel) - Channel(rgb, channel);
            distance += delta * delta;
        }
        if (distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}
