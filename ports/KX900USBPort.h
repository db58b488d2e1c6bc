#pragma once

#include <array>
#include <string_view>

#include "ports/USBPort.h"

// The SKYLARK printers on USB: open code A, and the three product IDs below.
class CKX900USBPort : public CUSBPort
{
public:
    CKX900USBPort() = default;
    explicit CKX900USBPort(std::shared_ptr<CUsbBus> bus);

    const char* GetOpenCode() override;
    // Accepts an ID that begins with one of SUPPORTED_INSTANCE_IDS, in any letter case.
    int MatchDeviceInstance(const wchar_t* instanceId) override;

    static constexpr std::array<std::wstring_view, 3> SUPPORTED_INSTANCE_IDS = {
        L"USB\\VID_F0CA&PID_2101",
        L"USB\\VID_F0CA&PID_2102",
        L"USB\\VID_F0CA&PID_2103",
    };
};
