/*
 * Formats byte counts in binary units and builds a progress line from bytes sent, bytes total and
 * time elapsed. The rate and a rounded-up time left are added only when both can be computed.
 */
#include "tools/cli/TransferText.h"

#include <cstdio>

std::string ByteText(std::uint64_t bytes)
{
    static constexpr const char* UNITS[] = {"KiB", "MiB", "GiB"};
    if (bytes < 1024)
        return std::to_string(bytes) + " B";
    double value = double(bytes) / 1024;
    std::size_t unit = 0;
    // The loop stops at GiB because unit cannot pass the last entry. For example, 5 TiB is divided
    // three times by 1024 and shows as 5120.0 GiB.
    while (value >= 1024 && unit + 1 < std::size(UNITS))
    {
        value /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, UNITS[unit]);
    return text;
}

std::string TransferText(std::uint64_t sent, std::uint64_t total, std::chrono::milliseconds elapsed)
{
    std::string text = ByteText(sent) + " of " + ByteText(total);
    if (sent == 0 || elapsed.count() <= 0)
        return text;
    const double bytesPerSecond = double(sent) * 1000.0 / double(elapsed.count());
    text += ", " + ByteText(std::uint64_t(bytesPerSecond)) + "/s";
    if (sent < total)
    {
        // Adding 0.999 rounds almost every fraction up, so 2.3 seconds left shows as 3 s.
        const auto secondsLeft = std::uint64_t(double(total - sent) / bytesPerSecond + 0.999);
        text += ", " + std::to_string(secondsLeft) + " s left";
    }
    return text;
}
