#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

typedef struct xcb_connection_t xcb_connection_t;

// Every top-level window the X server maps, in order, from the moment the
// log starts: a dialog that lives for a few milliseconds is seen as surely
// as one that stays. No window manager runs, so top-level windows are the
// root window's children and their maps reach whoever watches the root.
// Windows are decimal IDs, as xdotool prints them.
class CWindowMapLog
{
public:
    CWindowMapLog() = default;
    ~CWindowMapLog();
    CWindowMapLog(const CWindowMapLog&) = delete;
    CWindowMapLog& operator=(const CWindowMapLog&) = delete;

    bool Start(const std::string& display);

    // How many windows have been mapped so far.
    std::size_t Count();
    // Waits (bounded) until the window mapped as number index (0 first) has
    // been mapped, and returns it.
    std::optional<std::string> WaitForMap(std::size_t index, std::chrono::milliseconds timeout);

private:
    void Read(int timeoutMs);

    xcb_connection_t* m_connection = nullptr;
    std::vector<std::string> m_mapped;
};
