#include "tools/cli/PrinterJob.h"

#include "engine/BuildConfiguration.h"
#include "engine/StatusMap.h"
#include "engine/Updater.h"
#include "platform/Utf8Text.h"
#include "ports/CreatePort.h"
#include "ports/NetworkPort.h"
#include "tools/cli/InstallerTexts.h"
#include "identity/ResourceIds.h"


namespace
{
using Clock = std::chrono::steady_clock;

std::int64_t MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Why a job ended before update mode, where the wizard would speak of a failed send.
constexpr const char* READINESS_NOT_ANSWERED = "The printer did not answer the readiness query; nothing was sent.";
constexpr const char* READINESS_UNREADABLE =
    "The printer's answer to the readiness query carried no readable status; nothing was sent.";
/*
 * The updater reads no version of a model it does not support; an operator
 * looking at such a printer still wants to see what it runs, so it is asked
 * once more.
 */
int ReportedVersion(CPort* port)
{
    std::wstring text;
    CStatusMap status;
    if (!port || !port->QueryStatus(text) || !status.Parse(text))
        return -1;
    return status.GetVersion();
}
} // namespace

CPrinterJob::CPrinterJob(const CInstallerIdentity& identity, const CPrinterTarget& target, std::size_t index,
                         const CJobSettings& settings, CJobObserver& observer)
    : m_identity(identity), m_target(target), m_index(index), m_settings(settings), m_observer(observer),
      m_clock(settings.m_clock ? *settings.m_clock : m_steadyClock)
{
    m_result.m_label = target.GetLabel();
    m_result.m_kind = target.IsUsb() ? "USB" : CPrinterTarget::KindName(target.GetPortType());
}

CPrinterResult CPrinterJob::Run()
{
    const Clock::time_point start = Clock::now();
    const std::unique_ptr<CUpdater> updater = m_identity.MakeUpdater();
    if (!updater)
        Finish(EOutcome::SEND_FAILED, IDS_FIRMWARE_CORRUPTED, CInstallerTexts::Message(IDS_FIRMWARE_CORRUPTED));
    else
    {
        CInstallation installation(*updater, m_clock, this);
        Detect(installation, *updater);
    }
    m_result.m_elapsedMs = MillisecondsSince(start);
    m_observer.OnFinished(m_index, m_result);
    Enter(EJobPhase::DONE);
    return m_result;
}

void CPrinterJob::Detect(CInstallation& installation, CUpdater& updater)
{
    std::unique_ptr<CPort> port = CreatePort(m_target.GetPortType(), m_target.GetAddress());
    if (auto* network = dynamic_cast<CNetworkPort*>(port.get()))
        network->SetQuerySettings(m_settings.m_query);
    const int detected = installation.Detect(port, m_target.GetPortType());
    m_result.m_model = CUtf8Text::FromWide(updater.GetPrinterModel());

    switch (detected)
    {
    case CUpdater::RESULT_OK:
        break;
    case CUpdater::RESULT_UNSUPPORTED:
        m_result.m_version = ReportedVersion(port.get());
        return Finish(EOutcome::UNSUPPORTED, IDS_NOT_SUPPORTED,
                      CInstallerTexts::Format(IDS_NOT_SUPPORTED, updater.GetPrinterModel()));
    case CUpdater::RESULT_VERSION:
    {
        /*
         * The wizard calls an unreadable version "not necessary" too; a
         * script must not take that printer for one that has the update.
         */
        m_result.m_version = updater.GetPrinterVersion();
        const EOutcome outcome = m_result.m_version < 0 ? EOutcome::VERSION_UNKNOWN : EOutcome::CURRENT;
        return Finish(outcome, IDS_NOT_NECESSARY,
                      CInstallerTexts::Format(IDS_NOT_NECESSARY, FormatVersion(m_result.m_version)));
    }
    default:
    {
        const unsigned message = m_target.IsUsb() ? IDS_NO_PRINTER_USB : IDS_NO_PRINTER_NETWORK;
        return Finish(EOutcome::NO_ANSWER, message, CInstallerTexts::Message(message));
    }
    }
    m_result.m_version = updater.GetPrinterVersion();

    int ready = installation.CheckReady();
    if (ready == CUpdater::RESULT_NOT_READY && m_settings.m_install && m_settings.m_waitReady.count() > 0)
        ready = WaitReady(installation);
    if (ready == CUpdater::RESULT_OK || ready == CUpdater::RESULT_NOT_READY)
        m_result.m_ready = ready == CUpdater::RESULT_OK;

    if (!m_settings.m_install)
        return Finish(EOutcome::NEEDS_UPDATE, 0, {});
    if (ready == CUpdater::RESULT_NOT_READY)
        return Finish(EOutcome::NOT_READY, IDS_SUB_POWER, CInstallerTexts::Message(IDS_SUB_POWER));
    if (ready != CUpdater::RESULT_OK)
        return FinishNothingSent(ready == CUpdater::RESULT_NO_ANSWER ? READINESS_NOT_ANSWERED : READINESS_UNREADABLE);
    if (m_settings.m_dryRun)
        return Finish(EOutcome::WOULD_INSTALL, 0, {});
    Install(installation);
}

// A printer that does not answer for a moment is waited for too: the
// operator is at the machine, flipping its switches. The last answer counts.
int CPrinterJob::WaitReady(CInstallation& installation)
{
    Enter(EJobPhase::WAITING_READY);
    m_waitingReady = true;
    std::chrono::milliseconds waited{0};
    int ready = CUpdater::RESULT_NOT_READY;
    while (ready != CUpdater::RESULT_OK && waited + READY_RETRY <= m_settings.m_waitReady)
    {
        m_clock.Sleep(READY_RETRY);
        waited += READY_RETRY;
        ready = installation.CheckReady();
    }
    return ready;
}

void CPrinterJob::Install(CInstallation& installation)
{
    const int end = installation.Run();
    if (m_transferStart != std::chrono::steady_clock::time_point{} && m_result.m_transferMs == 0)
        m_result.m_transferMs = MillisecondsSince(m_transferStart);
    // Every poll but the last one counted pending, unless the last one was pending too.
    m_result.m_polls = installation.GetPendingPolls() + (end == SEND_OK || end == SEND_INSTALL_FAILED ? 1 : 0);
    switch (end)
    {
    case SEND_OK:
        return Finish(EOutcome::INSTALLED, IDS_INSTALL_SUCCEEDED, CInstallerTexts::Message(IDS_INSTALL_SUCCEEDED));
    case SEND_FAILED:
        return Finish(EOutcome::SEND_FAILED, IDS_SEND_FAILED, CInstallerTexts::Message(IDS_SEND_FAILED));
    case SEND_TIMEOUT:
        return Finish(EOutcome::TIMEOUT, IDS_INSTALL_FAILED, CInstallerTexts::Message(IDS_INSTALL_FAILED));
    default:
        return Finish(EOutcome::INSTALL_FAILED, IDS_INSTALL_FAILED, CInstallerTexts::Message(IDS_INSTALL_FAILED));
    }
}

void CPrinterJob::OnPhase(EInstallationPhase phase)
{
    switch (phase)
    {
    case EInstallationPhase::DETECTING:
        return Enter(EJobPhase::DETECTING);
    case EInstallationPhase::CHECKING_READY:
        // Asked again while waiting for the SUB power switch: the job stays waiting.
        if (!m_waitingReady)
            Enter(EJobPhase::CHECKING_READY);
        return;
    case EInstallationPhase::ENTERING_UPDATE_MODE:
        return Enter(EJobPhase::ENTERING_UPDATE_MODE);
    case EInstallationPhase::PAUSING:
        return Enter(EJobPhase::PAUSING);
    case EInstallationPhase::SENDING:
        m_transferStart = std::chrono::steady_clock::now();
        return Enter(EJobPhase::SENDING);
    case EInstallationPhase::INSTALLING:
        m_result.m_transferMs = MillisecondsSince(m_transferStart);
        return Enter(EJobPhase::INSTALLING);
    }
}

void CPrinterJob::OnTransfer(std::uint32_t sent, std::uint32_t total)
{
    m_result.m_bytesSent = sent;
    m_result.m_bytesTotal = total;
    m_observer.OnTransfer(m_index, sent, total);
}

void CPrinterJob::OnPoll(unsigned pending)
{
    m_observer.OnPoll(m_index, pending);
}

void CPrinterJob::Finish(EOutcome outcome, unsigned messageId, const std::string& message)
{
    m_result.m_outcome = outcome;
    m_result.m_messageId = messageId;
    m_result.m_message = message;
    m_result.m_wizardMessage = message;
}

/*
 * The wizard reports a failed send here too, and the result keeps its
 * message for scripts; a person is told what failed, since not one byte
 * went to the printer.
 */
void CPrinterJob::FinishNothingSent(const char* whatFailed)
{
    Finish(EOutcome::SEND_FAILED, IDS_SEND_FAILED, CInstallerTexts::Message(IDS_SEND_FAILED));
    m_result.m_message = whatFailed;
}

void CPrinterJob::Enter(EJobPhase phase)
{
    m_observer.OnPhase(m_index, phase);
}
