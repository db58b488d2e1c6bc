#pragma once

#include "ui/framework/PrinterCalls.h"

// Runs the call on a worker thread while the window's thread waits in a loop
// that dispatches paints, timers, sent and posted messages but leaves the
// user's keys and clicks queued: the window repaints and answers the desktop,
// and input waits until the call returns, as it would behind a blocked
// thread. One call at a time.
class CWin32PrinterCalls : public CPrinterCalls
{
public:
    void Run(const std::function<void()>& call) override;
};
