// A printer's GET_DEVICE_ID reply: a two-byte length (either byte order) and
// the device-ID text.
#include "ports/USBPort.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = CUSBPort::DeviceIdText(size ? data : nullptr, size);
    // The text never reaches past the reply.
    if (text.size() + 2 > size && !text.empty())
        __builtin_trap();
    return 0;
}
