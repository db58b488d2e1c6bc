#include "ports/LprNetworkPort.h"

#include "platform/net/TcpSocket.h"
#include "ports/BootCommand.h"
#include "ports/OpenCodeTable.h"

#include <algorithm>
#include <charconv>
#include <cstring>

int CLprNetworkPort::QueryStatus(std::wstring& text)
{
    return QuerySnmpString(text, STATUS_OID);
}

const char* CLprNetworkPort::GetOpenCode()
{
    return COpenCodeTable::Get(m_openCodeIndex);
}

bool CLprNetworkPort::SendCommandBytes(CTcpSocket& socket, std::initializer_list<std::span<const std::uint8_t>> pieces)
{
    /*
     * A byte the printer sent unasked would be read as the next
     * acknowledgement; it is a protocol error before anything more goes out.
     */
    m_betweenCommands = false;
    if (socket.HasUnreadBytes() || !socket.Send(pieces))
        return false;
    m_betweenCommands = true;
    return true;
}

/*
 * Every command, subcommand and data file is answered with exactly one byte,
 * 0 when accepted. A printer that closed the connection acknowledged nothing,
 * and bytes beyond the one asked for are not acknowledgements of what comes
 * next: the read asks for two, so one that finds a second byte waiting fails.
 */
bool CLprNetworkPort::ReadAcknowledgement(CTcpSocket& socket)
{
    std::uint8_t reply[2] = {0xFF, 0xFF};
    return socket.Receive(reply, sizeof reply) == 1 && reply[0] == 0;
}

void CLprNetworkPort::AbandonJob(CTcpSocket& socket)
{
    if (m_betweenCommands)
        socket.SendWithoutWaiting(ABORT_JOB_SUBCOMMAND.data(), ABORT_JOB_SUBCOMMAND.size());
    socket.Close();
}

int CLprNetworkPort::OpenLpdJob(CTcpSocket& socket)
{
    m_betweenCommands = false;
    // The services database is a file read line by line; it is read once, not for every job.
    static const std::uint16_t port = CTcpSocket::ServicePort(SERVICE_NAME, SERVICE_PROTOCOL, DEFAULT_TCP_PORT);
    if (!ConnectTcp(socket, port))
        return 0;
    if (!SendCommandBytes(socket, {RECEIVE_JOB_COMMAND}) || !ReadAcknowledgement(socket))
    {
        // Refused or unanswered: there is no job to abandon yet.
        m_betweenCommands = false;
        return 0;
    }
    return 1;
}

int CLprNetworkPort::SendLpdDataFile(CTcpSocket& socket, const std::uint8_t* data, std::uint32_t count)
{
    std::uint8_t subcommand[WORKING_BUFFER_SIZE];
    char* const text = reinterpret_cast<char*>(subcommand);
    std::size_t length = 0;
    subcommand[length++] = DATA_FILE_CODE;
    length = static_cast<std::size_t>(std::to_chars(text + length, text + sizeof subcommand, count).ptr - text);
    subcommand[length++] = ' ';
    std::memcpy(subcommand + length, DATA_FILE_NAME.data(), DATA_FILE_NAME.size());
    length += DATA_FILE_NAME.size();
    subcommand[length++] = '\n';

    if (!SendCommandBytes(socket, {std::span<const std::uint8_t>(subcommand, length)}) || !ReadAcknowledgement(socket))
        return 0;

    // The data and the byte that ends it leave together.
    const std::uint8_t end = END_OF_FILE;
    if (!SendCommandBytes(socket, {std::span<const std::uint8_t>(data, count), std::span<const std::uint8_t>(&end, 1)}) ||
        !ReadAcknowledgement(socket))
        return 0;
    return 1;
}

int CLprNetworkPort::EnterUpdateMode()
{
    CTcpSocket socket(GetTcpDeadlines());
    if (!OpenLpdJob(socket))
        return 0;

    const char* openCode = GetOpenCode();
    const auto* codeBytes = reinterpret_cast<const std::uint8_t*>(openCode);
    const auto* monitorBytes = reinterpret_cast<const std::uint8_t*>(CBootCommand::MONITOR_COMMAND.data());
    if (!SendLpdDataFile(socket, codeBytes, static_cast<std::uint32_t>(std::strlen(openCode))) ||
        !SendLpdDataFile(socket, monitorBytes, static_cast<std::uint32_t>(CBootCommand::MONITOR_COMMAND.size())) ||
        !SendLpdDataFile(socket, CBootCommand::PACKET.data(), static_cast<std::uint32_t>(CBootCommand::PACKET.size())))
    {
        AbandonJob(socket);
        return 0;
    }
    socket.ConfirmComplete();
    return 1;
}

int CLprNetworkPort::SendData(const std::uint8_t* data, std::uint32_t size, std::uint32_t chunk)
{
    CTcpSocket socket(GetTcpDeadlines());
    socket.ExpectTransfer(size);
    if (!OpenLpdJob(socket))
        return 0;
    if (chunk == 0)
        chunk = DEFAULT_CHUNK_SIZE;

    for (std::uint32_t sent = 0; sent < size;)
    {
        const std::uint32_t piece = std::min(size - sent, chunk);
        if (!SendLpdDataFile(socket, data + sent, piece))
        {
            AbandonJob(socket);
            return 0;
        }
        sent += piece;
        ReportProgress(sent, size);
    }
    // Every file acknowledged: the job may end as a whole one.
    socket.ConfirmComplete();
    return 1;
}
