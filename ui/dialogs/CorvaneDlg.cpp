/*
 * Builds the wizard's first page and handles its paging. OnInitDialog finds the controls, adds the
 * About item and runs InitializeOrThrow. That function loads the banner, the required strings, the
 * port type, the model list and the firmware image, attaches them to the shared CUpdater and fills
 * the port list; any failure ends the dialog with one message. SetPage and UpdateAddressField then
 * keep the controls in step with the page and the selected port.
 */
#include "ui/dialogs/CorvaneDlg.h"

#include "engine/BuildConfiguration.h"
#include "engine/PortType.h"
#include "engine/PufImage.h"
#include "engine/TargetModelList.h"
#include "engine/Updater.h"
#include "identity/ListedPrinter.h"
#include "identity/ResourceIds.h"
#include "identity/ResourceText.h"
#include "import/DeviceInfoParser.h"
#include "platform/ResourceModule.h"
#include "ui/dialogs/AboutDlg.h"
#include "ui/dialogs/WizardPreload.h"
#include "ui/framework/AddressField.h"
#include "ui/framework/Button.h"
#include "ui/framework/ComboBox.h"
#include "ui/framework/MessageBoxes.h"
#include "ui/framework/Picture.h"
#include "ui/framework/StaticText.h"

#include <new>
#include <optional>

namespace
{
// Start-up failures, each shown as one message before the wizard ends.
enum CorvaneError
{
    ERROR_SOCKETS = 0,
    ERROR_FATAL = 1,
    ERROR_IMAGE = 2,
    ERROR_ATTACH = 3,
};

// Image and attach failures share the corrupted-firmware message. ERROR_FATAL and any other value
// fall to the fatal one.
unsigned MessageOf(CorvaneError error)
{
    switch (error)
    {
    case ERROR_SOCKETS:
        return IDS_SOCKETS_INIT_FAILED;
    case ERROR_IMAGE:
    case ERROR_ATTACH:
        return IDS_FIRMWARE_CORRUPTED;
    default:
        return IDS_FATAL_ERROR;
    }
}

// A missing string throws ERROR_FATAL, so a lost resource ends start-up with the fatal message. An
// empty string passes.
std::wstring RequireString(unsigned id)
{
    const auto text = CResourceModule::Current().LoadString(id);
    if (!text)
        throw ERROR_FATAL;
    return *text;
}

// A string of the current resource module, telling a missing string from an empty one.
std::optional<std::wstring> TryLoadString(unsigned id)
{
    return CResourceModule::Current().LoadString(id);
}
} // namespace

CCorvaneDlg::CCorvaneDlg(const CDialogTemplate& dialogTemplate, const CDialogSeams& seams)
    : CDialog(dialogTemplate, seams), m_hIcon{IDR_MAINFRAME, 48}
{
}

bool CCorvaneDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    FindControls();

    if (HasSystemMenu())
    {
        // An empty About text adds neither a separator nor a menu item.
        const std::wstring about = LoadResourceText(IDS_ABOUTBOX);
        if (!about.empty())
        {
            AppendSystemMenuSeparator();
            AppendSystemMenuItem(IDM_ABOUTBOX, about);
        }
    }
    SetIcon(m_hIcon);

    try
    {
        InitializeOrThrow();
    }
    catch (CorvaneError error)
    {
        ShowMessageBox(LoadResourceText(MessageOf(error)), MB_ICONSTOP);
        // Ends with 2, the same value OnCancel uses.
        EndDialog(2);
    }
    catch (const std::bad_alloc&)
    {
        ShowMessageBox(LoadResourceText(IDS_OUT_OF_MEMORY), MB_ICONEXCLAMATION);
        EndDialog(2);
    }
    return false;
}

void CCorvaneDlg::FindControls()
{
    m_ok = GetControl<CButton>(IDOK);
    m_back = GetControl<CButton>(IDBACK);
    m_bannerPicture = GetControl<CPicture>(IDC_BANNER);
    m_model = GetControl<CStaticText>(IDC_MODEL);
    m_version = GetControl<CStaticText>(IDC_VERSION);
    m_portKind = GetControl<CStaticText>(IDC_PORT_KIND);
    m_portList = GetControl<CComboBox>(IDC_PORT_LIST);
    m_address = GetControl<CAddressField>(IDC_IP_ADDRESS);
}

// What happens between the banner and the first page; any failure throws.
// The model list and the image stay with this function until the updater
// takes them, and are freed on the way out otherwise.
void CCorvaneDlg::InitializeOrThrow()
{
    CWizardPreload loadsHere(CWizardPreload::Start::WHEN_ASKED);
    // When the program supplied no preloads, the local one loads each item only when it is taken.
    CWizardPreload& loads = m_preload ? *m_preload : loadsHere;

    // The banner is optional: a missing picture control, a missing bitmap or a size mismatch just
    // leaves it blank.
    if (m_bannerPicture && m_banner.LoadBitmaps(GetPixelScale()) && m_banner.Blend(GetBackgroundColor()))
        m_bannerPicture->SetBitmap(m_banner.GetImage());

    // Loaded only to check that it exists; SetPage and the About box read it later.
    RequireString(IDS_SERIES_NAME);
    const std::wstring targetVersion = RequireString(IDS_TARGET_VERSION);
    const std::wstring modelNames = RequireString(IDS_MODEL_NAMES);

    m_portType = LoadPortType();
    const bool usb = m_portType & PORT_TYPE_USB_BIT;
    if (m_portKind)
        m_portKind->SetText(usb ? L"USB" : L"Ethernet");

    auto modelList = std::make_unique<CTargetModelList>(VersionFromText(targetVersion), LoadModelId(), modelNames);
    // A missing or unloadable image ends start-up with the corrupted-firmware message.
    auto image = loads.TakeImage();
    if (!image)
        throw ERROR_IMAGE;
    CUpdater& updater = CUpdater::Instance();
    if (!updater.Attach(modelList, image))
        throw ERROR_ATTACH;

    // Checked only after the updater is attached. Without the list, the wizard can offer no port.
    if (!m_portList)
        throw ERROR_FATAL;

    if (usb)
    {
        if (m_address)
            m_address->Show(false);
    }
    else
    {
        // Only network builds need sockets; a USB build runs even when the socket check failed.
        if (!m_socketsReady)
            throw ERROR_SOCKETS;
        const std::wstring text = loads.TakeDeviceInfoText();
        const int appended = ParseDeviceInfo(text, m_portInfoList);
        // Only the entries this parse appended are walked. Only printers listed for the attached
        // models reach the combo box, each one carrying its CPortInfo pointer.
        for (int i = 0; i < appended; ++i)
        {
            CPortInfo* info = m_portInfoList.GetAt(std::size_t(i));
            if (!IsListedPrinterFor(*info, *updater.GetModelList()))
                continue;
            const int index = m_portList->AddString(info->m_modelName);
            if (index != CB_ERR)
                m_portList->SetItemDataPtr(index, info);
        }
    }

    // The trailing entry has no item data. Selection starts at the top, so it lands on this entry
    // when no printer was listed.
    const std::wstring last = RequireString(usb ? IDS_AUTOMATIC_DETECTION : IDS_USER_INPUT);
    m_portList->InsertString(m_portList->GetCount(), last);
    m_portList->SetCurSel(0);

    SetPage(0);
}

void CCorvaneDlg::SetPage(int page)
{
    GotoDlgCtrl(m_ok);

    for (CControl* control : {static_cast<CControl*>(m_portList), static_cast<CControl*>(m_address)})
        if (control)
            control->Enable(page == 0);
    if (m_back)
        m_back->Enable(page != 0);

    const auto targetVersion = TryLoadString(IDS_TARGET_VERSION);
    const auto buttonText = TryLoadString(page == 0 ? IDS_NEXT : IDS_INSTALL);
    // If a required string is missing, the labels and the button keep their texts and the address
    // field is not refreshed.
    if (!targetVersion || !buttonText)
        return;

    CUpdater& updater = CUpdater::Instance();
    std::wstring modelText;
    std::wstring versionText;
    if (page != 0)
    {
        modelText = updater.GetPrinterModel();
        versionText = FormatVersion(updater.GetPrinterVersion());
    }
    else
    {
        // Leaving page 1 ends the connection made by detection, so OnOkClicked and OnCancel then
        // see no port.
        updater.Disconnect();
        const auto seriesName = TryLoadString(IDS_SERIES_NAME);
        if (!seriesName)
            return;
        modelText = *seriesName;
        // Page 0 shows the series name and a placeholder version instead of the printer's.
        versionText = L"-.--";
    }

    if (m_model)
        m_model->SetText(modelText);
    if (m_version)
        m_version->SetText(FormatResourceText(IDS_VERSION_LINE, {versionText, *targetVersion}));
    if (m_ok)
        m_ok->SetText(*buttonText);

    if (page == 0)
        UpdateAddressField();
}

void CCorvaneDlg::UpdateAddressField()
{
    if (!m_portList || !m_address)
        return;
    // If the list holds only the trailing fixed entry, there is nothing to choose, so the list is
    // locked.
    if (m_portList->GetCount() <= 1)
        m_portList->Enable(false);
    if (m_portType & PORT_TYPE_USB_BIT)
        return;

    // Selecting a listed printer fills in its address and locks the field. The trailing entry has
    // no item data, so it unlocks the field and moves the focus there for typing.
    const int selection = m_portList->GetCurSel();
    if (selection >= 0 && std::size_t(selection) < m_portInfoList.GetSize())
    {
        if (auto* info = static_cast<CPortInfo*>(m_portList->GetItemDataPtr(selection)))
        {
            m_address->SetAddress(info->m_ipAddress);
            m_address->Enable(false);
            return;
        }
    }
    m_address->Enable(true);
    GotoDlgCtrl(m_address);
}

void CCorvaneDlg::OnCommand(int id, int notification)
{
    if (id == IDOK && notification == BN_CLICKED)
        OnOkClicked();
    else if (id == IDBACK && notification == BN_CLICKED)
        OnBackClicked();
    else if (id == IDC_PORT_LIST && notification == CBN_SELCHANGE)
        OnPortSelChange();
    else
        CDialog::OnCommand(id, notification);
}

void CCorvaneDlg::OnPortSelChange()
{
    UpdateAddressField();
}

void CCorvaneDlg::OnSysCommand(unsigned command)
{
    // The low four bits of a system command are masked off, since Windows reserves them.
    if ((command & 0xFFF0) != IDM_ABOUTBOX)
        return CDialog::OnSysCommand(command);

    std::wstring aboutText;
    const auto seriesName = TryLoadString(IDS_SERIES_NAME);
    const auto targetVersion = TryLoadString(IDS_TARGET_VERSION);
    // If either string is missing, the About box shows an empty version line.
    if (seriesName && targetVersion)
        aboutText = *seriesName + L"  Version " + *targetVersion;
    CAboutDlg about(aboutText.c_str(), GetSeams(), this);
    about.DoModal();
}

void CCorvaneDlg::OnHelp()
{
    // Help opens the About box through the same system command.
    OnSysCommand(IDM_ABOUTBOX);
}
