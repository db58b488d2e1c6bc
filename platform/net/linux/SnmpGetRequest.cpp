/*
 * Builds one SNMP GetRequest datagram with the shared library and checks replies against it. Make
 * keeps the object identifier, the PDU's request id and the encoded bytes; ReadResponse accepts a
 * datagram only when its command, request id, version, community and first binding's name match
 * those. Each takes the library's lock before any call into it.
 */
#include "platform/net/SnmpGetRequest.h"

#include "platform/net/linux/SnmpLibrary.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace
{
// Where the library starts encoding; it grows the buffer as it needs.
constexpr std::size_t FIRST_BUFFER_SIZE = 256;

struct CPduRelease
{
    void operator()(netsnmp_pdu* pdu) const { CSnmpLibrary::Loaded()->snmp_free_pdu(pdu); }
};
using CPdu = std::unique_ptr<netsnmp_pdu, CPduRelease>;

struct CBufferRelease
{
    void operator()(u_char* buffer) const { std::free(buffer); }
};

// What the library needs of a session to encode and decode, and nothing it could send with.
netsnmp_session MessageSettings(const CSnmpLibrary::Functions& snmp, std::string& community)
{
    netsnmp_session settings;
    snmp.snmp_sess_init(&settings);
    settings.version = CSnmpGetRequest::VERSION;
    // Points into the caller's string rather than copying it, so that string must outlive the
    // settings.
    settings.community = reinterpret_cast<u_char*>(community.data());
    settings.community_len = community.size();
    return settings;
}
} // namespace

CSnmpGetRequest::CSnmpGetRequest(std::vector<std::uint32_t> objectId, long requestId, std::string datagram)
    : m_objectId(std::move(objectId)), m_requestId(requestId), m_datagram(std::move(datagram))
{
}

std::optional<CSnmpGetRequest> CSnmpGetRequest::Make(const std::vector<std::uint32_t>& objectId)
{
    // Declared first, so it is released last: the PDU and buffer below are freed while it is still
    // held.
    const std::unique_lock lock = CSnmpLibrary::Enter();
    const CSnmpLibrary::Functions* const snmp = CSnmpLibrary::Loaded();
    if (!snmp)
        return std::nullopt;
    std::string community(COMMUNITY);
    netsnmp_session settings = MessageSettings(*snmp, community);

    const CPdu request(snmp->snmp_pdu_create(SNMP_MSG_GET));
    if (!request)
        return std::nullopt;
    request->version = VERSION;
    // The library's oid type need not be as wide as uint32_t, so the name is converted element by
    // element.
    const std::vector<oid> name(objectId.begin(), objectId.end());
    if (snmp->snmp_add_null_var(request.get(), name.data(), name.size()) == nullptr)
        return std::nullopt;

    /*
     * Encoding back to front, the library's default, leaves the message in
     * the last offset bytes of the buffer; front to back, it starts the
     * buffer and size becomes its length.
     */
    std::size_t size = FIRST_BUFFER_SIZE;
    std::size_t offset = 0;
    u_char* start = static_cast<u_char*>(std::malloc(size));
    const int built = snmp->snmp_build(&start, &size, &offset, &settings, request.get());
    // Owned only after the build, since the library may hand back a different, grown buffer.
    const std::unique_ptr<u_char, CBufferRelease> buffer(start);
    if (built != 0 || !buffer)
        return std::nullopt;
    const char* bytes = reinterpret_cast<const char*>(buffer.get());
    // For example, a 40-byte message built back to front in 256 bytes leaves offset 40 and sits at
    // bytes 216 to 255.
    std::string datagram = offset != 0 ? std::string(bytes + size - offset, offset) : std::string(bytes, size);
    return CSnmpGetRequest(objectId, request->reqid, std::move(datagram));
}

bool CSnmpGetRequest::ReadResponse(const std::string& datagram, std::string& value) const
{
    // The parser takes a writable pointer; the copy is made before the lock is taken.
    std::vector<u_char> bytes(datagram.begin(), datagram.end());
    const std::unique_lock lock = CSnmpLibrary::Enter();
    const CSnmpLibrary::Functions* const snmp = CSnmpLibrary::Loaded();
    if (!snmp)
        return false;
    std::string community(COMMUNITY);
    netsnmp_session settings = MessageSettings(*snmp, community);

    // As the library makes the PDU of a datagram it receives.
    const CPdu response(static_cast<netsnmp_pdu*>(std::calloc(1, sizeof(netsnmp_pdu))));
    if (!response || snmp->snmp_parse(nullptr, &settings, response.get(), bytes.data(), bytes.size()) != 0)
        return false;

    if (response->command != SNMP_MSG_RESPONSE || response->reqid != m_requestId || response->version != VERSION)
        return false;
    if (response->community == nullptr ||
        std::string_view(reinterpret_cast<const char*>(response->community), response->community_len) != COMMUNITY)
        return false;
    const netsnmp_variable_list* binding = response->variables;
    // Only the first binding is checked, and its name must match in length too: 1.3.6.1.2.1.1.1
    // does not answer 1.3.6.1.2.1.1.1.0.
    if (binding == nullptr ||
        !std::equal(m_objectId.begin(), m_objectId.end(), binding->name, binding->name + binding->name_length))
        return false;

    // Any other type, or no string, still counts as a matching reply, only with an empty value.
    if (binding->type == ASN_OCTET_STR && binding->val.string != nullptr)
        value.assign(reinterpret_cast<const char*>(binding->val.string), binding->val_len);
    else
        value.clear();
    return true;
}
