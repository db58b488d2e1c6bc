/*
 * Runs the app probe as child processes to check the machine-wide lock: while one copy holds the
 * wizard open, a second exits after one message box, and once the holder is killed with SIGKILL a
 * third reaches the wizard.
 */
#include "tests/platform/net/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

namespace
{
constexpr auto START_TIMEOUT = std::chrono::seconds(10);

std::string ReadAll(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Waits, bounded, until the file holds the text.
bool WaitForText(const std::string& path, const std::string& text)
{
    // Polls every 20 ms until the text appears or START_TIMEOUT passes; each poll rereads the
    // whole file.
    const auto end = std::chrono::steady_clock::now() + START_TIMEOUT;
    while (std::chrono::steady_clock::now() < end)
    {
        if (ReadAll(path).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(SingleInstance, ASecondInstanceSaysSoAndTheLockDiesWithTheFirst)
{
    CTemporaryDirectory directory;
    const std::string first = directory.Path() + "/first.txt";
    const std::string second = directory.Path() + "/second.txt";
    const std::string third = directory.Path() + "/third.txt";

    // Qt warns on standard error without a runtime directory.
    const std::vector<std::string> environment = {"XDG_RUNTIME_DIR=" + directory.Path()};
    CChildProcess running;
    ASSERT_TRUE(running.Start({CORVANE_APP_PROBE, "hold"}, environment, first));
    // The first copy holds the lock once it prints the wizard line, and "hold" keeps it there.
    ASSERT_TRUE(WaitForText(first, "wizard sockets=1")) << ReadAll(first);

    CChildProcess refused;
    ASSERT_TRUE(refused.Start({CORVANE_APP_PROBE}, environment, second));
    EXPECT_EQ(refused.Wait(START_TIMEOUT), 0);
    // Type 16 is the stop-icon box; nothing follows it, so this copy never started the wizard.
    EXPECT_EQ(ReadAll(second),
              "box 16 Execution Error.\nThe previous Firmware Installer is still executing.\n");
    EXPECT_TRUE(running.IsRunning()) << "the running copy is not disturbed";

    // The kernel releases the lock however the holder ends.
    ASSERT_EQ(::kill(running.Pid(), SIGKILL), 0);
    // Waiting reaps the killed child before the next copy tries the lock.
    running.Wait(START_TIMEOUT);
    CChildProcess next;
    ASSERT_TRUE(next.Start({CORVANE_APP_PROBE}, environment, third));
    EXPECT_EQ(next.Wait(START_TIMEOUT), 0);
    EXPECT_EQ(ReadAll(third), "wizard sockets=1\n");
}
} // namespace
