#include "platform/net/TcpDeadlines.h"

CTcpDeadlines CTcpDeadlines::s_current;

CTcpDeadlines CTcpDeadlines::SetCurrent(const CTcpDeadlines& deadlines)
{
    const CTcpDeadlines previous = s_current;
    s_current = deadlines;
    return previous;
}
