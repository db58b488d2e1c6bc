#pragma once

#include "tests/platform/net/ChildProcess.h"

#include <cstdint>
#include <string>
#include <vector>

// The printer emulator on one loopback address, as a process of its own,
// writing its transcript into a private directory.
class CEmulatorProcess
{
public:
    explicit CEmulatorProcess(std::uint32_t address);

    // Starts the emulator with these options besides its address and
    // transcript, and waits until it is ready. Empty when ready, else why not.
    std::string Start(const std::vector<std::string>& options);
    void Stop() { m_process.Stop(); }

    // Every transcript line written so far, by all runs.
    std::vector<std::string> TranscriptLines() const;
    std::string Transcript() const;

private:
    std::uint32_t m_address;
    int m_runs = 0;
    CTemporaryDirectory m_directory;
    CChildProcess m_process;
};
