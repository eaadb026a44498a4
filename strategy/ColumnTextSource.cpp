/*
 * Answers a list cell by matching the caption's bytes against a constant table for that list and
 * calling the function stored beside it. ColumnText picks the database and the table, Lookup finds
 * the row and casts the untyped record, and the cell function turns fields or rule queries into
 * text. Nothing checks the void pointers, so the caller must pass a record of the type the list
 * implies. The context is a reference city for the city list and a viewing force for the force
 * list; the other lists ignore it.
 */
#include "strategy/ColumnTextSource.h"

#include "strategy/ColumnCaptions.h"

#include <array>
#include <string>

#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/records/House.h"
#include "data/records/Item.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "data/RuleTables.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/forces/Distances.h"

namespace {

// What a value cell shows for "no value".
constexpr const char* kNoValue = "-";

std::string Number(int32_t v) { return std::to_string(v); }
// Copies the characters, so the cell text doesn't depend on the record's own storage staying
// unchanged.
std::string Text(std::string_view v) { return std::string(v.data(), v.size()); }

// --- officer list ------------------------------------------------------------------------

int32_t OwnedTreasures(const CPerson& p) {
    int32_t n = 0;
    // The treasures are chained through the items themselves. The limit of 1000 ends the walk even
    // if the links form a loop.
    for (const CItem* item = p.FirstItem(); item && n < 1000; item = item->NextOwnedItem()) ++n;
    return n;
}

std::string CourtRank(CGameData& db, const CPerson& p, const void*) {
    const int32_t rank = p.Get(PersonField::courtRank);
    // The none value is tested before the cast to an unsigned index; a rank number without a
    // record also shows the dash.
    if (IsFieldNone(PersonField::courtRank, rank)) return kNoValue;
    const CRank* r = db.GetRankElement().GetRank(static_cast<uint32_t>(rank));
    return r ? Text(r->GetText(RankField::name)) : kNoValue;
}
std::string Loyalty(CGameData&, const CPerson& p, const void*) { return Number(p.Get(PersonField::loyalty)); }
std::string CommandTroops(CGameData& db, const CPerson& p, const void*) {
    const int32_t n = PersonMaxTroops(db, p);
    // Only a negative result counts as no value, so an officer who may command 0 troops shows "0".
    return n < 0 ? kNoValue : Number(n);
}
std::string Treasures(CGameData&, const CPerson& p, const void*) { return Number(OwnedTreasures(p)); }
std::string Stipend(CGameData& db, const CPerson& p, const void*) { return Number(PersonStipend(db, p)); }
// His district's name: its viceroy's name followed by "軍団"; empty without one.
std::string Affiliation(CGameData& db, const CPerson& p, const void*) {
    const CDistrict* d = FindDistrict(db, p.Get(PersonField::district));
    // Either lookup can fail, the district or its viceroy, and both failures leave the cell empty
    // instead of showing the dash. The suffix is in Shift-JIS bytes, so the name it follows has to
    // be in that encoding too.
    const CPerson* viceroy = d ? FindPerson(db, d->Get(DistrictField::viceroy)) : nullptr;
    return viceroy ? std::string(viceroy->GetFullName()) + "\x8C\x52\x92\x63" : std::string();
}
std::string TacticName(CGameData& db, const CPerson& p, const void*) {
    const CTactics* t = db.GetTacticsElement().GetTactics(static_cast<uint32_t>(p.Get(PersonField::tactic)));
    // The record must exist and also be marked valid before its name is shown.
    return t && t->IsValid() ? Text(t->GetText(TacticsField::name)) : kNoValue;
}
// The ability kind is a template argument because the column table stores plain function pointers,
// which can't carry a number along. Each kind becomes a function of its own with the common
// signature.
template <int Kind>
std::string Ability(CGameData& db, const CPerson& p, const void*) {
    return Number(PersonAbility(db, p, Kind));
}

// --- city list ---------------------------------------------------------------------------

std::string Governor(CGameData& db, const CCity& c, const void*) {
    const CPerson* g = FindPerson(db, c.Get(CityField::governor));
    // A city whose governor isn't found gets an empty cell, not the dash.
    return g ? g->GetFullName() : "";
}
std::string Serving(CGameData&, const CCity& c, const void*) {
    return Number(c.GetOfficerCount(CityOfficerList::Serving));
}
std::string CityTroops(CGameData&, const CCity& c, const void*) { return Number(c.Get(CityField::troops)); }
// Counts the occupied slots whose facility has an officer: five facilities of which two are
// staffed give "2". Slots without a record are skipped.
std::string StaffedFacilities(CGameData& db, const CCity& c, const void*) {
    int32_t n = 0;
    for (int32_t s = 0; s < kHouseSlotsPerCity; ++s)
        if (const CHouse* h = CityFacility(db, c, s); h && !h->IsEmpty() && h->GetOfficer()) ++n;
    return Number(n);
}
std::string BuiltFacilities(CGameData& db, const CCity& c, const void*) {
    return Number(CityCountFacilities(db, c, 1));
}
// From the reference city: empty for none or the same city, "-" when no march reaches it.
std::string MarchPeriod(CGameData& db, const CCity& c, const void* context) {
    const auto* ref = static_cast<const CCity*>(context);
    if (!ref || ref->GetId() == c.GetId()) return "";
    const int32_t n = MarchTurnsBetweenCities(db, ref->GetId(), c.GetId());
    // A march of 3 turns gives "3", while 0 or less gives the dash. The reference city itself was
    // already answered with an empty cell, so it never reaches this test.
    return n > 0 ? Number(n) : kNoValue;
}

// --- force list --------------------------------------------------------------------------

const CPerson* Ruler(CGameData& db, const CForce& f) { return FindPerson(db, f.Get(ForceField::ruler)); }

// The compatibility distance between the two rulers; empty without a viewing force.
std::string Compatibility(CGameData& db, const CForce& f, const void* context) {
    const auto* viewer = static_cast<const CForce*>(context);
    if (!viewer) return "";
    const CPerson* a = Ruler(db, f);
    const CPerson* b = Ruler(db, *viewer);
    // The distance is asked of the viewer's ruler about the listed force's ruler. If either ruler
    // can't be found, the dash shows.
    return a && b ? Number(b->GetCompatibilityDistance(*a)) : kNoValue;
}
// The force's relation towards the viewing force (100 while the viewer executes plan 7);
// empty without a viewer, "-" for none.
std::string Relation(CGameData& db, const CForce& f, const void* context) {
    const auto* viewer = static_cast<const CForce*>(context);
    if (!viewer) return "";
    // The order of the ids sets the direction: the listed force comes first, the viewer second.
    // The result can be the relation field's own none value, so it's tested against that field
    // before it is printed.
    const int32_t v = NegotiationQuery::RelationValue(db, f.GetId(), viewer->GetId());
    return IsFieldNone(ForceField::relation, v) ? kNoValue : Number(v);
}
std::string Fame(CGameData& db, const CForce& f, const void*) { return Number(ForceLevel(db, f)); }
// Goes through the whole item table and finds each item's owner, then compares his force. Items
// whose owner isn't found count for nobody, and each cell costs a full pass over the table.
std::string ForceTreasures(CGameData& db, const CForce& f, const void*) {
    int32_t n = 0;
    CItemElement& items = db.GetItemElement();
    for (uint32_t i = 0; i < items.GetCount(); ++i)
        if (const CItem* item = items.GetItem(i); item && item->IsValid()) {
            const CPerson* owner = FindPerson(db, item->GetOwnerId());
            if (owner && owner->GetForceId() == f.GetId()) ++n;
        }
    return Number(n);
}
// Counts the captives held in the force's cities, not its own officers held by others. Two cities
// with 3 and 2 prisoners give "5".
std::string Prisoners(CGameData& db, const CForce& f, const void*) {
    int32_t n = 0;
    for (int32_t c = 0; c < PlaceCode::kCityEnd; ++c)
        if (const CCity* city = FindCity(db, c); city && city->GetForceId() == f.GetId())
            n += city->GetOfficerCount(CityOfficerList::Prisoners);
    return Number(n);
}
// Adds one field over the force's districts; the field is a template argument, so gold and food
// share this code and still fit the table's function pointer.
template <const FieldSpec& Field>
std::string DistrictSum(CGameData&, const CForce& f, const void*) {
    // The sum is 64 bits wide so that adding several districts can't overflow 32 bits. It goes
    // straight to std::to_string because Number would narrow it again.
    int64_t sum = 0;
    int32_t count = 0;
    CDistrict* const* d = f.GetDistricts(&count);
    // Stops at the count or at the first null entry, so the districts have to stand at the front
    // of the array without gaps.
    for (int32_t i = 0; i < count && d[i]; ++i) sum += d[i]->Get(Field);
    return std::to_string(sum);
}
std::string ForceTroops(CGameData& db, const CForce& f, const void*) { return Number(ForceTotalTroops(db, f.GetId())); }

// --- troop type list ---------------------------------------------------------------------

template <const FieldSpec& Field>
std::string TroopValue(CGameData&, const CHeika& h, const void*) {
    return Number(h.Get(Field));
}

std::string CommandCost(CGameData&, const CTactics& t, const void*) { return Number(t.Get(TacticsField::commandCost)); }

// One row of a list: the caption and the function that writes the cell. The record type is part of
// the row type, so the compiler refuses an officer function in a city table.
template <class Record>
struct Column {
    const char* caption;
    std::string (*text)(CGameData&, const Record&, const void* context);
};

// Captions in Shift-JIS.
constexpr std::array<Column<CPerson>, 11> kOfficerColumns{{
    {column_captions::kAffiliation, Affiliation},            // 所属
    {column_captions::kTactic, TacticName},             // 戦法
    {column_captions::kRank, CourtRank},              // 官爵
    {column_captions::kLoyalty, Loyalty},                // 忠誠
    {column_captions::kCommandTroops, CommandTroops},  // 指揮兵力
    {column_captions::kTreasures, Treasures},              // 名品
    {column_captions::kStipend, Stipend},                // 俸禄
    {column_captions::kAbilities[0], Ability<0>},             // 統率
    {column_captions::kAbilities[1], Ability<1>},             // 武力
    {column_captions::kAbilities[2], Ability<2>},             // 知力
    {column_captions::kAbilities[3], Ability<3>},             // 政治
}};
// The row count in the type must match the rows listed. A spare row would hold a null caption,
// which Lookup can't compare.
constexpr std::array<Column<CCity>, 6> kCityColumns{{
    {column_captions::kGovernor, Governor},                          // 太守
    {column_captions::kServing, Serving},                           // 現役
    {column_captions::kTroops, CityTroops},                        // 兵力
    {column_captions::kStaffedFacilities, StaffedFacilities},  // 配属済施設
    {column_captions::kBuiltFacilities, BuiltFacilities},    // 建設済施設
    {column_captions::kTurns, MarchPeriod},       // 実行期間
}};
// The treasure and troop captions also stand in other lists' tables with other functions. That
// works because the list is chosen before the caption is looked up.
constexpr std::array<Column<CForce>, 8> kForceColumns{{
    {"\x91\x8A\x90\xAB", Compatibility},                 // 相性
    {"\x90\x53\x8F\xD8", Relation},                      // 心証
    {"\x96\xBC\x90\xBA", Fame},                          // 名声
    {column_captions::kTreasures, ForceTreasures},                // 名品
    {"\x95\xDF\x97\xB8", Prisoners},                     // 捕虜
    {"\x8B\xE0", DistrictSum<DistrictField::gold>},      // 金
    {"\x95\xBA\x97\xC6", DistrictSum<DistrictField::food>},  // 兵糧
    {column_captions::kTroops, ForceTroops},                   // 兵力
}};
constexpr std::array<Column<CHeika>, 7> kTroopTypeColumns{{
    {"\x8D\x55\x8C\x82", TroopValue<HeikaField::attack>},                  // 攻撃
    {"\x89\x93\x8D\x55", TroopValue<HeikaField::rangedAttack>},            // 遠攻
    {"\x94\x6A\x89\xF3", TroopValue<HeikaField::destruction>},             // 破壊
    {"\x96\x68\x8C\xE4", TroopValue<HeikaField::defense>},                 // 防御
    {"\x8B\x40\x93\xAE", TroopValue<HeikaField::mobility>},                // 機動
    {"\x8E\xCB\x92\xF6", TroopValue<HeikaField::range>},                   // 射程
    {column_captions::kSpecialAttack, TroopValue<HeikaField::specialAttack>},  // 特殊攻撃
}};

constexpr std::array<Column<CTactics>, 1> kTacticColumns{{
    {column_captions::kCommandCost, CommandCost},  // 消費采配
}};

// Compares caption contents, not pointers, so a caller may pass its own copy as long as the bytes
// are the same Shift-JIS text. The loyalty caption on the officer table gives "80" for a loyalty
// of 80; on the city table it matches no row and gives an empty string.
template <class Record, size_t N>
std::string Lookup(CGameData& db, const std::array<Column<Record>, N>& set, std::string_view caption,
                   const void* record, const void* context) {
    // Must come before the cast below, since the cell functions take a reference and don't test
    // for a missing record.
    if (!record) return "";
    for (const Column<Record>& c : set)
        if (caption == c.caption) return c.text(db, *static_cast<const Record*>(record), context);
    return "";
}

}  // namespace

std::string CGameColumnTexts::ColumnText(ColumnList list, std::string_view caption, const void* record,
                                         const void* context) {
    // The database is resolved on each call, so a source built with null asks for the program's
    // game data every time.
    CGameData& db = db_ ? *db_ : GetGameData();
    switch (list) {
        case ColumnList::Officer: return Lookup(db, kOfficerColumns, caption, record, context);
        case ColumnList::City: return Lookup(db, kCityColumns, caption, record, context);
        case ColumnList::Force: return Lookup(db, kForceColumns, caption, record, context);
        case ColumnList::TroopType: return Lookup(db, kTroopTypeColumns, caption, record, context);
        case ColumnList::Tactic: return Lookup(db, kTacticColumns, caption, record, context);
    }
    // Reached when the list value matches no case; a new list needs its own case and table, or its
    // cells stay empty.
    return "";
}
