// The secret-plan column set: 19 columns over CHisaku rows (names, kind, duration,
// costs, the counter plan, the officer chosen for each plan from the plan officer
// table, development and use counts), with its view tables A-G.
#pragma once

#include <cstdint>
#include <span>

#include "lists/ListPage.h"
#include "rules/sorting/ColumnDescriptor.h"

inline constexpr int32_t kHisakuColumnCount = 19;

std::span<const ColumnDescriptor> HisakuListColumns();
// Column n of the set; null outside 0..18.
const ColumnDescriptor* GetHisakuColumn(int32_t column);

// A the general views, B a battle's council, C the description alone, D and E the
// records (game counts and system-record counts), F the officer editors, G the
// secret-plan command (view 0 "関連" first).
ListPageTable HisakuViewsA();
ListPageTable HisakuViewsB();
ListPageTable HisakuViewsC();
ListPageTable HisakuViewsD();
ListPageTable HisakuViewsE();
ListPageTable HisakuViewsF();
ListPageTable HisakuViewsG();
// The page the secret-plan command shows as its view 0.
const ListPage& HisakuCommandRelatedPage();
