/*
 * Checks which root CWinePrefix::FromEnvironment picks. It uses a non-empty WINEPREFIX as it
 * stands; otherwise it uses $HOME/.wine, and an empty WINEPREFIX counts as unset.
 */
#include "platform/wine/WinePrefix.h"

#include "tests/platform/wine/ScopedEnvironment.h"

#include <gtest/gtest.h>

TEST(WinePrefix, ChosenFromTheEnvironmentAsWineChoosesIt)
{
    const struct
    {
        const char* prefix;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/srv/prefixes/loomdeck", "/home/operator", "/srv/prefixes/loomdeck"},
        {nullptr, "/home/operator", "/home/operator/.wine"},
        {"", "/home/operator", "/home/operator/.wine"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.prefix ? c.prefix : "(unset)");
        // Both variables are overridden for one iteration only. The guards are destroyed in
        // reverse order at the end of each pass, so the real environment comes back afterwards.
        const CScopedEnvironment prefix("WINEPREFIX", c.prefix);
        const CScopedEnvironment home("HOME", c.home);
        EXPECT_EQ(CWinePrefix::FromEnvironment().Root(), c.expected);
    }
}
