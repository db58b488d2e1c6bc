#pragma once

#include "ui/framework/Control.h"

#include <cstdint>

// An IPv4 address field as users know it: four fields of 0 to 255 between dots.
class CAddressField : public CControl
{
public:
    // The address with the first field in the most significant byte; blank
    // fields read as 0. Returns how many fields are filled.
    virtual int GetAddress(std::uint32_t& address) const = 0;
    // Fills all four fields.
    virtual void SetAddress(std::uint32_t address) = 0;
    virtual void ClearAddress() = 0;
    virtual bool IsBlank() const = 0;
};
