/*
 * Helps tests manage child processes: a fork whose child dies with the forking process, a pipe
 * read bounded by a deadline, and a bounded wait for a child's exit. Both waits take an absolute
 * deadline, so several calls can share one.
 */
#include "tests/support/ChildControl.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

pid_t ChildControl::ForkTiedChild()
{
    // Taken before the fork, so the child can check whether its parent is still the process that
    // forked it.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0)
    {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The parent may have gone before the line above took effect.
        if (getppid() != parent)
            _exit(127);
    }
    return pid;
}

std::string ChildControl::ReadUntil(int fd, std::string_view marker, Clock::time_point deadline)
{
    std::string output;
    while (output.find(marker) == std::string::npos)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd descriptor{fd, POLLIN, 0};
        // The time left is recomputed on every pass. Once the deadline has passed, poll gets 0 and
        // only reports data that is already waiting.
        const int waited = poll(&descriptor, 1, left > 0 ? static_cast<int>(left) : 0);
        if (waited < 0 && errno == EINTR)
            continue;
        if (waited <= 0)
            break;
        char buffer[256];
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count <= 0)
            break;
        output.append(buffer, static_cast<std::size_t>(count));
    }
    return output;
}

int ChildControl::WaitForExit(pid_t pid, Clock::time_point deadline, bool& ended)
{
    int status = 0;
    while (true)
    {
        // WNOHANG returns 0 while the child still runs, so the loop checks every 5 ms until the
        // deadline.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
        {
            ended = true;
            return status;
        }
        // A failed waitpid reports ended true, which sets it apart from a timeout.
        if (done < 0 || Clock::now() >= deadline)
        {
            ended = done < 0;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
