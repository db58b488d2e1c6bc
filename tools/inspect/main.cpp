// corvane-inspect: loads the embedded firmware exactly as the installer's
// start-up does and tells whether the updater accepts it.

#include "engine/Updater.h"
#include "tools/inspect/BuildInspector.h"
#include "identity/InstallerVersion.h"
#include "identity/ProgramModule.h"

#include <CLI/CLI.hpp>

#include <cstdio>

int main(int argc, char** argv)
{
    CLI::App app("Loads the embedded firmware as the installer's start-up does and tells whether the\n"
                 "updater accepts it, and why not when it refuses it.",
                 "corvane-inspect");
    // Exit 2 covers both an incomplete build configuration from Run and bad arguments caught
    // below.
    app.footer("Exit status: 0 accepted, 1 refused, 2 build configuration incomplete or bad arguments.");
    app.set_version_flag("--version", "corvane-inspect " + CInstallerVersion::Text());
    try
    {
        // In CLI11, help and version requests arrive as exceptions derived from ParseError, so
        // they are caught first and end with status 0.
        app.parse(argc, argv);
    }
    catch (const CLI::CallForHelp&)
    {
        std::fputs(app.help().c_str(), stdout);
        return 0;
    }
    catch (const CLI::CallForVersion& version)
    {
        std::printf("%s\n", version.what());
        return 0;
    }
    catch (const CLI::ParseError& error)
    {
        std::fprintf(stderr, "corvane-inspect: %s\nUsage: corvane-inspect [--help] [--version]\n", error.what());
        return 2;
    }

    // Run reads strings and firmware through CResourceModule::Current, so the program module must
    // be made current first.
    CResourceModule::SetCurrent(&ProgramModule());
    return CBuildInspector::Run(CUpdater::Instance(), stdout);
}
