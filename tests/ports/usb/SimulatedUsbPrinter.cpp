/*
 * Open starts a USB-channel stream and resets the per-stream byte count and cut flag, so a byte
 * limit applies to each open separately; Write and Close then act on that stream.
 */
#include "tests/ports/usb/SimulatedUsbPrinter.h"

#include <algorithm>
#include <cstring>

CSimulatedUsbPrinter::CSimulatedUsbPrinter(CSimulatedPrinter& printer) : m_printer(printer)
{
}

bool CSimulatedUsbPrinter::Open()
{
    if (m_printer.Settings().m_faults.m_refuseConnections)
    {
        m_printer.Note("usb_open_refused");
        return false;
    }
    m_stream = m_printer.OpenStream(EPrinterChannel::USB);
    m_delivered = 0;
    m_cut = false;
    return true;
}

int CSimulatedUsbPrinter::DeviceId(std::uint8_t* buffer, std::uint16_t size)
{
    const std::optional<std::string> text = m_printer.AnswerStatusQuery(EPrinterChannel::USB);
    if (!text)
        return -1;
    // The length counts its own two bytes: a 20-character answer gives length 22, header bytes
    // 0x00 and 0x16, and a 1-byte buffer receives only the high byte.
    const std::size_t length = text->size() + 2;
    const std::size_t given = std::min<std::size_t>(length, size);
    const std::uint8_t header[2] = {static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
    std::memcpy(buffer, header, std::min<std::size_t>(2, given));
    if (given > 2)
        std::memcpy(buffer + 2, text->data(), given - 2);
    return static_cast<int>(given);
}

long CSimulatedUsbPrinter::Write(const std::uint8_t* data, std::uint32_t size)
{
    if (!m_stream || m_cut)
        return -1;
    std::int64_t taken = size;
    const std::int64_t limit = m_printer.Settings().m_faults.m_closeAfterBytes;
    if (limit >= 0 && m_delivered + taken > limit)
    {
        // With limit 150000 and 102400 already delivered, a 102400-byte transfer is cut to 47600;
        // every later write on this stream returns -1.
        taken = std::max<std::int64_t>(0, limit - m_delivered);
        m_cut = true;
        m_printer.Note("usb_stream_cut", {{"stream", *m_stream}, {"after_bytes", limit}});
    }
    if (taken > 0)
        m_printer.ReceiveUnit(*m_stream, data, static_cast<std::size_t>(taken));
    m_delivered += taken;
    return static_cast<long>(taken);
}

void CSimulatedUsbPrinter::Close()
{
    // The second argument is true only when no cut happened during this stream.
    if (m_stream)
        m_printer.CloseStream(*m_stream, !m_cut);
    m_stream.reset();
}
