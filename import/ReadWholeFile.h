#pragma once

#include "platform/WindowsMachine.h"

#include <string>

// The whole file at a Windows path as text of the user's 8-bit code page;
// empty when the file cannot be opened or read. Never reports anything else.
std::wstring ReadWholeFile(const std::wstring& path);
std::wstring ReadWholeFile(const std::wstring& path, const CWindowsMachine& machine);
