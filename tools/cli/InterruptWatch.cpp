/*
 * Blocks the watched signals on the constructing thread, which later threads inherit, and takes
 * them on its own thread with sigtimedwait, waking every 100 ms to check whether to stop.
 */
#include "tools/cli/InterruptWatch.h"

#include <pthread.h>

#include <cerrno>
#include <ctime>

namespace
{
// How often the watching thread looks whether it should stop.
constexpr long STOP_CHECK_NANOSECONDS = 100'000'000;
} // namespace

CInterruptWatch::CInterruptWatch(std::function<void(int)> onSignal) : m_onSignal(std::move(onSignal))
{
    sigemptyset(&m_signals);
    for (const int signal : SIGNALS)
        sigaddset(&m_signals, signal);
    pthread_sigmask(SIG_BLOCK, &m_signals, &m_previousMask);
    m_thread = std::thread([this] { Watch(); });
}

// Joins first, which can take up to one 100 ms wait, then restores the mask saved by the
// constructor.
CInterruptWatch::~CInterruptWatch()
{
    m_stopping = true;
    m_thread.join();
    pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
}

void CInterruptWatch::Watch()
{
    const timespec wait{0, STOP_CHECK_NANOSECONDS};
    while (!m_stopping)
    {
        const int signal = sigtimedwait(&m_signals, nullptr, &wait);
        if (signal > 0)
        {
            m_onSignal(signal);
            return;
        }
    }
}
