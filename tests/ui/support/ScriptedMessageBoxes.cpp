/*
 * Records every box shown and answers it from a first-in first-out script, one entry per box.
 */
#include "tests/ui/support/ScriptedMessageBoxes.h"

int CScriptedMessageBoxes::Show(CDialog*, const std::wstring& text, unsigned type)
{
    m_boxes.push_back({text, type});
    if (m_answers.empty())
        return (type & MB_YESNO) ? IDNO : IDOK;
    // The entry is popped before it runs, so an answer function may script further answers.
    const std::function<int()> answer = std::move(m_answers.front());
    m_answers.pop_front();
    return answer();
}

void CScriptedMessageBoxes::Answer(int answer)
{
    m_answers.push_back([answer] { return answer; });
}

void CScriptedMessageBoxes::AnswerWith(std::function<int()> answer)
{
    m_answers.push_back(std::move(answer));
}
