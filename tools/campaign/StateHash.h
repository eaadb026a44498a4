// The state hash of a running game: 64-bit FNV-1a over the save body exactly
// as the database writes it (CGameData::SaveGameData, before the save file
// scrambles it), so two games with the same hash would write the same save.
// The per-block hashes name the collection a block belongs to, so a diverging
// run points at the records that differ.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CGameData;

inline constexpr uint64_t kFnvOffsetBasis = 0xCBF29CE484222325ull;
inline constexpr uint64_t kFnvPrime = 0x100000001B3ull;

// Continues a 64-bit FNV-1a hash over bytes.
uint64_t HashBytesFnv1a(std::span<const uint8_t> bytes, uint64_t hash = kFnvOffsetBasis);

// One block of the save body with its own hash.
struct SaveBlockHash {
    std::string name;    // "header", "progress", or the collection's name
    uint32_t bytes = 0;
    uint64_t hash = 0;
};

// The hash of the whole save body. Nothing in the database changes: the save
// format byte the save writes into the progress record is put into a copy.
uint64_t HashSaveBody(CGameData& db);
// Every block of the save body in order, each hashed on its own.
std::vector<SaveBlockHash> HashSaveBlocks(CGameData& db);
// The hash as 16 lower-case hex digits.
std::string FormatStateHash(uint64_t hash);
