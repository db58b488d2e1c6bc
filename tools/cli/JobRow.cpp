/*
 * Holds one job's display state as phases, transfer counts and the result arrive, and renders it
 * as fixed-width columns. Phase time counts from the last SetPhase; the transfer rate runs from
 * entering SENDING to the last piece, or to now while bytes remain.
 */
#include "tools/cli/JobRow.h"

#include "engine/Installation.h"
#include "tools/cli/InstallerTexts.h"
#include "tools/cli/TransferText.h"

#include <cstdio>

namespace
{
std::string Padded(std::string text, std::size_t width)
{
    // Longer text stays whole, not cut, so a long label pushes the later columns right.
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

std::chrono::milliseconds Between(CJobRow::Clock::time_point from, CJobRow::Clock::time_point to)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from);
}
} // namespace

CJobRow::CJobRow(std::string label, std::string kind)
    : m_label(std::move(label)), m_kind(std::move(kind)), m_phaseStart(Clock::now())
{
}

void CJobRow::SetPhase(EJobPhase phase, Clock::time_point now)
{
    // Entering SENDING resets both transfer marks, so a rate never spans an earlier phase; other
    // phases keep them for a finished summary.
    if (phase == EJobPhase::SENDING)
        m_transferStart = m_transferEnd = now;
    m_phase = phase;
    m_phaseStart = now;
}

void CJobRow::SetTransfer(std::uint32_t sent, std::uint32_t total, Clock::time_point now)
{
    m_sent = sent;
    m_total = total;
    m_transferEnd = now;
}

void CJobRow::SetResult(const CPrinterResult& result)
{
    m_outcome = OutcomeText(result.m_outcome);
    // Flattened so the DONE row stays on one line.
    m_message = CInstallerTexts::OneLine(result.m_message);
}

std::string CJobRow::TransferSummary(Clock::time_point now) const
{
    // While bytes still go out the rate counts to now; once all are out, to the last piece.
    const Clock::time_point end = (m_phase == EJobPhase::SENDING && m_sent < m_total) ? now : m_transferEnd;
    return TransferText(m_sent, m_total, Between(m_transferStart, end));
}

std::string CJobRow::Header()
{
    return Padded("PRINTER", LABEL_WIDTH) + Padded("KIND", KIND_WIDTH) + "PROGRESS";
}

std::string CJobRow::Text(Clock::time_point now) const
{
    std::string text = Padded(m_label, LABEL_WIDTH) + Padded(m_kind, KIND_WIDTH);
    // Whole seconds, truncated: 1999 ms shows as 1 s.
    const long long seconds = Between(m_phaseStart, now).count() / 1000;
    switch (m_phase)
    {
    case EJobPhase::SENDING:
        return text + "sending  " + TransferSummary(now);
    case EJobPhase::INSTALLING:
        return text + "installing  " + std::to_string(seconds) + " s, polls " + std::to_string(m_polls) + " of " +
               std::to_string(CInstallation::MAX_PENDING_POLLS);
    case EJobPhase::DONE:
        return text + m_outcome + (m_message.empty() ? "" : "  " + m_message);
    default:
        return text + PhaseName(m_phase) + "  " + std::to_string(seconds) + " s";
    }
}
