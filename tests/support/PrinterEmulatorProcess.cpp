/*
 * Runs the printer emulator as a child process and reads its transcript file so a test can wait on
 * its events. Start makes a private temporary directory for transcript and error output, forks,
 * and waits for "ready" on a pipe; Stop and the destructor end the child, and the destructor then
 * removes the directory. WaitForEvent and WaitUntil reread the whole file on each poll, while
 * WaitForNextEvent keeps an offset and a partial line between calls.
 */
#include "tests/support/PrinterEmulatorProcess.h"

#include "tests/support/ChildControl.h"

#include <fcntl.h>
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
using ChildControl::Clock;
using ChildControl::WaitForExit;
}

CPrinterEmulatorProcess::CPrinterEmulatorProcess(std::string address, std::vector<std::string> options,
                                                 std::string executable)
    : m_address(std::move(address)), m_options(std::move(options)), m_executable(std::move(executable))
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
    // Calling Start again while the child runs does nothing and reports success.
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

    std::vector<std::string> arguments = {m_executable, "--address", m_address, "--transcript", m_transcriptPath};
    arguments.insert(arguments.end(), m_options.begin(), m_options.end());
    // argv points into the strings of arguments, which stay unchanged until execv.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int readyPipe[2];
    // Both ends close on exec; dup2 in the child gives stdout a copy without that flag, so the
    // emulator keeps just that write end.
    if (pipe2(readyPipe, O_CLOEXEC) != 0)
    {
        m_error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    const int errorFile = open(m_stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // The emulator must not outlive a test that crashed.
    m_pid = ChildControl::ForkTiedChild();
    if (m_pid == 0)
    {
        // If execv fails, exit status 127 closes the pipe and the parent sees end of file.
        dup2(readyPipe[1], STDOUT_FILENO);
        if (errorFile >= 0)
            dup2(errorFile, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // The parent must drop its write end, or end of file would never arrive and an emulator that
    // died would only be noticed at the deadline.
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
    const bool ready = ChildControl::ReadUntil(readyPipe[0], "ready\n", deadline).find("ready\n") != std::string::npos;
    close(readyPipe[0]);
    if (ready)
        return true;

    // Reaching the deadline means no ready line in time; otherwise the pipe closed first, so the
    // child ended.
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
    // m_pid is cleared first, so a later call, as from the destructor after an explicit Stop,
    // returns false without signalling.
    m_pid = -1;
    kill(pid, SIGTERM);
    bool ended = false;
    const int status = WaitForExit(pid, Clock::now() + STOP_TIMEOUT, ended);
    if (!ended)
    {
        // After SIGKILL, waitpid blocks until the child is reaped; the result is false since it
        // did not end by itself.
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
    // Keeps the first matching entry, however old; an empty match accepts any entry of that kind.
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

std::optional<CTranscriptEntry> CPrinterEmulatorProcess::WaitForNextEvent(std::string_view event, const Match& match,
                                                                          std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;)
    {
        std::ifstream file(m_transcriptPath, std::ios::binary);
        file.seekg(static_cast<std::streamoff>(m_nextEventOffset));
        std::string line;
        while (file && std::getline(file, line))
        {
            const bool finished = !file.eof();
            // The offset passes every line read, matching or not, so non-matching events are
            // consumed too. Example: "ab" without a line feed adds 2 and is kept; a later "c\n"
            // adds 2 and completes "abc".
            m_nextEventOffset += line.size() + (finished ? 1 : 0);
            m_unfinishedLine += line;
            if (!finished)
                break;
            const auto entry = CTranscriptEntry::Parse(m_unfinishedLine);
            m_unfinishedLine.clear();
            if (entry && entry->Event() == event && (!match || match(*entry)))
                return entry;
        }
        // The deadline is checked only after a full pass, so an event already written is found
        // even with a zero timeout.
        if (Clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(NEXT_EVENT_POLL_INTERVAL);
    }
}

bool CPrinterEmulatorProcess::WaitUntil(const std::function<bool(const std::vector<CTranscriptEntry>&)>& done,
                                        std::chrono::milliseconds timeout) const
{
    const auto deadline = Clock::now() + timeout;
    while (true)
    {
        // done runs once before the deadline check, so a zero timeout still gives it one look.
        if (done(Transcript()))
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(EVENT_POLL_INTERVAL);
    }
}
