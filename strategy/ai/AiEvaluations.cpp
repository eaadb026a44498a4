/*
 * Answers the questions the strategic AI asks before it acts: whether enough months have passed,
 * whether a negotiation is already under way, who can be spared or sent as envoy, how many troops
 * to hold back and how well an officer suits a facility. The functions look records up afresh
 * through CGameData and keep no state between calls. Most stand alone, but the envoy choice builds
 * on the travel-turn lookup, and the sortie reserve builds on the sum of the top officers' troops.
 * PickEnvoy also leaves marks behind: it sets person sort keys and may reorder the caller's list.
 */
#include "strategy/ai/AiEvaluations.h"

#include <algorithm>
#include <array>

#include "data/records/ActionUnit.h"
#include "data/AdjustParam.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/Person.h"
#include "data/RuleTables.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/Distances.h"
#include "rules/forces/ForceQueries.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/OfficerRules.h"
#include "rules/core/SmallRules.h"
#include "data/records/House.h"
#include "rules/sorting/ObjectSort.h"

namespace {

int32_t P(int index) { return GetAdjustParamValue(index); }

// The largest 32-bit value, so that a candidate without a travel score stands apart from any real
// number of turns.
constexpr int32_t kNoScore = 2147483647;
// Officer sort keys.
constexpr int32_t kKeyId = 0;
constexpr int32_t kKeyScoreA = 55;
constexpr int32_t kKeyPolitics = 15;
constexpr int32_t kKeyMaxTroops = 31;
constexpr int32_t kKeyHasSkill9 = 58;

// Gives -1 when the force or its ruler can't be found; the caller passes that on to FindCity and
// tests the result.
int32_t RulerCityOf(CGameData& db, int32_t force) {
    const CForce* f = FindForce(db, force);
    const CPerson* ruler = f ? FindPerson(db, f->Get(ForceField::ruler)) : nullptr;
    return ruler ? ruler->GetCityId() : -1;
}

}  // namespace

int32_t GetAiOption(CGameData& db) { return db.GetProgress(ProgressField::aiOption); }

bool IsPastOpeningMonths(CGameData& db, int32_t threshold) {
    // A higher option opens the gate sooner: a threshold of 12 is reached after 12 months at
    // option 0 and after 4 at option 2. The option is signed, so -1 would make the divisor 0; the
    // next line falls back to 1 for that and for anything lower.
    const int32_t divisor = GetAiOption(db) + 1;
    return db.GetProgress(ProgressField::monthCounter) >= threshold / (divisor <= 0 ? 1 : divisor);
}

bool ForceHasDiplomacyUnderway(CGameData& db, int32_t force, int32_t targetForce, int32_t targetTribe,
                               bool onlyAllianceOrSurrender) {
    const CForce* f = FindForce(db, force);
    if (!f) return false;
    // Units are reached through the officers listed as serving in the force's cities, not through
    // a list of units. A unit with several officers may be met more than once, which does no harm
    // because the first match ends the search.
    for (int32_t d = 0; d < f->GetDistrictCount(); ++d) {
        const CDistrict* district = f->GetDistricts()[d];
        for (int32_t i = 0; district && i < district->GetCityCount(); ++i) {
            const CCity* city = district->GetCity(i);
            const int32_t n = city ? city->GetOfficerCount(CityOfficerList::Serving) : 0;
            for (int32_t k = 0; k < n; ++k) {
                const CPerson* p = city->GetOfficer(CityOfficerList::Serving, k);
                const CActionUnit* unit = p ? p->GetActionUnit() : nullptr;
                if (!unit || unit->GetCommand() != kCommandDiplomacy) continue;
                // A negative target switches its filter off. When both targets are given, the unit
                // has to match both.
                if (targetForce >= 0 && unit->Get(ActionUnitField::target) != targetForce) continue;
                if (targetTribe >= 0 && unit->GetTargetForeignerId() != targetTribe) continue;
                if (onlyAllianceOrSurrender) {
                    const int32_t kind = unit->Get(ActionUnitField::dealValueA);
                    if (kind != 0 && kind != 3) continue;
                }
                return true;
            }
        }
    }
    return false;
}

int32_t ListForceEligibleOfficers(CGameData& db, int32_t force, std::span<int32_t> out) {
    std::array<int32_t, 40> cities{};
    const int32_t n = ListForceCityIds(db, force, cities);
    const int32_t month = db.GetProgress(ProgressField::monthCounter);
    int32_t count = 0;
    for (int32_t i = 0; i < n; ++i) {
        const CCity* city = FindCity(db, cities[static_cast<std::size_t>(i)]);
        // A city is passed over until the month counter reaches its aiUnlockMonth; a city whose
        // month equals the current one already counts.
        if (!city || city->Get(CityField::aiUnlockMonth) > month || !CityCanSpareOfficer(db, *city)) continue;
        const std::size_t at = static_cast<std::size_t>(count);
        // Each city appends behind the officers already written, so the remaining part of the
        // buffer shrinks as count grows. Stopping here ends the walk as soon as no room is left,
        // and the later cities are then not asked.
        if (at >= out.size()) break;
        count += ListCityOfficers(db, city->GetId(), out.subspan(at), 0, 1, 1);
    }
    return count;
}

int32_t GetTravelTurnsFromRulerCity(CGameData& db, int32_t force, int32_t city) {
    const int32_t rulerCity = RulerCityOf(db, force);
    // The second test also covers a missing force or ruler, whose city comes back as -1. A result
    // of 0 can therefore mean that there was no route to look up.
    if (!FindCity(db, city) || !FindCity(db, rulerCity)) return 0;
    return TransportTurnsFromTable(db, city, rulerCity, 0);
}

int32_t PickEnvoy(CGameData& db, std::span<int32_t> candidates, int32_t* count, int32_t receivingForce,
                  bool sortList, int32_t referenceOfficer) {
    // The caller's count may be null, negative or larger than the list; the clamp keeps every
    // later index inside the span. A null count means the whole list.
    int32_t n = std::clamp<int32_t>(count ? *count : static_cast<int32_t>(candidates.size()), 0,
                                    static_cast<int32_t>(candidates.size()));
    const CPerson* reference = FindPerson(db, referenceOfficer);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t id = candidates[static_cast<std::size_t>(i)];
        const CPerson* p = FindPerson(db, id);
        int32_t score = kNoScore;
        // The travel score is worked out only for candidates whose politics comes close enough to
        // the reference's. With a reference of 80 and a P(912) of 10, politics of 70 still
        // qualifies and 69 doesn't. Without a reference officer nobody qualifies, and all share
        // kNoScore.
        if (reference && p && p->GetPolitics() >= reference->GetPolitics() - P(912))
            score = GetTravelTurnsFromRulerCity(db, receivingForce, p->GetCityId());
        // The key is filed under the officer's id rather than his place in the list, so it stays
        // with him when the sort moves him. It has to be set before the sort runs.
        SetPersonSortKey(score, id);
    }
    if (sortList && n > 1) {
        // Smallest first by skill 9, nearness and politics; then the largest id first.
        static constexpr std::array<int32_t, 4> kKeys{kKeyHasSkill9, kKeyScoreA, kKeyPolitics, kKeyId};
        static constexpr std::array<int32_t, 4> kUp{1, 1, 1, 0};
        SortPersonList(db, candidates.first(static_cast<std::size_t>(n)), kKeys, kUp);
    }
    const CForce* receiver = FindForce(db, receivingForce);
    const CPerson* receivingRuler = receiver ? FindPerson(db, receiver->Get(ForceField::ruler)) : nullptr;
    const bool player = receiver && receiver->Get(ForceField::isPlayer);
    int32_t chosen = -1;
    // Takes candidates from the end and lowers n before judging them, so n is the index of the one
    // under test. If the last of five is disliked and the fourth accepted, the loop ends with n at
    // 3 and *count becomes 4, the length up to and including the chosen officer. With nobody
    // accepted, *count becomes 0.
    while (n > 0 && chosen < 0) {
        const int32_t id = candidates[static_cast<std::size_t>(n - 1)];
        --n;
        if (!FindPerson(db, id)) continue;
        // The dislike test applies only to a receiver that is not a player and whose ruler can be
        // found; otherwise the first existing officer from the end is taken.
        if (player || !receivingRuler || !receivingRuler->Dislikes(id)) chosen = id;
    }
    if (count) *count = chosen >= 0 ? n + 1 : 0;
    return chosen;
}

bool CompareRankedEntries(CGameData& db, int32_t i, int32_t j, std::span<const int32_t> scores,
                          std::span<const int32_t> seconds, std::span<const int32_t> ids, bool useSecond) {
    // An index outside a list reads as 0, so the lists may differ in length and an empty seconds
    // list simply ties.
    const auto at = [](std::span<const int32_t> v, int32_t k) {
        return k >= 0 && static_cast<std::size_t>(k) < v.size() ? v[static_cast<std::size_t>(k)] : 0;
    };
    if (at(scores, i) != at(scores, j)) return at(scores, i) > at(scores, j);
    if (useSecond && at(seconds, i) != at(seconds, j)) return at(seconds, i) > at(seconds, j);
    const int32_t a = at(ids, i);
    const int32_t b = at(ids, j);
    const CPerson* pa = FindPerson(db, a);
    const CPerson* pb = FindPerson(db, b);
    const int32_t ya = pa ? pa->Get(PersonField::serviceStartYear) : 0;
    const int32_t yb = pb ? pb->Get(PersonField::serviceStartYear) : 0;
    // A missing officer has year 0 and so ranks ahead of one with a positive year. The id decides
    // last, and equal ids give false both ways, as a strict ordering for sorting requires.
    if (ya != yb) return ya < yb;
    return a < b;
}

int32_t SumTopOfficerTroops(CGameData& db, int32_t cityId, int32_t n) {
    const CCity* city = FindCity(db, cityId);
    if (!city || n <= 0) return 0;
    // The ids are copied out so that sorting leaves the city's own officer list in its order. The
    // array bounds the copy at 1500 officers.
    std::array<int32_t, 1500> ids{};
    const int32_t count = std::min<int32_t>(city->GetOfficerCount(CityOfficerList::Serving), 1500);
    for (int32_t i = 0; i < count; ++i) {
        const CPerson* p = city->GetOfficer(CityOfficerList::Serving, i);
        ids[static_cast<std::size_t>(i)] = p ? p->GetId() : -1;
    }
    std::span<int32_t> list(ids.data(), static_cast<std::size_t>(count));
    static constexpr std::array<int32_t, 2> kKeys{kKeyMaxTroops, kKeyId};
    // Direction 0 puts the largest troop capacity first; direction 1 settles ties by the lowest
    // id.
    static constexpr std::array<int32_t, 2> kDirections{0, 1};
    SortPersonList(db, list, kKeys, kDirections);
    // Summed in 64 bits and capped on return, so a large n can't wrap the total into a negative
    // number.
    int64_t total = 0;
    for (int32_t i = 0; i < std::min(n, count); ++i) {
        const CPerson* p = FindPerson(db, list[static_cast<std::size_t>(i)]);
        if (p) total += std::max(0, PersonMaxTroops(db, *p));
    }
    return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

int32_t GetSortieReserveLimit() {
    // The product is formed in 64 bits because 30000 times P(53) leaves the 32-bit range once
    // P(53) reaches 71583.
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(P(53)) * 30000 + P(1172), INT32_MIN, INT32_MAX));
}

int32_t GetSortieReserve(CGameData& db, int32_t city, bool withOfficers) {
    // Without officers the INT32_MAX stands for no limit from the troops. With P(53) at 5, the
    // base is 150000; if the top five officers can lead only 90000, the reserve becomes 90000 +
    // P(1173). A missing city counts as 0 troops when officers are asked for.
    const int64_t t = withOfficers ? SumTopOfficerTroops(db, city, P(53)) : INT32_MAX;
    const int64_t v = std::min<int64_t>(static_cast<int64_t>(P(53)) * 30000, t) + P(1173);
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

bool ForceHasHisakuSkill(CGameData& db, int32_t plan, int32_t force) {
    const CHisaku* h = db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan));
    const CForce* f = FindForce(db, force);
    if (!h || !f) return false;
    const int32_t skill = h->Get(HisakuField::stratagemSkill);
    // A plan that names no skill answers false; it is not treated as open to everyone.
    if (IsFieldNone(HisakuField::stratagemSkill, skill)) return false;
    std::array<int32_t, 40> cities{};
    const int32_t n = ListForceCityIds(db, force, cities);
    for (int32_t i = 0; i < n; ++i) {
        const CCity* city = FindCity(db, cities[static_cast<std::size_t>(i)]);
        const int32_t m = city ? city->GetOfficerCount(CityOfficerList::Serving) : 0;
        for (int32_t k = 0; k < m; ++k) {
            const CPerson* p = city->GetOfficer(CityOfficerList::Serving, k);
            if (p && p->IsValid() && p->HasSkill(skill)) return true;
        }
    }
    return false;
}

namespace {

int32_t KindAptitude(CGameData& db, const CPerson& p, int32_t kind) {
    const CHouseDesign* design = db.GetHouseDesignElement().GetByKindAndLevel(1, kind);
    if (!design) return 0;
    int32_t v = GetOfficerStatValue(p, *design);
    for (int32_t i = 0; i < HouseDesignField::relatedSkills.count; ++i) {
        const int32_t skill = design->Get(HouseDesignField::relatedSkills, i);
        // Each related skill the officer has adds a flat 20, so a stat of 70 with one of them
        // gives 90.
        if (!IsFieldNone(HouseDesignField::relatedSkills, skill) && p.HasSkill(skill)) v += 20;
    }
    return v;
}

}  // namespace

int32_t GetFacilityAptitude(CGameData& db, int32_t officer, int32_t kind, uint32_t otherKinds) {
    const CPerson* p = FindPerson(db, officer);
    // The kind doubles as a bit number in otherKinds, and only 0 to 7 are compared below; anything
    // else scores 0.
    if (!p || kind < 0 || kind > 7) return 0;
    const int32_t own = KindAptitude(db, *p, kind);
    // Starts at 0, so being weaker at the other kinds brings no bonus. With 70 here and 110 at the
    // best other kind, the lead is 40 and the result 70 - 20 = 50. The bit of the kind itself is
    // ignored if the caller sets it.
    int32_t better = 0;
    for (int32_t k = 0; k < 8; ++k)
        if (k != kind && (otherKinds & (1u << k))) better = std::max(better, KindAptitude(db, *p, k) - own);
    return own - better / 2;
}

int32_t CityPrisonerCount(CGameData& db, int32_t city) {
    const CCity* c = FindCity(db, city);
    return c ? c->GetOfficerCount(CityOfficerList::Prisoners) : 0;
}

// The city's defence entries: their sum (-1 when the city has no entry at
// all) and the number of entries that hold a value.
void ReadCityEntries(const CCity& city, int32_t* score, int32_t* filled) {
    int64_t sum = 0;
    int32_t present = 0;
    int32_t counted = 0;
    // A negative entry exists but holds no value: it counts as present and adds nothing to the sum
    // or to the filled count. Entries of 100, -1 and 50 would give a sum of 150 with two filled.
    auto take = [&](int32_t v) {
        ++present;
        if (v < 0) return;
        ++counted;
        sum += v;
    };
    // With battlefieldA at 255 no entry is read, so the score is -1 and the filled count 0. The
    // same pair comes out when all ten entries are negative, whereas entries of 0 count as filled
    // and give a score of 0.
    if (city.Get(CityField::battlefieldA) != 255) {
        for (int i = 0; i < 3; ++i) take(city.Get(CityField::gateDefenceA, i));
        take(city.Get(CityField::passDefenceA));
        for (int i = 0; i < 5; ++i) take(city.Get(CityField::postDefenceA, i));
        take(city.Get(CityField::keepDefenceA));
    }
    *filled = counted;
    *score = present == 0 || counted == 0 ? -1 : static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
}
