#pragma once

#include <cstdio>

class CUpdater;

// What start-up makes of the current resource module: its build configuration
// and its embedded firmware, reported as text, and whether the updater takes
// the image, with the reason when it does not.
class CBuildInspector
{
public:
    // Exit codes of corvane-inspect.
    static constexpr int ACCEPTED = 0;
    static constexpr int REFUSED = 1;
    static constexpr int INCOMPLETE = 2;

    // Reports to out and offers the image to updater; one of the codes above.
    static int Run(CUpdater& updater, std::FILE* out);
};
