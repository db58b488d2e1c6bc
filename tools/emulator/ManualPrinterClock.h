#pragma once

#include "tools/emulator/PrinterClock.h"

// A clock that moves only when told to.
class CManualPrinterClock : public CPrinterClock
{
public:
    TimePoint Now() const override { return m_now; }
    void Advance(std::chrono::milliseconds step) { m_now += step; }

private:
    TimePoint m_now{};
};
