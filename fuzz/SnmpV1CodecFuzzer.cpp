// Any datagram that reaches the Windows build's status query: decoded by the
// hand-written SNMPv1 codec, which must refuse what it cannot read whole.
#include "platform/net/SnmpV1Codec.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view datagram(reinterpret_cast<const char*>(data), size);
    const auto message = CSnmpV1Codec::Decode(datagram);
    if (!message)
        return 0;

    // What it read, written again and read back, is the same message: nothing
    // was taken from beyond an element's bounds or lost on the way.
    const auto again = CSnmpV1Codec::Encode(*message);
    if (!again)
        __builtin_trap();
    const auto reread = CSnmpV1Codec::Decode(*again);
    if (!reread || reread->version != message->version || reread->community != message->community ||
        reread->pduType != message->pduType || reread->requestId != message->requestId ||
        reread->errorStatus != message->errorStatus || reread->errorIndex != message->errorIndex ||
        reread->bindings.size() != message->bindings.size())
        __builtin_trap();
    for (std::size_t i = 0; i < message->bindings.size(); ++i)
        if (reread->bindings[i].name != message->bindings[i].name ||
            reread->bindings[i].valueType != message->bindings[i].valueType ||
            reread->bindings[i].value != message->bindings[i].value)
            __builtin_trap();
    return 0;
}
