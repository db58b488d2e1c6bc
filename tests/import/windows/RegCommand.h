#pragma once

#include <string>

// The system's reg.exe, run as an administrator would from a command prompt,
// to put registry values in place for a test: under Wine the prefix's own
// "wine reg", writing into the prefix this test runs in.
class CRegCommand
{
public:
    // arguments as after "reg " on a command line; true when it succeeded.
    static bool Run(const std::wstring& arguments);
};
