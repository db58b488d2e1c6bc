#pragma once

#include "tools/cli/PrinterResult.h"

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <string>
#include <vector>

// The results of one run, as a person or a script reads them.
class CResultReport
{
public:
    static constexpr int EXIT_ALL_DONE = 0;
    static constexpr int EXIT_SOME_FAILED = 1;
    static constexpr int EXIT_USAGE = 2;

    CResultReport(std::string command, std::string targetVersion, std::vector<CPrinterResult> results,
                  std::chrono::milliseconds elapsed);

    // 0 when every printer succeeded (installed, current, or for status and
    // dry runs: answered as a supported model), else 1.
    int ExitCode() const;

    // One row per printer: printer, kind, model, version, ready, verdict.
    std::string Table() const;
    // One line per printer with the wizard's message (unless the progress
    // lines already gave them), then the counts.
    std::string Summary(bool withPrinters) const;
    nlohmann::ordered_json Json() const;

private:
    std::string m_command;
    std::string m_targetVersion;
    std::vector<CPrinterResult> m_results;
    std::chrono::milliseconds m_elapsed;
};
