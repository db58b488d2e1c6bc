#pragma once

#include "platform/usb/UsbBus.h"
#include "platform/usb/windows/UsbPrintApi.h"

#include <memory>
#include <optional>

/*
 * The USB bus as Windows shows it to a program: not devices and endpoints but
 * the interfaces of the system's USB printer driver, one per printer, each
 * named by its device's instance ID. Every interface is listed as a device
 * with one printer interface; its vendor, product and serial number come from
 * the instance ID. A listed device is found again by its place in the last
 * listing (its "address"), checked against its vendor and product.
 */
class CSetupApiBus : public CUsbBus
{
public:
    explicit CSetupApiBus(std::shared_ptr<CUsbPrintApi> api);

    std::vector<CUsbDeviceInfo> ListDevices() override;
    std::string ReadSerialNumber(const CUsbDeviceInfo& device) override;
    std::unique_ptr<CUsbDevice> Open(const CUsbDeviceInfo& device) override;

    // What an instance ID tells: "USB\VID_F0CA&PID_2101\SN123" gives vendor,
    // product and serial number; an interface of a composite device
    // ("...&MI_01\...") its interface number; a serial number the system made
    // up ("6&1a2b3c&0&1") counts as none. Empty for an ID of another bus.
    static std::optional<CUsbDeviceInfo> DescribeInstance(const std::wstring& instanceId);

private:
    std::shared_ptr<CUsbPrintApi> m_api;
    std::vector<CUsbPrintApi::PrinterInterface> m_listed;
};
