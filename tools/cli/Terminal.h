#pragma once

#include <cstddef>
#include <cstdio>

// The terminal a stream may be writing to, for the display redrawn in place.
class CTerminal
{
public:
    // Whether out is a terminal that understands the cursor movements the
    // display uses. On Windows that is a console, which is asked to
    // interpret them; one that cannot counts as no terminal.
    static bool IsTerminal(std::FILE* out);

    // Columns of the terminal out writes to; fallback when unknown.
    static std::size_t Width(std::FILE* out, std::size_t fallback);
};
