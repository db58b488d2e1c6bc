#pragma once

#include "tests/platform/net/ChildProcess.h"

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// corvane-cli run with its output on a pseudo-terminal, as a person at a
// terminal sees it: everything it wrote, escape sequences included. What it
// writes is read as it comes, so a long run never stalls on a full terminal.
class CTerminalRun
{
public:
    static constexpr std::chrono::seconds RUN_TIMEOUT{120};

    CTerminalRun() = default;
    // Ends a program still running.
    ~CTerminalRun();
    CTerminalRun(const CTerminalRun&) = delete;
    CTerminalRun& operator=(const CTerminalRun&) = delete;

    bool Start(const std::vector<std::string>& arguments);
    // Sends the running program a signal, as Ctrl+C on its terminal does.
    void Signal(int signal) const;
    // The exit status (128 + the signal for a program a signal ended), or -1
    // when it did not end within RUN_TIMEOUT of its start (it is then ended).
    int Wait();
    // Start, then Wait.
    int Run(const std::vector<std::string>& arguments);

    std::string Output() const;

private:
    // Until the program's side of the terminal closes, or the deadline.
    void ReadAll(int terminal, std::chrono::steady_clock::time_point deadline);

    CChildProcess m_process;
    std::thread m_reader;
    mutable std::mutex m_lock;
    std::string m_output;
};
