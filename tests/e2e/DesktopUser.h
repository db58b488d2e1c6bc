#pragma once

#include "tests/platform/net/ChildProcess.h"

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A user at an X display: sees which windows a program has up, focuses
// them, types, clicks and takes screenshots, all through the X server
// (xdotool and ImageMagick's import), never by calling into the program.
// Windows are xdotool's decimal window IDs.
class CDesktopUser
{
public:
    using Windows = std::vector<std::string>;
    using WindowsMatch = std::function<bool(const Windows&)>;

    static constexpr std::chrono::milliseconds TOOL_TIMEOUT{10000};
    static constexpr std::chrono::milliseconds FOCUS_TIMEOUT{3000};
    static constexpr std::chrono::milliseconds POLL_INTERVAL{50};

    explicit CDesktopUser(std::string display);

    // The mapped top-level windows of process pid.
    Windows VisibleWindows(pid_t pid);
    // Waits (bounded) until the mapped windows of pid satisfy match.
    std::optional<Windows> WaitForWindows(pid_t pid, const WindowsMatch& match, std::chrono::milliseconds timeout);
    std::string WindowName(const std::string& window);

    // Gives window the keyboard focus, then types keys (xdotool key names:
    // "Return", "Escape", "y").
    bool Press(const std::string& window, const std::string& keys);
    // With Ctrl and Shift and the left button held, a right double-click
    // inside window.
    bool RightDoubleClickHoldingEverything(const std::string& window);

    // The whole screen as a PNG file.
    bool Screenshot(const std::string& path);
    // Takes screenshots into path until one differs from the file at
    // previous (bounded): the screen has answered the last input.
    bool ScreenshotOnceChanged(const std::string& path, const std::string& previous,
                               std::chrono::milliseconds timeout);

    // What the last failing X tool said, for a failure message.
    const std::string& Error() const { return m_error; }

private:
    std::optional<std::string> Run(std::vector<std::string> arguments);
    bool Focus(const std::string& window);

    std::string m_display;
    CTemporaryDirectory m_scratch;
    std::string m_error;
};
