// Pictures of every dialog and page, English and Japanese, for review: they
// are written into the build directory and judged by eye, not here.
#include "tests/ui/dialogs/WizardFixture.h"

#include "ui/dialogs/AboutDlg.h"
#include "ui/dialogs/SendStatusDlg.h"
#include "identity/ResourceText.h"
#include "ui/framework/qt/QtMessageBoxes.h"
#include "ui/resources/UiLanguage.h"

#include <QTranslator>

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>

namespace
{
// The directory comes from a build macro and is created on each call; mkpath succeeds if it
// already exists.
QString ScreenshotDirectory()
{
    const QString directory = QStringLiteral(CORVANE_SCREENSHOT_DIRECTORY);
    QDir().mkpath(directory);
    return directory;
}

void Save(QWidget* window, const QString& name)
{
    // Pending events are processed first so the grab shows the latest layout and text.
    QApplication::processEvents();
    const QString path = ScreenshotDirectory() + "/" + name + ".png";
    EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
}

const char* Suffix(UiLanguage language)
{
    return language == UiLanguage::Japanese ? "ja" : "en";
}

// The real message box of one string, pictured while it is open.
void SaveMessageBox(unsigned id, unsigned type, const QString& name)
{
    // The zero-delay timer is queued before Show, so it runs from the event loop that the box runs
    // while open. It pictures and closes each visible box.
    QTimer::singleShot(0, [&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
            {
                Save(box, name);
                box->close();
            }
    });
    CQtMessageBoxes boxes;
    boxes.Show(nullptr, LoadResourceText(id), type);
}

class Screenshots : public WizardTest, public testing::WithParamInterface<UiLanguage>
{
};

TEST_P(Screenshots, WizardPages)
{
    const UiLanguage language = GetParam();
    const QString suffix = Suffix(language);
    ASSERT_TRUE(Open({.language = language}));
    // The address is entered before the first picture so page 0 shows it filled in.
    Address()->SetAddress(0xC0A8010Au);
    Save(Window(), "wizard-page0-user-input-" + suffix);
    // A printer reply is queued before OK so the detection behind page 1 finds it.
    QueuePrinter({READY_250});
    Click(IDOK);
    Save(Window(), "wizard-page1-" + suffix);
    m_wizard->DestroyWindow();

    // The updater singleton is released between openings so the next wizard does not start with
    // the printer held from the run before.
    CUpdater::Instance().Release();
    // Adding the printer before Open lets page 0 show it as a listed printer.
    m_prefix.AddPrinter("Veltris SK-1600", 0xC0A8010Au);
    ASSERT_TRUE(Open({.language = language}));
    Save(Window(), "wizard-page0-listed-printer-" + suffix);
    m_wizard->DestroyWindow();

    CUpdater::Instance().Release();
    ASSERT_TRUE(Open({.portKind = L"USB", .language = language}));
    Save(Window(), "wizard-page0-usb-" + suffix);
}

TEST_P(Screenshots, AboutSendStatusAndMessages)
{
    const UiLanguage language = GetParam();
    const QString suffix = Suffix(language);
    // Kept until the end of the test, through the dialogs and message boxes pictured below.
    const auto translation = InstallToolkitTranslation(language);
    ASSERT_TRUE(Open({.language = language}));

    CAboutDlg about(L"SKYLARK Series  Version 3.00", Seams());
    ASSERT_TRUE(about.Open());
    Save(WindowOf(about), QStringLiteral("about-") + suffix);
    about.DestroyWindow();

    // The wizard is taken past page 0 with a queued printer before the send status dialog opens.
    QueuePrinter({READY_250});
    Click(IDOK);
    CSendStatusDlg sending(Seams());
    ASSERT_TRUE(sending.Open());
    // The same dialog is pictured twice, with the sending text and then the installing text.
    sending.SetDlgItemText(IDC_SEND_MESSAGE, LoadResourceText(IDS_SENDING));
    Save(WindowOf(sending), QStringLiteral("send-status-sending-") + suffix);
    sending.SetDlgItemText(IDC_SEND_MESSAGE, LoadResourceText(IDS_INSTALLING));
    Save(WindowOf(sending), QStringLiteral("send-status-installing-") + suffix);
    sending.DestroyWindow();

    // Each box opens and closes in turn; its picture's name carries the message number.
    SaveMessageBox(IDS_NO_PRINTER_NETWORK, MB_ICONEXCLAMATION, QStringLiteral("message-161-") + suffix);
    SaveMessageBox(IDS_SUB_POWER, MB_ICONEXCLAMATION, QStringLiteral("message-165-") + suffix);
    SaveMessageBox(IDS_INSTALL_FAILED, MB_ICONSTOP, QStringLiteral("message-168-") + suffix);
    SaveMessageBox(IDS_CONFIRM_EXIT, MB_YESNO | MB_DEFBUTTON2, QStringLiteral("message-173-") + suffix);
    SaveMessageBox(IDS_INSTALL_SUCCEEDED, MB_ICONINFORMATION, QStringLiteral("message-174-") + suffix);
}

// The suffix also names each instance, so the runs appear as en and ja.
INSTANTIATE_TEST_SUITE_P(Languages, Screenshots, testing::Values(UiLanguage::English, UiLanguage::Japanese),
                         [](const auto& info) { return std::string(Suffix(info.param)); });
} // namespace
