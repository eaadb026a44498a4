#include "lists/ListRegistry.h"

#include <array>

#include "data/Object.h"
#include "lists/columns/BattleUnitColumns.h"
#include "lists/columns/CityColumns.h"
#include "lists/columns/CorpsColumns.h"
#include "lists/columns/SelectionColumns.h"
#include "lists/columns/TechnologyColumns.h"

namespace {

// List codes.
constexpr int32_t kBattleUnitList = 24;
constexpr int32_t kCityList = 28;
constexpr int32_t kCorpsList = 35;
constexpr int32_t kFacilityTechList = 120;
constexpr int32_t kCityTechList = 193;

struct Registry {
    std::array<ListPageTable, 4> cityViews{CityViewsA(), CityViewsB(), CityViewsC(), CityViewsD()};
    std::array<ListPageTable, 3> corpsViews{CorpsViewsA(), CorpsViewsB(), CorpsViewsC()};
    std::array<ListPageTable, 1> facilityTechViews{FacilityTechViews()};
    // The change report opens list 193 with its one view; the city technology list
    // names its own table.
    std::array<ListPageTable, 2> cityTechViews{CityTechReportViews(), CityTechListViews()};
    std::array<ListPageTable, 2> battleUnitViews{BattleUnitViewsA(), BattleUnitViewsB()};
    std::array<ListRegistryEntry, 6> entries{{
        {ColumnSetId::BattleUnits, kBattleUnitList, ListRowKind::BattleUnit, BattleUnitColumns(), &GetBattleUnitColumn,
         battleUnitViews, BattleUnitViewsA(), 0},
        {ColumnSetId::Cities, kCityList, ListRowKind::City, CityColumns(), &GetCityColumn, cityViews, CityViewsA(), 'C'},
        {ColumnSetId::Corps, kCorpsList, ListRowKind::District, CorpsColumns(), &GetCorpsColumn, corpsViews,
         CorpsViewsA(), 'D'},
        {ColumnSetId::FacilityTechs, kFacilityTechList, ListRowKind::CityTech, FacilityTechColumns(),
         &GetFacilityTechColumn, facilityTechViews, FacilityTechViews(), 'K'},
        {ColumnSetId::CityTechs, kCityTechList, ListRowKind::CityTechEntity, CityTechColumns(), &GetCityTechColumn,
         cityTechViews, CityTechListViews(), 0},
        {ColumnSetId::Selection, -1, ListRowKind::ListItemWords, SelectionColumns(), &GetSelectColumnDescriptor, {}, {},
         0},
    }};
};

const Registry& TheRegistry() {
    static const Registry registry;
    return registry;
}

}  // namespace

std::span<const ListRegistryEntry> ListRegistryEntries() { return TheRegistry().entries; }

const ListRegistryEntry* FindListByCode(int32_t listCode) {
    if (listCode < 0) return nullptr;
    for (const ListRegistryEntry& e : ListRegistryEntries())
        if (e.listCode == listCode) return &e;
    return nullptr;
}

const ListRegistryEntry* FindListBySet(ColumnSetId set) {
    for (const ListRegistryEntry& e : ListRegistryEntries())
        if (e.set == set) return &e;
    return nullptr;
}

const ListRegistryEntry* FindListByLetter(char letter) {
    if (letter == 0) return nullptr;
    for (const ListRegistryEntry& e : ListRegistryEntries())
        if (e.messageLetter == letter) return &e;
    return nullptr;
}

bool IsRowOfSet(const ListRegistryEntry& entry, const void* record) {
    if (!record) return true;
    const auto kind = [&] { return static_cast<const CObject*>(record)->GetKind(); };
    switch (entry.rowKind) {
        case ListRowKind::City: return kind() == RecordKind::City;
        case ListRowKind::District: return kind() == RecordKind::District;
        case ListRowKind::CityTech: return kind() == RecordKind::CityTech;
        case ListRowKind::CityTechEntity: return kind() == RecordKind::CityTechEntity;
        case ListRowKind::BattleUnit:
        case ListRowKind::ListItemWords: return true;
    }
    return true;
}
