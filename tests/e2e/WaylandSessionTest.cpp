// The installer on a Wayland desktop: the real executable on a private
// headless compositor, with no X server anywhere to fall back to. Qt is told
// to use Wayland and nothing else, so a wizard that shows is a wizard on
// Wayland; it is found and closed over AT-SPI, the only way in that needs no
// input device, and pictured through the compositor at each output scale.
#include "tests/e2e/AccessibilityBus.h"
#include "tests/e2e/WestonCompositor.h"
#include "tests/platform/net/ChildProcess.h"
#include "tests/platform/wine/ScopedEnvironment.h"
#include "tests/support/LoomdeckPrefix.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
using namespace std::chrono_literals;

constexpr std::chrono::milliseconds SCRIPT_TIMEOUT = 30s;
constexpr std::chrono::milliseconds EXIT_TIMEOUT = 10s;
// The compositor's first frame with the window in it.
constexpr std::chrono::milliseconds PICTURE_TIMEOUT = 10s;
// The wizard covers more than this many points of the output, and a window
// drawn for scale 1 and enlarged would show no more.
constexpr int WIZARD_AREA = 250 * 200;
// Listed in the device list only; nothing here talks to it.
constexpr const char* PRINTER_ADDRESS = "127.88.0.1";

std::string Setting(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Pixels of the picture that are not the compositor's background.
int WindowPixels(const QImage& picture)
{
    int covered = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            covered += (picture.pixel(x, y) & 0xFFFFFFu) != CWestonCompositor::BACKGROUND_RGB;
    return covered;
}

bool Names(const std::string& entry, const char* name)
{
    return entry.rfind(std::string(name) + "=", 0) == 0;
}

class WaylandSession : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        m_installerPath = Setting("CORVANE_E2E_INSTALLER");
        m_script = Setting("CORVANE_E2E_WIZARD_OVER_ATSPI");
        ASSERT_TRUE(std::filesystem::exists(m_installerPath)) << "no installer at \"" << m_installerPath << "\"";
        ASSERT_TRUE(std::filesystem::exists(m_script)) << "no script at \"" << m_script << "\"";
        ASSERT_TRUE(m_bus.Start("")) << m_bus.Error();
        ASSERT_TRUE(m_weston.Start(800, 600, GetParam())) << m_weston.Error();
    }

    void TearDown() override
    {
        m_installer.Stop();
        m_weston.Stop();
        m_bus.Stop();
    }

    // The accessibility side of the session, without its X display and runtime directory.
    std::vector<std::string> BusEnvironment() const
    {
        std::vector<std::string> environment;
        for (const std::string& entry : m_bus.Environment())
            if (!Names(entry, "DISPLAY") && !Names(entry, "XDG_RUNTIME_DIR"))
                environment.push_back(entry);
        return environment;
    }

    // Runs the AT-SPI script on the installer; its exit status, what it said in said.
    int RunScript(std::vector<std::string> options, std::string& said)
    {
        std::vector<std::string> arguments = {CORVANE_SYSTEM_PYTHON_PATH, m_script, "--pid",
                                              std::to_string(m_installer.Pid())};
        arguments.insert(arguments.end(), options.begin(), options.end());
        CChildProcess script;
        const std::string output = "script-" + std::to_string(++m_scripts) + ".txt";
        if (!script.Start(arguments, BusEnvironment(), m_scratch.Path() + "/" + output))
            return -1;
        const int status = script.Wait(SCRIPT_TIMEOUT);
        script.Stop();
        said = m_scratch.Read(output);
        return status;
    }

    std::string m_installerPath;
    std::string m_script;
    // Nothing started here may find an X display: not the bus, not the installer.
    CScopedEnvironment m_noDisplay{"DISPLAY", nullptr};
    CAccessibilityBus m_bus;
    CWestonCompositor m_weston;
    CTemporaryDirectory m_scratch;
    CChildProcess m_installer;
    int m_scripts = 0;
};

TEST_P(WaylandSession, WizardComesUpOnWaylandAndEndsWhenAsked)
{
    CLoomdeckPrefix prefix;
    prefix.AddPrinter(Setting("CORVANE_E2E_MODEL"), PRINTER_ADDRESS);
    std::vector<std::string> environment = m_weston.ClientEnvironment();
    const std::vector<std::string> bus = BusEnvironment();
    environment.insert(environment.end(), bus.begin(), bus.end());
    // Qt 6.4 on Wayland needs its input method off here: a limit of that
    // release, not of the program, which sets nothing of the kind itself.
    environment.insert(environment.end(), {"QT_QPA_PLATFORM=wayland", "QT_IM_MODULE=none",
                                           "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1", "WINEPREFIX=" + prefix.Root(),
                                           "LANGUAGE=en", "LC_ALL=C.UTF-8"});
    ASSERT_TRUE(m_installer.Start({m_installerPath}, environment, m_scratch.Path() + "/installer.txt"));

    std::string said;
    ASSERT_EQ(RunScript({}, said), 0) << said << "\nthe installer said:\n" << m_scratch.Read("installer.txt");
    ASSERT_TRUE(m_installer.IsRunning()) << m_scratch.Read("installer.txt");

    /*
     * The wizard on the compositor's output, at scale times the pixels of
     * each point; taken again until the compositor has drawn it.
     */
    const std::string shots = Setting("CORVANE_E2E_SCREENSHOTS");
    const std::string path = (shots.empty() ? m_scratch.Path() : shots) + "/wayland/wizard-at-scale-" +
                             std::to_string(GetParam()) + ".png";
    const int enough = WIZARD_AREA * GetParam() * GetParam();
    const auto deadline = std::chrono::steady_clock::now() + PICTURE_TIMEOUT;
    int shown = 0;
    while (shown < enough && std::chrono::steady_clock::now() < deadline)
    {
        ASSERT_TRUE(m_weston.Screenshot(path)) << m_weston.Error();
        shown = WindowPixels(QImage(QString::fromStdString(path)));
    }
    EXPECT_GE(shown, enough) << "the compositor shows too little of a window: " << path;

    EXPECT_EQ(RunScript({"--press", "Cancel"}, said), 0) << said;
    EXPECT_EQ(m_installer.Wait(EXIT_TIMEOUT), 0)
        << "the installer did not end with status 0:\n" << m_scratch.Read("installer.txt");
}

INSTANTIATE_TEST_SUITE_P(OutputScales, WaylandSession, testing::Values(1, 2),
                         [](const auto& info) { return "scale_" + std::to_string(info.param); });
} // namespace
