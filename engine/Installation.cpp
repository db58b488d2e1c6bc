/*
 * Drives one installation through the updater. Each phase method first reports its phase to the
 * observer, when there is one, and then calls the updater or its port. SendImage chains
 * update-mode entry, the fixed pause and the transfer. Run then sleeps POLL_INTERVAL before every
 * poll until Poll returns a nonzero end code. m_pendingPolls only ever grows, counting unanswered
 * polls across every Poll and Unanswered call on the object.
 */
#include "engine/Installation.h"

#include "engine/PortType.h"
#include "engine/StatusFormat.h"

CInstallation::CInstallation(CUpdater& updater, CInstallationClock& clock, CInstallationObserver* observer)
    : m_updater(updater), m_clock(clock), m_observer(observer)
{
}

int CInstallation::StatusFormatFor(int portType)
{
    // USB kinds and Ethernet1 get the fixed status format. Ethernet2 (0x12) and Ethernet3 (0x13)
    // lack the USB bit and get the tagged one.
    const bool usb = (portType & PORT_TYPE_USB_BIT) != 0;
    return (usb || portType == PORT_TYPE_ETHERNET1) ? STATUS_FORMAT_FIXED : STATUS_FORMAT_TAGGED;
}

void CInstallation::Enter(EInstallationPhase phase)
{
    if (m_observer)
        m_observer->OnPhase(phase);
}

int CInstallation::Detect(std::unique_ptr<CPort>& port, int portType)
{
    Enter(EInstallationPhase::DETECTING);
    return m_updater.Connect(port, StatusFormatFor(portType));
}

int CInstallation::CheckReady()
{
    Enter(EInstallationPhase::CHECKING_READY);
    return m_updater.CheckReady();
}

bool CInstallation::EnterUpdateMode()
{
    Enter(EInstallationPhase::ENTERING_UPDATE_MODE);
    CPort* port = m_updater.GetPort();
    if (!m_updater.GetModelList() || !m_updater.GetImage() || !port)
        return false;
    return port->EnterUpdateMode() != 0;
}

void CInstallation::Pause()
{
    Enter(EInstallationPhase::PAUSING);
    m_clock.Sleep(UPDATE_MODE_PAUSE);
}

bool CInstallation::Send()
{
    Enter(EInstallationPhase::SENDING);
    CPort* port = m_updater.GetPort();
    const CPufImage* image = m_updater.GetImage();
    if (!port || !image)
        return false;
    if (m_observer)
    {
        m_observer->OnTransfer(0, image->GetSize());
        // The callback captures this, so it is cleared again once SendData returns. The earlier
        // OnTransfer(0, size) reports zero bytes before the first confirmed piece.
        port->SetProgressObserver([this](std::uint32_t sent, std::uint32_t size) { m_observer->OnTransfer(sent, size); });
    }
    const int sent = port->SendData(image->GetData(), image->GetSize(), 0);
    port->SetProgressObserver({});
    return sent != 0;
}

int CInstallation::SendImage()
{
    if (!EnterUpdateMode())
        return SEND_FAILED;
    Pause();
    if (!Send())
        return SEND_FAILED;
    Enter(EInstallationPhase::INSTALLING);
    return 0;
}

int CInstallation::Poll()
{
    switch (m_updater.PollResult())
    {
    case CUpdater::RESULT_OK:
        return SEND_OK;
    case CUpdater::RESULT_FAILED:
    case CUpdater::RESULT_NO_ANSWER:
    case CUpdater::RESULT_VERSION:
        return Unanswered();
    default:
        return SEND_INSTALL_FAILED;
    }
}

int CInstallation::Unanswered()
{
    ++m_pendingPolls;
    if (m_observer)
        m_observer->OnPoll(m_pendingPolls);
    // With 36 allowed and a 5-second interval, the 36th unanswered poll returns SEND_TIMEOUT,
    // about three minutes after the image was sent.
    return m_pendingPolls >= MAX_PENDING_POLLS ? SEND_TIMEOUT : PENDING;
}

int CInstallation::Run()
{
    if (const int failed = SendImage())
        return failed;
    for (;;)
    {
        m_clock.Sleep(POLL_INTERVAL);
        if (const int end = Poll())
            return end;
    }
}
