/*
 * Turns a decoded SNMP GetRequest into a GetResponse, replacing every binding's value with text as
 * an octet string and keeping everything else decoded from the query.
 */
#include "tests/support/ForgedStatusReply.h"

#include "tests/platform/net/SnmpMessage.h"

std::optional<std::string> CForgedStatusReply::AnswerTo(const std::string& query) const
{
    std::optional<CSnmpMessage> message = CSnmpMessage::Decode(query);
    // A datagram that does not decode, or any other PDU type, gets no answer.
    if (!message || message->pduType != CSnmpMessage::GET_REQUEST)
        return std::nullopt;
    message->pduType = CSnmpMessage::GET_RESPONSE;
    // Zero error status and index mark the response as noError.
    message->errorStatus = 0;
    message->errorIndex = 0;
    for (CSnmpMessage::Binding& binding : message->bindings)
    {
        binding.valueType = CSnmpMessage::TYPE_OCTET_STRING;
        binding.value = text;
    }
    return message->Encode();
}
