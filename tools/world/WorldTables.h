// The synthetic world's officer ties, force plans, city technologies and rule
// tables: troop types, tactics, secret plans, skills, techniques, court ranks,
// city types, kingdoms, combos, petitions, trainings and recollection kinds,
// with sensible values every rule can read. CWorldBuilder::Build calls it
// after the records it fills itself.
#pragma once

#include <cstdint>
#include <span>
#include <utility>

class CGameData;
struct WorldOptions;
struct WorldMap;

void FillWorldTables(CGameData& data, const WorldOptions& options, const WorldMap& map);

// The world's tactic table: 0-19 the officers' tactics, 202-251 the combos'.
// The recollection kinds the world writes: 1 to this, kind k with code k.
inline constexpr int32_t kRecollectionKindsWritten = 25;
inline constexpr uint32_t kWorldTacticCount = 252;
inline constexpr uint32_t kFirstComboTactic = 202;

// A combo record usable in battle: the pair (a, b), its relation kind (0 one
// side, 1 rivals), sub-kind 0-2, category 0-4 and picture kind 0-4.
struct BattleComboSpec {
    int32_t a = -1, b = -1;
    int32_t relation = 0, subKind = 0, category = 0, picture = 0;
};
void WriteBattleCombo(CGameData& data, uint32_t record, const BattleComboSpec& combo);
// The balance parameters of the battle combos: {index, value} pairs.
std::span<const std::pair<int, int32_t>> ComboBalanceValues();
