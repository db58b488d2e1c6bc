#pragma once

#include <cstddef>

// The open codes a printer expects before it enters update mode: "OPEN CODE="
// followed by 500 printable characters, sent without the terminator.
class COpenCodeTable
{
public:
    static constexpr int COUNT = 2;
    static constexpr std::size_t LENGTH = 510;
    static constexpr int CODE_A = 0;
    static constexpr int CODE_B = 1;

    // Index 0 is open code A; any other index open code B.
    static const char* Get(int index) { return s_codes[index == CODE_A ? CODE_A : CODE_B]; }

private:
    static const char s_codes[COUNT][LENGTH + 1];
};
