#include "tools/cli/TerminalProgress.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace
{
constexpr std::size_t FALLBACK_WIDTH = 80;

std::size_t TerminalWidth(std::FILE* out)
{
    winsize size{};
    if (ioctl(fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return FALLBACK_WIDTH;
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
 * Back up over the lines drawn last time and write each row over its old
 * line. A row longer than the terminal is cut: a wrapped line would throw
 * the count off.
 */
void CTerminalProgress::Draw()
{
    if (m_drawnLines > 0)
        std::fprintf(m_out, "\x1b[%zuA", m_drawnLines);
    const std::size_t width = TerminalWidth(m_out);
    const auto now = CJobRow::Clock::now();
    for (const CJobRow& row : m_rows)
    {
        std::string text = row.Text(now);
        if (width > 1 && text.size() > width - 1)
            text.resize(width - 1);
        std::fprintf(m_out, "\r\x1b[2K%s\n", text.c_str());
    }
    m_drawnLines = m_rows.size();
    std::fflush(m_out);
}
