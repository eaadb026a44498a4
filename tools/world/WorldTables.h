// The synthetic world's officer ties, force plans, city technologies and rule
// tables: troop types, tactics, secret plans, skills, techniques, court ranks,
// city types, kingdoms, combos, petitions, trainings and recollection kinds,
// with sensible values every rule can read. CWorldBuilder::Build calls it
// after the records it fills itself.
#pragma once

#include <climits>
#include <cstdint>
#include <span>
#include <utility>

#include "data/Field.h"

class CGameData;
class CPerson;
struct WorldOptions;
struct WorldMap;

void FillWorldTables(CGameData& data, const WorldOptions& options, const WorldMap& map);

// The world's tactic table: 0-19 the officers' tactics, 202-251 the combos'.
inline constexpr uint32_t kOfficerTacticCount = 20;
// A tactic record's troop class words: word 29 + c is nonzero when the tactic
// applies to units of class c, a unit's attack type (0 foot, 1 horse, 2 bow) or,
// for the siege attack type, its troop type (3 or 4).
inline constexpr int32_t kTacticClassCount = 5;
inline constexpr int32_t kTacticClassFoot = 0, kTacticClassHorse = 1, kTacticClassBow = 2, kTacticClassSiegeA = 3,
                         kTacticClassSiegeB = 4;
inline constexpr FieldSpec kTacticClassWords = Word(29).Range(INT32_MIN, INT32_MAX).Array(kTacticClassCount).Name("classWords");
// The recollection kinds the world writes: 1 to this, kind k with code k.
inline constexpr int32_t kRecollectionKindsWritten = 25;
inline constexpr uint32_t kWorldTacticCount = 252;
inline constexpr uint32_t kFirstComboTactic = 202;

// The world's battle plans: the plans a battle carries out (10-19 and 30-34),
// category 2 in the plan table; every other plan belongs to the strategic map.
inline constexpr int32_t kBattlePlanCategory = 2;
inline constexpr bool IsWorldBattlePlan(int32_t plan) { return (plan >= 10 && plan <= 19) || (plan >= 30 && plan <= 34); }
// A battle plan's weights for the AI's choice: for field sorties (byte 110) and
// for the other sorties (byte 111).
inline constexpr FieldSpec kBattlePlanFieldWeight = Byte(110).Signed().Range(-128, 127).Name("fieldWeight");
inline constexpr FieldSpec kBattlePlanOtherWeight = Byte(111).Signed().Range(-128, 127).Name("otherWeight");
// The battle plans an officer knows besides plan 0, as for a created officer:
// one from leadership 60, two from 80, picked from the battle plans in id order
// with his war + politics as the seed. Writes slots 1 and 2 of his plans.
void GiveKnownBattlePlans(CPerson& person);

// A combo record usable in battle: the pair (a, b), its relation kind (0 one
// side, 1 rivals), sub-kind 0-2, category 0-4 and picture kind 0-4.
struct BattleComboSpec {
    int32_t a = -1, b = -1;
    int32_t relation = 0, subKind = 0, category = 0, picture = 0;
};
void WriteBattleCombo(CGameData& data, uint32_t record, const BattleComboSpec& combo);
// The balance parameters of the battle combos: {index, value} pairs.
std::span<const std::pair<int, int32_t>> ComboBalanceValues();
