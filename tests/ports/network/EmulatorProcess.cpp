/*
 * Runs the printer emulator as a child process bound to one loopback address and collects its
 * transcripts. Each Start numbers a new run, so every run writes its own transcript and output
 * file in the private directory. TranscriptLines joins these in run order.
 */
#include "tests/ports/network/EmulatorProcess.h"

#include "tests/platform/net/LoopbackAddress.h"

#include <sstream>
#include <thread>
#include <unistd.h>

namespace
{
// 250 polls 20 ms apart give the emulator about five seconds to report that it is ready.
constexpr int READY_ATTEMPTS = 250;
constexpr std::chrono::milliseconds READY_PAUSE{20};
}

CEmulatorProcess::CEmulatorProcess(std::uint32_t address) : m_address(address) {}

std::string CEmulatorProcess::Start(const std::vector<std::string>& options)
{
    if (geteuid() != 0)
        return "the emulator needs root to listen on its printer ports";
    // Any run still going is stopped first, before a new one starts.
    m_process.Stop();
    const std::string run = std::to_string(++m_runs);
    std::vector<std::string> arguments = {EMULATOR_PROGRAM, "--address", AddressText(m_address), "--transcript",
                                          m_directory.Path() + "/transcript-" + run};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const std::string output = "output-" + run;
    if (!m_process.Start(arguments, {}, m_directory.Path() + "/" + output))
        return "cannot start the emulator";
    for (int attempt = 0; attempt < READY_ATTEMPTS; ++attempt)
    {
        // Readiness is found by searching the output captured so far. If the process has ended,
        // the call returns early with that output instead of waiting out every attempt.
        if (m_directory.Read(output).find("ready") != std::string::npos)
            return {};
        if (!m_process.IsRunning())
            return "the emulator ended early:\n" + m_directory.Read(output);
        std::this_thread::sleep_for(READY_PAUSE);
    }
    return "the emulator did not get ready:\n" + m_directory.Read(output);
}

std::vector<std::string> CEmulatorProcess::TranscriptLines() const
{
    std::vector<std::string> lines;
    // Run numbers start at 1, as ++m_runs in Start hands them out.
    for (int run = 1; run <= m_runs; ++run)
    {
        std::istringstream text(m_directory.Read("transcript-" + std::to_string(run)));
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
    }
    return lines;
}

std::string CEmulatorProcess::Transcript() const
{
    std::string text;
    for (const std::string& line : TranscriptLines())
        text += line + "\n";
    return text;
}
