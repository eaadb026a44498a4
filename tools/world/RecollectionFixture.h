// The recollection fixture on a built world: ten recollection entries of one force, of
// the region, conquest, officer and unification kinds, one of them dated before year 0
// of the calendar, so that the ending's pick and its texts have something to show.
#pragma once

#include <array>
#include <cstdint>

class CGameData;

inline constexpr int kRecollectionFixtureEntries = 10;

struct RecollectionFixtureEntry {
    int32_t kind;        // kind id (= its code in the world's kind table)
    int32_t monthsAfter; // months after the first entry; the first lies before year 0
    bool flag;
};
// The entries the fixture writes, slot i from row i.
const std::array<RecollectionFixtureEntry, kRecollectionFixtureEntries>& RecollectionFixtureRows();

// Empties the recollection list and writes the ten entries in slots 0-9 for `force`:
// each at one of the force's cities and, for the officer kinds, with one of its officers;
// every entry marks the cities the force holds. The first is dated 12 months before
// year 0 (12 x (start year + 1) + the start month before the scenario's start), the
// others the given months after it. Call after CWorldBuilder::Build.
void MakeRecollectionFixture(CGameData& db, int32_t force);
