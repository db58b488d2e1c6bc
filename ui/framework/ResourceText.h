#pragma once

#include <QString>

#include <optional>
#include <string>

// A string of the current resource module as Qt text; empty when missing.
QString LoadQString(unsigned id);
// The same, telling a missing string from an empty one.
std::optional<QString> TryLoadQString(unsigned id);

// A string of the current resource module; empty when missing.
std::wstring LoadResourceText(unsigned id);
// A string with one argument in place of its "%s"; empty when missing.
std::wstring FormatResourceText(unsigned id, const std::wstring& argument);
