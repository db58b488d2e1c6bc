/*
 * Renders the link counters as text for a failure message: a summary line of connection-level
 * counts, then one line per direction from DirectionText, each ending in a line feed.
 */
#include "tests/support/LinkStatistics.h"

namespace
{
std::string DirectionText(const char* name, const CLinkStatistics::CDirection& direction)
{
    std::string text = name;
    // std::map walks ports in ascending order, so the text is stable, e.g. " tcp 515: 120 bytes;
    // tcp 9100: 4096 bytes;"; a direction that carried no TCP lists no ports.
    for (const auto& [port, bytes] : direction.bytes)
        text += " tcp " + std::to_string(port) + ": " + std::to_string(bytes) + " bytes;";
    return text + " ends " + std::to_string(direction.endsCarried) + "; datagrams relayed " +
           std::to_string(direction.datagramsRelayed) + ", lost " + std::to_string(direction.datagramsLost) +
           ", reordered " + std::to_string(direction.datagramsReordered) + ", lost in outages " +
           std::to_string(direction.datagramsLostInOutage) + "\n";
}
} // namespace

std::string CLinkStatistics::Text() const
{
    return "link: " + std::to_string(connectionsAccepted) + " connections, " + std::to_string(resetsCarried) +
           " resets carried, " + std::to_string(outagesBegun) + " outages, " + std::to_string(statusQueries) +
           " status queries, " + std::to_string(forgedReplies) + " forged replies\n" +
           DirectionText("to the printer:", toPrinter) + DirectionText("to the installer:", toInstaller);
}
