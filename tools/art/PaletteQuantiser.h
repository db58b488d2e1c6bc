#pragma once

#include <cstdint>
#include <map>
#include <vector>

// Median cut over weighted 0xRRGGBB colours: heavily used colours keep their
// exact value, rare ones share an entry with their neighbours.
class CPaletteQuantiser
{
public:
    void Add(std::uint32_t rgb, double weight);

    // At most maxColours entries; exact when fewer distinct colours were added.
    std::vector<std::uint32_t> Build(int maxColours) const;

    static int Nearest(const std::vector<std::uint32_t>& palette, std::uint32_t rgb);

private:
    std::map<std::uint32_t, double> m_weights;
};
