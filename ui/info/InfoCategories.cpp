/*
 * Turns an information category number into what the player sees: whether its entry is on, which
 * records it lists, on which pages, and the list or map that shows them. RunInfoCategory hands two
 * categories to the regional map; for the others it collects the rows, limits the remembered
 * position, fills the selection arguments and runs the list while scope objects hold the screen
 * code and, where needed, the reference force. One selection context per category keeps its state
 * between runs. ResetInfoListContexts overwrites these contexts whole, so SetUpInfoListContexts
 * has to run again after it.
 */
#include "ui/info/InfoCategories.h"

#include <algorithm>
#include <memory>

#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/City.h"
#include "data/records/CityTech.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Item.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "frame/text/SjisTexts.h"
#include "lists/ListReferences.h"
#include "lists/columns/ArmyColumns.h"
#include "lists/columns/CityColumns.h"
#include "lists/columns/CorpsColumns.h"
#include "lists/columns/ForceColumns.h"
#include "lists/columns/ForeignerColumns.h"
#include "lists/columns/HisakuColumns.h"
#include "lists/columns/ItemColumns.h"
#include "lists/columns/MilitaryColumns.h"
#include "lists/columns/OfficerColumns.h"
#include "lists/columns/PlanTables.h"
#include "lists/columns/RankColumns.h"
#include "lists/columns/ResultColumns.h"
#include "lists/columns/TechnologyColumns.h"
#include "lists/selection/Collectors.h"
#include "lists/selection/ListSelectionContext.h"
#include "lists/selection/ListSelectionEngine.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/ForceQueries.h"
#include "rules/sorting/ObjectSort.h"
#include "ui/info/InfoSeams.h"

namespace {

using Kind = InfoCategoryKind;

// Display kinds of the lists: 3 shows the rows to look at with a details request, 5 the
// plain lists.
constexpr int32_t kLook = 3;
constexpr int32_t kPlain = 5;

// The screen codes the categories hold while their list or map is open.
constexpr int32_t kRelationsCode = 27;
constexpr int32_t kConditionsCode = 135;

}  // namespace

// A row's position is its category number, and the functions below use that number as a plain
// literal. Moving or inserting a row therefore means changing the literals in InfoCategoryStates,
// CollectInfoCategoryRows, InfoCategoryPages and RunInfoCategory too. After the title come a group
// (0 for rows 0 to 7, 1 for 8 to 15, 2 for 16 to 18), the kind, the screen code, the list code,
// the display kind and whether the list has a map view. The two map rows run no list, hence their
// list code -1.
const std::array<InfoCategoryRow, kInfoCategoryCount> kInfoCategories{{
    {SJ("外交"), 0, Kind::RelationsMap, kRelationsCode, -1, 0, false},
    {SJ("勢力"), 0, Kind::List, 28, 43, kLook, true},
    {SJ("都市"), 0, Kind::List, 30, 28, kLook, true},
    {SJ("武将"), 0, Kind::List, 31, 78, kLook, false},
    {SJ("名品"), 0, Kind::List, 32, 61, kLook, false},
    {SJ("官爵"), 0, Kind::List, 33, 81, kPlain, false},
    {SJ("災害"), 0, Kind::ConditionsMap, kConditionsCode, -1, 0, false},
    {SJ("異民族"), 0, Kind::List, 145, 186, kLook, true},
    {SJ("秘策"), 1, Kind::List, 36, 58, kPlain, false},
    {SJ("軍団"), 1, Kind::List, 29, 35, kLook, true},
    {SJ("都市"), 1, Kind::List, 30, 28, kLook, true},
    {SJ("武将"), 1, Kind::List, 31, 78, kLook, false},
    {SJ("名品"), 1, Kind::List, 32, 61, kLook, false},
    {SJ("官爵"), 1, Kind::List, 33, 81, kPlain, false},
    {SJ("技法"), 1, Kind::List, 28, 43, kLook, false},
    {SJ("成果"), 1, Kind::List, 26, 82, kLook, false},
    {SJ("兵科"), 2, Kind::List, 34, 52, kPlain, false},
    {SJ("戦法"), 2, Kind::List, 35, 92, kPlain, false},
    {SJ("都市技術"), 2, Kind::List, 149, 120, kPlain, true},
}};

namespace {

// Column numbers the categories sort by.
constexpr int32_t kForceFameColumn = 46;
// Only the force's own city list (10) is sorted by this column; the list of all cities (2) keeps
// the order of the ids.
constexpr int32_t kCityNumberColumn = 111;
constexpr int32_t kOfficerReadingColumn = 1;
constexpr int32_t kTribeReadingColumn = 1;
constexpr int32_t kPlanNameColumn = 0;
constexpr int32_t kTroopLineColumn = 11;

// Treasure placement 1: on the map (held by an officer or a force, or lying in a city).
constexpr int32_t kPlacedTreasure = 1;
// The slot counts bound the id loops below. A slot within them may still hold no valid record, so
// the loops test each one with IsValidRecord before listing it.
constexpr int32_t kTreasureSlots = 300;
constexpr int32_t kRankSlots = 82;
constexpr int32_t kPlanSlots = 60;
constexpr int32_t kTroopTypeSlots = 18;
constexpr int32_t kTacticSlots = 255;
constexpr int32_t kListedOfficers = 1300;  // ids 1300-1499 are never listed
constexpr int32_t kTribeSlots = 6;
// The plan kind whose plans name no officer of their own.
constexpr int32_t kPlanKindWithoutOfficer = 3;

// The all-forces court-rank table with the holding force on its first page: a copy of
// its own, so the table the other screens read never changes.
const std::array<ListPage, 2>& AllForcesRankPages() {
    // Built on the first call and kept for the rest of the run, so a page table that points at it
    // stays valid. A source table with a single page gives an empty second page instead of a read
    // past its end.
    static const std::array<ListPage, 2> pages = [] {
        const ListPageTable table = RankAllForcesViews();
        return std::array<ListPage, 2>{RankAllForcesFirstPage(), table.size() > 1 ? table[1] : ListPage{}};
    }();
    return pages;
}

// Accepts null, so the result of a table lookup can be passed straight in.
template <class T>
bool IsValidRecord(const T* r) {
    return r && r->IsValid();
}

// The row keeps a pointer, not a copy, so it is good only as long as the record stays where it is.
// The record is set after InitListItem so that the initialising cannot undo it.
void AddRecord(std::vector<ListItem>& rows, const void* record) {
    ListItem item;
    InitListItem(item);
    item.record = record;
    rows.push_back(item);
}

std::vector<ListItem> ValidForces(CGameData& db) {
    std::vector<ListItem> rows;
    for (uint32_t f = 0; f < 40; ++f)
        if (const CForce* x = db.GetForceElement().GetForce(f); IsValidRecord(x)) AddRecord(rows, x);
    return rows;
}

// A null holder means no filter: all valid cities are taken, including those no force holds.
std::vector<ListItem> ValidCities(CGameData& db, const CForce* holder) {
    std::vector<ListItem> rows;
    for (uint32_t c = 0; c < 40; ++c) {
        const CCity* x = db.GetCityElement().GetCity(c);
        if (!IsValidRecord(x)) continue;
        if (holder && x->GetForceId() != holder->GetId()) continue;
        AddRecord(rows, x);
    }
    return rows;
}

bool IsPlacedTreasure(const CItem* item) { return IsValidRecord(item) && item->Get(ItemField::state) == kPlacedTreasure; }

// The placed treasures (of the force only, when one is given), by kind, then id.
std::vector<ListItem> PlacedTreasures(CGameData& db, const CForce* force) {
    // The ids are gathered first because SortItemList works on ids; the records are looked up
    // after it. Treasures 5, 9 and 12 of kinds 3, 1 and 3 come out as 9, 5, 12.
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < kTreasureSlots; ++i) {
        const CItem* item = db.GetItemElement().GetItem(static_cast<uint32_t>(i));
        if (!IsPlacedTreasure(item)) continue;
        if (force && !item->IsHeldByForce(force->GetId())) continue;
        ids.push_back(i);
    }
    static constexpr int32_t kKindKey = 2, kIdKey = 0;
    static constexpr int32_t kKeys[] = {kKindKey, kIdKey};
    static constexpr int32_t kAscending[] = {1, 1};
    SortItemList(db, ids, kKeys, kAscending);
    std::vector<ListItem> rows;
    for (int32_t id : ids) AddRecord(rows, db.GetItemElement().GetItem(static_cast<uint32_t>(id)));
    return rows;
}

// The first match in id order counts. The result is null when no valid force is marked as the
// player's, and callers have to test for that.
const CForce* PlayerForce(CGameData& db) {
    for (uint32_t f = 0; f < 40; ++f)
        if (const CForce* x = db.GetForceElement().GetForce(f); IsValidRecord(x) && x->Get(ForceField::isPlayer) != 0)
            return x;
    return nullptr;
}

// Null covers each way of having no rank: no ruler found, a none value in his field, or a rank
// record that is not valid. The none test comes before the lookup because the id is cast to
// unsigned there.
const CRank* RulerRank(CGameData& db, const CForce& force) {
    const CPerson* ruler = FindPerson(db, force.Get(ForceField::ruler));
    if (!ruler) return nullptr;
    const int32_t id = ruler->Get(PersonField::courtRank);
    if (IsFieldNone(PersonField::courtRank, id)) return nullptr;
    const CRank* rank = db.GetRankElement().GetRank(static_cast<uint32_t>(id));
    return IsValidRecord(rank) ? rank : nullptr;
}

// The plan rows' officers: per plan the player force's candidate and his value, and for
// a plan countering another the player's user of this plan at this plan's cost.
void PreparePlanOfficers(CGameData& db) {
    // Cleared before the player's force is looked up, so that without one no officers of an
    // earlier list remain.
    ResetHisakuListOfficers();
    const CForce* player = PlayerForce(db);
    if (!player) return;
    std::array<int32_t, kPlanSlots> values{};
    std::array<int32_t, kPlanSlots> users{};
    CollectHisakuCandidates(db, player->GetId(), values, users, 1, {1, 1, 1, 1}, {});
    for (int32_t p = 0; p < kPlanSlots; ++p) {
        const CHisaku* plan = db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(p));
        // A plan of this kind is skipped whole: its turn sets no officer for its own row and none
        // for the plan it is linked to.
        if (!IsValidRecord(plan) || plan->Get(HisakuField::hisakuCategory) == kPlanKindWithoutOfficer) continue;
        const int32_t candidate = users[static_cast<std::size_t>(p)];
        if (candidate >= 0 && candidate < kPersonCount)
            SetHisakuListOfficer(db, p, candidate, values[static_cast<std::size_t>(p)]);
        const int32_t linked = plan->Get(HisakuField::counterPlanId);
        const CHisaku* other = linked >= 0 && linked < kPlanSlots ? db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(linked)) : nullptr;
        if (!IsValidRecord(other)) continue;
        // The entry goes to the linked plan's row, not to that of p. If plan 12 has 30 as its
        // counterPlanId, row 30 gets the user found for plan 12 and the cost of plan 12. Plans are
        // taken in id order, so the turn of plan 30 comes later and may set that row again with
        // its own candidate.
        const int32_t user = FindHisakuUser(db, player->GetId(), p);
        if (user >= 0) SetHisakuListOfficer(db, linked, user, plan->GetCost());
    }
}

bool ShowsDisaster(const CCity& c) {
    return c.Get(CityField::plague) != 0 || c.Get(CityField::locusts) != 0 || c.Get(CityField::flood) != 0;
}

void SortBy(std::vector<ListItem>& rows, int32_t column, ListColumnLookup set, bool ascending) {
    SortListByCallback(rows, column, set, ascending);
}

// The context's remembered rows past the new count would point at no row.
void ClampRememberedRows(ListSelectionContext& ctx, int32_t count) {
    // An empty list gives 0, not -1. With 8 rows left, a remembered row 11 becomes 7, while a
    // value below 0 is left as it is.
    const int32_t last = std::max(count - 1, 0);
    for (int32_t level = 0; level <= 1; ++level) {
        int32_t& row = ctx.levelRow[static_cast<std::size_t>(level)];
        int32_t& saved = ctx.levelSavedRow[static_cast<std::size_t>(level)];
        if (row > last) row = last;
        if (saved > last) saved = last;
    }
}

struct Contexts {
    std::array<std::unique_ptr<ListSelectionContext>, kInfoCategoryCount> ctx;
    Contexts() { Reset(); }
    // Each context is cleared where it lies: a list window still open over one (a load of a
    // game from inside its frames) keeps a valid context to read and restore when it closes.
    void Reset() {
        for (auto& c : ctx) {
            // The else branch runs only from the constructor, while the pointers are still null.
            if (c) *c = ListSelectionContext();
            else c = std::make_unique<ListSelectionContext>();
            ResetListContext(*c);
        }
    }
};
// The contexts are made on first use and never replaced, so a pointer obtained from
// InfoListContext lasts until the program shuts down.
Contexts& TheContexts() {
    static Contexts contexts;
    return contexts;
}

// Puts a screen code on the holder's stack for as long as it lives.
class ScreenCodeScope {
public:
    explicit ScreenCodeScope(int32_t code) : code_(code) { GetListContextHolder().PushCode(code_); }
    ~ScreenCodeScope() { GetListContextHolder().RemoveCode(code_); }
    // A copy would remove the code a second time, and could so take away the same code pushed by
    // an outer screen.
    ScreenCodeScope(const ScreenCodeScope&) = delete;
    ScreenCodeScope& operator=(const ScreenCodeScope&) = delete;

private:
    int32_t code_;
};

// The court-rank columns' reference force for as long as it lives.
class RankForceScope {
public:
    // The old force is read in the initialiser, before the body sets the new one; the other way
    // round the destructor would restore the scope's own value.
    explicit RankForceScope(int32_t force) : saved_(RankListReferenceForce()) { SetRankListReferenceForce(force); }
    ~RankForceScope() { SetRankListReferenceForce(saved_); }
    RankForceScope(const RankForceScope&) = delete;
    RankForceScope& operator=(const RankForceScope&) = delete;

private:
    int32_t saved_;
};

int32_t ForceIdOf(const CForce* f) { return f ? f->GetId() : -1; }

}  // namespace

InfoWindowRecords InfoRecordsOfCity(CGameData& db, int32_t cityId) {
    InfoWindowRecords r;
    // The database is set even when the city is not valid. The categories that list the whole
    // world need nothing else, while those of one force then find a null force or district and
    // list nothing.
    r.db = &db;
    const CCity* city = cityId >= 0 && cityId < 40 ? db.GetCityElement().GetCity(static_cast<uint32_t>(cityId)) : nullptr;
    if (!IsValidRecord(city)) return r;
    r.city = city;
    r.district = FindDistrict(db, city->Get(CityField::district));
    r.force = FindForce(db, city->GetForceId());
    return r;
}

std::array<bool, kInfoCategoryCount> InfoCategoryStates(const InfoWindowRecords& r) {
    std::array<bool, kInfoCategoryCount> on{};
    // Entries not named below stay on: 0 to 3, 5, 7 and 16 to 18. Without a database nothing is
    // switched off.
    on.fill(true);
    if (!r.db) return on;
    CGameData& db = *r.db;
    bool placed = false;
    bool ownPlaced = false;
    // These are the tests PlacedTreasures uses, so category 4 is on exactly when its list has a
    // row, and 12 needs a treasure held by the city's force.
    for (int32_t i = 0; i < kTreasureSlots; ++i) {
        const CItem* item = db.GetItemElement().GetItem(static_cast<uint32_t>(i));
        if (!IsPlacedTreasure(item)) continue;
        placed = true;
        if (r.force && item->IsHeldByForce(r.force->GetId())) ownPlaced = true;
    }
    on[4] = placed;
    bool disaster = false;
    for (uint32_t c = 0; c < 40; ++c)
        if (const CCity* city = db.GetCityElement().GetCity(c); IsValidRecord(city) && ShowsDisaster(*city)) disaster = true;
    on[6] = disaster;
    // Categories 8 to 15 all depend on this test, so without a district they are off. Categories
    // 12, 13 and 15 add a condition of their own.
    const bool own = r.district && r.district->IsRulerDistrict();
    for (int32_t b : {8, 9, 10, 11, 14}) on[static_cast<std::size_t>(b)] = own;
    on[12] = own && r.force && ownPlaced;
    on[13] = own && r.force && RulerRank(db, *r.force) != nullptr;
    // The results stay off while the month counter is 0, even in a ruler's district.
    on[15] = own && db.GetProgress(ProgressField::monthCounter) > 0;
    return on;
}

std::vector<ListItem> CollectInfoCategoryRows(int32_t category, const InfoWindowRecords& r) {
    std::vector<ListItem> rows;
    if (!r.db) return rows;
    CGameData& db = *r.db;
    // The map categories 0 and 6 and unknown numbers reach the default and give no rows. Two cases
    // also change shared state while collecting: 8 sets the plan officers and 15 builds the result
    // totals, so calling this function for them is more than a read.
    switch (category) {
        case 1:
        case 14:
            rows = ValidForces(db);
            SortBy(rows, kForceFameColumn, &GetForceColumn, false);
            break;
        case 2: rows = ValidCities(db, nullptr); break;
        case 3:
            for (int32_t id = 0; id < kListedOfficers; ++id) {
                const CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(id));
                if (!IsValidRecord(p)) continue;
                const auto s = static_cast<PersonStatus>(p->GetStatus());
                // An officer with another status stays off the list although his record is valid.
                if (s == PersonStatus::Free || s == PersonStatus::Serving || s == PersonStatus::Prisoner) AddRecord(rows, p);
            }
            SortBy(rows, kOfficerReadingColumn, &GetOfficerColumn, true);
            break;
        case 4: rows = PlacedTreasures(db, nullptr); break;
        case 5:
            for (int32_t i = 0; i < kRankSlots; ++i)
                if (const CRank* x = db.GetRankElement().GetRank(static_cast<uint32_t>(i)); IsValidRecord(x)) AddRecord(rows, x);
            break;
        case 7:
            for (uint32_t t = 0; t < kTribeSlots; ++t)
                if (const CForeignerForce* x = db.GetForeignerForceElement().GetForeignerForce(t); IsValidRecord(x))
                    AddRecord(rows, x);
            if (rows.size() > 1) SortBy(rows, kTribeReadingColumn, &GetForeignerColumn, true);
            break;
        case 8:
            // Worked out anew at each collection, because the candidates depend on the player's
            // force as it stands now.
            PreparePlanOfficers(db);
            for (int32_t i = 0; i < kPlanSlots; ++i)
                if (const CHisaku* x = db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(i)); IsValidRecord(x)) AddRecord(rows, x);
            SortBy(rows, kPlanNameColumn, &GetHisakuColumn, true);
            break;
        case 9:
            if (r.force) CollectForceDistricts(db, r.force, rows);
            break;
        case 10:
            if (r.force) {
                rows = ValidCities(db, r.force);
                SortBy(rows, kCityNumberColumn, &GetCityColumn, true);
            }
            break;
        case 11:
            if (r.force) {
                CollectForceOfficers(db, r.force, rows);
                SortBy(rows, kOfficerReadingColumn, &GetOfficerColumn, true);
            }
            break;
        case 12:
            if (r.force) rows = PlacedTreasures(db, r.force);
            break;
        case 13:
            if (r.force) {
                std::array<int32_t, kRankSlots> vacant{};
                ForceVacantRanks(db, *r.force, vacant, 0);
                const CRank* held = RulerRank(db, *r.force);
                for (int32_t i = 0; i < kRankSlots; ++i) {
                    const CRank* x = db.GetRankElement().GetRank(static_cast<uint32_t>(i));
                    // The rank the ruler holds is listed whether or not it is marked vacant, and
                    // once in either case. With ranks 10 and 12 vacant and rank 11 held, the rows
                    // are 10, 11, 12. When he has no rank, held is null and cannot match, since x
                    // is known to be valid here.
                    if (IsValidRecord(x) && (vacant[static_cast<std::size_t>(i)] != 0 || x == held)) AddRecord(rows, x);
                }
            }
            break;
        case 15: {
            // The totals have to be built before the table is read, as n counts the entries of
            // this build. The loop stops at the table's size as well. Without a district n is 0,
            // so whatever the table holds is not listed.
            const int32_t n = r.district ? BuildDistrictResultTotals(db, r.district->GetId()) : 0;
            const auto totals = DistrictResultTotalsTable();
            for (int32_t i = 0; i < n && i < static_cast<int32_t>(totals.size()); ++i)
                AddRecord(rows, &totals[static_cast<std::size_t>(i)]);
            break;
        }
        case 16:
            for (int32_t i = 0; i < kTroopTypeSlots; ++i)
                if (const CHeika* x = db.GetHeikaElement().GetHeika(static_cast<uint32_t>(i)); IsValidRecord(x)) AddRecord(rows, x);
            SortBy(rows, kTroopLineColumn, &GetTroopTypeColumn, true);
            break;
        case 17:
            for (int32_t i = 0; i < kTacticSlots; ++i) {
                const CTactics* x = db.GetTacticsElement().GetTactics(static_cast<uint32_t>(i));
                // A valid tactic whose command cost is 0 or less is left out.
                if (IsValidRecord(x) && x->Get(TacticsField::commandCost) > 0) AddRecord(rows, x);
            }
            break;
        case 18:
            for (int32_t i = 0; i < kCityTechCount; ++i)
                if (const CCityTech* x = db.GetCityTechElement().GetCityTech(static_cast<uint32_t>(i)); IsValidRecord(x))
                    AddRecord(rows, x);
            break;
        default: break;
    }
    return rows;
}

ListPageTable InfoCategoryPages(int32_t category) {
    // Categories that list the same records share their pages: 1 and 14, 2 and 10, 3 and 11.
    // Treasures (4 and 12) and court ranks (5 and 13) have different pages for all forces and for
    // one. The map categories get an empty table, which RunInfoCategory does not ask for, since it
    // returns earlier for them.
    switch (category) {
        case 1:
        case 14: return ForceViewsA();
        case 2:
        case 10: return CityViewsA();
        case 3:
        case 11: return OfficerTabSet(1);
        case 4: return ItemViewsInformation();
        case 5: return AllForcesRankPages();
        case 7: return ForeignerViewsA();
        case 8: return HisakuViewsA();
        case 9: return CorpsViewsA();
        case 12: return ItemViewsUserMade();
        case 13: return RankOwnForceViews();
        case 15: return ResultViews();
        case 16: return TroopTypeViews();
        case 17: return TacticViews();
        case 18: return FacilityTechViews();
        default: return {};
    }
}

// Null only for a number outside the table, so callers that have checked the range may use the
// result without a test.
ListSelectionContext* InfoListContext(int32_t category) {
    if (category < 0 || category >= kInfoCategoryCount) return nullptr;
    return TheContexts().ctx[static_cast<std::size_t>(category)].get();
}

void SetUpInfoListContexts() {
    for (int32_t i = 0; i < kInfoCategoryCount; ++i) {
        ListSelectionContext& ctx = *InfoListContext(i);
        // True for categories 1, 2, 7, 9, 10 and 18. Setting the last view to 1 makes their next
        // list open on the command map; for the other categories the last view is left alone.
        if (kInfoCategories[static_cast<std::size_t>(i)].mapView) {
            ctx.mapViewAllowed = true;
            ctx.lastListView = 1;
        } else {
            ctx.mapViewAllowed = false;
        }
        // The relations map, category 0, is the one context that keeps its default here.
        if (i != 0) ctx.markScreenCodes = true;
        ctx.rememberPage = true;
    }
}

void ResetInfoListContexts() { TheContexts().Reset(); }

void RunInfoCategory(int32_t category, const InfoWindowRecords& r, const InfoCategoryCall& call) {
    if (category < 0 || category >= kInfoCategoryCount || !r.db) return;
    const InfoCategoryRow& row = kInfoCategories[static_cast<std::size_t>(category)];
    CGameData& db = *r.db;
    if (row.kind == Kind::RelationsMap) {
        IInfoRegionalMap* map = GetInfoRegionalMap();
        if (!map) return;
        std::array<ListItem, kInfoMapItems> items{};
        for (ListItem& i : items) InitListItem(i);
        if (const CForce* player = PlayerForce(db)) {
            // The index is the force's id, and a slot without a valid force is not skipped, so
            // item 5 stands for force 5. Without a player's force this loop does not run and the
            // map gets the blank items.
            for (uint32_t f = 0; f < kInfoMapItems; ++f) {
                const CForce* x = db.GetForceElement().GetForce(f);
                items[f].record = x;
                items[f].selected = x == player ? 1 : 0;
            }
        }
        map->ChooseForce(call.caller, items, call.allocator, call.viewAllocator);
        return;
    }
    if (row.kind == Kind::ConditionsMap) {
        // A missing city is passed as -1, and without a map the call does nothing.
        if (IInfoRegionalMap* map = GetInfoRegionalMap())
            map->ShowCityConditions(call.caller, r.city ? r.city->GetId() : -1, call.viewAllocator);
        return;
    }
    std::vector<ListItem> rows = CollectInfoCategoryRows(category, r);
    ListSelectionContext& ctx = *InfoListContext(category);
    // The list may be shorter than when its position was remembered, so the limit can be applied
    // only after the rows are collected, and has to be before the list reads the context.
    ClampRememberedRows(ctx, static_cast<int32_t>(rows.size()));
    // Rewritten at each run, so the results list does not keep the district of an earlier city; -1
    // stands for no district.
    if (category == 15) ctx.resultListOption = r.district ? r.district->GetId() : -1;

    ListSelectionArgs args;
    args.callerWindow = call.caller;
    args.ctx = &ctx;
    args.code = row.listCode;
    args.items = rows;
    args.selectionMode = 0;
    args.selectionLimit = 1;
    args.displayKind = row.displayKind;
    args.pageTable = InfoCategoryPages(category);
    args.priority = call.priority;
    args.cancelStyle = 1;
    args.listAllocator = call.allocator;
    args.viewAllocator = call.viewAllocator;
    // -1 names no row; category 14 alone replaces it below.
    args.initialRow = -1;
    args.detailsMode = 0;
    args.initialPage = 0;
    // The map-view lists open on their command map while it was the last view (every
    // set-up makes it so); the tribes always do.
    args.startView = row.mapView && (ctx.lastListView == 1 || category == 7) ? 1 : 0;
    if (category == 14) {
        // The technique page of the player's force: its details panel at once.
        args.startView = 4;
        args.detailsMode = 1;
        // The rows are sorted by now, so the position has to be searched for and cannot be taken
        // from the force's id: a player's force that is third in fame gives row 2. If no row is
        // the player's, initialRow stays -1.
        for (int32_t i = static_cast<int32_t>(rows.size()) - 1; i >= 0; --i) {
            const auto* f = static_cast<const CForce*>(rows[static_cast<std::size_t>(i)].record);
            if (f && f->Get(ForceField::isPlayer) != 0) {
                args.initialRow = i;
                break;
            }
        }
    }

    // The force of the information list (tribes and own court ranks), put back afterwards.
    std::unique_ptr<ListReferenceScope> listForce;
    // Held by pointer so that both scopes can be made inside the condition below and still last
    // until the function returns. They are destroyed in reverse order, the rank force before the
    // list force.
    std::unique_ptr<RankForceScope> rankForce;
    // The rows were collected and sorted above, so the reference force set here has no part in
    // which rows are listed or in their first order. A missing force is set as -1.
    if (category == 7 || category == 13) {
        listForce = std::make_unique<ListReferenceScope>(ListReferenceScope::WithReferenceForce(ForceIdOf(r.force)));
        rankForce = std::make_unique<RankForceScope>(ForceIdOf(r.force));
    }
    // Declared last, so the code is removed before the reference forces are put back. Only
    // categories that run a list get here; the two maps returned above without a code being pushed
    // in this function.
    ScreenCodeScope code(row.screenCode);
    RunInfoListSelection(args);
}
