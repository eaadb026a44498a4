// Prisoner disposal and subordinate dismissal for AI districts. Both build
// fixed lists of officer ids and hand them to ExecutePunishment, the routine
// the player's prisoner command uses.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "data/AdjustParam.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/House.h"
#include "data/records/Person.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/forces/DistrictEconomy.h"
#include "rules/officers/Kinship.h"
#include "rules/officers/OfficerLists.h"
#include "rules/sorting/ObjectSort.h"
#include "rules/sorting/SortKeys.h"
#include "strategy/ai/AiEvaluations.h"
#include "strategy/ai/AiSort.h"
#include "strategy/ai/personnel/PersonnelAlgos.h"
#include "strategy/commands/personnel/Punishment.h"
#include "strategy/commands/personnel/Reward.h"

namespace {

int32_t P(int index) { return GetAdjustParamValue(index); }

constexpr int32_t kListCapacity = 1500;
constexpr std::array<int32_t, 3> kStoryOfficers{67, 807, 826};

// A fixed list of officer ids with its count; additions past the capacity
// are dropped.
struct IdList {
    std::array<int32_t, kListCapacity> ids;
    int32_t count = 0;
    IdList() { ids.fill(-1); }
    void Add(int32_t id) {
        if (count < kListCapacity) ids[static_cast<std::size_t>(count++)] = id;
    }
    bool Empty() const { return count == 0; }
    std::span<int32_t> Span() { return std::span<int32_t>(ids).first(static_cast<std::size_t>(count)); }
};

// The officers of one roster in every city of the force.
template <typename Filter>
void CollectForceRoster(CGameData& db, int32_t force, CityOfficerList list, IdList& out, Filter keep) {
    std::array<int32_t, 40> cities{};
    const int32_t n = ListForceCityIds(db, force, cities);
    for (int32_t i = 0; i < n && i < 40; ++i) {
        const CCity* city = FindCity(db, cities[static_cast<std::size_t>(i)]);
        if (!city) continue;
        for (int32_t k = 0; k < city->GetOfficerCount(list); ++k)
            if (const CPerson* p = city->GetOfficer(list, k); p && keep(*p)) out.Add(p->GetId());
    }
}

// Hands one list to the disposal routine, at most its capacity at a time.
void SubmitDisposal(CGameData& db, IdList& list, int32_t kind, int32_t city) {
    static PunishmentResult request;  // large: kept out of the stack, main thread only
    request.ids.fill(-1);
    request.kind = kind;
    request.city = city;
    request.count = std::min(list.count, kPunishmentCapacity);
    std::copy_n(list.ids.begin(), request.count, request.ids.begin());
    ExecutePunishment(db, request);
}

int32_t RulerCity(const CForce& force, CGameData& db) {
    const CPerson* ruler = FindPerson(db, force.Get(ForceField::ruler));
    return ruler ? ruler->GetCityId() : -1;
}

}  // namespace

bool AreStoryOfficersProtected(CGameData& db) { return db.GetProgress(ProgressField::progressMode) != 1; }

int32_t RulerAttachment(const CPerson& person) {
    CGameData& db = person.Db();
    const int32_t force = person.GetForceId();
    const CForce* f = FindForce(db, force);
    const CPerson* ruler = f ? FindPerson(db, f->Get(ForceField::ruler)) : nullptr;
    if (ruler && ruler->Likes(person.GetId())) return 4;
    if (f && IsFixedRetainerOf(db, force, person.GetId())) return 2;
    return 0;
}

// --- prisoner disposal -----------------------------------------------------------------------

int32_t CStrategyHoryoShobatsuAlgo::Decide(IForceMap*) {
    CDistrict* district = GetDistrict();
    CForce* force = GetForce();
    if (!district || !force || IsPlayerDistrict() || !PassesActivityRoll() || !PassesAiLevelRoll()) return 0;
    CGameData& db = Db();
    const int32_t g = force->GetId();
    const CPerson* ruler = FindPerson(db, force->Get(ForceField::ruler));
    if (!ruler) return 0;
    const int32_t rulerId = ruler->GetId();

    static IdList candidates, executions, releases;
    candidates = IdList();
    const bool storyProtected = AreStoryOfficersProtected(db);
    CollectForceRoster(db, g, CityOfficerList::Prisoners, candidates, [&](const CPerson& p) {
        const int32_t id = p.GetId();
        if (ruler->Likes(id) || GetOfficerKinship(db, rulerId, id, 1) >= 2) return false;
        return !(storyProtected && std::find(kStoryOfficers.begin(), kStoryOfficers.end(), id) != kStoryOfficers.end());
    });
    if (candidates.Empty()) return 0;

    // Weakest first, then by id.
    static constexpr AiSortOrder kOrder{2, {7, 0}, {1, 1}, {-1, -1, -1, -1}};
    SortAiPersons(db, candidates.Span(), kOrder);

    executions = IdList();
    releases = IdList();
    const int32_t months = db.GetProgress(ProgressField::monthCounter);
    const int32_t option = GetAiOption(db);
    const int32_t held = P(138);
    for (int32_t i = 0; i < candidates.count; ++i) {
        const CPerson* p = FindPerson(db, candidates.ids[static_cast<std::size_t>(i)]);
        if (!p) break;
        const int32_t id = p->GetId();
        const int32_t pForce = p->GetForceId();
        const int32_t captured = p->Get(PersonField::statusMonth);
        const bool valuable = district->IsSuitableViceroy(id) || (pForce < 0 && months < held + captured);
        if (!valuable) {
            releases.Add(id);
            continue;
        }
        const int32_t chance = p->GetMaxBaseAbility() * option / 4;
        const int32_t roll = SeededRandom(db, 99, id, 0, 0, 0);
        if (p->IsRulerKinOfCoalitionTarget(g)) {
            executions.Add(id);
            continue;
        }
        if (p->IsInPlayerForce() && months >= held / std::max(option, 1) + captured && chance > roll) {
            executions.Add(id);
            continue;
        }
        const int32_t former = p->Get(PersonField::refusedForce);
        const int32_t ownRuler = p->GetRulerId();
        const bool bound = (!IsFieldNone(PersonField::refusedForce, former) && former == g) || p->Dislikes(rulerId) ||
                           (ownRuler >= 0 && (p->Likes(ownRuler) || GetOfficerKinship(db, ownRuler, id, 0) >= 2));
        const bool free = pForce < 0 ||
                          (months >= held + captured && !ForceHasDiplomacyUnderway(db, g, pForce, -1, false));
        if (bound && free) releases.Add(id);
    }
    if (executions.Empty() && releases.Empty()) return 0;

    const int32_t city = RulerCity(*force, db);
    if (!executions.Empty()) SubmitDisposal(db, executions, 1, city);
    if (!releases.Empty()) SubmitDisposal(db, releases, 0, city);
    return 1;
}

// --- subordinate dismissal -----------------------------------------------------------------

int32_t CStrategyHaikaShobatsuAlgo::Decide(IForceMap*) {
    CDistrict* district = GetDistrict();
    CForce* force = GetForce();
    if (!district || !force || IsPlayerDistrict()) return 0;
    CGameData& db = Db();
    if (!IsPastOpeningMonths(db, P(109)) || !PassesActivityRoll() || !PassesAiLevelRoll()) return 0;
    const CPerson* ruler = FindPerson(db, force->Get(ForceField::ruler));
    if (!ruler) return 0;
    const int32_t rulerId = ruler->GetId();

    const int64_t money = district->Get(DistrictField::gold);
    const int64_t income = NegotiationQuery::DistrictGoldBalance(db, district->GetId());
    const int64_t shortfall = EstimateGoldShortfall(db, district->GetId());
    if (money / 10 + income > 0 && money / 10 - shortfall > 0) return 0;

    static IdList candidates, chosen;
    candidates = IdList();
    CollectForceRoster(db, force->GetId(), CityOfficerList::Serving, candidates, [&](const CPerson& p) {
        return p.GetId() != rulerId && GetOfficerKinship(db, rulerId, p.GetId(), 0) < 2;
    });
    if (candidates.Empty()) return 0;

    // Emergency: the district cannot pay even this month; everyone outside
    // the money facilities may go.
    int64_t toDismiss = 0;
    int64_t deficit = -shortfall;
    static IdList emergency;
    emergency = IdList();
    for (int32_t i = 0; i < candidates.count; ++i) {
        const CPerson* p = FindPerson(db, candidates.ids[static_cast<std::size_t>(i)]);
        if (!p) continue;
        const int32_t houseId = p->Get(PersonField::house);
        const CHouse* house =
            IsFieldNone(PersonField::house, houseId) ? nullptr : db.GetHouseElement().GetHouse(static_cast<uint32_t>(houseId));
        if (!house || house->GetHouseKind() != 0) emergency.Add(p->GetId());
    }
    if (money + income < 0 && !emergency.Empty()) {
        candidates = emergency;
        toDismiss = candidates.count;
    } else {
        int64_t officers = 0;
        int64_t slots = 0;
        for (int32_t i = 0; i < district->GetCityCount(); ++i)
            if (const CCity* city = district->GetCity(i)) {
                officers += city->GetOfficerCount(CityOfficerList::Serving);
                slots += city->Get(CityField::facilitySlotCount);
            }
        const int64_t slack = officers - slots;
        static IdList kept;
        kept = IdList();
        for (int32_t i = 0; i < candidates.count; ++i) {
            const CPerson* p = FindPerson(db, candidates.ids[static_cast<std::size_t>(i)]);
            if (!p) continue;
            const CForce* own = p->GetForce();
            const CPerson* ownRuler = own ? FindPerson(db, own->Get(ForceField::ruler)) : nullptr;
            if (ownRuler && ownRuler->Likes(p->GetId())) continue;
            if (p->GetMaxBaseAbility() >= 60) continue;
            if (IsFixedRetainerOf(db, p->GetForceId(), p->GetId())) continue;
            kept.Add(p->GetId());
        }
        if (slack <= 0 || deficit >= 0 || kept.Empty()) return 0;
        candidates = kept;
        toDismiss = slack;
    }

    // The least attached first, then the weakest for his pay, then by id.
    const PersonSortKeyFunction previous = GetSortState().personKeyFunction;
    SetPersonSortKeyFunction(&RulerAttachment);
    static constexpr AiSortOrder kOrder{3, {85, 84, 0}, {1, 1, 1}, {-1, -1, -1, -1}};
    SortAiPersons(db, candidates.Span(), kOrder);
    SetPersonSortKeyFunction(previous);

    chosen = IdList();
    const int32_t receivingForce = force->GetId();
    for (int32_t i = 0; i < candidates.count && deficit < 0 && toDismiss > 0; ++i) {
        const CPerson* p = FindPerson(db, candidates.ids[static_cast<std::size_t>(i)]);
        if (!p) continue;
        const int32_t id = p->GetId();
        // An officer away on a task (in an army, or on a mission) stays.
        if (!IsOfficerAvailable(db, id, 0, 0, 0)) continue;
        static std::array<int32_t, kRewardItemCapacity> items;
        const int32_t owned = ListOfficerItems(db, id, items);
        for (const int32_t item : std::span<const int32_t>(items.data(), static_cast<std::size_t>(owned))) {
            static RewardDecision back;
            back = RewardDecision();
            back.officer = id;
            back.take[0] = item;
            back.takeCount = 1;
            back.receivingForce = receivingForce;
            ApplyRewardDecision(db, back);
        }
        chosen.Add(id);
        --toDismiss;
        deficit += p->Get(PersonField::stipend);
    }
    if (chosen.Empty()) return 0;
    SubmitDisposal(db, chosen, 0, RulerCity(*force, db));
    return 1;
}

void CreatePersonnelAlgos(std::array<std::unique_ptr<CStrategyBaseAlgo>, kStrategyAlgoCount>& out) {
    out[kAlgoPrisonerDisposal] = std::make_unique<CStrategyHoryoShobatsuAlgo>();
    out[kAlgoSubordinateDismissal] = std::make_unique<CStrategyHaikaShobatsuAlgo>();
    out[kAlgoCourtRanks] = std::make_unique<CStrategyKanshakuAlgo>();
    out[kAlgoStipendRaises] = std::make_unique<CStrategyKazouAlgo>();
}
