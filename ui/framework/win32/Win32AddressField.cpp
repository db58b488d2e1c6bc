/*
 * Wraps the IP address control's messages for the address field.
 */
#include "ui/framework/win32/Win32AddressField.h"

int CWin32AddressField::GetAddress(std::uint32_t& address) const
{
    DWORD value = 0;
    // The result is the number of filled fields, and blank fields read as zero in the address.
    const LRESULT filled = SendMessageW(Window(), IPM_GETADDRESS, 0, LPARAM(&value));
    address = value;
    return int(filled);
}

void CWin32AddressField::SetAddress(std::uint32_t address)
{
    SendMessageW(Window(), IPM_SETADDRESS, 0, LPARAM(address));
}

void CWin32AddressField::ClearAddress()
{
    SendMessageW(Window(), IPM_CLEARADDRESS, 0, 0);
}

bool CWin32AddressField::IsBlank() const
{
    return SendMessageW(Window(), IPM_ISBLANK, 0, 0) != 0;
}
