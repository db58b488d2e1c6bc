#pragma once

#include "tests/support/ForgedStatusReply.h"
#include "tests/support/LinkImpairment.h"
#include "tests/support/LinkStatistics.h"
#include "tests/support/SeededChance.h"

#include <netinet/in.h>
#include <poll.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The status port across the link: queries from the installer's sockets at
// the front go on to the printer's agent from a socket of the relay's own,
// one per installer socket, so each reply finds its way back. Datagrams are
// lost, held back and delayed by direction; during an outage they are lost.
class CDatagramRelay
{
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::uint16_t PORT = 161;
    // Each status query may come from a new socket; the oldest are forgotten.
    static constexpr std::size_t MAX_CLIENTS = 32;
    // How long a datagram held back waits for the next one to overtake it.
    static constexpr std::chrono::milliseconds REORDER_WAIT{200};

    struct CConditions
    {
        CLinkImpairment toPrinter;
        CLinkImpairment toInstaller;
        bool up = true;
    };

    CDatagramRelay(const sockaddr_in& front, const sockaddr_in& back, std::uint64_t seed, CLinkStatistics& statistics);
    ~CDatagramRelay();
    CDatagramRelay(const CDatagramRelay&) = delete;
    CDatagramRelay& operator=(const CDatagramRelay&) = delete;

    // Binds the front's status port; false with error set when it cannot.
    bool Open(std::string& error);

    // Appends the sockets to read and returns how many.
    std::size_t AddPollDescriptors(std::vector<pollfd>& descriptors) const;
    void Process(const pollfd* entries, std::size_t count, Clock::time_point now, const CConditions& conditions);
    // Sends what is due; returns when something next falls due.
    Clock::time_point Pump(Clock::time_point now, const CConditions& conditions);

    // Every query from now on is answered with reply too, at once (none: stop).
    void ForgeReplies(std::optional<CForgedStatusReply> reply) { m_forgery = std::move(reply); }
    // Answers the last query seen with reply; false, with error set, when
    // there was none or the reply could not be sent.
    bool InjectReply(const CForgedStatusReply& reply, std::string& error);

private:
    struct Client
    {
        sockaddr_in address{};
        int fd = -1;
        std::uint64_t lastUsed = 0;
    };
    struct Datagram
    {
        std::string bytes;
        // Toward the printer: the installer socket whose relay socket sends it.
        sockaddr_in client{};
        Clock::time_point due;
    };
    struct Direction
    {
        std::deque<Datagram> queue;
        std::optional<Datagram> heldBack;
        Clock::time_point heldUntil;
    };

    Client* FindClient(const sockaddr_in& address);
    Client* AddClient(const sockaddr_in& address);
    void ReadQueries(Clock::time_point now, const CConditions& conditions);
    void ReadReplies(Client& client, Clock::time_point now, const CConditions& conditions);
    void Route(ELinkDirection direction, Datagram datagram, Clock::time_point now, const CConditions& conditions);
    bool SendForged(const CForgedStatusReply& reply, const std::string& query, const sockaddr_in& to,
                    std::string& error);
    int ForgerSocket(const CForgedStatusReply& reply, std::string& error);

    sockaddr_in m_front;
    sockaddr_in m_back;
    CLinkStatistics& m_statistics;
    std::array<CSeededChance, 2> m_chance;
    std::array<Direction, 2> m_directions;
    int m_frontFd = -1;
    std::vector<Client> m_clients;
    std::uint64_t m_useCount = 0;
    std::optional<CForgedStatusReply> m_forgery;
    // Forged replies' sockets, by source address and port.
    std::map<std::pair<std::string, std::uint16_t>, int> m_forgers;
    std::optional<std::pair<std::string, sockaddr_in>> m_lastQuery;
};
