/*
 * Fake CPort. QueryStatus pops scripted answers from the front of the queue, the other calls count
 * or record what they get, and the destructor sets the shared destroyed flag.
 */
#include "tests/engine/FakePort.h"

#include <stdexcept>

CFakePort::CFakePort(std::vector<std::optional<std::wstring>> answers) : m_answers(answers.begin(), answers.end())
{
}

CFakePort::~CFakePort()
{
    *m_destroyed = true;
}

int CFakePort::QueryStatus(std::wstring& text)
{
    ++m_queryCount;
    // Throwing starts only after ThrowWhenScriptEnds; otherwise a used-up script just fails.
    if (m_answers.empty() && m_throwWhenScriptEnds)
        throw std::runtime_error("port failure");
    if (m_answers.empty())
        return 0;
    const std::optional<std::wstring> answer = std::move(m_answers.front());
    m_answers.pop_front();
    if (!answer)
        return 0;
    text = *answer;
    return 1;
}

int CFakePort::EnterUpdateMode()
{
    ++m_updateModeCount;
    return 1;
}

int CFakePort::SendData(const std::uint8_t* data, std::uint32_t size, std::uint32_t)
{
    m_sent.insert(m_sent.end(), data, data + size);
    return 1;
}
