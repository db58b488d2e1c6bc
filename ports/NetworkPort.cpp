#include "ports/NetworkPort.h"

#include "platform/AnsiCodePage.h"
#include "platform/net/SnmpManager.h"
#include "platform/net/TcpSocket.h"
#include "ports/PrinterAddress.h"

#include <cstring>

bool CNetworkPort::CanBePrinter() const
{
    // Network byte order: the first octet is the lowest-addressed byte.
    std::uint8_t octets[4];
    std::memcpy(octets, &m_address, sizeof octets);
    return CPrinterAddress::CanBePrinter(std::uint32_t(octets[0]) << 24 | std::uint32_t(octets[1]) << 16 |
                                         std::uint32_t(octets[2]) << 8 | octets[3]);
}

// An address that reaches no single printer is never sent anything.
int CNetworkPort::ConnectTcp(CTcpSocket& socket, std::uint16_t tcpPort)
{
    if (!CanBePrinter())
        return 0;
    return socket.Connect(m_address, tcpPort) ? 1 : 0;
}

int CNetworkPort::QuerySnmpString(std::wstring& text, const wchar_t* oid)
{
    std::string value;
    if (!CanBePrinter())
        return 0;
    if (!CSnmpManager::GetString(m_address, CAnsiCodePage::FromWide(oid), value, m_querySettings))
        return 0;
    text = CAnsiCodePage::ToWide(value);
    return 1;
}
