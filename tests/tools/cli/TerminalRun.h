#pragma once

#include <chrono>
#include <string>
#include <vector>

// corvane-cli run with its output on a pseudo-terminal, as a person at a
// terminal sees it: everything it wrote, escape sequences included.
class CTerminalRun
{
public:
    static constexpr std::chrono::seconds RUN_TIMEOUT{120};

    // The exit status, or -1 when the program could not start or did not end
    // within RUN_TIMEOUT (it is then killed).
    int Run(const std::vector<std::string>& arguments);

    const std::string& Output() const { return m_output; }

private:
    std::string m_output;
};
