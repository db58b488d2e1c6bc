/*
 * Starts and ends the helper programs that network tests run, and manages their scratch
 * directories. Start spawns a program with stdin from /dev/null and both output streams in one
 * file. Wait reaps it by polling, IsRunning and Stop build on Wait, and the destructor stops a
 * child that is still running. CTemporaryDirectory creates a fresh directory when it is built,
 * reads and writes files by name inside it, and removes the whole tree when destroyed.
 */
#include "tests/platform/net/ChildProcess.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

bool CChildProcess::Start(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                          const std::string& outputFile)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // The extra entries go before the inherited ones, and entries owns every string, so the
    // pointers in envp stay valid through the posix_spawn call.
    std::vector<std::string> entries(environment);
    for (char** entry = environ; *entry != nullptr; ++entry)
        entries.emplace_back(*entry);
    std::vector<char*> envp;
    for (std::string& entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // File actions apply in order: stdout is opened on the file first, so duplicating it onto
    // stderr sends both streams there; 0600 lets only the test's user read it.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // argv[0] serves as the path and no PATH search is made, so the first argument must name the
    // program by path.
    const int result = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // -1 marks no child, so Wait, IsRunning and Stop do nothing after a failed start.
    if (result != 0)
        m_pid = -1;
    return result == 0;
}

int CChildProcess::Wait(std::chrono::milliseconds deadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (m_pid > 0)
    {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid)
        {
            m_pid = -1;
            // Example: a program ended by SIGKILL (9) reports 137.
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        // Checked after waitpid, so even a zero deadline gets one look at the child.
        if (std::chrono::steady_clock::now() >= end)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return m_status;
}

bool CChildProcess::IsRunning()
{
    // Wait also returns -1 when there is no child and no status, so the m_pid check keeps that
    // case from counting as running.
    return Wait(std::chrono::milliseconds(0)) < 0 && m_pid > 0;
}

void CChildProcess::Stop()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    // A -1 with m_pid still set means the deadline passed; SIGKILL, which cannot be caught, comes
    // next.
    if (Wait(std::chrono::seconds(1)) < 0 && m_pid > 0)
    {
        kill(m_pid, SIGKILL);
        Wait(std::chrono::seconds(5));
    }
}

CTemporaryDirectory::CTemporaryDirectory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-net-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place; on failure m_path stays empty and the destructor
    // removes nothing.
    if (mkdtemp(pattern.data()) != nullptr)
        m_path = pattern;
}

CTemporaryDirectory::~CTemporaryDirectory()
{
    // The error_code overload of remove_all does not throw, which a destructor must not do.
    std::error_code ignored;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ignored);
}

std::string CTemporaryDirectory::Read(const std::string& name) const
{
    std::ifstream file(m_path + "/" + name);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void CTemporaryDirectory::Write(const std::string& name, const std::string& text) const
{
    // The temporary stream creates or truncates the file and closes it at the end of the
    // statement, so a following Read sees the text.
    std::ofstream(m_path + "/" + name) << text;
}
