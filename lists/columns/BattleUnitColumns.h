// The battle unit column set: 48 columns over the live units of the running battle
// (battle::CUnitFormation rows): the unit and its leader, strength and combat values,
// state flags and counters, and its current attack target; with its view tables.
//
// The rows point at the unit manager's units: a list of them is built when it opens
// (BuildBattleUnitRows) and never kept past the battle. The units carry no database
// link; their leaders are read from the lists' database (ListReferences).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "lists/ListPage.h"
#include "rules/sorting/ColumnDescriptor.h"

namespace battle {
class UnitManager;
}

inline constexpr int32_t kBattleUnitColumnCount = 48;

std::span<const ColumnDescriptor> BattleUnitColumns();
const ColumnDescriptor* GetBattleUnitColumn(int32_t column);

// A the unit lists of the battle screens; B a second table of four views.
ListPageTable BattleUnitViewsA();
ListPageTable BattleUnitViewsB();

// One row per unit in use, in slot order.
std::vector<ListItem> BuildBattleUnitRows(const battle::UnitManager& units);
