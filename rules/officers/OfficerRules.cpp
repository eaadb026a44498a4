/*
 * Works out an officer's pay, loyalty, flight, research fitness, plan costs and AI scores from his
 * record, his force and the balance values read through P. The scores, costs and rates leave the
 * game data as it is, while rank, loyalty and flight write to the officer, and flight also changes
 * city lists and his district. Larger questions rest on smaller ones: pay satisfaction on the
 * deserved stipend, research on the technique's requirements, the dearest plan on the cost of one
 * plan. Flight has one body behind two entries, and under a batch its list changes and its draw
 * wait until the free lists are joined.
 */
#include "rules/officers/OfficerRules.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "rules/officers/Kinship.h"
#include "rules/officers/OfficerBatch.h"
#include "rules/officers/OfficerMoves.h"
#include "rules/officers/OfficerStatus.h"
#include "rules/officers/Recollection.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedRandom.h"
#include "rules/core/SharedQueries.h"

namespace {
// Widened to 64 bits so that the products of balance values and abilities below are formed in 64
// bits; Clamp32 narrows the result at the end.
int64_t P(int i) { return GetAdjustParamValue(i); }

// A force id of -1 becomes 4294967295 in the cast, so callers test the pointer before they use it.
const CForce* ForceOf(CGameData& db, int32_t f) { return db.GetForceElement().GetForce(static_cast<uint32_t>(f)); }

// Saturates where a plain cast would wrap: 3000000000 becomes 2147483647.
int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// S(k): the balance value of skill k when he has it.
int64_t SkillValue(const CPerson& p, int32_t k) {
    // A skill he lacks counts 0, so the scores can add or subtract the value without a test of
    // their own.
    if (!p.HasSkill(k)) return 0;
    switch (k) {
        case 0: return P(320);
        case 1: return P(321);
        case 2: return P(83);
        case 4: return P(324);
        // Any other skill, 3 among them, counts 0 even when he has it.
        default: return 0;
    }
}
}  // namespace

int32_t GetPersonStipend(CGameData& db, const CPerson& p, int32_t* out) {
    // Cleared first so that both early returns leave 0 in out.
    if (out) *out = 0;
    if (!p.IsServing()) return 0;
    // Without a force the ruler test is skipped and the stored stipend is still reported.
    if (const CForce* force = ForceOf(db, p.GetForceId())) {
        const int32_t ruler = force->Get(ForceField::ruler);
        // The ruler himself and his kin of degree 2 or more draw no stipend.
        if (ruler == p.GetId() || GetOfficerKinship(db, p.GetId(), ruler, 0) >= 2) return 0;
    }
    if (out) *out = p.Get(PersonField::stipend);
    return 1;
}

bool ComputeDeservedStipend(CGameData& db, const CPerson& p, int32_t* out, int32_t forceId, int32_t flag) {
    const int32_t own = p.GetForceId();
    // Stays null for an officer without a force; the city count and the formula below both have a
    // case for that.
    const CForce* ownForce = ForceOf(db, own);
    bool kin = false;
    if (forceId != -1) {
        if (const CForce* f = ForceOf(db, forceId)) kin = GetOfficerKinship(db, p.GetId(), f->Get(ForceField::ruler), 0) >= 2;
    } else if (ownForce) {
        kin = GetOfficerKinship(db, p.GetId(), ownForce->Get(ForceField::ruler), 1) >= 2;
    }
    bool eligible;
    // For his own force the ruler and his close kin are not eligible; an officer without a force
    // is. For a named force kinship with its ruler alone decides.
    if (forceId == -1) eligible = !(ownForce && (ownForce->Get(ForceField::ruler) == p.GetId() || kin));
    else eligible = !kin;
    const int64_t m = p.GetMaxRawAbility();
    const int64_t y = p.GetYearsOfService();
    // The cities counted are those of his present force even when forceId names another one;
    // without a force the count is 1.
    const int64_t c = ownForce ? CountForceCities(db, own) : 1;
    // A non-zero flag gives an ineligible officer an amount too, but the return value still says
    // he is not eligible. Without it d is 0 and wipes out the product below.
    const int64_t d = flag || eligible ? 1 : 0;
    // At least 1, as both formulas divide by it.
    const int64_t div = std::max<int64_t>(P(294), 1);
    int64_t v;
    // In his own force the years of service add to the rate until they reach the limit set by the
    // city count; for another force that limit counts in full. With ability 80, base 100, a
    // service part of 40 and a divisor of 100, this gives 80 * (100 + 40 / 10) / 100 = 83.
    if (ownForce && (forceId == -1 || forceId == own)) v = m * (P(291) + std::min(y * P(292), c * P(293)) / 10) / div;
    else v = m * (P(291) + c * P(293) / 10) / div;
    // v is raised to 1 before the multiplication, so an officer with d = 1 gets at least one step
    // of P(295), unless the ceiling P(297) is lower.
    if (out) *out = Clamp32(std::min(P(295) * std::max<int64_t>(v, 1) * d, P(297)));
    return eligible;
}

int32_t GetStipendSatisfaction(CGameData& db, const CPerson& p, int32_t* steps) {
    int32_t s = 0;
    const bool eligible = ComputeDeservedStipend(db, p, &s, -1, 0);
    // Set before the -1 returns so that steps is defined on every path.
    if (steps) *steps = 0;
    // Needed beside the eligible test, since ComputeDeservedStipend calls an officer without a
    // force eligible.
    if (!ForceOf(db, p.GetForceId())) return -1;
    if (!(p.IsServing() && eligible)) return -1;
    const int64_t w = p.Get(PersonField::stipend);
    // At least 1, as it divides the differences below.
    const int64_t step = std::max<int64_t>(P(295), 1);
    if (s < w) {
        // Whole steps, rounded down: paid 500 where 300 is deserved, with steps of 100, gives 2. A
        // difference smaller than one step gives 0 steps while the return value still tells
        // overpaid from exact.
        if (steps) *steps = Clamp32((w - s) / step);
        return 0;
    }
    if (s == w) return 1;
    if (steps) *steps = Clamp32((s - w) / step);
    return 2;
}

void SetPersonRank(CGameData& db, CPerson& p, int32_t rank, int32_t quiet) {
    // Stored before the early return, so a quiet change and a removal (-1) take effect too; they
    // just leave no recollection.
    p.Set(PersonField::courtRank, rank);
    if (rank == -1 || quiet) return;
    const int32_t forceId = p.GetForceId();
    const CForce* force = ForceOf(db, forceId);
    const CDistrict* d = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(p.Get(PersonField::district)));
    const int32_t player = d && d->IsPlayerDistrict() ? 1 : 0;
    // Rank 0 is recorded as event 14 under the name of the force's kingdom, whether or not he
    // rules; other ranks become event 13, and for a ruler alone.
    if (rank == 0) {
        const CKingdom* k = force ? db.GetKingdomElement().GetKingdom(static_cast<uint32_t>(force->Get(ForceField::kingdom)))
                                  : nullptr;
        // Without a force or kingdom there is no name to record, but the rank stays stored.
        if (!k) return;
        // The copy owns zero-terminated text, which c_str() hands to the recollection.
        const std::string name(k->GetText(KingdomField::name));
        RecordRecollection(db, 14, forceId, p.GetCityId(), p.GetId(), player, 0, name.c_str(), nullptr, nullptr);
        return;
    }
    if (!p.IsRuler()) return;
    const CRank* r = db.GetRankElement().GetRank(static_cast<uint32_t>(rank));
    // A rank without a record still gives a recollection, with an empty name.
    const std::string name(r ? r->GetText(RankField::name) : std::string_view{});
    RecordRecollection(db, 13, forceId, p.GetCityId(), p.GetId(), player, 0, name.c_str(), nullptr, nullptr);
}

void AdjustLoyaltyForNewRuler(CGameData& db, CPerson& p, int32_t district) {
    const CDistrict* d = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(district));
    const CForce* force = d ? ForceOf(db, d->Get(DistrictField::force)) : nullptr;
    const CPerson* ruler = force ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(force->Get(ForceField::ruler))) : nullptr;
    // No district, force or ruler: his loyalty stays as it was.
    if (!ruler) return;
    // Liking the ruler or any kinship above 0 skips the formula and gives 100 outright.
    if (p.Likes(ruler->GetId()) || GetOfficerKinship(db, p.GetId(), ruler->GetId(), 1) > 0) {
        p.Set(PersonField::loyalty, 100);
        return;
    }
    const int64_t gap = GetCompatibilityGap(p.Get(PersonField::compatibility), ruler->Get(PersonField::compatibility));
    // Loyalty read as a signed 9-bit value.
    int64_t l = p.Get(PersonField::loyalty);
    // Values from 256 up stand for negative ones: 300 becomes -212.
    if (l >= 256) l -= 512;
    const bool hasDistrict = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(p.Get(PersonField::district)));
    // Read from the district stored in his own record, not from the parameter. Without one the cap
    // is 0, so old loyalty lifts the first term to 50 at most.
    const int64_t cap = hasDistrict ? 100 : 0;
    // The better of two values: half his old loyalty plus 50, or one that falls as the
    // compatibility gap grows. Loyalty 80 with a gap of 45 gives max(40 + 50, 10 + 75) = 90;
    // without a district it is max(50, 85) = 85.
    const int64_t value = std::max((std::min(l, cap) + 1) / 2 + 50, (75 - gap) / 3 + 75);
    p.Set(PersonField::loyalty, static_cast<int32_t>(std::clamp<int64_t>(value, 0, 255)));
}

namespace {

// FleeToNeighbourCity; with a batch and its waiting free-list arrivals, a
// serving officer who rules nothing takes the batch's direct steps and waits
// to join his new city's free list; any other officer has the waiting ones
// join first. Inline in each of its two forms: under a batch its tests of
// the batch and arrivals fold away.
[[gnu::always_inline]] inline int32_t Flee(CGameData& db, CPerson& p, int32_t force, int32_t quiet, COfficerBatchIndex* batch, FreeListArrivals* arrivals) {
    const int32_t id = p.GetId();
    // GetOfficerCityId(id): when p is the record id names (a batch's officers
    // are found by their ids), his city unless he is out of play.
    int32_t cityId;
    // The address test matters because p could be a record other than the one his id finds; then
    // the general lookup below decides the city.
    if (arrivals && id >= 0 && id < kPersonCount && db.GetPersonElement().GetPerson(static_cast<uint32_t>(id)) == &p &&
        p.CPerson::IsValid()) {
        const int32_t status = p.GetStatus();
        cityId = status == static_cast<int32_t>(PersonStatus::Dead) || status == static_cast<int32_t>(PersonStatus::None)
                     ? -1
                     : p.GetCityId();
    } else {
        cityId = GetOfficerCityId(db, id);
    }
    const CCity* city = db.GetCityElement().GetCity(static_cast<uint32_t>(cityId));
    // Nothing has been written up to here. From the next step on the refusal is stored, and it
    // stays stored even when he finds no neighbour and does not move.
    if (!city) return -1;
    // The refused force as read back (the setter returns what it stored).
    const int32_t refused = force != -1 ? p.Set(PersonField::refusedForce, force) : p.Get(PersonField::refusedForce);
    // The neighbours that are cities, and the force of each. Under a batch
    // they are asked once for each city between two joins of the free lists:
    // the flights in between change no city, district or force.
    // (Left unset: the first n entries are written before any is read.)
    std::array<int32_t, 6> own, ownForces;
    // Both pointers aim either at these local arrays or at the ones arrivals keeps, so the choice
    // further down reads the same way in both cases.
    const std::array<int32_t, 6>* list = &own;
    const std::array<int32_t, 6>* forces = &ownForces;
    int32_t n = 0;
    // Packs the neighbours that exist at the front and returns their number: of three slots where
    // the middle one names no city, two entries are written. The arrays hold six, so
    // neighbours.count must not exceed that.
    auto ask = [&](std::array<int32_t, 6>& cities, std::array<int32_t, 6>& theirForces) {
        int32_t count = 0;
        for (int k = 0; k < CityField::neighbours.count; ++k) {
            const int32_t c = city->Get(CityField::neighbours, k);
            if (const CCity* there = db.GetCityElement().GetCity(static_cast<uint32_t>(c))) {
                theirForces[static_cast<std::size_t>(count)] = there->GetForceId();
                cities[static_cast<std::size_t>(count++)] = c;
            }
        }
        return count;
    };
    // A city id outside the arrays of arrivals is asked afresh in the else branch, not kept.
    if (arrivals && cityId >= 0 && cityId < static_cast<int32_t>(arrivals->neighboursKnown.size())) {
        const auto c = static_cast<std::size_t>(cityId);
        if (!arrivals->neighboursKnown[c]) {
            arrivals->neighbourCount[c] = static_cast<uint8_t>(ask(arrivals->neighbour[c], arrivals->neighbourForce[c]));
            arrivals->neighboursKnown[c] = 1;
        }
        n = arrivals->neighbourCount[c];
        list = &arrivals->neighbour[c];
        forces = &arrivals->neighbourForce[c];
    } else {
        n = ask(own, ownForces);
    }
    // No neighbour: no city to flee to.
    if (n == 0) return -1;
    // Ten steps, each swapping the entries at two draws (id, city, step) and
    // (id, step, city). The draw's seed is a product of its keys, so the two
    // draws of a step are always equal and every step swaps an entry with
    // itself: the neighbours keep their order. Only the last draw is made,
    // for the generator state it leaves behind.
    constexpr int32_t kShuffleSteps = 10;
    if (arrivals) {
        // The draw's progress keys, read once between two joins.
        if (!arrivals->drawKeysKnown) {
            arrivals->drawSalt = db.GetProgress(ProgressField::gameSalt);
            arrivals->drawMonth = db.GetProgress(ProgressField::monthCounter);
            arrivals->drawKeysKnown = true;
        }
        // The draw waits: a later flight's draw takes its place, a join makes it.
        arrivals->drawWaiting = true;
        // The same arguments, in the same order, as the direct call in the else branch: range n -
        // 1, then id, step 9, city and 0. The two must stay alike, or batched and single flights
        // leave different generator states.
        arrivals->drawRange = n - 1;
        arrivals->drawKeys[0] = id;
        arrivals->drawKeys[1] = kShuffleSteps - 1;
        arrivals->drawKeys[2] = cityId;
        arrivals->drawKeys[3] = 0;
    } else {
        SeededRandom(db, n - 1, id, kShuffleSteps - 1, cityId, 0);
    }
    // The first neighbour whose force is not the refused one wins: forces 3, 3, 7 with 3 refused
    // give the third city. When all belong to the refused force, he goes to the first.
    int32_t chosen = (*list)[0];
    for (int32_t i = 0; i < n; ++i)
        if ((*forces)[static_cast<std::size_t>(i)] != refused) {
            chosen = (*list)[static_cast<std::size_t>(i)];
            break;
        }
    // ClassifyPlaceCode's action units (their range is apart from the others).
    static_assert(PlaceCode::kActionUnit > PlaceCode::kForeignCity + 6 && PlaceCode::kActionUnit > PlaceCode::kCityEnd);
    // The unit is disbanded before he moves. The goal is already fixed in chosen, so whatever the
    // disbanding changes cannot alter it; under a batch the waiting officers join first, so the
    // disbanding finds the lists complete.
    if (const int32_t place = p.Get(PersonField::location); place >= PlaceCode::kActionUnit && place <= PlaceCode::kActionUnitLast) {
        if (arrivals) JoinFreeLists(db, *arrivals);
        RuleDisbandActionUnit(db, place - PlaceCode::kActionUnit, quiet);
    }
    // True means the batch has taken him over and the general steps must not run as well. On false
    // he goes on below, after the waiting ones have joined.
    if (batch && arrivals && FreeServingOfficerInBatch(db, *batch, p, id, chosen, quiet, *arrivals)) return chosen;
    if (arrivals) JoinFreeLists(db, *arrivals);
    // Goes before the district change: for a prisoner the status rules look up the district in his
    // record to strike him from its captured officers, and that district would be gone afterwards.
    SetOfficerStatus(db, id, 2, chosen, 0);
    // Out of his district (a free officer has none). Only the district change:
    // a full move would store his old force as the refused one over the force
    // stored above.
    ChangeOfficerDistrict(db, id, -1, 0, quiet, -1);
    return chosen;
}

}  // namespace

int32_t FleeToNeighbourCity(CGameData& db, CPerson& p, int32_t force, int32_t quiet) {
    // With both pointers null the batch branches drop out, and the draw and list changes happen at
    // once.
    return Flee(db, p, force, quiet, nullptr, nullptr);
}

int32_t FleeToNeighbourCityInBatch(CGameData& db, COfficerBatchIndex& batch, CPerson& p, int32_t force, int32_t quiet,
                                   FreeListArrivals& arrivals) {
    return Flee(db, p, force, quiet, &batch, &arrivals);
}

bool CanResearchTechnology(CGameData& db, const CPerson& p, int32_t technique) {
    const CTechnology* t = db.GetTechnologyElement().GetTechnology(static_cast<uint32_t>(technique));
    if (!t) return false;
    const CHeika* techType = db.GetHeikaElement().GetHeika(static_cast<uint32_t>(t->Get(TechnologyField::troopType)));
    const CHeika* ownType = db.GetHeikaElement().GetHeika(static_cast<uint32_t>(p.Get(PersonField::troopType)));
    // The lineages are compared when both troop types exist; a missing one on either side does not
    // rule him out.
    if (techType && ownType && techType->Get(HeikaField::lineage) != ownType->Get(HeikaField::lineage)) return false;
    const CForce* force = ForceOf(db, p.GetForceId());
    if (!force) return false;
    const int32_t index = t->Get(TechnologyField::id);
    // Outside 0 to 34 there is no entry to read in the force's levels, so the level counts as 0.
    const int32_t f = index >= 0 && index <= 34 ? force->Get(ForceField::techLevels, index) : 0;
    for (int i = 0; i < 2; ++i) {
        // Preset to "no requirement" because a failed TechnologyRequirement leaves its outputs
        // untouched.
        int32_t kind = -1;
        int64_t threshold = 0;
        TechnologyRequirement(db, technique, f, i, &kind, &threshold);
        if (kind == -1) continue;
        // A kind outside 0 to 3 can't be met, whatever his abilities.
        if (kind < 0 || kind > 3 || p.GetAbility(kind) < threshold) return false;
    }
    return true;
}

bool TechnologyRequirement(CGameData& db, int32_t technique, int32_t forceLevel, int i, int32_t* ability,
                           int64_t* value) {
    const CTechnology* t = db.GetTechnologyElement().GetTechnology(static_cast<uint32_t>(technique));
    // Returns before either output is written.
    if (!t || i < 0 || i > 1) return false;
    if (ability) *ability = t->Get(TechnologyField::requirementAbility, i);
    // Both outputs may be null, so a caller can ask for the ability or the value alone. From level
    // 2 the value is P(317) plus the requirement's base.
    if (value)
        *value = (forceLevel >= 0 && forceLevel <= 4 ? P(315 + forceLevel) : 0) + t->Get(TechnologyField::effectBase, i);
    return true;
}

int32_t GetHisakuCost(CGameData& db, const CPerson& p, int32_t plan) {
    const CHisaku* h = db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan));
    if (!h || !h->IsValid()) return 0;
    const int64_t x = h->Get(HisakuField::baseCost);
    // A plan without a base cost stays free; the floor below would otherwise give it a price.
    if (x == 0) return 0;
    const int64_t i = p.GetIntelligence();
    // Intelligence lowers the cost twice: by the part above P(708) and by a share of the whole.
    // With base 50, intelligence 90, P(708) = 70, P(709) = 50, P(998) = 10 and no skill 18: 50 -
    // 50 * 20 / 100 - 90 * 10 / 100 = 31.
    int64_t value = x - P(709) * std::max<int64_t>(i - P(708), 0) / 100 - i * P(998) / 100 - (p.HasSkill(18) ? P(711) : 0);
    value = std::max(value, P(984));
    // Applied after the floor, so the ceiling P(712) wins if the two ever cross.
    value = std::min(value, P(712));
    return Clamp32(value);
}

int32_t GetMaxHisakuCost(CGameData& db, const CPerson& p) {
    int32_t best = 0;
    for (int i = 0; i < PersonField::hisaku.count; ++i) {
        const int32_t plan = p.Get(PersonField::hisaku, i);
        const CHisaku* h = db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan));
        // Slots without a valid plan are passed over, and so are plans of other categories,
        // however dear.
        if (h && h->IsValid() && h->Get(HisakuField::hisakuCategory) == 2) best = std::max(best, GetHisakuCost(db, p, plan));
    }
    return best;
}

int32_t GetPlanContestRate(CGameData& db, const CPerson& p, int32_t other) {
    const CPerson* o = db.GetPersonElement().GetPerson(static_cast<uint32_t>(other));
    // A missing opponent gives 0, which can lie below the floor P(754).
    if (!o) return 0;
    const int64_t s = P(711);
    // Skill 18 shifts the difference by half of P(711) when just one side has it; if both or
    // neither do, the halves cancel. Intelligence 80 against 70 with P(711) = 20 and the skill on
    // his side alone gives 10 + 10 = 20.
    const int64_t v = static_cast<int64_t>(p.GetIntelligence()) - o->GetIntelligence() + (o->HasSkill(18) ? 0 : s / 2) -
                      (p.HasSkill(18) ? 0 : s / 2);
    // With P(990) = 50 and P(991) = 40 a difference of 20 gives 50 * 20 / 100 + 40 = 50.
    const int64_t w = P(990) * v / 100 + P(991);
    if (w <= P(754)) return Clamp32(P(754));
    return Clamp32(std::min(w, P(755)));
}

int32_t DrawCreatedOfficerHisaku(CGameData& db, std::span<int32_t, 5> out, int32_t seed, int32_t a, int32_t b) {
    std::fill(out.begin(), out.end(), -1);
    std::vector<int32_t> lp, lq, lr;
    for (int32_t plan = 0; plan < 60; ++plan) {
        const CHisaku* h = db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan));
        if (!h || !h->IsValid()) continue;
        switch (h->Get(HisakuField::hisakuCategory)) {
            case 2: lp.push_back(plan); break;
            case 0: case 1: lq.push_back(plan); break;
            case 3: lr.push_back(plan); break;
            default: break;
        }
    }
    // Two picks from lp, or two from lq, need two plans there, and lr must not be empty. Otherwise
    // he gets plan 0 alone.
    if (lp.size() < 2 || lq.size() < 2 || lr.empty()) {
        out[0] = 0;
        return 1;
    }
    const int64_t s = seed;
    auto draw16 = [] { return static_cast<int64_t>(NextSharedRandom() >> 16); };
    int32_t count = 0;
    // Takes the plan at x and overwrites it with the one at y, so a second pick from a list of two
    // or more can't return the same plan. The list keeps its length.
    auto pick = [&](std::vector<int32_t>& list, int64_t j) {
        const int64_t n = static_cast<int64_t>(list.size());
        int64_t x, y;
        if (s >= 0) {
            // The index moves on by s % 10 + 1 for each j: seed 23 in a list of 5 gives 23 % 5 = 3
            // for j = 0 and (23 + 4) % 5 = 2 for j = 1.
            x = (s + (s % 10 + 1) * j) % n;
            y = (x + 1) % n;
        } else {
            // Both numbers are drawn even for a one-plan list, so a pick always moves the shared
            // generator by two.
            const int64_t u = draw16(), v = draw16();
            x = u % n;
            // A one-plan list has no other entry to move up (no division by zero).
            y = n > 1 ? (x + (v % (n - 1)) + n + 1) % n : x;
        }
        if (count < static_cast<int32_t>(out.size())) out[static_cast<std::size_t>(count++)] = list[static_cast<std::size_t>(x)];
        list[static_cast<std::size_t>(x)] = list[static_cast<std::size_t>(y)];
    };
    // From 80 up two plans come from lp, from 60 to 79 one, below that none.
    const int32_t fromP = a >= 80 ? 2 : (a >= 60 ? 1 : 0);
    for (int32_t j = 0; j < fromP; ++j) pick(lp, j);
    // At least one plan comes from lq or lr. With two from lp that makes five at most, which just
    // fills out.
    const int32_t fromQR = b >= 100 ? 3 : (b >= 80 ? 2 : 1);
    for (int32_t j = 0; j < fromQR; ++j) {
        bool fromR;
        if (fromQR == 3) {
            // With three picks the sources are fixed, two from lq and then one from lr, and no
            // number is drawn for the choice.
            fromR = j == 2;
        } else {
            // Odd takes lr, even lq: seed 23 gives 23 for j = 0 (lr) and 23 + 5 = 28 for j = 1
            // (lq). Without a seed this draw comes before the two in pick, and the order fixes
            // which numbers each gets.
            const int64_t parity = s >= 0 ? s + j * (s % 9) : draw16();
            fromR = (parity & 1) != 0;
        }
        pick(fromR ? lr : lq, j);
    }
    return count;
}

int32_t GetPoliticsScore(const CPerson& p) {
    const int64_t pol = p.GetPolitics();
    // Squaring favours the strong: politics 80 counts 64, politics 40 counts 16.
    return Clamp32(SkillValue(p, 0) + pol * pol / 100);
}

int32_t GetIntelligenceScore(const CPerson& p, int32_t f1, int32_t f2, int32_t f3, int32_t f4) {
    int64_t v = 4LL * p.GetIntelligence();
    if (f2) v -= SkillValue(p, 1);
    if (f1) v -= SkillValue(p, 0);
    if (f3) v -= SkillValue(p, 4);
    // Politics and skill 2 are taken off once, even when f1 and f2 are both set.
    if (f1 || f2) v -= SkillValue(p, 2) + p.GetPolitics();
    if (f4) v -= p.GetWar();
    if (f3) v -= p.GetLeadership();
    return Clamp32(v);
}

int32_t GetWarScore(const CPerson& p) {
    // War 90 with 60, 50 and 40 in the others gives 360 - 150 = 210; the result is negative when
    // the others together exceed four times his war.
    return Clamp32(4LL * p.GetWar() - p.GetLeadership() - p.GetIntelligence() - p.GetPolitics());
}

int32_t GetPoliticsScoreA(const CPerson& p, int32_t f1, int32_t f2, int32_t f3, int32_t f4) {
    const int64_t pol = p.GetPolitics();
    int64_t v = 4 * (SkillValue(p, 2) + pol * pol / 100 + SkillValue(p, 0));
    // The flags do not mean the same from one score to the next: f1 takes off skill 1 here, but
    // skill 0 in the intelligence, leadership and second politics scores.
    if (f1) v -= SkillValue(p, 1);
    if (f2) v -= SkillValue(p, 4) + p.GetLeadership();
    if (f3) v -= p.GetIntelligence();
    if (f4) v -= p.GetWar();
    return Clamp32(v);
}

int32_t GetLeadershipScore(const CPerson& p, int32_t f1, int32_t f2, int32_t f3, int32_t f4) {
    const int64_t lead = p.GetLeadership();
    int64_t v = 4 * (SkillValue(p, 4) + lead * lead / 100);
    if (f2) v -= SkillValue(p, 1);
    if (f1) v -= SkillValue(p, 0);
    // Taken off once for either flag or both.
    if (f1 || f2) v -= p.GetPolitics();
    if (f3) v -= p.GetIntelligence();
    if (f4) v -= p.GetWar();
    return Clamp32(v);
}

int32_t GetPoliticsScoreB(const CPerson& p, int32_t f1, int32_t f2, int32_t f3, int32_t f4) {
    const int64_t pol = p.GetPolitics();
    // Skill 1 takes the place skill 0 has in GetPoliticsScoreA, and skill 4 goes with war under f4
    // instead of with leadership under f2.
    int64_t v = 4 * (SkillValue(p, 2) + pol * pol / 100 + SkillValue(p, 1));
    if (f1) v -= SkillValue(p, 0);
    if (f4) v -= SkillValue(p, 4) + p.GetWar();
    if (f3) v -= p.GetIntelligence();
    if (f2) v -= p.GetLeadership();
    return Clamp32(v);
}

// War 85 and intelligence 60 give 340, or 280 with f set. Unlike the scores above, this one and
// the next are not clamped.
int32_t GetWarOverIntScore(const CPerson& p, int32_t f) { return 4 * p.GetWar() - (f ? p.GetIntelligence() : 0); }
int32_t GetIntOverWarScore(const CPerson& p, int32_t f) { return 4 * p.GetIntelligence() - (f ? p.GetWar() : 0); }
