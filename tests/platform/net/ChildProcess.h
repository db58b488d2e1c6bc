#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

// A program a test runs beside itself (snmpd, snmpget, strace), its output
// kept in a file. Ended by its own process ID, never by name.
class CChildProcess
{
public:
    CChildProcess() = default;
    ~CChildProcess() { Stop(); }
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    // environment adds "NAME=value" entries to the test's own. False when
    // the program cannot be started.
    bool Start(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
               const std::string& outputFile);

    // Takes over a program the test forked itself (onto a terminal, say).
    void Adopt(pid_t pid) { m_pid = pid; }

    // The exit status once the program ended within deadline (128 + the
    // signal for one a signal ended), else -1.
    int Wait(std::chrono::milliseconds deadline);

    bool IsRunning();

    pid_t Pid() const { return m_pid; }

    // Asks the program to end, then forces it if it does not within a second.
    void Stop();

private:
    pid_t m_pid = -1;
    int m_status = -1;
};

// A private directory under the system's temporary directory, removed with its contents.
class CTemporaryDirectory
{
public:
    CTemporaryDirectory();
    ~CTemporaryDirectory();
    CTemporaryDirectory(const CTemporaryDirectory&) = delete;
    CTemporaryDirectory& operator=(const CTemporaryDirectory&) = delete;

    const std::string& Path() const { return m_path; }
    std::string Read(const std::string& name) const;
    void Write(const std::string& name, const std::string& text) const;

private:
    std::string m_path;
};
