/*
 * Numbers each new piece, then each new (piece, rest) pair, counting from zero.
 */
#include "engine/StatusKeyTable.h"

int CStatusKeyTable::Add(std::wstring_view piece, int rest)
{
    const int pieceNumber = m_pieces.try_emplace(piece, int(m_pieces.size())).first->second;
    return m_keys.try_emplace({pieceNumber, rest}, int(m_keys.size())).first->second;
}
