#pragma once

#include <cstdint>
#include <string_view>

// Readers for the leading number of a text, as printers and build strings carry
// them. They follow the C library's conversions (leading white space, sign,
// digits up to the first character that cannot continue the number, no number
// giving 0) but never depend on the process locale: the decimal separator is
// always the point.

// Leading decimal integer; values beyond 32 bits saturate at the int limits.
int LeadingDecimalInteger(std::string_view text);

// Leading decimal number ("digits with an optional point") in hundredths:
// x * 100, then 0.005 away from zero, truncated toward zero. -1 (not
// available) when the result does not fit an int.
int LeadingHundredths(std::string_view text);

// Leading hexadecimal integer with an optional sign and 0x prefix, as a signed
// conversion reads it; saturates at the int limits.
int LeadingSignedHex(std::wstring_view text);

// Leading hexadecimal integer as an unsigned 32-bit conversion reads it: a minus
// sign negates modulo 2^32, values beyond 32 bits give FFFFFFFF.
std::uint32_t LeadingUnsignedHex(std::wstring_view text);
