#pragma once

#include "engine/BuildConfiguration.h"
#include "engine/Updater.h"
#include "tests/engine/FakePort.h"
#include "tests/support/LoomdeckPrefix.h"
#include "tests/ui/support/ManualClock.h"
#include "tests/ui/support/QtWidgets.h"
#include "tests/ui/support/ScriptedMessageBoxes.h"
#include "tests/ui/support/TestSeams.h"
#include "tests/ui/support/TestWizard.h"
#include "tests/ui/support/WizardModule.h"
#include "ui/framework/qt/IpAddressCtrl.h"
#include "ui/framework/qt/SortedComboBox.h"
#include "ui/resources/DialogTemplates.h"
#include "identity/ResourceIds.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// Status texts of a supported printer below the target version, SUB power off
// (ready) or on (not ready).
inline const std::wstring READY_250 = L"MDL:SK-1600;VER:2.50;STATUS:01088000000A;";
inline const std::wstring NOT_READY_250 = L"MDL:SK-1600;VER:2.50;STATUS:01087FFFFFFF;";
inline const std::wstring INSTALLED_300 = L"MDL:SK-1600;VER:3.00;STATUS:01088000000A;";

// A wizard of a test build with scripted message boxes, a manual clock and a
// Wine prefix of its own; the updater starts empty.
class WizardTest : public testing::Test
{
protected:
    void SetUp() override { CUpdater::Instance().Release(); }
    void TearDown() override
    {
        if (m_wizard)
            m_wizard->DestroyWindow();
        m_wizard.reset();
        CUpdater::Instance().Release();
    }

    // Opens the wizard; true when it is shown (not ended during start-up).
    bool Open(const WizardBuild& build = {}, bool socketsReady = true,
              const CDialogTemplate* dialogTemplate = nullptr)
    {
        m_module.reset(); // modules restore the one before them: never two at once
        m_module = std::make_unique<CWizardModule>(build);
        m_wizard = std::make_unique<CTestWizard>(dialogTemplate ? *dialogTemplate : WizardTemplate(build.language),
                                                 Seams());
        m_wizard->m_socketsReady = socketsReady;
        return m_wizard->Open();
    }

    // A fake printer for the next detection; its answers come in order.
    CFakePort* QueuePrinter(std::vector<std::optional<std::wstring>> answers)
    {
        auto port = std::make_unique<CFakePort>(std::move(answers));
        CFakePort* raw = port.get();
        m_wizard->QueuePort(std::move(port));
        return raw;
    }

    CDialogSeams Seams() { return TestSeams(m_clock, m_boxes); }
    CQtDialogWindow* Window() const { return WindowOf(*m_wizard); }
    QWidget* Widget(int id) const { return WidgetOf(*m_wizard, id); }
    void Click(int id) { QTest::mouseClick(Widget(id), Qt::LeftButton); }
    QString Text(int id) const { return QString::fromStdWString(m_wizard->GetDlgItemText(id)); }
    CSortedComboBox* List() const { return WidgetAs<CSortedComboBox>(*m_wizard, IDC_PORT_LIST); }
    CIpAddressCtrl* Address() const { return WidgetAs<CIpAddressCtrl>(*m_wizard, IDC_IP_ADDRESS); }
    bool OnPage1() const { return CUpdater::Instance().GetPort() != nullptr; }

    CLoomdeckPrefix m_prefix;
    CScriptedMessageBoxes m_boxes;
    CManualClock m_clock;
    std::unique_ptr<CWizardModule> m_module;
    std::unique_ptr<CTestWizard> m_wizard;
};
