/*
 * Records, in arrival order, the IDs of windows mapped as children of an X screen's root. Start
 * connects and asks for substructure events on the root, Read drains the queued events after one
 * poll, and Count and WaitForMap read the list, fetching more first.
 */
#include "tests/e2e/WindowMapLog.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdlib>

CWindowMapLog::~CWindowMapLog()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool CWindowMapLog::Start(const std::string& display)
{
    m_connection = xcb_connect(display.c_str(), nullptr);
    // xcb_connect returns a connection object even when it fails, so the destructor still
    // disconnects it.
    if (xcb_connection_has_error(m_connection))
        return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_generic_error_t* error =
        xcb_request_check(m_connection, xcb_change_window_attributes_checked(m_connection, screen->root,
                                                                            XCB_CW_EVENT_MASK, &mask));
    std::free(error);
    return error == nullptr;
}

void CWindowMapLog::Read(int timeoutMs)
{
    pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
    // Events are drained even after a timeout or an interruption; xcb_poll_for_event never blocks.
    if (poll(&descriptor, 1, timeoutMs) < 0 && errno != EINTR)
        return;
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
    {
        // The high bit marks events sent by another client; masking it counts those maps too.
        if ((event->response_type & ~0x80) == XCB_MAP_NOTIFY)
            m_mapped.push_back(std::to_string(reinterpret_cast<xcb_map_notify_event_t*>(event)->window));
        std::free(event);
    }
}

std::size_t CWindowMapLog::Count()
{
    if (m_connection)
        Read(0);
    return m_mapped.size();
}

std::optional<std::string> CWindowMapLog::WaitForMap(std::size_t index, std::chrono::milliseconds timeout)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    while (m_connection && m_mapped.size() <= index)
    {
        // The time left is recomputed each round, so events other than maps do not stretch the
        // overall timeout.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return std::nullopt;
        Read(static_cast<int>(left));
    }
    if (m_mapped.size() <= index)
        return std::nullopt;
    return m_mapped[index];
}
