#pragma once

#include "tests/platform/net/ChildProcess.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// What a desktop session gives its programs so that a screen reader reaches
// them, private to one test: a session bus and, behind it, the accessibility
// bus of one X display. Nothing is started on demand by name: the bus
// launcher is started here, and both are ended by their own process IDs.
class CAccessibilityBus
{
public:
    static constexpr std::chrono::milliseconds START_TIMEOUT{10000};
    static constexpr std::chrono::milliseconds POLL_INTERVAL{20};

    CAccessibilityBus() = default;
    ~CAccessibilityBus() { Stop(); }
    CAccessibilityBus(const CAccessibilityBus&) = delete;
    CAccessibilityBus& operator=(const CAccessibilityBus&) = delete;

    // Starts both and waits (bounded) until the accessibility bus answers for
    // display, an X display or "" for none. False, with Error() saying why,
    // when it did not come up.
    bool Start(const std::string& display);
    void Stop();

    // The settings a program needs to be on this session.
    std::vector<std::string> Environment() const;
    const std::string& Error() const { return m_error; }

private:
    bool WaitFor(const std::function<bool()>& ready);

    CTemporaryDirectory m_directory;
    CChildProcess m_sessionBus;
    CChildProcess m_launcher;
    std::string m_display;
    std::string m_address;
    std::string m_error;
};
