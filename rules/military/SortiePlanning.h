// Composes a sortie from a city: the secret plan and its user, the order of
// the commanders, each unit's type and troop strength, and the troops that
// stay behind as a reserve. The dialogs propose it to the player; the AI uses
// it for its own sorties.
#pragma once

#include <array>
#include <cstdint>
#include <span>

class CCity;
class CGameData;
class CGunzei;

inline constexpr int kSortieUnitSlots = 6;

struct SortiePlan {
    // in: the wanted number of units; out: the units that got troops (0..6).
    int32_t unitCount = 0;
    // in: troops available; out: what the units left.
    int32_t troops = 0;
    // Per unit, parallel to the first six candidates: unit type (-1 none) and troops.
    std::array<int32_t, kSortieUnitSlots> unitTypes{};
    std::array<int32_t, kSortieUnitSlots> unitTroops{};
    int32_t reserve = 0;
    // in/out: callers start with -1, -1, 0.
    int32_t plan = -1;
    int32_t planUser = -1;
    int32_t planValue = 0;
};

// kind 0-4 (0, 3: a secret plan and a reserve; 0, 1 the field group; 3, 4 the
// siege group). candidates (in/out) are reordered best first; *candidateCount
// may shrink when the plan user leaves the list. Nothing happens without a source.
void PlanSortie(CGameData& db, const CCity* target, int32_t* candidateCount, int32_t kind, const CCity* source,
                std::span<int32_t> candidates, SortiePlan& plan, int32_t modeA, const CGunzei* army, int32_t modeB);

// The officer's sortie rating (0 for a missing officer).
int32_t GetSortieRating(CGameData& db, int32_t officer, int32_t withSkill15);
int32_t HasTroopType12To17(CGameData& db, int32_t officer);
// Tactic ids 1, 53, 55, 57, 58, 61, 62, 64, 66, 70, 76.
int32_t HasTacticGroupA(CGameData& db, int32_t officer);
// The troops kept back from the units, and the reserve cap after the allocation.
int32_t GetSortieReserveTroops(CGameData& db, const CCity* source, const CCity* target, const CCity* armyCity,
                               int32_t kind, int32_t troops);
int32_t CapSortieReserve(CGameData& db, const CCity* source, const CCity* target, const CCity* armyCity, int32_t kind,
                         int32_t remaining);

// The steps of PlanSortie, exposed for tests and for callers that need one.
void OrderSortieCommanders(CGameData& db, int32_t kind, const CCity* target, const CCity* source,
                           std::span<int32_t> officers, int32_t* unitCount, int32_t modeA);
void ChooseSortieUnitTypes(CGameData& db, std::span<int32_t, kSortieUnitSlots> unitTypes,
                           std::span<const int32_t> officers, const CCity* source, const CCity* target, int32_t kind,
                           int32_t unitCount);
// Shares the troops out; returns the number of units served. Units that
// could not be served are moved behind the served ones (officers and unit
// types with them); their troops are 0 and their types -1.
int32_t DistributeSortieTroops(CGameData& db, int32_t* troops, std::span<int32_t> officers, int32_t kind,
                               int32_t unitCount, int32_t keep, std::span<int32_t, kSortieUnitSlots> unitTypes,
                               std::span<int32_t, kSortieUnitSlots> unitTroops, int32_t planSix);
void UpgradeSortieUnitTypes(CGameData& db, const CCity& source, std::span<const int32_t> officers, int32_t kind,
                            int32_t unitCount, std::span<int32_t, kSortieUnitSlots> unitTypes,
                            std::span<const int32_t, kSortieUnitSlots> unitTroops);
