/*
 * Builds one table that ties each column set to its list code, row kind, column function, page
 * tables and message letter, and answers lookups in it by code, by set or by letter. The table is
 * built at the first lookup and never changes afterwards, so the entry pointers handed out stay
 * good while the program runs. A lookup walks the entries in order and gives the first match, or
 * null. IsRowOfSet uses an entry's row kind to tell whether a record belongs in that list.
 */
#include "lists/ListRegistry.h"

#include <array>

#include "data/Object.h"
#include "lists/columns/BattleUnitColumns.h"
#include "lists/columns/CityColumns.h"
#include "lists/columns/CorpsColumns.h"
#include "lists/columns/ForceColumns.h"
#include "lists/columns/HisakuColumns.h"
#include "lists/columns/ItemColumns.h"
#include "lists/columns/ArmyColumns.h"
#include "lists/columns/CardColumns.h"
#include "lists/columns/ForeignerColumns.h"
#include "lists/columns/OfficerColumns.h"
#include "lists/columns/SelectionColumns.h"
#include "lists/columns/TechnologyColumns.h"
#include "lists/columns/MilitaryColumns.h"
#include "lists/columns/PetitionColumns.h"
#include "lists/columns/RankColumns.h"
#include "lists/columns/ResultColumns.h"

namespace {

// List codes.
constexpr int32_t kBattleUnitList = 24;
// The codes have to stay distinct, since FindListByCode stops at the first match. The codes 28,
// 43, 52, 78 and 92 are written out again in lists/ListColumnTexts.cpp; if one changes here alone,
// the lookup there finds no set or a different one.
constexpr int32_t kCityList = 28;
constexpr int32_t kCorpsList = 35;
constexpr int32_t kOfficerList = 78;
constexpr int32_t kFacilityTechList = 120;
constexpr int32_t kCityTechList = 193;
constexpr int32_t kForceList = 43;
constexpr int32_t kHisakuList = 58;
constexpr int32_t kItemList = 61;
constexpr int32_t kFacilityList = 54;
constexpr int32_t kKingdomTitleList = 66;
constexpr int32_t kForeignTribeList = 186;
constexpr int32_t kTroopTypeList = 52;
constexpr int32_t kUserCardList = 76;
// The online records list is the battle history.
constexpr int32_t kHistoryList = 74;
constexpr int32_t kRankList = 81;
constexpr int32_t kResultList = 82;
constexpr int32_t kSkillList = 91;
constexpr int32_t kTacticList = 92;
constexpr int32_t kTechniqueList = 98;
constexpr int32_t kPetitionList = 107;

// Members are initialised in the order they are declared, and the entries are made from the view
// arrays. The arrays therefore have to stay above `entries`; an array moved below it would be read
// before it is built.
struct Registry {
    std::array<ListPageTable, 4> cityViews{CityViewsA(), CityViewsB(), CityViewsC(), CityViewsD()};
    std::array<ListPageTable, 3> corpsViews{CorpsViewsA(), CorpsViewsB(), CorpsViewsC()};
    std::array<ListPageTable, 1> facilityTechViews{FacilityTechViews()};
    // The change report opens list 193 with its one view; the city technology list
    // names its own table.
    std::array<ListPageTable, 2> cityTechViews{CityTechReportViews(), CityTechListViews()};
    std::array<ListPageTable, 2> battleUnitViews{BattleUnitViewsA(), BattleUnitViewsB()};
    std::array<ListPageTable, 3> forceViews{ForceViewsA(), ForceViewsB(), ForceViewsC()};
    std::array<ListPageTable, 7> hisakuViews{HisakuViewsA(), HisakuViewsB(), HisakuViewsC(), HisakuViewsD(),
                                             HisakuViewsE(), HisakuViewsF(), HisakuViewsG()};
    // The information window's item view first.
    std::array<ListPageTable, 6> itemViews{ItemViewsInformation(), ItemViewsRewards(), ItemViewsUserMade(),
                                           ItemViewsSelection(),   ItemViewsAsked(),   ItemViewsOffered()};
    std::array<ListPageTable, 1> facilityViews{FacilityViews()};
    std::array<ListPageTable, 1> kingdomTitleViews{KingdomTitleViews()};
    std::array<ListPageTable, 2> foreignerViews{ForeignerViewsA(), ForeignerViewsB()};
    std::array<ListPageTable, 1> troopTypeViews{TroopTypeViews()};
    std::array<ListPageTable, 2> userCardViews{UserCardViewsA(), UserCardViewsB()};
    std::array<ListPageTable, 1> historyViews{HistoryViews()};
    // Officer tab sets are numbered from 1 and the array from 0, so index 0 holds
    // OfficerTabSet(1), the same table the officers' entry names as its single one. The lambda
    // runs once, while the registry is being built, and fills every slot up to
    // kOfficerTabSetCount.
    std::array<ListPageTable, kOfficerTabSetCount> officerViews = [] {
        std::array<ListPageTable, kOfficerTabSetCount> v{};
        for (int32_t i = 0; i < kOfficerTabSetCount; ++i) v[static_cast<std::size_t>(i)] = OfficerTabSet(i + 1);
        return v;
    }();
    std::array<ListPageTable, 1> petitionViews{PetitionViews()};
    // The own-force table first: the court-rank command and a force's drilled ranks.
    std::array<ListPageTable, 2> rankViews{RankOwnForceViews(), RankAllForcesViews()};
    std::array<ListPageTable, 1> resultViews{ResultViews()};
    std::array<ListPageTable, 1> skillViews{SkillViews()};
    std::array<ListPageTable, 2> tacticViews{TacticViews(), TacticEditorViews()};
    std::array<ListPageTable, 4> techniqueViews{TechniqueViewsLevel(), TechniqueViewsImpression(),
                                                TechniqueViewsProspect(), TechniqueViewsRelated()};
    // Each row gives the set, list code, row kind, columns, column function, all view tables, the
    // one table named for the set, and the message letter; the ranks row alone adds a pass hook,
    // which the page model runs on new rows, page changes and sorts. A code of -1 means the set
    // has no list code, and a letter of 0 that it has no letter. The array size must follow the
    // number of rows: too small does not compile, too large leaves default entries at the end that
    // the lookups would walk too.
    std::array<ListRegistryEntry, 26> entries{{
        {ColumnSetId::BattleUnits, kBattleUnitList, ListRowKind::BattleUnit, BattleUnitColumns(), &GetBattleUnitColumn,
         battleUnitViews, BattleUnitViewsA(), 0},
        {ColumnSetId::Cities, kCityList, ListRowKind::City, CityColumns(), &GetCityColumn, cityViews, CityViewsA(), 'C'},
        {ColumnSetId::Corps, kCorpsList, ListRowKind::District, CorpsColumns(), &GetCorpsColumn, corpsViews,
         CorpsViewsA(), 'D'},
        {ColumnSetId::FacilityTechs, kFacilityTechList, ListRowKind::CityTech, FacilityTechColumns(),
         &GetFacilityTechColumn, facilityTechViews, FacilityTechViews(), 'K'},
        {ColumnSetId::CityTechs, kCityTechList, ListRowKind::CityTechEntity, CityTechColumns(), &GetCityTechColumn,
         cityTechViews, CityTechListViews(), 0},
        {ColumnSetId::Forces, kForceList, ListRowKind::Force, ForceColumns(), &GetForceColumn, forceViews,
         ForceViewsA(), 'F'},
        {ColumnSetId::Hisaku, kHisakuList, ListRowKind::Hisaku, HisakuListColumns(), &GetHisakuColumn, hisakuViews,
         HisakuViewsA(), 'H'},
        {ColumnSetId::Items, kItemList, ListRowKind::Item, ItemListColumns(), &GetItemColumn, itemViews,
         ItemViewsInformation(), 'I'},
        {ColumnSetId::Facilities, kFacilityList, ListRowKind::House, FacilityListColumns(), &GetFacilityColumn,
         facilityViews, FacilityViews(), 'S'},
        {ColumnSetId::FacilityKinds, -1, ListRowKind::HouseDesign, FacilityKindListColumns(), &GetFacilityKindColumn,
         {}, {}, 'Y'},
        {ColumnSetId::KingdomTitles, kKingdomTitleList, ListRowKind::Kingdom, KingdomTitleListColumns(),
         &GetKingdomTitleColumn, kingdomTitleViews, KingdomTitleViews(), 'N'},
        {ColumnSetId::ForeignTribes, kForeignTribeList, ListRowKind::ForeignerForce, ForeignerListColumns(),
         &GetForeignerColumn, foreignerViews, ForeignerViewsA(), 'E'},
        {ColumnSetId::ForeignCorps, -1, ListRowKind::ForeignerDistrict, ForeignerCorpsColumns(), &GetForeignerCorpsColumn,
         {}, {}, 'G'},
        {ColumnSetId::ForeignArmies, -1, ListRowKind::ForeignerGunzei, ForeignArmyColumns(), &GetForeignArmyColumn, {},
         {}, 'J'},
        {ColumnSetId::ForceArmies, -1, ListRowKind::Gunzei, ForceArmyColumns(), &GetForceArmyColumn, {}, {}, 'A'},
        {ColumnSetId::TroopTypes, kTroopTypeList, ListRowKind::Heika, TroopTypeListColumns(), &GetTroopTypeColumn,
         troopTypeViews, TroopTypeViews(), 'B'},
        {ColumnSetId::UserCards, kUserCardList, ListRowKind::NetUserCard, UserCardListColumns(), &GetUserCardColumn,
         userCardViews, UserCardViewsA(), 0},
        {ColumnSetId::History, kHistoryList, ListRowKind::NetHistory, HistoryListColumns(), &GetHistoryColumn,
         historyViews, HistoryViews(), 0},
        {ColumnSetId::Officers, kOfficerList, ListRowKind::Person, OfficerListColumns(), &GetOfficerColumn,
         officerViews, OfficerTabSet(1), 'P'},
        {ColumnSetId::Selection, -1, ListRowKind::ListItemWords, SelectionColumns(), &GetSelectColumnDescriptor, {}, {},
         0},
        {ColumnSetId::Petitions, kPetitionList, ListRowKind::Petition, PetitionColumns(), &GetPetitionColumn,
         petitionViews, PetitionViews(), 0},
        {ColumnSetId::Ranks, kRankList, ListRowKind::Rank, RankColumns(), &GetRankColumn, rankViews,
         RankOwnForceViews(), 'R', &BeginRankListPass},
        {ColumnSetId::Results, kResultList, ListRowKind::Result, ResultColumns(), &GetResultColumn, resultViews,
         ResultViews(), 0},
        {ColumnSetId::Skills, kSkillList, ListRowKind::Skill, SkillColumns(), &GetSkillColumn, skillViews, SkillViews(),
         'X'},
        {ColumnSetId::Tactics, kTacticList, ListRowKind::Tactics, TacticColumns(), &GetTacticColumn, tacticViews,
         TacticViews(), 'L'},
        {ColumnSetId::Techniques, kTechniqueList, ListRowKind::Technology, TechniqueColumns(), &GetTechniqueColumn,
         techniqueViews, TechniqueViewsLevel(), 'T'},
    }};
};

// The local static is built on the first call, which keeps it independent of the order in which
// other files' globals are initialised. Later calls return the same object.
const Registry& TheRegistry() {
    static const Registry registry;
    return registry;
}

}  // namespace

std::span<const ListRegistryEntry> ListRegistryEntries() { return TheRegistry().entries; }

// Negative codes are refused up front because five sets carry -1: without the check, -1 would
// return the facility kinds, the first of them. Those sets are reached through FindListBySet
// instead.
const ListRegistryEntry* FindListByCode(int32_t listCode) {
    if (listCode < 0) return nullptr;
    for (const ListRegistryEntry& e : ListRegistryEntries())
        if (e.listCode == listCode) return &e;
    return nullptr;
}

// Works for every set in the table, including the selection set, which has neither a list code nor
// a letter.
const ListRegistryEntry* FindListBySet(ColumnSetId set) {
    for (const ListRegistryEntry& e : ListRegistryEntries())
        if (e.set == set) return &e;
    return nullptr;
}

// 0 stands for no letter and is shared by several entries, so searching for it would wrongly
// return the battle units. The comparison is exact: 'C' finds the cities, 'c' finds nothing.
const ListRegistryEntry* FindListByLetter(char letter) {
    if (letter == 0) return nullptr;
    for (const ListRegistryEntry& e : ListRegistryEntries())
        if (e.messageLetter == letter) return &e;
    return nullptr;
}

// A null record counts as belonging to any set, so ColumnPageModel::SetRows does not add empty
// rows to its foreign count.
bool IsRowOfSet(const ListRegistryEntry& entry, const void* record) {
    if (!record) return true;
    // Read only when a case asks for it, because the cast holds only for records that really are
    // CObjects, passed by their CObject address. Battle units and selection rows are accepted
    // without it, and the results case tests for the shared totals row first, so GetKind is not
    // called on that row.
    const auto kind = [&] { return static_cast<const CObject*>(record)->GetKind(); };
    switch (entry.rowKind) {
        case ListRowKind::City: return kind() == RecordKind::City;
        case ListRowKind::District: return kind() == RecordKind::District;
        case ListRowKind::CityTech: return kind() == RecordKind::CityTech;
        // Not interchangeable with CityTech: the set of list 193 holds CityTechEntity records,
        // while the facility technology set of list 120 holds CityTech records.
        case ListRowKind::CityTechEntity: return kind() == RecordKind::CityTechEntity;
        case ListRowKind::Force: return kind() == RecordKind::Force;
        case ListRowKind::Hisaku: return kind() == RecordKind::Hisaku;
        case ListRowKind::Item: return kind() == RecordKind::Item;
        case ListRowKind::House: return kind() == RecordKind::House;
        case ListRowKind::HouseDesign: return kind() == RecordKind::HouseDesign;
        case ListRowKind::Kingdom: return kind() == RecordKind::Kingdom;
        case ListRowKind::ForeignerForce: return kind() == RecordKind::ForeignerForce;
        case ListRowKind::ForeignerDistrict: return kind() == RecordKind::ForeignerDistrict;
        case ListRowKind::ForeignerGunzei: return kind() == RecordKind::ForeignerGunzei;
        case ListRowKind::Gunzei: return kind() == RecordKind::Gunzei;
        case ListRowKind::Heika: return kind() == RecordKind::Heika;
        case ListRowKind::NetUserCard: return kind() == RecordKind::NetUserCard;
        case ListRowKind::NetHistory: return kind() == RecordKind::NetHistory;
        case ListRowKind::Person: return kind() == RecordKind::Person;
        case ListRowKind::Petition: return kind() == RecordKind::Petition;
        case ListRowKind::Rank: return kind() == RecordKind::Rank;
        // The results set's rows are result records or the shared per-city totals.
        case ListRowKind::Result: return IsDistrictResultTotalsRow(record) || kind() == RecordKind::Result;
        case ListRowKind::Skill: return kind() == RecordKind::Skill;
        case ListRowKind::Tactics: return kind() == RecordKind::Tactics;
        case ListRowKind::Technology: return kind() == RecordKind::Technology;
        // No check is made for these two kinds, so a wrong record in such a list is not counted as
        // foreign.
        case ListRowKind::BattleUnit:
        case ListRowKind::ListItemWords: return true;
    }
    // Reached only when rowKind holds a value that no case names; such rows are accepted. Since
    // the switch has no default, a compiler that warns about unhandled enumerators can point out a
    // newly added row kind here.
    return true;
}
