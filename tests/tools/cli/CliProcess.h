#pragma once

#include "tests/platform/net/ChildProcess.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <vector>

// corvane-cli run as a child process with its standard output and error
// kept together in a private file.
class CCliProcess
{
public:
    // An installation takes about ten seconds of the printer's own pauses.
    static constexpr std::chrono::seconds RUN_TIMEOUT{120};

    // environment adds "NAME=value" entries to the test's own.
    bool Start(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {});
    // The exit status, or -1 when the program did not end within RUN_TIMEOUT.
    int Wait();
    // Start, then Wait.
    int Run(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {});

    // Sends the running program a signal, as a user's Ctrl+C or a kill does.
    void Signal(int signal);

    std::string Output() const;
    // The output read as one JSON document; a discarded value when it is none.
    nlohmann::json Json() const;
    // The printer's entry in the JSON output; null when it has none.
    nlohmann::json Printer(const std::string& label) const;

    static std::string ExecutablePath();

private:
    CTemporaryDirectory m_directory;
    CChildProcess m_process;
};
