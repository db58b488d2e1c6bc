#include "tools/cli/TerminalProgress.h"

#include "tools/cli/Terminal.h"

#include <string>
#include <string_view>

namespace
{
constexpr std::size_t FALLBACK_WIDTH = 80;
constexpr std::string_view ELLIPSIS = "...";

// A line cut to the terminal's width says so with an ellipsis.
std::string Fitted(std::string text, std::size_t width)
{
    if (width <= ELLIPSIS.size() + 1 || text.size() <= width - 1)
        return text;
    text.resize(width - 1 - ELLIPSIS.size());
    // Never end inside a UTF-8 sequence.
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
        text.pop_back();
    if (!text.empty() && (static_cast<unsigned char>(text.back()) & 0x80))
        text.pop_back();
    return text + std::string(ELLIPSIS);
}
} // namespace

CTerminalProgress::CTerminalProgress(std::FILE* out, std::vector<CJobRow> rows)
    : m_out(out), m_rows(std::move(rows)), m_redraw([this](std::stop_token stop) { RedrawLoop(stop); })
{
}

CTerminalProgress::~CTerminalProgress()
{
    m_redraw.request_stop();
    m_redraw.join();
    const std::lock_guard lock(m_mutex);
    Draw();
}

void CTerminalProgress::OnPhase(std::size_t job, EJobPhase phase)
{
    const std::lock_guard lock(m_mutex);
    m_rows.at(job).SetPhase(phase, CJobRow::Clock::now());
}

void CTerminalProgress::OnTransfer(std::size_t job, std::uint32_t sent, std::uint32_t total)
{
    const std::lock_guard lock(m_mutex);
    m_rows.at(job).SetTransfer(sent, total, CJobRow::Clock::now());
}

void CTerminalProgress::OnPoll(std::size_t job, unsigned polls)
{
    const std::lock_guard lock(m_mutex);
    m_rows.at(job).SetPolls(polls);
}

void CTerminalProgress::OnFinished(std::size_t job, const CPrinterResult& result)
{
    const std::lock_guard lock(m_mutex);
    m_rows.at(job).SetResult(result);
}

void CTerminalProgress::Silence()
{
    const std::lock_guard lock(m_mutex);
    m_silenced = true;
}

void CTerminalProgress::RedrawLoop(std::stop_token stop)
{
    std::unique_lock lock(m_mutex);
    while (!stop.stop_requested())
    {
        Draw();
        m_wake.wait_for(lock, stop, REDRAW_INTERVAL, [] { return false; });
    }
}

/*
 * Back up over the lines drawn last time and write the header and each row
 * over its old line. A row longer than the terminal is cut: a wrapped line
 * would throw the count off.
 */
void CTerminalProgress::Draw()
{
    if (m_silenced)
        return;
    if (m_drawnLines > 0)
        std::fprintf(m_out, "\x1b[%zuA", m_drawnLines);
    const std::size_t width = CTerminal::Width(m_out, FALLBACK_WIDTH);
    const auto now = CJobRow::Clock::now();
    std::fprintf(m_out, "\r\x1b[2K%s\n", Fitted(CJobRow::Header(), width).c_str());
    for (const CJobRow& row : m_rows)
        std::fprintf(m_out, "\r\x1b[2K%s\n", Fitted(row.Text(now), width).c_str());
    m_drawnLines = m_rows.size() + 1;
    std::fflush(m_out);
}
