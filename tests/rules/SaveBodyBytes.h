// A database's save body as one byte string, and putting such a string back:
// what the determinism tests compare and restore between two runs.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "data/GameData.h"

inline std::vector<uint8_t> SaveBodyBytes(CGameData& db) {
    SaveBlockList blocks;
    db.CollectSaveBlocks(blocks);
    std::vector<uint8_t> out;
    for (int i = 0; i < blocks.Count(); ++i) out.insert(out.end(), blocks[i].data, blocks[i].data + blocks[i].size);
    return out;
}

// Copies the body back block by block and relinks; false (nothing relinked)
// when the body is shorter than the blocks.
inline bool RestoreSaveBody(CGameData& db, const std::vector<uint8_t>& body) {
    SaveBlockList blocks;
    db.CollectSaveBlocks(blocks);
    std::size_t at = 0;
    for (int i = 0; i < blocks.Count(); ++i) {
        if (at + blocks[i].size > body.size()) return false;
        std::memcpy(blocks[i].data, body.data() + at, blocks[i].size);
        at += blocks[i].size;
    }
    db.RelinkGameData();
    return true;
}

// The first byte where two bodies of one size differ; their size when equal.
inline std::size_t FirstDifferentByte(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i < a.size() ? i : a.size();
}
