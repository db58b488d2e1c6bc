/*
 * Tests the leading-number readers on wide and narrow text.
 */
#include "engine/NumberText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
// Magnitudes past 32 bits saturate to 0xFFFFFFFF, even when negative. A minus sign otherwise
// negates modulo 2^32, so "-80000000" gives 0x80000000. Leading blanks, a sign and "0x" are
// skipped, and reading stops at the first non-hex character.
TEST(NumberText, UnsignedHexSaturatesAndWrapsNegatives)
{
    const struct
    {
        const wchar_t* text;
        std::uint32_t value;
    } cases[] = {
        {L"8000000A", 0x8000000Au},
        {L"7FFFFFFF", 0x7FFFFFFFu},
        {L"ffffffff", 0xFFFFFFFFu},
        {L"FFFFFFFFF", 0xFFFFFFFFu},
        {L"100000000", 0xFFFFFFFFu},
        {L"FFFFFFFFFFFFFFFFFFFF", 0xFFFFFFFFu},
        {L"-1", 0xFFFFFFFFu},
        {L"-80000000", 0x80000000u},
        {L"-100000000", 0xFFFFFFFFu},
        {L" \t0x8000000A", 0x8000000Au},
        {L"0x", 0u},
        {L"0xZ", 0u},
        {L"+12G4", 0x12u},
        {L"ZZZZZZZZ", 0u},
        {L"", 0u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeadingUnsignedHex(c.text), c.value) << testing::PrintToString(std::wstring(c.text));
}

TEST(NumberText, SignedHexAndDecimalIntegers)
{
    EXPECT_EQ(LeadingSignedHex(L"0A"), 10);
    EXPECT_EQ(LeadingSignedHex(L"-F"), -15);
    EXPECT_EQ(LeadingSignedHex(L" 1"), 1);
    EXPECT_EQ(LeadingSignedHex(L"x1"), 0);
    // Signed hex saturates to 2147483647 instead of wrapping.
    EXPECT_EQ(LeadingSignedHex(L"FFFFFFFFFF"), 2147483647);

    EXPECT_EQ(LeadingDecimalInteger("70010 "), 70010);
    EXPECT_EQ(LeadingDecimalInteger("  -42abc"), -42);
    // A sign must be followed directly by a digit, so "- 42" reads nothing; a decimal overflow
    // saturates to the int minimum.
    EXPECT_EQ(LeadingDecimalInteger("- 42"), 0);
    EXPECT_EQ(LeadingDecimalInteger("-99999999999"), -2147483647 - 1);
}
} // namespace
