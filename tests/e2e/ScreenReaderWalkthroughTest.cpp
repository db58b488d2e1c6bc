// What a screen reader meets in the installer: the real executable on a
// private X server and accessibility bus, against the printer emulator,
// walked over AT-SPI by tests/e2e/screen_reader_walk.py as a screen reader
// user walks it. The script says what it heard and what was missing; the
// printer says whether the firmware arrived.
#include "tests/e2e/AccessibilityBus.h"
#include "tests/e2e/XvfbDisplay.h"
#include "tests/platform/net/ChildProcess.h"
#include "tests/support/LoomdeckPrefix.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/PrinterEmulatorProcess.h"
#include "tools/emulator/TranscriptEvents.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace
{
using namespace std::chrono_literals;

// Both pages, then update mode, the program's 4 s pause, the image and the polls.
constexpr std::chrono::milliseconds WALK_TIMEOUT = 150s;
constexpr std::chrono::milliseconds EXIT_TIMEOUT = 10s;

std::string Setting(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Everything one walk needs beside the display and the bus: the printer at an
// address of its own, the device list that names it, the installer, the script.
class ScreenReaderWalkthrough : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_kind = Setting("CORVANE_E2E_KIND");
        m_installerPath = Setting("CORVANE_E2E_INSTALLER");
        m_model = Setting("CORVANE_E2E_MODEL");
        m_script = Setting("CORVANE_E2E_SCREEN_READER_WALK");
        ASSERT_TRUE(std::filesystem::exists(m_installerPath)) << "no installer at \"" << m_installerPath << "\"";
        ASSERT_TRUE(std::filesystem::exists(m_script)) << "no script at \"" << m_script << "\"";
        ASSERT_TRUE(m_display.Start()) << m_display.Error();
        ASSERT_TRUE(m_bus.Start(m_display.Name())) << m_bus.Error();
    }

    void TearDown() override
    {
        m_walk.Stop();
        m_installer.Stop();
        if (m_printer)
            m_printer->Stop();
        m_bus.Stop();
        m_display.Stop();
    }

    void Walk(const std::string& language, const std::string& address)
    {
        std::string why;
        if (!CLoopbackPorts::CanBindPrivileged(address, why))
            GTEST_SKIP() << why;
        m_printer = std::make_unique<CPrinterEmulatorProcess>(
            address,
            std::vector<std::string>{"--kind", m_kind, "--model", m_model, "--version", "1.00", "--install-ms", "500"});
        ASSERT_TRUE(m_printer->Start()) << m_printer->Error();
        CLoomdeckPrefix prefix;
        prefix.AddPrinter(m_model, address);

        std::vector<std::string> environment = m_bus.Environment();
        environment.insert(environment.end(),
                           {"WINEPREFIX=" + prefix.Root(), "LANGUAGE=" + language, "LC_ALL=C.UTF-8",
                            "QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"});
        // Under the sanitizers: the X keyboard library hands strndup a buffer
        // without a terminating zero, which strict string checks refuse.
        if (const char* sanitizer = std::getenv("ASAN_OPTIONS"))
            environment.push_back(std::string("ASAN_OPTIONS=") + sanitizer + ":strict_string_checks=0");
        const std::string installerOutput = m_scratch.Path() + "/installer-" + language + ".txt";
        ASSERT_TRUE(m_installer.Start({m_installerPath}, environment, installerOutput));

        const std::string heardFile = m_scratch.Path() + "/heard-" + language + ".txt";
        ASSERT_TRUE(m_walk.Start({CORVANE_SYSTEM_PYTHON_PATH, m_script, "--pid", std::to_string(m_installer.Pid()),
                                  "--language", language, "--address", address, "--model", m_model, "--xdotool",
                                  CORVANE_XDOTOOL_PATH},
                                 m_bus.Environment(), heardFile));
        const int walked = m_walk.Wait(WALK_TIMEOUT);
        const std::string heard = m_scratch.Read("heard-" + language + ".txt");
        EXPECT_EQ(walked, 0) << "what a screen reader heard:\n"
                             << heard << "\nthe installer said:\n"
                             << m_scratch.Read("installer-" + language + ".txt");
        // Kept beside the screenshots of the other walkthroughs.
        if (const std::string shots = Setting("CORVANE_E2E_SCREENSHOTS"); !shots.empty())
        {
            std::filesystem::create_directories(shots);
            std::ofstream(shots + "/screen-reader-" + language + ".txt") << heard;
        }

        EXPECT_EQ(m_installer.Wait(EXIT_TIMEOUT), 0) << "the installer did not end with status 0";
        const auto image = m_printer->Events(TranscriptEvent::IMAGE_RECEIVED);
        EXPECT_EQ(image.size(), 1u) << m_printer->TranscriptText();
        EXPECT_EQ(m_printer->Events(TranscriptEvent::INSTALL_FINISHED).size(), 1u) << m_printer->TranscriptText();
        m_walk.Stop();
        m_installer.Stop();
        m_printer->Stop();
    }

    std::string m_kind;
    std::string m_installerPath;
    std::string m_model;
    std::string m_script;
    CXvfbDisplay m_display;
    CAccessibilityBus m_bus;
    std::unique_ptr<CPrinterEmulatorProcess> m_printer;
    CTemporaryDirectory m_scratch;
    CChildProcess m_installer;
    CChildProcess m_walk;
};

// A loopback address of its own per language, 127.93.0.<n>.
TEST_F(ScreenReaderWalkthrough, NamesRolesAndTheSendStatusTextInBothLanguages)
{
    const struct
    {
        const char* language;
        const char* address;
    } cases[] = {{"en", "127.93.0.1"}, {"ja", "127.93.0.2"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.language);
        ASSERT_NO_FATAL_FAILURE(Walk(c.language, c.address));
        if (IsSkipped())
            return;
    }
}
} // namespace
