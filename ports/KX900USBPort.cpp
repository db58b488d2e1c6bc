/*
 * A USB port kind that sends open code A and accepts device-instance IDs that start with one of
 * its supported prefixes.
 */
#include "ports/KX900USBPort.h"

#include "ports/OpenCodeTable.h"

namespace
{
// Device-instance IDs are ASCII; a locale's case rules have no say in them.
wchar_t FoldCase(wchar_t c)
{
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}
} // namespace

CKX900USBPort::CKX900USBPort(std::shared_ptr<CUsbBus> bus) : CUSBPort(std::move(bus))
{
}

const char* CKX900USBPort::GetOpenCode()
{
    return COpenCodeTable::Get(COpenCodeTable::CODE_A);
}

int CKX900USBPort::MatchDeviceInstance(const wchar_t* instanceId)
{
    if (instanceId == nullptr)
        return 0;
    for (std::wstring_view supported : SUPPORTED_INSTANCE_IDS)
    {
        std::size_t i = 0;
        // Comparing stops at the ID's terminator, so an ID shorter than the prefix leaves i below
        // its size and does not match. Anything after a full prefix is ignored.
        while (i < supported.size() && instanceId[i] != L'\0' && FoldCase(instanceId[i]) == FoldCase(supported[i]))
            ++i;
        if (i == supported.size())
            return 1;
    }
    return 0;
}
