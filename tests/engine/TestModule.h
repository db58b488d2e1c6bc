#pragma once

#include "platform/ResourceModule.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A resource module of a test's own, current for the lifetime of the object:
// build strings, an optional FIRMWARE 220 resource and an image key.
class CTestModule
{
public:
    struct String
    {
        unsigned id;
        std::wstring text;
    };

    CTestModule(std::vector<String> strings, std::optional<std::vector<std::uint8_t>> firmware = std::nullopt,
                std::string key = Key());
    ~CTestModule();
    CTestModule(const CTestModule&) = delete;
    CTestModule& operator=(const CTestModule&) = delete;

    // A fixed 500-character key using the whole printable range.
    static std::string Key();

private:
    std::vector<String> m_strings;
    std::optional<std::vector<std::uint8_t>> m_firmware;
    std::string m_key;
    std::vector<CResourceModule::StringEntry> m_stringEntries;
    std::vector<CResourceModule::BinaryEntry> m_binaryEntries;
    CResourceModule m_module;
    const CResourceModule* m_previous;
};
