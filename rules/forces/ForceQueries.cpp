/*
 * Answers questions about a force, such as its officers, ranks, totals, neighbours, technologies,
 * secret plans and envoys, and carries out a few changes: credit, the end of a help request and
 * the count-down of a plan. The functions look the force up by id and generally answer a missing
 * one with 0, -1, false or an empty value. Queries on people and places go through ForEachCity and
 * ForEachOfficer, which walk from the districts to the cities to the serving officers. ForceOf
 * does not test whether a force is alive, so queries that need a living one call IsValid
 * themselves. Lists written to a span of open size keep counting past its end, so the returned
 * count can exceed the number of ids written.
 */
#include "rules/forces/ForceQueries.h"

#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "graphics/text/RingStringBuffer.h"
#include "rules/cities/CityQueries.h"
#include "rules/cities/CityTechChanges.h"
#include "rules/forces/ForceAiLevel.h"
#include "rules/officers/Kinship.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/OfficerRules.h"
#include "rules/core/ForceLevelMemo.h"
#include "rules/core/RuleMessages.h"
#include "rules/core/SharedQueries.h"
#include "rules/core/SmallRules.h"
#include "sound/SoundService.h"

namespace {
// The parameters are widened to 64 bits so that the sums and products built from them below do not
// overflow 32-bit arithmetic.
int64_t P(int i) { return GetAdjustParamValue(i); }
// A negative id such as -1 is passed on as a huge unsigned index, so the callers test the result
// for null before using it.
CForce* ForceOf(CGameData& db, int32_t f) { return db.GetForceElement().GetForce(static_cast<uint32_t>(f)); }
CPerson* PersonOf(CGameData& db, int32_t id) { return db.GetPersonElement().GetPerson(static_cast<uint32_t>(id)); }
bool IsPlayer(const CForce& f) { return f.Get(ForceField::isPlayer) != 0; }

// The callback has no way to stop the walk. Searches therefore collect into a flag, as in found =
// found || ..., which skips the test once something has been found.
template <class F>
void ForEachCity(const CForce& force, F f) {
    for (int32_t d = 0; d < force.GetDistrictCount(); ++d)
        if (const CDistrict* district = force.GetDistricts()[d])
            for (int32_t c = 0; c < district->GetCityCount(); ++c) f(*district->GetCity(c));
}

// The Serving lists are the sole source here, so prisoners held in the force's cities never reach
// the callback.
template <class F>
void ForEachOfficer(const CForce& force, F f) {
    ForEachCity(force, [&](const CCity& city) {
        for (int32_t i = 0; i < city.GetOfficerCount(CityOfficerList::Serving); ++i)
            if (CPerson* p = city.GetOfficer(CityOfficerList::Serving, i)) f(*p);
    });
}

bool HasNoTreatyWith(const CForce& force, int32_t other) { return force.CanTargetForce(other); }
}  // namespace

int32_t GetPointsToNextLevel(int32_t points) {
    const int64_t x = points;
    if (x >= P(502)) return 0;
    // The thresholds P498-P502 are expected in rising order, and the scan starts at the top so
    // that the first one reached is the highest. If they were 100, 300, 600, 1000 and 1500, then
    // 450 points would stop at 300 and return 600 - 450 = 150, while 40 points would fall through
    // and return 60.
    for (int i = 501; i >= 498; --i)
        if (x >= P(i)) return static_cast<int32_t>(P(i + 1) - x);
    return static_cast<int32_t>(P(498) - x);
}

int32_t ComputeScaledBonus(int32_t a) {
    // P705 caps the growing part, not the whole result. With P703 = 10, P704 = 5 and P705 = 30, a
    // = 4 gives 30, while a = 8 gives 10 + 30 = 40 instead of 50. The clamp comes before the cast
    // so that a large sum cannot wrap.
    return static_cast<int32_t>(std::clamp<int64_t>(P(703) + std::min(a * P(704), P(705)), INT32_MIN, INT32_MAX));
}

void AddForcePoints(CGameData& db, int32_t forceId, int32_t delta, int32_t announce) {
    CForce* force = ForceOf(db, forceId);
    if (!force) return;
    auto addCredit = [&] {
        // The sum is formed in 64 bits and then held within 0-9999: credit 9990 with delta 50
        // becomes 9999, and credit 20 with delta -50 becomes 0.
        const int64_t credit = static_cast<int64_t>(force->Get(ForceField::credit)) + delta;
        force->Set(ForceField::credit, static_cast<int32_t>(std::clamp<int64_t>(credit, 0, 9999)));
    };
    // The fame before and after is read only to be announced: the readings
    // change nothing, except what a fame memo keeps, so they are left out
    // when nothing is announced and no memo runs.
    if (!announce && !CForceLevelMemo::For(db)) {
        addCredit();
        return;
    }
    const int32_t before = ForceLevel(db, *force);
    addCredit();
    const int32_t after = ForceLevel(db, *force);
    // Credit can change without moving the fame; nothing is then announced. Otherwise the message
    // carries the size of the fame change as a positive number in both directions.
    if (!announce || before == after) return;
    if (after > before) {
        PlaySound(IsPlayer(*force) ? 19 : 18);
        ShowRuleMessage(db, RuleMessage(5035).Tag(RecordKind::Force, forceId, 0).Number(after - before));
    } else {
        PlaySound(IsPlayer(*force) ? 21 : 18);
        ShowRuleMessage(db, RuleMessage(5036).Tag(RecordKind::Force, forceId, 0).Number(before - after));
    }
}

void EndHelpRequest(CGameData& db, int32_t forceId, int32_t type, int32_t announce) {
    CForce* force = ForceOf(db, forceId);
    if (!force) return;
    // Type 1 adds P307 and type 2 adds P308. Another type adds 0 points, but the request is still
    // closed below.
    const int32_t delta = type == 1 ? GetAdjustParamValue(307) : (type == 2 ? GetAdjustParamValue(308) : 0);
    AddForcePoints(db, forceId, delta, announce);
    // The target city is read before the request fields are reset at the end, because each army is
    // compared with it in the loop.
    const int32_t target = force->GetState(ForceStateField::requestTargetCity);
    for (uint32_t a = 0; a < CGunzeiElement::kCapacity; ++a) {
        CGunzei* army = db.GetGunzeiElement().GetGunzei(a);
        if (!army) continue;
        const CCity* requested = db.GetCityElement().GetCity(static_cast<uint32_t>(army->Get(GunzeiField::requestCityId)));
        // An army belongs to this request when the city that asked for it is held by the force now
        // and its own target agrees with the request; it then loses its request city, while its
        // target stays.
        if (!requested || requested->GetForceId() != forceId) continue;
        // 127 and 255 both mean no target.
        const int32_t armyTarget = army->Get(GunzeiField::targetCityId);
        const bool bothNone = armyTarget < 0 && IsFieldNone(ForceStateField::requestTargetCity, target);
        if (armyTarget == target || bothNone) army->Set(GunzeiField::requestCityId, -1);
    }
    force->SetState(ForceStateField::requestForce, -1);
    force->SetState(ForceStateField::requestTargetCity, -1);
    force->SetState(ForceStateField::requestMonths, 0);
}

void TickHisaku(CGameData& db, int32_t forceId) {
    CForce* force = ForceOf(db, forceId);
    if (!force) return;
    const int32_t plan = force->Get(ForceField::activeHisaku);
    const CHisaku* h = db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan));
    // 127 is the plan field's none value. A plan whose turns are already below 1 is left alone
    // too, so the end steps below run once, on the step from 1 to 0.
    if (!h || plan == 127 || force->Get(ForceField::hisakuTurns) < 1) return;
    force->DecrementHisakuTurns();
    const int32_t turns = force->Get(ForceField::hisakuTurns);
    if (turns == 0) {
        if (IsPlayer(*force)) {
            PlaySound(18);
            ShowRuleMessage(db, RuleMessage(10114).Tag(RecordKind::Force, forceId, 0).Tag(RecordKind::Hisaku, plan, 1));
        }
        // The plan is cleared before the recruitment check and the dependency refresh, so both
        // work on a force without an active plan. The local variable plan still holds the old
        // number for the test on plan 24 further down.
        force->Set(ForceField::hisakuProposed, 0);
        force->Set(ForceField::activeHisaku, -1);
        force->Set(ForceField::hisakuBoosted, 0);
        // Recruitment units of this force lose targets the widened search no longer reaches.
        for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
            CActionUnit* unit = db.GetActionUnitElement().GetActionUnit(u);
            if (!unit || unit->Get(ActionUnitField::command) != kCommandRecruit) continue;
            const int32_t target = unit->Get(ActionUnitField::target);
            if (IsFieldNone(ActionUnitField::target, target)) continue;
            // The unit's first member stands for the whole unit: his force decides whether the
            // unit is touched at all, and his skill 6 is handed to the search as a switch.
            const CPerson* member = PersonOf(db, unit->Get(ActionUnitField::members, 0));
            if (!member || !member->IsServing() || member->GetForceId() != forceId) continue;
            std::vector<int32_t> ids(CPersonElement::kCapacity);
            const int32_t n = CollectDistrictCityOfficers(db, unit->Get(ActionUnitField::homeCity), ids, forceId, 0,
                                                          member->HasSkill(6) ? 1 : 0, 0);
            // The returned count is cut to the buffer size before it is used as the end of the
            // search, so the range cannot run past ids.
            if (std::find(ids.begin(), ids.begin() + std::min<int32_t>(n, static_cast<int32_t>(ids.size())), target) ==
                ids.begin() + std::min<int32_t>(n, static_cast<int32_t>(ids.size())))
                unit->Set(ActionUnitField::target, -1);
        }
        // The end of plan 24 gives the target force its city technologies back.
        if (plan == 24) ReapplyForceCityTechs(db, force->GetState(ForceStateField::hisakuTargetForce));
    } else if (turns == 1 && IsPlayer(*force)) {
        ShowRuleMessage(db, RuleMessage(10115).Tag(RecordKind::Hisaku, plan, 0));
    }
    // Runs after every turn counted down, not just when the plan ends. The early returns above
    // skip it.
    RecomputeForceDependencies(db);
}

namespace {
// The better of two plan users (ruler as reference): higher intelligence,
// then the smaller compatibility gap to the ruler, then the later service
// start, then the lower id.
bool BetterUser(CGameData& db, const CPerson* current, const CPerson* challenger, const CPerson* ruler) {
    if (!challenger) return false;
    if (!current) return true;
    // Without a ruler there is nothing to measure compatibility against, and the earlier officer
    // is kept even if the challenger is more intelligent.
    if (!ruler) return false;
    const int32_t a = current->GetIntelligence(), b = challenger->GetIntelligence();
    if (a != b) return b > a;
    const int32_t rc = ruler->Get(PersonField::compatibility);
    const int32_t ga = GetCompatibilityGap(current->Get(PersonField::compatibility), rc);
    const int32_t gb = GetCompatibilityGap(challenger->Get(PersonField::compatibility), rc);
    if (ga != gb) return gb < ga;
    const int32_t ya = current->Get(PersonField::serviceStartYear), yb = challenger->Get(PersonField::serviceStartYear);
    // The larger start year wins: with equal intelligence and equal gaps, a challenger who started
    // in 195 replaces an officer who started in 190.
    if (ya != yb) return ya < yb;
    (void)db;
    return challenger->GetId() < current->GetId();
}
}  // namespace

int32_t FindHisakuUser(CGameData& db, int32_t forceId, int32_t plan) {
    const CForce* force = ForceOf(db, forceId);
    const CHisaku* h = db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan));
    if (!force || !h) return -1;
    // The search is for somebody who knows the counter plan of the given plan, not the plan
    // itself.
    const int32_t required = h->Get(HisakuField::counterPlanId);
    // A plan without a counter plan (none, or outside 0-59) has nobody to counter it.
    if (required < 0 || required >= 60) return -1;
    const CPerson* ruler = PersonOf(db, force->Get(ForceField::ruler));
    const CPerson* chosen = nullptr;
    ForEachOfficer(*force, [&](const CPerson& p) {
        // The ruler may use plans without any skill; other officers need skill 18.
        if (!(p.GetId() == force->Get(ForceField::ruler) || p.HasSkill(18))) return;
        if (!p.KnowsHisaku(required)) return;
        if (!chosen || BetterUser(db, chosen, &p, ruler)) chosen = &p;
    });
    return chosen ? chosen->GetId() : -1;
}

// Returns the contest rate of the officer found by FindHisakuUser against the target. 0 also
// stands for a missing force or plan, too few plan points, or no officer who knows the counter
// plan, so callers cannot tell these cases apart.
int32_t CanInvokeHisaku(CGameData& db, int32_t forceId, int32_t plan, int32_t target) {
    const CForce* force = ForceOf(db, forceId);
    const CHisaku* h = db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan));
    if (!force || !h) return 0;
    if (force->GetState(ForceStateField::hisakuPoints) < h->GetCost()) return 0;
    const CPerson* user = PersonOf(db, FindHisakuUser(db, forceId, plan));
    if (!user) return 0;
    return GetPlanContestRate(db, *user, target);
}

int32_t GetHisakuFailChance(CGameData& db, int32_t forceId, int32_t plan, int32_t target) {
    const int32_t v = CanInvokeHisaku(db, forceId, plan, target);
    // A plan that cannot be invoked has rate 0 and so a fail chance of 100. A rate of 70 gives 30,
    // and rates above 100 give 0 instead of a negative chance.
    return v <= 100 ? 100 - v : 0;
}

int32_t CollectHisakuCandidates(CGameData& db, int32_t forceId, std::span<int32_t, 60> values,
                                std::span<int32_t, 60> users, int32_t allowAnyCost,
                                const std::array<int32_t, 4>& kinds, std::span<const int32_t> officers) {
    // Both arrays are reset before the force is looked up, so a missing force leaves no old
    // entries behind. A user of -1 marks a plan nobody can use.
    std::fill(users.begin(), users.end(), -1);
    std::fill(values.begin(), values.end(), 0);
    const CForce* force = ForceOf(db, forceId);
    if (!force) return 0;
    const int32_t points = force->GetState(ForceStateField::hisakuPoints);
    // list may point into this buffer, so it has to live until the end of the function.
    std::array<int32_t, CPersonElement::kCapacity> storage;
    std::span<const int32_t> list = officers;
    // An empty officer span does not mean nobody: it stands for all serving officers of the force.
    if (list.empty()) {
        // ListForceOfficers can report more officers than it wrote, so its count is limited to the
        // size of the buffer before the span is built.
        const int32_t n = std::clamp<int32_t>(ListForceOfficers(db, forceId, storage), 0,
                                              static_cast<int32_t>(storage.size()));
        list = std::span<const int32_t>(storage.data(), static_cast<std::size_t>(n));
    }
    const int32_t rulerId = force->Get(ForceField::ruler);
    const CPerson* ruler = PersonOf(db, rulerId);
    int32_t count = 0;
    for (int32_t plan = 0; plan < 60; ++plan) {
        const CHisaku* h = db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan));
        if (!h || !h->IsValid()) continue;
        const int32_t k = h->Get(HisakuField::hisakuCategory);
        // kinds switches the categories 0-3 on and off. A plan with a category outside that range
        // is not filtered.
        if (k >= 0 && k < 4 && !kinds[static_cast<std::size_t>(k)]) continue;
        // Lower cost, then higher intelligence, then the smaller gap to the
        // ruler's compatibility, then the lower id; costs start below 2000.
        auto key = [&](const CPerson& q, int32_t v) {
            const int32_t gap =
                ruler ? GetCompatibilityGap(q.Get(PersonField::compatibility), ruler->Get(PersonField::compatibility)) : 0;
            // Intelligence is negated so that the smaller tuple is the better one in every part:
            // at equal cost, 95 gives -95 and sorts before 80 with -80.
            return std::tuple(v, -q.GetIntelligence(), gap, q.GetId());
        };
        const CPerson* best = nullptr;
        int32_t bestValue = 2000;
        for (int32_t id : list) {
            const CPerson* p = PersonOf(db, id);
            if (!p || !(id == rulerId || p->HasSkill(18)) || !p->KnowsHisaku(plan)) continue;
            const int32_t v = GetHisakuCost(db, *p, plan);
            // The first officer is accepted only at a cost below 2000; from then on the whole key
            // is compared, so a later officer can also win at the same cost.
            if (best ? key(*p, v) < key(*best, bestValue) : v < bestValue) {
                best = p;
                bestValue = v;
            }
        }
        // Checking the points after the choice is enough: the chosen officer has the lowest cost,
        // so if the force cannot pay for him it cannot pay for anyone else in the list. A plan
        // refused here keeps user -1 and value 0.
        if (best && (allowAnyCost || points >= bestValue)) {
            users[static_cast<std::size_t>(plan)] = best->GetId();
            values[static_cast<std::size_t>(plan)] = bestValue;
            ++count;
        }
    }
    return count;
}

int32_t MarkHeldRanks(CGameData& db, int32_t forceId, std::span<uint8_t, 82> flags) {
    std::fill(flags.begin(), flags.end(), 0);
    const CForce* force = ForceOf(db, forceId);
    if (!force) return 0;
    int32_t n = 0;
    ForEachOfficer(*force, [&](const CPerson& p) {
        const int32_t rank = p.Get(PersonField::courtRank);
        // The ruler's own rank does not count as held. The upper limit keeps the index within the
        // 82 flags.
        if (p.GetId() == force->Get(ForceField::ruler) || IsFieldNone(PersonField::courtRank, rank) || rank >= 82) return;
        if (ClassifyPlaceCode(p.Get(PersonField::location)) == PlaceKind::Army) return;
        flags[static_cast<std::size_t>(rank)] = 1;
        // Counts officers, not ranks: two officers with the same rank set one flag but add 2.
        ++n;
    });
    return n;
}

// Unlike MarkHeldRanks this does not clear flags, so its marks can be added to those of an earlier
// call. To combine both, MarkHeldRanks has to run first, because it wipes the array.
int32_t MarkCapturedRanks(CGameData& db, int32_t forceId, std::span<uint8_t, 82> flags) {
    const CForce* force = ForceOf(db, forceId);
    if (!force) return 0;
    int32_t n = 0;
    for (int32_t d = 0; d < force->GetDistrictCount(); ++d) {
        const CDistrict* district = force->GetDistricts()[d];
        if (!district) continue;
        for (int32_t i = 0; i < district->GetCapturedCount(); ++i) {
            const CPerson* p = PersonOf(db, district->GetCapturedOfficer(i));
            const int32_t rank = p ? p->Get(PersonField::courtRank) : -1;
            if (rank < 0 || rank >= 82) continue;
            flags[static_cast<std::size_t>(rank)] = 1;
            ++n;
        }
    }
    return n;
}

bool ForceHoldsPrisoner(CGameData& db, int32_t forceId, int32_t officer) {
    const CForce* force = ForceOf(db, forceId);
    if (!force) return false;
    bool found = false;
    ForEachCity(*force, [&](const CCity& c) { found = found || c.ListHasOfficer(CityOfficerList::Prisoners, officer); });
    return found;
}

int32_t ListPrisonersOf(CGameData& db, int32_t forceId, int32_t ofForce, std::span<int32_t> out) {
    const CForce* force = ForceOf(db, forceId);
    if (!force) return 0;
    int32_t n = 0;
    ForEachCity(*force, [&](const CCity& c) {
        for (int32_t i = 0; i < c.GetOfficerCount(CityOfficerList::Prisoners); ++i) {
            const CPerson* p = c.GetOfficer(CityOfficerList::Prisoners, i);
            if (!p || p->GetForceId() != ofForce) continue;
            // Ids beyond the end of out are dropped but still counted, so a result larger than the
            // span tells the caller that the list is cut short.
            if (static_cast<std::size_t>(n) < out.size()) out[static_cast<std::size_t>(n)] = p->GetId();
            ++n;
        }
    });
    return n;
}

int32_t FindBestStrategist(CGameData& db, int32_t forceId) {
    const CForce* force = ForceOf(db, forceId);
    if (!force) return -1;
    int32_t best = -1, bestValue = 0;
    ForEachOfficer(*force, [&](const CPerson& p) {
        int32_t v = p.GetIntelligence();
        // The ruler counts with at least 70 and officer 417 with at least 100: a ruler with
        // intelligence 60 is rated 70 and beats an officer with 68. On equal values the officer
        // met first in the walk stays.
        if (p.GetId() == force->Get(ForceField::ruler)) v = std::max(v, 70);
        if (p.GetId() == 417) v = std::max(v, 100);
        if (best < 0 || v > bestValue) {
            best = p.GetId();
            bestValue = v;
        }
    });
    return best;
}

int32_t ListHostileForces(CGameData& db, int32_t forceId, std::span<uint8_t, 40> flags) {
    std::fill(flags.begin(), flags.end(), 0);
    const CForce* force = ForceOf(db, forceId);
    if (!force) return 0;
    int32_t n = 0;
    for (int32_t a = 0; a < kForceCount; ++a) {
        if (a == forceId || !HasNoTreatyWith(*force, a)) continue;
        const CForce* other = ForceOf(db, a);
        if (!other) continue;
        bool borders = false;
        // The border test runs from the other force's cities towards this force. One touching city
        // is enough to flag the whole force.
        ForEachCity(*other, [&](const CCity& c) { borders = borders || c.BordersForce(forceId); });
        if (borders) {
            flags[static_cast<std::size_t>(a)] = 1;
            ++n;
        }
    }
    return n;
}

int32_t ListBorderingEnemyCities(CGameData& db, int32_t forceId, std::span<int32_t, 40> out) {
    const CForce* force = ForceOf(db, forceId);
    if (!force) return 0;
    int32_t n = 0;
    for (int32_t c = 0; c < kCityCount; ++c) {
        const CCity* city = db.GetCityElement().GetCity(static_cast<uint32_t>(c));
        const int32_t holder = city ? city->GetForceId() : -1;
        // Cities without a force are skipped here, and so are those of a force that CanTargetForce
        // refuses.
        if (holder < 0 || holder == forceId || !HasNoTreatyWith(*force, holder)) continue;
        if (city->BordersForce(forceId)) out[static_cast<std::size_t>(n++)] = c;
    }
    return n;
}

bool HasCityPerForceOf(CGameData& db, int32_t forceId, int32_t other) {
    const CForce* force = ForceOf(db, forceId);
    // -1 is refused at once so that it cannot match a listed city whose force id reads -1. The
    // entries are read whatever goal mode is stored.
    if (!force || other == -1) return false;
    for (int i = 0; i < ForceStateField::cityPerForce.count; ++i) {
        const CCity* c = db.GetCityElement().GetCity(static_cast<uint32_t>(force->GetState(ForceStateField::cityPerForce, i)));
        if (c && c->GetForceId() == other) return true;
    }
    return false;
}

int32_t ListForceOfficers(CGameData& db, int32_t forceId, std::span<int32_t> out) {
    const CForce* force = ForceOf(db, forceId);
    if (!force) return 0;
    int32_t n = 0;
    ForEachOfficer(*force, [&](const CPerson& p) {
        if (static_cast<std::size_t>(n) < out.size()) out[static_cast<std::size_t>(n)] = p.GetId();
        ++n;
    });
    return n;
}

namespace {
// What the force's envoys are under way to, from one walk over its officers:
// the diplomacy units' target codes (forces 0-39, tribes as 64-69).
struct EnvoyTargets {
    std::array<uint8_t, 40> forces{};
    std::array<uint8_t, 6> tribes{};
    bool any = false;
};

// Officers are the way to the units: an officer whose location is an action unit yields that
// unit's index. Several members of one unit lead to the same unit and merely set the same flags
// again.
EnvoyTargets CollectEnvoyTargets(CGameData& db, const CForce& force) {
    EnvoyTargets out;
    ForEachOfficer(force, [&](const CPerson& p) {
        int32_t index = -1;
        if (ClassifyPlaceCode(p.Get(PersonField::location), &index) != PlaceKind::ActionUnit) return;
        const CActionUnit* unit = db.GetActionUnitElement().GetActionUnit(static_cast<uint32_t>(index));
        if (!unit || unit->Get(ActionUnitField::command) != kCommandDiplomacy) return;
        // Set before the target is examined, so an envoy whose target is neither a force nor a
        // tribe still counts when callers ask about any negotiation.
        out.any = true;
        const int32_t target = unit->Get(ActionUnitField::target);
        if (target >= 0 && target < kForceCount) out.forces[static_cast<std::size_t>(target)] = 1;
        if (const int32_t tribe = unit->GetTargetForeignerId(); tribe >= 0) out.tribes[static_cast<std::size_t>(tribe)] = 1;
    });
    return out;
}

bool Negotiating(CGameData& db, int32_t forceId, int32_t other, bool foreign) {
    const CForce* force = ForceOf(db, forceId);
    if (!force) return false;
    const EnvoyTargets targets = CollectEnvoyTargets(db, *force);
    // -1 asks whether any envoy is under way at all. Otherwise foreign decides how other is read:
    // as a tribe index 0-5 or as a force id.
    if (other == -1) return targets.any;
    if (foreign) return other >= 0 && other < 6 && targets.tribes[static_cast<std::size_t>(other)];
    return other >= 0 && other < kForceCount && targets.forces[static_cast<std::size_t>(other)];
}
}  // namespace

bool IsNegotiatingWith(CGameData& db, int32_t force, int32_t other) { return Negotiating(db, force, other, false); }
bool IsNegotiatingWithForeign(CGameData& db, int32_t force, int32_t tribe) { return Negotiating(db, force, tribe, true); }

int32_t ListForcesOpenToDiplomacy(CGameData& db, int32_t forceId, std::span<int32_t, 40> out) {
    const CForce* force = ForceOf(db, forceId);
    if (!force) return 0;
    // Collected once ahead of the loop, so the officers are not walked again for each of the
    // forces tested.
    const EnvoyTargets targets = CollectEnvoyTargets(db, *force);
    int32_t n = 0;
    for (int32_t f = 0; f < kForceCount; ++f) {
        const CForce* other = ForceOf(db, f);
        if (f == forceId || !other || !other->IsValid() || targets.forces[static_cast<std::size_t>(f)]) continue;
        out[static_cast<std::size_t>(n++)] = f;
    }
    return n;
}

int32_t ListForeignForcesOpenToDiplomacy(CGameData& db, int32_t forceId, std::span<int32_t, 6> out) {
    const CForce* force = ForceOf(db, forceId);
    if (!force) return 0;
    const EnvoyTargets targets = CollectEnvoyTargets(db, *force);
    int32_t n = 0;
    for (uint32_t f = 0; f < CForeignerForceElement::kCapacity; ++f) {
        const CForeignerForce* other = db.GetForeignerForceElement().GetForeignerForce(f);
        // A foreign force whose id is 0 is never offered, even when it is valid.
        if (!other || !other->IsValid() || other->GetId() == 0 || targets.tribes[f]) continue;
        out[static_cast<std::size_t>(n++)] = static_cast<int32_t>(f);
    }
    return n;
}

bool ForceTreatyEnding(CGameData& db, int32_t forceId, int32_t other) {
    const CForce* force = ForceOf(db, forceId);
    if (!force) return false;
    // Having no treaty at all also counts as an ending one, so callers get true both for open
    // hostility and for a treaty about to run out.
    if (force->CanTargetForce(other)) return true;
    if (other < 0 || other >= kForceCount) return false;
    // The longer of the two treaties decides. With P489 = 3, a ceasefire of 2 months alone gives
    // true, but together with an alliance of 8 months it gives false.
    const int32_t m = std::max(force->Get(ForceField::ceasefireMonths, other), force->Get(ForceField::allianceMonths, other));
    return m > 0 && m <= GetAdjustParamValue(489);
}

ForceTotals GetForceTotals(CGameData& db, int32_t forceId) {
    ForceTotals t;
    const CForce* force = ForceOf(db, forceId);
    if (!force) return t;
    for (int32_t d = 0; d < force->GetDistrictCount(); ++d) {
        const CDistrict* district = force->GetDistricts()[d];
        if (!district) continue;
        t.gold += district->Get(DistrictField::gold);
        t.food += district->Get(DistrictField::food);
        t.goldBalance += district->GetGoldBalance();
        t.serving += district->CountServingOfficers();
        t.prisoners += district->CountPrisoners();
        t.free += district->CountFreeOfficers();
        t.undiscovered += district->CountUndiscovered();
        t.cities += district->GetCityCount();
        t.troops += district->SumTroops();
        t.wounded += district->SumWounded();
        // Kept apart from troops, which comes from SumTroops; this is the figure
        // IsOutmatchedByPlayer compares.
        t.totalTroops += district->GetTotalTroops(0);
    }
    return t;
}

bool IsOutmatchedByPlayer(CGameData& db, int32_t forceId) {
    const CForce* force = ForceOf(db, forceId);
    if (!force) return false;
    const int64_t mine = GetForceTotals(db, forceId).totalTroops;
    for (int32_t f = 0; f < kForceCount; ++f) {
        const CForce* other = ForceOf(db, f);
        if (f == forceId || !other || !IsPlayer(*other)) continue;
        bool borders = false;
        ForEachCity(*other, [&](const CCity& c) { borders = borders || c.BordersForce(forceId); });
        // A player's force matters here only if it borders this one and no lasting treaty stands
        // between them. Equal troop totals do not count as outmatched.
        if (!borders || !ForceTreatyEnding(db, forceId, f)) continue;
        if (GetForceTotals(db, f).totalTroops > mine) return true;
    }
    return false;
}

int32_t SumTechLevels(CGameData& db, int32_t forceId) {
    const CForce* force = ForceOf(db, forceId);
    if (!force) return 0;
    int32_t n = 0;
    // A negative level counts as 0, so levels 3, -1 and 2 add up to 5 and not 4.
    for (int i = 0; i < 22; ++i) n += std::max(force->Get(ForceField::techLevels, i), 0);
    return n;
}

int32_t GetResearchTurnsBase(CGameData& db, int32_t forceId, int32_t index) {
    const CForce* force = ForceOf(db, forceId);
    if (!force) return 1;
    const int32_t level =
        index >= 0 && index < ForceField::techLevels.count ? force->Get(ForceField::techLevels, index) : -1;
    // P493-P497 for levels 0-4; any other level has the base -1.
    const int64_t base = level >= 0 && level <= 4 ? GetAdjustParamValue(493 + level) : -1;
    // Institutes shorten the research, but never below one turn: a base of 6 with an institute
    // level of 2 gives 4, and with a level of 8 gives 1.
    const int64_t turns = base - GetLevelForPoints(ForceSumInstituteLevels(db, forceId));
    return static_cast<int32_t>(std::clamp<int64_t>(turns, 1, INT32_MAX));
}

void GetTechnologyRates(CGameData& db, int32_t forceId, int32_t* a, int32_t* b, int32_t* c) {
    const CForce* force = ForceOf(db, forceId);
    // A missing force is treated like value 0 and yields the base rates 50, 60 and 40; value 2
    // gives 150, 180 and 120. Null pointers are skipped, so a caller can ask for just one rate.
    const int32_t t = force ? ForceTechValue(db, *force, 12) : 0;
    if (a) *a = t * 50 + 50;
    if (b) *b = t * 60 + 60;
    if (c) *c = t * 40 + 40;
}

bool IsUnderBoostedHisaku(CGameData& db, int32_t forceId, int32_t plan) {
    const CForce* force = ForceOf(db, forceId);
    if (!force) return false;
    HisakuEffect effect;
    // effect is read only after IsUnderHisaku has returned true; otherwise the function leaves
    // before looking at it.
    if (!force->IsUnderHisaku(plan, &effect)) return false;
    return effect.sourceCount > 0 && effect.boosted != 0;
}

int32_t ListTeachableTechnologies(CGameData& db, int32_t force, int32_t other, std::span<int32_t> out) {
    const CForce* f = FindForce(db, force);
    const CForce* o = FindForce(db, other);
    if (!f || !o) return 0;
    int32_t n = 0;
    for (int32_t t = 0; t < ForceField::techLevels.count; ++t) {
        const int32_t level = f->Get(ForceField::techLevels, t);
        const int32_t theirs = o->Get(ForceField::techLevels, t);
        const int32_t theirMaximum = o->Get(ForceField::techLimits, t);
        // The teacher must be ahead and the pupil must still have room. Level 3 against 1 with a
        // limit of 4 is teachable; with a limit of 1 it is not, and a limit of 0 rules the
        // technology out.
        if (level <= 0 || level <= theirs || theirMaximum == 0 || theirs == theirMaximum) continue;
        if (ForceIsResearchingTechnique(db, *o, t)) continue;
        if (static_cast<size_t>(n) < out.size()) out[static_cast<size_t>(n)] = t;
        ++n;
    }
    return n;
}

int32_t GetResearchTarget(CGameData& db, int32_t forceId) {
    const CForce* force = ForceOf(db, forceId);
    if (!force) return -1;
    const CActionUnit* unit =
        db.GetActionUnitElement().GetActionUnit(static_cast<uint32_t>(force->Get(ForceField::researchActionUnit)));
    return unit ? unit->Get(ActionUnitField::target) : -1;
}

namespace {

// A missing force or an index outside the table reads as level 0, so the comparisons below need no
// checks of their own.
int32_t LevelOf(const CForce* f, int32_t t) {
    return f && t >= 0 && t < ForceField::techLevels.count ? f->Get(ForceField::techLevels, t) : 0;
}
}  // namespace

// Tells whether the force could be the first to reach its next level a + 1 of the technique. With
// a = 2, shared level 2 and limit 5, another force at level 2 that is not researching it leaves
// the answer true; that force at level 3, or researching the technique from level 2, makes it
// false.
bool CanResearchExclusiveLevel(CGameData& db, int32_t forceId, int32_t technique) {
    const CForce* force = ForceOf(db, forceId);
    const CTechnology* t = db.GetTechnologyElement().GetTechnology(static_cast<uint32_t>(technique));
    if (!t) return false;
    const int32_t a = LevelOf(force, technique);
    const int32_t limit = force && technique < ForceField::techLimits.count ? force->Get(ForceField::techLimits, technique) : 0;
    const int32_t u = t->Get(TechnologyField::sharedLevel);
    // The next level is not exclusive when the shared level already covers it, and it is out of
    // reach when the force's limit is met. Techniques of lineage 4 never qualify.
    if (u >= a + 1 || t->Get(TechnologyField::lineage) == 4 || limit <= a) return false;
    bool anyOther = false;
    for (int32_t s = 0; s < kForceCount; ++s) {
        const CForce* other = ForceOf(db, s);
        if (s == forceId || !other || !other->IsValid()) continue;
        const int32_t level = LevelOf(other, technique);
        if (level >= a + 1) return false;
        if (GetResearchTarget(db, s) == technique && (level >= a || level >= u)) return false;
        anyOther = true;
    }
    // At least one other living force is needed: the last force on the map gets false.
    return anyOther;
}

// Returns 1 when d should come before c and 0 when c keeps its place. The tests run from strongest
// to weakest, and the first one that separates the two decides: state, group, exclusive level,
// value, id.
int32_t CompareTechniquePriority(CGameData& db, int32_t forceId, int32_t c, int32_t d, std::span<const int32_t, 22> states,
                                 std::span<const int32_t, 22> values, bool second) {
    if (c < 0 || c >= 22 || d < 0 || d >= 22) return 0;
    const bool sc = states[static_cast<std::size_t>(c)] != 0, sd = states[static_cast<std::size_t>(d)] != 0;
    if (sd && !sc) return 1;
    if (sc && !sd) return 0;
    // The priority groups: 5, 8, 16, 19 (first comparator) or 2, 5, 9, 16 (second) are left out.
    auto inGroup = [&](int32_t t) {
        return second ? !(t == 2 || t == 5 || t == 9 || t == 16) : !(t == 5 || t == 8 || t == 16 || t == 19);
    };
    // With the first comparator, c = 5 and d = 6 return 1, because 5 belongs to the techniques
    // left out and 6 does not.
    if (inGroup(c) && !inGroup(d)) return 0;
    if (inGroup(d) && !inGroup(c)) return 1;
    // The search for exclusive levels is reserved for AI level 3; weaker forces go straight on to
    // the values.
    if (GetForceAiLevel(db, forceId) == 3) {
        const bool ac = CanResearchExclusiveLevel(db, forceId, c), ad = CanResearchExclusiveLevel(db, forceId, d);
        if (ac && !ad) return 0;
        if (ad && !ac) return 1;
    }
    const int32_t vc = values[static_cast<std::size_t>(c)], vd = values[static_cast<std::size_t>(d)];
    if (vc < vd) return 0;
    if (vd < vc) return 1;
    // With everything else equal the higher id comes first: c = 4 and d = 9 return 1. Equal ids
    // return 0.
    return d > c ? 1 : 0;
}

std::string_view GetForceRulerName(CGameData& db, int32_t forceId) {
    const CForce* force = ForceOf(db, forceId);
    const CPerson* ruler = force ? PersonOf(db, force->Get(ForceField::ruler)) : nullptr;
    return ruler ? std::string_view(ruler->GetFullName()) : std::string_view{};
}

std::string_view GetForceRulerReading(CGameData& db, int32_t forceId) {
    const CForce* force = ForceOf(db, forceId);
    const CPerson* ruler = force ? PersonOf(db, force->Get(ForceField::ruler)) : nullptr;
    return ruler ? ruler->GetReading() : std::string_view{};
}

// Same path as GetResearchTarget, but through the unit that develops a plan. -1 stands for a
// missing force or unit.
int32_t GetHisakuDevTarget(CGameData& db, int32_t forceId) {
    const CForce* force = ForceOf(db, forceId);
    if (!force) return -1;
    const CActionUnit* unit =
        db.GetActionUnitElement().GetActionUnit(static_cast<uint32_t>(force->Get(ForceField::hisakuDevActionUnit)));
    return unit ? unit->Get(ActionUnitField::target) : -1;
}

int32_t SumFacilityLevelsKind4(CGameData& db, int32_t forceId) {
    const CForce* force = ForceOf(db, forceId);
    if (!force) return 0;
    int64_t sum = 0;
    // Added up in 64 bits and cut to the 32-bit maximum on return, so a large sum cannot turn
    // negative.
    ForEachCity(*force, [&](const CCity& c) { sum += CitySumFacilityLevels(db, c, 4, 1); });
    return static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
}

const char* FormatTechniqueLevelLabel(CGameData& db, int32_t forceId, int32_t technique) {
    const CTechnology* t = db.GetTechnologyElement().GetTechnology(static_cast<uint32_t>(technique));
    if (!t) return "";
    const std::string name(t->GetText(TechnologyField::name));
    const CForce* force = ForceOf(db, forceId);
    if (!force) return CRingStringBuffer::Format("%s", name.c_str());
    const int32_t value = technique >= 0 && technique <= 34 ? force->Get(ForceField::techLevels, technique) : 0;
    // The label shows the level after the current one: a force at level 2 gets "Lv3", and one at
    // level 0 gets "Lv1". Without a force the name stands alone.
    return CRingStringBuffer::Format("%sLv%d", name.c_str(), value + 1);
}
