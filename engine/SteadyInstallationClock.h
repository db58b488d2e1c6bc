#pragma once

#include "engine/InstallationClock.h"

#include <thread>

// Real time: the calling thread sleeps.
class CSteadyInstallationClock : public CInstallationClock
{
public:
    void Sleep(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }
};
