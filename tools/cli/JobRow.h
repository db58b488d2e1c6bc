#pragma once

#include "tools/cli/PrinterResult.h"

#include <chrono>
#include <cstdint>
#include <string>

// What a progress display knows of one printer's job.
class CJobRow
{
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::size_t LABEL_WIDTH = 16;
    static constexpr std::size_t KIND_WIDTH = 11;

    CJobRow(std::string label, std::string kind);

    // The titles above the rows, in their columns.
    static std::string Header();

    void SetPhase(EJobPhase phase, Clock::time_point now);
    void SetTransfer(std::uint32_t sent, std::uint32_t total, Clock::time_point now);
    void SetPolls(unsigned polls) { m_polls = polls; }
    void SetResult(const CPrinterResult& result);

    const std::string& GetLabel() const { return m_label; }
    EJobPhase GetPhase() const { return m_phase; }
    // "127.70.1.1       Ethernet2  sending  640.0 KiB of 1.3 MiB, 2.1 MiB/s, 1 s left"
    std::string Text(Clock::time_point now) const;
    // The transfer alone, as TransferText words it.
    std::string TransferSummary(Clock::time_point now) const;

private:
    std::string m_label;
    std::string m_kind;
    EJobPhase m_phase = EJobPhase::QUEUED;
    Clock::time_point m_phaseStart;
    Clock::time_point m_transferStart;
    Clock::time_point m_transferEnd;
    std::uint32_t m_sent = 0;
    std::uint32_t m_total = 0;
    unsigned m_polls = 0;
    std::string m_outcome;
    std::string m_message;
};
