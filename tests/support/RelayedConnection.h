#pragma once

#include "tests/support/HeldStream.h"
#include "tests/support/LinkImpairment.h"

#include <netinet/in.h>
#include <poll.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <limits>
#include <vector>

// One TCP connection across the link: the installer's end, accepted at the
// front, and the relay's own connection to the printer behind it. Bytes wait
// in one held stream per direction; a normal end follows the bytes, a reset
// overtakes them.
class CRelayedConnection
{
public:
    using Clock = std::chrono::steady_clock;

    // What the link does right now.
    struct CConditions
    {
        CLinkImpairment toPrinter;
        CLinkImpairment toInstaller;
        bool up = true;
        // Bytes toward the printer this connection may still hand on now.
        std::size_t toPrinterBudget = std::numeric_limits<std::size_t>::max();
    };

    struct CProgress
    {
        std::size_t toPrinter = 0;
        std::size_t toInstaller = 0;
        bool endToPrinter = false;
        bool endToInstaller = false;
        bool resetCarried = false;
        Clock::time_point nextDue = Clock::time_point::max();
    };

    CRelayedConnection(int installerFd, std::uint16_t port);
    // A connection still open when the link goes is reset at both ends.
    ~CRelayedConnection();
    CRelayedConnection(const CRelayedConnection&) = delete;
    CRelayedConnection& operator=(const CRelayedConnection&) = delete;

    // Starts connecting to the printer from local (port 0); false when no
    // socket could be made, and the installer's end has then been reset.
    bool ConnectPrinter(const sockaddr_in& printer, const sockaddr_in& local, int bufferSize);

    // Appends exactly two entries: the installer's end, then the printer's.
    void AddPollDescriptors(std::vector<pollfd>& descriptors) const;
    // Reads what the two entries it added report.
    void Process(const pollfd* entries, Clock::time_point now, const CConditions& conditions);
    // Hands on what is due, carries a reset once the link is up.
    CProgress Pump(Clock::time_point now, const CConditions& conditions);

    bool Finished() const { return m_finished; }
    std::uint16_t Port() const { return m_port; }

private:
    // Sides are indexed like the directions that read from them.
    static constexpr std::size_t INSTALLER = 0;
    static constexpr std::size_t PRINTER = 1;

    void Read(std::size_t side, Clock::time_point now, const CConditions& conditions);
    void Abort();
    void CloseBoth();

    std::uint16_t m_port;
    std::array<int, 2> m_fd{-1, -1};
    std::array<CHeldStream, 2> m_streams;
    bool m_connecting = false;
    // Carried by Pump once the link is up: a reset overtakes held bytes, not an outage.
    bool m_resetSeen = false;
    bool m_finished = false;
};
