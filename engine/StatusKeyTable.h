#pragma once

#include <map>
#include <string_view>
#include <utility>

// Numbers for the keys of one status text. A key is a run of pieces joined by
// semicolons (its colon may lie behind several of them), built from its last
// piece forward; equal runs get equal numbers. Each piece is compared on its
// own, so however long the keys grow, adding one costs only its first piece.
// The views point into text the caller keeps alive while the table lives.
class CStatusKeyTable
{
public:
    static constexpr int NONE = -1;

    // The number of the key piece + ';' + the key rest (NONE: piece alone).
    int Add(std::wstring_view piece, int rest);

private:
    std::map<std::wstring_view, int> m_pieces;
    std::map<std::pair<int, int>, int> m_keys;
};
