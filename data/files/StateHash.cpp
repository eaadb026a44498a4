#include "data/files/StateHash.h"

#include <algorithm>
#include <array>
#include <map>

#include "data/GameData.h"
#include "frame/text/FormatText.h"

namespace {

// Calls f(name, bytes) for every block of the save body in order, with the
// collection's name. The progress record is handed over as a copy carrying
// the save format a save writes (and no play time), so the bytes are the
// save's and the database is not changed by looking at it.
template <class F>
void ForEachStateBlock(CGameData& db, F&& f) {
    SaveBlockList blocks;
    db.CollectSaveBlocks(blocks);
    std::map<const uint8_t*, const char*> names;
    for (CElement* e : db.Collections()) {
        SaveBlockList own;
        e->AppendSaveBlocks(own);
        for (int i = 0; i < own.Count(); ++i) names.emplace(own[i].data, e->Name());
    }
    const uint8_t* header = db.ScenarioHeader().data();
    const uint8_t* progress = db.ProgressBlock().data();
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
            // The play time counts wall-clock seconds for the save list; no rule reads it,
            // so two games that differ only in it are the same game.
            WriteFieldRaw(progressCopy.data(), ProgressField::playTime, 0);
            bytes = std::span<const uint8_t>(progressCopy.data(), progressCopy.size());
        } else if (auto it = names.find(b.data); it != names.end()) {
            name = it->second;
        }
        f(name, bytes);
    }
}

}  // namespace

uint64_t Fnv1a64(std::span<const uint8_t> bytes, uint64_t hash) {
    for (const uint8_t b : bytes) {
        hash ^= b;
        hash *= kFnv64Prime;
    }
    return hash;
}

uint64_t StateHash(CGameData& db) {
    uint64_t hash = kFnv64Offset;
    ForEachStateBlock(db, [&](const char*, std::span<const uint8_t> bytes) { hash = Fnv1a64(bytes, hash); });
    return hash;
}

std::vector<StateBlockHash> StateBlockHashes(CGameData& db) {
    std::vector<StateBlockHash> out;
    ForEachStateBlock(db, [&](const char* name, std::span<const uint8_t> bytes) {
        out.push_back({name, static_cast<uint32_t>(bytes.size()), Fnv1a64(bytes)});
    });
    return out;
}

std::string FormatMonthLine(CGameData& db, int32_t monthCounter) {
    const uint64_t hash = StateHash(db);
    return FormatToString("month %d %04d-%02d %016llx", monthCounter, db.GetCurrentYear(), db.GetCurrentMonth() + 1,
                          static_cast<unsigned long long>(hash));
}
