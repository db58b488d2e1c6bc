#include "tools/cli/InterruptWatch.h"

#include <windows.h>

#include <csignal>
#include <mutex>

namespace
{
// The console calls its handlers without an argument of ours: the watch that lives now.
std::mutex s_lock;
std::function<void(int)>* s_onSignal = nullptr;
bool s_reported = false;

/*
 * Runs on a thread the system starts for the event. The first event is
 * reported, under the lock, so the watch cannot go away meanwhile; the call
 * normally ends the process, and further events wait for that end.
 */
BOOL WINAPI OnConsoleEvent(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    const std::lock_guard hold(s_lock);
    if (s_onSignal == nullptr)
        return FALSE;
    if (!s_reported)
    {
        s_reported = true;
        (*s_onSignal)(SIGINT);
    }
    return TRUE;
}
} // namespace

class CInterruptWatch::CWatcher
{
public:
    explicit CWatcher(std::function<void(int)> onSignal) : m_onSignal(std::move(onSignal))
    {
        {
            const std::lock_guard hold(s_lock);
            s_onSignal = &m_onSignal;
            s_reported = false;
        }
        SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    }

    ~CWatcher()
    {
        SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
        const std::lock_guard hold(s_lock);
        s_onSignal = nullptr;
    }

private:
    std::function<void(int)> m_onSignal;
};

CInterruptWatch::CInterruptWatch(std::function<void(int)> onSignal)
    : m_watcher(std::make_unique<CWatcher>(std::move(onSignal)))
{
}

CInterruptWatch::~CInterruptWatch() = default;

std::string CInterruptWatch::SignalName(int signal)
{
    switch (signal)
    {
    case SIGINT:
        return "INT";
    case SIGTERM:
        return "TERM";
    case SIGBREAK:
        return "BREAK";
    case SIGABRT:
        return "ABRT";
    default:
        return "?";
    }
}
