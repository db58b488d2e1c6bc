#pragma once

#include <cstdint>
#include <random>

// Yes-or-no draws that repeat for a seed: the same seed and the same sequence
// of questions give the same answers on every machine, so a lossy link loses
// the same datagrams on every run.
class CSeededChance
{
public:
    explicit CSeededChance(std::uint64_t seed) : m_engine(seed) {}

    // Always draws, even for 0 or 1, so one setting never shifts the draws of another.
    bool Happens(double probability)
    {
        // 53 random bits as a fraction in [0, 1): the standard distributions
        // may differ between libraries, the engine's output does not.
        const double draw = static_cast<double>(m_engine() >> 11) * (1.0 / 9007199254740992.0);
        return draw < probability;
    }

private:
    std::mt19937_64 m_engine;
};
