/*
 * Keeps fake printers by device path, in attach order, and answers the print API calls from that
 * state. Open hands out a handle mapped to a path. ReadDeviceId and Write find their printer
 * through that handle, and Close forgets it. Every call appends a line to the log, which TakeLog
 * drains.
 */
#include "tests/platform/usb/windows/FakeUsbPrintApi.h"

#include <algorithm>
#include <utility>

namespace
{
std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}
} // namespace

std::wstring CFakeUsbPrintApi::Attach(Printer printer)
{
    const std::wstring path = L"\\\\?\\usb#printer" + std::to_wstring(m_order.size() + 1);
    m_order.push_back(path);
    m_printers[path] = std::move(printer);
    return path;
}

std::vector<std::string> CFakeUsbPrintApi::TakeLog()
{
    return std::exchange(m_log, {});
}

std::vector<CUsbPrintApi::PrinterInterface> CFakeUsbPrintApi::ListPrinterInterfaces()
{
    m_log.push_back("list");
    std::vector<PrinterInterface> interfaces;
    // Listing follows m_order rather than the map, so printers come back in attach order.
    for (const std::wstring& path : m_order)
        interfaces.push_back({path, m_printers.at(path).instanceId});
    return interfaces;
}

CUsbPrintApi::Handle CFakeUsbPrintApi::Open(const std::wstring& devicePath)
{
    // The log keeps only the part after the last '#', such as "printer2"; an unknown path is still
    // logged before it fails.
    m_log.push_back("open " + Narrow(devicePath.substr(devicePath.rfind(L'#') + 1)));
    if (!m_printers.count(devicePath))
        return NO_HANDLE;
    // Handles start at 100 and are never reused.
    const Handle handle = m_nextHandle++;
    m_open[handle] = devicePath;
    return handle;
}

void CFakeUsbPrintApi::Close(Handle handle)
{
    m_log.push_back("close");
    // Closing an unknown handle is still logged and changes nothing.
    m_open.erase(handle);
}

long CFakeUsbPrintApi::ReadDeviceId(Handle handle, std::uint8_t* buffer, std::uint32_t size, unsigned)
{
    m_log.push_back("device-id " + std::to_string(size));
    const auto open = m_open.find(handle);
    if (open == m_open.end())
        return -1;
    const std::vector<std::uint8_t>& reply = m_printers.at(open->second).deviceIdReply;
    // The reply is cut to the caller's buffer size; the timeout is not used.
    const std::size_t count = std::min<std::size_t>(reply.size(), size);
    std::copy_n(reply.begin(), count, buffer);
    return static_cast<long>(count);
}

long CFakeUsbPrintApi::Write(Handle handle, const std::uint8_t* data, std::uint32_t size, unsigned)
{
    m_log.push_back("write " + std::to_string(size));
    const auto open = m_open.find(handle);
    if (open == m_open.end())
        return -1;
    Printer& printer = m_printers.at(open->second);
    // Below -1 the write fails and nothing is received. At -1 the whole write is taken; otherwise
    // at most takesPerWrite bytes are, so 100 of a 4096-byte write returns 100.
    if (printer.takesPerWrite < -1)
        return -1;
    const std::uint32_t taken =
        printer.takesPerWrite < 0 ? size : std::min(size, static_cast<std::uint32_t>(printer.takesPerWrite));
    printer.received.append(reinterpret_cast<const char*>(data), taken);
    return static_cast<long>(taken);
}
