// The city column set: 112 columns over CCity rows (identity, officers, resources,
// flags, defences, facilities, distances, the twelve technology slots and one column per
// city technology), with its view tables and the city texts other screens share.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "lists/ListPage.h"
#include "rules/sorting/ColumnDescriptor.h"

class CCity;

inline constexpr int32_t kCityColumnCount = 112;

// The set, ended by its end record (kCityColumnCount + 1 records).
std::span<const ColumnDescriptor> CityColumns();
// Column n of the set; null outside 0..111.
const ColumnDescriptor* GetCityColumn(int32_t column);

// The view tables: A the general views, B the command dialogs' city choice (view 0
// "関連" until a dialog puts a view of table D in its place for one opening), C a
// shorter set of four, D the command views (each a one-page table).
ListPageTable CityViewsA();
ListPageTable CityViewsB();
ListPageTable CityViewsC();
ListPageTable CityViewsD();

// The name of province 0-12 (5 is written with the font's private glyph 0xF04B); "－"
// for any other number.
const char* GetProvinceName(int32_t province);
// The corps name of the city's district ("%s軍団" with the viceroy's full name), the
// empty text when the district is missing or has no viceroy.
const char* GetCityCorpsName(const CCity* city);
// The defence score of the city's first battlefield: the sum of its structure values
// (gates, pass, posts, keep) that hold a value; 0 without a battlefield, -1 when no
// structure holds a value.
int32_t CityEntryScore(const CCity& city);
