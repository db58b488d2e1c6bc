/*
 * Renders one run's per-printer results three ways: an aligned text table, a summary of counts,
 * and JSON. Each reads the results vector fixed at construction. ExitCode and the JSON's succeeded
 * and failed counts both rest on CPrinterResult::Succeeded, so they agree.
 */
#include "tools/cli/ResultReport.h"

#include "engine/BuildConfiguration.h"
#include "platform/Utf8Text.h"
#include "tools/cli/InstallerTexts.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <map>

namespace
{
std::string VersionText(int version)
{
    return CUtf8Text::FromWide(FormatVersion(version));
}

// The table's cell: "-" like every other cell without a value.
std::string VersionCell(int version)
{
    // A negative version means none was read; the table shows "-" where JSON gives null.
    return version < 0 ? "-" : VersionText(version);
}

std::string ReadyText(const std::optional<bool>& ready)
{
    if (!ready)
        return "-";
    return *ready ? "yes" : "no (SUB power on)";
}

std::string VerdictText(const CPrinterResult& result, const std::string& targetVersion)
{
    // Only the status verdicts have wording of their own, and NEEDS_UPDATE names the target
    // version; every other outcome falls back to OutcomeText.
    switch (result.m_outcome)
    {
    case EOutcome::NEEDS_UPDATE:
        return "needs the update to " + targetVersion;
    case EOutcome::CURRENT:
        return "current, no update needed";
    case EOutcome::UNSUPPORTED:
        return "not supported";
    case EOutcome::VERSION_UNKNOWN:
        return "version unknown";
    case EOutcome::NO_ANSWER:
        return "no answer";
    default:
        return OutcomeText(result.m_outcome);
    }
}
} // namespace

CResultReport::CResultReport(std::string command, std::string targetVersion, std::vector<CPrinterResult> results,
                             std::chrono::milliseconds elapsed)
    : m_command(std::move(command)), m_targetVersion(std::move(targetVersion)), m_results(std::move(results)),
      m_elapsed(elapsed)
{
}

int CResultReport::ExitCode() const
{
    // all_of is true on an empty range, so a run with no results exits with EXIT_ALL_DONE.
    const bool allDone = std::ranges::all_of(m_results, [](const CPrinterResult& r) { return r.Succeeded(); });
    return allDone ? EXIT_ALL_DONE : EXIT_SOME_FAILED;
}

std::string CResultReport::Table() const
{
    using Row = std::array<std::string, 6>;
    std::vector<Row> rows = {{"PRINTER", "KIND", "MODEL", "VERSION", "READY", "VERDICT"}};
    for (const CPrinterResult& r : m_results)
        rows.push_back({r.m_label, r.m_kind, r.m_model.empty() ? "-" : r.m_model, VersionCell(r.m_version),
                        ReadyText(r.m_ready), VerdictText(r, m_targetVersion)});

    // Widths include the header row, so a column is at least as wide as its title.
    std::array<std::size_t, 6> widths{};
    for (const Row& row : rows)
        for (std::size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], row[i].size());
    std::string text;
    for (const Row& row : rows)
    {
        for (std::size_t i = 0; i < row.size(); ++i)
        {
            text += row[i];
            if (i + 1 < row.size())
                text.append(widths[i] - row[i].size() + 2, ' ');
        }
        text += '\n';
    }
    return text;
}

std::string CResultReport::Summary(bool withPrinters) const
{
    std::string text;
    // Counts are keyed by outcome text in a std::map, so the totals line lists outcomes
    // alphabetically, not in enumeration order. Two installed and one no answer give "2 installed,
    // 1 no answer".
    std::map<std::string, int> counts;
    for (const CPrinterResult& r : m_results)
    {
        ++counts[OutcomeText(r.m_outcome)];
        if (!withPrinters)
            continue;
        text += r.m_label + ": " + OutcomeText(r.m_outcome);
        if (!r.m_message.empty())
            text += ": " + CInstallerTexts::OneLine(r.m_message);
        text += '\n';
    }
    std::string line;
    for (const auto& [outcome, count] : counts)
        line += (line.empty() ? "" : ", ") + std::to_string(count) + " " + outcome;
    return text + line + "\n";
}

nlohmann::ordered_json CResultReport::Json() const
{
    // ordered_json keeps keys in insertion order, so every printer object lists its fields as
    // written here.
    nlohmann::ordered_json printers = nlohmann::ordered_json::array();
    int succeeded = 0;
    for (const CPrinterResult& r : m_results)
    {
        succeeded += r.Succeeded() ? 1 : 0;
        // A missing model, version or readiness becomes JSON null rather than "-". The message
        // field goes through OneLine, while wizard_message keeps the wizard's text as stored.
        printers.push_back({
            {"printer", r.m_label},
            {"kind", r.m_kind},
            {"model", r.m_model.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(r.m_model)},
            {"version", r.m_version < 0 ? nlohmann::ordered_json() : nlohmann::ordered_json(VersionText(r.m_version))},
            {"ready", r.m_ready ? nlohmann::ordered_json(*r.m_ready) : nlohmann::ordered_json()},
            {"outcome", OutcomeName(r.m_outcome)},
            {"succeeded", r.Succeeded()},
            {"message_id", r.m_messageId},
            {"message", CInstallerTexts::OneLine(r.m_message)},
            {"wizard_message", r.m_wizardMessage},
            {"bytes_sent", r.m_bytesSent},
            {"bytes_total", r.m_bytesTotal},
            {"transfer_ms", r.m_transferMs},
            {"polls", r.m_polls},
            {"elapsed_ms", r.m_elapsedMs},
        });
    }
    // failed counts every printer that did not succeed, and exit_code repeats ExitCode, so a
    // script reading either sees the same verdict.
    return {
        {"command", m_command},    {"target_version", m_targetVersion},           {"printers", printers},
        {"succeeded", succeeded},  {"failed", int(m_results.size()) - succeeded}, {"elapsed_ms", m_elapsed.count()},
        {"exit_code", ExitCode()},
    };
}
