#pragma once

#include <atomic>
#include <functional>
#include <signal.h>
#include <thread>

// Turns SIGINT, SIGTERM and SIGHUP into a call on a thread of its own, where
// anything may be done (not just what a signal handler may). Made before the
// job threads, which inherit the blocked signals; while it lives the signals
// reach only its thread.
class CInterruptWatch
{
public:
    static constexpr int SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

    explicit CInterruptWatch(std::function<void(int signal)> onSignal);
    ~CInterruptWatch();
    CInterruptWatch(const CInterruptWatch&) = delete;
    CInterruptWatch& operator=(const CInterruptWatch&) = delete;

    // The status a program interrupted by signal ends with, as shells report it.
    static int ExitStatus(int signal) { return 128 + signal; }

private:
    void Watch();

    std::function<void(int)> m_onSignal;
    sigset_t m_signals{};
    sigset_t m_previousMask{};
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};
