#pragma once

#include "ui/framework/MessageBoxes.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

// Message boxes for a test: each box is recorded and answered from a script
// (an answer, or a function that may act before answering); an OK box
// without a scripted answer is answered OK, a Yes/No box No.
class CScriptedMessageBoxes : public CMessageBoxes
{
public:
    struct Box
    {
        std::wstring text;
        unsigned type;
    };

    int Show(CDialog* owner, const std::wstring& text, unsigned type) override;

    void Answer(int answer);
    void AnswerWith(std::function<int()> answer);

    const std::vector<Box>& Boxes() const { return m_boxes; }
    void Clear() { m_boxes.clear(); }

private:
    std::vector<Box> m_boxes;
    std::deque<std::function<int()>> m_answers;
};
