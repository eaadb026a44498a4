// Four small column sets: treasures (CItem, 16 columns, with the predicted effect of
// offering a treasure in a negotiation), facility slots (CHouse, 8), facility kinds
// (CHouseDesign, 13, the construction window's list) and kingdom titles (CKingdom, 6),
// with their view tables and the providers other screens call directly.
#pragma once

#include <cstdint>
#include <span>

#include "lists/ListPage.h"
#include "rules/sorting/ColumnDescriptor.h"

class CItem;
class CHouse;
class CHouseDesign;

inline constexpr int32_t kItemColumnCount = 16;
inline constexpr int32_t kFacilityColumnCount = 8;
inline constexpr int32_t kFacilityKindColumnCount = 13;
inline constexpr int32_t kKingdomTitleColumnCount = 6;

std::span<const ColumnDescriptor> ItemListColumns();
std::span<const ColumnDescriptor> FacilityListColumns();
std::span<const ColumnDescriptor> FacilityKindListColumns();
std::span<const ColumnDescriptor> KingdomTitleListColumns();
// Column n of a set; null outside it.
const ColumnDescriptor* GetItemColumn(int32_t column);
const ColumnDescriptor* GetFacilityColumn(int32_t column);
const ColumnDescriptor* GetFacilityKindColumn(int32_t column);
const ColumnDescriptor* GetKingdomTitleColumn(int32_t column);

// Items: one-view tables "特徴" for the rewards command, the information window, the
// user-made item screens, the list selection, and the negotiation's two item lists.
ListPageTable ItemViewsRewards();
ListPageTable ItemViewsInformation();
ListPageTable ItemViewsUserMade();
ListPageTable ItemViewsSelection();
ListPageTable ItemViewsAsked();
ListPageTable ItemViewsOffered();
ListPageTable FacilityViews();
ListPageTable KingdomTitleViews();

const char* GetItemReadingText(const CItem* item);    // item column 1
const char* GetItemOwnerNameText(const CItem* item);  // 3
const char* GetItemValueText(const CItem* item);      // 4
const char* GetItemKindText(const CItem* item);       // 5
const char* GetItemEffectText(const CItem* item);     // 7
const char* GetItemSkillText(const CItem* item);      // 8
int32_t GetFacilityOfficerId(const CHouse* house);    // facility column 4's key
const char* GetFacilityKindReadingText(const CHouseDesign* design);  // facility-kind column 1
