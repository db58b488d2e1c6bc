#pragma once

#include "ui/framework/AddressField.h"
#include "ui/framework/win32/Win32Control.h"

// The address field over the platform's IP address control, which counts
// filled fields and orders the address as the interface does.
class CWin32AddressField : public CWin32Control<CAddressField>
{
public:
    using CWin32Control<CAddressField>::CWin32Control;

    int GetAddress(std::uint32_t& address) const override;
    void SetAddress(std::uint32_t address) override;
    void ClearAddress() override;
    bool IsBlank() const override;
};
