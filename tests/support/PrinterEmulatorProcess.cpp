#include "tests/support/PrinterEmulatorProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

int RemainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// Reaps the child if it has ended by the deadline; its exit status, or -1.
int WaitForExit(pid_t pid, Clock::time_point deadline, bool& ended)
{
    int status = 0;
    while (true)
    {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
        {
            ended = true;
            return status;
        }
        if (done < 0 || Clock::now() >= deadline)
        {
            ended = done < 0;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
}

CPrinterEmulatorProcess::CPrinterEmulatorProcess(std::string address, std::vector<std::string> options)
    : m_address(std::move(address)), m_options(std::move(options))
{
}

CPrinterEmulatorProcess::~CPrinterEmulatorProcess()
{
    Stop();
    if (!m_directory.empty())
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_directory, ignored);
    }
}

std::string CPrinterEmulatorProcess::ExecutablePath()
{
    return CORVANE_PRINTER_EMULATOR_PATH;
}

bool CPrinterEmulatorProcess::Start()
{
    if (m_pid > 0)
        return true;
    char directoryTemplate[] = "/tmp/corvane-emulator-test-XXXXXX";
    if (!mkdtemp(directoryTemplate))
    {
        m_error = std::string("cannot create a directory for the transcript: ") + std::strerror(errno);
        return false;
    }
    m_directory = directoryTemplate;
    m_transcriptPath = m_directory + "/transcript.jsonl";
    m_stderrPath = m_directory + "/stderr.txt";

    std::vector<std::string> arguments = {ExecutablePath(), "--address", m_address, "--transcript", m_transcriptPath};
    arguments.insert(arguments.end(), m_options.begin(), m_options.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int readyPipe[2];
    if (pipe2(readyPipe, O_CLOEXEC) != 0)
    {
        m_error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    const int errorFile = open(m_stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid == 0)
    {
        // The emulator must not outlive a test that crashed.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(127);
        dup2(readyPipe[1], STDOUT_FILENO);
        if (errorFile >= 0)
            dup2(errorFile, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(readyPipe[1]);
    if (errorFile >= 0)
        close(errorFile);
    if (m_pid < 0)
    {
        m_error = std::string("fork: ") + std::strerror(errno);
        close(readyPipe[0]);
        return false;
    }

    /*
     * Wait for the "ready" line: it comes once every socket is bound. End of
     * file first means the emulator gave up; its error output says why.
     */
    const auto deadline = Clock::now() + READY_TIMEOUT;
    std::string output;
    bool ready = false;
    while (!ready)
    {
        pollfd descriptor{readyPipe[0], POLLIN, 0};
        const int waited = poll(&descriptor, 1, RemainingMs(deadline));
        if (waited < 0 && errno == EINTR)
            continue;
        if (waited <= 0)
            break;
        char buffer[256];
        const ssize_t count = read(readyPipe[0], buffer, sizeof buffer);
        if (count <= 0)
            break;
        output.append(buffer, static_cast<std::size_t>(count));
        ready = output.find("ready\n") != std::string::npos;
    }
    close(readyPipe[0]);
    if (ready)
        return true;

    m_error = (Clock::now() >= deadline ? "no \"ready\" from the emulator within " +
                                              std::to_string(READY_TIMEOUT.count()) + " ms"
                                        : std::string("the emulator ended before it was ready")) +
              "; its error output: " + ReadFile(m_stderrPath);
    Stop();
    return false;
}

bool CPrinterEmulatorProcess::Stop()
{
    if (m_pid <= 0)
        return false;
    const pid_t pid = m_pid;
    m_pid = -1;
    kill(pid, SIGTERM);
    bool ended = false;
    const int status = WaitForExit(pid, Clock::now() + STOP_TIMEOUT, ended);
    if (!ended)
    {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return false;
    }
    return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string CPrinterEmulatorProcess::ReadFile(const std::string& path) const
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string CPrinterEmulatorProcess::TranscriptText() const
{
    return "transcript of the printer at " + m_address + ":\n" + ReadFile(m_transcriptPath);
}

std::vector<CTranscriptEntry> CPrinterEmulatorProcess::Transcript() const
{
    std::vector<CTranscriptEntry> entries;
    std::istringstream lines(ReadFile(m_transcriptPath));
    std::string line;
    // A line still being written has no line feed yet and is left for later.
    while (std::getline(lines, line) && !lines.eof())
        if (auto entry = CTranscriptEntry::Parse(line))
            entries.push_back(std::move(*entry));
    return entries;
}

std::vector<CTranscriptEntry> CPrinterEmulatorProcess::Events(std::string_view event) const
{
    std::vector<CTranscriptEntry> matching;
    for (CTranscriptEntry& entry : Transcript())
        if (entry.Event() == event)
            matching.push_back(std::move(entry));
    return matching;
}

std::optional<CTranscriptEntry> CPrinterEmulatorProcess::WaitForEvent(std::string_view event, const Match& match,
                                                                      std::chrono::milliseconds timeout) const
{
    std::optional<CTranscriptEntry> found;
    WaitUntil(
        [&](const std::vector<CTranscriptEntry>& transcript) {
            for (const CTranscriptEntry& entry : transcript)
                if (entry.Event() == event && (!match || match(entry)))
                {
                    found = entry;
                    return true;
                }
            return false;
        },
        timeout);
    return found;
}

bool CPrinterEmulatorProcess::WaitUntil(const std::function<bool(const std::vector<CTranscriptEntry>&)>& done,
                                        std::chrono::milliseconds timeout) const
{
    const auto deadline = Clock::now() + timeout;
    while (true)
    {
        if (done(Transcript()))
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(EVENT_POLL_INTERVAL);
    }
}
