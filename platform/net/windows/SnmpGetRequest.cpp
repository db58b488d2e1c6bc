#include "platform/net/SnmpGetRequest.h"

#include "platform/net/SnmpV1Codec.h"

#include <atomic>
#include <random>

namespace
{
// Request IDs are positive 31-bit numbers, as other SNMP managers choose them.
constexpr std::uint32_t REQUEST_ID_MASK = 0x7FFFFFFF;

/*
 * Each request a new ID: a random start, so that a stray answer to an
 * earlier run of the program is not taken for this one's, then counted on.
 */
long NextRequestId()
{
    static std::atomic<std::uint32_t> s_next{std::random_device{}()};
    for (;;)
    {
        const std::uint32_t id = s_next.fetch_add(1) & REQUEST_ID_MASK;
        if (id != 0)
            return static_cast<long>(id);
    }
}
} // namespace

CSnmpGetRequest::CSnmpGetRequest(std::vector<std::uint32_t> objectId, long requestId, std::string datagram)
    : m_objectId(std::move(objectId)), m_requestId(requestId), m_datagram(std::move(datagram))
{
}

std::optional<CSnmpGetRequest> CSnmpGetRequest::Make(const std::vector<std::uint32_t>& objectId)
{
    const long requestId = NextRequestId();
    std::optional<std::string> datagram = CSnmpV1Codec::EncodeGetRequest(requestId, COMMUNITY, objectId);
    if (!datagram)
        return std::nullopt;
    return CSnmpGetRequest(objectId, requestId, std::move(*datagram));
}

bool CSnmpGetRequest::ReadResponse(const std::string& datagram, std::string& value) const
{
    const std::optional<CSnmpV1Codec::Message> response = CSnmpV1Codec::Decode(datagram);
    if (!response || response->pduType != CSnmpV1Codec::GET_RESPONSE || response->requestId != m_requestId ||
        response->version != VERSION || response->community != COMMUNITY)
        return false;
    if (response->bindings.empty() || response->bindings.front().name != m_objectId)
        return false;

    const CSnmpV1Codec::Binding& binding = response->bindings.front();
    if (binding.valueType == CSnmpV1Codec::TYPE_OCTET_STRING)
        value = binding.value;
    else
        value.clear();
    return true;
}
