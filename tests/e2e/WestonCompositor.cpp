/*
 * Runs weston's headless backend as a child process with its own configuration, socket and runtime
 * directory. Start writes the configuration, launches weston and polls its socket until a
 * connection succeeds. ClientEnvironment and Screenshot both use the socket name Start sets, so
 * they only make sense after Start has returned true. Screenshot runs the screenshooter as a
 * client of that socket and copies the file it leaves.
 */
#include "tests/e2e/WestonCompositor.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;
}

bool CWestonCompositor::Start(int width, int height, int scale)
{
    // Clients refuse a runtime directory others may read.
    std::filesystem::permissions(m_runtimeDirectory.Path(), std::filesystem::perms::owner_all);
    // The process ID keeps the socket name apart from compositors started by other test processes.
    m_socketName = "corvane-e2e-" + std::to_string(getpid());
    // A plain background and no panel, fades or clock: a screenshot shows the
    // windows exactly as drawn, whenever it is taken.
    m_runtimeDirectory.Write("weston.ini", "[shell]\nbackground-color=" + std::string(BACKGROUND_ARGB) +
                                               "\npanel-position=none\nanimation=none\n"
                                               "startup-animation=none\nclose-animation=none\n");
    /*
     * The pixman renderer, so that the memory output holds pictures; --debug
     * lets the screenshooter client in; no configuration or idling of the
     * machine's.
     */
    if (!m_weston.Start({CORVANE_WESTON_PATH, "--backend=headless-backend.so", "--socket=" + m_socketName,
                         "--use-pixman", "--width=" + std::to_string(width), "--height=" + std::to_string(height),
                         "--scale=" + std::to_string(scale), "--debug", "--config=" + m_runtimeDirectory.Path() + "/weston.ini", "--idle-time=0"},
                        {"XDG_RUNTIME_DIR=" + m_runtimeDirectory.Path(), "WAYLAND_DISPLAY=", "DISPLAY="},
                        m_runtimeDirectory.Path() + "/weston.log"))
    {
        m_error = "cannot start weston";
        return false;
    }
    // Ends early if weston has exited, since its socket would then never appear; the log then says
    // why.
    const auto deadline = Clock::now() + START_TIMEOUT;
    while (!Accepts())
    {
        if (!m_weston.IsRunning() || Clock::now() >= deadline)
        {
            m_error = "weston never accepted a client: " + m_runtimeDirectory.Read("weston.log");
            Stop();
            return false;
        }
        std::this_thread::sleep_for(POLL_INTERVAL);
    }
    return true;
}

// Only the process ends here; the runtime directory and its log are left in place.
void CWestonCompositor::Stop()
{
    m_weston.Stop();
}

std::vector<std::string> CWestonCompositor::ClientEnvironment() const
{
    // DISPLAY is set empty so a client cannot fall back to an X server.
    return {"XDG_RUNTIME_DIR=" + m_runtimeDirectory.Path(), "WAYLAND_DISPLAY=" + m_socketName, "DISPLAY="};
}

bool CWestonCompositor::Screenshot(const std::string& path)
{
    /*
     * The screenshooter names its file after the time and writes it into its
     * working directory: a directory of its own, emptied first.
     */
    const std::string shots = m_runtimeDirectory.Path() + "/screenshots";
    std::error_code ignored;
    std::filesystem::remove_all(shots, ignored);
    std::filesystem::create_directories(shots);
    CChildProcess shooter;
    // The directory and program travel as $1 and $2 rather than inside the script text, with sh as
    // $0, so spaces or quotes in the paths cannot split the command.
    if (!shooter.Start({"/bin/sh", "-c", "cd \"$1\" && exec \"$2\"", "sh", shots, CORVANE_WESTON_SCREENSHOOTER_PATH},
                       ClientEnvironment(), m_runtimeDirectory.Path() + "/screenshooter.log"))
    {
        m_error = "cannot start weston-screenshooter";
        return false;
    }
    if (shooter.Wait(SCREENSHOT_TIMEOUT) != 0)
    {
        m_error = "weston-screenshooter failed: " + m_runtimeDirectory.Read("screenshooter.log");
        return false;
    }
    // The directory was emptied above, so the first entry is the new picture; the loop returns on
    // it.
    for (const auto& entry : std::filesystem::directory_iterator(shots))
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::filesystem::copy_file(entry.path(), path, std::filesystem::copy_options::overwrite_existing);
        return true;
    }
    m_error = "weston-screenshooter wrote no file: " + m_runtimeDirectory.Read("screenshooter.log");
    return false;
}

bool CWestonCompositor::Accepts() const
{
    const std::string socketPath = m_runtimeDirectory.Path() + "/" + m_socketName;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a fixed array that needs a terminating zero, so a longer path is never reached
    // and Start would run out its timeout.
    if (socketPath.size() >= sizeof address.sun_path)
        return false;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // A successful connect means weston is listening; the socket is closed at once.
    const bool accepted = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return accepted;
}
