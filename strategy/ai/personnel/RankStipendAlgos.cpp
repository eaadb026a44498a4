// Court ranks and stipend raises for AI districts, applied through the
// routines of the player's rank and stipend commands.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "data/AdjustParam.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/CommandCandidates.h"
#include "rules/officers/Kinship.h"
#include "rules/officers/OfficerRules.h"
#include "strategy/AiWorkRecord.h"
#include "strategy/ai/AiEvaluations.h"
#include "strategy/ai/AiSort.h"
#include "strategy/ai/personnel/PersonnelAlgos.h"
#include "strategy/commands/personnel/CourtRanks.h"
#include "strategy/commands/personnel/StipendRaise.h"

namespace {

int32_t P(int index) { return GetAdjustParamValue(index); }

constexpr int32_t kMoneyReserve = 3000;

bool HoldsRank(int32_t rank) { return !IsFieldNone(PersonField::courtRank, rank) && rank >= 0 && rank < kRankCount; }

}  // namespace

// --- court ranks -------------------------------------------------------------------------------

int32_t CStrategyKanshakuAlgo::Decide(IForceMap*) {
    CDistrict* district = GetDistrict();
    CForce* force = GetForce();
    if (!district || !force || IsPlayerDistrict()) return 0;
    CGameData& db = Db();
    if (!IsPastOpeningMonths(db, P(109)) || !PassesActivityRoll() || !PassesAiLevelRoll()) return 0;
    std::array<int32_t, kRankCount> vacant{};
    if (ForceVacantRanks(db, *force, vacant, 0) < 1) return 0;
    const int32_t ruler = force->Get(ForceField::ruler);

    // The present holders among the officers standing in the force's cities.
    std::array<int32_t, kRankCount> holder;
    holder.fill(-1);
    std::array<int32_t, 40> cities{};
    const int32_t n = ListForceCityIds(db, force->GetId(), cities);
    for (int32_t i = 0; i < n && i < 40; ++i) {
        const CCity* city = FindCity(db, cities[static_cast<std::size_t>(i)]);
        if (!city) continue;
        for (int32_t k = 0; k < city->GetOfficerCount(CityOfficerList::Serving); ++k) {
            const CPerson* p = city->GetOfficer(CityOfficerList::Serving, k);
            if (!p || p->GetId() == ruler) continue;
            const int32_t rank = p->Get(PersonField::courtRank);
            if (HoldsRank(rank)) holder[static_cast<std::size_t>(rank)] = p->GetId();
        }
    }

    // Every holder is reconsidered: a holder the planner passes over loses
    // his rank.
    std::array<int32_t, kRankCount> wanted{};
    ProposeCourtRanks(db, district->GetId(), 1, wanted);
    static RankDecision decision;
    decision = RankDecision();
    for (int32_t r = 0; r < kRankCount; ++r)
        if (wanted[static_cast<std::size_t>(r)] >= 0) {
            decision.officers[static_cast<std::size_t>(decision.count)] = wanted[static_cast<std::size_t>(r)];
            decision.ranks[static_cast<std::size_t>(decision.count)] = r;
            ++decision.count;
        }
    for (int32_t r = 0; r < kRankCount; ++r) {
        const int32_t h = holder[static_cast<std::size_t>(r)];
        if (h < 0 || std::find(wanted.begin(), wanted.end(), h) != wanted.end()) continue;
        decision.officers[static_cast<std::size_t>(decision.count)] = h;
        decision.ranks[static_cast<std::size_t>(decision.count)] = -1;
        ++decision.count;
    }
    if (decision.count == 0) return 0;
    ApplyRankDecision(db, decision);
    return 1;
}

// --- stipend raises ------------------------------------------------------------------------------

int32_t CStrategyKazouAlgo::Decide(IForceMap*) {
    CDistrict* district = GetDistrict();
    CForce* force = GetForce();
    if (!district || !force || IsPlayerDistrict()) return 0;
    CGameData& db = Db();
    if (!IsPastOpeningMonths(db, P(110)) || !PassesActivityRoll() || !PassesAiLevelRoll() ||
        !HasMoneyWithIncome(kNoIncome, kMoneyReserve))
        return 0;
    const CPerson* ruler = FindPerson(db, force->Get(ForceField::ruler));
    if (!ruler) return 0;
    const int32_t rulerId = ruler->GetId();

    static std::array<int32_t, 1500> ids;
    int32_t count = 0;
    for (int32_t i = 0; i < district->GetCityCount(); ++i) {
        const CCity* city = district->GetCity(i);
        if (!city) continue;
        for (int32_t k = 0; k < city->GetOfficerCount(CityOfficerList::Serving) && count < 1500; ++k) {
            const CPerson* p = city->GetOfficer(CityOfficerList::Serving, k);
            if (!p || p->GetId() == rulerId || p->Get(PersonField::loyalty) >= 100 ||
                GetOfficerKinship(db, rulerId, p->GetId(), 0) >= 2 || p->Get(PersonField::stipend) >= kMaxStipend)
                continue;
            ids[static_cast<std::size_t>(count++)] = p->GetId();
        }
    }
    if (count == 0) return 0;
    static constexpr AiSortOrder kOrder{3, {70, 24, 0}, {1, 0, 0}, {-1, -1, -1, -1}};
    SortAiPersons(db, std::span<int32_t>(ids).first(static_cast<std::size_t>(count)), kOrder);

    const int32_t step = P(295);
    const bool plan9 = GetManager() && GetManager()->WorkRecord().plan9Chosen != 0;
    int32_t raised = 0;
    for (int32_t i = count - 1; i >= 0 && HasMoneyWithIncome(kNoIncome, kMoneyReserve); --i) {
        const CPerson* p = FindPerson(db, ids[static_cast<std::size_t>(i)]);
        if (!p) continue;
        int32_t fair = 0;
        ComputeDeservedStipend(db, *p, &fair, -1, 1);
        const int64_t stipend = p->Get(PersonField::stipend);
        const int64_t best = p->GetMaxBaseAbility();
        if (stipend >= fair && (plan9 || (stipend != fair && p->Get(PersonField::loyalty) >= P(1177)))) continue;
        const int64_t ceiling = std::max<int64_t>(fair + static_cast<int64_t>(step) * ((best - 60) / 10), int64_t{fair} + step);
        if (stipend >= ceiling) continue;
        static StipendRaiseDecision one;
        one = StipendRaiseDecision();
        one.officers[0] = p->GetId();
        one.count = 1;
        one.district = district->GetId();
        ApplyStipendRaise(db, one);
        ++raised;
    }
    return raised > 0 ? 1 : 0;
}
