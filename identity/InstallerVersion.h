#pragma once

#include <string>
#include <string_view>

// The installer's own version, set by the build: the program's file version
// and the firmware release it carries (the product version). Two builds for
// different releases tell themselves apart by the second.
class CInstallerVersion
{
public:
    // "1.0.0.1"
    static std::string_view FileVersion();
    // "3.00", the configured target firmware version.
    static std::string_view ProductVersion();
    // "1.0.0.1 (firmware 3.00)"
    static std::string Text();
};
