#include "tests/tools/cli/TerminalRun.h"

#include "tests/tools/cli/CliProcess.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

int CTerminalRun::Run(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command = {CCliProcess::ExecutablePath()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : command)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int terminal = -1;
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 120;
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, &size);
    if (pid < 0)
        return -1;
    if (pid == 0)
    {
        execv(argv[0], argv.data());
        _exit(127);
    }

    // Read until the program's side closes; the whole run within the deadline.
    const auto deadline = std::chrono::steady_clock::now() + RUN_TIMEOUT;
    bool ended = false;
    while (!ended && std::chrono::steady_clock::now() < deadline)
    {
        pollfd entry{terminal, POLLIN, 0};
        if (poll(&entry, 1, 100) <= 0)
            continue;
        char buffer[4096];
        const ssize_t count = read(terminal, buffer, sizeof buffer);
        if (count <= 0)
            ended = true;
        else
            m_output.append(buffer, std::size_t(count));
    }
    close(terminal);
    if (!ended)
        kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!ended)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
