/*
 * Builds the program's resource modules from data embedded in the program: the build strings, the
 * firmware bytes lying between two external begin and end symbols, and the image key text bounded
 * the same way. ProgramModule carries only the build strings, while InstallerModule appends one
 * language's message strings after them. Every module is a function-local static, built on its
 * first call and shared after that.
 */
#include "identity/ProgramModule.h"

#include "identity/BuildStrings.h"
#include "identity/ResourceIds.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

extern "C" const std::uint8_t corvane_firmware_begin[];
extern "C" const std::uint8_t corvane_firmware_end[];
extern "C" const char corvane_image_key_begin[];
extern "C" const char corvane_image_key_end[];

namespace
{
// The firmware span runs from the begin symbol up to, but not including, the end symbol. The array
// is static, so the spans returned from here point at storage that lives as long as the program.
std::span<const CResourceModule::BinaryEntry> Binaries()
{
    static const CResourceModule::BinaryEntry binaries[] = {
        {RT_FIRMWARE, IDR_FIRMWARE, std::span<const std::uint8_t>(corvane_firmware_begin, corvane_firmware_end)},
    };
    return binaries;
}

std::string_view ImageKey()
{
    return std::string_view(corvane_image_key_begin, corvane_image_key_end);
}

// The build strings followed by the message strings of one language.
std::vector<CResourceModule::StringEntry> AllStrings(UiLanguage language)
{
    std::vector<CResourceModule::StringEntry> strings(BuildStrings().begin(), BuildStrings().end());
    const auto messages = MessageStrings(language);
    // The build strings come first. LoadString returns the first entry with a matching ID, so a
    // build string wins over a message string that uses the same ID.
    strings.insert(strings.end(), messages.begin(), messages.end());
    return strings;
}
} // namespace

const CResourceModule& ProgramModule()
{
    static const CResourceModule module(BuildStrings(), Binaries(), ImageKey());
    return module;
}

const CResourceModule& InstallerModule(UiLanguage language)
{
    // Both tables are built on the first call, whatever language is asked for. The modules keep
    // spans into these vectors, so the vectors must outlive the modules, which is why they are
    // static as well.
    static const std::vector<CResourceModule::StringEntry> english = AllStrings(UiLanguage::English);
    static const std::vector<CResourceModule::StringEntry> japanese = AllStrings(UiLanguage::Japanese);
    static const CResourceModule englishModule(english, Binaries(), ImageKey());
    static const CResourceModule japaneseModule(japanese, Binaries(), ImageKey());
    return language == UiLanguage::Japanese ? japaneseModule : englishModule;
}
