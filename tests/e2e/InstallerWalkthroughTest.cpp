// The installer as its user meets it: the real executable on a private X
// server, driven with keys and clicks through the server, against the
// printer emulator. What counts is what can be seen from outside: the
// windows the program maps, whether it ends, and what the printer received.
#include "tests/e2e/DesktopUser.h"
#include "tests/e2e/WindowMapLog.h"
#include "tests/e2e/XvfbDisplay.h"
#include "tests/platform/net/ChildProcess.h"
#include "tests/platform/usb/UmockdevBus.h"
#include "tests/support/LoomdeckPrefix.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/PrinterEmulatorProcess.h"
#include "tools/emulator/TranscriptEvents.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

namespace
{
using namespace std::chrono_literals;

// A window answering a key or a click.
constexpr std::chrono::milliseconds WINDOW_TIMEOUT = 15s;
constexpr std::chrono::milliseconds TITLE_TIMEOUT = 3s;
constexpr std::chrono::milliseconds TITLE_POLL_INTERVAL = 20ms;
// Update mode, the program's 4 s pause, the image, then a poll every 5 s.
constexpr std::chrono::milliseconds INSTALL_TIMEOUT = 60s;
constexpr std::chrono::milliseconds EXIT_TIMEOUT = 10s;
constexpr const char* APP_TITLE = "Veltris Firmware Installer";

std::string Setting(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string Sha256Of(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    std::string hex;
    for (unsigned i = 0; i < length; ++i)
    {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

bool Contains(const CDesktopUser::Windows& windows, const std::string& window)
{
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}
}

// One build of the installer per connection kind; CTest says which one this
// run drives (CORVANE_E2E_KIND, CORVANE_E2E_INSTALLER), what it embeds
// (CORVANE_E2E_SAMPLE_IMAGE, CORVANE_E2E_TARGET_VERSION, CORVANE_E2E_MODEL: a
// supported model) and where its screenshots go (CORVANE_E2E_SCREENSHOTS).
class InstallerWalkthrough : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_kind = Setting("CORVANE_E2E_KIND");
        m_installerPath = Setting("CORVANE_E2E_INSTALLER");
        m_sampleImage = Setting("CORVANE_E2E_SAMPLE_IMAGE");
        m_model = Setting("CORVANE_E2E_MODEL");
        m_targetVersion = Setting("CORVANE_E2E_TARGET_VERSION");
        ASSERT_TRUE(std::filesystem::exists(m_installerPath)) << "no installer at \"" << m_installerPath << "\"";
        ASSERT_TRUE(std::filesystem::exists(m_sampleImage)) << "no sample image at \"" << m_sampleImage << "\"";

        std::string why;
        if (!Usb() && !CLoopbackPorts::CanBindPrivileged(Address(), why))
            GTEST_SKIP() << why;
        ASSERT_TRUE(m_display.Start()) << m_display.Error();
        ASSERT_TRUE(m_maps.Start(m_display.Name())) << "cannot watch " << m_display.Name();
        m_user = std::make_unique<CDesktopUser>(m_display.Name());
        m_prefix = std::make_unique<CLoomdeckPrefix>();
        m_prefix->AddPrinter(m_model, Address());
    }

    void TearDown() override
    {
        m_installer.Stop();
        m_secondInstaller.Stop();
        if (m_printer)
            m_printer->Stop();
        m_display.Stop();
    }

    // Every test has a loopback address of its own: 127.40.<kind>.<test>.
    std::string Address() const
    {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        const auto number = [](const auto& table, const std::string& key) {
            for (const auto& [name, value] : table)
                if (key == name)
                    return value;
            return 0;
        };
        const std::pair<const char*, int> kinds[] = {{"Ethernet1", 1}, {"Ethernet2", 2}, {"Ethernet3", 3}, {"USB", 4}};
        const std::pair<const char*, int> tests[] = {{"InstallsTheFirmware", 1},
                                                     {"InstallsTheFirmwareInJapanese", 2},
                                                     {"RefusesPrintersItCannotUpdate", 3},
                                                     {"ReportsAPrinterThatRefusesUpdateMode", 4},
                                                     {"AbortGestureEndsTheProgram", 5},
                                                     {"SecondCopyEndsWithAMessage", 6}};
        return "127.40." + std::to_string(number(kinds, m_kind)) + "." + std::to_string(number(tests, test));
    }

    bool Usb() const { return m_kind == "USB"; }

    // A USB printer sits on a umockdev bus of its own, which the installer
    // reaches through umockdev's preload library.
    void StartPrinter(std::vector<std::string> options)
    {
        std::vector<std::string> all = {"--kind", m_kind, "--version", "1.00", "--install-ms", "500"};
        all.insert(all.end(), options.begin(), options.end());
        m_printer = Usb() ? std::make_unique<CPrinterEmulatorProcess>(Address(), all, CORVANE_USB_EMULATOR_PATH)
                          : std::make_unique<CPrinterEmulatorProcess>(Address(), all);
        ASSERT_TRUE(m_printer->Start()) << m_printer->Error();
        m_busEnvironment.clear();
        if (Usb())
        {
            const auto bus = m_printer->WaitForEvent(TranscriptEvent::USB_BUS);
            ASSERT_TRUE(bus) << PrinterSaw();
            m_busEnvironment = CUmockdevBus::ChildEnvironment(bus->Get("root").value_or(""));
        }
    }

    // Starts the installer on the display with the Wine prefix and language
    // given; screenshots of this run go to <kind>-<language>-<scenario>/.
    void StartInstaller(CChildProcess& installer, const std::string& language, const std::string& scenario)
    {
        m_shotDirectory = Setting("CORVANE_E2E_SCREENSHOTS") + "/" + m_kind + "-" + language + "-" + scenario;
        std::error_code ignored;
        std::filesystem::remove_all(m_shotDirectory, ignored);
        m_shotNumber = 0;
        m_lastShot.clear();
        std::vector<std::string> environment = {"DISPLAY=" + m_display.Name(), "WINEPREFIX=" + m_prefix->Root(),
                                                "LANGUAGE=" + language,         "LC_ALL=C.UTF-8",
                                                "QT_QPA_PLATFORM=xcb",          "WAYLAND_DISPLAY="};
        environment.insert(environment.end(), m_busEnvironment.begin(), m_busEnvironment.end());
        // Under the sanitizers: the X keyboard library hands strndup a buffer
        // without a terminating zero, which strict string checks refuse.
        if (const char* sanitizer = std::getenv("ASAN_OPTIONS"))
            environment.push_back(std::string("ASAN_OPTIONS=") + sanitizer + ":strict_string_checks=0");
        m_firstMap = m_maps.Count();
        ASSERT_TRUE(installer.Start({m_installerPath}, environment,
                                    m_scratch.Path() + "/installer-" + std::to_string(++m_runs) + ".txt"));
    }

    // The window the last installer started mapped as number index: 0 the
    // wizard, then the send status dialog and the message boxes in the order
    // they came. Every one carries the program's title.
    std::string Mapped(std::size_t index, std::chrono::milliseconds timeout = WINDOW_TIMEOUT)
    {
        const auto window = m_maps.WaitForMap(m_firstMap + index, timeout);
        EXPECT_TRUE(window) << "window " << index << " never came; " << PrinterSaw();
        if (window)
        {
            // The title may reach the server just after the map, on a slow run.
            const auto deadline = std::chrono::steady_clock::now() + TITLE_TIMEOUT;
            std::string name = m_user->WindowName(*window);
            while (name != APP_TITLE && std::chrono::steady_clock::now() < deadline)
            {
                std::this_thread::sleep_for(TITLE_POLL_INTERVAL);
                name = m_user->WindowName(*window);
            }
            EXPECT_EQ(name, APP_TITLE);
        }
        return window.value_or("");
    }

    // Waits until exactly these windows are mapped.
    bool WaitForOnly(const CDesktopUser::Windows& expected, std::chrono::milliseconds timeout = WINDOW_TIMEOUT)
    {
        return m_user
            ->WaitForWindows(
                m_installer.Pid(),
                [&](const CDesktopUser::Windows& seen) {
                    return seen.size() == expected.size() &&
                           std::all_of(expected.begin(), expected.end(), [&](auto& w) { return Contains(seen, w); });
                },
                timeout)
            .has_value();
    }

    // Screenshots, numbered in the order taken. Once changed waits until the
    // screen differs from the last screenshot, so the step is on it.
    void Shot(const std::string& step, bool onceChanged = false)
    {
        char name[16];
        std::snprintf(name, sizeof name, "%02d-", ++m_shotNumber);
        const std::string path = m_shotDirectory + "/" + name + step + ".png";
        const bool taken = onceChanged && !m_lastShot.empty()
                               ? m_user->ScreenshotOnceChanged(path, m_lastShot, WINDOW_TIMEOUT)
                               : m_user->Screenshot(path);
        EXPECT_TRUE(taken) << "screenshot " << path << ": " << m_user->Error();
        m_lastShot = path;
    }

    std::string PrinterSaw() const { return m_printer ? m_printer->TranscriptText() : "no printer"; }

    std::vector<CTranscriptEntry> Events(const char* event) const { return m_printer->Events(event); }

    // The installer closes its last window and ends by itself.
    void ExpectEndsCleanly(CChildProcess& installer)
    {
        EXPECT_EQ(installer.Wait(EXIT_TIMEOUT), 0) << "the installer did not end with status 0; " << PrinterSaw();
    }

    // Back on the wizard alone after a message, still running; Escape ends it.
    void ExpectBackOnWizardThenCancel(const std::string& wizard)
    {
        EXPECT_TRUE(WaitForOnly({wizard})) << "the wizard should be the only window; " << m_user->Error();
        EXPECT_TRUE(m_installer.IsRunning());
        Shot("back-on-wizard", true);
        ASSERT_TRUE(m_user->Press(wizard, "Escape")) << m_user->Error();
        ExpectEndsCleanly(m_installer);
    }

    struct Windows
    {
        std::string wizard;
        std::string sendStatus;
    };

    // Starts the printer and the installer, then does as the user does: Next
    // on the listed printer (on USB, automatic detection), Install. Leaves the
    // send status dialog open.
    void ReachSendStatus(const std::vector<std::string>& printer, const std::string& language,
                         const std::string& scenario, Windows& windows)
    {
        ASSERT_NO_FATAL_FAILURE(StartPrinter(printer));
        ASSERT_NO_FATAL_FAILURE(StartInstaller(m_installer, language, scenario));
        windows.wizard = Mapped(0);
        ASSERT_FALSE(windows.wizard.empty());
        Shot("printer-listed");

        ASSERT_TRUE(m_user->Press(windows.wizard, "Return")) << m_user->Error();
        ASSERT_TRUE(m_printer->WaitForEvent(TranscriptEvent::STATUS_QUERY, {}, WINDOW_TIMEOUT)) << PrinterSaw();
        Shot("printer-found", true);

        ASSERT_TRUE(m_user->Press(windows.wizard, "Return")) << m_user->Error();
        windows.sendStatus = Mapped(1);
        ASSERT_FALSE(windows.sendStatus.empty());
        Shot("sending", true);
    }

    void InstallsTheFirmware(const std::string& language);

    std::string m_kind;
    std::string m_installerPath;
    std::string m_sampleImage;
    std::string m_model;
    std::string m_targetVersion;
    CXvfbDisplay m_display;
    CWindowMapLog m_maps;
    std::size_t m_firstMap = 0;
    std::unique_ptr<CDesktopUser> m_user;
    std::unique_ptr<CPrinterEmulatorProcess> m_printer;
    std::unique_ptr<CLoomdeckPrefix> m_prefix;
    CTemporaryDirectory m_scratch;
    CChildProcess m_installer;
    CChildProcess m_secondInstaller;
    std::vector<std::string> m_busEnvironment;
    std::string m_shotDirectory;
    std::string m_lastShot;
    int m_shotNumber = 0;
    int m_runs = 0;
};

void InstallerWalkthrough::InstallsTheFirmware(const std::string& language)
{
    Windows windows;
    ASSERT_NO_FATAL_FAILURE(ReachSendStatus({"--model", m_model}, language, "install", windows));
    const std::string& wizard = windows.wizard;
    ASSERT_TRUE(m_printer->WaitForEvent(TranscriptEvent::IMAGE_RECEIVED, {}, INSTALL_TIMEOUT)) << PrinterSaw();
    Shot("installing", true);

    // The send status dialog gives way to the success message.
    const std::string message = Mapped(2, INSTALL_TIMEOUT);
    ASSERT_FALSE(message.empty());
    EXPECT_TRUE(WaitForOnly({wizard, message})) << "the send status dialog should have closed";
    Shot("succeeded", true);

    // After a failure the wizard would return to its first page; only
    // success ends the program once its message is answered.
    ASSERT_TRUE(m_user->Press(message, "Return")) << m_user->Error();
    ExpectEndsCleanly(m_installer);

    const auto entry = Events(TranscriptEvent::ENTRY_RECOGNISED);
    ASSERT_EQ(entry.size(), 1u) << PrinterSaw();
    EXPECT_EQ(entry[0].Get("channel"), Usb() ? "usb" : m_kind == "Ethernet3" ? "raw_command" : "lpd");
    const auto image = Events(TranscriptEvent::IMAGE_RECEIVED);
    ASSERT_EQ(image.size(), 1u) << PrinterSaw();
    EXPECT_EQ(image[0].Get("sha256"), Sha256Of(m_sampleImage)) << "the printer got another image";
    EXPECT_EQ(image[0].GetInt("length"), std::int64_t(std::filesystem::file_size(m_sampleImage)));
    const auto finished = Events(TranscriptEvent::INSTALL_FINISHED);
    ASSERT_EQ(finished.size(), 1u) << PrinterSaw();
    EXPECT_EQ(finished[0].Get("version"), m_targetVersion);
}

TEST_F(InstallerWalkthrough, InstallsTheFirmware)
{
    InstallsTheFirmware("en");
}

TEST_F(InstallerWalkthrough, InstallsTheFirmwareInJapanese)
{
    InstallsTheFirmware("ja");
}

// Printers the installer must not update: a message over the wizard, then
// back to the first page, with nothing but status queries on the wire.
TEST_F(InstallerWalkthrough, RefusesPrintersItCannotUpdate)
{
    const struct
    {
        const char* scenario;
        std::vector<std::string> printer;
        std::string reportedModel; // empty: no answer
    } cases[] = {
        {"silent-printer", {"--model", m_model, "--snmp-silent"}, ""},
        {"wrong-model", {"--model", "SK-2000"}, "SK-2000"},
        {"up-to-date", {"--model", m_model, "--version", m_targetVersion}, m_model},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.scenario);
        ASSERT_NO_FATAL_FAILURE(StartPrinter(c.printer));
        ASSERT_NO_FATAL_FAILURE(StartInstaller(m_installer, "en", c.scenario));
        const std::string wizard = Mapped(0);
        ASSERT_FALSE(wizard.empty());
        Shot("wizard");

        ASSERT_TRUE(m_user->Press(wizard, "Return")) << m_user->Error();
        const std::string message = Mapped(1);
        ASSERT_FALSE(message.empty());
        Shot("message", true);

        const auto queries = Events(TranscriptEvent::STATUS_QUERY);
        ASSERT_FALSE(queries.empty()) << PrinterSaw();
        EXPECT_EQ(queries.back().GetBool("answered"), !c.reportedModel.empty()) << PrinterSaw();
        if (!c.reportedModel.empty())
        {
            EXPECT_NE(queries.back().Get("text").value_or("").find("MDL:" + c.reportedModel), std::string::npos);
        }

        ASSERT_TRUE(m_user->Press(message, "Return")) << m_user->Error();
        ExpectBackOnWizardThenCancel(wizard);
        EXPECT_TRUE(Events(TranscriptEvent::CONNECTION_ACCEPTED).empty()) << PrinterSaw();
        m_printer->Stop();
    }
}

// The printer turns down the update-mode entry: the send status dialog ends,
// the failure is shown, and the wizard is back on its first page.
TEST_F(InstallerWalkthrough, ReportsAPrinterThatRefusesUpdateMode)
{
    // LPD printers turn down the job; Ethernet3 has its boot port closed; a USB
    // printer stops taking the open code partway.
    const std::vector<std::string> refusal = Usb()                 ? std::vector<std::string>{"--close-after-bytes", "100"}
                                             : m_kind == "Ethernet3" ? std::vector<std::string>{"--refuse-port", "9101"}
                                                                     : std::vector<std::string>{"--lpd-nack-step", "1"};
    std::vector<std::string> printer = {"--model", m_model};
    printer.insert(printer.end(), refusal.begin(), refusal.end());
    Windows windows;
    ASSERT_NO_FATAL_FAILURE(ReachSendStatus(printer, "en", "refused", windows));
    const auto& [wizard, sendStatus] = windows;
    const std::string message = Mapped(2);
    ASSERT_FALSE(message.empty());
    EXPECT_TRUE(WaitForOnly({wizard, message})) << "the send status dialog should have closed";
    Shot("send-failed", true);

    ASSERT_TRUE(m_user->Press(message, "Return")) << m_user->Error();
    ExpectBackOnWizardThenCancel(wizard);
    EXPECT_TRUE(Events(TranscriptEvent::ENTRY_RECOGNISED).empty()) << PrinterSaw();
    EXPECT_TRUE(Events(TranscriptEvent::IMAGE_STREAM).empty()) << PrinterSaw();
}

// The hidden abort: Ctrl, Shift and the left button held, a right
// double-click on the send status dialog, then Yes. The program ends at once
// with no further message, the printer left installing.
TEST_F(InstallerWalkthrough, AbortGestureEndsTheProgram)
{
    Windows windows;
    ASSERT_NO_FATAL_FAILURE(ReachSendStatus({"--model", m_model, "--never-finish-install"}, "en", "abort", windows));
    const auto& [wizard, sendStatus] = windows;
    ASSERT_TRUE(m_printer->WaitForEvent(TranscriptEvent::INSTALL_STARTED, {}, INSTALL_TIMEOUT)) << PrinterSaw();
    Shot("installing", true);

    ASSERT_TRUE(m_user->RightDoubleClickHoldingEverything(sendStatus)) << m_user->Error();
    const std::string confirm = Mapped(2);
    ASSERT_FALSE(confirm.empty());
    Shot("confirm-abort", true);
    ASSERT_TRUE(m_user->Press(confirm, "y")) << m_user->Error();
    ExpectEndsCleanly(m_installer);
    EXPECT_TRUE(Events(TranscriptEvent::INSTALL_FINISHED).empty()) << PrinterSaw();
}

// A second copy started beside the first says so and ends; the first runs on.
TEST_F(InstallerWalkthrough, SecondCopyEndsWithAMessage)
{
    ASSERT_NO_FATAL_FAILURE(StartInstaller(m_installer, "en", "second-copy"));
    const std::string wizard = Mapped(0);
    ASSERT_FALSE(wizard.empty());

    ASSERT_NO_FATAL_FAILURE(StartInstaller(m_secondInstaller, "en", "second-copy"));
    const std::string message = Mapped(0);
    ASSERT_FALSE(message.empty());
    EXPECT_TRUE(Contains(m_user->VisibleWindows(m_secondInstaller.Pid()), message)) << "not the second copy's";
    Shot("already-running", true);
    ASSERT_TRUE(m_user->Press(message, "Return")) << m_user->Error();
    ExpectEndsCleanly(m_secondInstaller);

    EXPECT_TRUE(m_installer.IsRunning());
    ASSERT_TRUE(m_user->Press(wizard, "Escape")) << m_user->Error();
    ExpectEndsCleanly(m_installer);
}
