// The corps column set: 50 columns over CDistrict rows (names, totals over the corps'
// cities and armies, treasury, standing orders and delegation switches), with its view
// tables.
#pragma once

#include <cstdint>
#include <span>

#include "lists/ListPage.h"
#include "rules/sorting/ColumnDescriptor.h"

inline constexpr int32_t kCorpsColumnCount = 50;

std::span<const ColumnDescriptor> CorpsColumns();
// Column n of the set; null outside 0..49.
const ColumnDescriptor* GetCorpsColumn(int32_t column);

// A the general views, B the corps choice of the reorganisation dialog (view 0 "関連"
// with column 1 alone), C its one "関連" view.
ListPageTable CorpsViewsA();
ListPageTable CorpsViewsB();
ListPageTable CorpsViewsC();
