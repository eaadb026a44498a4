// The line drawers of the special list windows. Each keeps the row count the window
// opened with (rowCount) and adds its own rule to the plain drawer's selection rule:
//   CListHouseDL        a facility only while the budget left covers its output;
//   CListNetUserCardDL  the plain rule;
//   CListCityTechDL     at most one technology of kind 2 (the city editor);
//   CListHisakuDL       three plans per group, groups 0 and 1 counted together (the
//                       officer editor).
// The facility and plan drawers also let a click or a drag act on a row only when it may
// be selected; a row already selected may always be cleared.
#pragma once

#include <cstdint>
#include <span>

#include "lists/windows/ListBaseDL.h"

class CSpecialListDL : public CListBaseDL {
public:
    explicit CSpecialListDL(ListData* data) : CListBaseDL(data), rowCount(data ? data->count : 0) {}
    // The rows as the window opened with them.
    std::span<const ListItem> Rows() const {
        return data_ && data_->items ? std::span<const ListItem>(data_->items, rowCount) : std::span<const ListItem>();
    }
    const uint32_t rowCount;
};

class CListHouseDL : public CSpecialListDL {
public:
    using CSpecialListDL::CSpecialListDL;
    bool CanSelectRow(int32_t row) const override;
    bool RowMayBeActedOn(int32_t row) const override { return IsRowSelected(row) || CanSelectRow(row); }
};

class CListNetUserCardDL : public CSpecialListDL {
public:
    using CSpecialListDL::CSpecialListDL;
    bool CanSelectRow(int32_t row) const override { return CListBaseDL::CanSelectRow(row); }
};

class CListCityTechDL : public CSpecialListDL {
public:
    using CSpecialListDL::CSpecialListDL;
    bool CanSelectRow(int32_t row) const override;
};

class CListHisakuDL : public CSpecialListDL {
public:
    using CSpecialListDL::CSpecialListDL;
    bool CanSelectRow(int32_t row) const override;
    bool RowMayBeActedOn(int32_t row) const override { return IsRowSelected(row) || CanSelectRow(row); }
};
