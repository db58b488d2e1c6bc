#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// A string of the current resource module; empty when missing.
std::wstring LoadResourceText(unsigned id);
// A string with one argument in place of its "%s"; empty when missing.
std::wstring FormatResourceText(unsigned id, const std::wstring& argument);
// A string with its "%s" replaced by the arguments in turn; empty when missing.
std::wstring FormatResourceText(unsigned id, std::initializer_list<std::wstring_view> arguments);
