/*
 * Runs a private Xvfb for one test. Start forks a child with ChildControl::ForkTiedChild, which
 * execs Xvfb with -displayfd pointing at a pipe, then reads the display number the server writes
 * once it listens. Stop ends that process by its ID: first SIGTERM, then SIGKILL if it has not
 * exited within STOP_TIMEOUT. m_pid is positive only while a server runs, so repeated Start and
 * Stop calls return early, and the destructor can call Stop unconditionally.
 */
#include "tests/e2e/XvfbDisplay.h"

#include "tests/support/ChildControl.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace
{
using ChildControl::Clock;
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
    // O_CLOEXEC keeps both ends out of the exec'd server; the child dups the write end below so
    // that only one copy survives into Xvfb.
    if (pipe2(numberPipe, O_CLOEXEC) != 0)
    {
        m_error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    m_pid = ChildControl::ForkTiedChild();
    if (m_pid == 0)
    {
        // The duplicate carries no close-on-exec flag, so this descriptor stays open across execl
        // and its number is what -displayfd receives.
        const int numberFd = dup(numberPipe[1]);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        const std::string fdText = std::to_string(numberFd);
        execl(CORVANE_XVFB_PATH, CORVANE_XVFB_PATH, "-displayfd", fdText.c_str(), "-screen", "0", screen.c_str(),
              "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent drops its write end so the read below sees end-of-file, rather than waiting out
    // START_TIMEOUT, if Xvfb exits without writing.
    close(numberPipe[1]);
    if (m_pid < 0)
    {
        m_error = std::string("fork: ") + std::strerror(errno);
        close(numberPipe[0]);
        return false;
    }

    std::string number = ChildControl::ReadUntil(numberPipe[0], "\n", Clock::now() + START_TIMEOUT);
    close(numberPipe[0]);
    // A reply without its trailing newline counts as failure; "3\n" becomes the name ":3".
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
    // Cleared before signalling, so a second Stop, or the destructor after a failed Start, returns
    // at once.
    m_pid = -1;
    kill(pid, SIGTERM);
    bool ended = false;
    ChildControl::WaitForExit(pid, Clock::now() + STOP_TIMEOUT, ended);
    if (!ended)
    {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}
