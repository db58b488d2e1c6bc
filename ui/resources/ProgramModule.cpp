/*
 * Builds one resource module on first use from the build strings, the firmware bytes between two
 * extern begin and end symbols as a binary resource of type FIRMWARE and ID 220, and the key text
 * between two further such symbols.
 */
#include "ui/resources/ProgramModule.h"

#include "ui/resources/BuildStrings.h"

#include <cstdint>
#include <span>
#include <string_view>

extern "C" const std::uint8_t corvane_firmware_begin[];
extern "C" const std::uint8_t corvane_firmware_end[];
extern "C" const char corvane_image_key_begin[];
extern "C" const char corvane_image_key_end[];

namespace
{
constexpr unsigned FIRMWARE_ID = 220;
constexpr std::wstring_view FIRMWARE_TYPE = L"FIRMWARE";
} // namespace

const CResourceModule& ProgramModule()
{
    static const CResourceModule::BinaryEntry binaries[] = {
        {FIRMWARE_TYPE, FIRMWARE_ID, std::span<const std::uint8_t>(corvane_firmware_begin, corvane_firmware_end)},
    };
    static const CResourceModule module(BuildStrings(), binaries,
                                        std::string_view(corvane_image_key_begin, corvane_image_key_end));
    return module;
}
