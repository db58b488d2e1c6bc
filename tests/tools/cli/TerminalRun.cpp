/*
 * Runs the command-line executable on a pseudo-terminal of 24 rows by 120 columns and keeps
 * everything it writes. Start forks the child onto the terminal, hands it to m_process, and starts
 * a reader thread that appends to m_output under m_lock until the terminal closes or RUN_TIMEOUT
 * passes. Wait joins that reader before asking for the exit status, so it returns only after the
 * terminal closed or the deadline passed.
 */
#include "tests/tools/cli/TerminalRun.h"

#include "tests/tools/cli/CliProcess.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

namespace
{
// How long Wait gives the program to exit once the reader has stopped.
constexpr std::chrono::seconds EXIT_AFTER_CLOSE{5};
} // namespace

CTerminalRun::~CTerminalRun()
{
    // Ending the program closes the terminal, which ends the reading.
    m_process.Stop();
    if (m_reader.joinable())
        m_reader.join();
}

bool CTerminalRun::Start(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command = {CCliProcess::ExecutablePath()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers point into command's strings, which stay alive until Start returns, so they are
    // still valid when the child calls execv.
    for (std::string& argument : command)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int terminal = -1;
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 120;
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, &size);
    if (pid < 0)
        return false;
    if (pid == 0)
    {
        execv(argv[0], argv.data());
        // _exit, not exit, so the forked child runs no destructors or atexit handlers inherited
        // from the test process; the parent then sees status 127 for a failed execv.
        _exit(127);
    }
    m_process.Adopt(pid);
    // The deadline is fixed once here, so RUN_TIMEOUT bounds the whole run, not each read.
    const auto deadline = std::chrono::steady_clock::now() + RUN_TIMEOUT;
    m_reader = std::thread([this, terminal, deadline] { ReadAll(terminal, deadline); });
    return true;
}

void CTerminalRun::ReadAll(int terminal, std::chrono::steady_clock::time_point deadline)
{
    bool closed = false;
    while (!closed && std::chrono::steady_clock::now() < deadline)
    {
        pollfd entry{terminal, POLLIN, 0};
        // The 100 ms poll lets the loop check the deadline again even while the program writes
        // nothing.
        if (poll(&entry, 1, 100) <= 0)
            continue;
        char buffer[4096];
        const ssize_t count = read(terminal, buffer, sizeof buffer);
        // Once the program's side has closed, reading the master returns zero or an error, and
        // either one ends the loop.
        if (count <= 0)
            closed = true;
        else
        {
            const std::lock_guard lock(m_lock);
            m_output.append(buffer, std::size_t(count));
        }
    }
    close(terminal);
}

void CTerminalRun::Signal(int signal) const
{
    if (m_process.Pid() > 0)
        ::kill(m_process.Pid(), signal);
}

int CTerminalRun::Wait()
{
    if (m_reader.joinable())
        m_reader.join();
    // The terminal closes as the program ends; one that has not ended by then ran out of time.
    const int status = m_process.Wait(EXIT_AFTER_CLOSE);
    if (status < 0)
        m_process.Stop();
    return status;
}

int CTerminalRun::Run(const std::vector<std::string>& arguments)
{
    if (!Start(arguments))
        return -1;
    return Wait();
}

std::string CTerminalRun::Output() const
{
    const std::lock_guard lock(m_lock);
    return m_output;
}
