// The state hash of a running game: 64-bit FNV-1a over the save body exactly
// as a save writes it (the blocks in order, before scrambling). Two games
// with the same hash would write the same save.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/ValueHash.h"

class CGameData;

// Continues an FNV-1a hash over the bytes.
uint64_t Fnv1a64(std::span<const uint8_t> bytes, uint64_t hash = kFnv64Offset);
// The hash of the save body. The save format a save writes into the
// progress record is hashed in its place, and the play time (wall-clock
// seconds a save adds up, read by no rule) as 0; the database is not changed.
uint64_t StateHash(CGameData& db);

// One block of the save body with its own hash: a diverging run names the
// collection whose records differ.
struct StateBlockHash {
    std::string name;  // "header", "progress", or the collection's name
    uint32_t bytes = 0;
    uint64_t hash = 0;
};
// Every block of the save body in order, each hashed on its own.
std::vector<StateBlockHash> StateBlockHashes(CGameData& db);
// The line a month leaves for comparison: "month <counter> <yyyy-mm> <hash>"
// with the current year and month (1-12) and the hash in 16 hexadecimal
// digits, without a newline.
std::string FormatMonthLine(CGameData& db, int32_t monthCounter);
