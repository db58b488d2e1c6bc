/*
 * Forwards each address-field call unchanged to the Qt address control it was made with, which
 * holds the four fields' state; this wrapper keeps none of its own.
 */
#include "ui/framework/qt/QtAddressField.h"

#include "ui/framework/qt/IpAddressCtrl.h"

CQtAddressField::CQtAddressField(CIpAddressCtrl* field) : CQtControl<CAddressField>(field), m_field(field)
{
}

int CQtAddressField::GetAddress(std::uint32_t& address) const
{
    return m_field->GetAddress(address);
}

void CQtAddressField::SetAddress(std::uint32_t address)
{
    m_field->SetAddress(address);
}

void CQtAddressField::ClearAddress()
{
    m_field->ClearAddress();
}

bool CQtAddressField::IsBlank() const
{
    return m_field->IsBlank();
}
