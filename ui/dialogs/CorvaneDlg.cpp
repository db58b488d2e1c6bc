#include "ui/dialogs/CorvaneDlg.h"

#include "engine/BuildConfiguration.h"
#include "engine/PortType.h"
#include "engine/PufImage.h"
#include "engine/TargetModelList.h"
#include "engine/Updater.h"
#include "import/DeviceInfoParser.h"
#include "platform/ResourceModule.h"
#include "ui/dialogs/DialogFont.h"
#include "ui/dialogs/AboutDlg.h"
#include "ui/dialogs/WizardPreload.h"
#include "ui/framework/IpAddressCtrl.h"
#include "ui/framework/MessageBoxes.h"
#include "ui/framework/ResourceText.h"
#include "ui/framework/SortedComboBox.h"
#include "ui/resources/ResourceIds.h"
#include "ui/resources/ResourceImages.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <new>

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

std::wstring RequireString(unsigned id)
{
    const auto text = CResourceModule::Current().LoadString(id);
    if (!text)
        throw ERROR_FATAL;
    return *text;
}
} // namespace

CCorvaneDlg::CCorvaneDlg(const CDialogTemplate& dialogTemplate)
    : CDialog(dialogTemplate), m_hIcon(LoadIconResource(IDR_MAINFRAME, 48))
{
}

bool CCorvaneDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    if (HasSystemMenu())
    {
        const QString about = LoadQString(IDS_ABOUTBOX);
        if (!about.isEmpty())
        {
            AppendSystemMenuSeparator();
            AppendSystemMenuItem(IDM_ABOUTBOX, about);
        }
    }
    setWindowIcon(m_hIcon);
    ApplyDialogFont(this, GetDialogFont());

    try
    {
        InitializeOrThrow();
    }
    catch (CorvaneError error)
    {
        AfxMessageBox(LoadResourceText(MessageOf(error)), MB_ICONSTOP, this);
        EndDialog(2);
    }
    catch (const std::bad_alloc&)
    {
        AfxMessageBox(L"Out of memory.", MB_ICONEXCLAMATION, this);
        EndDialog(2);
    }
    return false;
}

// What happens between the banner and the first page; any failure throws.
// The model list and the image stay with this function until the updater
// takes them, and are freed on the way out otherwise.
void CCorvaneDlg::InitializeOrThrow()
{
    CWizardPreload loadsHere(CWizardPreload::Start::WHEN_ASKED);
    CWizardPreload& loads = m_preload ? *m_preload : loadsHere;

    if (auto* banner = GetDlgItemAs<QLabel>(IDC_BANNER))
    {
        if (m_banner.LoadBitmaps() && m_banner.Blend(CAlphaBitmap::ColorRef(palette().color(QPalette::Window))))
        {
            banner->setPixmap(QPixmap::fromImage(m_banner.GetImage()));
            banner->resize(m_banner.GetImage().size());
        }
    }

    RequireString(IDS_SERIES_NAME);
    const std::wstring targetVersion = RequireString(IDS_TARGET_VERSION);
    const std::wstring modelNames = RequireString(IDS_MODEL_NAMES);

    m_portType = LoadPortType();
    const bool usb = m_portType & PORT_TYPE_USB_BIT;
    SetDlgItemText(IDC_PORT_KIND, usb ? QStringLiteral("USB") : QStringLiteral("Ethernet"));

    auto modelList = std::make_unique<CTargetModelList>(VersionFromText(targetVersion), LoadModelId(), modelNames);
    auto image = loads.TakeImage();
    if (!image)
        throw ERROR_IMAGE;
    CUpdater& updater = CUpdater::Instance();
    if (!updater.Attach(modelList, image))
        throw ERROR_ATTACH;

    auto* list = GetDlgItemAs<CSortedComboBox>(IDC_PORT_LIST);
    if (!list)
        throw ERROR_FATAL;

    if (usb)
    {
        if (QWidget* address = GetDlgItem(IDC_IP_ADDRESS))
            address->hide();
    }
    else
    {
        if (!m_socketsReady)
            throw ERROR_SOCKETS;
        const std::wstring text = loads.TakeDeviceInfoText();
        const int appended = ParseDeviceInfo(text, m_portInfoList);
        for (int i = 0; i < appended; ++i)
        {
            CPortInfo* info = m_portInfoList.GetAt(std::size_t(i));
            if (info->m_kind != CPortInfo::KIND_NETWORK || !updater.GetModelList()->Match(info->m_modelName, true))
                continue;
            const int index = list->AddString(QString::fromStdWString(info->m_modelName));
            if (index != CB_ERR)
                list->SetItemDataPtr(index, info);
        }
    }

    const std::wstring last = RequireString(usb ? IDS_AUTOMATIC_DETECTION : IDS_USER_INPUT);
    list->InsertString(list->GetCount(), QString::fromStdWString(last));
    list->SetCurSel(0);

    SetPage(0);
}

void CCorvaneDlg::SetPage(int page)
{
    auto* ok = GetDlgItemAs<QPushButton>(IDOK);
    GotoDlgCtrl(ok);

    for (int id : {IDC_PORT_LIST, IDC_IP_ADDRESS})
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(page == 0);
    if (QWidget* back = GetDlgItem(IDBACK))
        back->setEnabled(page != 0);

    const auto targetVersion = TryLoadQString(IDS_TARGET_VERSION);
    const auto buttonText = TryLoadQString(page == 0 ? IDS_NEXT : IDS_INSTALL);
    if (!targetVersion || !buttonText)
        return;

    CUpdater& updater = CUpdater::Instance();
    QString modelText;
    QString versionText;
    if (page != 0)
    {
        modelText = QString::fromStdWString(updater.GetPrinterModel());
        versionText = QString::fromStdWString(FormatVersion(updater.GetPrinterVersion()));
    }
    else
    {
        updater.Disconnect();
        const auto seriesName = TryLoadQString(IDS_SERIES_NAME);
        if (!seriesName)
            return;
        modelText = *seriesName;
        versionText = QStringLiteral("-.--");
    }

    SetDlgItemText(IDC_MODEL, modelText);
    SetDlgItemText(IDC_VERSION, QStringLiteral("From %1  To %2").arg(versionText, *targetVersion));
    if (ok)
        ok->setText(*buttonText);

    if (page == 0)
        UpdateAddressField();
}

void CCorvaneDlg::UpdateAddressField()
{
    auto* list = GetDlgItemAs<CSortedComboBox>(IDC_PORT_LIST);
    auto* address = GetDlgItemAs<CIpAddressCtrl>(IDC_IP_ADDRESS);
    if (!list || !address)
        return;
    if (list->GetCount() <= 1)
        list->setEnabled(false);
    if (m_portType & PORT_TYPE_USB_BIT)
        return;

    const int selection = list->GetCurSel();
    if (selection >= 0 && std::size_t(selection) < m_portInfoList.GetSize())
    {
        if (auto* info = static_cast<CPortInfo*>(list->GetItemDataPtr(selection)))
        {
            address->SetAddress(info->m_ipAddress);
            address->setEnabled(false);
            return;
        }
    }
    address->setEnabled(true);
    GotoDlgCtrl(address);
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
    if ((command & 0xFFF0) != IDM_ABOUTBOX)
        return CDialog::OnSysCommand(command);

    std::wstring aboutText;
    const auto seriesName = CResourceModule::Current().LoadString(IDS_SERIES_NAME);
    const auto targetVersion = CResourceModule::Current().LoadString(IDS_TARGET_VERSION);
    if (seriesName && targetVersion)
        aboutText = *seriesName + L"  Version " + *targetVersion;
    CAboutDlg about(aboutText.c_str(), this);
    about.DoModal();
}

void CCorvaneDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1)
        return OnSysCommand(IDM_ABOUTBOX);
    CDialog::keyPressEvent(event);
}
