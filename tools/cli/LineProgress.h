#pragma once

#include "tools/cli/JobObserver.h"
#include "tools/cli/JobRow.h"

#include <cstdio>
#include <mutex>
#include <vector>

// Progress for a log or a pipe: one plain line per event, prefixed with the
// printer, lines of parallel jobs interleaved whole.
class CLineProgress : public CJobObserver
{
public:
    CLineProgress(std::FILE* out, std::vector<CJobRow> rows);

    void OnPhase(std::size_t job, EJobPhase phase) override;
    void OnTransfer(std::size_t job, std::uint32_t sent, std::uint32_t total) override;
    void OnPoll(std::size_t job, unsigned polls) override;
    void OnFinished(std::size_t job, const CPrinterResult& result) override;
    void Silence() override;

private:
    void Write(std::size_t job, const std::string& text);

    std::FILE* m_out;
    std::mutex m_mutex;
    std::vector<CJobRow> m_rows;
    bool m_silenced = false;
};
