/*
 * Holds the parts shared by every platform: the operation's limit, sized first for no bytes, caps
 * every wait.
 */
#include "platform/net/TcpSocket.h"

#include <algorithm>

CTcpSocket::CTcpSocket(const CTcpDeadlines& deadlines)
    : m_deadlines(deadlines), m_started(Clock::now()),
      m_operationEnd(m_started + m_deadlines.ForOperation(0))
{
}

void CTcpSocket::ExpectTransfer(std::uint64_t bytes)
{
    // Counted from construction, so calling this late does not lengthen the operation.
    m_operationEnd = m_started + m_deadlines.ForOperation(bytes);
}

CTcpSocket::~CTcpSocket()
{
    Close();
}

CTcpSocket::Clock::time_point CTcpSocket::EndOfWait(CTcpDeadlines::Duration deadline) const
{
    return std::min(Clock::now() + deadline, m_operationEnd);
}

bool CTcpSocket::Send(const void* data, std::size_t size)
{
    return Send({Bytes(static_cast<const std::uint8_t*>(data), size)});
}
