/*
 * Reads one SNMP value. The identifier text is checked and split into sub-identifiers, one
 * GetRequest is encoded from them, and that same datagram goes out over a connected UDP socket
 * once per attempt. Each attempt waits until its own deadline, and every datagram that arrives is
 * handed to the request's ReadResponse; the first that matches ends the query. Every call keeps
 * its state in locals, so calls share nothing.
 */
#include "platform/net/SnmpManager.h"

#include "platform/net/SnmpGetRequest.h"
#include "platform/net/SnmpV1Codec.h"
#include "platform/net/UdpPeerSocket.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

std::string CSnmpManager::AgentText(std::uint32_t address)
{
    std::uint8_t octets[4];
    std::memcpy(octets, &address, sizeof octets);
    return std::to_string(octets[0]) + '.' + std::to_string(octets[1]) + '.' + std::to_string(octets[2]) + '.' +
           std::to_string(octets[3]);
}

bool CSnmpManager::ParseObjectId(std::string_view text, std::vector<std::uint32_t>& ids)
{
    ids.clear();
    // The shortest identifier with a leading period, such as ".1", is two characters. ".1" still
    // fails at the end because fewer than two ids are read.
    if (text.size() < 2 || text.front() != '.')
        return false;
    std::size_t pos = 1;
    while (pos <= text.size())
    {
        const std::size_t end = std::min(text.find('.', pos), text.size());
        // An empty component fails, so ".1..3" and a trailing period in ".1.3." both fail: after
        // "3", pos equals the size and end == pos.
        if (end == pos || ids.size() == CSnmpV1Codec::MAX_SUB_IDENTIFIERS)
            return false;
        std::uint64_t value = 0;
        for (std::size_t i = pos; i < end; ++i)
        {
            if (text[i] < '0' || text[i] > '9')
                return false;
            value = value * 10 + static_cast<unsigned>(text[i] - '0');
            // Checked after each digit so that no run of digits can overflow value: "4294967296"
            // fails at its last digit.
            if (value > std::numeric_limits<std::uint32_t>::max())
                return false;
        }
        ids.push_back(static_cast<std::uint32_t>(value));
        pos = end + 1;
    }
    return ids.size() >= 2;
}

bool CSnmpManager::GetString(std::uint32_t address, std::string_view objectId, std::string& value,
                             const CSnmpQuerySettings& settings)
{
    std::vector<std::uint32_t> ids;
    // Longer text could not arrive in the 64-byte buffer, so it is refused before any parsing.
    if (objectId.size() > MAX_OID_TEXT || !ParseObjectId(objectId, ids))
        return false;
    const std::optional<CSnmpGetRequest> request = CSnmpGetRequest::Make(ids);
    CUdpPeerSocket socket;
    if (!request || !socket.Connect(address, AGENT_PORT))
        return false;

    /*
     * Every attempt sends the same request and waits its own time-out. A late
     * answer to an earlier copy carries the same request ID and counts too.
     * Datagrams that are not the answer are dropped; they neither end the
     * wait nor lengthen it.
     */
    const std::uint64_t attempts = std::uint64_t{settings.retries} + 1;
    std::string datagram;
    for (std::uint64_t attempt = 0; attempt < attempts; ++attempt)
    {
        if (!socket.Send(request->Datagram()))
            return false;
        // Each attempt gets the full timeout, counted from its own send; stray datagrams do not
        // move this deadline.
        const CUdpPeerSocket::Clock::time_point deadline = CUdpPeerSocket::Clock::now() + settings.timeout;
        for (;;)
        {
            const CUdpPeerSocket::EWait waited = socket.Receive(deadline, datagram);
            if (waited == CUdpPeerSocket::EWait::FAILED)
                return false;
            if (waited == CUdpPeerSocket::EWait::TIMED_OUT)
                break;
            if (request->ReadResponse(datagram, value))
                return true;
        }
    }
    return false;
}
