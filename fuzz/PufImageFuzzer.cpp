// A firmware resource: loaded, unscrambled and checked, then its header read;
// and the header rules applied to the raw bytes as a header text.
#include "engine/PufImage.h"
#include "platform/ResourceModule.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace
{
constexpr unsigned FIRMWARE_ID = 220;
constexpr std::wstring_view FIRMWARE_TYPE = L"FIRMWARE";

// Any fixed key does: the fuzzer finds its way through the check sum either way.
const std::string& ImageKey()
{
    static const std::string key = [] {
        std::string text;
        for (std::size_t i = 0; i < CPufImage::KEY_LENGTH; ++i)
            text += static_cast<char>('!' + (i * 37) % 94);
        return text;
    }();
    return key;
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    int modelId = 0;
    int version = 0;
    CPufImage::ParseHeader(std::string_view(reinterpret_cast<const char*>(data), size), modelId, version);

    const CResourceModule::BinaryEntry binaries[] = {{FIRMWARE_TYPE, FIRMWARE_ID, std::span(data, size)}};
    const CResourceModule module({}, binaries, ImageKey());
    const CResourceModule* previous = CResourceModule::SetCurrent(&module);
    CPufImage image;
    if (image.Load(FIRMWARE_ID, FIRMWARE_TYPE))
        image.GetHeaderInfo(modelId, version);
    CResourceModule::SetCurrent(previous);
    return 0;
}
