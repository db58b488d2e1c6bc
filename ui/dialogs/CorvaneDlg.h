#pragma once

#include "import/PortInfoList.h"
#include "ui/dialogs/AlphaBitmap.h"
#include "ui/framework/Dialog.h"
#include "ui/framework/IconHandle.h"

#include <cstdint>
#include <memory>

class CAddressField;
class CButton;
class CComboBox;
class CPicture;
class CPort;
class CStaticText;
class CWizardPreload;

// The installer's main window: a two-page wizard. On page 0 the user picks
// the printer; on page 1, which lasts exactly while the updater holds a port,
// the firmware is installed into it.
class CCorvaneDlg : public CDialog
{
public:
    CCorvaneDlg(const CDialogTemplate& dialogTemplate, const CDialogSeams& seams);

    // The window-menu command that opens the About box.
    static constexpr unsigned IDM_ABOUTBOX = 0x0010;

    void SetPage(int page);
    void UpdateAddressField();

    int m_socketsReady = 0;
    int m_portType = 0;
    // The image and device list loads, when the program started them before
    // the window; without them the wizard loads each when it gets there.
    CWizardPreload* m_preload = nullptr;

protected:
    bool OnInitDialog() override;
    void OnCancel() override;
    void OnCommand(int id, int notification) override;
    void OnSysCommand(unsigned command) override;
    void OnHelp() override;

    void OnOkClicked();
    void DetectPrinter();
    void InstallFirmware();
    void OnBackClicked();
    void OnPortSelChange();

    // Seams for tests: the port a detection uses (address with the first
    // octet most significant) and the send status dialog's run.
    virtual std::unique_ptr<CPort> MakePort(int portType, std::uint32_t address);
    virtual int RunSendStatus();

private:
    void FindControls();
    void InitializeOrThrow();

    CIconHandle m_hIcon;
    CAlphaBitmap m_banner;
    CPortInfoList m_portInfoList;

    CButton* m_ok = nullptr;
    CButton* m_back = nullptr;
    CPicture* m_bannerPicture = nullptr;
    CStaticText* m_model = nullptr;
    CStaticText* m_version = nullptr;
    CStaticText* m_portKind = nullptr;
    CComboBox* m_portList = nullptr;
    CAddressField* m_address = nullptr;
};
