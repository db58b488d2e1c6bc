/*
 * Relays SNMP status datagrams on port 161 between the installer's side and the printer's agent,
 * with seeded loss, reordering and delay applied per direction. The caller polls the sockets from
 * AddPollDescriptors, passes the same entries to Process, and calls Pump at the time Pump
 * returned. Process reads datagrams and hands them to Route, which either drops them, queues them
 * or holds one back. Pump sends whatever has fallen due. Forged replies go out from sockets of
 * their own, bypassing the impairment.
 */
#include "tests/support/DatagramRelay.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace
{
// Larger than any UDP payload, so no datagram is cut short.
constexpr std::size_t MAX_DATAGRAM = 65536;
// Datagrams read from one socket per wake, so no sender can hold the relay.
constexpr int MAX_BATCH = 64;

// Position in the two-entry arrays m_chance and m_directions: 0 for TO_PRINTER, 1 for
// TO_INSTALLER.
std::size_t Index(ELinkDirection direction)
{
    return direction == ELinkDirection::TO_PRINTER ? 0 : 1;
}

// Compares only the IPv4 address and port.
bool SameAddress(const sockaddr_in& left, const sockaddr_in& right)
{
    return left.sin_addr.s_addr == right.sin_addr.s_addr && left.sin_port == right.sin_port;
}

int BoundSocket(const sockaddr_in& local)
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
    {
        close(fd);
        return -1;
    }
    return fd;
}

void SendTo(int fd, const std::string& bytes, const sockaddr_in& to)
{
    sendto(fd, bytes.data(), bytes.size(), MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}
} // namespace

// Each direction gets its own random stream, and each seed its own pair: seed 3 gives 6 and 7.
CDatagramRelay::CDatagramRelay(const sockaddr_in& front, const sockaddr_in& back, std::uint64_t seed,
                               CLinkStatistics& statistics)
    : m_front(front), m_back(back),
      m_statistics(statistics), m_chance{CSeededChance(seed * 2), CSeededChance(seed * 2 + 1)}
{
    // Both ends use port 161, whatever port the caller passed.
    m_front.sin_port = htons(PORT);
    m_back.sin_port = htons(PORT);
}

CDatagramRelay::~CDatagramRelay()
{
    if (m_frontFd >= 0)
        close(m_frontFd);
    for (const Client& client : m_clients)
        close(client.fd);
    for (const auto& [source, fd] : m_forgers)
        close(fd);
}

bool CDatagramRelay::Open(std::string& error)
{
    m_frontFd = BoundSocket(m_front);
    if (m_frontFd < 0)
    {
        error = "cannot bind UDP " + std::to_string(PORT) + " at the front: " + std::strerror(errno);
        return false;
    }
    return true;
}

// The front socket always comes first; Process relies on that for entries[0].
std::size_t CDatagramRelay::AddPollDescriptors(std::vector<pollfd>& descriptors) const
{
    descriptors.push_back({m_frontFd, POLLIN, 0});
    for (const Client& client : m_clients)
        descriptors.push_back({client.fd, POLLIN, 0});
    return 1 + m_clients.size();
}

// Client entries are matched by descriptor, not by position, so they stay correct even when the
// client list has changed.
void CDatagramRelay::Process(const pollfd* entries, std::size_t count, Clock::time_point now,
                             const CConditions& conditions)
{
    // Replies first: reading queries may forget a client whose entry follows.
    for (std::size_t i = 1; i < count; ++i)
        if (entries[i].revents != 0)
            for (Client& client : m_clients)
                if (client.fd == entries[i].fd)
                    ReadReplies(client, now, conditions);
    if (count > 0 && entries[0].revents != 0)
        ReadQueries(now, conditions);
}

CDatagramRelay::Client* CDatagramRelay::FindClient(const sockaddr_in& address)
{
    for (Client& client : m_clients)
        if (SameAddress(client.address, address))
        {
            // Every lookup, including Pump's send, marks the client as recently used for eviction.
            client.lastUsed = ++m_useCount;
            return &client;
        }
    return nullptr;
}

CDatagramRelay::Client* CDatagramRelay::AddClient(const sockaddr_in& address)
{
    if (m_clients.size() >= MAX_CLIENTS)
    {
        // At MAX_CLIENTS, the least recently used client is closed. Queries still queued for it
        // are later dropped by Pump without being counted.
        const auto oldest = std::min_element(m_clients.begin(), m_clients.end(),
                                             [](const Client& a, const Client& b) { return a.lastUsed < b.lastUsed; });
        close(oldest->fd);
        m_clients.erase(oldest);
    }
    // The agent sees queries come from the installer's side of the link.
    sockaddr_in local = m_front;
    // Port 0 lets the kernel pick a free port. Connecting to the agent lets recv take only its
    // replies and lets send need no address.
    local.sin_port = 0;
    const int fd = BoundSocket(local);
    if (fd < 0)
        return nullptr;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&m_back), sizeof m_back) != 0)
    {
        close(fd);
        return nullptr;
    }
    m_clients.push_back({address, fd, ++m_useCount});
    return &m_clients.back();
}

void CDatagramRelay::ReadQueries(Clock::time_point now, const CConditions& conditions)
{
    std::string buffer(MAX_DATAGRAM, '\0');
    for (int taken = 0; taken < MAX_BATCH; ++taken)
    {
        sockaddr_in source{};
        socklen_t length = sizeof source;
        const ssize_t count = recvfrom(m_frontFd, buffer.data(), buffer.size(), MSG_DONTWAIT,
                                       reinterpret_cast<sockaddr*>(&source), &length);
        // Any error, including EAGAIN once the socket is drained, ends this batch of at most
        // MAX_BATCH datagrams.
        if (count < 0)
            return;
        const std::string query = buffer.substr(0, static_cast<std::size_t>(count));
        ++m_statistics.statusQueries;
        // Recorded before loss is applied, so InjectReply can answer even a query the link drops.
        m_lastQuery.emplace(query, source);
        // A forged answer goes out at once, ahead of anything relayed, and its errors are ignored
        // here.
        if (m_forgery)
        {
            std::string ignored;
            SendForged(*m_forgery, query, source, ignored);
        }
        // If no relay socket can be made, the query is dropped; it was already counted in
        // statusQueries.
        if (!FindClient(source) && !AddClient(source))
            continue;
        Route(ELinkDirection::TO_PRINTER, {query, source, now}, now, conditions);
    }
}

void CDatagramRelay::ReadReplies(Client& client, Clock::time_point now, const CConditions& conditions)
{
    std::string buffer(MAX_DATAGRAM, '\0');
    for (int taken = 0; taken < MAX_BATCH; ++taken)
    {
        const ssize_t count = recv(client.fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (count < 0)
        {
            // A refusal from a printer not listening reads as an error: nothing to relay.
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            // Other errors still count toward MAX_BATCH, so a run of refusals cannot keep this
            // loop going.
            continue;
        }
        Route(ELinkDirection::TO_INSTALLER, {buffer.substr(0, static_cast<std::size_t>(count)), client.address, now},
              now, conditions);
    }
}

void CDatagramRelay::Route(ELinkDirection direction, Datagram datagram, Clock::time_point now,
                           const CConditions& conditions)
{
    const CLinkImpairment& impairment =
        direction == ELinkDirection::TO_PRINTER ? conditions.toPrinter : conditions.toInstaller;
    CLinkStatistics::CDirection& counts = m_statistics[direction];
    Direction& way = m_directions[Index(direction)];
    CSeededChance& chance = m_chance[Index(direction)];
    // Both draws every time, so a run's losses do not depend on its reordering.
    const bool lost = chance.Happens(impairment.lossProbability);
    // Loss is checked first, then an outage, so a datagram that is both lost and held back counts
    // only as lost.
    const bool heldBack = chance.Happens(impairment.reorderProbability);
    if (!conditions.up)
    {
        ++counts.datagramsLostInOutage;
        return;
    }
    if (lost)
    {
        ++counts.datagramsLost;
        return;
    }
    // Delay is measured from when the datagram was read. The queue is first in, first out, so a
    // datagram due earlier waits behind one ahead of it.
    datagram.due = now + impairment.delay;
    // Only one datagram per direction is held back at a time; a second draw while one is held
    // queues normally.
    if (heldBack && !way.heldBack)
    {
        way.heldUntil = datagram.due + REORDER_WAIT;
        way.heldBack = std::move(datagram);
        return;
    }
    const Clock::time_point due = datagram.due;
    way.queue.push_back(std::move(datagram));
    if (way.heldBack)
    {
        // The held datagram follows the one that overtook it and never leaves before it. Held due
        // at t+50 with the newcomer due at t+80, both go at t+80, newcomer first.
        way.heldBack->due = std::max(way.heldBack->due, due);
        way.queue.push_back(std::move(*way.heldBack));
        way.heldBack.reset();
        ++counts.datagramsReordered;
    }
}

// Returns time_point::max() when nothing is queued or held.
CDatagramRelay::Clock::time_point CDatagramRelay::Pump(Clock::time_point now, const CConditions& conditions)
{
    Clock::time_point next = Clock::time_point::max();
    for (ELinkDirection direction : {ELinkDirection::TO_PRINTER, ELinkDirection::TO_INSTALLER})
    {
        Direction& way = m_directions[Index(direction)];
        CLinkStatistics::CDirection& counts = m_statistics[direction];
        // Nothing overtook it in time: it goes as it is.
        if (way.heldBack && way.heldUntil <= now)
        {
            way.queue.push_back(std::move(*way.heldBack));
            way.heldBack.reset();
        }
        while (!way.queue.empty() && way.queue.front().due <= now)
        {
            const Datagram& datagram = way.queue.front();
            // An outage when a datagram falls due loses it as well.
            if (!conditions.up)
                ++counts.datagramsLostInOutage;
            else if (direction == ELinkDirection::TO_INSTALLER)
            {
                // Replies go out from the front's port-161 socket, to the installer socket the
                // query came from.
                SendTo(m_frontFd, datagram.bytes, datagram.client);
                ++counts.datagramsRelayed;
            }
            else if (const Client* client = FindClient(datagram.client))
            {
                // A query whose client has been evicted is popped without being sent or counted.
                send(client->fd, datagram.bytes.data(), datagram.bytes.size(), MSG_DONTWAIT);
                ++counts.datagramsRelayed;
            }
            way.queue.pop_front();
        }
        if (!way.queue.empty())
            next = std::min(next, way.queue.front().due);
        if (way.heldBack)
            next = std::min(next, way.heldUntil);
    }
    return next;
}

int CDatagramRelay::ForgerSocket(const CForgedStatusReply& reply, std::string& error)
{
    // Sockets are reused per address and port. With port 0, a key binds one free port once and
    // keeps it.
    const auto key = std::make_pair(reply.sourceAddress, reply.sourcePort);
    if (const auto found = m_forgers.find(key); found != m_forgers.end())
        return found->second;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(reply.sourcePort);
    if (inet_pton(AF_INET, reply.sourceAddress.c_str(), &local.sin_addr) != 1)
    {
        error = "not an IPv4 address: " + reply.sourceAddress;
        return -1;
    }
    const int fd = BoundSocket(local);
    if (fd < 0)
    {
        error =
            "cannot bind " + reply.sourceAddress + ":" + std::to_string(reply.sourcePort) + ": " + std::strerror(errno);
        return -1;
    }
    m_forgers[key] = fd;
    return fd;
}

bool CDatagramRelay::SendForged(const CForgedStatusReply& reply, const std::string& query, const sockaddr_in& to,
                                std::string& error)
{
    const std::optional<std::string> answer = reply.AnswerTo(query);
    if (!answer)
    {
        error = "the last query is no SNMP GetRequest";
        return false;
    }
    // Queries that are not GetRequests fail before any socket is bound.
    const int fd = ForgerSocket(reply, error);
    if (fd < 0)
        return false;
    const ssize_t sent =
        sendto(fd, answer->data(), answer->size(), MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (sent < 0)
    {
        error = std::string("cannot send the forged reply: ") + std::strerror(errno);
        return false;
    }
    // Counted only when sendto succeeds.
    ++m_statistics.forgedReplies;
    return true;
}

bool CDatagramRelay::InjectReply(const CForgedStatusReply& reply, std::string& error)
{
    if (!m_lastQuery)
    {
        error = "no status query has crossed the link yet";
        return false;
    }
    // The reply goes to the address the last query came from.
    return SendForged(reply, m_lastQuery->first, m_lastQuery->second, error);
}
