#pragma once

#include "tools/cli/CliOptions.h"
#include "tools/cli/InstallerIdentity.h"
#include "tools/cli/JobObserver.h"
#include "tools/cli/PrinterTarget.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// corvane-cli from its arguments to its exit status: the build's identity,
// the printers named, the jobs, and the result as a table, lines or JSON.
class CCliProgram
{
public:
    CCliProgram(std::FILE* out, std::FILE* err) : m_out(out), m_err(err) {}

    int Run(int argc, const char* const* argv);

private:
    // Empty, with the exit status set, when the printers cannot be named.
    std::optional<std::vector<CPrinterTarget>> CollectTargets(const CCliOptions& options, int& exitCode);
    void AddDeviceListPrinters(std::vector<CPrinterTarget>& targets);
    int Fail(unsigned messageId);
    static std::unique_ptr<CJobObserver> MakeProgress(const CCliOptions& options,
                                                      const std::vector<CPrinterTarget>& targets, std::FILE* out,
                                                      bool terminal);

    std::FILE* m_out;
    std::FILE* m_err;
    CInstallerIdentity m_identity;
};
