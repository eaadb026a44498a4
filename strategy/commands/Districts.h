// Districts: a new district made of cities of the ruler's district, and the
// management of the force's other districts (their share of gold and food,
// attack and transport orders, and the 13 kinds of work they may do by
// themselves). The candidates, targets and the supply split serve the dialog;
// both applies take plain decision records and write nothing while the
// player is still choosing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class CGameData;
struct CommandReason;

inline constexpr int32_t kDistrictPermissions = 13;
inline constexpr int32_t kMaxDistrictsPerForce = 4;

// -1, 0 or 1 by the first differing byte (unsigned); 0 for equal ranges.
int32_t CompareBytes(const uint8_t* a, const uint8_t* b, std::size_t length);

// New district: 1 when the force has a city that is not a district seat (for
// the player's force, in the ruler's district) with a serving officer. 0 with
// 11002 (four districts, or no free district slot), 11003 (no such city) or
// 11004 (none staffed); 0 without a reason for a missing force.
int32_t CheckShinsetsuCommand(CGameData& db, int32_t force, CommandReason* reason);
// Management: 0 with 11024 for a force with exactly one district.
int32_t CheckShinsetsuCommand2(CGameData& db, int32_t force, CommandReason* reason);

// The cities that may form a new district, in district and city order.
std::vector<int32_t> ListNewDistrictCities(CGameData& db, int32_t force);
// The viceroy the cities would get: the senior one among their governors; -1 without one.
int32_t ChooseNewDistrictViceroy(CGameData& db, std::span<const int32_t> cities);
// Cities next to any of the given ones that are ownerless or held by a force
// free of treaties with this one, in city order.
std::vector<int32_t> ListDistrictAttackTargets(CGameData& db, int32_t force, std::span<const int32_t> cities);
// Cities of the force that one of the given cities has a route to, in city order.
std::vector<int32_t> ListDistrictTransportTargets(CGameData& db, int32_t force, std::span<const int32_t> cities);

struct SupplySplit {
    int32_t districtGold = 0, districtFood = 0;
    int32_t rulerGold = 0, rulerFood = 0;
};
// Gold by the number of cities, food by the troops (64-bit products); a side
// without cities (or both without troops) gets nothing.
SupplySplit SplitSupplies(int64_t goldTotal, int64_t foodTotal, int64_t districtCities, int64_t rulerCities,
                          int64_t districtTroops, int64_t rulerTroops);
// The default split of the ruler's district's gold and food when the cities
// leave it for a new district.
SupplySplit SplitNewDistrictSupplies(CGameData& db, int32_t force, std::span<const int32_t> cities);

// The settings a district runs under.
struct DistrictSettings {
    int32_t gold = 0;
    int32_t food = 0;
    int32_t conquestPolicy = 0;  // 0 any, 1 the target, 2 none, 3 subjugation only
    int32_t conquestTarget = -1;
    int32_t transportPolicy = 2;  // 0 any, 1 the target, 2 none
    int32_t transportTarget = -1;
    std::array<int32_t, kDistrictPermissions> permissions{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
};
// A district's present settings.
DistrictSettings ReadDistrictSettings(CGameData& db, int32_t district);

struct NewDistrictDecision {
    int32_t force = -1;
    std::array<int32_t, 40> cities{};
    int32_t cityCount = 0;
    int32_t viceroy = -1;
    DistrictSettings settings;
    int32_t rulerGold = 0, rulerFood = 0;  // what the ruler's district keeps
};
// Creates the district and gives it its settings, then announces it. Refused
// (-1, nothing changed) unless every city is a candidate (each once), the
// viceroy governs one of them, a slot is free and the gold and food on both
// sides add up to what the ruler's district holds. Returns the new district.
int32_t ApplyNewDistrict(CGameData& db, const NewDistrictDecision& decision);
// The player's force hears the new viceroy (voice, then 11019).
void AnnounceNewDistrict(CGameData& db, int32_t force, int32_t viceroy, int32_t ruler);

struct DistrictManagementDecision {
    int32_t force = -1;
    std::array<int32_t, kMaxDistrictsPerForce> districts{-1, -1, -1, -1};
    std::array<DistrictSettings, kMaxDistrictsPerForce> settings{};
    int32_t count = 0;
    int32_t rulerGold = 0, rulerFood = 0;
};
// Writes the settings of the force's delegated districts and the ruler's
// district's amounts, then tells of every district whose record changed
// (11029). Refused (false, nothing changed) when a listed district is not a
// delegated district of the force, is listed twice, or the gold or food on
// all sides does not add up to what they hold.
bool ApplyDistrictManagement(CGameData& db, const DistrictManagementDecision& decision);
