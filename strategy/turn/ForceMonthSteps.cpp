/*
 * Carries out a force's monthly steps: income from its active plan, notices of plans aimed at it,
 * troop production, plan points, officer training, the ruler's next court rank, and the clearing
 * of officer marks and settled recruit targets. Each step that takes a force id looks the force up
 * anew and does nothing when it is not found, so the steps share no state but the records in
 * CGameData. Gains are reckoned in 64 bits and held to the record's limits when stored. Draws take
 * ids and current stores as keys, so an earlier step that changes a store such as gold may change
 * a later draw.
 */
#include "strategy/turn/ForceMonthSteps.h"

#include <algorithm>
#include <array>
#include <vector>

#include "data/records/ActionUnit.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/House.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "data/RuleTables.h"
#include "events/flow/EventManager.h"
#include "events/script/ScriptState.h"
#include "rules/cities/CityEconomy.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"
#include "rules/core/SmallRules.h"
#include "rules/forces/ForceQueries.h"
#include "rules/officers/AbilityGrowth.h"
#include "rules/officers/OfficerStatus.h"
#include "rules/officers/RulerPromotion.h"
#include "sound/SoundService.h"
#include "ui/ForceMapService.h"
#include "strategy/turn/CommandActionsShared.h"

using command_actions::ForceCityOfficers;
using command_actions::P;

namespace {

// Upper limit of a district's gold and of its food; AddGoods drops what goes beyond it.
constexpr int64_t kMaxGoods = 10000000;
constexpr int64_t kMaxTroops = 999999;
constexpr int32_t kOfficersWithMarks = 1300;  // officers 1300 and above are the game's own
constexpr int32_t kServing = 3;
constexpr int32_t kRecruitCommand = 8;
constexpr int32_t kTrainingKindA = 3;
constexpr int32_t kTrainingKindB = 5;
constexpr int32_t kTrainingFromMonth = 6;
constexpr int32_t kTrainingCause = 6;
constexpr int32_t kRankCount = 82;
constexpr int32_t kImperialRank = 0;
// Ranks 1 and 2 are given out by their own branches in RulerTitleStep, which is why NextTierRank
// passes over both.
constexpr int32_t kRankHigh = 1;
constexpr int32_t kRankLow = 2;
constexpr int32_t kImperialTreasure = 178;
constexpr int32_t kSealedForce = 28;
constexpr int32_t kBarredOfficer = 417;
// Compared with "at most", so two rulers already holding rank 0 still let a third have it, while
// three close it.
constexpr int32_t kRankHolderLimit = 2;
constexpr int32_t kRankedLoyalty = 100;
constexpr int32_t kRankedTroops = 30000;
constexpr uint32_t kNoticePlain = 0x01000000u;
constexpr uint32_t kNoticeOwn = 0x40301810u;

// k1 and k2 are the keys of the seeded draw; the two remaining keys stay 0 in this file.
int32_t Draw(CGameData& db, int32_t n, int32_t k1, int32_t k2 = 0) { return SeededRandom(db, n, k1, k2, 0, 0); }

// The range is checked before the lookup, so callers may pass an id straight from a record, -1
// included, and need only test for null.
CForce* LivingForce(CGameData& db, int32_t force) { return force >= 0 && force < kForceCount ? FindForce(db, force) : nullptr; }

bool IsPlayer(const CForce& f) { return f.Get(ForceField::isPlayer) != 0; }

int32_t RulerId(const CForce& f) { return f.Get(ForceField::ruler); }

CPerson* RulerOf(CGameData& db, const CForce& f) { return FindPerson(db, RulerId(f)); }

// The addition runs in 64 bits before the clamp, so a large gain cannot wrap. A store of 9999900
// plus 500 ends at 10000000 and the other 400 are lost; a negative amount stops at 0.
void AddGoods(CDistrict& district, const FieldSpec& field, int64_t amount) {
    district.Set(field, static_cast<int32_t>(std::clamp<int64_t>(district.Get(field) + amount, 0, kMaxGoods)));
}

// Same rule as AddGoods with the city's limit: 990000 troops plus 30000 become 999999.
void AddTroops(CCity& city, int64_t amount) {
    city.Set(CityField::troops, static_cast<int32_t>(std::clamp<int64_t>(city.Get(CityField::troops) + amount, 0, kMaxTroops)));
}


// The monthly production of the city's operating facilities of a kind (0-2).
int64_t FacilityProduction(CGameData& db, const CCity& city, int32_t kind) {
    int64_t sum = 0;
    // The city's own slot count is held to the fixed number of slots per city, so a wrong count in
    // the record does not lead the walk past them.
    const int32_t slots = std::min(city.Get(CityField::facilitySlotCount), kHouseSlotsPerCity);
    for (int32_t s = 0; s < slots; ++s) {
        const CHouse* h = CityFacility(db, city, s);
        if (!h || h->GetHouseKind() != kind || !IsHouseActive(*h)) continue;
        // A facility with negative production counts as 0 and does not eat into what the others
        // yield.
        sum += std::max(0, h->GetProduction(kind, nullptr, nullptr));
    }
    return sum;
}

// Pays the force a percentage of what its target's cities produce. Nothing is taken from the
// target: its cities are only read. Gold and food go to the district of the force's ruler, troops
// to the city he is in; without a ruler or a district there is no income and no message.
void ShareOfProduction(CGameData& db, CForce& f) {
    CPerson* ruler = RulerOf(db, f);
    CDistrict* district = ruler ? FindDistrict(db, ruler->Get(PersonField::district)) : nullptr;
    if (!district) return;
    const int32_t stored = f.GetState(ForceStateField::hisakuTargetForce);
    // Without a target the city loop does not run and the three sums stay 0, yet a player's force
    // still gets the message, with zeros.
    const int32_t target = IsFieldNone(ForceStateField::hisakuTargetForce, stored) ? -1 : stored;
    std::array<int64_t, 3> sums{};
    for (int32_t c = 0; target >= 0 && c < kCityCount; ++c) {
        const CCity* city = FindCity(db, c);
        if (!city || city->GetForceId() != target) continue;
        for (int32_t kind = 0; kind < 3; ++kind) sums[static_cast<std::size_t>(kind)] += FacilityProduction(db, *city, kind);
    }
    // The percentage is applied once to the sum over the cities, so the fraction is cut off only
    // once. With P(62) at 30 and a gold sum of 250, the gain is 30 * 250 / 100 = 75.
    const int64_t p = P(62);
    const int64_t gold = p * sums[0] / 100;
    const int64_t food = p * sums[1] / 100;
    const int64_t troops = p * sums[2] / 100;
    AddGoods(*district, DistrictField::gold, gold);
    AddGoods(*district, DistrictField::food, food);
    if (CCity* city = FindCity(db, ruler->GetCityId())) AddTroops(*city, troops);
    if (!IsPlayer(f)) return;
    // The message names the reckoned gains, not what the stores could still take, so a full
    // district reports more than it received.
    command_actions::Show(db, RuleRequest(10107)
                                  .Tag(RecordKind::Person, ruler->GetId(), 0)
                                  .Tag(RecordKind::District, district->GetId(), 0)
                                  .Tag(RecordKind::Hisaku, kPlanShareOfProduction, 0)
                                  .Number(0, static_cast<int32_t>(std::clamp<int64_t>(gold, 0, kMaxGoods)))
                                  .Number(1, static_cast<int32_t>(std::clamp<int64_t>(food, 0, kMaxGoods)))
                                  .Number(2, static_cast<int32_t>(std::clamp<int64_t>(troops, 0, kMaxTroops))));
}

// Pays food for each serving officer of the force into that officer's own district, so the gain is
// spread over the force and not gathered at the ruler. Officers without a district add nothing,
// neither to a store nor to the total shown.
void StipendLevy(CGameData& db, CForce& f) {
    const int64_t p = P(627);
    int64_t total = 0;
    for (int32_t id = 0; id < kOfficersWithMarks; ++id) {
        const CPerson* officer = FindPerson(db, id);
        if (!officer || officer->Get(PersonField::status) != kServing || officer->GetForceId() != f.GetId()) continue;
        CDistrict* district = FindDistrict(db, officer->Get(PersonField::district));
        if (!district) continue;
        // The fraction is cut off officer by officer: two stipends of 33 at 50 percent give 16 +
        // 16 = 32, not 33.
        const int64_t gain = static_cast<int64_t>(PersonStipend(db, *officer)) * p / 100;
        AddGoods(*district, DistrictField::food, gain);
        total += gain;
    }
    if (!IsPlayer(f)) return;
    command_actions::Show(db, RuleRequest(10108)
                                  .Tag(RecordKind::Force, f.GetId(), 0)
                                  .Tag(RecordKind::Hisaku, kPlanStipendLevy, 0)
                                  .Number(0, static_cast<int32_t>(std::clamp<int64_t>(total, 0, INT32_MAX))));
}

// Income that grows with the force's level, its value of technology 21 and the boosted flag. Gold
// and food go to the ruler's district, troops to his city; if that city is not found, gold and
// food are still paid.
void LevelIncome(CGameData& db, CForce& f) {
    CPerson* ruler = RulerOf(db, f);
    CDistrict* district = ruler ? FindDistrict(db, ruler->Get(PersonField::district)) : nullptr;
    if (!district) return;
    const int64_t level = CappedPlanLevel(ForceLevel(db, f));
    const int64_t base = f.Get(ForceField::hisakuBoosted) != 0 ? P(58) : P(59);
    const int64_t tech = static_cast<int64_t>(ForceTechValue(db, f, 21)) * P(60);
    // Guards the division below: a parameter of 0 counts as 1.
    const int64_t divisor = P(61) != 0 ? P(61) : 1;
    const int64_t pct = GetDifficultyFactor(db);
    const int64_t half = level / 2;
    const int64_t fifth = level / 5;
    // v is a percentage. With level 1000, P(61) = 100, no technology and a base of 50, v is 10 + 0
    // + 50 = 60. With P(55) = 100 the gold is then 200 + (500 + 100) * 60 / 100 = 560, plus the
    // draw.
    const int64_t v = level / divisor + tech + base;
    const int32_t cityId = ruler->GetCityId();
    const int64_t gold = fifth + Draw(db, 50, district->GetId()) + (half + P(55)) * v / 100;
    const int64_t food = fifth + Draw(db, 50, ruler->GetId()) + (half + P(56)) * v / 100;
    // Only troops are scaled by the difficulty factor, and the draw is added after the scaling, so
    // it counts in full at each difficulty.
    const int64_t troops = ((half + P(57)) * v / 100 + fifth) * pct / 100 + Draw(db, 50, cityId);
    AddGoods(*district, DistrictField::gold, gold);
    AddGoods(*district, DistrictField::food, food);
    if (CCity* city = FindCity(db, cityId)) AddTroops(*city, troops);
    if (!IsPlayer(f)) return;
    command_actions::Show(db, RuleRequest(10109)
                                  .Tag(RecordKind::District, district->GetId(), 0)
                                  .Tag(RecordKind::Hisaku, kPlanLevelIncome, 0)
                                  .Number(0, static_cast<int32_t>(std::clamp<int64_t>(gold, INT32_MIN, INT32_MAX)))
                                  .Number(1, static_cast<int32_t>(std::clamp<int64_t>(food, INT32_MIN, INT32_MAX)))
                                  .Number(2, static_cast<int32_t>(std::clamp<int64_t>(troops, INT32_MIN, INT32_MAX))));
}

// --- court ranks -----------------------------------------------------------------------------

const CRank* RankRecord(CGameData& db, int32_t rank) {
    // Gives null both for an id outside the table, such as the -1 of RankOf, and for a record that
    // is not valid, so callers have one test to make.
    if (rank < 0 || rank >= kRankCount) return nullptr;
    const CRank* r = db.GetRankElement().GetRank(static_cast<uint32_t>(rank));
    return r && r->IsValid() ? r : nullptr;
}

// A ruler without a rank has tier 0, which lets the comparisons in NextTierRank and RulerTitleStep
// run without a special case.
int32_t RankTier(const CRank* r) { return r ? r->Get(RankField::grade) : 0; }

// The rank an officer holds, -1 for none.
int32_t RankOf(const CPerson& p) {
    const int32_t r = p.Get(PersonField::courtRank);
    return IsFieldNone(PersonField::courtRank, r) ? -1 : r;
}

// Tells whether rank 0 may join the candidates. The plain answer false only leaves rank 0 out;
// endStep set to true makes the caller give up the whole search, other candidates included. The
// caller must set endStep to false beforehand, as it is not cleared here.
bool ImperialRankOffered(CGameData& db, const CForce& f, const CPerson& ruler, int32_t special,
                         const std::array<int32_t, kRankCount>& holders, bool* endStep) {
    const CItem* treasure = db.GetItemElement().GetItem(kImperialTreasure);
    if (!treasure || !treasure->IsValid()) {
        *endStep = true;
        return false;
    }
    // While the officer in the progress record exists, he must be in a city of this force and the
    // force must hold the treasure. Without him these conditions, and the bar on one ruler, fall
    // away and only the number of holders counts.
    if (special >= 0) {
        const CCity* city = FindCity(db, GetOfficerCityId(db, special));
        if (!city || city->GetForceId() != f.GetId() || !treasure->IsHeldByForce(f.GetId())) return false;
        if (ruler.GetId() == kBarredOfficer) return false;
    }
    return holders[kImperialRank] <= kRankHolderLimit;
}

// The rank of step 4: the next tier's ranks the force's fame reaches, the
// first nobody holds, else the first. -1 when none (or the step ends).
int32_t NextTierRank(CGameData& db, const CForce& f, const CPerson& ruler, int32_t tier, int32_t level,
                     int32_t special) {
    // Counts holders among the rulers of existing forces only; an officer who is no ruler does not
    // block a rank.
    std::array<int32_t, kRankCount> holders{};
    for (int32_t other = 0; other < kForceCount; ++other) {
        const CForce* of = FindForce(db, other);
        const CPerson* r = of ? RulerOf(db, *of) : nullptr;
        const int32_t held = r ? RankOf(*r) : -1;
        if (held >= 0 && held < kRankCount) ++holders[static_cast<std::size_t>(held)];
    }
    if (tier < RankTier(RankRecord(db, kRulerRankSecond))) return -1;
    std::vector<int32_t> candidates;
    for (int32_t rank = 0; rank < kRankCount; ++rank) {
        const CRank* r = RankRecord(db, rank);
        if (!r || rank == kRankHigh || rank == kRankLow) continue;
        // Only the tier directly above is open, however high the fame: a ruler of tier 4 is
        // offered tier 5 and nothing beyond it.
        if (r->Get(RankField::grade) != tier + 1 || r->Get(RankField::requiredFame) > level) continue;
        if (rank == kImperialRank) {
            bool endStep = false;
            const bool offered = ImperialRankOffered(db, f, ruler, special, holders, &endStep);
            if (endStep) return -1;
            if (!offered) continue;
        }
        candidates.push_back(rank);
    }
    // Candidates stand in ascending id. If 10, 11 and 12 qualify and 10 is held, 11 is given; if
    // all three are held, 10 is given a second time.
    for (const int32_t rank : candidates)
        if (holders[static_cast<std::size_t>(rank)] == 0) return rank;
    return candidates.empty() ? -1 : candidates.front();
}

}  // namespace

void UpdateSecretPlanStates(CGameData& db) {
    db.GetForceElement().RebuildHisakuEffects();
    db.GetHisakuElement().UpdateForForces();
}

// Above 5000 only a tenth of the excess counts, but at least 1, so a higher level never yields
// less: 8000 becomes 5300, 5001 to 5019 all become 5001, and 5020 becomes 5002.
int32_t CappedPlanLevel(int32_t level) {
    if (level <= 5000) return level;
    return 5000 + std::max(1, (level - 5000) / 10);
}

// Pays for the one active plan; plans other than these three yield nothing here. No mark is kept
// that the income was paid, so a second call pays again.
void SecretPlanIncomeStep(CGameData& db, int32_t force) {
    CForce* f = LivingForce(db, force);
    if (!f) return;
    switch (f->GetActiveHisaku()) {
        case kPlanShareOfProduction: ShareOfProduction(db, *f); break;
        case kPlanStipendLevy: StipendLevy(db, *f); break;
        case kPlanLevelIncome: LevelIncome(db, *f); break;
        default: break;
    }
}

// Tells the player which forces have plan 1 or 2 aimed at this force, with one message per plan.
// It appears only if the target or the force named in the message is the player's.
void PlanRelationNotice(CGameData& db, int32_t force, IForceMap* map) {
    CForce* f = LivingForce(db, force);
    if (!f) return;
    struct Binding {
        int32_t plan;
        int32_t count = 0;
        int32_t remembered = -1;
        int32_t single;
        int32_t several;
    };
    std::array<Binding, 2> bindings{{{1, 0, -1, 10110, 10111}, {2, 0, -1, 10112, 10113}}};
    for (int32_t other = 0; other < kForceCount; ++other) {
        const CForce* of = FindForce(db, other);
        if (!of || of->GetState(ForceStateField::hisakuTargetForce) != force) continue;
        const int32_t plan = of->GetActiveHisaku();
        for (Binding& b : bindings) {
            if (plan != b.plan) continue;
            ++b.count;
            const CForce* kept = FindForce(db, b.remembered);
            // The first force found is kept until one with more troops turns up; a player's force,
            // once kept, is not replaced. With troops of 300, 500 and 400 among forces not played,
            // the second is named.
            if (!kept) b.remembered = other;
            else if (!IsPlayer(*kept) && ForceTotalTroops(db, other) > ForceTotalTroops(db, b.remembered))
                b.remembered = other;
        }
    }
    std::array<uint32_t, kForceMapCities> colours;
    colours.fill(kNoticePlain);
    for (int32_t c = 0; c < kCityCount; ++c)
        if (const CCity* city = FindCity(db, c); city && city->GetForceId() == force)
            colours[static_cast<std::size_t>(c)] = kNoticeOwn;
    for (const Binding& b : bindings) {
        if (b.count <= 0) continue;
        const CForce* kept = FindForce(db, b.remembered);
        if (!IsPlayer(*f) && !(kept && IsPlayer(*kept))) continue;
        // The tints are set anew for each message, because ReloadOwners follows every one of them.
        ShowCityTints(map, colours, false);
        RuleRequest request(b.count > 1 ? b.several : b.single);
        request.Tag(RecordKind::Force, force, 0).Tag(RecordKind::Force, b.remembered, 1).Tag(RecordKind::Hisaku, b.plan, 0);
        if (b.count > 1) request.Number(0, b.count);
        command_actions::Show(db, request);
        ReloadOwners(map, force);
    }
}

void CityTroopProductionStep(CGameData& db, int32_t force) {
    if (!LivingForce(db, force)) return;
    std::array<int32_t, 40> cities{};
    const int32_t n = ListForceCityIds(db, force, cities);
    for (int32_t i = 0; i < n; ++i)
        if (CCity* city = FindCity(db, cities[static_cast<std::size_t>(i)]))
            AddTroops(*city, CityFacilityYieldBonus(db, *city, 2, 1));
}

// Adds the bonus from the force's facility levels to its plan points. The sum is widened before
// adding and then held between 0 and the limit of the points.
void ForceBonusStep(CGameData& db, int32_t force) {
    CForce* f = LivingForce(db, force);
    if (!f) return;
    const int64_t points = static_cast<int64_t>(f->GetState(ForceStateField::hisakuPoints)) +
                           ComputeScaledBonus(SumFacilityLevelsKind4(db, force));
    f->SetState(ForceStateField::hisakuPoints, static_cast<int32_t>(std::clamp<int64_t>(points, 0, kMaxForcePlanPoints)));
}

// Lets at most one officer per call grow by working at a facility of the two training kinds, and
// only from month counter 6 on. The two lists run in parallel: entry i of abilities belongs to
// entry i of candidates, so both must be filled together.
void FacilityTrainingStep(CGameData& db, int32_t force) {
    CForce* f = LivingForce(db, force);
    if (!f || db.GetProgress(ProgressField::monthCounter) < kTrainingFromMonth) return;
    std::vector<int32_t> candidates;
    std::vector<int32_t> abilities;
    for (const int32_t id : ForceCityOfficers(*f)) {
        const CPerson* officer = FindPerson(db, id);
        const int32_t house = officer ? officer->Get(PersonField::house) : -1;
        const CHouse* h = IsFieldNone(PersonField::house, house) ? nullptr : command_actions::HouseOf(db, house);
        const CHouseDesign* design = h ? h->GetDesign() : nullptr;
        const int32_t kind = h ? h->GetHouseKind() : -1;
        if (!design || (kind != kTrainingKindA && kind != kTrainingKindB)) continue;
        const int32_t ability = design->Get(HouseDesignField::relatedAbility);
        // A design is found only by way of an officer's record, so officer is not null once the
        // check above has passed. The ability must be 0-3 and still able to grow.
        if (ability < 0 || ability > 3 || !officer->CanGrowAbility(ability)) continue;
        candidates.push_back(id);
        abilities.push_back(ability);
    }
    const int32_t count = static_cast<int32_t>(candidates.size());
    const int32_t points = f->Get(ForceField::credit);
    // More candidates raise the chance, up to P(450). With P(450) = 5, three candidates pass on
    // draws 0 to 2, while twelve pass on draws 0 to 4. With no candidates the step ends before any
    // draw, so count - 1 below is never negative.
    if (count == 0 || Draw(db, 99, force, points) >= std::min(count, P(450))) return;
    const CPerson* ruler = RulerOf(db, *f);
    const CDistrict* district = ruler ? FindDistrict(db, ruler->Get(PersonField::district)) : nullptr;
    const int32_t gold = district ? district->Get(DistrictField::gold) : 0;
    const int32_t pick = std::clamp(Draw(db, count - 1, points, gold), 0, count - 1);
    const int32_t show = IsPlayer(*f) ? 1 : 0;
    ApplyOfficerGrowth(db, candidates[static_cast<std::size_t>(pick)], kTrainingCause,
                       abilities[static_cast<std::size_t>(pick)], 1, -1, show, show);
}

// Raises the ruler by one court rank at most and returns the new rank, or -1 when nothing changed.
// The rank is chosen first, then events may run, and only afterwards are the records changed.
int32_t RulerTitleStep(CGameData& db, int32_t force) {
    CForce* f = LivingForce(db, force);
    CPerson* ruler = f ? RulerOf(db, *f) : nullptr;
    if (!ruler) return -1;
    const int32_t level = ForceLevel(db, *f);
    const int32_t rank = RankOf(*ruler);
    const int32_t tier = RankTier(RankRecord(db, rank));
    if (!RankRecord(db, kRulerRankSecond) || !RankRecord(db, kRulerRankFirst)) return -1;
    const int32_t stored = db.GetProgress(ProgressField::emperor);
    // The stored id counts only if it names an existing officer; otherwise special is -1 and the
    // step runs as if the place were empty.
    const int32_t special = !IsFieldNone(ProgressField::emperor, stored) && FindPerson(db, stored) ? stored : -1;
    if ((force == kSealedForce && special >= 0) || rank == kImperialRank) return -1;

    const CRank* high = RankRecord(db, kRankHigh);
    const CRank* low = RankRecord(db, kRankLow);
    // The order decides when several ranks are open: the two ranks with their own rules come
    // first, then rank 1, which only a holder of rank 2 can reach, then rank 2, which needs tier
    // 9. The ordinary search for the next tier runs only when none of these applies.
    int32_t next = -1;
    if (CanRulerTakeRank69(db, force)) next = kRulerRankFirst;
    else if (CanRulerTakeRank56(db, force)) next = kRulerRankSecond;
    else if (rank == kRankLow && high && level >= high->Get(RankField::requiredFame)) next = kRankHigh;
    else if (rank != kRankHigh && rank != kRankLow && low && level >= low->Get(RankField::requiredFame) && tier == 9)
        next = kRankLow;
    else next = NextTierRank(db, *f, *ruler, tier, level, special);
    if (next < 0) return -1;

    // Mode 0: rank 0 is taken while the special officer exists. Mode 1: he exists and another rank
    // is taken. Mode 2: there is no such officer. The mode goes to the events and later picks the
    // message.
    const int32_t mode = special >= 0 ? (next != kImperialRank ? 1 : 0) : 2;
    int played = 0;
    if (IsPlayer(*f) || next == kImperialRank) {
        TriggerRecord trigger;
        InitTriggerRecordKind8(trigger, force, next, mode);
        played = TriggerEvents(db, trigger);
        // The events may have ended the ruler or the force.
        f = LivingForce(db, force);
        // Both pointers are fetched again, since the old ones may no longer fit. If the events put
        // another ruler in place, he is the one who receives the rank below; if none is left, the
        // step ends with nothing granted.
        ruler = f ? RulerOf(db, *f) : nullptr;
        if (!ruler) return -1;
    }
    // Taking rank 0 in this mode empties the officer's place in the progress record, so later
    // calls find no special officer and run in mode 2.
    if (mode == 0) {
        db.SetProgress(ProgressField::emperor, -1);
        AddForcePoints(db, force, P(437), 0);
    }
    if (next == kImperialRank || next == kRankHigh || next == kRankLow) {
        // Loyalty is raised to 100 where it is lower and otherwise left alone: 80 becomes 100, 120
        // stays 120. Only officers serving in the force's cities are reached.
        for (const int32_t id : ForceCityOfficers(*f))
            if (CPerson* officer = FindPerson(db, id))
                officer->Set(PersonField::loyalty, std::clamp(std::max(officer->Get(PersonField::loyalty), kRankedLoyalty), 0, 255));
        if (CCity* city = FindCity(db, ruler->GetCityId())) AddTroops(*city, kRankedTroops);
    }
    ruler->Set(PersonField::courtRank, next);
    // Sound and message are for ranks no event has presented. Mode 0 has no message here, even
    // when no event was played.
    if (played == 0 && mode != 0) {
        PlaySound(18);
        command_actions::Show(db, RuleRequest(mode == 1 ? 10101 : 10102).Tag(RecordKind::Person, ruler->GetId(), 0));
    }
    return next;
}

// Goes through the officer table rather than the city lists, so officers of the force who are not
// serving in a city are cleared too. Officers 1300 and above keep their mark.
void ClearOfficerMonthMarks(CGameData& db, int32_t force) {
    if (!LivingForce(db, force)) return;
    for (int32_t id = 0; id < kOfficersWithMarks; ++id) {
        CPerson* officer = FindPerson(db, id);
        if (officer && officer->GetForceId() == force) officer->Set(PersonField::hasActed, 0);
    }
}

// Clears the target of recruit commands whose officer already belongs to the force. The unit
// itself stays in use with its command and its members; only the target and its extra flag are
// reset.
void DropJoinedRecruitTargets(CGameData& db, int32_t force) {
    if (!LivingForce(db, force)) return;
    CActionUnitElement& units = db.GetActionUnitElement();
    for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
        CActionUnit* unit = units.GetActionUnit(u);
        if (!unit || !unit->InUse() || unit->GetCommand() != kRecruitCommand || unit->GetForceId() != force) continue;
        const CPerson* target = FindPerson(db, command_actions::TargetOf(*unit));
        if (!target || target->GetForceId() != force) continue;
        unit->Set(ActionUnitField::target, -1);
        unit->Set(ActionUnitField::extraFlag, 0);
    }
}

// ---- the helpers the player's turn shares ----
namespace command_actions {

// Returns ids copied at the time of the call, so a caller may change records while it walks the
// result, but should look each officer up again and test for null. The district walk stops at the
// first empty entry of the list.
std::vector<int32_t> ForceCityOfficers(const CForce& f) {
    std::vector<int32_t> out;
    int32_t districts = 0;
    CDistrict* const* list = f.GetDistricts(&districts);
    for (int32_t d = 0; list && d < districts && list[d]; ++d)
        for (int32_t c = 0; c < list[d]->GetCityCount(); ++c) {
            const CCity* city = list[d]->GetCity(c);
            if (!city) continue;
            const int32_t n = city->GetOfficerCount(CityOfficerList::Serving);
            for (int32_t i = 0; i < n; ++i)
                if (const CPerson* p = city->GetOfficer(CityOfficerList::Serving, i)) out.push_back(p->GetId());
        }
    return out;
}

// Null covers three cases alike: an id out of range, a force that is not found, and a force the
// player does not play.
CForce* PlayerForceOf(CGameData& db, int32_t force) {
    CForce* f = force >= 0 && force < kForceCount ? FindForce(db, force) : nullptr;
    return f && f->Get(ForceField::isPlayer) != 0 ? f : nullptr;
}

// Reads the district from the ruler's own record, not from the force's district list, so it
// follows the ruler when his record changes.
CDistrict* RulerDistrictOf(CGameData& db, const CForce& f) {
    const CPerson* ruler = FindPerson(db, f.Get(ForceField::ruler));
    return ruler ? FindDistrict(db, ruler->Get(PersonField::district)) : nullptr;
}

}  // namespace command_actions
