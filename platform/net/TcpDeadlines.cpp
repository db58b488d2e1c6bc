/*
 * Sizes an operation's limit: the base plus its bytes' time at the minimum rate.
 */
#include "platform/net/TcpDeadlines.h"

CTcpDeadlines::Duration CTcpDeadlines::ForOperation(std::uint64_t bytes) const
{
    // A zero rate adds no time for bytes, leaving only the base.
    if (minimumBytesPerSecond == 0)
        return operationBase;
    const std::uint64_t perByte = bytes * 1000 / minimumBytesPerSecond;
    return operationBase + Duration(static_cast<Duration::rep>(perByte));
}
