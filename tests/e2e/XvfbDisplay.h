#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

// A private X server for one test: Xvfb on the first free display number,
// reached through its local socket only, ended by its own process ID.
class CXvfbDisplay
{
public:
    static constexpr std::chrono::milliseconds START_TIMEOUT{10000};
    static constexpr std::chrono::milliseconds STOP_TIMEOUT{3000};

    CXvfbDisplay() = default;
    ~CXvfbDisplay();
    CXvfbDisplay(const CXvfbDisplay&) = delete;
    CXvfbDisplay& operator=(const CXvfbDisplay&) = delete;

    // Starts the server and waits (bounded) until it accepts clients. False,
    // with Error() saying why, when it did not come up.
    bool Start(int width = 800, int height = 600);
    void Stop();

    // ":N", for DISPLAY.
    const std::string& Name() const { return m_name; }
    const std::string& Error() const { return m_error; }

private:
    pid_t m_pid = -1;
    std::string m_name;
    std::string m_error;
};
