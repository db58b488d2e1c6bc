// The wizard's buttons: Next detects the printer, Install installs into it,
// Back returns to the selection, Cancel ends the wizard.
#include "ui/dialogs/CorvaneDlg.h"

#include "engine/BuildConfiguration.h"
#include "engine/PortType.h"
#include "engine/Installation.h"
#include "engine/Updater.h"
#include "ports/CreatePort.h"
#include "ui/dialogs/SendStatusDlg.h"
#include "ui/framework/IpAddressCtrl.h"
#include "ui/framework/MessageBoxes.h"
#include "ui/framework/ResourceText.h"
#include "ui/framework/WaitCursor.h"
#include "ui/resources/ResourceIds.h"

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
    if (!usb)
        if (auto* field = GetDlgItemAs<CIpAddressCtrl>(IDC_IP_ADDRESS))
            field->GetAddress(address);
    std::unique_ptr<CPort> port = MakePort(m_portType, address);
    const int statusFormat = CInstallation::StatusFormatFor(m_portType);

    CWaitCursor wait;
    CUpdater& updater = CUpdater::Instance();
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
    case CUpdater::RESULT_VERSION:
        message = FormatResourceText(IDS_NOT_NECESSARY, FormatVersion(updater.GetPrinterVersion()));
        icon = MB_ICONINFORMATION;
        break;
    default:
        message = LoadResourceText(usb ? IDS_NO_PRINTER_USB : IDS_NO_PRINTER_NETWORK);
        break;
    }
    if (!message.empty())
        AfxMessageBox(message, icon, this);
    // The updater did not take it.
    port.reset();
}

int CCorvaneDlg::RunSendStatus()
{
    CSendStatusDlg sendStatus(this);
    return sendStatus.DoModal();
}

void CCorvaneDlg::InstallFirmware()
{
    CWaitCursor wait;
    CUpdater& updater = CUpdater::Instance();
    int ready = CUpdater::RESULT_FAILED;
    RunPrinterCall([&] { ready = updater.CheckReady(); });

    if (ready == CUpdater::RESULT_NOT_READY)
    {
        AfxMessageBox(LoadResourceText(IDS_SUB_POWER), MB_ICONEXCLAMATION, this);
        return;
    }
    if (ready != CUpdater::RESULT_OK)
    {
        AfxMessageBox(LoadResourceText(IDS_SEND_FAILED), MB_ICONSTOP, this);
        SetPage(0);
        return;
    }

    unsigned message = 0;
    switch (RunSendStatus())
    {
    case SEND_OK:
        AfxMessageBox(LoadResourceText(IDS_INSTALL_SUCCEEDED), MB_ICONINFORMATION, this);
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
    AfxMessageBox(LoadResourceText(message), MB_ICONSTOP, this);
    SetPage(0);
}

void CCorvaneDlg::OnBackClicked()
{
    SetPage(0);
}

void CCorvaneDlg::OnCancel()
{
    if (CUpdater::Instance().GetPort())
    {
        if (AfxMessageBox(LoadResourceText(IDS_CONFIRM_EXIT), MB_YESNO | MB_DEFBUTTON2, this) != IDYES)
            return;
    }
    EndDialog(2);
}
