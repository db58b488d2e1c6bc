#pragma once

#include "tests/platform/wine/ScopedEnvironment.h"
#include "tests/platform/wine/TemporaryWinePrefix.h"

#include <cstdint>
#include <string>

// A throwaway Wine prefix made the environment's prefix (WINEPREFIX) for the
// lifetime of the object, so no test reads the real ~/.wine. AddPrinter gives
// it the Loomdeck device list of one printer.
class CLoomdeckPrefix
{
public:
    CLoomdeckPrefix();

    // portType 0 network, 1 USB; address with the first octet most significant.
    void AddPrinter(const std::string& modelName, std::uint32_t address, int portType = 0);

    const CTemporaryWinePrefix& Prefix() const { return m_prefix; }

private:
    CTemporaryWinePrefix m_prefix;
    CScopedEnvironment m_environment;
};
