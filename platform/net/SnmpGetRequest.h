#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One SNMPv1 GetRequest for one object, as the bytes that go on the wire:
// community "public", a single binding whose value is NULL, error status and
// index 0. Encoded once, so every copy sent carries the same request ID; and
// the test a datagram must pass to count as its answer.
class CSnmpGetRequest
{
public:
    static constexpr long VERSION = 0; // SNMPv1
    static constexpr std::string_view COMMUNITY = "public";

    // objectId holds the sub-identifiers counted from the root. Empty when
    // the library cannot encode the request.
    static std::optional<CSnmpGetRequest> Make(const std::vector<std::uint32_t>& objectId);

    const std::string& Datagram() const { return m_datagram; }

    /*
     * True when datagram is the answer: a GetResponse with this request's
     * request ID, version and community whose first binding names the object
     * asked for. Its error status does not matter. value is then that
     * binding's octet-string value, or empty when the value has another
     * type; for anything else it is left untouched.
     */
    bool ReadResponse(const std::string& datagram, std::string& value) const;

private:
    CSnmpGetRequest(std::vector<std::uint32_t> objectId, long requestId, std::string datagram);

    std::vector<std::uint32_t> m_objectId;
    long m_requestId;
    std::string m_datagram;
};
