// The column set tests' world: the standard synthetic world (or a small one) built into
// the test's own database and relinked, the lists' database pointed at it for the rows
// without a link of their own, and helpers that read a column's text and key and sort
// rows by a column.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/records/City.h"
#include "data/records/CityTech.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/RuleTables.h"
#include "lists/ListReferences.h"
#include "rules/sorting/ObjectSort.h"
#include "tests/rules/RelinkedWorld.h"

namespace liststest {

// A cell as a test names it: the text (UTF-8 written through SJ() by the tests) and key.
struct Cell {
    std::string text;
    int32_t key;
    bool operator==(const Cell&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Cell& c) { return o << '"' << c.text << "\" key " << c.key; }

inline Cell CellOf(const ColumnDescriptor* d, const void* record) { return {ColumnText(d, record), ColumnKey(d, record)}; }

class ListsWorld : public RelinkedWorld {
protected:
    void SetUp() override { Build(StandardWorldOptions()); }
    void TearDown() override {
        words_.reset();
        RelinkedWorld::TearDown();
    }
    void Build(const WorldOptions& options) {
        words_.reset();
        InstallWorldRules();
        BuildWorld(options, false);
        words_ = std::make_unique<ListReferenceScope>(ListReferenceScope::WithDatabase(db.get()));
    }
    // Rows of every valid record of a collection.
    std::vector<ListItem> CityRows() {
        std::vector<ListItem> rows;
        for (uint32_t c = 0; c < 40; ++c)
            if (const CCity* city = db->GetCityElement().GetCity(c); city && city->IsValid()) rows.push_back({city});
        return rows;
    }
    std::vector<ListItem> CorpsRows() {
        std::vector<ListItem> rows;
        for (uint32_t d = 0; d < 40; ++d)
            if (const CDistrict* x = db->GetDistrictElement().GetDistrict(d); x && x->IsValid()) rows.push_back({x});
        return rows;
    }
    std::vector<ListItem> TechRows() {
        std::vector<ListItem> rows;
        for (uint32_t t = 0; t < static_cast<uint32_t>(kCityTechCount); ++t)
            if (const CCityTech* x = db->GetCityTechElement().GetCityTech(t)) rows.push_back({x});
        return rows;
    }
    std::vector<ListItem> EntityRows() {
        std::vector<ListItem> rows;
        for (uint32_t e = 0; e < 480; ++e)
            if (const CCityTechEntity* x = db->GetCityTechEntityElement().GetCityTechEntity(e); x && x->IsValid())
                rows.push_back({x});
        return rows;
    }

    std::vector<ListItem> ForceRows() {
        std::vector<ListItem> rows;
        for (uint32_t f = 0; f < 40; ++f)
            if (const CForce* x = db->GetForceElement().GetForce(f); x && x->IsValid()) rows.push_back({x});
        return rows;
    }
    std::vector<ListItem> HisakuRows() {
        std::vector<ListItem> rows;
        for (uint32_t h = 0; h < 60; ++h)
            if (const CHisaku* x = db->GetHisakuElement().GetHisaku(h); x && x->IsValid()) rows.push_back({x});
        return rows;
    }

    // Every record 0..count-1 of a collection, valid or not.
    template <class Element>
    static std::vector<ListItem> AllRows(Element& element, uint32_t count) {
        std::vector<ListItem> rows;
        for (uint32_t i = 0; i < count; ++i)
            if (const auto* x = element.Get(i)) rows.push_back({x});
        return rows;
    }

    std::unique_ptr<ListReferenceScope> words_;
};

// The rows' records in order.
inline std::vector<const void*> Records(const std::vector<ListItem>& rows) {
    std::vector<const void*> out;
    for (const ListItem& r : rows) out.push_back(r.record);
    return out;
}

// The rows sorted by a column of a set.
inline std::vector<ListItem> SortedBy(std::vector<ListItem> rows, ListColumnLookup set, int32_t column, bool ascending) {
    SortListByCallback(rows, column, set, ascending);
    return rows;
}

}  // namespace liststest
