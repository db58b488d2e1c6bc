// Loomdeck's device list, as the import reads the file: 8-bit text made wide.
#include "import/DeviceInfoParser.h"
#include "import/PortInfoList.h"
#include "platform/AnsiCodePage.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::wstring text = CAnsiCodePage::ToWide(std::string_view(reinterpret_cast<const char*>(data), size));
    CPortInfoList list;
    ParseDeviceInfo(text, list);
    ExtractTagInt(text, L"ePortType");
    ExtractTag(text, L"uchIP");
    return 0;
}
