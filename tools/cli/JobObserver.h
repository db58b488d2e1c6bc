#pragma once

#include "tools/cli/PrinterResult.h"

#include <cstddef>
#include <cstdint>

// What the printer jobs tell the display, each call naming the job by its
// index. Jobs run on threads of their own: implementations lock.
class CJobObserver
{
public:
    virtual ~CJobObserver() = default;

    virtual void OnPhase(std::size_t job, EJobPhase phase) = 0;
    virtual void OnTransfer(std::size_t job, std::uint32_t sent, std::uint32_t total) = 0;
    // polls: answers so far without the target version.
    virtual void OnPoll(std::size_t job, unsigned polls) = 0;
    virtual void OnFinished(std::size_t job, const CPrinterResult& result) = 0;
    // From any thread: the run was cut short and its report follows, so the
    // display writes nothing more (nothing to draw over the report).
    virtual void Silence() {}
};
