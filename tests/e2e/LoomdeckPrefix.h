#pragma once

#include "tests/platform/wine/TemporaryWinePrefix.h"

#include <string>

// A throwaway Wine prefix in which Loomdeck is installed and its device list
// names one network printer, as the installer finds it through $WINEPREFIX.
class CLoomdeckPrefix
{
public:
    CLoomdeckPrefix(const std::string& model, const std::string& address);

    std::string Root() const { return m_prefix.Root().string(); }

private:
    CTemporaryWinePrefix m_prefix;
};
