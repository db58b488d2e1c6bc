#include "ports/NetworkPort.h"

#include "platform/AnsiCodePage.h"
#include "platform/net/SnmpManager.h"
#include "platform/net/TcpSocket.h"

int CNetworkPort::ConnectTcp(CTcpSocket& socket, std::uint16_t tcpPort)
{
    return socket.Connect(m_address, tcpPort) ? 1 : 0;
}

int CNetworkPort::QuerySnmpString(std::wstring& text, const wchar_t* oid)
{
    std::string value;
    if (!CSnmpManager::GetString(m_address, CAnsiCodePage::FromWide(oid), value))
        return 0;
    text = CAnsiCodePage::ToWide(value);
    return 1;
}
