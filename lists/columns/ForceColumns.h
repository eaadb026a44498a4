// The force column set: 146 columns over CForce rows. Columns 0-85 show a force's
// names, totals over its corps, treaties and requests towards the reference force,
// titles, plans and counters; columns 86-145 show, one column per secret plan, whether
// the force can carry the plan out now (○) or with more plan points (△), read from
// the force plan table (PlanTables.h), which the screen that opens a force list
// rebuilds first. With its view tables and the providers other screens call directly.
#pragma once

#include <cstdint>
#include <span>

#include "lists/ListPage.h"
#include "rules/sorting/ColumnDescriptor.h"

class CForce;

inline constexpr int32_t kForceColumnCount = 146;
// The first of the 60 plan columns: column kForcePlanColumn + j shows plan j.
inline constexpr int32_t kForcePlanColumn = 86;

std::span<const ColumnDescriptor> ForceColumns();
// Column n of the set; null outside 0..145.
const ColumnDescriptor* GetForceColumn(int32_t column);

// A the general force views, B the diplomacy dialog's force choice (view 0 "関連"
// with column 0 alone, then A), C the start-up flow's force list.
ListPageTable ForceViewsA();
ListPageTable ForceViewsB();
ListPageTable ForceViewsC();
// The page the diplomacy dialog shows as its view 0.
const ListPage& ForceDiplomacyRelatedPage();

// Providers other screens call (the texts and keys of the columns named).
const char* GetForceTroopsText(const CForce* force);          // 3
const char* GetForceGoldText(const CForce* force);            // 5
const char* GetForceFoodText(const CForce* force);            // 10
const char* GetForceActiveOfficersText(const CForce* force);  // 13
const char* GetForceImpressionText(const CForce* force);      // 19
const char* GetRequestForceNameText(const CForce* force);     // 22
const char* GetRequestTargetText(const CForce* force);        // 23
const char* GetForceTitleText(const CForce* force);           // 39
const char* GetForceActivePlanNameText(const CForce* force);  // 42
const char* GetForceFameText(const CForce* force);            // 46
const char* GetForceReadingText(const CForce* force);         // 47
const char* GetForceAffinityText(const CForce* force);        // 65
const char* GetForceTreasureCountText(const CForce* force);   // 66
const char* GetForcePlanPointsText(const CForce* force);      // 68
int32_t GetForceCorpsCount(const CForce* force);              // 2
int32_t GetForceActivePlanTurns(const CForce* force);         // 43
int32_t GetForceLevelKey(const CForce* force);                // 46
int32_t GetForceTransportTurns(const CForce* force);          // 64
