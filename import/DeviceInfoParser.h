#pragma once

#include "import/PortInfoList.h"

#include <cstdint>
#include <string>
#include <string_view>

// Reading Loomdeck's device list. Only the first occurrence of four elements
// counts, found by plain text search: no declaration, attribute, nesting,
// comment, entity or character reference is recognised.

// The text between the first "<tag>" and the next "</tag>" after it, as it
// stands; empty when either is missing. Letter case counts.
std::wstring ExtractTag(std::wstring_view text, std::wstring_view tag);

// ExtractTag read as a signed decimal number: leading white space, one sign,
// digits up to the first non-digit; 0 without digits; clamped to 32 bits.
std::int32_t ExtractTagInt(std::wstring_view text, std::wstring_view tag);

// Appends the one printer the text describes, if any, and returns how many
// records it appended (0 or 1).
int ParseDeviceInfo(std::wstring_view text, CPortInfoList& list);
