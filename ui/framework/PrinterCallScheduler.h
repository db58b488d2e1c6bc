#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

class CDialog;
class CPrinterCalls;

/*
 * What a blocking printer call holds back, as a blocked thread would: the
 * dialog's ticks wait and merge into one per timer, and a close request of
 * any dialog of the process waits until no call runs. A call that throws
 * ends as a failed call and holds nothing back.
 */
class CPrinterCallScheduler
{
public:
    explicit CPrinterCallScheduler(CDialog& dialog);
    ~CPrinterCallScheduler();
    CPrinterCallScheduler(const CPrinterCallScheduler&) = delete;
    CPrinterCallScheduler& operator=(const CPrinterCallScheduler&) = delete;

    // False when the call threw.
    bool Run(CPrinterCalls& calls, const std::function<void()>& call);

    // True when the tick must wait: it is kept for after the call.
    bool HoldTick(std::uintptr_t id);
    // A restarted or killed timer loses its waiting tick.
    void DropTick(std::uintptr_t id);
    // True when the close request must wait: it is delivered after the calls.
    bool HoldClose();

private:
    void ApplyPendingTicks();
    static void DeliverPendingCloses();

    CDialog& m_dialog;
    int m_callDepth = 0;
    std::set<std::uintptr_t> m_pendingTicks;

    // Printer calls running in the process, and the dialogs asked to close
    // meanwhile, in the order asked.
    static int s_callsInFlight;
    static std::vector<CPrinterCallScheduler*> s_pendingCloses;
};
