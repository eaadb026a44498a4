/*
 * Chains one FNV-1a state through the save blocks, so the block boundaries leave no trace in the
 * result.
 */
#include "data/StateHash.h"

#include "data/GameData.h"
#include "frame/FormatText.h"

uint64_t Fnv1a64(std::span<const uint8_t> bytes, uint64_t hash) {
    for (const uint8_t b : bytes) {
        hash ^= b;
        hash *= kFnv64Prime;
    }
    return hash;
}

uint64_t StateHash(CGameData& db) {
    // Done before the blocks are hashed, so the sum covers the format a save would hold; hence db
    // is changed here.
    db.SetProgress(ProgressField::saveFormat, kCurrentSaveFormat);
    SaveBlockList blocks;
    db.CollectSaveBlocks(blocks);
    uint64_t hash = kFnv64Offset;
    for (int i = 0; i < blocks.Count(); ++i)
        hash = Fnv1a64({blocks[i].data, blocks[i].size}, hash);
    return hash;
}

std::string FormatMonthLine(CGameData& db, int32_t monthCounter) {
    const uint64_t hash = StateHash(db);
    return FormatToString("month %d %04d-%02d %016llx", monthCounter, db.GetCurrentYear(), db.GetCurrentMonth() + 1,
                          static_cast<unsigned long long>(hash));
}
