#pragma once

#include <functional>
#include <memory>
#include <string>

/*
 * Turns an operator's interruption into a call on a thread of its own, where
 * anything may be done (not just what a signal handler may). On Linux the
 * signals SIGINT, SIGTERM and SIGHUP: made before the job threads, which
 * inherit the blocked signals, so that while it lives they reach only its
 * thread. On Windows the console's Ctrl+C, Ctrl+Break and close events, each
 * reported as SIGINT, the one signal Windows programs are interrupted with.
 */
class CInterruptWatch
{
public:
    explicit CInterruptWatch(std::function<void(int signal)> onSignal);
    ~CInterruptWatch();
    CInterruptWatch(const CInterruptWatch&) = delete;
    CInterruptWatch& operator=(const CInterruptWatch&) = delete;

    // The status a program interrupted by signal ends with, as shells report it.
    static int ExitStatus(int signal) { return 128 + signal; }

    // The signal's name without "SIG" ("INT"); "?" for an unknown one.
    static std::string SignalName(int signal);

private:
    class CWatcher;
    std::unique_ptr<CWatcher> m_watcher;
};
