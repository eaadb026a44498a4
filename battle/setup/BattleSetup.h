// BattleSetup: the 21,800-byte description of one battle and its 172-byte
// unit entries. Both are plain little-endian records without pointers: they
// are copied by value, stored whole in replays and exchanged with online
// peers, so every offset below is part of a file format
// (docs/formats/battle-records.md).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

static_assert(std::endian::native == std::endian::little, "battle records are little-endian");

struct BattleUnitEntry {
    int32_t used;              // 1: the entry describes a unit
    int32_t officer;           // -1 in a cleared entry
    char givenName[5];         // not terminated when 5 bytes long
    char familyName[5];
    char reading[26];
    int32_t linkedId12;
    int32_t tacticId;
    int32_t secondTroopClass;
    int32_t troopClass;
    int32_t troops;
    int32_t troopsAux;
    int32_t morale;
    int32_t leadership;
    int32_t war;
    int32_t intelligence;
    int32_t personCode;
    int32_t injury;
    int32_t skills[20];
};
static_assert(sizeof(BattleUnitEntry) == 172);
static_assert(offsetof(BattleUnitEntry, officer) == 4);
static_assert(offsetof(BattleUnitEntry, givenName) == 8);
static_assert(offsetof(BattleUnitEntry, familyName) == 13);
static_assert(offsetof(BattleUnitEntry, reading) == 18);
static_assert(offsetof(BattleUnitEntry, linkedId12) == 44);
static_assert(offsetof(BattleUnitEntry, tacticId) == 48);
static_assert(offsetof(BattleUnitEntry, secondTroopClass) == 52);
static_assert(offsetof(BattleUnitEntry, troopClass) == 56);
static_assert(offsetof(BattleUnitEntry, troops) == 60);
static_assert(offsetof(BattleUnitEntry, troopsAux) == 64);
static_assert(offsetof(BattleUnitEntry, morale) == 68);
static_assert(offsetof(BattleUnitEntry, leadership) == 72);
static_assert(offsetof(BattleUnitEntry, war) == 76);
static_assert(offsetof(BattleUnitEntry, intelligence) == 80);
static_assert(offsetof(BattleUnitEntry, personCode) == 84);
static_assert(offsetof(BattleUnitEntry, injury) == 88);
static_assert(offsetof(BattleUnitEntry, skills) == 92);

inline constexpr int kBattleEntries = 120;
inline constexpr int kBattleArmySlots = 20;
inline constexpr int kEntriesPerArmySlot = 6;
inline constexpr int kBattleFieldValues = 10;
inline constexpr int kSlotNameBytes = 20;
inline constexpr int32_t kBattleSetupVersion = 0x20120121;

// sideFlags bits.
inline constexpr int32_t kSideFlagTech23 = 0x8;
inline constexpr int32_t kSideFlagTech24 = 0x10;
inline constexpr int32_t kSideFlagTech25 = 0x20;
inline constexpr int32_t kSideFlagNeighbourSupport = 0x40;

struct BattleSetup {
    int32_t version;
    int32_t secretPlan[2];
    int32_t leader[2];
    int32_t forceValues[2][22];
    int32_t reserveTroops[2];
    int32_t mapCode;
    int32_t kind;
    uint16_t salt;
    uint16_t monthCounter;
    BattleUnitEntry entries[kBattleEntries];
    int32_t entryPlacement[kBattleEntries];
    char slotName[kBattleArmySlots][kSlotNameBytes];
    int32_t fieldValue[kBattleFieldValues];
    int32_t practiceType;
    int32_t foreignAttacker;
    int32_t strategist[2];
    int32_t sideFlags[2];
};
static_assert(sizeof(BattleSetup) == 21800);
static_assert(offsetof(BattleSetup, secretPlan) == 4);
static_assert(offsetof(BattleSetup, leader) == 12);
static_assert(offsetof(BattleSetup, forceValues) == 20);
static_assert(offsetof(BattleSetup, forceValues) + 88 == 108);
static_assert(offsetof(BattleSetup, reserveTroops) == 196);
static_assert(offsetof(BattleSetup, mapCode) == 204);
static_assert(offsetof(BattleSetup, kind) == 208);
static_assert(offsetof(BattleSetup, salt) == 212);
static_assert(offsetof(BattleSetup, monthCounter) == 214);
static_assert(offsetof(BattleSetup, entries) == 216);
static_assert(offsetof(BattleSetup, entryPlacement) == 20856);
static_assert(offsetof(BattleSetup, slotName) == 21336);
static_assert(offsetof(BattleSetup, fieldValue) == 21736);
static_assert(offsetof(BattleSetup, practiceType) == 21776);
static_assert(offsetof(BattleSetup, foreignAttacker) == 21780);
static_assert(offsetof(BattleSetup, strategist) == 21784);
static_assert(offsetof(BattleSetup, sideFlags) == 21792);

// Clears the entries, plans, leaders, force values, reserves, slot names and
// side flags; practice type -1, strategists -1. version, mapCode, kind, salt,
// monthCounter, entryPlacement and fieldValue keep their contents.
void InitBattleSetup(BattleSetup& setup);

// Checks a set-up that comes from outside (an online peer, a file, a builder
// under test) before anything reads it. False with a short reason in *reason
// when the record is not one a battle can run.
bool ValidateBattleSetup(const BattleSetup& setup, std::string* reason);

// The range every numeric field the battle computes with or looks up by must
// hold: count consecutive int32 values from offset, in the record or (for an
// entry field) in each used unit entry. ValidateBattleSetup refuses a value
// outside; within them no sum or product the battle forms can overflow.
struct BattleSetupFieldLimit {
    const char* name;
    bool inEntry;        // offset and count are within BattleUnitEntry, checked in used entries
    std::size_t offset;  // bytes
    int32_t count;
    int32_t min, max;
};
std::span<const BattleSetupFieldLimit> BattleSetupLimits();

// The unit manager's slot of every used entry, as the battle makes its units:
// the army slots are taken in order and each used entry (used == 1) gets
// 8 x pair + the pair's running number, pair = side x 2 + 1 for a
// reinforcement army slot (slot % 10 != 0). An unused entry, and a used one
// beyond the eighth of its pair (which the battle refuses), get -1.
inline constexpr int kUnitsPerSlotPair = 8;
std::array<int32_t, kBattleEntries> NumberBattleUnitSlots(const BattleSetup& setup);

// --- unit entries ---------------------------------------------------------------------------

class CGameData;

// used 0, officer -1, names, reading, linkedId12, troopClass..personCode and
// skills 0; tacticId, secondTroopClass, injury and the last reading byte stay.
void InitBattleUnitEntry(BattleUnitEntry& entry);
// From the troop unit of the given id (its leading officer): 1, or 0 when the
// troop unit or its officer does not exist. bonus is added to the leadership.
int32_t FillUnitEntryFromArmy(CGameData& db, BattleUnitEntry& entry, int32_t unitId, int32_t leadershipBonus);
// From an officer with a troop class and count: 1, or 0 without the officer.
int32_t FillUnitEntryFromOfficer(CGameData& db, int32_t officerId, BattleUnitEntry& entry, int32_t troopClass,
                                 int32_t troops);
// Family name then given name (each only when not empty; at most 5 bytes
// each, no terminator assumed), in a fresh ring text.
const char* FormatBattleUnitName(const BattleUnitEntry& entry);
