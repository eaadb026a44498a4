// The three special visitors: they move to new cities at the month end, and
// one standing in a city of the player may offer a service (healing,
// reserve into troops, foretelling or lengthening a life, restored defences,
// a treasure or a technology), which the player accepts or declines.
#include <algorithm>
#include <array>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "rules/cities/CityEconomy.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/Negotiation.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/OfficerStatus.h"
#include "rules/sorting/MergeSort.h"
#include "sound/SoundService.h"
#include "ui/ForceMapService.h"
#include "strategy/month/MonthEnd.h"
#include "strategy/month/MonthEndShared.h"
#include "strategy/turn/CommandActions.h"

namespace {

// The order counts: candidates are collected in this order, and the final draw picks by position.
constexpr std::array<int32_t, 3> kVisitors = {kHealer, kBuilder, kSeer};

// Null when the visitor has no record or stands in no city; callers test this before they offer
// anything.
CCity* VisitorCity(CGameData& db, int32_t visitor) {
    const CPerson* p = FindPerson(db, visitor);
    return p ? FindCity(db, p->GetCityId()) : nullptr;
}

// The injured or ill officers in the city.
std::vector<int32_t> SickOfficers(const CCity& city) {
    std::vector<int32_t> out;
    for (int32_t id : CityOfficerIds(city, CityOfficerList::Serving))
        if (const CPerson* p = city.Db().GetPersonElement().GetPerson(static_cast<uint32_t>(id));
            p && p->Get(PersonField::injury) != 0)
            out.push_back(id);
    return out;
}

// One of the city's defence values of an existing battlefield is below half its capacity.
bool HasWeakDefence(CGameData& db, const CCity& city) {
    // The order is gate, pass, keep, post. The capacity numbers in the table below index this
    // array, so the two must be changed together.
    const int64_t caps[4] = {CityGateMaximum(db, city), CityPassMaximum(db, city), CityKeepMaximum(db, city),
                             CityPostMaximum(db, city)};
    struct Value {
        const FieldSpec* field;
        int capacity;
        bool sideB;
    };
    const Value values[] = {{&CityField::passDefenceA, 1, false}, {&CityField::gateDefenceA, 0, false},
                            {&CityField::keepDefenceA, 2, false}, {&CityField::postDefenceA, 3, false},
                            {&CityField::passDefenceB, 1, true},  {&CityField::gateDefenceB, 0, true},
                            {&CityField::keepDefenceB, 2, true},  {&CityField::postDefenceB, 3, true}};
    for (const Value& v : values) {
        // A side without a battlefield has no defences to judge and is skipped.
        if (city.IsNone(v.sideB ? CityField::battlefieldB : CityField::battlefieldA)) continue;
        for (int i = 0; i < v.field->count; ++i) {
            // Unused entries are skipped, and half is rounded down: with a capacity of 101 the
            // limit is 50, so 49 is weak and 50 is not.
            if (!city.IsNone(*v.field, i) && city.Get(*v.field, i) < caps[v.capacity] / 2) return true;
        }
    }
    return false;
}

int32_t CountPlayerCities(const MonthEndContext& ctx) {
    return ctx.playerId >= 0 ? CountForceCities(ctx.db, ctx.playerId) : 0;
}

// Fails only on a 0 out of 0-99. The key is the number of the player's cities, so the quick test
// for an offer and the later full search ask for the draw with the same key.
bool RollSpecialGate(const MonthEndContext& ctx) {
    return SeededRandom(ctx.db, 99, CountPlayerCities(ctx), 0, 0, 0) != 0;
}

// Sorts ids by their value, smallest first; equal values are ordered by a
// seeded draw whose key rises at every tie.
struct TieSort {
    // Lives on the stack of FirstBySortedValue for the length of one sort.
    CGameData* db;
    int32_t tieKey;
};
struct Ranked {
    int32_t id;
    int32_t value;
};
// Carries the game data and the tie key to the comparator, whose context argument is passed as
// null. It is set only during the sort in FirstBySortedValue, so CompareRanked must not be called
// outside it.
TieSort* g_tieSort = nullptr;
int CompareRanked(void*, const void* a, const void* b) {
    const auto* x = static_cast<const Ranked*>(a);
    const auto* y = static_cast<const Ranked*>(b);
    if (x->value != y->value) return x->value > y->value ? 1 : -1;
    // A tie gives 0 or 1 by draw, and the same pair may get another answer the next time.
    // std::sort needs a consistent order, so this comparator cannot simply be handed to it.
    return SeededRandom(*g_tieSort->db, 1, g_tieSort->tieKey++, 0, 0, 0);
}
// Reorders the caller's list and returns the id with the smallest value, or -1 for an empty list.
// The start key decides how ties fall.
int32_t FirstBySortedValue(CGameData& db, std::vector<Ranked>& list, int32_t tieKey) {
    if (list.empty()) return -1;
    TieSort sort{&db, tieKey};
    g_tieSort = &sort;
    MergeSortWithComparator(list.data(), list.size(), sizeof(Ranked), &CompareRanked, nullptr);
    g_tieSort = nullptr;
    return list.front().id;
}

CForce* PlayerForceOf(const MonthEndContext& ctx) { return ctx.playerId >= 0 ? FindForce(ctx.db, ctx.playerId) : nullptr; }

void SetLastVisitMonth(CGameData& db) {
    // Kept within 0-2047 before it is stored; RunSpecialVisitorEvent counts its waiting time from
    // this value.
    db.SetProgress(ProgressField::lastVisitMonth, std::clamp(db.GetProgress(ProgressField::monthCounter), 0, 2047));
}

}  // namespace

// Finds serving officers of the city whose lifespan ends within the given years, including those
// whose year has already passed: in year 200 with 2 years, everyone up to 202 counts. With
// firstOnly the first match is returned without a draw, which is enough to learn whether there is
// one; otherwise one match is drawn.
int32_t FindShortLivedOfficer(MonthEndContext& ctx, const CCity& city, int32_t visitor, int32_t years, bool firstOnly) {
    const int32_t limit = ctx.db.GetCurrentYear() + years;
    std::vector<int32_t> found;
    for (int32_t id : CityOfficerIds(city, CityOfficerList::Serving))
        if (const CPerson* p = FindPerson(ctx.db, id); p && p->GetLifespanYear() <= limit) found.push_back(id);
    if (found.empty()) return -1;
    if (firstOnly) return found.front();
    const int32_t n = static_cast<int32_t>(found.size());
    return found[static_cast<std::size_t>(std::clamp(SeededRandom(ctx.db, n - 1, visitor, 0, 0, 0), 0, n - 1))];
}

// With firstOnly the first item in record order is returned, which only tells whether something
// can be offered. The full search returns the item with the lowest value, so the two calls may
// name different items.
int32_t FindOfferableItem(MonthEndContext& ctx, int32_t visitor, int32_t city, bool firstOnly) {
    CGameData& db = ctx.db;
    const bool gate = RollSpecialGate(ctx);
    std::vector<Ranked> list;
    constexpr int32_t kNeverGiven[] = {0, 11, 13, 119, 122};
    for (uint32_t i = 0; i < 300; ++i) {
        const CItem* item = db.GetItemElement().GetItem(i);
        // Only items whose state is 0 can be given away.
        if (!item || !item->IsValid() || item->Get(ItemField::state) != 0) continue;
        const int32_t id = item->Get(ItemField::id);
        if (std::find(std::begin(kNeverGiven), std::end(kNeverGiven), id) != std::end(kNeverGiven)) continue;
        if (id >= 179 && id <= 188) continue;
        const int32_t kind = item->Get(ItemField::itemKind);
        const int32_t value = item->Get(ItemField::value);
        // Kinds 16 and 20 come only from the healer, kind 17 and item 151 only from the seer, and
        // both need the gate roll. When the visitor or the roll does not fit, the item is dropped
        // whatever its value.
        if (kind == 16 || kind == 20) {
            if (visitor != kHealer || !gate) continue;
            list.push_back({id, value});
        } else if (kind == 17 || id == 151) {
            if (visitor != kSeer || !gate) continue;
            list.push_back({id, value});
        }
        // For items outside those groups, a value below 50 is the only way onto the list.
        if (value < 50) list.push_back({id, value});
        if (firstOnly && !list.empty()) return list.front().id;
    }
    return FirstBySortedValue(db, list, city + visitor + static_cast<int32_t>(list.size()));
}

// Searches the player's force in the same two ways as the item search. The full search returns the
// technology with the lowest level, with ties decided by draw.
int32_t FindOfferableTechnology(MonthEndContext& ctx, int32_t visitor, int32_t city, bool firstOnly) {
    CGameData& db = ctx.db;
    const CForce* force = PlayerForceOf(ctx);
    if (!force) return -1;
    const bool gate = RollSpecialGate(ctx);
    std::vector<Ranked> list;
    for (int32_t t = 0; t <= 21; ++t) {
        const CTechnology* tech = db.GetTechnologyElement().GetTechnology(static_cast<uint32_t>(t));
        if (!tech || !tech->IsValid()) continue;
        const int32_t value = force->Get(ForceField::techLevels, t);
        // Only levels up to half the limit, rounded down, can be raised by a visitor: with a limit
        // of 5 the bound is 5 / 2 + 1 = 3, so levels 0 to 2 pass and 3 does not.
        if (value >= force->Get(ForceField::techLimits, t) / 2 + 1) continue;
        // A technology the force is already researching is left out, and so is the whole of
        // lineage 4.
        if (ForceIsResearchingTechnique(db, *force, t) || tech->Get(TechnologyField::lineage) == 4) continue;
        // Three technologies belong to one visitor each, 10 to the seer, 11 to the healer and 16
        // to the builder, and they also need the gate roll. The others can come from any of the
        // three.
        if ((t == 10 && (visitor != kSeer || !gate)) || (t == 11 && (visitor != kHealer || !gate)) ||
            (t == 16 && (visitor != kBuilder || !gate)))
            continue;
        if (firstOnly) return t;
        list.push_back({t, value});
    }
    return FirstBySortedValue(db, list, city + visitor + static_cast<int32_t>(list.size()));
}

// Picks the kind of offer, numbered as in CarryOutVisitorOffer. An urgent need in the city comes
// first; only without one does the draw r decide. A drawn kind may turn out to have nothing to
// give, so the result has to pass IsVisitorOfferPossible before the player is asked.
int32_t ChooseVisitorOffer(MonthEndContext& ctx, int32_t visitor) {
    CGameData& db = ctx.db;
    const CCity* city = VisitorCity(db, visitor);
    if (!city) return -1;
    const int32_t r = SeededRandom(db, 99, visitor, 0, 0, 0);
    switch (visitor) {
        case kHealer:
            if (!SickOfficers(*city).empty()) return 0;
            if (city->Get(CityField::wounded) > 0) return 1;
            // A treasure in 35 of 100 cases, a technology in the rest.
            return r <= 34 ? 5 : 6;
        case kBuilder:
            if (HasWeakDefence(db, *city)) return 4;
            return r <= 29 ? 5 : 6;
        case kSeer:
            // Lengthening a life is for officers with at most 2 years left, and is not offered at
            // all in lifespan mode 2.
            if (db.GetProgress(ProgressField::lifespanMode) != 2 && FindShortLivedOfficer(ctx, *city, visitor, 2, true) >= 0)
                return 3;
            // Of the draws 0-99, 0-49 foretell a life, 50-74 give a treasure and 75-99 a
            // technology.
            return r <= 49 ? 2 : (r <= 74 ? 5 : 6);
        default: return -1;
    }
}

// Tests only the kinds that ChooseVisitorOffer picks by draw. The kinds 0, 1, 3 and 4 were chosen
// because their condition held, so they pass.
bool IsVisitorOfferPossible(MonthEndContext& ctx, int32_t visitor, int32_t kind) {
    const CCity* city = VisitorCity(ctx.db, visitor);
    const int32_t c = city ? city->GetId() : -1;
    switch (kind) {
        case 2:
            // Foretelling looks 10 years ahead, against 2 for lengthening a life.
            return city && ctx.db.GetProgress(ProgressField::lifespanMode) != 2 &&
                   FindShortLivedOfficer(ctx, *city, visitor, 10, true) >= 0;
        case 5: return FindOfferableItem(ctx, visitor, c, true) >= 0;
        case 6: return FindOfferableTechnology(ctx, visitor, c, true) >= 0;
        default: return true;
    }
}

// Carries out an offer the player has accepted. The officer, item or technology is searched for
// again here, this time in full. If that finds nothing, the function returns before the last line
// and the waiting time for the next visit does not start.
void CarryOutVisitorOffer(MonthEndContext& ctx, int32_t kind, int32_t visitor) {
    CGameData& db = ctx.db;
    CCity* city = VisitorCity(db, visitor);
    const int32_t ruler = GetPlayerRulerId(db);
    if (!city || !PlayerForceOf(ctx) || ruler < 0) return;
    const int32_t c = city->GetId();
    const auto blink = [&] { BlinkCity(ctx.map, c, 3); };
    switch (kind) {
        case 0: {
            const std::vector<int32_t> sick = SickOfficers(*city);
            if (sick.empty()) return;
            const int32_t n = static_cast<int32_t>(sick.size());
            // One sick officer is healed per visit, chosen by draw.
            const int32_t id = sick[static_cast<std::size_t>(std::clamp(SeededRandom(db, n - 1, visitor, 0, 0, 0), 0, n - 1))];
            MonthMessage(10069).Person(visitor).Person(id).Say(db, visitor);
            blink();
            PlaySound(19);
            MonthMessage(10070).Person(visitor).Person(id).Show(db);
            // The id comes from SickOfficers, which lists only officers that have a record.
            FindPerson(db, id)->Set(PersonField::injury, 0);
            break;
        }
        case 1: {
            MonthMessage(10071).Person(visitor).City(c).Say(db, visitor);
            blink();
            PlaySound(19);
            MonthMessage(10072).Person(visitor).City(c).Show(db);
            // Both numbers are read before either is written, because each new value depends on
            // both old ones.
            const int64_t troops = city->Get(CityField::troops), reserve = city->Get(CityField::wounded);
            city->Set(CityField::troops, static_cast<int32_t>(std::min<int64_t>(troops + reserve, 999999)));
            // What does not fit under 999999 stays in reserve: 999000 troops and 2000 in reserve
            // become 999999 and 1001.
            city->Set(CityField::wounded, static_cast<int32_t>(std::max<int64_t>(0, reserve + troops - 999999)));
            break;
        }
        case 2: {
            const int32_t id = FindShortLivedOfficer(ctx, *city, visitor, 10, false);
            if (id < 0) return;
            // Foretelling changes no record of the officer; the message only names his lifespan
            // year.
            MonthMessage(10073).Person(visitor).Person(ruler).Person(id).City(c).Number(0, FindPerson(db, id)->GetLifespanYear()).Say(db, visitor);
            break;
        }
        case 3: {
            const int32_t id = FindShortLivedOfficer(ctx, *city, visitor, 2, false);
            if (id < 0) return;
            MonthMessage(10074).Person(visitor).Person(id).Say(db, visitor);
            blink();
            PlaySound(19);
            MonthMessage(10075).Person(visitor).Person(id).Show(db);
            CPerson* p = FindPerson(db, id);
            const int32_t base = p->Get(PersonField::deathYear);
            // Adds 5 to 7 years, but never goes past 353: a death year of 300 becomes 305 to 307,
            // and 350 becomes 353.
            p->Set(PersonField::deathYear, std::min(353, base + 5 + SeededRandom(db, 2, id, 0, 0, 0)));
            break;
        }
        case 4:
            MonthMessage(10076).Person(visitor).City(c).Say(db, visitor);
            blink();
            PlaySound(19);
            MonthMessage(10077).Person(visitor).City(c).Show(db);
            city->RestoreDefences();
            break;
        case 5: {
            // The full search, so the visitor hands over the lowest-valued item and not the one
            // that made the offer possible.
            const int32_t item = FindOfferableItem(ctx, visitor, c, false);
            const CItem* it = item >= 0 ? db.GetItemElement().GetItem(static_cast<uint32_t>(item)) : nullptr;
            if (!it) return;
            MonthMessage(10078).Person(visitor).Item(item).Say(db, visitor);
            PlaySound(19);
            MonthMessage(10079).Person(visitor).Item(item).ShowWithPicture(db, static_cast<int32_t>(it->Get(ItemField::word14Tail)));
            // The messages come first; only now does the item pass to the player's force.
            ResetItemOwner(db, -1, ctx.playerId, item, 0);
            break;
        }
        case 6: {
            const int32_t tech = FindOfferableTechnology(ctx, visitor, c, false);
            if (tech < 0) return;
            MonthMessage(10080).Person(visitor).Technology(tech).Say(db, visitor);
            PlaySound(19);
            MonthMessage(10081).Person(visitor).Technology(tech).Show(db);
            RaiseForceTechValue(db, ctx.playerId, tech);
            break;
        }
        // An unknown kind, including the -1 of ChooseVisitorOffer, does nothing and does not count
        // as a visit.
        default: return;
    }
    SetLastVisitMonth(db);
}

// Runs in a fixed order: the waiting time, the monthly chance, the moves of the visitors, the
// choice of one who stands in a player's city, and the question. The moves come before the choice,
// so an offer is made in the visitor's new city, and they stand even if no offer follows.
void RunSpecialVisitorEvent(MonthEndContext& ctx) {
    NoteMonthEndStep("RunSpecialVisitorEvent");
    CGameData& db = ctx.db;
    // All three must exist, because the loops below use their records without another test.
    for (int32_t v : kVisitors)
        if (!FindPerson(db, v)) return;
    const int32_t counter = db.GetProgress(ProgressField::monthCounter);
    // No visit in the first 12 counts, and at least 3 between visits: after one at month 20, the
    // next can come at 23.
    if (counter < 12 || counter < db.GetProgress(ProgressField::lastVisitMonth) + 3) return;
    int32_t living = 0;
    for (int32_t f = 0; f < 40; ++f) living += FindForce(db, f) ? 1 : 0;
    // Happens in 30 of 100 draws; the number of living forces is the key.
    if (SeededRandom(db, 99, living, 0, 0, 0) >= 30) return;
    for (int32_t v : kVisitors) {
        CPerson* p = FindPerson(db, v);
        const int32_t current = p->GetCityId();
        int32_t r = SeededRandom(db, 38, v, 0, 0, 0);
        // Drawing from 39 values and stepping over the present city leaves each of the other 39
        // cities reachable and never the same one: from city 5, a draw of 4 stays 4, 5 becomes 6
        // and 38 becomes 39.
        if (r >= current) ++r;
        // Only a visitor outside every force's service wanders: one a force
        // has taken in (serving, perhaps in an action unit or army) or holds
        // captive stays where his force keeps him, or he would stand in a
        // city while still counted in its unit. The draw is made either way.
        if (p->IsServing() || p->IsPrisoner()) continue;
        // The move keeps the cities' officer lists in step with his place.
        SetOfficerStatus(db, v, p->GetStatus(), std::clamp(r, 0, 39), 1);
    }
    std::vector<int32_t> candidates;
    // A percentage, drawn against for each visitor who stands in a city of the player.
    const int32_t chance = GetAdjustParamValue(593);
    for (int32_t v : kVisitors) {
        const CPerson* p = FindPerson(db, v);
        const int32_t c = p->GetCityId();
        if (IsPlayerCity(ctx, c) && SeededRandom(db, 99, ForceOfCity(db, c), 0, 0, 0) < chance) candidates.push_back(v);
    }
    if (candidates.empty()) return;
    const int32_t n = static_cast<int32_t>(candidates.size());
    const int32_t visitor =
        candidates[static_cast<std::size_t>(std::clamp(SeededRandom(db, n - 1, ctx.playerId, 0, 0, 0), 0, n - 1))];
    const int32_t kind = ChooseVisitorOffer(ctx, visitor);
    // Tested before the question, so the player is not asked about an offer with nothing behind
    // it.
    if (!IsVisitorOfferPossible(ctx, visitor, kind)) return;
    const int32_t ruler = GetPlayerRulerId(db);
    const CCity* city = VisitorCity(db, visitor);
    if (!PlayerForceOf(ctx) || ruler < 0 || !city) return;
    // A declined offer leaves the last visit month as it was, so the visitors may come again
    // without the 3-month wait.
    if (MonthMessage(10068).Person(kMessenger).Person(ruler).Person(visitor).City(city->GetId()).AskBy(db, kMessenger))
        CarryOutVisitorOffer(ctx, kind, visitor);
}
