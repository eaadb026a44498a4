// Seasonal city disasters in the quarter months: epidemics and locusts end,
// spread and break out, floods strike a river basin in month 3, droughts a
// cluster of cities in month 6. City technology 5 lessens the losses and
// keeps officers healthy.
#include <algorithm>
#include <array>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "rules/cities/CityEconomy.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"
#include "sound/SoundService.h"
#include "ui/ForceMapService.h"
#include "strategy/month/MonthEnd.h"
#include "strategy/month/MonthEndShared.h"

namespace {

using Marks = std::array<uint8_t, 40>;
constexpr int64_t kMaxTroops = 999999;
constexpr int32_t kProtectingTech = 5;
constexpr int32_t kTransport = 11;

// The city list has six fixed places and -1 fills the unused ones, so readers must skip negative
// ids.
struct Basin {
    const char* name;  // Shift-JIS
    std::array<int32_t, 6> cities;
};
// "遼水・濡水流域", "渭水流域", "黄河下流域", "長江上流域", "長江中流域", "長江下流域", "淮河流域", "漢水流域"
constexpr Basin kBasins[8] = {
    {"\x97\xc9\x90\x85\x81\x45\x94\x47\x90\x85\x97\xac\x88\xe6", {0, 1, 2, -1, -1, -1}},
    {"\x9f\xcd\x90\x85\x97\xac\x88\xe6", {16, 15, 14, -1, -1, -1}},
    {"\x89\xa9\x89\xcd\x89\xba\x97\xac\x88\xe6", {11, 10, 7, 3, 6, 4}},
    {"\x92\xb7\x8d\x5d\x8f\xe3\x97\xac\x88\xe6", {38, 36, 37, 34, 39, -1}},
    {"\x92\xb7\x8d\x5d\x92\x86\x97\xac\x88\xe6", {29, 27, 30, 31, 32, 33}},
    {"\x92\xb7\x8d\x5d\x89\xba\x97\xac\x88\xe6", {23, 19, 20, 21, 22, -1}},
    {"\x9f\xcc\x89\xcd\x97\xac\x88\xe6", {8, 9, 18, 13, 12, -1}},
    {"\x8a\xbf\x90\x85\x97\xac\x88\xe6", {35, 28, 26, 25, 24, -1}},
};

// Filters out records that are found but not valid, so callers need only one null test.
CCity* ExistingCity(CGameData& db, int32_t id) {
    CCity* c = FindCity(db, id);
    return c && c->IsValid() ? c : nullptr;
}

int32_t P(int index) { return GetAdjustParamValue(index); }
// A loss in percent below 0 counts as 0: disasters never add.
int64_t Loss(int64_t percent) { return std::max<int64_t>(0, percent); }

bool Tech5(CGameData& db, const CCity& city) { return CityCanUseTech(db, city, kProtectingTech); }

// The existing neighbours of a city in slot order.
int32_t Neighbours(CGameData& db, const CCity& city, std::array<int32_t, 6>& out) {
    // The result is packed: missing neighbours leave no gap. Places from the returned count onward
    // are not written, so a reused array may still hold ids from an earlier city there. The array
    // has six places, which neighbours.count must not exceed.
    int32_t n = 0;
    for (int i = 0; i < CityField::neighbours.count; ++i) {
        const int32_t id = city.Get(CityField::neighbours, i);
        if (ExistingCity(db, id)) out[static_cast<std::size_t>(n++)] = id;
    }
    return n;
}

// A transport of the home city loses n of its troops: they leave the city's goods on the road
// as well (a unit of none, -1, carries nothing), so that the road keeps what the units carry.
void SubtractUnitTroops(CActionUnit& unit, CCity& home, int64_t n) {
    const int32_t before = unit.Get(ActionUnitField::troops);
    const int64_t v = static_cast<int64_t>(before) - n;
    // A loss larger than the load turns the unit into one of none (-1), while a load used up
    // exactly stays at 0.
    unit.Set(ActionUnitField::troops, v < 0 ? -1 : static_cast<int32_t>(std::min<int64_t>(v, 1000000)));
    // The loss is measured from the stored value with -1 counted as 0, so the home city gives up
    // only what the unit really had. A unit of 500 that should lose 600 becomes -1 and the pending
    // troops fall by 500, not by 600 or 501.
    const int64_t lost = std::max<int32_t>(before, 0) - std::max<int32_t>(unit.Get(ActionUnitField::troops), 0);
    if (lost != 0)
        home.SetPendingTroops(static_cast<int32_t>(std::clamp<int64_t>(home.GetPendingTroops() - lost, INT32_MIN, INT32_MAX)));
}

// The reserve is the wounded field, from which UpdateCityTroops later returns a monthly share to
// the troops.
void AddCityReserve(CCity& city, int64_t n) {
    city.Set(CityField::wounded, static_cast<int32_t>(std::clamp<int64_t>(city.Get(CityField::wounded) + n, 0, kMaxTroops)));
}

// Calls f(unit, troops) for every transport placed in the city with troops.
template <typename F>
void ForEachTransportIn(CGameData& db, int32_t city, F f) {
    for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
        CActionUnit* unit = db.GetActionUnitElement().GetActionUnit(u);
        if (!unit || unit->Get(ActionUnitField::command) != kTransport || unit->Get(ActionUnitField::homeCity) != city)
            continue;
        // A load of 0 is still passed to f; only -1 is left out.
        const int32_t t = unit->Get(ActionUnitField::troops);
        if (t != -1) f(*unit, static_cast<int64_t>(t));
    }
}

// The figures of one run of ProcessSeasonalCityEvents. The force, officer, wanderer and level
// numbers serve as keys for the random draws, not as strengths of a disaster.
struct SeasonState {
    int32_t forces = 0;      // F
    int32_t officers = 0;    // O
    int32_t wanderers = 0;   // W
    int32_t lowLevel = 100;  // Lmin
    int32_t highLevel = 0;   // Lmax
    // Numbers of cities with epidemic, locusts, drought and flood, in this order. They are counted
    // once at the start; an outbreak then overwrites b, c or d so that the outbreak tests after it
    // see it.
    int32_t a = 0, b = 0, c = 0, d = 0;
    Marks epidemic{}, locusts{}, drought{}, flood{};
    bool epidemicEnded = false, locustsEnded = false, locustOutbreak = false;
};

// The marks are emptied first, so an array can be reused. The count equals the number of marks
// set.
int32_t CountFlag(CGameData& db, const FieldSpec& flag, Marks& marks) {
    marks.fill(0);
    int32_t n = 0;
    for (int32_t c = 0; c < kCityCount; ++c)
        if (const CCity* city = ExistingCity(db, c); city && city->Get(flag) != 0) {
            marks[static_cast<std::size_t>(c)] = 1;
            ++n;
        }
    return n;
}

// Uses FindCity, not ExistingCity, so the flag also disappears from records that are not valid at
// the moment.
void ClearFlagEverywhere(CGameData& db, const FieldSpec& flag) {
    for (int32_t c = 0; c < kCityCount; ++c)
        if (CCity* city = FindCity(db, c)) city->Set(flag, 0);
}

// Decides between two wordings of an announcement. It reads the facility value as it is now, so it
// has to run before the damage, which can itself bring a value down to 0.
bool AnyMarkedAtZero(CGameData& db, const Marks& marks) {
    for (int32_t c = 0; c < kCityCount; ++c)
        if (marks[static_cast<std::size_t>(c)])
            if (const CCity* city = ExistingCity(db, c); city && city->Get(CityField::publicOrder) == 0) return true;
    return false;
}

// Ids outside the city range are dropped and a repeated id gives one mark.
Marks MarksOf(const std::vector<int32_t>& cities) {
    Marks m{};
    for (int32_t c : cities)
        if (c >= 0 && c < kCityCount) m[static_cast<std::size_t>(c)] = 1;
    return m;
}

// The marks are a copy taken by the caller beforehand, so the cities can still be blinked whatever
// happens to the flags, which are cleared last.
void AnnounceEnd(MonthEndContext& ctx, int32_t message, const Marks& marks, const FieldSpec& flag) {
    PlaySound(20);
    MonthMessage(message).Show(ctx.db);
    BlinkCities(ctx.map, marks, 7);
    ClearFlagEverywhere(ctx.db, flag);
}

// One protected city among the marked ones is enough for the note, and it is shown at most once.
void ShowCityTech5Note(CGameData& db, const Marks& marks) {
    for (int32_t c = 0; c < kCityCount; ++c)
        if (marks[static_cast<std::size_t>(c)])
            if (const CCity* city = ExistingCity(db, c); city && Tech5(db, *city)) {
                MonthMessage(5159).Record(RecordKind::CityTech, kProtectingTech).Show(db);
                return;
            }
}

// Picks the officer with the higher court rank (smaller value); ties are drawn.
int32_t PickHigherRanked(CGameData& db, int32_t candidate, int32_t best) {
    // A missing officer loses to one who exists, and -1 comes back when both are missing. This
    // lets callers start with -1 and feed in candidates one by one.
    const CPerson* c = FindPerson(db, candidate);
    const CPerson* b = FindPerson(db, best);
    if (!c) return b ? best : -1;
    if (!b) return candidate;
    const int32_t rc = c->Get(PersonField::courtRank), rb = b->Get(PersonField::courtRank);
    if (rc != rb) return rc < rb ? candidate : best;
    return SeededRandom(db, 1, 0, 0, 0, 0) == 1 ? candidate : best;
}

// Damage mode: the exposed healthy officers fall ill. Announce mode: the
// player's most prominent officer among them (who then falls ill), -1 none.
int32_t ExposeCityOfficers(MonthEndContext& ctx, const CCity& city, bool damage) {
    // The draw is keyed by the officer's id alone, so the announce pass and the damage pass select
    // the same officers. The announce pass must come first, because officers who are already ill
    // are skipped.
    CGameData& db = ctx.db;
    if (Tech5(db, city)) return -1;
    // With a parameter of 20 the threshold is 80, so an officer is exposed on a draw of 80 or
    // more. A higher parameter means more illness.
    const int32_t threshold = 100 - P(591);
    int32_t best = -1;
    for (int32_t id : CityOfficerIds(city, CityOfficerList::Serving)) {
        CPerson* p = FindPerson(db, id);
        if (!p || p->Get(PersonField::injury) != 0 || SeededRandom(db, 99, p->GetId(), 0, 0, 0) < threshold) continue;
        if (damage) p->Set(PersonField::injury, 2);
        else if (ctx.playerId >= 0 && p->GetForceId() == ctx.playerId) best = PickHigherRanked(db, p->GetId(), best);
    }
    return best;
}

// The loss is the lower bound plus a draw, scaled to a percentage when the city has technology 5.
// With a lower bound of 50, a draw of 20 and a percentage of 50, the loss is 70 x 50 / 100 = 35.
// The value stops at 0.
void ReduceFacilityValue(CGameData& db, CCity& city) {
    const int32_t low = P(985);
    // The bound is kept at 0 or above even when the upper parameter is smaller than the lower one.
    const int32_t r = SeededRandom(db, std::max(0, P(986) - low), city.GetId(), 0, 0, 0);
    const int64_t m = Tech5(db, city) ? P(987) : 100;
    const int64_t loss = Loss((static_cast<int64_t>(low) + r) * m / 100);
    city.Set(CityField::publicOrder, static_cast<int32_t>(std::max<int64_t>(0, city.Get(CityField::publicOrder) - loss)));
}

void ApplyEpidemicDamage(MonthEndContext& ctx, CCity& city) {
    CGameData& db = ctx.db;
    const bool held = FindForce(db, city.GetForceId()) != nullptr;
    // The technology subtracts percentage points, it does not scale. With parameters 20 and 8, a
    // protected city loses 12 percent and an unprotected held city 20. An unheld city without the
    // technology loses no troops, yet its facility value still drops.
    const int64_t l = Loss(Tech5(db, city) ? P(18) - P(829) : (held ? P(18) : 0));
    const int64_t troops = city.Get(CityField::troops);
    // Division rounds the loss down: 12 percent of 10,001 is 1200, leaving 8801. Unlike in a
    // flood, none of the lost troops reach the reserve.
    city.Set(CityField::troops, static_cast<int32_t>(std::clamp<int64_t>(troops - troops * l / 100, 0, kMaxTroops)));
    // The same percentage is applied to each transport on its own load, so rounding happens per
    // unit.
    ForEachTransportIn(db, city.GetId(), [&](CActionUnit& unit, int64_t t) { SubtractUnitTroops(unit, city, t * l / 100); });
    ExposeCityOfficers(ctx, city, true);
    ReduceFacilityValue(db, city);
}

// Takes the number n of the force's newly struck cities and lowers the food of all its districts,
// not just the districts of those cities. LandLocusts must have set the flags already, because the
// protected cities are found by them.
void ApplyLocustFoodLoss(CGameData& db, int32_t force, int32_t n) {
    const int32_t cities = CountForceCities(db, force);
    // Also guards the division by the number of cities below.
    if (cities <= 0) return;
    std::array<int32_t, 40> ids{};
    const int32_t count = ListForceCityIds(db, force, ids);
    int32_t m = 0;
    for (int32_t i = 0; i < count; ++i)
        if (const CCity* c = FindCity(db, ids[static_cast<std::size_t>(i)]); c && c->Get(CityField::locusts) && Tech5(db, *c))
            ++m;
    // With n = 2, one protected city and 8 cities in all, the loss is (2 - 1 + 1) x 100 / 8 = 25
    // percent, cut down to the parameter if that is lower. Protected cities struck in an earlier
    // quarter count in m too, so the term can fall below 0, which Loss turns into 0.
    const int64_t loss = std::min<int64_t>(P(592), Loss(static_cast<int64_t>(n - m + 1) * 100 / cities));
    for (int32_t d = 0; d < 40; ++d) {
        CDistrict* district = FindDistrict(db, d);
        if (!district || district->GetForceId() != force) continue;
        const int64_t food = district->Get(DistrictField::food);
        district->Set(DistrictField::food, static_cast<int32_t>(std::clamp<int64_t>(food - food * loss / 100, 0, 10000000)));
    }
}

// One defence value: v > 0 becomes max(1, (100 - p) x v / 100), at most cap.
void DamageDefence(CCity& city, const FieldSpec& field, int i, int64_t p, int64_t cap) {
    const int64_t v = city.Get(field, i);
    // A value of 0 is left alone; otherwise the minimum of 1 below would bring back a defence that
    // no longer stands. With p = 30 a value of 1 stays 1, and 500 becomes 350 or the cap if that
    // is lower.
    if (v <= 0) return;
    city.Set(field, static_cast<int32_t>(std::min(cap, std::max<int64_t>(1, (100 - p) * v / 100))), i);
}

// Twice the loss percentage leaves the troops and one half of it goes to the reserve, so half of
// the men are gone for good. With 1000 troops and 10 percent, the reserve gains 100 and 800 troops
// remain.
void ApplyFloodDamage(CGameData& db, CCity& city) {
    const bool held = FindForce(db, city.GetForceId()) != nullptr;
    const bool tech5 = Tech5(db, city);
    // Unheld cities get 0 percent here and for the defences, so only the caps and the facility
    // loss touch them.
    const int64_t l = held ? Loss(P(589) - (tech5 ? P(831) : 0)) : 0;
    const int64_t troops = city.Get(CityField::troops);
    AddCityReserve(city, troops * l / 100);
    // The product is doubled before the division, so the two roundings can differ: 55 troops at 10
    // percent give 5 to the reserve and lose 11.
    city.Set(CityField::troops, static_cast<int32_t>(std::clamp<int64_t>(troops - 2 * troops * l / 100, 0, kMaxTroops)));
    ForEachTransportIn(db, city.GetId(), [&](CActionUnit& unit, int64_t t) {
        // The saved part of a transport's load goes to the city's reserve, not back to the unit.
        AddCityReserve(city, t * l / 100);
        SubtractUnitTroops(unit, city, 2 * t * l / 100);
    });
    const int64_t p = held ? Loss(P(590) - (tech5 ? P(832) : 0)) : 0;
    // The order here is gates, pass, keep, posts, which is not the order of the fields in Side.
    // The indices in the loop below follow this array.
    const int64_t caps[4] = {CityGateMaximum(db, city), CityPassMaximum(db, city), CityKeepMaximum(db, city),
                             CityPostMaximum(db, city)};
    // Holds pointers to the field descriptions, so both battlefields go through the same code. A
    // pass or keep is one value; gates and posts are arrays with their own count.
    struct Side {
        const FieldSpec* exists;
        const FieldSpec *pass, *gates, *keep, *posts;
    };
    const Side sides[2] = {
        {&CityField::battlefieldA, &CityField::passDefenceA, &CityField::gateDefenceA, &CityField::keepDefenceA,
         &CityField::postDefenceA},
        {&CityField::battlefieldB, &CityField::passDefenceB, &CityField::gateDefenceB, &CityField::keepDefenceB,
         &CityField::postDefenceB},
    };
    for (const Side& s : sides) {
        // A city can lack one of the battlefields; its defence fields are then not touched.
        if (city.IsNone(*s.exists)) continue;
        DamageDefence(city, *s.pass, 0, p, caps[1]);
        for (int i = 0; i < s.gates->count; ++i) DamageDefence(city, *s.gates, i, p, caps[0]);
        DamageDefence(city, *s.keep, 0, p, caps[2]);
        for (int i = 0; i < s.posts->count; ++i) DamageDefence(city, *s.posts, i, p, caps[3]);
    }
    ReduceFacilityValue(db, city);
}

// Kind 0 is a new outbreak and any other kind a spread. It has to run before LandEpidemic, while
// the facility values are still undamaged.
void AnnounceEpidemic(MonthEndContext& ctx, const Marks& marks, int32_t officer, int kind) {
    CGameData& db = ctx.db;
    PlaySound(38);
    const bool zero = AnyMarkedAtZero(db, marks);
    MonthMessage(zero ? (kind == 0 ? 10054 : 10055) : (kind == 0 ? 10056 : 10057)).ShowWithPicture(db, 72);
    ShowCityTech5Note(db, marks);
    BlinkCities(ctx.map, marks, 7);
    // Without an exposed officer of the player, or without a ruler for his force, the speech is
    // left out.
    const CPerson* p = FindPerson(db, officer);
    const int32_t ruler = p ? ForceRulerId(db, p->GetForceId()) : -1;
    if (p && ruler >= 0) MonthMessage(10067).Person(officer).Person(ruler).Say(db, officer);
}

// Kind has the same meaning as in AnnounceEpidemic, and the call must likewise come before
// LandLocusts. There is no officer speech, since locusts harm food and facility values only.
void AnnounceLocusts(MonthEndContext& ctx, const Marks& marks, int kind) {
    CGameData& db = ctx.db;
    PlaySound(37);
    const bool zero = AnyMarkedAtZero(db, marks);
    MonthMessage(zero ? (kind == 0 ? 10059 : 10060) : (kind == 0 ? 10061 : 10062)).ShowWithPicture(db, 71);
    ShowCityTech5Note(db, marks);
    BlinkCities(ctx.map, marks, 7);
}

// The player's most prominent officer who will fall ill in the cities.
int32_t ExposedPlayerOfficer(MonthEndContext& ctx, const std::vector<int32_t>& cities) {
    // A trial run that changes no officer: the best of each city competes with the best so far, so
    // one name remains for all the cities.
    int32_t best = -1;
    for (int32_t c : cities)
        if (const CCity* city = ExistingCity(ctx.db, c))
            best = PickHigherRanked(ctx.db, ExposeCityOfficers(ctx, *city, false), best);
    return best;
}

// Locusts reach the cities: each newly affected held city loses facility
// value and counts for its force's food loss; all get the flag.
void LandLocusts(CGameData& db, const std::vector<int32_t>& cities) {
    std::array<int32_t, 40> perForce{};
    for (int32_t c : cities) {
        CCity* city = ExistingCity(db, c);
        if (!city) continue;
        const int32_t force = city->GetForceId();
        // Cities already flagged are not damaged or counted a second time. The range test protects
        // the index into perForce.
        if (force >= 0 && force < 40 && !city->Get(CityField::locusts)) {
            ++perForce[static_cast<std::size_t>(force)];
            ReduceFacilityValue(db, *city);
        }
    }
    // The flags must be set before the food pass, because ApplyLocustFoodLoss looks for protected
    // cities among the flagged ones.
    for (int32_t c : cities)
        if (CCity* city = FindCity(db, c)) city->Set(CityField::locusts, 1);
    for (int32_t f = 0; f < 40; ++f)
        if (perForce[static_cast<std::size_t>(f)] > 0) ApplyLocustFoodLoss(db, f, perForce[static_cast<std::size_t>(f)]);
}

void LandEpidemic(MonthEndContext& ctx, const std::vector<int32_t>& cities) {
    for (int32_t c : cities) {
        CCity* city = FindCity(ctx.db, c);
        if (!city) continue;
        // The test has to precede setting the flag; the other way round no city would ever be
        // damaged.
        if (!city->Get(CityField::plague)) ApplyEpidemicDamage(ctx, *city);
        city->Set(CityField::plague, 1);
    }
}

// The unaffected neighbours of affected cities that stay by chance (param);
// an empty result when there was no candidate at all is told apart by *any.
std::vector<int32_t> SpreadCandidates(CGameData& db, const FieldSpec& flag, int32_t count, int32_t param, bool* any) {
    std::vector<int32_t> candidates;
    // A city bordering two affected ones would otherwise be listed twice and announced and drawn
    // for twice.
    Marks seen{};
    for (int32_t c = 0; c < kCityCount; ++c) {
        const CCity* city = ExistingCity(db, c);
        if (!city || !city->Get(flag)) continue;
        for (int i = 0; i < CityField::neighbours.count; ++i) {
            const int32_t n = city->Get(CityField::neighbours, i);
            const CCity* nb = ExistingCity(db, n);
            if (!nb || nb->Get(flag) || seen[static_cast<std::size_t>(n)]) continue;
            seen[static_cast<std::size_t>(n)] = 1;
            candidates.push_back(n);
        }
    }
    *any = !candidates.empty();
    std::vector<int32_t> staying;
    for (int32_t c : candidates)
        if (SeededRandom(db, 99, c, count, 0, 0) < param) staying.push_back(c);
    return staying;
}

}  // namespace

// Fills the list with a first city and others connected to it and returns its length. Without
// widen only direct neighbours of the first city are tried, so the list may stay shorter than the
// drawn size. The list never grows beyond the size, except that the first city is always in it.
int32_t PickDisasterCluster(CGameData& db, std::vector<int32_t>& list, int32_t key, int32_t sizeKey, int32_t base,
                            int32_t extra, bool widen) {
    list.clear();
    Marks marks{};
    // The drought call passes 4 for both base and extra, so a draw of 3 asks for 7 cities.
    const int32_t size = SeededRandom(db, extra, sizeKey, 0, 0, 0) + base;
    const int32_t first = SeededRandom(db, 39, key, 0, 0, 0);
    list.push_back(first);
    marks[static_cast<std::size_t>(std::clamp(first, 0, kCityCount - 1))] = 1;
    // Captures by reference, so it follows the growing list. With size 4 and one city listed it
    // gives 2; with three listed it gives 0 and only a draw of 0 still passes.
    const auto room = [&] { return size - static_cast<int32_t>(list.size()) - 1; };
    if (const CCity* city = ExistingCity(db, first)) {
        std::array<int32_t, 6> nb{};
        const int32_t n = Neighbours(db, *city, nb);
        for (int32_t i = 0; i < n && static_cast<int32_t>(list.size()) < size; ++i) {
            const int32_t id = nb[static_cast<std::size_t>(i)];
            if (marks[static_cast<std::size_t>(id)]) continue;
            if (SeededRandom(db, n - 1, id, 0, 0, 0) <= room()) {
                list.push_back(id);
                marks[static_cast<std::size_t>(id)] = 1;
            }
        }
    }
    while (widen && static_cast<int32_t>(list.size()) < size) {
        // The sum of neighbour counts is taken once per walk, before the list grows, and sets the
        // bound for all draws of that walk. A larger frontier makes each single city less likely.
        int32_t total = 0;
        std::array<int32_t, 6> nb{};
        for (int32_t id : list)
            if (const CCity* c = ExistingCity(db, id)) total += Neighbours(db, *c, nb);
        const std::size_t before = list.size();
        // The list grows while it is walked, so cities added in this walk have their own
        // neighbours tried as well. An index is needed because push_back can invalidate iterators.
        for (std::size_t k = 0; k < list.size() && static_cast<int32_t>(list.size()) < size; ++k) {
            const CCity* c = ExistingCity(db, list[k]);
            if (!c) continue;
            const int32_t n = Neighbours(db, *c, nb);
            for (int32_t i = 0; i < n && static_cast<int32_t>(list.size()) < size; ++i) {
                const int32_t id = nb[static_cast<std::size_t>(i)];
                if (marks[static_cast<std::size_t>(id)]) continue;
                // Neighbours returns existing cities only, so the pointer is not null here. The
                // key is the province: cities of one province get the same draw within a walk, and
                // only the shrinking room can treat them differently.
                const int32_t wkey = ExistingCity(db, id)->Get(CityField::province);
                if (SeededRandom(db, total - 1, wkey, 0, 0, 0) <= room()) {
                    list.push_back(id);
                    marks[static_cast<std::size_t>(id)] = 1;
                }
            }
        }
        // A walk that adds no city would repeat with the same keys forever.
        if (list.size() == before) break;
    }
    return static_cast<int32_t>(list.size());
}

// Old disasters end or spread first, then new ones are tried in the order flood, drought, locusts,
// epidemic. The order matters, since an outbreak sets the counts and flags that the later tests
// read.
void ProcessSeasonalCityEvents(MonthEndContext& ctx) {
    NoteMonthEndStep("ProcessSeasonalCityEvents");
    CGameData& db = ctx.db;
    const int32_t month = db.GetCurrentMonth();
    if (!IsQuarterMonth(month)) return;
    SeasonState s;
    for (int32_t f = 0; f < 40; ++f)
        if (const CForce* force = FindForce(db, f)) {
            ++s.forces;
            const int32_t level = ForceLevel(db, *force);
            s.lowLevel = std::min(s.lowLevel, level);
            s.highLevel = std::max(s.highLevel, level);
        }
    for (int32_t c = 0; c < kCityCount; ++c) {
        const CCity* city = FindCity(db, c);
        if (!city) continue;
        // Serving officers count only in held cities, while wanderers count in every city found.
        if (FindForce(db, city->GetForceId())) s.officers += city->GetOfficerCount(CityOfficerList::Serving);
        s.wanderers += city->GetOfficerCount(CityOfficerList::Free);
    }
    // The counts are not lowered when a disaster ends below, so one that ended this month still
    // blocks the outbreaks that test its count.
    s.a = CountFlag(db, CityField::plague, s.epidemic);
    s.b = CountFlag(db, CityField::locusts, s.locusts);
    // The goodHarvest field serves as the drought mark throughout this function.
    s.c = CountFlag(db, CityField::goodHarvest, s.drought);
    s.d = CountFlag(db, CityField::flood, s.flood);

    // An epidemic is sure to end in month 0; in the other quarter months it ends when the draw is
    // below the parameter.
    if (s.a > 0 && (month == 0 || SeededRandom(db, 99, s.a, 0, 0, 0) < P(11))) {
        AnnounceEnd(ctx, 10052, s.epidemic, CityField::plague);
        s.epidemicEnded = true;
    }
    // Locusts are sure to end in month 9 and are not ended by this step in month 0, when only a
    // failed spread can finish them.
    if (s.b > 0 && (month == 9 || (month != 0 && SeededRandom(db, 99, s.b, 0, 0, 0) < P(12)))) {
        AnnounceEnd(ctx, 10053, s.locusts, CityField::locusts);
        s.locustsEnded = true;
    }
    // A drought set in month 6 thus lasts until month 9, and a flood of month 3 until month 6. The
    // flags were counted before, so an old flood still prevents a drought in the month it is
    // cleared.
    if (month == 9) ClearFlagEverywhere(db, CityField::goodHarvest);
    if (month == 6) ClearFlagEverywhere(db, CityField::flood);

    bool any = false;
    // If the epidemic was ended above, the flags are gone, no candidate is found and neither
    // branch runs, so the end is not announced twice. If there were candidates but none stayed,
    // the epidemic ends everywhere.
    if (s.a > 0) {
        const std::vector<int32_t> spread = SpreadCandidates(db, CityField::plague, s.a, P(13), &any);
        if (any && spread.empty()) {
            Marks now{};
            CountFlag(db, CityField::plague, now);
            AnnounceEnd(ctx, 10052, now, CityField::plague);
        } else if (!spread.empty()) {
            // The officer is chosen and the announcement made before the damage, because both read
            // the state that LandEpidemic changes.
            AnnounceEpidemic(ctx, MarksOf(spread), ExposedPlayerOfficer(ctx, spread), 1);
            LandEpidemic(ctx, spread);
        }
    }
    if (s.b > 0) {
        const std::vector<int32_t> spread = SpreadCandidates(db, CityField::locusts, s.b, P(14), &any);
        if (any && spread.empty()) {
            Marks now{};
            CountFlag(db, CityField::locusts, now);
            AnnounceEnd(ctx, 10053, now, CityField::locusts);
        } else if (!spread.empty()) {
            AnnounceLocusts(ctx, MarksOf(spread), 1);
            LandLocusts(db, spread);
        }
    }
    // In the first 12 months of the counter no new disaster breaks out; ends and spreads above
    // still happen.
    if (db.GetProgress(ProgressField::monthCounter) < 12) return;
    // Shrinks the clusters until month 60: locusts start from a base of 1 instead of 3, and the
    // epidemic draws with 1 instead of 2.
    const bool early = db.GetProgress(ProgressField::monthCounter) < 60;

    // The flood is the one outbreak that does not ask whether another disaster is present.
    if (month == 3 && SeededRandom(db, 99, s.forces, 0, 0, 0) < P(588)) {
        const Basin& basin = kBasins[std::clamp(SeededRandom(db, 7, s.forces, 0, 0, 0), 0, 7)];
        std::vector<int32_t> cities;
        for (int32_t c : basin.cities)
            if (c >= 0) cities.push_back(c);
        const Marks marks = MarksOf(cities);
        PlaySound(39);
        // The wording depends on the facility values, so it is chosen before ApplyFloodDamage
        // lowers them.
        MonthMessage(AnyMarkedAtZero(db, marks) ? 10065 : 10066).Text(0, basin.name).ShowWithPicture(db, 73);
        BlinkCities(ctx.map, marks, 7);
        for (int32_t c : cities)
            if (CCity* city = ExistingCity(db, c)) {
                if (!city->Get(CityField::flood)) ApplyFloodDamage(db, *city);
                city->Set(CityField::flood, 1);
            }
        // Blocks locusts and epidemic for the rest of this run.
        s.d = static_cast<int32_t>(cities.size());
    }
    if (s.a < 1 && s.b < 1 && s.d < 1 && month == 6 &&
        SeededRandom(db, 99, s.forces, s.officers, s.wanderers, 0) < P(17)) {
        std::vector<int32_t> cluster;
        PickDisasterCluster(db, cluster, s.forces, s.lowLevel, 4, 4, true);
        const Marks marks = MarksOf(cluster);
        PlaySound(36);
        MonthMessage(10064).ShowWithPicture(db, 70);
        BlinkCities(ctx.map, marks, 7);
        // A drought takes nothing directly here; it leaves only the mark.
        for (int32_t c : cluster)
            if (CCity* city = FindCity(db, c)) city->Set(CityField::goodHarvest, 1);
        s.c = static_cast<int32_t>(cluster.size());
    }
    // Month 9 is left out, the month in which locusts are sure to end.
    if (s.b < 1 && s.c < 1 && s.d < 1 && !s.locustsEnded && month != 9 &&
        SeededRandom(db, 99, s.officers, 0, 0, 0) < P(16)) {
        std::vector<int32_t> cluster;
        PickDisasterCluster(db, cluster, s.forces, s.lowLevel, early ? 1 : 3, 2, false);
        AnnounceLocusts(ctx, MarksOf(cluster), 0);
        LandLocusts(db, cluster);
        s.b = static_cast<int32_t>(cluster.size());
        s.locustOutbreak = true;
    }
    // Older locusts do not prevent an epidemic, as b is not tested; only a locust outbreak in this
    // same run does.
    if (s.a < 1 && s.c < 1 && s.d < 1 && !s.epidemicEnded && !s.locustOutbreak &&
        SeededRandom(db, 99, s.wanderers, 0, 0, 0) < P(15)) {
        std::vector<int32_t> cluster;
        PickDisasterCluster(db, cluster, s.forces, s.highLevel, 1, early ? 1 : 2, false);
        AnnounceEpidemic(ctx, MarksOf(cluster), ExposedPlayerOfficer(ctx, cluster), 0);
        LandEpidemic(ctx, cluster);
    }
}
