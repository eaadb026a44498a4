// The state hash of a running game: 64-bit FNV-1a over the save body exactly
// as a save writes it (the blocks in order, before scrambling). Two games
// with the same hash would write the same save.
#pragma once

#include <cstdint>
#include <span>
#include <string>

class CGameData;

inline constexpr uint64_t kFnv64Offset = 0xcbf29ce484222325ull;
inline constexpr uint64_t kFnv64Prime = 0x100000001b3ull;

// Continues an FNV-1a hash over the bytes.
uint64_t Fnv1a64(std::span<const uint8_t> bytes, uint64_t hash = kFnv64Offset);
// The hash of the save body. Writes the save format into the progress
// record first, as a save does.
uint64_t StateHash(CGameData& db);
// The line a month leaves for comparison: "month <counter> <yyyy-mm> <hash>"
// with the current year and month (1-12) and the hash in 16 hexadecimal
// digits, without a newline.
std::string FormatMonthLine(CGameData& db, int32_t monthCounter);
