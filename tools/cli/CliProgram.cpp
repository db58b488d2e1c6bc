#include "tools/cli/CliProgram.h"

#include "engine/PortType.h"
#include "import/DeviceInfoLocator.h"
#include "import/DeviceInfoParser.h"
#include "import/ReadWholeFile.h"
#include "platform/Utf8Text.h"
#include "platform/net/SocketLayer.h"
#include "tools/cli/InstallerTexts.h"
#include "tools/cli/InterruptReport.h"
#include "tools/cli/InterruptWatch.h"
#include "tools/cli/JobRunner.h"
#include "tools/cli/LineProgress.h"
#include "tools/cli/NoProgress.h"
#include "tools/cli/PhaseRecorder.h"
#include "tools/cli/PrinterJob.h"
#include "tools/cli/ResultReport.h"
#include "tools/cli/Terminal.h"
#include "tools/cli/TerminalProgress.h"
#include "identity/ListedPrinter.h"
#include "identity/ProgramModule.h"
#include "identity/ResourceIds.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace
{
constexpr const char* PROGRAM = "corvane-cli";

// The printer already in the list, or null when target was added.
const CPrinterTarget* AddOnce(std::vector<CPrinterTarget>& targets, const CPrinterTarget& target)
{
    const auto known = std::ranges::find_if(targets, [&](const CPrinterTarget& t) { return t.IsSamePrinter(target); });
    if (known != targets.end())
        return &*known;
    targets.push_back(target);
    return nullptr;
}

std::string KindOf(const CPrinterTarget& target)
{
    return target.IsUsb() ? "USB" : CPrinterTarget::KindName(target.GetPortType());
}
} // namespace

/*
 * Progress shows only for installations; it goes where a person watches:
 * redrawn in place on a terminal, plain lines otherwise, and beside JSON only
 * onto a terminal's error output.
 */
std::unique_ptr<CJobObserver> CCliProgram::MakeProgress(const CCliOptions& options,
                                                        const std::vector<CPrinterTarget>& targets, std::FILE* out,
                                                        bool terminal)
{
    const bool install = options.m_command == CCliOptions::ECommand::INSTALL;
    if (!install || (options.m_json && !terminal))
        return std::make_unique<CNoProgress>();
    std::vector<CJobRow> rows;
    for (const CPrinterTarget& target : targets)
        rows.emplace_back(target.GetLabel(), KindOf(target));
    if (terminal)
        return std::make_unique<CTerminalProgress>(out, std::move(rows));
    return std::make_unique<CLineProgress>(out, std::move(rows));
}

int CCliProgram::Run(int argc, const char* const* argv)
{
    int exitCode = 0;
    std::string output;
    const std::optional<CCliOptions> options = CCliOptions::Parse(argc, argv, exitCode, output);
    if (!options)
    {
        std::fputs(output.c_str(), exitCode == 0 ? m_out : m_err);
        return exitCode;
    }

    CResourceModule::SetCurrent(&InstallerModule(UiLanguage::English));
    unsigned messageId = 0;
    if (!m_identity.Load(messageId))
        return Fail(messageId);

    const std::optional<std::vector<CPrinterTarget>> targets = CollectTargets(*options, exitCode);
    if (!targets)
        return exitCode;

    const bool install = options->m_command == CCliOptions::ECommand::INSTALL;
    CJobSettings settings;
    settings.m_install = install;
    settings.m_dryRun = options->m_dryRun;
    settings.m_waitReady = std::chrono::seconds(options->m_waitReadySeconds);
    settings.m_query = options->m_query;

    std::FILE* progressOut = options->m_json ? m_err : m_out;
    const bool terminal = CTerminal::IsTerminal(progressOut);

    const auto start = std::chrono::steady_clock::now();
    std::vector<CPrinterResult> results(targets->size());
    {
        CPhaseRecorder recorder(targets->size());
        std::vector<std::string> labels;
        for (const CPrinterTarget& target : *targets)
            labels.push_back(target.GetLabel());
        /*
         * An interrupted run ends at once: its unfinished transfers end in a
         * reset as the process goes, so no printer takes a cut image for a
         * whole one. The operator is told which printers were cut off where.
         * The watch comes before every other thread (the display's redraw,
         * the jobs), so that none of them takes the signal in its stead.
         */
        const CInterruptWatch watch(
            [&](int signal)
            {
                recorder.Silence();
                const std::string text = CInterruptReport::Text(signal, labels, recorder.States());
                std::fflush(m_out);
                std::fputs(text.c_str(), m_err);
                std::fflush(m_err);
                std::_Exit(CInterruptWatch::ExitStatus(signal));
            });
        // The display draws its last frame as it goes, before the results follow.
        const std::unique_ptr<CJobObserver> display = MakeProgress(*options, *targets, progressOut, terminal);
        recorder.PassOnTo(display.get());
        CJobRunner::Run(targets->size(), options->m_jobs,
                        [&](std::size_t index)
                        {
                            CPrinterJob job(m_identity, (*targets)[index], index, settings, recorder);
                            results[index] = job.Run();
                        });
    }

    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    const CResultReport report(options->CommandName(), CUtf8Text::FromWide(m_identity.GetTargetVersionText()),
                               std::move(results), elapsed);
    if (options->m_json)
        std::fputs((report.Json().dump(2) + "\n").c_str(), m_out);
    else
        std::fputs((install ? report.Summary(terminal) : report.Table()).c_str(), m_out);
    return report.ExitCode();
}

std::optional<std::vector<CPrinterTarget>> CCliProgram::CollectTargets(const CCliOptions& options, int& exitCode)
{
    const int buildKind = m_identity.GetPortType();
    const int defaultKind = (buildKind & PORT_TYPE_USB_BIT) ? PORT_TYPE_NONE : buildKind;

    // A printer named twice is one printer: never two installations into it at once.
    std::vector<CPrinterTarget> targets;
    for (const std::string& text : options.m_printers)
    {
        std::string error;
        const std::optional<CPrinterTarget> target = CPrinterTarget::Parse(text, defaultKind, error);
        if (!target)
        {
            std::fprintf(m_err, "%s: %s\n", PROGRAM, error.c_str());
            exitCode = CResultReport::EXIT_USAGE;
            return std::nullopt;
        }
        if (const CPrinterTarget* known = AddOnce(targets, *target))
            std::fprintf(m_err, "%s: %s names %s again; it is reached once, as %s\n", PROGRAM, text.c_str(),
                         known->GetLabel().c_str(), KindOf(*known).c_str());
    }
    if (options.m_deviceList)
        AddDeviceListPrinters(targets);
    if (options.m_usb)
        AddOnce(targets, CPrinterTarget::Usb());

    if (targets.empty())
    {
        std::fprintf(m_err, "%s: the Loomdeck device list names no supported network printer\n", PROGRAM);
        exitCode = CResultReport::EXIT_SOME_FAILED;
        return std::nullopt;
    }
    const bool network = std::ranges::any_of(targets, [](const CPrinterTarget& t) { return !t.IsUsb(); });
    if (network && !CanCreateTcpSockets())
    {
        exitCode = Fail(IDS_SOCKETS_INIT_FAILED);
        return std::nullopt;
    }
    return targets;
}

// The wizard's choice from the device list: network printers whose model name
// ends with a supported model name, reached by this build's connection kind.
void CCliProgram::AddDeviceListPrinters(std::vector<CPrinterTarget>& targets)
{
    const int buildKind = m_identity.GetPortType();
    if (buildKind & PORT_TYPE_USB_BIT)
        return;
    CDeviceInfoLocator locator;
    const std::wstring text = ReadWholeFile(locator.GetDeviceInfoPath(), locator.GetMachine());
    CPortInfoList list;
    const int appended = ParseDeviceInfo(text, list);
    for (int i = 0; i < appended; ++i)
    {
        const CPortInfo* info = list.GetAt(std::size_t(i));
        if (IsListedPrinterFor(*info, m_identity.GetModelList()))
            AddOnce(targets, CPrinterTarget::Network(buildKind, info->m_ipAddress));
    }
}

int CCliProgram::Fail(unsigned messageId)
{
    std::fprintf(m_err, "%s: %s\n", PROGRAM, CInstallerTexts::OneLine(CInstallerTexts::Message(messageId)).c_str());
    return CResultReport::EXIT_SOME_FAILED;
}
