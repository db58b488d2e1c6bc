#include "tools/cli/PrinterJob.h"

#include "engine/BuildConfiguration.h"
#include "engine/Updater.h"
#include "platform/wine/WineText.h"
#include "ports/CreatePort.h"
#include "tools/cli/InstallerTexts.h"
#include "ui/resources/ResourceIds.h"

#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

std::int64_t MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}
} // namespace

CPrinterJob::CPrinterJob(const CInstallerIdentity& identity, const CPrinterTarget& target, std::size_t index,
                         const CJobSettings& settings, CJobObserver& observer)
    : m_identity(identity), m_target(target), m_index(index), m_settings(settings), m_observer(observer)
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
        Detect(*updater);
    m_result.m_elapsedMs = MillisecondsSince(start);
    m_observer.OnFinished(m_index, m_result);
    Enter(EJobPhase::DONE);
    return m_result;
}

void CPrinterJob::Detect(CUpdater& updater)
{
    Enter(EJobPhase::DETECTING);
    std::unique_ptr<CPort> port = CreatePort(m_target.GetPortType(), m_target.GetAddress());
    const int detected = updater.Connect(port, m_target.GetStatusFormat());
    m_result.m_model = CWineText::ToUtf8(updater.GetPrinterModel());

    switch (detected)
    {
    case CUpdater::RESULT_OK:
        break;
    case CUpdater::RESULT_UNSUPPORTED:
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

    Enter(EJobPhase::CHECKING_READY);
    int ready = updater.CheckReady();
    if (ready == CUpdater::RESULT_NOT_READY && m_settings.m_install && m_settings.m_waitReady.count() > 0)
        ready = WaitReady(updater);
    if (ready == CUpdater::RESULT_OK || ready == CUpdater::RESULT_NOT_READY)
        m_result.m_ready = ready == CUpdater::RESULT_OK;

    if (!m_settings.m_install)
        return Finish(EOutcome::NEEDS_UPDATE, 0, {});
    if (ready == CUpdater::RESULT_NOT_READY)
        return Finish(EOutcome::NOT_READY, IDS_SUB_POWER, CInstallerTexts::Message(IDS_SUB_POWER));
    if (ready != CUpdater::RESULT_OK)
        return Finish(EOutcome::SEND_FAILED, IDS_SEND_FAILED, CInstallerTexts::Message(IDS_SEND_FAILED));
    if (m_settings.m_dryRun)
        return Finish(EOutcome::WOULD_INSTALL, 0, {});
    Install(updater, *updater.GetPort());
}

// A printer that does not answer for a moment is waited for too: the
// operator is at the machine, flipping its switches. The last answer counts.
int CPrinterJob::WaitReady(CUpdater& updater)
{
    Enter(EJobPhase::WAITING_READY);
    const Clock::time_point deadline = Clock::now() + m_settings.m_waitReady;
    int ready = CUpdater::RESULT_NOT_READY;
    while (ready != CUpdater::RESULT_OK && Clock::now() + READY_RETRY <= deadline)
    {
        std::this_thread::sleep_for(READY_RETRY);
        ready = updater.CheckReady();
    }
    return ready;
}

void CPrinterJob::Install(CUpdater& updater, CPort& port)
{
    Enter(EJobPhase::ENTERING_UPDATE_MODE);
    if (!port.EnterUpdateMode())
        return Finish(EOutcome::SEND_FAILED, IDS_SEND_FAILED, CInstallerTexts::Message(IDS_SEND_FAILED));
    Enter(EJobPhase::PAUSING);
    std::this_thread::sleep_for(UPDATE_MODE_PAUSE);
    SendImage(updater, port);
    if (!m_finished)
        PollUntilInstalled(updater);
}

void CPrinterJob::SendImage(CUpdater& updater, CPort& port)
{
    Enter(EJobPhase::SENDING);
    const CPufImage& image = *updater.GetImage();
    m_result.m_bytesTotal = image.GetSize();
    m_observer.OnTransfer(m_index, 0, image.GetSize());
    port.SetProgressObserver(
        [this](std::uint32_t sent, std::uint32_t size)
        {
            m_result.m_bytesSent = sent;
            m_observer.OnTransfer(m_index, sent, size);
        });
    const Clock::time_point start = Clock::now();
    const int sent = port.SendData(image.GetData(), image.GetSize(), 0);
    m_result.m_transferMs = MillisecondsSince(start);
    port.SetProgressObserver({});
    if (!sent)
        Finish(EOutcome::SEND_FAILED, IDS_SEND_FAILED, CInstallerTexts::Message(IDS_SEND_FAILED));
}

void CPrinterJob::PollUntilInstalled(CUpdater& updater)
{
    Enter(EJobPhase::INSTALLING);
    unsigned pending = 0;
    while (true)
    {
        std::this_thread::sleep_for(POLL_INTERVAL);
        const int result = updater.PollResult();
        ++m_result.m_polls;
        switch (result)
        {
        case CUpdater::RESULT_OK:
            return Finish(EOutcome::INSTALLED, IDS_INSTALL_SUCCEEDED, CInstallerTexts::Message(IDS_INSTALL_SUCCEEDED));
        case CUpdater::RESULT_FAILED:
        case CUpdater::RESULT_NO_ANSWER:
        case CUpdater::RESULT_VERSION:
            m_observer.OnPoll(m_index, ++pending);
            if (pending >= MAX_PENDING_POLLS)
                return Finish(EOutcome::TIMEOUT, IDS_INSTALL_FAILED, CInstallerTexts::Message(IDS_INSTALL_FAILED));
            break;
        default:
            return Finish(EOutcome::INSTALL_FAILED, IDS_INSTALL_FAILED, CInstallerTexts::Message(IDS_INSTALL_FAILED));
        }
    }
}

void CPrinterJob::Finish(EOutcome outcome, unsigned messageId, const std::string& message)
{
    m_result.m_outcome = outcome;
    m_result.m_messageId = messageId;
    m_result.m_message = message;
    m_finished = true;
}

void CPrinterJob::Enter(EJobPhase phase)
{
    m_observer.OnPhase(m_index, phase);
}
