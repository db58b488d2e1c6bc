/*
 * Token bucket for a byte rate: Allowance refills for the time since its last call, capped at one
 * BURST, and returns whole bytes; Spend takes off what was sent; WhenAllowed says when enough will
 * have built up. A rate of 0 turns the bucket off.
 */
#include "tests/support/Throttle.h"

#include <algorithm>
#include <cmath>
#include <limits>

double CThrottle::Burst() const
{
    // At least one byte: 1000 B/s over 20 ms gives 20.
    return std::max(1.0, static_cast<double>(m_bytesPerSecond) * std::chrono::duration<double>(BURST).count());
}

std::size_t CThrottle::Allowance(Clock::time_point now, std::uint64_t bytesPerSecond)
{
    if (bytesPerSecond == 0)
    {
        m_bytesPerSecond = 0;
        m_started = false;
        return std::numeric_limits<std::size_t>::max();
    }
    if (!m_started || bytesPerSecond != m_bytesPerSecond)
    {
        m_bytesPerSecond = bytesPerSecond;
        // A rate change keeps tokens but caps them at the new burst; a first start fills a whole
        // burst.
        m_tokens = m_started ? std::min(m_tokens, Burst()) : Burst();
        m_started = true;
        m_last = now;
    }
    const double elapsed = std::chrono::duration<double>(now - m_last).count();
    m_tokens = std::min(Burst(), m_tokens + elapsed * static_cast<double>(m_bytesPerSecond));
    m_last = now;
    // Floored so the fraction carries over to the next call.
    return static_cast<std::size_t>(std::floor(m_tokens));
}

void CThrottle::Spend(std::size_t bytes)
{
    if (m_started)
        m_tokens -= static_cast<double>(bytes);
}

CThrottle::Clock::time_point CThrottle::WhenAllowed(std::size_t wanted) const
{
    if (!m_started)
        return m_last;
    const double needed = std::min(static_cast<double>(wanted), Burst()) - m_tokens;
    if (needed <= 0)
        return m_last;
    const auto wait = std::chrono::duration<double>(needed / static_cast<double>(m_bytesPerSecond));
    // Rounded up so the time returned is never before the tokens are there.
    return m_last + std::chrono::ceil<Clock::duration>(wait);
}
