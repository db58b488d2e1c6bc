#pragma once

#include "platform/net/SnmpQuerySettings.h"
#include "platform/net/TcpDeadlines.h"
#include "ports/Port.h"

#include <cstdint>
#include <string>

class CTcpSocket;

// A printer reached over IPv4: status over SNMP, update mode and data over TCP.
class CNetworkPort : public CPort
{
public:
    // In network byte order: the first octet is the lowest-addressed byte.
    std::uint32_t GetAddress() const { return m_address; }

    // How its status queries wait; the window's settings unless set otherwise.
    const CSnmpQuerySettings& GetQuerySettings() const { return m_querySettings; }
    void SetQuerySettings(const CSnmpQuerySettings& settings) { m_querySettings = settings; }

    // How long its TCP steps may wait; the defaults unless set otherwise.
    const CTcpDeadlines& GetTcpDeadlines() const { return m_tcpDeadlines; }
    void SetTcpDeadlines(const CTcpDeadlines& deadlines) { m_tcpDeadlines = deadlines; }

protected:
    explicit CNetworkPort(std::uint32_t address) : m_address(address) {}

    // Whether m_address can name one printer (not the any, broadcast or a multicast address).
    bool CanBePrinter() const;

    // Connects socket to the printer at tcpPort (host order). Non-zero when connected.
    int ConnectTcp(CTcpSocket& socket, std::uint16_t tcpPort);

    // One SNMP GetRequest for oid, sent as the query settings say; non-zero
    // when answered, text then holding the value.
    int QuerySnmpString(std::wstring& text, const wchar_t* oid);

    std::uint32_t m_address;

private:
    CSnmpQuerySettings m_querySettings;
    CTcpDeadlines m_tcpDeadlines;
};
