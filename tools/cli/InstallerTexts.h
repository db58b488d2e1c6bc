#pragma once

#include <string>

// The installer's messages by string ID, read from the current resource
// module, as UTF-8 for a terminal: the wizard's own wording, not copies.
class CInstallerTexts
{
public:
    // Empty when the module holds no such string.
    static std::string Message(unsigned id);
    // The message with argument in place of its "%s".
    static std::string Format(unsigned id, const std::wstring& argument);
    // Line breaks become spaces, for one message on one output line.
    static std::string OneLine(std::string text);
};
