#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// The printer emulator as a process beside the benchmark, ended by its own
// process ID when the launcher goes away. Its transcript goes to a private
// temporary file, so that a benchmark can tell when a transfer has arrived.
class CEmulatorLauncher
{
public:
    CEmulatorLauncher(const std::string& address, const std::vector<std::string>& options);
    ~CEmulatorLauncher();
    CEmulatorLauncher(const CEmulatorLauncher&) = delete;
    CEmulatorLauncher& operator=(const CEmulatorLauncher&) = delete;

    // Empty once the emulator said it is ready; otherwise why not.
    const std::string& Error() const { return m_error; }

    // Waits until the transcript shows one more line holding marker than the
    // last call saw; false when none comes within the deadline.
    bool WaitForNext(const std::string& marker);

private:
    void Stop();

    pid_t m_pid = -1;
    std::string m_error;
    std::string m_directory;
    int m_transcript = -1;
    std::string m_unread;
};
