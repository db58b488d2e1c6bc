#include "tests/e2e/XvfbDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

bool Reap(pid_t pid, Clock::time_point deadline)
{
    while (true)
    {
        const pid_t done = waitpid(pid, nullptr, WNOHANG);
        if (done == pid || done < 0)
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
}

CXvfbDisplay::~CXvfbDisplay()
{
    Stop();
}

bool CXvfbDisplay::Start(int width, int height)
{
    if (m_pid > 0)
        return true;

    /*
     * -displayfd lets the server pick a free display number and write it
     * once it listens, so two tests never race for the same number.
     */
    int numberPipe[2];
    if (pipe2(numberPipe, O_CLOEXEC) != 0)
    {
        m_error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid == 0)
    {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(127);
        const int numberFd = dup(numberPipe[1]);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        const std::string fdText = std::to_string(numberFd);
        execl(CORVANE_XVFB_PATH, CORVANE_XVFB_PATH, "-displayfd", fdText.c_str(), "-screen", "0", screen.c_str(),
              "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(numberPipe[1]);
    if (m_pid < 0)
    {
        m_error = std::string("fork: ") + std::strerror(errno);
        close(numberPipe[0]);
        return false;
    }

    const auto deadline = Clock::now() + START_TIMEOUT;
    std::string number;
    while (number.empty() || number.back() != '\n')
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd descriptor{numberPipe[0], POLLIN, 0};
        const int waited = poll(&descriptor, 1, left > 0 ? int(left) : 0);
        if (waited < 0 && errno == EINTR)
            continue;
        char buffer[32];
        const ssize_t count = waited > 0 ? read(numberPipe[0], buffer, sizeof buffer) : 0;
        if (count <= 0)
            break;
        number.append(buffer, std::size_t(count));
    }
    close(numberPipe[0]);
    if (number.empty() || number.back() != '\n')
    {
        m_error = "Xvfb did not report a display within " + std::to_string(START_TIMEOUT.count()) + " ms";
        Stop();
        return false;
    }
    number.pop_back();
    m_name = ":" + number;
    return true;
}

void CXvfbDisplay::Stop()
{
    if (m_pid <= 0)
        return;
    const pid_t pid = m_pid;
    m_pid = -1;
    kill(pid, SIGTERM);
    if (!Reap(pid, Clock::now() + STOP_TIMEOUT))
    {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}
