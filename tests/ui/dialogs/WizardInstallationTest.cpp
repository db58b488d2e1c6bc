// Whole installations from the wizard through the real ports, against the
// printer emulator on an address of each test's own.
#include "tests/support/LoopbackPorts.h"
#include "tests/support/PrinterEmulatorProcess.h"
#include "tests/ui/dialogs/WizardFixture.h"
#include "tools/emulator/TranscriptEvents.h"

#include <arpa/inet.h>

namespace
{
std::uint32_t HostOrder(const char* address)
{
    in_addr value{};
    inet_pton(AF_INET, address, &value);
    return ntohl(value.s_addr);
}

// The wizard without its port seam: detection makes the build's real port.
class CRealPortWizard : public CCorvaneDlg
{
public:
    using CCorvaneDlg::CCorvaneDlg;
};

class WizardInstallation : public WizardTest
{
protected:
    bool StartPrinter(const char* address, std::vector<std::string> options)
    {
        std::string why;
        if (!CLoopbackPorts::CanBindPrivileged(address, why))
        {
            m_skip = why;
            return false;
        }
        m_printer = std::make_unique<CPrinterEmulatorProcess>(address, std::move(options));
        return m_printer->Start();
    }

    // Next and Install on the real wizard, the field holding the printer's address.
    void Install(const char* address)
    {
        m_module.reset();
        m_module = std::make_unique<CWizardModule>(WizardBuild{});
        m_real = std::make_unique<CRealPortWizard>(WizardTemplate(UiLanguage::English), Seams());
        m_real->m_socketsReady = 1;
        ASSERT_TRUE(m_real->Open());
        WidgetAs<CIpAddressCtrl>(*m_real, IDC_IP_ADDRESS)->SetAddress(HostOrder(address));
        QTest::mouseClick(WidgetOf(*m_real, IDOK), Qt::LeftButton);
        ASSERT_NE(CUpdater::Instance().GetPort(), nullptr) << m_printer->TranscriptText();
        QTest::mouseClick(WidgetOf(*m_real, IDOK), Qt::LeftButton);
    }

    void TearDown() override
    {
        if (m_real)
            m_real->DestroyWindow();
        m_real.reset();
        WizardTest::TearDown();
    }

    std::string m_skip;
    std::unique_ptr<CPrinterEmulatorProcess> m_printer;
    std::unique_ptr<CRealPortWizard> m_real;
};

TEST_F(WizardInstallation, Ethernet2PrinterGetsTheImageAndReportsTheTarget)
{
    const char* address = "127.61.0.1";
    if (!StartPrinter(address, {"--kind", "Ethernet2", "--version", "2.50", "--install-ms", "300"}))
        GTEST_SKIP() << m_skip;
    // Ticks come every few milliseconds: a poll every 20 of them.
    m_clock.SetAutoFire(true, 5);
    Install(address);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u) << m_printer->TranscriptText();
    EXPECT_EQ(m_boxes.Boxes()[0].text, L"The installation of firmware was successful.");
    EXPECT_EQ(m_real->GetEndCode(), 1);
    EXPECT_TRUE(m_printer->WaitForEvent(TranscriptEvent::INSTALL_FINISHED)) << m_printer->TranscriptText();
    EXPECT_EQ(m_clock.Sleeps(), std::vector<unsigned>{4000});
}

TEST_F(WizardInstallation, PrinterThatRefusesUpdateModeFailsTheSend)
{
    const char* address = "127.61.0.2";
    if (!StartPrinter(address, {"--kind", "Ethernet2", "--version", "2.50", "--lpd-nack-step", "1"}))
        GTEST_SKIP() << m_skip;
    m_clock.SetAutoFire(true);
    Install(address);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u) << m_printer->TranscriptText();
    EXPECT_EQ(m_boxes.Boxes()[0].text,
              L"Failed to send firmware.\nTurn off main power switch and turn it on,\nthen try installation again.");
    EXPECT_EQ(m_boxes.Boxes()[0].type, MB_ICONSTOP);
    EXPECT_FALSE(m_real->IsEnded());
    EXPECT_EQ(CUpdater::Instance().GetPort(), nullptr) << "back on page 0";
    EXPECT_TRUE(m_clock.Sleeps().empty()) << "no pause without update mode";
}
} // namespace
