#pragma once

#include "tools/cli/JobObserver.h"
#include "tools/cli/JobRow.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

// A live display on a terminal: one line per printer, redrawn in place a few
// times a second while the jobs run.
class CTerminalProgress : public CJobObserver
{
public:
    static constexpr std::chrono::milliseconds REDRAW_INTERVAL{200};

    CTerminalProgress(std::FILE* out, std::vector<CJobRow> rows);
    // Draws the rows a last time.
    ~CTerminalProgress() override;
    CTerminalProgress(const CTerminalProgress&) = delete;
    CTerminalProgress& operator=(const CTerminalProgress&) = delete;

    void OnPhase(std::size_t job, EJobPhase phase) override;
    void OnTransfer(std::size_t job, std::uint32_t sent, std::uint32_t total) override;
    void OnPoll(std::size_t job, unsigned polls) override;
    void OnFinished(std::size_t job, const CPrinterResult& result) override;
    void Silence() override;

private:
    void RedrawLoop(std::stop_token stop);
    // Called with m_mutex held.
    void Draw();

    std::FILE* m_out;
    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::vector<CJobRow> m_rows;
    std::size_t m_drawnLines = 0;
    bool m_silenced = false;
    std::jthread m_redraw;
};
