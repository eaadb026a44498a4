/*
 * Hashes the bytes that a save of the database would hold, as one value for the whole body or one
 * per block, so that two states can be compared and a differing block named. Both forms go through
 * ForEachSaveBlock, which supplies the blocks in save order with their names, and through
 * HashBytesFnv1a.
 */
#include "tools/campaign/StateHash.h"

#include <array>
#include <cstdio>
#include <map>

#include "data/GameData.h"

namespace {

// Calls f(name, bytes) for every block of the save body in order. The
// progress record is handed over as a copy with the save format byte the save
// writes, so the bytes are those of the save body.
template <class F>
void ForEachSaveBlock(CGameData& db, F&& f) {
    SaveBlockList blocks;
    db.CollectSaveBlocks(blocks);
    std::map<const uint8_t*, const char*> names;
    for (CElement* e : db.Collections()) {
        SaveBlockList own;
        e->AppendSaveBlocks(own);
        // A block is matched to its collection by data address; emplace keeps the first name if an
        // address comes up twice.
        for (int i = 0; i < own.Count(); ++i) names.emplace(own[i].data, e->Name());
    }
    const uint8_t* header = db.ScenarioHeader().data();
    const uint8_t* progress = db.ProgressBlock().data();
    // The format byte is written into this copy, so db stays unchanged. The span given to f may
    // point into it and must not be kept after the call.
    std::array<uint8_t, kProgressRecordBytes> progressCopy{};
    for (int i = 0; i < blocks.Count(); ++i) {
        const SaveBlock& b = blocks[i];
        std::span<const uint8_t> bytes(b.data, b.size);
        const char* name = "block";
        if (b.data == header) {
            name = "header";
        } else if (b.data == progress && b.size == progressCopy.size()) {
            name = "progress";
            std::copy(bytes.begin(), bytes.end(), progressCopy.begin());
            WriteField(progressCopy.data(), ProgressField::saveFormat, kCurrentSaveFormat);
            bytes = std::span<const uint8_t>(progressCopy.data(), progressCopy.size());
        } else if (auto it = names.find(b.data); it != names.end()) {
            name = it->second;
        }
        f(name, bytes);
    }
}

}  // namespace

uint64_t HashBytesFnv1a(std::span<const uint8_t> bytes, uint64_t hash) {
    for (uint8_t b : bytes) {
        hash ^= b;
        hash *= kFnvPrime;
    }
    return hash;
}

uint64_t HashSaveBody(CGameData& db) {
    uint64_t hash = kFnvOffsetBasis;
    // Carries the hash from block to block, so the result is that of all the bytes in one run,
    // wherever the block borders fall.
    ForEachSaveBlock(db, [&](const char*, std::span<const uint8_t> bytes) { hash = HashBytesFnv1a(bytes, hash); });
    return hash;
}

std::vector<SaveBlockHash> HashSaveBlocks(CGameData& db) {
    std::vector<SaveBlockHash> out;
    ForEachSaveBlock(db, [&](const char* name, std::span<const uint8_t> bytes) {
        out.push_back({name, static_cast<uint32_t>(bytes.size()), HashBytesFnv1a(bytes)});
    });
    return out;
}

std::string FormatStateHash(uint64_t hash) {
    // Room for sixteen digits and the terminator; 0xab is padded to 00000000000000ab.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}
