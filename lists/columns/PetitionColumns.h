// The petition set (the month's training proposals the ruler chooses from) and the skill
// set (the skill choices of the editors and events), with their view tables.
#pragma once

#include <cstdint>
#include <span>

#include "lists/ListPage.h"
#include "rules/sorting/ColumnDescriptor.h"

inline constexpr int32_t kPetitionColumnCount = 9;
inline constexpr int32_t kSkillColumnCount = 6;

std::span<const ColumnDescriptor> PetitionColumns();
const ColumnDescriptor* GetPetitionColumn(int32_t column);
std::span<const ColumnDescriptor> SkillColumns();
const ColumnDescriptor* GetSkillColumn(int32_t column);

// The petition choice's one view ("特徴").
ListPageTable PetitionViews();
// The skill choices' one view ("特技").
ListPageTable SkillViews();
