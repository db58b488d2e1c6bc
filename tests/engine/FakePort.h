#pragma once

#include "ports/Port.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A port whose status answers each test scripts in order. An answer is a
// status text, or nullopt for a failed query; an empty script fails every
// query. It records what it was asked and sent, and flags its destruction.
class CFakePort : public CPort
{
public:
    explicit CFakePort(std::vector<std::optional<std::wstring>> answers = {});
    ~CFakePort() override;

    void AddAnswer(std::optional<std::wstring> answer) { m_answers.push_back(std::move(answer)); }
    // Once the scripted answers are used up, every query throws, as a broken port might.
    void ThrowWhenScriptEnds() { m_throwWhenScriptEnds = true; }

    int QueryStatus(std::wstring& text) override;
    int EnterUpdateMode() override;
    int SendData(const std::uint8_t* data, std::uint32_t size, std::uint32_t chunk) override;
    const char* GetOpenCode() override { return nullptr; }

    int GetQueryCount() const { return m_queryCount; }
    int GetUpdateModeCount() const { return m_updateModeCount; }
    const std::vector<std::uint8_t>& GetSent() const { return m_sent; }

    // Stays valid after the port is gone; true once it was destroyed.
    std::shared_ptr<const bool> DestroyedFlag() const { return m_destroyed; }

private:
    std::deque<std::optional<std::wstring>> m_answers;
    bool m_throwWhenScriptEnds = false;
    int m_queryCount = 0;
    int m_updateModeCount = 0;
    std::vector<std::uint8_t> m_sent;
    std::shared_ptr<bool> m_destroyed = std::make_shared<bool>(false);
};
