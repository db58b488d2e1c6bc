// The wizard's buttons: Next detects the printer, Install installs into it,
// Back returns to the selection, Cancel ends the wizard.
#include "ui/dialogs/CorvaneDlg.h"

#include "engine/BuildConfiguration.h"
#include "engine/PortType.h"
#include "engine/Installation.h"
#include "engine/Updater.h"
#include "identity/ResourceIds.h"
#include "identity/ResourceText.h"
#include "ports/CreatePort.h"
#include "ui/dialogs/SendStatusDlg.h"
#include "ui/framework/AddressField.h"
#include "ui/framework/MessageBoxes.h"
#include "ui/framework/WaitCursor.h"

// A held port means page 1 is showing, so OK installs; otherwise it runs detection.
void CCorvaneDlg::OnOkClicked()
{
    if (!CUpdater::Instance().GetPort())
        DetectPrinter();
    else
        InstallFirmware();
}

std::unique_ptr<CPort> CCorvaneDlg::MakePort(int portType, std::uint32_t address)
{
    return CreatePort(portType, address);
}

void CCorvaneDlg::DetectPrinter()
{
    const bool usb = m_portType & PORT_TYPE_USB_BIT;
    std::uint32_t address = 0;
    // Read whether the field is enabled or not: a listed printer's address stands there.
    if (!usb && m_address)
        m_address->GetAddress(address);
    // The address is zero for USB, or when the address field is absent.
    std::unique_ptr<CPort> port = MakePort(m_portType, address);
    const int statusFormat = CInstallation::StatusFormatFor(m_portType);

    CWaitCursor wait;
    CUpdater& updater = CUpdater::Instance();
    // Stays RESULT_FAILED, which is reported as no printer found, if the call does not run.
    int result = CUpdater::RESULT_FAILED;
    RunPrinterCall([&] { result = updater.Connect(port, statusFormat); });

    std::wstring message;
    unsigned icon = MB_ICONEXCLAMATION;
    switch (result)
    {
    case CUpdater::RESULT_OK:
        SetPage(1);
        return;
    case CUpdater::RESULT_UNSUPPORTED:
        message = FormatResourceText(IDS_NOT_SUPPORTED, updater.GetPrinterModel());
        break;
    // Reported with the information icon, unlike the other results.
    case CUpdater::RESULT_VERSION:
        message = FormatResourceText(IDS_NOT_NECESSARY, FormatVersion(updater.GetPrinterVersion()));
        icon = MB_ICONINFORMATION;
        break;
    default:
        message = LoadResourceText(usb ? IDS_NO_PRINTER_USB : IDS_NO_PRINTER_NETWORK);
        break;
    }
    // An empty text shows no box.
    if (!message.empty())
        ShowMessageBox(message, icon);
    // The updater did not take it.
    port.reset();
}

int CCorvaneDlg::RunSendStatus()
{
    CSendStatusDlg sendStatus(GetSeams(), this);
    return sendStatus.DoModal();
}

void CCorvaneDlg::InstallFirmware()
{
    CWaitCursor wait;
    CUpdater& updater = CUpdater::Instance();
    int ready = CUpdater::RESULT_FAILED;
    // ready stays RESULT_FAILED when the call does not run, and that counts as a send failure.
    RunPrinterCall([&] { ready = updater.CheckReady(); });

    // Not ready keeps page 1 and the connection, so the user can press Install again.
    if (ready == CUpdater::RESULT_NOT_READY)
    {
        ShowMessageBox(LoadResourceText(IDS_SUB_POWER), MB_ICONEXCLAMATION);
        return;
    }
    // Any other failure goes back to page 0, which drops the connection.
    if (ready != CUpdater::RESULT_OK)
    {
        ShowMessageBox(LoadResourceText(IDS_SEND_FAILED), MB_ICONSTOP);
        SetPage(0);
        return;
    }

    unsigned message = 0;
    // Success ends the wizard with 1 and an abort ends it with 2. SEND_FAILED and every other
    // result, such as a timer failure, show a message and return to page 0.
    switch (RunSendStatus())
    {
    case SEND_OK:
        ShowMessageBox(LoadResourceText(IDS_INSTALL_SUCCEEDED), MB_ICONINFORMATION);
        EndDialog(1);
        return;
    case SEND_ABORTED:
        EndDialog(2);
        return;
    case SEND_FAILED:
        message = IDS_SEND_FAILED;
        break;
    default:
        message = IDS_INSTALL_FAILED;
        break;
    }
    ShowMessageBox(LoadResourceText(message), MB_ICONSTOP);
    SetPage(0);
}

void CCorvaneDlg::OnBackClicked()
{
    SetPage(0);
}

void CCorvaneDlg::OnCancel()
{
    // Cancel asks for confirmation only while a port is held, that is on page 1; No is the default
    // answer.
    if (CUpdater::Instance().GetPort())
    {
        if (ShowMessageBox(LoadResourceText(IDS_CONFIRM_EXIT), MB_YESNO | MB_DEFBUTTON2) != IDYES)
            return;
    }
    // 2 marks a cancelled wizard, as start-up failures do.
    EndDialog(2);
}
