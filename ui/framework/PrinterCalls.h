#pragma once

#include <functional>

// How a blocking printer call runs for the window. Tests run calls inline.
class CPrinterCalls
{
public:
    virtual ~CPrinterCalls() = default;
    // Returns when the call has returned.
    virtual void Run(const std::function<void()>& call) = 0;
};

class CInlinePrinterCalls : public CPrinterCalls
{
public:
    void Run(const std::function<void()>& call) override { call(); }
};
