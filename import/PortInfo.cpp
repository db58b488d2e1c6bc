/*
 * Each constructor sets the kind from its argument types. A USB printer's address is 0, and a
 * network printer's port name is empty.
 */
#include "import/PortInfo.h"

#include <utility>

CPortInfo::CPortInfo(std::wstring modelName, std::uint32_t ipAddress)
    : m_kind(KIND_NETWORK), m_modelName(std::move(modelName)), m_ipAddress(ipAddress)
{
}

CPortInfo::CPortInfo(std::wstring modelName, std::wstring usbPortName)
    : m_kind(KIND_USB), m_modelName(std::move(modelName)), m_usbPortName(std::move(usbPortName)), m_ipAddress(0)
{
}
