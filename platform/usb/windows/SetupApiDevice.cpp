/*
 * Forwards CUsbDevice calls on one driver handle to the print API. Only GET_DEVICE_ID control
 * requests and bulk writes are passed on, endpoint and interface arguments are ignored, and the
 * destructor closes the handle.
 */
#include "platform/usb/windows/SetupApiDevice.h"

CSetupApiDevice::CSetupApiDevice(std::shared_ptr<CUsbPrintApi> api, CUsbPrintApi::Handle handle)
    : m_api(std::move(api)), m_handle(handle)
{
}

CSetupApiDevice::~CSetupApiDevice()
{
    m_api->Close(m_handle);
}

bool CSetupApiDevice::ClaimInterface(std::uint8_t, std::uint8_t)
{
    return true;
}

int CSetupApiDevice::ControlIn(std::uint8_t requestType, std::uint8_t request, std::uint16_t, std::uint16_t,
                               std::uint8_t* buffer, std::uint16_t size, unsigned timeoutMs)
{
    if (requestType != GET_DEVICE_ID_REQUEST_TYPE || request != GET_DEVICE_ID_REQUEST || buffer == nullptr)
        return -1;
    const long received = m_api->ReadDeviceId(m_handle, buffer, size, timeoutMs);
    // A count outside 0..size, such as 300 for a 256-byte buffer, is reported as failure, -1.
    return received < 0 || received > size ? -1 : static_cast<int>(received);
}

long CSetupApiDevice::BulkWrite(std::uint8_t, const std::uint8_t* data, std::uint32_t size, unsigned timeoutMs)
{
    const long written = m_api->Write(m_handle, data, size, timeoutMs);
    return written < 0 || static_cast<unsigned long>(written) > size ? -1 : written;
}
