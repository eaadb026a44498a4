// The army sets and the troop-type set: foreign armies (CForeignerGunzei, 11 columns)
// and force armies (CGunzei, 12), which only messages and the command dialogs read,
// and troop types (CHeika, 15) with their view table and the text providers the value
// panel calls.
#pragma once

#include <cstdint>
#include <span>

#include "lists/ListPage.h"
#include "rules/sorting/ColumnDescriptor.h"

class CGunzei;
class CForeignerGunzei;
class CHeika;

inline constexpr int32_t kForeignArmyColumnCount = 11;
inline constexpr int32_t kForceArmyColumnCount = 12;
inline constexpr int32_t kTroopTypeColumnCount = 15;

std::span<const ColumnDescriptor> ForeignArmyColumns();
std::span<const ColumnDescriptor> ForceArmyColumns();
std::span<const ColumnDescriptor> TroopTypeListColumns();
const ColumnDescriptor* GetForeignArmyColumn(int32_t column);
const ColumnDescriptor* GetForceArmyColumn(int32_t column);
const ColumnDescriptor* GetTroopTypeColumn(int32_t column);
ListPageTable TroopTypeViews();

// "%s勢" with the leader's full name; "勢" alone without a leader.
const char* GetForeignArmyName(const CForeignerGunzei* army);
const char* GetArmyName(const CGunzei* army);

const char* GetTroopTypeAttackText(const CHeika* type);
const char* GetTroopTypeRangedAttackText(const CHeika* type);
const char* GetTroopTypeDestructionText(const CHeika* type);
const char* GetTroopTypeDefenceText(const CHeika* type);
const char* GetTroopTypeMobilityText(const CHeika* type);
const char* GetTroopTypeRangeText(const CHeika* type);
const char* GetTroopTypeSpecialAttackText(const CHeika* type);
