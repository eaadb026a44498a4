// The two city technology sets: the facility technology set over the technology
// definitions (CCityTech: requirements, line, description, priority) and the city
// technology set over the technologies present in the cities (CCityTechEntity: the
// city's progress towards the requirements and the entity's state), with their view
// tables and the row style of the city technology views.
#pragma once

#include <cstdint>
#include <span>

#include "lists/ListPage.h"
#include "rules/sorting/ColumnDescriptor.h"

inline constexpr int32_t kFacilityTechColumnCount = 16;
inline constexpr int32_t kCityTechColumnCount = 15;

std::span<const ColumnDescriptor> FacilityTechColumns();
const ColumnDescriptor* GetFacilityTechColumn(int32_t column);
std::span<const ColumnDescriptor> CityTechColumns();
const ColumnDescriptor* GetCityTechColumn(int32_t column);

// The facility technology views ("説明", "条件").
ListPageTable FacilityTechViews();
// The city technology report ("報告") and the city technology list ("条件", "説明");
// every view has the row style GetCityTechRowStyle.
ListPageTable CityTechReportViews();
ListPageTable CityTechListViews();

// Row style of the city technology views: style 111 when the entity's city exists and
// the technology of its slot is usable (0) or held back only by secret plan 24 (2); the
// style is left as it is otherwise.
void GetCityTechRowStyle(const void* record, int32_t& style);
