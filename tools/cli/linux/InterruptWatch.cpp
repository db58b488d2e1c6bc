/*
 * Reports the first SIGINT, SIGTERM or SIGHUP to a callback. It blocks those signals on the
 * constructing thread and waits for them on its own thread with sigtimedwait. Destruction sets the
 * stop flag, joins that thread and restores the signal mask that was in force before.
 */
#include "tools/cli/InterruptWatch.h"

#include <pthread.h>
#include <signal.h>
#include <string.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <thread>

namespace
{
constexpr int SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
// How often the watching thread looks whether it should stop.
constexpr long STOP_CHECK_NANOSECONDS = 100'000'000;
} // namespace

class CInterruptWatch::CWatcher
{
public:
    explicit CWatcher(std::function<void(int)> onSignal) : m_onSignal(std::move(onSignal))
    {
        sigemptyset(&m_signals);
        for (const int signal : SIGNALS)
            sigaddset(&m_signals, signal);
        // The signals are blocked before the thread starts so that the new thread inherits the
        // mask. The signals then stay pending for sigtimedwait instead of taking their default
        // action on that thread.
        pthread_sigmask(SIG_BLOCK, &m_signals, &m_previousMask);
        m_thread = std::thread([this] { Watch(); });
    }

    ~CWatcher()
    {
        m_stopping = true;
        m_thread.join();
        pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
    }

private:
    void Watch()
    {
        // The 100 ms wait limits how long the destructor's join can take after m_stopping is set.
        const timespec wait{0, STOP_CHECK_NANOSECONDS};
        while (!m_stopping)
        {
            const int signal = sigtimedwait(&m_signals, nullptr, &wait);
            if (signal > 0)
            {
                // The thread ends after one report, so later signals are not reported by this
                // watch.
                m_onSignal(signal);
                return;
            }
        }
    }

    std::function<void(int)> m_onSignal;
    sigset_t m_signals{};
    sigset_t m_previousMask{};
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

CInterruptWatch::CInterruptWatch(std::function<void(int)> onSignal)
    : m_watcher(std::make_unique<CWatcher>(std::move(onSignal)))
{
}

CInterruptWatch::~CInterruptWatch() = default;

std::string CInterruptWatch::SignalName(int signal)
{
    const char* name = sigabbrev_np(signal);
    return name != nullptr ? name : "?";
}
