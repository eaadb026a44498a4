// The battle tactic set and the technique set, with their view tables.
//
// The tactic set's "編集" column marks a tactic that differs from its unedited base
// record; the base records come from the tactic editor while it holds them (none
// installed: no tactic counts as edited). The technique set's level columns read the
// force of the current technique list; its impression and prospect columns read the
// negotiation words of the list references while they are active.
#pragma once

#include <cstdint>
#include <span>

#include "lists/ListPage.h"
#include "rules/sorting/ColumnDescriptor.h"

inline constexpr int32_t kTacticColumnCount = 24;
inline constexpr int32_t kTechniqueColumnCount = 15;

std::span<const ColumnDescriptor> TacticColumns();
const ColumnDescriptor* GetTacticColumn(int32_t column);
std::span<const ColumnDescriptor> TechniqueColumns();
const ColumnDescriptor* GetTechniqueColumn(int32_t column);

// The tactic lists' view ("特徴": name, reading, cost, description) and the user-made
// tactic editor's, which adds "編集".
ListPageTable TacticViews();
ListPageTable TacticEditorViews();
// The technique views: the level and line; the level and impression; the level,
// impression and prospect; and the two-tab table "関連" / "特徴".
ListPageTable TechniqueViewsLevel();
ListPageTable TechniqueViewsImpression();
ListPageTable TechniqueViewsProspect();
ListPageTable TechniqueViewsRelated();

// The unedited record (168 bytes) of a tactic id, null when there is none.
using TacticBaseRecordSource = const uint8_t* (*)(int32_t tacticId);
// Installs the source (null: none); returns the previous one.
TacticBaseRecordSource SetTacticBaseRecordSource(TacticBaseRecordSource source);

// The force whose technique levels the level columns show (-1 none).
void SetTechniqueListForce(int32_t force);
int32_t TechniqueListForce();
