#pragma once

#include <chrono>

// Where the simulated printer takes its time from, so that a test can run an
// installation without waiting for it.
class CPrinterClock
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~CPrinterClock() = default;
    virtual TimePoint Now() const = 0;
};
