#pragma once

#include "ui/framework/PrinterCalls.h"

// Runs the call on a worker thread while the interface thread waits in a
// local event loop that leaves user input queued: the window repaints and
// answers the desktop, and the user's clicks and keys wait until the call
// returns, as they would behind a blocked thread. One call at a time.
class CThreadedPrinterCalls : public CPrinterCalls
{
public:
    void Run(const std::function<void()>& call) override;
};
