#include "ports/LprNetworkPort.h"

#include "platform/net/TcpSocket.h"
#include "ports/BootCommand.h"
#include "ports/OpenCodeTable.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace
{
using WorkingBuffer = std::uint8_t[CLprNetworkPort::WORKING_BUFFER_SIZE];

/*
 * Read the printer's acknowledgement into the buffer the command just went
 * out of. A printer that closed the connection acknowledged nothing, whatever
 * byte the buffer still holds.
 */
bool ReadAcknowledgement(CTcpSocket& socket, WorkingBuffer& buffer)
{
    if (socket.Receive(buffer, sizeof buffer) <= 0)
        return false;
    return buffer[0] == 0;
}
}

int CLprNetworkPort::QueryStatus(std::wstring& text)
{
    return QuerySnmpString(text, STATUS_OID);
}

const char* CLprNetworkPort::GetOpenCode()
{
    return COpenCodeTable::Get(m_openCodeIndex);
}

int CLprNetworkPort::OpenLpdJob(CTcpSocket& socket)
{
    const std::uint16_t port = CTcpSocket::ServicePort(SERVICE_NAME, SERVICE_PROTOCOL, DEFAULT_TCP_PORT);
    if (!ConnectTcp(socket, port))
        return 0;

    WorkingBuffer buffer{};
    std::memcpy(buffer, RECEIVE_JOB_COMMAND.data(), RECEIVE_JOB_COMMAND.size());
    if (!socket.Send(buffer, RECEIVE_JOB_COMMAND.size()))
        return 0;
    return ReadAcknowledgement(socket, buffer) ? 1 : 0;
}

int CLprNetworkPort::SendLpdDataFile(CTcpSocket& socket, const std::uint8_t* data, std::uint32_t count)
{
    WorkingBuffer buffer{};
    char* const text = reinterpret_cast<char*>(buffer);
    std::size_t length = 0;
    buffer[length++] = DATA_FILE_CODE;
    length = static_cast<std::size_t>(std::to_chars(text + length, text + sizeof buffer, count).ptr - text);
    buffer[length++] = ' ';
    std::memcpy(buffer + length, DATA_FILE_NAME.data(), DATA_FILE_NAME.size());
    length += DATA_FILE_NAME.size();
    buffer[length++] = '\n';

    if (!socket.Send(buffer, length) || !ReadAcknowledgement(socket, buffer))
        return 0;

    // The data and the byte that ends it leave together.
    buffer[0] = END_OF_FILE;
    if (!socket.Send({CTcpSocket::Bytes(data, count), CTcpSocket::Bytes(buffer, 1)}) ||
        !ReadAcknowledgement(socket, buffer))
        return 0;
    return 1;
}

int CLprNetworkPort::EnterUpdateMode()
{
    CTcpSocket socket;
    if (!OpenLpdJob(socket))
        return 0;

    const char* openCode = GetOpenCode();
    const auto* codeBytes = reinterpret_cast<const std::uint8_t*>(openCode);
    const auto* monitorBytes = reinterpret_cast<const std::uint8_t*>(CBootCommand::MONITOR_COMMAND.data());
    if (!SendLpdDataFile(socket, codeBytes, static_cast<std::uint32_t>(std::strlen(openCode))))
        return 0;
    if (!SendLpdDataFile(socket, monitorBytes, static_cast<std::uint32_t>(CBootCommand::MONITOR_COMMAND.size())))
        return 0;
    return SendLpdDataFile(socket, CBootCommand::PACKET.data(), static_cast<std::uint32_t>(CBootCommand::PACKET.size()));
}

int CLprNetworkPort::SendData(const std::uint8_t* data, std::uint32_t size, std::uint32_t chunk)
{
    CTcpSocket socket;
    socket.ExpectTransfer(size);
    if (!OpenLpdJob(socket))
        return 0;
    if (chunk == 0)
        chunk = DEFAULT_CHUNK_SIZE;

    for (std::uint32_t sent = 0; sent < size;)
    {
        const std::uint32_t piece = std::min(size - sent, chunk);
        if (!SendLpdDataFile(socket, data + sent, piece))
            return 0;
        sent += piece;
    }
    return 1;
}
