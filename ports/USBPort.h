#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/usb/UsbBus.h"
#include "ports/Port.h"

// A printer on the USB bus. It has no address: every operation searches the
// bus for a supported printer, opens and claims its printer interface, does
// its work and closes the device again.
class CUSBPort : public CPort
{
public:
    ~CUSBPort() override;

    int QueryStatus(std::wstring& text) override;
    int EnterUpdateMode() override;
    int SendData(const std::uint8_t* data, std::uint32_t size, std::uint32_t chunk) override;

    // instanceId is a device-instance ID as FormDeviceInstanceId makes it;
    // non-zero when it belongs to a printer this port supports.
    virtual int MatchDeviceInstance(const wchar_t* instanceId) = 0;

    // "USB\VID_xxxx&PID_xxxx\" and the serial number, or the bus and port
    // path ("1-4.2") of a device without one.
    static std::wstring FormDeviceInstanceId(const CUsbDeviceInfo& device);

    // The text of a GET_DEVICE_ID reply of received bytes, asked for with a
    // buffer of DEVICE_ID_BUFFER_SIZE bytes.
    static std::string DeviceIdText(const std::uint8_t* reply, std::size_t received);

    static constexpr std::uint8_t PRINTER_INTERFACE_CLASS = 7;
    static constexpr std::uint8_t GET_DEVICE_ID_REQUEST_TYPE = 0xA1; // class, interface, device-to-host
    static constexpr std::uint8_t GET_DEVICE_ID_REQUEST = 0;
    // The longest device-ID text, and room for it after its 2-byte length.
    static constexpr std::uint16_t DEVICE_ID_TEXT_MAX = 1024;
    static constexpr std::uint16_t DEVICE_ID_BUFFER_SIZE = DEVICE_ID_TEXT_MAX + 2;

    // Deadlines of one status request and of one written piece.
    static constexpr unsigned STATUS_REQUEST_TIMEOUT_MS = 5000;
    static constexpr unsigned WRITE_PIECE_TIMEOUT_MS = 30000;

protected:
    // On the computer's own USB bus.
    CUSBPort();
    explicit CUSBPort(std::shared_ptr<CUsbBus> bus);

    // Closes a device still open, then opens and claims the first printer
    // interface of the first supported printer that can be opened.
    int OpenDevice();
    void CloseDevice();

    std::shared_ptr<CUsbBus> m_bus;
    std::unique_ptr<CUsbDevice> m_hDevice;
    CUsbDeviceInfo::Interface m_interface;
    std::uint8_t m_configurationIndex = 0;
};
