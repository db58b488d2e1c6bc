#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

// A byte rate held by a token bucket that fills for a short burst at most,
// so a throttled stream goes out in small, evenly spaced pieces.
class CThrottle
{
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::chrono::milliseconds BURST{20};

    // What may go now at bytesPerSecond; 0 bytes per second lets anything go.
    std::size_t Allowance(Clock::time_point now, std::uint64_t bytesPerSecond);
    // Takes what was sent off the allowance.
    void Spend(std::size_t bytes);
    // When wanted bytes (at most one burst) will be allowed, as of the last Allowance.
    Clock::time_point WhenAllowed(std::size_t wanted) const;

private:
    double Burst() const;

    std::uint64_t m_bytesPerSecond = 0;
    double m_tokens = 0;
    bool m_started = false;
    Clock::time_point m_last;
};
