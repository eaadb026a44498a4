// The court-rank set: the 82 ranks with their bonuses, requirements, the force's holder
// of each rank and the rulers who hold it, with the own-force and all-forces views.
//
// The holder ("武将") and ruler ("勢力") columns read one holder table built from the
// database and the reference force, not a scan of every force and officer per cell or
// per comparison: the table is rebuilt when a pass over the rows begins (a sort, a page
// shown, a message's column tag; BeginRankListPass) or when the reference force or the
// database changes.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "data/records/RankCount.h"
#include "lists/ListPage.h"
#include "rules/sorting/ColumnDescriptor.h"

class CGameData;

inline constexpr int32_t kRankColumnCount = 15;

std::span<const ColumnDescriptor> RankColumns();
const ColumnDescriptor* GetRankColumn(int32_t column);

// The own-force view ("特徴") of the court-rank command and the information window's
// own-force list; the all-forces views ("特徴", "条件").
ListPageTable RankOwnForceViews();
ListPageTable RankAllForcesViews();
// The page the information window shows first in its all-forces list, in place of the
// table's page 0 for that one opening (the table itself never changes).
const ListPage& RankAllForcesFirstPage();

// The force whose officers the holder column names (-1 none); set by whoever opens a
// court-rank list of a force.
void SetRankListReferenceForce(int32_t force);
int32_t RankListReferenceForce();
// Marks the holder table stale: the next cell or sort value rebuilds it.
void BeginRankListPass();

// Per rank: the first officer of the reference force holding it (-1 none), the first
// force in id order whose ruler holds it (-1 none) and how many further rulers hold it.
struct RankHolderTable {
    std::array<int16_t, kRankCount> holder{};
    std::array<int8_t, kRankCount> firstRulerForce{};
    std::array<int8_t, kRankCount> furtherRulers{};
};
// Builds the table: the holders are looked for in the serving officers of the cities of
// the force's districts, district by district, city by city.
void BuildRankHolderTable(CGameData& db, int32_t force, RankHolderTable& out);
// How many times the table was built since program start (for tests and benchmarks).
int64_t RankHolderTableBuilds();
