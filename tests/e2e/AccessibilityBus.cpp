#include "tests/e2e/AccessibilityBus.h"

#include <filesystem>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

/*
 * A session bus that starts nothing by name: without service directories a
 * second bus launcher can never be started behind the test's back.
 */
std::string SessionBusConfiguration(const std::string& socket)
{
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>session</type>\n"
           "  <listen>unix:path=" +
           socket +
           "</listen>\n"
           "  <auth>EXTERNAL</auth>\n"
           "  <policy context=\"default\">\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
           "    <allow eavesdrop=\"true\"/>\n"
           "    <allow own=\"*\"/>\n"
           "  </policy>\n"
           "</busconfig>\n";
}
} // namespace

bool CAccessibilityBus::Start(const std::string& display)
{
    m_display = display;
    const std::string socket = m_directory.Path() + "/session-bus";
    m_address = "unix:path=" + socket;
    m_directory.Write("session.conf", SessionBusConfiguration(socket));
    if (!m_sessionBus.Start(
            {CORVANE_DBUS_DAEMON_PATH, "--config-file=" + m_directory.Path() + "/session.conf", "--nofork"}, {},
            m_directory.Path() + "/session-bus.log"))
    {
        m_error = "cannot start dbus-daemon";
        return false;
    }
    if (!WaitFor([&] { return std::filesystem::exists(socket); }))
    {
        m_error = "the session bus never listened: " + m_directory.Read("session-bus.log");
        return false;
    }

    // The launcher starts the accessibility bus at once and says that a screen reader runs.
    if (!m_launcher.Start({CORVANE_ATSPI_BUS_LAUNCHER_PATH, "--launch-immediately", "--a11y=1", "--screen-reader=1"},
                          Environment(), m_directory.Path() + "/launcher.log"))
    {
        m_error = "cannot start at-spi-bus-launcher";
        return false;
    }
    // Ready once it answers what every client asks first: the accessibility bus's address.
    const std::string output = m_directory.Path() + "/bus-address.txt";
    const auto answers = [&] {
        CChildProcess ask;
        return ask.Start({CORVANE_DBUS_SEND_PATH, "--bus=" + m_address, "--print-reply", "--reply-timeout=1000",
                          "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"},
                         {}, output) &&
               ask.Wait(START_TIMEOUT) == 0;
    };
    const bool answered = WaitFor(answers);
    if (!answered)
    {
        m_error = "the accessibility bus never answered: " + m_directory.Read("bus-address.txt") +
                  m_directory.Read("launcher.log");
        return false;
    }
    return true;
}

void CAccessibilityBus::Stop()
{
    // The launcher ends the accessibility bus it started, and its registry goes with that bus.
    m_launcher.Stop();
    m_sessionBus.Stop();
}

std::vector<std::string> CAccessibilityBus::Environment() const
{
    std::vector<std::string> environment = {"DBUS_SESSION_BUS_ADDRESS=" + m_address, "AT_SPI_BUS_ADDRESS=",
                                            "XDG_RUNTIME_DIR=" + m_directory.Path()};
    // Without an X display the registry must find none set: an empty one ends it.
    if (!m_display.empty())
        environment.push_back("DISPLAY=" + m_display);
    return environment;
}

bool CAccessibilityBus::WaitFor(const std::function<bool()>& ready)
{
    const auto deadline = Clock::now() + START_TIMEOUT;
    while (!ready())
    {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(POLL_INTERVAL);
    }
    return true;
}
