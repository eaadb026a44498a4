// The foreign-tribe sets: the six tribe forces (CForeignerForce, 25 columns: names,
// treasury, requests, raids from the reference city, the army in the field, the cities
// held, local recruits, the request state towards the reference force) and their corps
// (CForeignerDistrict, 8), with the tribe views and the providers other screens call.
#pragma once

#include <cstdint>
#include <span>

#include "lists/ListPage.h"
#include "rules/sorting/ColumnDescriptor.h"

class CForeignerForce;
class CForeignerDistrict;

inline constexpr int32_t kForeignerColumnCount = 25;
inline constexpr int32_t kForeignerCorpsColumnCount = 8;

std::span<const ColumnDescriptor> ForeignerListColumns();
std::span<const ColumnDescriptor> ForeignerCorpsColumns();
const ColumnDescriptor* GetForeignerColumn(int32_t column);
const ColumnDescriptor* GetForeignerCorpsColumn(int32_t column);
// A the general views, B the foreign-tribe command's choice (view 0 "関連" first).
ListPageTable ForeignerViewsA();
ListPageTable ForeignerViewsB();
const ListPage& ForeignerCommandRelatedPage();

// The kingdom title's name and reading (columns 0 and 1), "%s軍" with the title's
// name (column 12), the empty text without a force.
const char* GetForeignerNameText(const CForeignerForce* force);
const char* GetForeignerReadingText(const CForeignerForce* force);
const char* GetForeignerArmyName(const CForeignerForce* force);
// "%s軍団" with the viceroy's full name; the empty text without a viceroy.
const char* GetForeignCorpsNameText(const CForeignerDistrict* corps);
