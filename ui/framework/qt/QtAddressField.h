/*
 * Declares the wrapper the builder pairs with each address control; text, enabling and focus come
 * from CQtControl.
 */
#pragma once

#include "ui/framework/AddressField.h"
#include "ui/framework/qt/QtControl.h"

class CIpAddressCtrl;

// The address field over the four-part Qt address control.
class CQtAddressField : public CQtControl<CAddressField>
{
public:
    explicit CQtAddressField(CIpAddressCtrl* field);

    int GetAddress(std::uint32_t& address) const override;
    void SetAddress(std::uint32_t address) override;
    void ClearAddress() override;
    bool IsBlank() const override;

private:
    // The same widget the base class holds, kept typed for the address calls; it belongs to the
    // dialog's window.
    CIpAddressCtrl* m_field;
};
