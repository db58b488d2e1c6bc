#pragma once

#include "tests/support/DatagramRelay.h"
#include "tests/support/ForgedStatusReply.h"
#include "tests/support/LinkImpairment.h"
#include "tests/support/LinkStatistics.h"
#include "tests/support/RelayedConnection.h"

#include <netinet/in.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A bad network between the installer and an emulated printer, played in
// user space on loopback: the installer is pointed at the front address,
// the printer listens on the back address, and the link relays the printer's
// ports between them, slowly, late, lossily or not at all, as the test says.
//
//   CImpairedLink link("127.72.1.1", "127.72.1.2");
//   link.Impair({.delay = std::chrono::milliseconds(150)});
//   link.ArmOutage(515, 400 * 1024, std::chrono::seconds(60));
//   ASSERT_TRUE(link.Start()) << link.Error();
//   ... the printer emulator on 127.72.1.2, the installer against 127.72.1.1 ...
//   EXPECT_EQ(link.Statistics().outagesBegun, 1u) << link.Statistics().Text();
//
// One thread of its own relays everything; Stop (or the destructor) ends it
// and resets whatever connections are still open.
class CImpairedLink
{
public:
    static constexpr std::uint16_t TCP_PORTS[] = {515, 9100, 9101};
    static constexpr std::uint16_t STATUS_PORT = CDatagramRelay::PORT;
    // Small socket buffers at the relay, so a throttled link is felt by the sender.
    static constexpr int SOCKET_BUFFER = 32 * 1024;
    static constexpr int LISTEN_BACKLOG = 16;

    using Clock = std::chrono::steady_clock;

    CImpairedLink(std::string frontAddress, std::string backAddress, std::uint64_t seed = 1);
    ~CImpairedLink();
    CImpairedLink(const CImpairedLink&) = delete;
    CImpairedLink& operator=(const CImpairedLink&) = delete;

    // Binds the front's ports and starts relaying; false, with Error() saying
    // why, when a port cannot be bound.
    bool Start();
    void Stop();
    const std::string& Error() const { return m_error; }
    const std::string& FrontAddress() const { return m_frontText; }
    const std::string& BackAddress() const { return m_backText; }

    // Takes effect for what crosses from now on.
    void Impair(ELinkDirection direction, const CLinkImpairment& impairment);
    void Impair(const CLinkImpairment& bothWays);

    // Nothing crosses for length, from now or, armed, from the moment
    // afterBytes have crossed toward the printer on port: bytes wait,
    // datagrams are lost, new connections wait to be accepted.
    void BeginOutage(std::chrono::milliseconds length);
    void ArmOutage(std::uint16_t port, std::uint64_t afterBytes, std::chrono::milliseconds length);

    // Answers every status query crossing from now on with reply as well
    // (none: no more forging), or the last one once.
    void ForgeStatusReplies(std::optional<CForgedStatusReply> reply);
    bool InjectStatusReply(const CForgedStatusReply& reply, std::string& error);

    CLinkStatistics Statistics() const;
    // Waits, at most timeout, until done accepts the statistics.
    bool WaitUntil(const std::function<bool(const CLinkStatistics&)>& done, std::chrono::milliseconds timeout) const;

private:
    struct ArmedOutage
    {
        std::uint16_t port = 0;
        std::uint64_t afterBytes = 0;
        std::chrono::milliseconds length{0};
    };

    void Run();
    Clock::time_point PumpAll(Clock::time_point now);
    void BuildPollSet(std::vector<pollfd>& descriptors, std::size_t& datagramEntries) const;
    void HandleEvents(const std::vector<pollfd>& descriptors, std::size_t datagramEntries, Clock::time_point now);
    void Accept(int listener, std::uint16_t port);
    void BeginOutageLocked(Clock::time_point now, std::chrono::milliseconds length);
    bool LinkUp(Clock::time_point now) const { return now >= m_outageUntil; }
    CRelayedConnection::CConditions ConnectionConditions(Clock::time_point now) const;
    CDatagramRelay::CConditions DatagramConditions(Clock::time_point now) const;
    void Wake() const;

    std::string m_frontText;
    std::string m_backText;
    sockaddr_in m_front{};
    sockaddr_in m_back{};
    std::uint64_t m_seed;
    std::string m_error;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    CLinkImpairment m_toPrinter;
    CLinkImpairment m_toInstaller;
    Clock::time_point m_outageUntil;
    std::optional<ArmedOutage> m_armedOutage;
    CLinkStatistics m_statistics;
    std::unique_ptr<CDatagramRelay> m_datagrams;
    std::list<std::unique_ptr<CRelayedConnection>> m_connections;
    std::vector<std::pair<int, std::uint16_t>> m_listeners;
    int m_wakeFd = -1;
    bool m_stopping = false;
    std::thread m_thread;
};
