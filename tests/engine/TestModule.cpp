/*
 * Builds string entries and an optional FIRMWARE 220 entry from its own copies of the inputs, then
 * builds a resource module from them with the key. That module is current until the destructor
 * restores the previous one.
 */
#include "tests/engine/TestModule.h"

CTestModule::CTestModule(std::vector<String> strings, std::optional<std::vector<std::uint8_t>> firmware,
                         std::string key)
    : m_strings(std::move(strings)), m_firmware(std::move(firmware)), m_key(std::move(key))
{
    for (const String& entry : m_strings)
        m_stringEntries.push_back({entry.id, entry.text});
    if (m_firmware)
        m_binaryEntries.push_back({L"FIRMWARE", 220, *m_firmware});
    m_module = CResourceModule(m_stringEntries, m_binaryEntries, m_key);
    m_previous = CResourceModule::SetCurrent(&m_module);
}

CTestModule::~CTestModule()
{
    CResourceModule::SetCurrent(m_previous);
}

std::string CTestModule::Key()
{
    std::string key;
    // 37 and 95 share no factor, so every run of 95 characters holds each printable character
    // once.
    for (int i = 0; key.size() < 500; ++i)
        key.push_back(static_cast<char>(' ' + (i * 37) % 95));
    return key;
}
