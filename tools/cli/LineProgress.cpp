/*
 * Each observer call updates its job's row and writes one flushed line under a single mutex, so
 * lines from parallel jobs never mix. Silence sets its flag under the same lock that Write checks,
 * so nothing is written once it returns.
 */
#include "tools/cli/LineProgress.h"

#include "engine/Installation.h"
#include "tools/cli/InstallerTexts.h"

CLineProgress::CLineProgress(std::FILE* out, std::vector<CJobRow> rows) : m_out(out), m_rows(std::move(rows))
{
}

void CLineProgress::OnPhase(std::size_t job, EJobPhase phase)
{
    const std::lock_guard lock(m_mutex);
    // at() throws for a job index past the rows given at construction.
    m_rows.at(job).SetPhase(phase, CJobRow::Clock::now());
    // QUEUED and DONE print nothing here; DONE's line comes from OnFinished with the outcome.
    if (phase != EJobPhase::QUEUED && phase != EJobPhase::DONE)
        Write(job, PhaseName(phase));
}

void CLineProgress::OnTransfer(std::size_t job, std::uint32_t sent, std::uint32_t total)
{
    const std::lock_guard lock(m_mutex);
    CJobRow& row = m_rows.at(job);
    row.SetTransfer(sent, total, CJobRow::Clock::now());
    // Only the final piece prints, e.g. 1310720 of 1310720; a transfer of 0 bytes prints nothing.
    if (sent == total && total > 0)
        Write(job, "sent " + row.TransferSummary(CJobRow::Clock::now()));
}

void CLineProgress::OnPoll(std::size_t job, unsigned polls)
{
    const std::lock_guard lock(m_mutex);
    m_rows.at(job).SetPolls(polls);
    Write(job, "poll " + std::to_string(polls) + " of " + std::to_string(CInstallation::MAX_PENDING_POLLS) +
                   ": not yet the new version");
}

void CLineProgress::OnFinished(std::size_t job, const CPrinterResult& result)
{
    const std::lock_guard lock(m_mutex);
    m_rows.at(job).SetResult(result);
    std::string text = OutcomeText(result.m_outcome);
    if (!result.m_message.empty())
        text += ": " + CInstallerTexts::OneLine(result.m_message);
    Write(job, text);
}

void CLineProgress::Silence()
{
    const std::lock_guard lock(m_mutex);
    m_silenced = true;
}

void CLineProgress::Write(std::size_t job, const std::string& text)
{
    if (m_silenced)
        return;
    std::fprintf(m_out, "%s: %s\n", m_rows.at(job).GetLabel().c_str(), text.c_str());
    std::fflush(m_out);
}
