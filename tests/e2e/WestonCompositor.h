#pragma once

#include "tests/platform/net/ChildProcess.h"

#include <chrono>
#include <string>
#include <vector>

// A private Wayland compositor for one test: weston's headless backend,
// drawing into memory, on a socket of its own name in a runtime directory of
// its own. Started with screenshots allowed; ended by its own process ID.
class CWestonCompositor
{
public:
    static constexpr std::chrono::milliseconds START_TIMEOUT{10000};
    static constexpr std::chrono::milliseconds SCREENSHOT_TIMEOUT{10000};
    static constexpr std::chrono::milliseconds POLL_INTERVAL{20};
    // The desktop behind the windows, 0xAARRGGBB as weston reads it.
    static constexpr const char* BACKGROUND_ARGB = "0xff203040";
    static constexpr unsigned BACKGROUND_RGB = 0x203040;

    CWestonCompositor() = default;
    ~CWestonCompositor() { Stop(); }
    CWestonCompositor(const CWestonCompositor&) = delete;
    CWestonCompositor& operator=(const CWestonCompositor&) = delete;

    // Starts the compositor with one output of width x height pixels at scale
    // device pixels to the point, and waits (bounded) until it accepts
    // clients. False, with Error() saying why, when it did not come up.
    bool Start(int width, int height, int scale);
    void Stop();

    // The settings that put a program on this compositor and nowhere else.
    std::vector<std::string> ClientEnvironment() const;
    // The whole output as a PNG file, through weston's screenshooter.
    bool Screenshot(const std::string& path);

    const std::string& Error() const { return m_error; }

private:
    bool Accepts() const;

    CTemporaryDirectory m_runtimeDirectory;
    std::string m_socketName;
    CChildProcess m_weston;
    std::string m_error;
};
