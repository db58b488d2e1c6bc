#include "identity/InstallerVersion.h"
#include "ui/app/RunInstaller.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    // Answered before the toolkit starts, so it works without a display.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
    {
        std::printf("corvane %s\n", CInstallerVersion::Text().c_str());
        return 0;
    }
    return RunInstaller(argc, argv);
}
