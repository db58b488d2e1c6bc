#include "ports/MegaNetworkPort.h"

#include "platform/net/TcpSocket.h"
#include "ports/BootCommand.h"

#include <algorithm>
#include <cstddef>

namespace
{
constexpr unsigned SumOf(std::size_t first, std::size_t last)
{
    unsigned sum = 0;
    for (std::size_t i = first; i <= last; ++i)
        sum += CMegaNetworkPort::BOOT_PACKET[i];
    return sum & 0xFF;
}

constexpr bool CarriesCommandText()
{
    for (std::size_t i = 0; i < CBootCommand::COMMAND_TEXT.size(); ++i)
        if (CMegaNetworkPort::BOOT_PACKET[5 + i] != static_cast<std::uint8_t>(CBootCommand::COMMAND_TEXT[i]))
            return false;
    return true;
}

static_assert(CarriesCommandText());
static_assert(CMegaNetworkPort::BOOT_PACKET[2] == CMegaNetworkPort::BOOT_PACKET.size() - 4);
static_assert(CMegaNetworkPort::BOOT_PACKET[23] == ((SumOf(5, 22) + 1) & 0xFF));
static_assert(SumOf(0, 24) == 0xFF);
}

int CMegaNetworkPort::QueryStatus(std::wstring& text)
{
    return QuerySnmpString(text, STATUS_OID);
}

int CMegaNetworkPort::EnterUpdateMode()
{
    CTcpSocket socket(GetTcpDeadlines());
    if (!ConnectTcp(socket, COMMAND_TCP_PORT))
        return 0;
    // Nothing answers on this port: the packet counts once the printer has acknowledged it.
    if (!socket.Send(BOOT_PACKET.data(), BOOT_PACKET.size()) || !socket.FinishSending())
        return 0;
    socket.ConfirmComplete();
    return 1;
}

int CMegaNetworkPort::SendData(const std::uint8_t* data, std::uint32_t size, std::uint32_t chunk)
{
    CTcpSocket socket(GetTcpDeadlines());
    socket.ExpectTransfer(size);
    if (!ConnectTcp(socket, DATA_TCP_PORT))
        return 0;
    if (chunk == 0)
        chunk = DEFAULT_CHUNK_SIZE;

    for (std::uint32_t sent = 0; sent < size;)
    {
        const std::uint32_t piece = std::min(size - sent, chunk);
        if (!socket.Send(data + sent, piece))
            return 0;
        sent += piece;
        ReportProgress(sent, size);
    }
    /*
     * The image fits in the socket buffers: only the printer's acknowledgement
     * says it arrived. Until then any way out resets the connection, the one
     * sign of a cut image on a stream that carries no length.
     */
    if (!socket.FinishSending())
        return 0;
    socket.ConfirmComplete();
    return 1;
}
