/*
 * Drives an X display from outside the program under test by running X tools as child processes
 * with only DISPLAY set. Run is the single gateway to those tools: it records a failure in m_error
 * and returns nothing, so every other method turns a tool failure into an empty result or false.
 * The waiting methods test their condition first and only then their deadline, sleeping
 * POLL_INTERVAL between tries, so even a zero timeout gets one attempt.
 */
#include "tests/e2e/DesktopUser.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Strips trailing newlines and spaces, so tool output such as "12345\n" compares equal to the
// window ID "12345".
std::string Trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}
}

CDesktopUser::CDesktopUser(std::string display) : m_display(std::move(display))
{
}

std::optional<std::string> CDesktopUser::Run(std::vector<std::string> arguments)
{
    // The same path serves every call, so the output is read right after this tool ends.
    const std::string output = m_scratch.Path() + "/tool-output.txt";
    CChildProcess tool;
    if (!tool.Start(arguments, {"DISPLAY=" + m_display}, output))
    {
        m_error = "cannot start " + arguments.front();
        return std::nullopt;
    }
    const int status = tool.Wait(TOOL_TIMEOUT);
    std::string text = ReadFile(output);
    if (status != 0)
    {
        // Each caller passes at least a tool and a subcommand, so at(1) exists.
        m_error = arguments.front() + " " + arguments.at(1) + " ended with " + std::to_string(status) + ": " + text;
        return std::nullopt;
    }
    return text;
}

CDesktopUser::Windows CDesktopUser::VisibleWindows(pid_t pid)
{
    Windows windows;
    // xdotool search ends with 1 when nothing matches: no windows yet.
    const auto found = Run({CORVANE_XDOTOOL_PATH, "search", "--onlyvisible", "--pid", std::to_string(pid)});
    // A failed or empty search becomes an empty list rather than an error.
    std::istringstream lines(found.value_or(""));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            windows.push_back(line);
    return windows;
}

std::optional<CDesktopUser::Windows> CDesktopUser::WaitForWindows(pid_t pid, const WindowsMatch& match,
                                                                  std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (true)
    {
        Windows windows = VisibleWindows(pid);
        // The match is checked before the deadline, so a window already up returns without
        // sleeping.
        if (match(windows))
            return windows;
        if (Clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(POLL_INTERVAL);
    }
}

std::string CDesktopUser::WindowName(const std::string& window)
{
    return Trimmed(Run({CORVANE_XDOTOOL_PATH, "getwindowname", window}).value_or(""));
}

bool CDesktopUser::Focus(const std::string& window)
{
    /*
     * No window manager runs, so nothing moves the focus to a new window:
     * set it, then wait until the server reports it.
     */
    const auto deadline = Clock::now() + FOCUS_TIMEOUT;
    while (true)
    {
        // Both steps must succeed in the same pass: the focus request counts only once
        // getwindowfocus echoes the same ID.
        if (Run({CORVANE_XDOTOOL_PATH, "windowfocus", window}) &&
            Trimmed(Run({CORVANE_XDOTOOL_PATH, "getwindowfocus"}).value_or("")) == window)
            return true;
        if (Clock::now() >= deadline)
        {
            // Prepends to m_error, which still holds the last failing tool's text, if any.
            m_error = "window " + window + " never took the focus; " + m_error;
            return false;
        }
        std::this_thread::sleep_for(POLL_INTERVAL);
    }
}

bool CDesktopUser::Press(const std::string& window, const std::string& keys)
{
    return Focus(window) && Run({CORVANE_XDOTOOL_PATH, "key", keys}).has_value();
}

bool CDesktopUser::RightDoubleClickHoldingEverything(const std::string& window)
{
    // One xdotool run keeps Ctrl, Shift and the left button held through both right clicks; 20,20
    // is relative to the window.
    return Focus(window) &&
           Run({CORVANE_XDOTOOL_PATH, "mousemove", "--window", window, "20", "20", "keydown", "ctrl", "keydown",
                "shift", "mousedown", "1", "click", "--repeat", "2", "--delay", "80", "3", "mouseup", "1", "keyup",
                "shift", "keyup", "ctrl"})
               .has_value();
}

bool CDesktopUser::Screenshot(const std::string& path)
{
    std::error_code ignored;
    // A failure here is ignored: import then cannot write the file and Screenshot returns false.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    return Run({CORVANE_IMPORT_PATH, "-display", m_display, "-window", "root", path}).has_value();
}

bool CDesktopUser::ScreenshotOnceChanged(const std::string& path, const std::string& previous,
                                         std::chrono::milliseconds timeout)
{
    // Compares raw file bytes; a missing previous file reads as empty, so any nonempty screenshot
    // counts as changed.
    const std::string before = ReadFile(previous);
    const auto deadline = Clock::now() + timeout;
    while (true)
    {
        if (Screenshot(path) && ReadFile(path) != before)
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(POLL_INTERVAL);
    }
}
