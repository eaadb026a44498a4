/*
 * Turns a map mode and a city into the caption and value texts of the map's side page.
 * MapPageOfMode picks the page, MapPageRows gives its fixed row table, and BuildMapPage sizes the
 * text lists to that table when the page is set up. RefreshMapPage then blanks the changing texts
 * and lets one Fill function write them again for the current city. Values find their row by
 * caption, so the tables and the Fill functions have to use identical texts. BuildMapPage must
 * come before any refresh.
 */
#include "strategy/dialogs/mappages/MapPageTexts.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "data/Field.h"
#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Foreigner.h"
#include "data/records/Person.h"
#include "frame/text/SjisTexts.h"
#include "graphics/text/EnumNames.h"
#include "lists/ListRegistry.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/CityColumns.h"
#include "rules/cities/CityEconomy.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/ForeignDeals.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/forces/ForceQueries.h"
#include "rules/officers/Kinship.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/OfficerRules.h"
#include "rules/sorting/ColumnDescriptor.h"
#include "strategy/commands/ForceColourTints.h"

using columns::FullName;
using NegotiationQuery::AllianceMonths;
using NegotiationQuery::CeasefireMonths;
using NegotiationQuery::CityForce;
using NegotiationQuery::ForceFood;
using NegotiationQuery::ForceGold;
using NegotiationQuery::RelationValue;

namespace {

using Row = MapPageRowShape;

// Row pitch 30; the secret-plan pages leave a 6-pixel gap after their head rows.
constexpr Row kForceRows[] = {
    {SJ("勢力"), 0},      {SJ("名声"), 30},     {SJ("都市"), 60},     {SJ("現役"), 90},
    {SJ("総兵力"), 120},  {SJ("金"), 150},      {SJ("兵糧"), 180},    {SJ("心証"), 210},
    {SJ("関係"), 240},    {SJ("要請勢力"), 270}, {SJ("要請目標"), 300},
};
// These captions are also search keys: FillDistrictPage looks up each one among the district
// list's columns, so a changed text has to match there too.
constexpr Row kDistrictRows[] = {
    {SJ("軍団"), 0},       {SJ("勢力"), 30},      {SJ("都市"), 60},      {SJ("現役"), 90},
    {SJ("兵力"), 120},     {SJ("金"), 150},       {SJ("兵糧"), 180},     {SJ("攻略方針"), 210},
    {SJ("攻略目標"), 240}, {SJ("輸送方針"), 270}, {SJ("輸送目標"), 300},
};
// The seven equipment rows reuse the offsets 60 to 240 of the rows above them. FillCityPage gives
// them values in mode 3 alone.
constexpr Row kCityRows[] = {
    {SJ("都市"), 0},   {SJ("勢力"), 30},
    {SJ("太守"), 60},  {SJ("武将"), 90},  {SJ("兵力"), 120}, {SJ("傷兵"), 150},
    {SJ("防御"), 180}, {SJ("治安"), 210}, {SJ("特徴"), 240},
    {SJ("衝車"), 60, 250, 30, true},  {SJ("投石"), 90, 250, 30, true},  {SJ("重装"), 120, 250, 30, true},
    {SJ("大盾"), 150, 250, 30, true}, {SJ("虎鎧"), 180, 250, 30, true}, {SJ("戦車"), 210, 250, 30, true},
    {SJ("連弩"), 240, 250, 30, true},
};
// The points row is written once by BuildMapPage and carries the keep mark, so that RefreshMapPage
// does not blank it when the city changes.
constexpr Row kOwnAreaRows[] = {
    {SJ("残り秘策Ｐ"), 0, 250, 30, false, false, true},
    {SJ("都市"), 36}, {SJ("勢力"), 66}, {SJ("太守"), 96}, {SJ("現役"), 126},
    {SJ("兵力"), 156}, {SJ("防御"), 186}, {SJ("治安"), 216},
};
// The seven rows without a caption are plan rows. FillPlanListPage writes both their captions and
// values, and RowOf passes over them.
constexpr Row kPlanListRows[] = {
    {SJ("都市"), 0}, {SJ("勢力"), 30}, {SJ("太守"), 60},
    {SJ("発動中秘策"), 104, 120, 36, false, false, false, true},
    {"", 140, 250, 30, false, true}, {"", 170, 250, 30, false, true}, {"", 200, 250, 30, false, true},
    {"", 230, 250, 30, false, true}, {"", 260, 250, 30, false, true}, {"", 290, 250, 30, false, true},
    {"", 320, 250, 30, false, true},
};
constexpr Row kForcePlanRows[] = {
    {SJ("勢力"), 0, 250, 36}, {SJ("君主都市"), 30, 250, 36}, {SJ("発動中秘策"), 70, 250, 36},
    {SJ("残り期間"), 100, 250, 36},
};
// Holds the officer count 武将 where the own-area table holds 現役; AreaRows writes both and relies on
// Put to drop the one a page lacks.
constexpr Row kTargetRows[] = {
    {SJ("残り秘策Ｐ"), 0, 250, 30, false, false, true},
    {SJ("勢力"), 30}, {SJ("秘策成功率"), 60},
    {SJ("都市"), 96}, {SJ("太守"), 126}, {SJ("武将"), 156}, {SJ("兵力"), 186}, {SJ("防御"), 216},
    {SJ("治安"), 246},
};
constexpr Row kTribeRows[] = {
    {SJ("勢力名"), 0},   {SJ("相性"), 30}, {SJ("要請勢力"), 60},
    {SJ("要請目標"), 90}, {SJ("軍勢"), 120}, {SJ("総兵力"), 150},
};
constexpr Row kNegotiationRows[] = {
    {SJ("都市"), 0},   {SJ("勢力"), 30},  {SJ("太守"), 60},  {SJ("治安"), 90},  {SJ("金"), 120},
    {SJ("兵糧"), 150}, {SJ("兵力"), 180}, {SJ("防御"), 210}, {SJ("特徴"), 240},
};

// Text longer than 159 bytes is cut off, because snprintf keeps the last byte of the buffer for
// the terminator.
std::string Format(const char* format, auto... args) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}
std::string Number(int64_t v) { return std::to_string(v); }

// A caption the current page lacks is ignored, which lets pages share fill code. The state is
// written along with the value, so leaving it out resets it to 0.
void Put(MapPageTexts& out, std::string_view caption, std::string value, int32_t state = 0) {
    const int32_t row = out.RowOf(caption);
    if (row < 0) return;
    out.values[static_cast<std::size_t>(row)] = std::move(value);
    out.states[static_cast<std::size_t>(row)] = state;
}

CForce* ForceOfCity(CGameData& db, int32_t city) { return FindForce(db, CityForce(db, city)); }
std::string RulerName(const CForce* force) { return force ? GetForceNameText(force) : ""; }
std::string CityName(CGameData& db, int32_t city) {
    const CCity* c = FindCity(db, city);
    return c ? GetRecordName(*c) : "";
}
std::string GovernorName(CGameData& db, const CCity& city) {
    return FullName(FindPerson(db, city.Get(CityField::governor)));
}
// The defence score, "－" when no structure holds a value.
std::string Defence(const CCity& city) {
    const int32_t v = CityEntryScore(city);
    return v < 0 ? std::string(SJ("－")) : Number(v);
}
// Gives null for a negative type id and for an invalid record. The city and negotiation pages use
// that to leave their last rows and icons empty.
const CCityType* TypeOf(CGameData& db, const CCity& city) {
    const int32_t t = city.Get(CityField::cityType);
    if (t < 0) return nullptr;
    const CCityType* type = db.GetCityTypeElement().GetCityType(static_cast<uint32_t>(t));
    return type && type->IsValid() ? type : nullptr;
}

// "同盟 期間n" over "停戦 期間n"; empty without either (and outside 0-39).
std::string Treaty(CGameData& db, int32_t force, int32_t other) {
    if (other < 0 || other >= 40) return {};
    // The alliance is tested first and hides a ceasefire running at the same time: 12 alliance
    // months and 3 ceasefire months show as "同盟 期間12".
    if (const int32_t a = AllianceMonths(db, force, other); a > 0) return Format("%s %s%d", SJ("同盟"), SJ("期間"), a);
    if (const int32_t c = CeasefireMonths(db, force, other); c > 0)
        return Format("%s %s%d", SJ("停戦"), SJ("期間"), c);
    return {};
}

// The first seven rows of the force and diplomacy pages, and the request rows.
void ForceHead(CGameData& db, const CForce& force, MapPageTexts& out) {
    const int32_t id = force.GetId();
    Put(out, SJ("勢力"), RulerName(&force));
    Put(out, SJ("名声"), Number(ForceLevel(db, force)));
    Put(out, SJ("都市"), Number(CountForceCities(db, id)));
    Put(out, SJ("現役"), Number(GetForceTotals(db, id).serving));
    Put(out, SJ("総兵力"), Number(ForceTotalTroops(db, id)));
    Put(out, SJ("金"), Number(ForceGold(db, id)));
    Put(out, SJ("兵糧"), Number(ForceFood(db, id)));
}
void RequestRows(CGameData& db, const CForce& force, MapPageTexts& out) {
    const int32_t months = force.GetState(ForceStateField::requestMonths);
    // Without months left both request rows stay blank, whatever force and city the state still
    // holds.
    if (months <= 0) return;
    Put(out, SJ("要請勢力"), RulerName(FindForce(db, force.GetState(ForceStateField::requestForce))));
    Put(out, SJ("要請目標"),
        Format("%s %s%d", CityName(db, force.GetState(ForceStateField::requestTargetCity)).c_str(), SJ("期間"), months));
}
// "心証" and "関係" of force towards other.
void Standing(CGameData& db, const CForce& force, int32_t other, MapPageTexts& out) {
    // A force has no opinion of itself, so its own entry shows "-". The value runs from force
    // towards other, so the order of the arguments matters.
    Put(out, SJ("心証"), force.GetId() == other ? std::string("-") : Number(RelationValue(db, force.GetId(), other)));
    Put(out, SJ("関係"), Treaty(db, force.GetId(), other));
}

// The district list's text of the column the caption names.
std::string CorpsColumnText(const CDistrict& district, const char* caption) {
    const ListRegistryEntry* set = FindListByCode(35);
    if (!set) return {};
    for (int32_t c = 0; c < set->ColumnCount(); ++c)
        if (const ColumnDescriptor* d = set->column(c); d && std::string_view(ColumnCaption(d)) == caption)
            return ColumnText(d, &district);
    return {};
}

// The own-area and target pages share the rows of the city below the head rows.
void AreaRows(CGameData& db, const CCity& city, MapPageTexts& out) {
    Put(out, SJ("都市"), GetRecordName(city));
    Put(out, SJ("太守"), GovernorName(db, city));
    Put(out, SJ("現役"), Number(city.GetOfficerCount(CityOfficerList::Serving)));
    Put(out, SJ("武将"), Number(city.GetAllOfficerCount()));
    Put(out, SJ("兵力"), Number(city.Get(CityField::troops)));
    // A city whose gate maximum is 0 keeps a blank defence row here, while the city and
    // negotiation pages call Defence without this test.
    if (CityGateMaximum(db, city) > 0) Put(out, SJ("防御"), Defence(city));
    Put(out, SJ("治安"), Number(city.Get(CityField::publicOrder)));
}

}  // namespace

// Several modes share a page, and mode 7 splits by option: 0 gives the plan list and any other
// value the force's plan page. Unlisted modes such as 10 give None, a page without rows, for which
// a refresh writes no city texts.
MapPage MapPageOfMode(int32_t mode, int32_t option) {
    switch (mode) {
        case 0:
        case 5: return MapPage::Force;
        case 1: return MapPage::District;
        case 2: return MapPage::Diplomacy;
        case 3:
        case 4:
        case 8: return MapPage::City;
        case 6: return MapPage::OwnArea;
        case 7: return option == 0 ? MapPage::PlanList : MapPage::ForcePlan;
        case 9: return MapPage::Target;
        case 11: return MapPage::Tribe;
        case 12: return MapPage::Negotiation;
        default: return MapPage::None;
    }
}
// These are the modes that get a panel caption: modes 6 and 9 once from BuildMapPage, mode 2 on
// each refresh from FillDiplomacyPage.
bool MapModeHasCaptionPanel(int32_t mode) { return mode == 2 || mode == 6 || mode == 9; }
// Matches the modes whose pages are City or Negotiation, the two whose Fill functions set icons; a
// new mode on either page belongs here as well.
bool MapModeHasIcons(int32_t mode) { return mode == 3 || mode == 4 || mode == 8 || mode == 12; }

MapPageRowSlots MapPageSlots(MapPage page) {
    MapPageRowSlots s;
    // Five-character captions ("残り秘策Ｐ", "秘策成功率", "発動中秘策") need 104 pixels; the
    // other pages' captions are four characters at most, which leaves their values the 120
    // pixels of "同盟 期間12" and a request's target with its months.
    switch (page) {
        case MapPage::OwnArea:
        case MapPage::Target:
        case MapPage::PlanList:
        case MapPage::ForcePlan: s.captionWidth = 104; break;
        default: s.captionWidth = 84; break;
    }
    // The value starts where the caption ends, and its width shrinks by the same amount: a
    // 104-pixel caption leaves 20 pixels less than an 84-pixel one, with the 8 pixels on the right
    // unchanged.
    s.valueX = s.captionX + s.captionWidth;
    s.valueWidth = kMapPageWidth - s.valueX - 8;
    return s;
}

// The position of a row in its table is also its index in captions, values and states. The tables
// are constants, so the returned span stays valid for the whole run.
std::span<const MapPageRowShape> MapPageRows(MapPage page) {
    switch (page) {
        case MapPage::Force:
        case MapPage::Diplomacy: return kForceRows;
        case MapPage::District: return kDistrictRows;
        case MapPage::City: return kCityRows;
        case MapPage::OwnArea: return kOwnAreaRows;
        case MapPage::PlanList: return kPlanListRows;
        case MapPage::ForcePlan: return kForcePlanRows;
        case MapPage::Target: return kTargetRows;
        case MapPage::Tribe: return kTribeRows;
        case MapPage::Negotiation: return kNegotiationRows;
        case MapPage::None: break;
    }
    return {};
}

namespace {
// Borrowed, not owned: whoever publishes the info has to keep it alive until null or another
// pointer is published.
const HisakuMapInfo* gPublished = nullptr;
}
void PublishHisakuMapInfo(const HisakuMapInfo* info) { gPublished = info; }
const HisakuMapInfo* PublishedHisakuMapInfo() { return gPublished; }

const CHisaku* MapInfoPlan(CGameData& db, const HisakuMapInfo& info) {
    // The range test comes before the cast, as a negative id would turn into a huge unsigned
    // index.
    if (info.plan < 0 || info.plan >= 60) return nullptr;
    const CHisaku* plan = db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(info.plan));
    return plan && plan->IsValid() ? plan : nullptr;
}
// Gives -1 for "no chance to show". The value serves two readers: 70 appears on the target page as
// a success rate of 70％ and counts for the advisor as a counter chance of 30.
int32_t MapInfoChance(CGameData& db, const HisakuMapInfo& info, int32_t force) {
    if (force < 0 || force >= 40) return -1;
    const CForce* f = FindForce(db, force);
    // A force that already has plan 8 active is no target for plan 8, so its published chance is
    // passed over: force 5 with an entry of 40 still gives -1.
    if (f && info.plan == 8 && f->Get(ForceField::activeHisaku) == 8) return -1;
    return info.failChance[static_cast<std::size_t>(force)];
}
// Gives 0 for a city outside 0-39 instead of reading past the array.
uint32_t MapInfoColour(const HisakuMapInfo& info, int32_t city) {
    return city >= 0 && city < 40 ? info.colour[static_cast<std::size_t>(city)] : 0;
}

// Sets the page and sizes captions, values and states to its table together. Put and RowOf depend
// on that match, since an index found in the table is used on the lists without a further test.
void MapPageTexts::Build(MapPage p) {
    page = p;
    const auto rows = MapPageRows(p);
    captions.clear();
    for (const MapPageRowShape& r : rows) captions.emplace_back(r.caption);
    values.assign(rows.size(), std::string());
    states.assign(rows.size(), 0);
    panelCaption.clear();
    panelValue.clear();
    chipShown.fill(false);
    chipTint.fill(0);
    icons.fill(false);
    // -1 means the plan card is undecided; FillForcePlanPage sets 0 for a force without a valid
    // plan and 1 for one with a plan.
    cardShown = -1;
}
// Searches the fixed table, not the captions list, which changes at run time for plan rows. Those
// rows are skipped because their table caption is empty and would match an empty search text.
int32_t MapPageTexts::RowOf(std::string_view caption) const {
    const auto rows = MapPageRows(page);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].planRow && caption == rows[i].caption) return static_cast<int32_t>(i);
    return -1;
}
// The view points into the stored string, so it must not be kept past the next refresh. An unknown
// caption and a blank row both give an empty view.
std::string_view MapPageTexts::Value(std::string_view caption) const {
    const int32_t row = RowOf(caption);
    return row < 0 ? std::string_view() : std::string_view(values[static_cast<std::size_t>(row)]);
}
int32_t MapPageTexts::State(std::string_view caption) const {
    const int32_t row = RowOf(caption);
    return row < 0 ? 0 : states[static_cast<std::size_t>(row)];
}

// Does the part that does not depend on the city. Only modes 6 and 9 go past the return, as they
// show the chosen plan and its cost.
void BuildMapPage(CGameData& db, const MapPageInput& in, MapPageTexts& out) {
    out.Build(MapPageOfMode(in.mode, in.option));
    if (in.mode != 6 && in.mode != 9) return;
    out.panelCaption = SJ("選択秘策");
    const CHisaku* plan = in.info ? MapInfoPlan(db, *in.info) : nullptr;
    if (plan) out.panelValue = GetRecordName(*plan);
    const CPerson* user = in.info ? FindPerson(db, in.info->user) : nullptr;
    const CForce* force = user ? FindForce(db, user->GetForceId()) : nullptr;
    // The panel can already hold the plan's name here; without the user's force there are no
    // points to count, and the points row stays blank.
    if (!plan || !force) return;
    const int32_t points = force->GetState(ForceStateField::hisakuPoints);
    // Shows the points before and after paying: 500 points and a cost of 120 give " 500→ 380",
    // each number padded to four places.
    Put(out, SJ("残り秘策Ｐ"), Format(SJ("%4d→%4d"), points, points - GetHisakuCost(db, *user, in.info->plan)));
}

// Blanks first and fills afterwards, because the Fill functions return early on missing records
// and would otherwise leave the last city's texts on the page.
void RefreshMapPage(CGameData& db, const MapPageInput& in, MapPageTexts& out) {
    const auto rows = MapPageRows(out.page);
    // The second bound covers a text list that is shorter than its table, for example when Build
    // has not run for the page.
    for (std::size_t i = 0; i < rows.size() && i < out.values.size(); ++i) {
        if (!rows[i].keep) out.values[i].clear();
        out.states[i] = 0;
        if (rows[i].planRow) out.captions[i].clear();
    }
    // In modes 6 and 9 the caption comes from BuildMapPage and would not be written again, so it
    // has to survive the refresh.
    if (in.mode != 6 && in.mode != 9) out.panelCaption.clear();
    out.chipShown.fill(false);
    out.icons.fill(false);
    out.cardShown = -1;

    // Without a focused city the page stays blank except for the rows with the keep mark.
    if (in.focusCity < 0) {
        if (out.page == MapPage::PlanList) FillPlanListPage(db, -1, in.planSources, out);
        return;
    }
    // Most pages follow pageCity. Diplomacy, District and the city page in mode 4 follow focusCity
    // instead, so the two must not be swapped.
    const int32_t city = in.pageCity;
    switch (out.page) {
        case MapPage::Diplomacy: FillDiplomacyPage(db, in.focusCity, in.currentCity, in.captionPanel, out); break;
        case MapPage::Force: FillForcePage(db, city, out); break;
        case MapPage::District: FillDistrictPage(db, in.focusCity, out); break;
        case MapPage::City: FillCityPage(db, in.mode == 4 ? in.focusCity : city, in.mode, out); break;
        case MapPage::OwnArea: FillOwnAreaPage(db, city, out); break;
        case MapPage::PlanList: FillPlanListPage(db, city, in.planSources, out); break;
        case MapPage::ForcePlan: FillForcePlanPage(db, city, in.planCard, out); break;
        case MapPage::Target: FillTargetPage(db, city, in.info, out); break;
        case MapPage::Tribe: FillTribePage(db, city, out); break;
        case MapPage::Negotiation: FillNegotiationPage(db, city, out); break;
        case MapPage::None: break;
    }
}

void FillForcePage(CGameData& db, int32_t city, MapPageTexts& out) {
    const CForce* force = FindCity(db, city) ? ForceOfCity(db, city) : nullptr;
    if (!force) return;
    ForceHead(db, *force, out);
    const CForce* player = GetPlayerForce(db);
    if (!player) return;
    // The standing is this force's view of the player's, so the player's own cities show "-" for
    // 心証.
    Standing(db, *force, player->GetId(), out);
    RequestRows(db, *force, out);
}

// Two forces meet here: the focused city's owner fills the rows, and the current city's owner is
// the one the standing is measured against and whose name goes into the panel caption. Either may
// be missing, and the other's part is still written.
void FillDiplomacyPage(CGameData& db, int32_t focusCity, int32_t currentCity, bool captionPanel, MapPageTexts& out) {
    const CForce* focus = FindCity(db, focusCity) ? ForceOfCity(db, focusCity) : nullptr;
    const CForce* selected = FindCity(db, currentCity) ? ForceOfCity(db, currentCity) : nullptr;
    if (focus) {
        ForceHead(db, *focus, out);
        RequestRows(db, *focus, out);
    }
    // Without the caption panel the standing rows stay blank too, as nothing on the page would
    // name the force they refer to.
    if (!captionPanel) return;
    if (selected) {
        const std::string army = Format(SJ("%s軍"), RulerName(selected).c_str());
        out.panelCaption = Format(SJ("%sの外交関係"), army.c_str());
    }
    if (focus && selected) Standing(db, *focus, selected->GetId(), out);
}

void FillDistrictPage(CGameData& db, int32_t city, MapPageTexts& out) {
    const CCity* c = FindCity(db, city);
    const CDistrict* district = c ? FindDistrict(db, c->Get(CityField::district)) : nullptr;
    // A district whose force does not exist leaves the whole page blank.
    if (!district || !FindForce(db, district->Get(DistrictField::force))) return;
    for (const char* caption : {SJ("軍団"), SJ("勢力"), SJ("都市"), SJ("現役"), SJ("兵力"), SJ("金"), SJ("兵糧"),
                                SJ("攻略方針"), SJ("攻略目標"), SJ("輸送方針"), SJ("輸送目標")})
        Put(out, caption, CorpsColumnText(*district, caption));
}

// The order of the four entries is fixed: province seat, hostile neighbour, cut off, and the
// player's ruler being in the city. An unknown city gives four times false.
std::array<bool, 4> MapCityIcons(CGameData& db, int32_t city) {
    std::array<bool, 4> icons{};
    const CCity* c = FindCity(db, city);
    if (!c) return icons;
    icons[0] = c->Get(CityField::isProvinceSeat) != 0;
    icons[1] = CityHasHostileNeighbour(db, *c);
    icons[2] = c->IsCutOff() != 0;
    const CPerson* officer = FindPerson(db, GetPlayerRulerId(db));
    icons[3] = officer && officer->GetCityId() == city;
    return icons;
}

void FillCityPage(CGameData& db, int32_t city, int32_t mode, MapPageTexts& out) {
    const CCity* c = FindCity(db, city);
    if (!c) return;
    Put(out, SJ("都市"), GetRecordName(*c));
    Put(out, SJ("勢力"), RulerName(ForceOfCity(db, city)));
    Put(out, SJ("太守"), GovernorName(db, *c));
    Put(out, SJ("武将"), Number(c->GetAllOfficerCount()));
    Put(out, SJ("兵力"), Number(c->Get(CityField::troops)));
    Put(out, SJ("傷兵"), Number(c->Get(CityField::wounded)));
    Put(out, SJ("防御"), Defence(*c));
    const CCityType* type = TypeOf(db, *c);
    // Without a valid city type the rows so far stay, while public order, feature, equipment and
    // icons are left blank.
    if (!type) return;
    Put(out, SJ("治安"), Number(c->Get(CityField::publicOrder)));
    Put(out, SJ("特徴"), std::string(CityTypeName(db, *c)));
    if (mode == 3) {
        Put(out, SJ("衝車"), Number(c->Get(CityField::rams)));
        Put(out, SJ("投石"), Number(c->Get(CityField::catapults)));
        Put(out, SJ("重装"), Number(c->Get(CityField::heavyArmour)));
        Put(out, SJ("大盾"), Number(c->Get(CityField::greatShields)));
        Put(out, SJ("虎鎧"), Number(c->Get(CityField::tigerArmour)));
        Put(out, SJ("戦車"), Number(c->Get(CityField::chariots)));
        Put(out, SJ("連弩"), Number(c->Get(CityField::repeatingCrossbows)));
    }
    out.icons = MapCityIcons(db, city);
}

void FillNegotiationPage(CGameData& db, int32_t city, MapPageTexts& out) {
    const CCity* c = FindCity(db, city);
    if (!c) return;
    Put(out, SJ("都市"), GetRecordName(*c));
    Put(out, SJ("勢力"), RulerName(ForceOfCity(db, city)));
    Put(out, SJ("太守"), GovernorName(db, *c));
    Put(out, SJ("治安"), Number(c->Get(CityField::publicOrder)));
    // Gold and food belong to the district and not to the city, so two cities of one district show
    // the same amounts. Without a district both rows stay blank.
    if (const CDistrict* d = FindDistrict(db, c->Get(CityField::district))) {
        Put(out, SJ("金"), Number(d->Get(DistrictField::gold)));
        Put(out, SJ("兵糧"), Number(d->Get(DistrictField::food)));
    }
    Put(out, SJ("兵力"), Number(c->Get(CityField::troops)));
    Put(out, SJ("防御"), Defence(*c));
    if (!TypeOf(db, *c)) return;
    Put(out, SJ("特徴"), std::string(CityTypeName(db, *c)));
    out.icons = MapCityIcons(db, city);
}

// A city without an owner still gets its rows here, with an empty 勢力; the target page leaves such
// a city blank.
void FillOwnAreaPage(CGameData& db, int32_t city, MapPageTexts& out) {
    const CCity* c = FindCity(db, city);
    if (!c) return;
    Put(out, SJ("勢力"), RulerName(ForceOfCity(db, city)));
    AreaRows(db, *c, out);
}

void FillTargetPage(CGameData& db, int32_t city, const HisakuMapInfo* info, MapPageTexts& out) {
    const CCity* c = FindCity(db, city);
    if (!c) return;
    const CForce* force = ForceOfCity(db, city);
    if (!force) return;
    Put(out, SJ("勢力"), RulerName(force));
    const int32_t chance = info ? MapInfoChance(db, *info, force->GetId()) : -1;
    // -1 is a marker and must not reach the number format: it shows as "--％", while 65 shows as
    // "65％".
    Put(out, SJ("秘策成功率"), chance == -1 ? std::string(SJ("--％")) : Format(SJ("%d％"), chance));
    AreaRows(db, *c, out);
}

// sources holds one flag per city, and a flagged city adds a row for the plan its force has
// active. The rows are filled in order of city id, and the focused city's own rows are written
// last.
void FillPlanListPage(CGameData& db, int32_t city, std::span<const uint8_t> sources, MapPageTexts& out) {
    if (city < 0) return;
    const auto rows = MapPageRows(out.page);
    // Stays at rows.size() when the page has no plan rows, which the test below uses to skip the
    // list.
    std::size_t first = rows.size();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].planRow) {
            first = i;
            break;
        }
    // The size test has to come first, since the loop reads the flags 0 to 39 without another
    // check.
    if (sources.size() >= 40 && first < rows.size()) {
        int32_t used = 0;
        for (int32_t s = 0; s < 40; ++s) {
            if (!sources[static_cast<std::size_t>(s)]) continue;
            // Reached when all plan rows are taken and one more flag turns up. The last row is
            // then given up for a summary instead of a name.
            if (used == kMapPlanRows) {
                int32_t n = 0;
                for (int32_t k = s; k < 40; ++k) n += sources[static_cast<std::size_t>(k)] ? 1 : 0;
                const std::size_t last = first + kMapPlanRows - 1;
                out.chipShown[kMapPlanRows - 1] = false;
                out.captions[last].clear();
                // n counts the flags from s onwards, and the 1 added stands for the plan just
                // removed from the last row. With seven rows and eight flags n is 1, so the row
                // reads "他 2秘策" below six names.
                out.values[last] = Format(SJ("他%2d%s"), n + 1, SJ("秘策"));
                break;
            }
            const CForce* force = ForceOfCity(db, s);
            const int32_t planId = force ? force->Get(ForceField::activeHisaku) : -1;
            const CHisaku* plan = planId >= 0 ? db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(planId)) : nullptr;
            // A flagged city without a valid plan takes no row; used grows only after a row is
            // written, so the list has no gaps.
            if (!plan || !plan->IsValid()) continue;
            const std::size_t row = first + static_cast<std::size_t>(used);
            // Written straight into the lists, since Put cannot find plan rows by caption.
            out.captions[row] = RulerName(force);
            out.values[row] = GetRecordName(*plan);
            // Chips are counted from the first plan row, not from the top of the page: the third
            // plan sits in row first + 2 and uses chip 2.
            out.chipShown[static_cast<std::size_t>(used)] = true;
            out.chipTint[static_cast<std::size_t>(used)] = GetForceColorTint(force->Get(ForceField::colour), 0);
            ++used;
        }
    }
    const CCity* c = FindCity(db, city);
    if (!c) return;
    Put(out, SJ("都市"), GetRecordName(*c));
    Put(out, SJ("勢力"), RulerName(ForceOfCity(db, city)));
    Put(out, SJ("太守"), GovernorName(db, *c));
}

void FillForcePlanPage(CGameData& db, int32_t city, bool planCard, MapPageTexts& out) {
    const CForce* force = FindCity(db, city) ? ForceOfCity(db, city) : nullptr;
    if (!force) return;
    Put(out, SJ("勢力"), RulerName(force));
    const CPerson* ruler = FindPerson(db, force->Get(ForceField::ruler));
    // The seat shown is the city the ruler is in now. If he has none, the page ends with the
    // force's name.
    const CCity* seat = ruler ? FindCity(db, ruler->GetCityId()) : nullptr;
    if (!seat) return;
    Put(out, SJ("君主都市"), GetRecordName(*seat));
    // Returning here leaves cardShown at -1, which keeps "no card asked for" apart from the 0 of a
    // force without a plan.
    if (!planCard) return;
    const int32_t planId = force->Get(ForceField::activeHisaku);
    const CHisaku* plan = planId >= 0 && planId < 60 ? db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(planId)) : nullptr;
    if (!plan || !plan->IsValid()) {
        out.cardShown = 0;
        return;
    }
    out.cardShown = 1;
    // Both rows get the same state, 4 while the force is under plan 8 and 0 otherwise; readers get
    // it back through State.
    const int32_t state = force->IsUnderHisaku(8) ? 4 : 0;
    Put(out, SJ("発動中秘策"), GetRecordName(*plan), state);
    Put(out, SJ("残り期間"), Number(force->Get(ForceField::hisakuTurns)), state);
}

void FillTribePage(CGameData& db, int32_t city, MapPageTexts& out) {
    const CCity* c = FindCity(db, city);
    if (!c) return;
    // A negative id means that no tribe belongs to the city, and the page stays blank.
    const int32_t foreignId = CityForeignerForceId(db, *c);
    if (foreignId < 0) return;
    CForeignerForce* foreign = db.GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(foreignId));
    if (!foreign || !foreign->IsValid()) return;
    // Fetched early but tested further down, so a missing tribe record costs only the last two
    // rows and not the name and request.
    const CForeigner* tribe = GetForeignTribeOfForce(db, foreignId);
    Put(out, SJ("勢力名"), std::string(foreign->GetKingdomName(db)));
    if (const CForce* player = GetPlayerForce(db)) {
        // The affinity is between the two rulers, the foreign force's and the player's, and is
        // shown as a grade name instead of a number.
        const int32_t band = GetOfficerAffinityBand(db, foreign->Get(ForceField::ruler), player->Get(ForceField::ruler));
        Put(out, SJ("相性"), GetGradeName(band));
    }
    // Unknown ids give empty texts in both request rows, as RulerName and CityName return "" when
    // no record is found.
    Put(out, SJ("要請勢力"), RulerName(FindForce(db, foreign->GetState(ForceStateField::requestForce))));
    Put(out, SJ("要請目標"), CityName(db, foreign->GetState(ForceStateField::requestTargetCity)));
    if (!tribe) return;
    Put(out, SJ("軍勢"), Format(SJ("%s勢"), GetRecordName(*tribe)));
    constexpr FieldSpec kTribeTroops = Bits(14, 0, 20);
    Put(out, SJ("総兵力"), Number(tribe->Get(kTribeTroops)));
}
