// Paid requests of AI districts to the foreign tribes: a raid on a city of an
// enemy along the force's borders, and the withdrawal of a tribe's army that
// marches on one of the district's cities. Both go out as envoys through the
// player's foreign-tribe command, which announces nothing for an AI district.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "data/records/ActionUnit.h"
#include "data/records/Army.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Foreigner.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/Person.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/ForeignDeals.h"
#include "rules/diplomacy/ForeignTribes.h"
#include "rules/forces/ForceAiLevel.h"
#include "rules/forces/HistoricalCourse.h"
#include "rules/officers/OfficerLists.h"
#include "rules/sorting/SortKeys.h"
#include "strategy/ai/AiEvaluations.h"
#include "strategy/ai/AiSort.h"
#include "strategy/ai/diplomacy/DiplomacyAlgos.h"
#include "strategy/ai/diplomacy/DiplomacyCommon.h"
#include "strategy/commands/ForeignTribeOrders.h"

namespace {

using namespace aidiplomacy;

// These kinds are used twice, to price the deal and as extraA of the order. Both uses must name
// the same kind, or the price tested is not that of the deal sent.
constexpr int32_t kRaidKind = 8;
constexpr int32_t kWithdrawalKind = 9;
constexpr int32_t kForeignForces = 6;
constexpr int32_t kFreeOfficerCap = 64;

// Folds a bad id, a missing record and an invalid one into null, so callers test a single pointer.
// The range test has to come before the cast, which would turn -1 into 4294967295.
const CForeignerForce* ForeignForce(CGameData& db, int32_t id) {
    if (id < 0 || id >= kForeignForces) return nullptr;
    const CForeignerForce* f = db.GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(id));
    return f && f->IsValid() ? f : nullptr;
}

// Some army of the force is aimed at the city.
bool ForceArmyAimsAt(CGameData& db, int32_t force, int32_t city) {
    for (uint32_t a = 0; a < 42; ++a) {
        const CGunzei* army = db.GetGunzeiElement().GetGunzei(a);
        // Free records are ruled out before their force and target are compared, since they may
        // still hold old values.
        if (army && !army->IsFree() && army->GetForceId() == force && army->Get(GunzeiField::targetCityId) == city)
            return true;
    }
    return false;
}

int32_t ServingCount(const CCity& city) { return city.GetOfficerCount(CityOfficerList::Serving); }

// The fewest officers among the city's neighbours of its own force (0 when none).
int32_t FewestNeighbourOfficers(CGameData& db, const CCity& city) {
    // -1 means that no neighbour has counted yet; starting at 0 would make the minimum stick at 0.
    // Own neighbours with 7 and 3 officers give 3, and a neighbour of another force is ignored.
    int32_t fewest = -1;
    for (int32_t i = 0; i < CityField::neighbours.count; ++i) {
        const CCity* n = FindCity(db, city.Get(CityField::neighbours, i));
        if (!n || n->GetForceId() != city.GetForceId()) continue;
        fewest = fewest < 0 ? ServingCount(*n) : std::min(fewest, ServingCount(*n));
    }
    return std::max(fewest, 0);
}

// The most troops in one of the city's neighbours held by the force (0 when none).
int32_t StrongestNeighbourOf(CGameData& db, const CCity& city, int32_t force) {
    // Used from two sides: for a raid it measures the asking force's troops next to an enemy city,
    // for a withdrawal the support next to the force's own city. A result of 0 can also mean a
    // neighbour without troops.
    int32_t best = 0;
    for (int32_t i = 0; i < CityField::neighbours.count; ++i) {
        const CCity* n = FindCity(db, city.Get(CityField::neighbours, i));
        if (n && n->GetForceId() == force) best = std::max(best, n->Get(CityField::troops));
    }
    return best;
}

bool InTargetList(const CForce& f, int32_t city) {
    for (int32_t i = 0; i < ForceStateField::cityPerForce.count; ++i)
        if (f.GetState(ForceStateField::cityPerForce, i) == city) return true;
    return false;
}

// The city the tribe is asked to raid, -1 when none.
int32_t ChooseRaidTarget(CGameData& db, const CForce& force, int32_t foreignForce) {
    const int32_t f = force.GetId();
    std::array<int32_t, 40> cities{};
    const int32_t n = ListForeignTribeCities(db, foreignForce, f, cities);
    std::array<int32_t, 40> bordering{};
    // The borders are compared by force, not by city: a city qualifies when its holder is on this
    // list, wherever the city itself lies.
    const int32_t nb = ListBorderingForces(db, f, true, bordering);
    const auto borders = std::span<const int32_t>(bordering).first(static_cast<std::size_t>(nb));
    const int32_t option = GetAiOption(db);
    // When the restraints are lifted, both goal bonuses below drop out, leaving the player bonus,
    // the random part and the neighbouring troops.
    const bool freeWar = AreHistoricalRestraintsLifted(db, 0) != 0;
    const int32_t mode = force.GetState(ForceStateField::goal);
    int32_t best = -1;
    // The lowest possible start lets the first city that passes the filters win whatever its
    // score.
    int64_t bestScore = INT64_MIN;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t c = cities[static_cast<std::size_t>(i)];
        const CCity* city = FindCity(db, c);
        if (!city) continue;
        const int32_t holder = city->GetForceId();
        if (std::find(borders.begin(), borders.end(), holder) == borders.end()) continue;
        // A strong, well-staffed city is left alone.
        if (city->Get(CityField::troops) > P(1148) &&
            static_cast<int64_t>(ServingCount(*city)) + FewestNeighbourOfficers(db, *city) > P(1149))
            continue;
        // Leaves out a city the force's own army is already heading for, and a holder with whom
        // the force has diplomacy underway.
        if (ForceArmyAimsAt(db, f, c) || ForceHasDiplomacyUnderway(db, f, holder, -1, true)) continue;
        // The bonuses form tiers. 0x8000000 exceeds 0x4000000 and 0x2000000 together, so a player
        // city outranks both goal bonuses. The troop term stays below the smallest bonus up to
        // about 3.3 million troops; 50000 troops add 500000.
        int64_t score = SeededRandom(db, 10, c, f, 0, 0);
        if (option > 0 && CityIsPlayerCity(db, *city)) score += 0x8000000;
        if (!freeWar && mode == 1 && holder == force.GetState(ForceStateField::goalForce)) score += 0x4000000;
        if (!freeWar && mode == 2 && InTargetList(force, c)) score += 0x2000000;
        score += 10 * static_cast<int64_t>(StrongestNeighbourOf(db, *city, f));
        // On equal scores the city listed first is kept.
        if (score > bestScore) {
            bestScore = score;
            best = c;
        }
    }
    return best;
}

}  // namespace

// Returns how many entries of out were written; the rest are left untouched. The scan starts at 1,
// so foreign force 0 is not listed and at most five of the six places are filled.
int32_t ListContactableForeignForces(CGameData& db, int32_t force, std::span<int32_t, 6> out) {
    if (!FindForce(db, force)) return 0;
    int32_t n = 0;
    std::array<int32_t, 40> cities{};
    for (int32_t ff = 1; ff < kForeignForces; ++ff) {
        const CForeigner* tribe = ForeignForce(db, ff) ? GetForeignTribeOfForce(db, ff) : nullptr;
        if (!tribe || tribe->Get(ForeignerField::callBlocked) != 0) continue;
        // Just the number of cities matters here: a tribe with none to raid for this force is
        // dropped. The raid decision lists them again when it picks the target.
        if (ListForeignTribeCities(db, ff, force, cities) == 0) continue;
        out[static_cast<std::size_t>(n++)] = ff;
    }
    return n;
}

// --- raid request ----------------------------------------------------------------------------------

int32_t CStrategyShuugekiYouseiAlgo::Decide(IForceMap*) {
    CForce* force = GetForce();
    if (!GetDistrict() || !force || IsPlayerDistrict()) return 0;
    CGameData& db = Db();
    const int32_t f = force->GetId();
    const int32_t option = GetAiOption(db);
    // A lower AI level lengthens the wait and one above 3 shortens it. With P(111) at 6 and option
    // 1, level 1 gives 6 + 2 * 2 = 10 months and level 4 gives 6 - 2 = 4. The sum is 64-bit and is
    // clamped before it is narrowed.
    const int64_t opening =
        static_cast<int64_t>(P(111)) + static_cast<int64_t>(option + 1) * (3 - GetForceAiLevel(db, f));
    if (!IsPastOpeningMonths(db, static_cast<int32_t>(std::clamp<int64_t>(opening, INT32_MIN, INT32_MAX)))) return 0;
    if (!PassesActivityRoll() || !PassesAiLevelRoll() || !HasDistrictMoney(P(845))) return 0;

    // How demanding a tribe the force may ask: the month's key against P1020.
    const int32_t c = (db.GetProgress(ProgressField::monthCounter) + db.GetProgress(ProgressField::gameSalt) + f) % 3;
    const int64_t slack = static_cast<int64_t>(c) - P(1020) - option;
    // Equals -slack - 1, but at least 0. With option 1 and P(1020) at 2, c = 0 gives slack -3 and
    // level 2, c = 1 gives level 1 and c = 2 gives level 0.
    const int64_t level = slack >= 0 ? 0 : static_cast<int64_t>(option) + P(1020) - c - 1;
    std::array<int32_t, kForeignForces> contactable{};
    const int32_t listed = ListContactableForeignForces(db, f, contactable);
    int32_t count = 0;
    for (int32_t i = 0; i < listed; ++i) {
        // Filtered in place: count does not pass i, so entries still to be read are intact.
        const int32_t ff = contactable[static_cast<std::size_t>(i)];
        const CForeigner* tribe = GetForeignTribeOfForce(db, ff);
        if (!tribe || ForceHasDiplomacyUnderway(db, f, -1, ff, false)) continue;
        // At level 0 this leaves the tribes that require 0 or less.
        if (tribe->Get(ForeignerField::requiredValue) > level) continue;
        contactable[static_cast<std::size_t>(count++)] = ff;
    }
    if (count == 0) return 0;
    static std::array<int32_t, kEligibleCap> eligible;
    static std::array<int32_t, kEligibleCap> ranked;
    const int32_t officerCount = ListForceEligibleOfficers(db, f, eligible);
    if (officerCount == 0) return 0;

    std::array<int32_t, 240> reach{};
    const std::span<int32_t> order = std::span<int32_t>(contactable).first(static_cast<std::size_t>(count));
    // Sorts contactable through the view and goes before the officer ranking and the months
    // lookup, which both use reach.
    RankForeignForcesByReach(db, f, order, reach);
    for (const int32_t ff : order) {
        if (!ForeignForce(db, ff)) continue;
        // The target is looked for first, so a tribe with nothing to raid costs no officer
        // ranking.
        const int32_t target = ChooseRaidTarget(db, *force, ff);
        if (target < 0) continue;
        // Ranking reorders the list, so every tribe starts from the unchanged eligible officers.
        std::copy_n(eligible.begin(), officerCount, ranked.begin());
        const std::span<int32_t> list = std::span<int32_t>(ranked).first(static_cast<std::size_t>(officerCount));
        RankOfficersForCityTask(db, ff, list, reach);
        const CPerson* envoy = FindPerson(db, list[0]);
        const int32_t city = envoy ? envoy->GetCityId() : -1;
        // This test covers a missing envoy too, who was given city -1. It must stay ahead of the
        // next line, which uses envoy without a check, and of the reach lookup by city.
        if (!FindCity(db, city)) continue;
        const int64_t price = EvaluateForeignTribeDeal(db, kRaidKind, ff, envoy->GetId(), nullptr);
        // P(845) was tested alone at the start; now the price of this envoy and tribe comes on
        // top. A tribe that is too dear does not end the search.
        if (!HasDistrictMoney(P(845) + price)) continue;
        ForeignTribeDecision deal;
        deal.officer = envoy->GetId();
        deal.city = city;
        deal.tribe = ff;
        deal.months = reach[static_cast<std::size_t>(ff * 40 + city)];
        deal.extraA = kRaidKind;
        // The raid carries its target city here; a withdrawal request sends -1 instead.
        deal.extraB = target;
        return IssueForeignTribeOrder(db, deal) ? 1 : 0;
    }
    return 0;
}

// --- withdrawal request --------------------------------------------------------------------------------

namespace {

// A diplomacy unit sent from the city is on its way to the foreign force.
bool EnvoyFromCityTo(CGameData& db, int32_t city, int32_t foreignForce) {
    // Units store their destination as a target code, so the foreign force id has to be converted
    // before the comparison.
    const int32_t code = ForeignerToTargetCode(foreignForce);
    for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
        const CActionUnit* unit = db.GetActionUnitElement().GetActionUnit(u);
        if (unit && unit->GetCommand() == kCommandDiplomacy && unit->Get(ActionUnitField::homeCity) == city &&
            unit->Get(ActionUnitField::target) == code)
            return true;
    }
    return false;
}

// score is the strength the city could field, so a low score means an urgent case. The force is
// kept as an id and looked up again when the order is made.
struct Threat {
    int32_t city = -1;
    int32_t foreignForce = -1;
    int64_t score = 0;
    int32_t neighbour = 0;
};

}  // namespace

int32_t CStrategyTettaiYouseiAlgo::Decide(IForceMap*) {
    CForce* force = GetForce();
    CDistrict* district = GetDistrict();
    if (!district || !force || IsPlayerDistrict()) return 0;
    CGameData& db = Db();
    const int32_t f = force->GetId();
    // There is no wait for the opening months here, unlike the raid request.
    if (!PassesActivityRoll() || !PassesAiLevelRoll()) return 0;

    std::array<Threat, 40> threats{};
    int32_t count = 0;
    std::array<int32_t, kFreeOfficerCap> free{};
    // The limit on count protects the fixed array; cities beyond 40 entries are not looked at.
    for (int32_t i = 0; i < district->GetCityCount() && count < 40; ++i) {
        const CCity* city = district->GetCity(i);
        if (!city) continue;
        const CForeignerGunzei* army = CityForeignerGunzei(db, *city);
        const int32_t ff = city && army ? CityForeignerForceId(db, *city) : -1;
        const CForeignerForce* foreign = ForeignForce(db, ff);
        // Without a marching army ff is -1, which ForeignForce turns into null, so this one test
        // also drops cities under no such threat.
        if (!foreign || foreign->GetState(ForceStateField::tribeEntry) == 0) continue;
        const int32_t c = city->GetId();
        // Skips a city whose envoy is already on the way to this tribe, one that an army of the
        // force itself is heading for, and one that cannot spare an officer.
        if (EnvoyFromCityTo(db, c, ff) || ForceArmyAimsAt(db, f, c) || !CityCanSpareOfficer(db, *city)) continue;
        // Just the number of free officers is used in this pass. The buffer is shared and the next
        // city overwrites it, which is why the second pass lists them again.
        const int32_t n = ListCityOfficers(db, c, free, 0, 1, 1);
        if (n == 0) continue;
        // The troops the city could field: its six best free officers' capacity, at most its troops.
        Threat& t = threats[static_cast<std::size_t>(count++)];
        t.city = c;
        t.foreignForce = ff;
        // With 12000 troops and officers able to lead 9000 the score is 9000; with 5000 troops it
        // is 5000.
        t.score = std::min<int64_t>(city->Get(CityField::troops), SumTopOfficerTroops(db, c, 6));
        t.neighbour = StrongestNeighbourOf(db, *city, f);
    }
    if (count == 0) return 0;
    // The weakest city first, then the one with the weakest support, then by id.
    std::stable_sort(threats.begin(), threats.begin() + count, [](const Threat& a, const Threat& b) {
        if (a.score != b.score) return a.score < b.score;
        if (a.neighbour != b.neighbour) return a.neighbour < b.neighbour;
        // The id settles full ties, so the result does not depend on the order of the district's
        // cities.
        return a.city < b.city;
    });

    // Several requests can go out in one decision, so the order of the threats decides who is
    // served while the gold lasts.
    int32_t issued = 0;
    for (int32_t i = 0; i < count; ++i) {
        const Threat& t = threats[static_cast<std::size_t>(i)];
        const int32_t n = ListCityOfficers(db, t.city, free, 0, 1, 1);
        if (n == 0) continue;
        // The best negotiator: politics (+10 with skill 9), highest first, then the lowest id.
        int32_t envoy = -1;
        int32_t bestValue = INT32_MIN;
        for (int32_t k = 0; k < n; ++k) {
            const CPerson* p = FindPerson(db, free[static_cast<std::size_t>(k)]);
            if (!p) continue;
            // Politics of 70 with skill 9 counts as 80 and beats a plain 78.
            const int32_t v = p->GetPolitics() + (p->HasSkill(9) ? 10 : 0);
            if (v > bestValue || (v == bestValue && p->GetId() < envoy)) {
                bestValue = v;
                envoy = p->GetId();
            }
        }
        // Still -1 when none of the listed ids led to a person.
        if (envoy < 0) continue;
        // The price is asked for this envoy, so he has to be chosen first.
        const int64_t price = EvaluateForeignTribeDeal(db, kWithdrawalKind, t.foreignForce, envoy, nullptr);
        // Gold is read anew for each threat, so what earlier orders changed is taken into account.
        // The price alone must be covered, with no reserve on top.
        if (district->Get(DistrictField::gold) < price) continue;
        const CForeignerForce* foreign = ForeignForce(db, t.foreignForce);
        if (!foreign) continue;
        ForeignTribeDecision deal;
        deal.officer = envoy;
        deal.city = t.city;
        deal.tribe = t.foreignForce;
        // The value returned here is used as the envoy's travel time in months, despite the
        // yes-or-no sound of the function's name.
        deal.months = ForeignerCanReachCity(db, *foreign, t.city);
        deal.extraA = kWithdrawalKind;
        deal.extraB = -1;
        if (IssueForeignTribeOrder(db, deal)) ++issued;
    }
    // Reports whether at least one request went out, not how many.
    return issued > 0 ? 1 : 0;
}
