#pragma once

#include "import/PortInfoList.h"
#include "ui/dialogs/AlphaBitmap.h"
#include "ui/framework/Dialog.h"

#include <QIcon>

#include <cstdint>
#include <memory>

class CPort;
class CWizardPreload;

// The installer's main window: a two-page wizard. On page 0 the user picks
// the printer; on page 1, which lasts exactly while the updater holds a port,
// the firmware is installed into it.
class CCorvaneDlg : public CDialog
{
public:
    explicit CCorvaneDlg(const CDialogTemplate& dialogTemplate);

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
    void keyPressEvent(QKeyEvent* event) override;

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
    void InitializeOrThrow();

    QIcon m_hIcon;
    CAlphaBitmap m_banner;
    CPortInfoList m_portInfoList;
};
