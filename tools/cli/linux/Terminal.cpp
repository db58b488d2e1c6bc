/*
 * Asks the kernel whether a stream is a terminal and how many columns its window has, and falls
 * back when it cannot tell.
 */
#include "tools/cli/Terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

bool CTerminal::IsTerminal(std::FILE* out)
{
    return isatty(fileno(out)) != 0;
}

std::size_t CTerminal::Width(std::FILE* out, std::size_t fallback)
{
    winsize size{};
    if (ioctl(fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return fallback;
}
