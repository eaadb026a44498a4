/*
 * Decides whether a row may join the selection: the plain drawer's rule and the row range come
 * first, then the list's own rule over the opening rows.
 */
#include "lists/windows/special/SpecialDrawers.h"

#include "lists/windows/special/SpecialListRules.h"
#include "ui/ListContextHolder.h"

namespace {

// The sign is tested before the cast, which would turn -1 into 4294967295.
bool InRows(int32_t row, uint32_t count) { return row >= 0 && static_cast<uint32_t>(row) < count; }

}  // namespace

bool CListHouseDL::CanSelectRow(int32_t row) const {
    if (!CListBaseDL::CanSelectRow(row) || !InRows(row, rowCount)) return false;
    return speciallist::FacilityFitsBudget(Rows(), static_cast<std::size_t>(row), GetListContextHolder().GetBudget());
}

bool CListCityTechDL::CanSelectRow(int32_t row) const {
    if (!CListBaseDL::CanSelectRow(row) || !InRows(row, rowCount)) return false;
    return speciallist::CityTechAllowed(Rows(), static_cast<std::size_t>(row));
}

bool CListHisakuDL::CanSelectRow(int32_t row) const {
    if (!CListBaseDL::CanSelectRow(row) || !InRows(row, rowCount)) return false;
    return speciallist::EditorPlanAllowed(Rows(), static_cast<std::size_t>(row));
}
