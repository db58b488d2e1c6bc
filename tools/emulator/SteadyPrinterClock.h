#pragma once

#include "tools/emulator/PrinterClock.h"

// The real monotonic clock.
class CSteadyPrinterClock : public CPrinterClock
{
public:
    TimePoint Now() const override { return std::chrono::steady_clock::now(); }
};
