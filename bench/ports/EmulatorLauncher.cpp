/*
 * Starts the printer emulator as a child process that writes its transcript into a fresh private
 * directory. The constructor waits until the child prints "ready" on a pipe, then opens the
 * transcript for reading. WaitForNext reads whatever has been appended since its last call and
 * keeps any unfinished line in m_unread, so a line split across reads is matched only once it is
 * complete. Any setup failure leaves its reason in m_error. The destructor closes the transcript,
 * ends the child, first with SIGTERM and then with SIGKILL, and removes the file and the
 * directory.
 */
#include "bench/ports/EmulatorLauncher.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace
{
constexpr int READY_DEADLINE_MS = 5000;
constexpr std::chrono::seconds TRANSFER_DEADLINE{10};
constexpr int STOP_ATTEMPTS = 100;
constexpr std::chrono::milliseconds STOP_PAUSE{10};
}

CEmulatorLauncher::CEmulatorLauncher(const std::string& address, const std::vector<std::string>& options)
{
    if (geteuid() != 0)
    {
        m_error = "the emulator needs root to listen on its printer ports";
        return;
    }
    // mkdtemp replaces the Xs in place, so the buffer has to be writable.
    char directory[] = "/tmp/corvane-bench-XXXXXX";
    if (mkdtemp(directory) == nullptr)
    {
        m_error = "no temporary directory";
        return;
    }
    m_directory = directory;
    const std::string transcript = m_directory + "/transcript";
    std::vector<std::string> arguments = {EMULATOR_PROGRAM, "--address", address, "--transcript", transcript};
    arguments.insert(arguments.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int output[2];
    // The child gets the write end through dup2, which clears close-on-exec on its copy. The
    // parent closes its own write end at once, so read returns 0 if the child exits without
    // printing "ready".
    if (pipe2(output, O_CLOEXEC) != 0)
    {
        m_error = "no pipe";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    const int result = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    if (result != 0)
    {
        m_pid = -1;
        m_error = "cannot start the emulator";
        close(output[0]);
        return;
    }

    std::string said;
    pollfd entry{output[0], POLLIN, 0};
    // Each poll may wait up to READY_DEADLINE_MS, so the limit applies to every pause in the
    // output, not to the whole wait. "ready" is searched in all text gathered so far, so it is
    // found even when split across reads.
    while (said.find("ready") == std::string::npos && poll(&entry, 1, READY_DEADLINE_MS) > 0)
    {
        char bytes[256];
        const ssize_t count = read(output[0], bytes, sizeof bytes);
        if (count <= 0)
            break;
        said.append(bytes, static_cast<std::size_t>(count));
    }
    close(output[0]);
    if (said.find("ready") == std::string::npos)
        m_error = "the emulator did not get ready";
    // The transcript is opened even when the child never reported ready; m_transcript stays -1 if
    // the open fails.
    m_transcript = open(transcript.c_str(), O_RDONLY | O_CLOEXEC);
}

bool CEmulatorLauncher::WaitForNext(const std::string& marker)
{
    const auto end = std::chrono::steady_clock::now() + TRANSFER_DEADLINE;
    while (std::chrono::steady_clock::now() < end)
    {
        char bytes[4096];
        // At end of file read returns 0, and a later read picks up whatever the emulator has
        // appended since, so the loop spins with yield until the deadline.
        const ssize_t count = read(m_transcript, bytes, sizeof bytes);
        if (count > 0)
            m_unread.append(bytes, static_cast<std::size_t>(count));
        for (std::size_t line; (line = m_unread.find('\n')) != std::string::npos;)
        {
            // Lines without the marker are discarded; lines after a match stay in m_unread for the
            // next call.
            const bool found = m_unread.substr(0, line).find(marker) != std::string::npos;
            m_unread.erase(0, line + 1);
            if (found)
                return true;
        }
        if (count <= 0)
            std::this_thread::yield();
    }
    return false;
}

CEmulatorLauncher::~CEmulatorLauncher()
{
    // m_directory is non-empty only after mkdtemp succeeded, so nothing is removed when the
    // constructor stopped earlier.
    if (m_transcript >= 0)
        close(m_transcript);
    Stop();
    if (!m_directory.empty())
    {
        unlink((m_directory + "/transcript").c_str());
        rmdir(m_directory.c_str());
    }
}

void CEmulatorLauncher::Stop()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    // Gives the child about 100 × 10 ms = 1 s to exit on SIGTERM and reaps it as soon as it does.
    for (int attempt = 0; attempt < STOP_ATTEMPTS; ++attempt)
    {
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid)
        {
            m_pid = -1;
            return;
        }
        std::this_thread::sleep_for(STOP_PAUSE);
    }
    // The blocking waitpid reaps the killed child so that no zombie is left behind.
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}
