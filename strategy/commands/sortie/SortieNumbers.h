// The numbers the sortie and punitive dialogs show and limit their inputs by,
// as pure functions of the game and the order being composed: troops
// committed and left, the food cost, the troops that may still be added, each
// officer's troop limit, the equipment left per category, which troop types a
// row may take, the reserve's maximum, the auto-organise budget and the
// shares of the bulk buttons, and the secret plan an officer suggests as the
// dialog opens. All sums are 64-bit; no input takes a row below 1000 troops.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "strategy/commands/sortie/SortieLaunch.h"

class CGameData;

inline constexpr int32_t kSortieEquipmentKinds = 7;
inline constexpr int32_t kSortieRowMinimum = 1000;
inline constexpr int32_t kSortieReserveUncapped = 500000;

struct SortieNumbers {
    int64_t committed = 0;  // the troops of the six units
    int64_t remaining = 0;  // city troops - reserve - committed
    int64_t foodCost = 0;   // the food the units and the reserve take
    int64_t foodLeft = 0;   // the district's food - the cost
    int64_t available = 0;  // the troops that may still be added (never below 0)
    // Per equipment category 0-6: the city's stock minus the units' use (one per
    // unit for 0 and 1, the unit's troops for 2-6).
    std::array<int64_t, kSortieEquipmentKinds> equipmentLeft{};
};

// The numbers of the order (its units and reserve) from its source city; all
// zero without the city, its district or its force. rate 0 means food gives
// no bound.
SortieNumbers ComputeSortieNumbers(CGameData& db, const SortieOrderCore& order);

// The equipment category of a troop type (-1 none or a missing type).
int32_t SortieTroopCategory(CGameData& db, int32_t troopType);
// The officer's troop limit for the order: his maximum troops, at most
// parameter 490 when the sortie is under secret plan 6 (0 for a missing officer).
int64_t SortieTroopLimit(CGameData& db, const SortieOrderCore& order, int32_t officer);

// Whether a row with an officer of type officerType, now of type rowType, may
// take troop type t (0-17): its own or the officer's type always; a type of
// class 3 with some equipment left; never across the special types 12-17 or a
// change of class; never with under 1000 of its equipment left.
bool IsSortieTroopTypeAllowed(CGameData& db, int32_t t, int32_t rowType, int32_t officerType,
                              const std::array<int64_t, kSortieEquipmentKinds>& equipmentLeft);
// The pull-down's row for troop type t: "  name", "  name(equipment残り%7d)" for
// category 4, "  name  (equipment残り%7d)" for the others (Shift-JIS).
std::string SortieTroopTypeRow(CGameData& db, int32_t t, const std::array<int64_t, kSortieEquipmentKinds>& equipmentLeft);
// The troops a row keeps after its type changes to t: lowered to the equipment
// left of t's category (2-6, with the row's own use given back), never below 1000.
int64_t SortieTroopsAfterTypeChange(CGameData& db, const SortieOrderCore& order, int32_t row, int32_t t);
// The troops input's limits for a row: 1000 up to the smaller of (row troops +
// available, at most the officer's limit) and (the limit for categories none,
// 0 and 1, else equipment left + row troops); never below 1000.
int64_t SortieRowTroopsMaximum(CGameData& db, const SortieOrderCore& order, int32_t row);

// The reserve cap of a sortie on the target city (from the base city unless
// flag is set or there is none): parameters 898/899 for the base city with city
// technology 36/35, 900/901 for the target city's force, else 500000.
int64_t GetSortieReserveCap(CGameData& db, int32_t targetCity, int32_t baseCity, bool flag);
// The reserve input's maximum: the smaller of the cap (asked about the target
// city for kinds 0, 1 and 4, about army A's departure city for kinds 2 and 3)
// and reserve + available, at most parameter 491 under secret plan 6. Kinds 1,
// 3 and 4 take no reserve: 0. punitive: the cap is always 500000.
int64_t SortieReserveMaximum(CGameData& db, const SortieOrderCore& order, bool punitive);
// The cap the reserve limit notice names (kinds 0 and 2), 500000 when none.
int64_t SortieReserveNoticeCap(CGameData& db, const SortieOrderCore& order);

// "自動編制"'s troop budget B and its number of units for the order's kind,
// with maxUnits the dialog's largest number of units. punitive: for kind 2 the
// foreign army's troops alone (army A), for kind 3 army C's alone, other kinds 0.
struct SortieAutoBudget {
    int64_t budget = 0;
    int32_t units = 0;
};
SortieAutoBudget ComputeSortieAutoBudget(CGameData& db, const SortieOrderCore& order, int32_t maxUnits,
                                         bool punitive);

// "兵力最大": every row with an officer gets its limit when the troops cover
// all limits; else the rows, the officer's own troop limit (before a secret
// plan's cap) highest first and ties in row order, get in turn min(troops left /
// rows left, limit) cut to a multiple of 50; then each category 2-6 the rows
// overdraw is shared out of the city's stock, cut to multiples of 50.
void ApplySortieMaximumTroops(CGameData& db, SortieOrderCore& order);
// "兵力一括"'s slider maximum: min(the smallest limit of the rows with an
// officer (30000 at most), (available + committed) / those rows, each category
// 2-6 in use: the city's stock / its rows); 0 without a row.
int64_t SortieBulkTroopsMaximum(CGameData& db, const SortieOrderCore& order);
// "武将一括" with the officers the player picked (in pick order): the rows of
// officers no longer picked are cleared; each new officer takes the first free
// row with his own type and min(limit, 1000); a shortfall of city troops is
// taken from the rows above 1000, the largest first, each at most its share and
// never below 1000; new rows that could take more share their pool again.
void ApplySortieBulkOfficers(CGameData& db, SortieOrderCore& order, std::span<const int32_t> picked,
                             int32_t* strategist);

// "自動編制" over the listed officers: the rows and the reserve cleared, then composed
// by the sortie planner within ComputeSortieAutoBudget's budget (kinds 0 and 2 take its
// reserve, and its plan user into *strategist when given); every row keeps 1000 troops:
// a thinner row is raised while the city has the troops, else it is left out. Nothing
// is composed without an officer or a budget.
void ApplySortieAutoOrganise(CGameData& db, SortieOrderCore& order, std::span<const int32_t> officers,
                             int32_t maxUnits, bool punitive, int32_t* strategist);

// The secret plan an officer suggests as the sortie dialog opens: for kinds 0 and 2, once
// per command (suggested 0: not made yet), on a target city held by a force, with more than one
// officer listed, and when the draw (0-99 over the source and target cities) is below
// parameter 988. The plan is drawn among the force's candidates over the listed officers
// but the ruler (every kind, whatever it costs); the speaker among the listed officers but
// the ruler who know it and have skill 18. None (-1, -1) otherwise.
struct SortiePlanSuggestion {
    int32_t officer = -1;
    int32_t plan = -1;
};
SortiePlanSuggestion SuggestSortiePlan(CGameData& db, const SortieOrderCore& order, int32_t suggested,
                                       std::span<const int32_t> officers);
