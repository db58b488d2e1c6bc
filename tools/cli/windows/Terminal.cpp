/*
 * Finds the console behind a stream and turns on escape-sequence processing when asked whether it
 * is a terminal. It also measures the visible window width. Files, pipes and failed calls count as
 * no terminal or give the fallback width.
 */
#include "tools/cli/Terminal.h"

#include <windows.h>

#include <io.h>

namespace
{
// The console behind out; null when out goes to a file or a pipe.
HANDLE ConsoleOf(std::FILE* out)
{
    const int descriptor = _fileno(out);
    if (descriptor < 0 || !_isatty(descriptor))
        return nullptr;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}
} // namespace

bool CTerminal::IsTerminal(std::FILE* out)
{
    const HANDLE console = ConsoleOf(out);
    DWORD mode = 0;
    if (console == nullptr || !GetConsoleMode(console, &mode))
        return false;
    // A console that cannot be switched to virtual-terminal processing counts as no terminal. So
    // true means escape sequences will work.
    return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
           SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != FALSE;
}

std::size_t CTerminal::Width(std::FILE* out, std::size_t fallback)
{
    const HANDLE console = ConsoleOf(out);
    CONSOLE_SCREEN_BUFFER_INFO information{};
    if (console == nullptr || !GetConsoleScreenBufferInfo(console, &information))
        return fallback;
    // The width comes from the visible window, not the screen buffer: Left 0 and Right 119 give
    // 120 columns.
    const int columns = information.srWindow.Right - information.srWindow.Left + 1;
    return columns > 0 ? static_cast<std::size_t>(columns) : fallback;
}
