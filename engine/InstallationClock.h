#pragma once

#include <chrono>

// Time as an installation without a window sees it: the pause after the
// update-mode entry and the wait between polls. Tests pass one that does not
// wait, so a three-minute installation runs in milliseconds.
class CInstallationClock
{
public:
    virtual ~CInstallationClock() = default;
    virtual void Sleep(std::chrono::milliseconds duration) = 0;
};
