// What the battle council decides and shows, apart from its screen: which
// secret plans a strategist can use for a force, the plan the council opens
// with, whether the player may change it, the sides' troop totals, the units
// each side's six cards show, army names cut to fit and the blinking combo
// marker's rows. The screen reads these when it draws; the plan it settles is
// written into the battle's set-up only when the player decides.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

class CGameData;
class CForce;
class CPerson;

namespace battle {
class CBtlSceneManager;
class CUnitFormation;
class UnitManager;
struct BattleState;
}  // namespace battle

namespace battle::council {

inline constexpr int32_t kPlanCount = 60;
// The secret-plan kind of the plans a force takes into battle.
inline constexpr int32_t kBattlePlanKind = 2;
inline constexpr int kCouncilCards = 6;
inline constexpr int kStrategistPlanSlots = 5;
inline constexpr int kForcePlanSlots = 3;

// The plan record exists and is a battle plan.
bool IsBattlePlan(CGameData& db, int32_t plan);
// The force exists, the plan is a battle plan, and what the strategist's use
// of it costs is not above the force's secret-plan points. Without a
// strategist record the plan costs nothing.
bool IsBattlePlanUsable(CGameData& db, int32_t force, int32_t plan, int32_t strategist);
// The plan's cost for the strategist (0 without one or for a missing plan).
int32_t CouncilPlanCost(CGameData& db, int32_t strategist, int32_t plan);
// The force's battle-plan slots in order, each kept when it names a battle
// plan; the kept ones first, -1 after them.
std::array<int32_t, kForcePlanSlots> CollectForceBattlePlans(CGameData& db, const CForce* force);
// The strategist's plan slots that IsBattlePlanUsable accepts, in slot order
// (-1 after them); all -1 without the officer.
std::array<int32_t, kStrategistPlanSlots> CouncilUsablePlans(CGameData& db, int32_t force, int32_t strategist);

// -1 without a scene; the player's side when the battle is not of kind 0 or
// the scene has a led army; otherwise side 0.
int32_t GetCouncilPlayerSide(const CBtlSceneManager* scene);
// The other side of GetCouncilPlayerSide (1 when that is 0, else 0).
int32_t GetCouncilEnemySide(const CBtlSceneManager* scene);
// The led army slot: the scene's first ruler slot, else its last (-1 none).
int32_t CouncilLedSlot(const BattleState& s);

// A side's strategist and the force of its commander, from the set-up (-1 none).
int32_t CouncilStrategist(const BattleState& s, int32_t side);
int32_t CouncilForce(CGameData& db, const BattleState& s, int32_t side);

// The plan an ordinary council opens with for the player's side: practice
// battles 0, 1 and 2 take 17, 12 and 30; otherwise the first plan of the
// strategist's slots the force can use, else the set-up's plan.
int32_t CouncilInitialPlan(CGameData& db, const BattleState& s);
// "変更" is enabled when the player's side has a strategist, his led army is
// the first of its side (slot 0 or 10), and the strategist holds a plan the
// commander's force can use.
bool CouncilCanChangePlan(CGameData& db, const BattleState& s);
// The secret-plan points of the force and the points left after the plan's
// cost; false without force, strategist or plan (the panel shows nothing).
bool CouncilPlanPoints(CGameData& db, const BattleState& s, int32_t plan, int32_t& points, int32_t& after);

// Troops of side 0's main army, side 0's reinforcements, side 1's main army
// and side 1's reinforcements; each side's reserve counts with its main army.
// All 0 without units.
std::array<int64_t, 4> SumCouncilTroops(const UnitManager* units, const BattleState& s);
// A reinforcement unit: one of its side's further groups.
bool IsCouncilReinforcement(const CUnitFormation& u);
bool SideHasReinforcementUnit(const UnitManager* units, int32_t side);
// The first six units of the side in list order that belong to the group the
// toggle names (0 main army, 1 reinforcements); null after them.
std::array<CUnitFormation*, kCouncilCards> CouncilCardUnits(const UnitManager* units, int32_t side,
                                                            int32_t reinforcement);
// The units of a side in list order (for the read-only unit list).
int32_t CouncilCountSideUnits(const UnitManager* units, int32_t side);

// "%s軍" of an army name; a name longer than 12 bytes is cut to 10 bytes
// (never inside a double-byte character) and "…" added.
std::string FormatArmyName(std::span<const char> name);

// The rows of the blinking combo marker at a blink counter (0..59): hidden at
// 0..43; then growing from the bottom, then shrinking from the top. The card's
// marker and the strategist's differ in where the second half stands.
struct MarkerRows {
    bool shown = false;
    int32_t x = 0, y = 0;     // where the rows are drawn in the view
    int32_t srcY = 0, h = 0;  // the image's rows shown
};
MarkerRows CouncilMarkerRows(int32_t counter, int32_t imageHeight, bool strategist);

}  // namespace battle::council
