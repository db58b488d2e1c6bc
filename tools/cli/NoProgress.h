#pragma once

#include "tools/cli/JobObserver.h"

// For runs whose only output is the result: JSON into a pipe, the status table.
class CNoProgress : public CJobObserver
{
public:
    void OnPhase(std::size_t, EJobPhase) override {}
    void OnTransfer(std::size_t, std::uint32_t, std::uint32_t) override {}
    void OnPoll(std::size_t, unsigned) override {}
    void OnFinished(std::size_t, const CPrinterResult&) override {}
};
