/*
 * Picks the advice a player's force hears: RunAdvisorProposals tries a fixed list of topics in
 * order and stops at the first that speaks. A topic examines the ruler's district or the whole
 * force, builds a message, sends it and returns 1, or returns 0 without a word. Most topics are
 * paced by a month kept in the progress record, read through Waiting before any work and moved
 * forward through Spoke after the message. Several also store what they named and pass over it
 * next time. Where several candidates qualify, the choice comes from a draw keyed by the force
 * level, from a ranking or from list order.
 */
#include "strategy/diplomacy/AdvisorProposals.h"

#include <algorithm>
#include <array>
#include <vector>

#include "data/AdjustParam.h"
#include "data/records/ActionUnit.h"
#include "data/AdvisorProgress.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/Item.h"
#include "rules/core/MessageBuilders.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"
#include "data/records/Army.h"
#include "rules/cities/CityQueries.h"
#include "rules/diplomacy/DiplomacyChecks.h"
#include "rules/forces/ForceQueries.h"
#include "rules/military/SortieChecks.h"
#include "rules/sorting/ObjectSort.h"
#include "rules/diplomacy/NegotiationValues.h"
#include "rules/forces/DistrictEconomy.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/Recruitment.h"
#include "rules/forces/CommandCandidates.h"
#include "rules/forces/HistoricalCourse.h"
#include "rules/officers/OfficerRules.h"
#include "data/RuleTables.h"
#include "data/records/Military.h"
#include "strategy/diplomacy/AdvisedSecretPlan.h"
#include "strategy/diplomacy/NegotiationHelpers.h"

namespace {

// Added to the month counter when a topic speaks. Advice given at month 10 stores 16, so the topic
// is silent through month 15 and may speak again in month 16.
constexpr int32_t kAdviceWait = 6;
constexpr int32_t kTechnologyAdviceWait = 18;

int32_t Elapsed(CGameData& db) { return db.GetProgress(ProgressField::monthCounter); }

// The comparison is strict: the stored month itself is already free. A stored 0 holds nothing back
// once the counter has reached 0.
bool Waiting(CGameData& db, const FieldSpec& month) { return Elapsed(db) < db.GetProgress(month); }

// Call this only after a message was sent. A topic that returns 0 leaves its month alone, and so
// is tried again at the next run instead of losing its turn.
void Spoke(CGameData& db, const FieldSpec& month, int32_t wait = kAdviceWait) {
    db.SetProgress(month, NextAdviceMonth(Elapsed(db), wait));
}

// Gives -1 for a force that is not found. RunAdvisorProposals checks that the ruler exists before
// a topic runs, so the topics can put him into their messages directly.
int32_t RulerOf(CGameData& db, int32_t force) {
    const CForce* f = FindForce(db, force);
    return f ? f->Get(ForceField::ruler) : -1;
}

// The result can be null, and each caller tests it before use.
CDistrict* RulerDistrict(CGameData& db, int32_t force) {
    return FindDistrict(db, GetForceRulerDistrictId(db, force));
}

// The advice in the advisor's words, naming him, the ruler and the thing.
void Advise(CGameData& db, int32_t force, int32_t advisor, RuleRequest& r, int32_t message, MessageRecord thing) {
    MakeMessageObj3(r, message, OfficerRecord(advisor), OfficerRecord(RulerOf(db, force)), thing);
    SayRequest(db, r, advisor);
}

// A topic speaks: the advice naming the thing, what it named remembered (when
// the topic keeps it) and the topic's silence begun. Always 1.
int32_t Speak(CGameData& db, int32_t force, int32_t advisor, int32_t message, MessageRecord thing,
              const FieldSpec& month, const FieldSpec* named = nullptr) {
    RuleRequest r;
    Advise(db, force, advisor, r, message, thing);
    // The bare id is stored, without the kind of record, so a topic must pass a field that it
    // reads back as the same kind: a city field with a city, a force field with a force.
    if (named) db.SetProgress(*named, thing.id);
    Spoke(db, month);
    return 1;
}

using Topic = int32_t (*)(CGameData&, int32_t, int32_t);

// The topics in their order of precedence.
constexpr std::array<Topic, 14> kTopics{
    &AdviseCityDefence,  &AdviseDistrictDeficit,     &AdviseFood,       &AdviseFacility,
    &AdviseTroops,       &AdviseSurrenderTarget,     &AdviseAttackTarget, &AdviseLoyalty,
    &AdviseRecruitEnemyOfficer, &AdviseSecretPlan,   &AdviseTechnology, &AdviseTalentSearch,
    &AdviseTreasureSearch, &WarnDistrictGoldDeficit};

// The holder is reached through the city's district; a city whose district is not found gives -1.
// Callers test the result before they treat it as a force.
int32_t HolderOf(CGameData& db, const CCity& city) {
    const CDistrict* d = FindDistrict(db, city.Get(CityField::district));
    return d ? d->Get(DistrictField::force) : -1;
}

// Shared by SearcherIn and SearchUnderWay, which must test the same skill: one asks who could
// search, the other whether such an officer is already out.
constexpr int32_t kSearchSkill = 5;

// The candidates in the seeded order of the advice (swap j with a draw keyed by the force level).
void ShuffleByLevel(CGameData& db, const CForce& f, std::vector<int32_t>& ids) {
    const auto count = static_cast<int32_t>(ids.size());
    // Taken once before the loop; j is also part of the key, so the steps do not all ask for the
    // same draw. Callers shuffle only a non-empty list and then take its first element.
    const int32_t level = ForceLevel(db, f);
    for (int32_t j = 0; j < count; ++j)
        std::swap(ids[static_cast<std::size_t>(j)], ids[static_cast<std::size_t>(SeededRandom(db, count - 1, level, j, 0, 0))]);
}

// The district's officer of highest politics standing in one of its cities (the first on ties), -1 for none.
int32_t BestPolitician(CGameData& db, const CDistrict& d) {
    // Starting below zero lets an officer with politics 0 still be chosen.
    int32_t best = -1;
    int32_t bestPolitics = -1;
    for (int32_t id = 0; id < 1500; ++id) {
        const CPerson* p = FindPerson(db, id);
        if (!p || !p->IsServing() || !p->IsInCity() || p->Get(PersonField::district) != d.GetId()) continue;
        // Ids run upward and the comparison is strict, so equal values keep the lowest id: with
        // politics 80, 91 and 91 the second officer stays.
        if (p->GetPolitics() > bestPolitics) {
            best = id;
            bestPolitics = p->GetPolitics();
        }
    }
    return best;
}

// The stipends of the officers standing in the district's cities.
int64_t DistrictStipends(CGameData& db, const CDistrict& d) {
    int64_t total = 0;
    for (int32_t i = 0; i < d.GetCityCount(); ++i) {
        const CCity* c = d.GetCity(i);
        if (!c) continue;
        for (int32_t id = 0; id < 1500; ++id) {
            // The officer is matched by his city alone; his own district field plays no part here,
            // unlike in BestPolitician.
            const CPerson* p = FindPerson(db, id);
            if (p && p->IsServing() && p->GetCityId() == c->Get(CityField::id)) total += p->Get(PersonField::stipend);
        }
    }
    return total;
}

// Compares the unit's home city, so a party counts for the city it belongs to and not for its
// destination.
bool CommandUnderWayIn(CGameData& db, int32_t command, int32_t city) {
    for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
        const CActionUnit* unit = db.GetActionUnitElement().GetActionUnit(u);
        if (unit && unit->InUse() && unit->GetCommand() == command && unit->Get(ActionUnitField::homeCity) == city)
            return true;
    }
    return false;
}

// A free officer of the city fit to serve the district whom its best politician could win over.
bool RecruitableTalentIn(CGameData& db, const CDistrict& d, int32_t city, int32_t recruiter) {
    for (int32_t id = 0; id < 1500; ++id) {
        const CPerson* p = FindPerson(db, id);
        // The viceroy test serves here as the measure of a useful officer; nobody is being
        // appointed. The cheap conditions stand first so that the recruitment estimate runs for
        // few officers.
        if (!p || !p->IsFree() || p->GetCityId() != city || !d.IsSuitableViceroy(id)) continue;
        // Starts at 0 so that an estimate that writes no score counts as no chance. Any score
        // above 0 is enough here, while AdviseRecruitEnemyOfficer asks for at least 20.
        int32_t score = 0;
        EvaluateRecruitChance(db, recruiter, id, &score, nullptr, 0);
        if (score > 0) return true;
    }
    return false;
}

bool SearcherIn(CGameData& db, int32_t city) {
    for (int32_t id = 0; id < 1500; ++id) {
        const CPerson* p = FindPerson(db, id);
        if (p && p->GetCityId() == city && p->HasSkill(kSearchSkill)) return true;
    }
    return false;
}

// Stricter than CommandUnderWayIn: a search party counts only when one of its members has the
// search skill. A city searched by a party without it can still be named for its treasure.
bool SearchUnderWay(CGameData& db, int32_t city) {
    for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
        const CActionUnit* unit = db.GetActionUnitElement().GetActionUnit(u);
        if (!unit || !unit->InUse() || unit->GetCommand() != kCommandSearch) continue;
        if (unit->Get(ActionUnitField::homeCity) != city) continue;
        for (int i = 0; i < kActionUnitMembers; ++i)
            if (const CPerson* m = unit->GetMember(i); m && m->HasSkill(kSearchSkill)) return true;
    }
    return false;
}

bool UnownedTreasureIn(CGameData& db, int32_t city) {
    for (uint32_t i = 0; i < 300; ++i) {
        const CItem* t = db.GetItemElement().GetItem(i);
        // An item without a city has to be dropped before the comparison below, since it lies in
        // no city that could be advised.
        if (!t || t->Get(ItemField::state) != 0 || t->IsNone(ItemField::cityId)) continue;
        if (t->Get(ItemField::cityId) == city && t->IsNone(ItemField::ownerForceId) &&
            t->IsNone(ItemField::ownerPersonId))
            return true;
    }
    return false;
}

}  // namespace

// The sum is formed in 64 bits, so it cannot overflow before it is clamped. Month 10 with a wait
// of 6 gives 16; month 32765 gives 32767 instead of 32771.
int32_t NextAdviceMonth(int32_t elapsed, int32_t wait) {
    const int64_t month = static_cast<int64_t>(elapsed) + wait;
    return static_cast<int32_t>(std::clamp<int64_t>(month, 0, 32767));
}

int32_t RunAdvisorProposals(CGameData& db, int32_t force) {
    const CForce* f = FindForce(db, force);
    // Nothing is said in month 0, to a force the player does not lead, or when the ruler cannot be
    // found. The topics rely on these checks.
    if (Elapsed(db) == 0 || !f || f->Get(ForceField::isPlayer) == 0 || !FindPerson(db, RulerOf(db, force))) return 0;
    const int32_t advisor = GetForceAdvisorId(db, force);
    if (!FindPerson(db, advisor)) return 0;
    // The order of the table decides who is heard. Once a topic returns nonzero the later ones are
    // not run, so their waiting months stay as they were and they can speak at a later run.
    for (Topic topic : kTopics)
        if (topic(db, force, advisor)) return 1;
    return 0;
}

// The strength is the smallest of three limits: troops present, troops the commanders can lead and
// troops the food can support. With 12000 troops, commanders for 9000 and food for 10000 the
// result is 9000. An unknown city gives 0.
int32_t GetCityDefenceStrength(CGameData& db, int32_t city) {
    const CCity* c = FindCity(db, city);
    if (!c) return 0;
    int64_t strength = c->Get(CityField::troops);
    // The six best commanders the city could send out.
    std::array<int32_t, 1500> ids{};
    const int32_t count = ListCityOfficersForCommand(db, city, kCommandConscript, ids);
    const std::array<int32_t, 1> keys{31};
    // The sort has to come before the cut to six, because the loop below simply takes the front of
    // the list. Only the filled part of the array is sorted.
    SortPersonList(db, std::span<int32_t>(ids.data(), static_cast<std::size_t>(count)), keys);
    int64_t commanders = 0;
    for (int32_t i = 0; i < std::min(count, 6); ++i)
        if (const CPerson* p = FindPerson(db, ids[static_cast<std::size_t>(i)])) commanders += p->GetMaxTroops();
    // With no officer on the list the commanders' sum is 0, and so is the strength, however many
    // troops the city holds.
    strength = std::min(strength, commanders);
    // What the holder's stores can feed.
    if (const CDistrict* d = FindDistrict(db, c->Get(CityField::district))) {
        // The floor of 1 keeps the division below from dividing by zero. Food of 30000 at a rate
        // of 150 supports 20000 troops. The food is that of the whole district, so cities of one
        // district are each measured against the same store.
        const int32_t rate = std::max(GetForceRate(db, d->Get(DistrictField::force), 1, 0), 1);
        strength = std::min<int64_t>(strength, static_cast<int64_t>(d->Get(DistrictField::food)) * 100 / rate);
    }
    // The value started as the 32-bit troop count and was only lowered since, so the cast back
    // loses nothing.
    return static_cast<int32_t>(std::max<int64_t>(strength, 0));
}

// Looks for a force whose pending request names this city as target and another force as the one
// to be helped. The city must border both; one such request is enough.
bool IsCityTargetOfReinforcement(CGameData& db, int32_t city) {
    const CCity* c = FindCity(db, city);
    if (!c) return false;
    for (int32_t f = 0; f < 40; ++f) {
        const CForce* force = FindForce(db, f);
        if (!force || force->GetState(ForceStateField::requestTargetCity) != city) continue;
        const int32_t helped = force->GetState(ForceStateField::requestForce);
        // The none value is tested first, so that an empty request is not looked up as a force.
        if (IsFieldNone(ForceStateField::requestForce, helped) || !FindForce(db, helped)) continue;
        if (CityBordersForce(db, *c, f) && CityBordersForce(db, *c, helped)) return true;
    }
    return false;
}

// True when a single neighbouring city could overwhelm this one. With treatyEnding set, a
// neighbour counts through ForceTreatyEnding instead of through being allowed to target the holder
// now.
bool IsCityOutmatched(CGameData& db, int32_t city, int32_t treatyEnding) {
    const CCity* c = FindCity(db, city);
    if (!c) return false;
    const int32_t troops = c->Get(CityField::troops);
    // A garrison of this size or more is not called outmatched, whatever stands next door.
    if (troops >= GetAdjustParamValue(433)) return false;
    const int32_t holder = HolderOf(db, *c);
    if (!FindForce(db, holder)) return false;
    // The percentage is the larger of parameter 432 and the sum of 87 and 88. With 8000 troops and
    // 150 percent a neighbour needs 12000. The product is formed in 64 bits before the division.
    const int64_t needed = static_cast<int64_t>(troops) *
                           std::max(GetAdjustParamValue(87) + GetAdjustParamValue(88), GetAdjustParamValue(432)) / 100;
    for (int i = 0; i < 6; ++i) {
        const CCity* n = FindCity(db, c->Get(CityField::neighbours, i));
        if (!n) continue;
        const int32_t other = HolderOf(db, *n);
        const CForce* of = FindForce(db, other);
        if (!of || other == holder) continue;
        const bool hostile = treatyEnding ? ForceTreatyEnding(db, other, holder) : of->CanTargetForce(holder);
        // An attacker needs at least 10000 troops and public order of 2 or more, even if `needed`
        // is far lower: against a garrison of 2000 a neighbour with 5000 is still ignored.
        if (!hostile || n->Get(CityField::troops) <= 9999 || n->Get(CityField::publicOrder) <= 1) continue;
        const CDistrict* nd = FindDistrict(db, n->Get(CityField::district));
        // The neighbour's district must also hold at least 20000 food.
        if (!nd || nd->Get(DistrictField::food) <= 19999) continue;
        if (n->Get(CityField::troops) >= needed) return true;
    }
    return false;
}

// First collects, for each of four kinds of danger, the first city of the ruler's district that is
// in it, and only then speaks. A lesser danger in an early city therefore cannot hide a greater
// one in a later city.
int32_t AdviseCityDefence(CGameData& db, int32_t force, int32_t advisor) {
    if (Waiting(db, ProgressField::adviceDefenceMonth)) return 0;
    const CDistrict* d = RulerDistrict(db, force);
    if (!d) return 0;
    // The lists in their order of urgency, each with its message.
    constexpr std::array<int32_t, 4> kMessages{11079, 11080, 11081, 11082};
    std::array<int32_t, 4> first{-1, -1, -1, -1};
    for (int32_t i = 0; i < d->GetCityCount(); ++i) {
        const CCity* c = d->GetCity(i);
        if (!c) continue;
        const int32_t id = c->Get(CityField::id);
        int32_t front = 0;
        int32_t effectiveFront = 0;
        CityFindHostileNeighbour(db, *c, &front, &effectiveFront);
        // The order of these tests must match kMessages, since the index links them. The front
        // flags stand first and spare inner cities the costly checks. One city can fill several
        // entries.
        const std::array<bool, 4> in{front && GetCityDefenceStrength(db, id) < 1000,
                                     front && IsCityTargetOfReinforcement(db, id),
                                     front && IsCityOutmatched(db, id, 0),
                                     effectiveFront && IsCityOutmatched(db, id, 1)};
        for (std::size_t k = 0; k < in.size(); ++k)
            if (in[k] && first[k] < 0) first[k] = id;
    }
    // The lowest filled index wins. If the first city is merely outmatched (index 2) and the third
    // has a strength of 800 (index 0), the third is named with message 11079.
    for (std::size_t k = 0; k < first.size(); ++k) {
        if (first[k] < 0) continue;
        RuleRequest r;
        MakeMessageObj3(r, kMessages[k], OfficerRecord(advisor), OfficerRecord(RulerOf(db, force)), CityRecord(first[k]));
        r.Number(0, d->Get(DistrictField::food));
        SayRequest(db, r, advisor);
        // Remembered, but this topic does not exclude the city next time: a city still in danger
        // may be named again after the wait.
        db.SetProgress(ProgressField::adviceDefenceCity, first[k]);
        Spoke(db, ProgressField::adviceDefenceMonth);
        return 1;
    }
    return 0;
}

int32_t AdviseDistrictDeficit(CGameData& db, int32_t force, int32_t advisor) {
    if (Waiting(db, ProgressField::adviceDistrictMonth)) return 0;
    std::vector<int32_t> deficit;
    const CForce* f = FindForce(db, force);
    if (!f) return 0;
    for (int32_t i = 0; i < f->GetDistrictCount(); ++i) {
        const CDistrict* d = f->GetDistricts()[i];
        // Only the balance counts here, so a district with a full treasury is reported too once
        // its balance is negative. WarnDistrictGoldDeficit weighs the gold in store as well.
        if (d && d->IsPlayerDistrict() && d->GetGoldBalance() < 0) deficit.push_back(d->GetId());
    }
    if (deficit.empty()) return 0;
    // Capped at 4: the message has slots for three districts, and any larger number is passed on
    // as the same value.
    const auto count = static_cast<int32_t>(std::min<std::size_t>(deficit.size(), 4));
    RuleRequest r;
    MakeMessageObj3(r, 11070, OfficerRecord(advisor), OfficerRecord(RulerOf(db, force)), kNoRecord);
    // All three slots get a valid district, the spare ones repeating the first: deficits in
    // districts 5 and 7 fill them with 5, 7, 5. This needs the check for an empty list above.
    for (int32_t slot = 0; slot < 3; ++slot) {
        const int32_t d = slot < static_cast<int32_t>(deficit.size()) ? deficit[static_cast<std::size_t>(slot)]
                                                                      : deficit[0];
        SetTagObject(r, {RecordKind::District, d}, slot);
    }
    r.Number(0, count);
    SayRequest(db, r, advisor);
    Spoke(db, ProgressField::adviceDistrictMonth);
    return 1;
}

int32_t AdviseFood(CGameData& db, int32_t force, int32_t advisor) {
    if (Waiting(db, ProgressField::adviceFoodMonth)) return 0;
    const CDistrict* d = RulerDistrict(db, force);
    // Both figures must be low. Either a store at its limit or a city sum at its limit keeps the
    // topic silent.
    if (!d || d->Get(DistrictField::food) >= GetAdjustParamValue(452) ||
        SumDistrictCityResources(db, d->GetId(), 1) >= GetAdjustParamValue(453))
        return 0;
    return Speak(db, force, advisor, 11076, kNoRecord, ProgressField::adviceFoodMonth);
}

// There are two separate grounds for the advice: the ruler's district is short of troops in
// absolute terms, or the whole force is behind the strongest other force and has little to recruit
// from.
int32_t AdviseTroops(CGameData& db, int32_t force, int32_t advisor) {
    if (Waiting(db, ProgressField::adviceTroopsMonth)) return 0;
    const CDistrict* d = RulerDistrict(db, force);
    const CForce* f = FindForce(db, force);
    if (!d || !f) return 0;
    bool advise = d->GetTotalTroops(0) < GetAdjustParamValue(455) &&
                  SumDistrictCityResources(db, d->GetId(), 2) < GetAdjustParamValue(456);
    // The second ground is worked out only if the first fails, as it goes through all forces and
    // districts.
    if (!advise) {
        int64_t strongest = 0;
        for (int32_t other = 0; other < 40; ++other)
            if (other != force && FindForce(db, other)) strongest = std::max<int64_t>(strongest, ForceTotalTroops(db, other));
        int64_t recruits = 0;
        for (int32_t i = 0; i < f->GetDistrictCount(); ++i)
            if (const CDistrict* fd = f->GetDistricts()[i]) recruits += SumDistrictCityResources(db, fd->GetId(), 2);
        // At least 1, so that a force counted without cities does not divide by zero below.
        const int32_t cities = std::max(CountForceCities(db, force), 1);
        // The recruits are averaged over the force's cities with integer division: 9000 over 4
        // cities compares as 2250. Being level with the strongest force is not being behind it.
        advise = ForceTotalTroops(db, force) < strongest && recruits / cities < GetAdjustParamValue(457);
    }
    if (!advise) return 0;
    return Speak(db, force, advisor, 11078, kNoRecord, ProgressField::adviceTroopsMonth);
}

int32_t AdviseSurrenderTarget(CGameData& db, int32_t force, int32_t advisor) {
    if (Waiting(db, ProgressField::adviceSurrenderMonth)) return 0;
    const CForce* f = FindForce(db, force);
    const int32_t ruler = RulerOf(db, force);
    if (!f || !FindPerson(db, ruler)) return 0;
    const int32_t last = db.GetProgress(ProgressField::adviceSurrenderForce);
    std::vector<int32_t> candidates;
    for (int32_t other = 0; other < 40; ++other) {
        // The force named last time is passed over. This topic replaces the stored id only when it
        // speaks, so if that force is the sole candidate the topic stays silent.
        if (other == force || other == last || !FindForce(db, other)) continue;
        // Three tests in a row: the advice must be possible, the alliance evaluation must not come
        // out as zero, and the estimate for the ruler must reach at least 50.
        if (!CheckSurrenderAdvice(db, force, other, nullptr)) continue;
        if (!EvaluateAllianceOffer(db, force, other, ruler, nullptr)) continue;
        if (EvaluateSurrenderAdvice(db, ruler, other) < 50) continue;
        candidates.push_back(other);
    }
    if (candidates.empty()) return 0;
    ShuffleByLevel(db, *f, candidates);
    return Speak(db, force, advisor, 11055, ForceRecord(candidates[0]), ProgressField::adviceSurrenderMonth,
                 &ProgressField::adviceSurrenderForce);
}

int32_t AdviseTalentSearch(CGameData& db, int32_t force, int32_t advisor) {
    if (Waiting(db, ProgressField::adviceTalentMonth)) return 0;
    const CForce* f = FindForce(db, force);
    const CDistrict* d = RulerDistrict(db, force);
    // The topic needs stipends above 1000 in the ruler's district; at exactly 1000 it is silent.
    if (!f || !d || DistrictStipends(db, *d) <= 1000) return 0;
    // The same officer is used to judge the chances in all cities, so he is found once, before the
    // loop. Without him there is nobody to judge by.
    const int32_t recruiter = BestPolitician(db, *d);
    if (recruiter < 0) return 0;
    const int32_t last = db.GetProgress(ProgressField::adviceTalentCity);
    std::vector<int32_t> candidates;
    for (int32_t i = 0; i < d->GetCityCount(); ++i) {
        const CCity* c = d->GetCity(i);
        if (!c) continue;
        const int32_t city = c->Get(CityField::id);
        // The estimate over all free officers comes last, after the two cheaper tests. Any search
        // party from the city rules it out here, whatever the skills of its members.
        if (city != last && !CommandUnderWayIn(db, kCommandSearch, city) && RecruitableTalentIn(db, *d, city, recruiter))
            candidates.push_back(city);
    }
    if (candidates.empty()) return 0;
    ShuffleByLevel(db, *f, candidates);
    return Speak(db, force, advisor, 11057, CityRecord(candidates[0]), ProgressField::adviceTalentMonth,
                 &ProgressField::adviceTalentCity);
}

int32_t AdviseTreasureSearch(CGameData& db, int32_t force, int32_t advisor) {
    if (Waiting(db, ProgressField::adviceTreasureMonth)) return 0;
    const CForce* f = FindForce(db, force);
    const CDistrict* d = RulerDistrict(db, force);
    if (!f || !d) return 0;
    // The ids are gathered first because they are gone through twice: once for a searcher, once
    // for treasure.
    std::vector<int32_t> cities;
    for (int32_t i = 0; i < d->GetCityCount(); ++i)
        if (const CCity* c = d->GetCity(i)) cities.push_back(c->Get(CityField::id));
    bool searcher = false;
    // One searcher anywhere in the district is enough; the city that gets named need not be the
    // one he is in.
    for (int32_t c : cities) searcher = searcher || SearcherIn(db, c);
    if (!searcher) return 0;
    const int32_t last = db.GetProgress(ProgressField::adviceTreasureCity);
    std::vector<int32_t> candidates;
    for (int32_t c : cities)
        if (c != last && !SearchUnderWay(db, c) && UnownedTreasureIn(db, c)) candidates.push_back(c);
    if (candidates.empty()) return 0;
    ShuffleByLevel(db, *f, candidates);
    return Speak(db, force, advisor, 11058, CityRecord(candidates[0]), ProgressField::adviceTreasureMonth,
                 &ProgressField::adviceTreasureCity);
}

// The unnamed parameter is the advisor, taken only to fit the Topic signature: here each viceroy
// speaks for himself. There is no waiting month, so the topic can speak at each run that reaches
// it, once for every district concerned.
int32_t WarnDistrictGoldDeficit(CGameData& db, int32_t force, int32_t) {
    const CForce* f = FindForce(db, force);
    const int32_t ruler = RulerOf(db, force);
    if (!f) return 0;
    int32_t spoke = 0;
    for (int32_t i = 0; i < f->GetDistrictCount(); ++i) {
        const CDistrict* d = f->GetDistricts()[i];
        // Districts the ruler governs himself are left out, since the viceroy's message is
        // addressed to the ruler.
        if (!d || d->Get(DistrictField::viceroy) == ruler) continue;
        // The warning is for gold that the balance would take below zero: 300 in store with a
        // balance of -500 gives -200 and warns, while 600 in store gives 100 and does not.
        if (d->Get(DistrictField::gold) + d->GetGoldBalance() >= 0) continue;
        const int32_t viceroy = d->Get(DistrictField::viceroy);
        if (!FindPerson(db, viceroy)) continue;
        RuleRequest r;
        MakeMessageObj3(r, 11064, OfficerRecord(viceroy), OfficerRecord(ruler), kNoRecord);
        SayRequest(db, r, viceroy);
        spoke = 1;
    }
    return spoke;
}

namespace {

// The run-time count of a city's officers on one of its lists.
int32_t CityCount(const CCity& c, CityOfficerList list) { return c.GetOfficerCount(list); }

// The officers not yet serving there whom a recruitment office could bring
// in: prisoners, free officers and those still to be found.
int32_t TalentPool(const CCity& c) {
    return CityCount(c, CityOfficerList::Prisoners) + CityCount(c, CityOfficerList::Free) +
           CityCount(c, CityOfficerList::Undiscovered);
}

constexpr int32_t kRecruitmentOffice = 6;
constexpr int32_t kResearchInstitute = 5;

// For callers that need only the plain front flag. AdviseCityDefence asks for both flags itself
// because it tells them apart.
bool HasFrontNeighbour(CGameData& db, const CCity& c) {
    int32_t front = 0;
    int32_t effectiveFront = 0;
    CityFindHostileNeighbour(db, c, &front, &effectiveFront);
    return front != 0;
}

// A negative id matches nothing, so a caller may pass a city field that is unset without it
// pairing with an equally empty neighbour slot.
bool Borders(const CCity& c, int32_t other) {
    for (int i = 0; i < 6; ++i)
        if (c.Get(CityField::neighbours, i) == other && other >= 0) return true;
    return false;
}

// The officer is the target of a recruit command the district has under way.
bool BeingRecruitedBy(CGameData& db, int32_t district, int32_t officer) {
    // District and target must both match; an attempt by another district on the same officer does
    // not count.
    for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
        const CActionUnit* unit = db.GetActionUnitElement().GetActionUnit(u);
        if (unit && unit->InUse() && unit->GetCommand() == kCommandRecruit &&
            unit->Get(ActionUnitField::district) == district && unit->Get(ActionUnitField::target) == officer)
            return true;
    }
    return false;
}

// Spouse, parent, child or sworn sibling of his force's ruler.
bool CloseToHisRuler(CGameData& db, const CPerson& p) {
    const CForce* f = FindForce(db, p.GetForceId());
    const int32_t ruler = f ? f->Get(ForceField::ruler) : -1;
    // An officer whose force or ruler is missing counts as not close.
    if (ruler < 0) return false;
    return p.IsSpouseOf(ruler) || p.IsParentOrChildOf(ruler) || p.IsSwornSiblingOf(ruler);
}

}  // namespace

// Takes the largest single garrison among the friendly neighbours, not their sum: neighbours with
// 4000 and 7000 troops give 7000.
int32_t GetFriendlyNeighbourTroops(CGameData& db, int32_t city) {
    const CCity* c = FindCity(db, city);
    if (!c) return 0;
    const int32_t holder = HolderOf(db, *c);
    int32_t best = 0;
    for (int i = 0; i < 6; ++i) {
        const CCity* n = FindCity(db, c->Get(CityField::neighbours, i));
        if (!n) continue;
        const int32_t other = HolderOf(db, *n);
        const CForce* of = FindForce(db, other);
        if (!of || holder < 0) continue;
        // Friendly means the same force, or an alliance with months left. The holder serves as
        // index into the alliance table, which is why a negative one was turned away above.
        const bool friendly = other == holder || of->Get(ForceField::allianceMonths, holder) > 0;
        if (friendly) best = std::max(best, n->Get(CityField::troops));
    }
    return best;
}

// Advises a recruitment office for the city with the most officers to win, as long as the district
// is short of serving officers and at most one of its cities has such an office.
int32_t AdviseFacility(CGameData& db, int32_t force, int32_t advisor) {
    if (Waiting(db, ProgressField::adviceFacilityMonth)) return 0;
    const CDistrict* d = RulerDistrict(db, force);
    if (!d) return 0;
    int64_t serving = 0;
    int32_t withOffice = 0;
    std::vector<std::pair<int32_t, int32_t>> ranked;  // (talent pool, city)
    for (int32_t i = 0; i < d->GetCityCount(); ++i) {
        const CCity* c = d->GetCity(i);
        if (!c) continue;
        serving += CityCount(*c, CityOfficerList::Serving);
        const bool office = CityCountFacilitiesOfKind(db, *c, kRecruitmentOffice, 0) > 0;
        withOffice += office ? 1 : 0;
        if (!office && TalentPool(*c) > 0) ranked.emplace_back(TalentPool(*c), c->Get(CityField::id));
    }
    // The average per city decides, with fractions dropped: 11 officers in 4 cities count as 2.
    // The floor of 1 covers a district without cities.
    if (serving / std::max(d->GetCityCount(), 1) >= GetAdjustParamValue(454)) return 0;
    if (ranked.empty() || withOffice > 1) return 0;
    // The stable sort keeps the district's city order among equals. Pools of 3, 5 and 5 in cities
    // 12, 7 and 9 lead to city 7.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // No field for the named city is passed, so the same city can come up again after the wait.
    return Speak(db, force, advisor, 11077, CityRecord(ranked[0].second), ProgressField::adviceFacilityMonth);
}

// Searches the neighbours of the district's strong front cities for the weakest city the force may
// attack. The district needs more than 30000 food.
int32_t AdviseAttackTarget(CGameData& db, int32_t force, int32_t advisor) {
    if (Waiting(db, ProgressField::adviceAttackMonth)) return 0;
    const CForce* f = FindForce(db, force);
    const CDistrict* d = RulerDistrict(db, force);
    if (!f || !d || d->Get(DistrictField::food) <= 30000) return 0;
    const int32_t reinforced = f->GetState(ForceStateField::requestTargetCity);
    const int32_t last = db.GetProgress(ProgressField::adviceAttackCity);
    int32_t best = -1;
    int32_t bestStrength = 0;
    for (int32_t i = 0; i < d->GetCityCount(); ++i) {
        const CCity* base = d->GetCity(i);
        // A base needs at least 20000 troops and public order of 5 or more.
        if (!base || base->Get(CityField::troops) <= 19999 || base->Get(CityField::publicOrder) <= 4) continue;
        // A base next to the city of the force's own pending request is skipped altogether, so
        // none of its other neighbours is proposed from there either.
        if (!HasFrontNeighbour(db, *base) || Borders(*base, reinforced)) continue;
        for (int k = 0; k < 6; ++k) {
            const int32_t id = base->Get(CityField::neighbours, k);
            const CCity* n = FindCity(db, id);
            if (!n || id == last || id == reinforced) continue;
            const int32_t holder = HolderOf(db, *n);
            if (!FindForce(db, holder) || !f->CanTargetForce(holder)) continue;
            const int32_t s = GetCityDefenceStrength(db, id);
            // Weak means under 1000 outright, up to 5000 while CityIsForceUnderHisaku6 holds, or
            // up to 5000 together with the best friendly neighbour. A strength of 4000 with 900
            // next door passes at 4900; with 1500 it needs the second condition.
            const bool weak = s < 1000 || (s <= 5000 && CityIsForceUnderHisaku6(db, *n)) ||
                              static_cast<int64_t>(s) + GetFriendlyNeighbourTroops(db, id) <= 5000;
            // On equal strength the first city found stays. A city that borders several bases is
            // met more than once, which changes nothing because the comparison is strict.
            if (weak && (best < 0 || s < bestStrength)) {
                best = id;
                bestStrength = s;
            }
        }
    }
    if (best < 0) return 0;
    return Speak(db, force, advisor, 11060, CityRecord(best), ProgressField::adviceAttackMonth,
                 &ProgressField::adviceAttackCity);
}

int32_t AdviseLoyalty(CGameData& db, int32_t force, int32_t advisor) {
    // Besides the wait, a nonzero stipend option in the progress record switches this topic off.
    if (Waiting(db, ProgressField::adviceLoyaltyMonth) || db.GetProgress(ProgressField::stipendOption)) return 0;
    const CForce* f = FindForce(db, force);
    const CDistrict* d = RulerDistrict(db, force);
    // The district must gain more than 500 gold, since the advice concerns officers whose stipends
    // could still go up.
    if (!f || !d || d->GetGoldBalance() <= 500) return 0;
    const int32_t last = db.GetProgress(ProgressField::adviceLoyaltyOfficer);
    std::vector<int32_t> candidates;
    for (int32_t i = 0; i < d->GetCityCount(); ++i) {
        const CCity* c = d->GetCity(i);
        if (!c || !HasFrontNeighbour(db, *c)) continue;
        for (int32_t k = 0; k < c->GetOfficerCount(CityOfficerList::Serving); ++k) {
            const CPerson* p = c->GetOfficer(CityOfficerList::Serving, k);
            if (!p || p->GetId() == advisor || p->GetId() == last) continue;
            int32_t steps = 0;
            const int32_t trend = GetStipendSatisfaction(db, *p, &steps);
            // Loyalty must be 94 or less and the stipend below 5000; the satisfaction result must
            // be 1 or 2. An officer failing any of these is not proposed.
            if ((trend == 1 || trend == 2) && p->Get(PersonField::loyalty) <= 94 && p->Get(PersonField::stipend) < 5000)
                candidates.push_back(p->GetId());
        }
    }
    if (candidates.empty()) return 0;
    const auto count = static_cast<int32_t>(candidates.size());
    // A single draw picks the officer, so the list is not shuffled. The clamp keeps the index
    // inside the list and needs at least one candidate, which the check above provides.
    const int32_t pick = std::clamp(SeededRandom(db, count - 1, ForceLevel(db, *f), 0, 0, 0), 0, count - 1);
    const int32_t officer = candidates[static_cast<std::size_t>(pick)];
    RuleRequest r;
    BuildMessageWithThreeRecords(11059, r, advisor, RulerOf(db, force), officer);
    SayRequest(db, r, advisor);
    db.SetProgress(ProgressField::adviceLoyaltyOfficer, officer);
    Spoke(db, ProgressField::adviceLoyaltyMonth);
    return 1;
}

int32_t AdviseRecruitEnemyOfficer(CGameData& db, int32_t force, int32_t advisor) {
    if (Waiting(db, ProgressField::adviceEnemyOfficerMonth)) return 0;
    const CForce* f = FindForce(db, force);
    const CDistrict* d = RulerDistrict(db, force);
    if (!f || !d || d->GetGoldBalance() <= 1000) return 0;
    const int32_t recruiter = BestPolitician(db, *d);
    if (recruiter < 0) return 0;
    const int32_t last = db.GetProgress(ProgressField::adviceEnemyOfficer);
    // The cities of forces the player's may attack that border the district.
    std::array<bool, 40> facing{};
    for (int32_t i = 0; i < d->GetCityCount(); ++i) {
        const CCity* c = d->GetCity(i);
        // The null test sits in the loop condition, so a missing city simply has no neighbours to
        // visit.
        for (int k = 0; c && k < 6; ++k) {
            const int32_t id = c->Get(CityField::neighbours, k);
            const CCity* n = FindCity(db, id);
            if (!n) continue;
            const int32_t holder = HolderOf(db, *n);
            if (holder != force && FindForce(db, holder) && f->CanTargetForce(holder))
                facing[static_cast<std::size_t>(id)] = true;
        }
    }
    std::vector<int32_t> candidates;
    // Marking the cities first and walking them by id here means that a city bordering several of
    // the district's cities is searched once, and its officers enter the list once.
    for (int32_t city = 0; city < 40; ++city) {
        const CCity* c = facing[static_cast<std::size_t>(city)] ? FindCity(db, city) : nullptr;
        for (int32_t k = 0; c && k < c->GetOfficerCount(CityOfficerList::Serving); ++k) {
            const CPerson* p = c->GetOfficer(CityOfficerList::Serving, k);
            // Rulers and officers with close ties to their ruler are left out, as is the one named
            // last time.
            if (!p || p->IsRuler() || p->GetId() == advisor || p->GetId() == last || CloseToHisRuler(db, *p)) continue;
            if (p->Get(PersonField::loyalty) >= 100 || !d->IsSuitableViceroy(p->GetId())) continue;
            int32_t score = 0;
            EvaluateRecruitChance(db, recruiter, p->GetId(), &score, nullptr, 0);
            // Officers this district is already trying to recruit are dropped, so the advice does
            // not repeat a command already given.
            if (score < 20 || BeingRecruitedBy(db, d->GetId(), p->GetId())) continue;
            candidates.push_back(p->GetId());
        }
    }
    if (candidates.empty()) return 0;
    ShuffleByLevel(db, *f, candidates);
    RuleRequest r;
    MakeMessageObj3(r, 11056, OfficerRecord(advisor), OfficerRecord(RulerOf(db, force)), kNoRecord);
    SetTagObject(r, OfficerRecord(candidates[0]), 2);
    SayRequest(db, r, advisor);
    db.SetProgress(ProgressField::adviceEnemyOfficer, candidates[0]);
    Spoke(db, ProgressField::adviceEnemyOfficerMonth);
    return 1;
}

// Has no waiting month. Its pace comes from the conditions below: at least 5 months elapsed, the
// force's hisakuTurns at zero, one calendar month in three (1, 4, 7 and 10) and a draw.
int32_t AdviseSecretPlan(CGameData& db, int32_t force, int32_t advisor) {
    const CForce* f = FindForce(db, force);
    const int32_t ruler = RulerOf(db, force);
    if (!f || Elapsed(db) < 5 || f->Get(ForceField::hisakuTurns) != 0 || db.GetCurrentMonth() % 3 != 1) return 0;
    // Parameter 934 acts as a percentage: at 30, draws of 0 to 29 go on. The ruler and the force's
    // plan points are part of the key.
    if (SeededRandom(db, 99, ruler, f->GetState(ForceStateField::hisakuPoints), 0, 0) >= GetAdjustParamValue(934))
        return 0;
    int32_t user = -1;
    const int32_t plan = ChooseAdvisedSecretPlan(db, force, &user);
    const CPerson* u = FindPerson(db, user);
    // The sign of the plan is tested before the cast to unsigned; the other way round a -1 would
    // become a huge index.
    if (plan < 0 || !u || !db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan))) return 0;
    // The officer who would carry out the plan proposes it himself, unless he is the ruler, who
    // cannot address the proposal to himself; then the advisor speaks.
    const int32_t speaker = u->IsRuler() ? advisor : user;
    RuleRequest r;
    MakeMessageObj3(r, 11065, OfficerRecord(speaker), OfficerRecord(ruler), PlanRecord(plan));
    SayRequest(db, r, speaker);
    return 1;
}

int32_t AdviseTechnology(CGameData& db, int32_t force, int32_t advisor) {
    // Held back until month 11, and once given it waits 18 months instead of 6: advice in month 11
    // returns in month 29 at the earliest.
    if (Elapsed(db) < 11 || Waiting(db, ProgressField::adviceTechnologyMonth)) return 0;
    const CForce* f = FindForce(db, force);
    const CDistrict* d = RulerDistrict(db, force);
    if (!f || !d) return 0;
    const int32_t unit = f->Get(ForceField::researchActionUnit);
    // The stored index is range-checked before use. Research under way silences the topic, but an
    // index to a unit no longer in use does not.
    if (unit >= 0 && unit < static_cast<int32_t>(CActionUnitElement::kCapacity))
        if (const CActionUnit* u = db.GetActionUnitElement().GetActionUnit(static_cast<uint32_t>(unit)); u && u->InUse())
            return 0;
    std::vector<int32_t> cities;
    int32_t institutes = 0;
    for (int32_t i = 0; i < d->GetCityCount(); ++i)
        if (const CCity* c = d->GetCity(i)) {
            cities.push_back(c->Get(CityField::id));
            // Keeps the highest number found in a single city, not the total: cities with 1 and 2
            // institutes give 2.
            institutes = std::max(institutes, CityCountFacilitiesOfKind(db, *c, kResearchInstitute, 0));
        }
    std::array<int32_t, 22> states{};
    // All technologies start as closed (1). Only those set to 0 by the call below can be advised.
    states.fill(1);
    CollectForceCityOfficers(db, cities, force, states, 1);
    // What the district's gold pays for, with 5000 to spare.
    std::array<int32_t, 22> closed{};
    int32_t count = 0;
    int32_t first = -1;
    for (int32_t t = 0; t < 22; ++t) {
        const int32_t cost = GetResearchCostBase(f->Get(ForceField::techLevels, t));
        // A negative cost closes the technology. At a cost of 3000 the district needs 8000 gold.
        const bool open = states[static_cast<std::size_t>(t)] == 0 && cost >= 0 &&
                          static_cast<int64_t>(cost) + 5000 <= d->Get(DistrictField::gold);
        closed[static_cast<std::size_t>(t)] = open ? 0 : 1;
        // The count goes up only for open technologies, as && stops before it otherwise. `first`
        // is thus the lowest open index and the fallback for the choice below.
        if (open && count++ == 0) first = t;
    }
    if (count == 0) return 0;
    int32_t technology = first;
    // The picker is asked only when there is a real choice; if it returns nothing, the first open
    // technology stands.
    if (count >= 2)
        if (const CTechnology* chosen = PickFreeTechnology(db, closed, force))
            technology = chosen->Get(TechnologyField::id);
    // The picked id is checked against the range and the closed list before use, so the message
    // names a technology that passed the tests above.
    if (technology < 0 || technology >= 22 || closed[static_cast<std::size_t>(technology)]) technology = first;
    RuleRequest r;
    BuildAdviceNumberMessage(r, OfficerRecord(advisor), OfficerRecord(RulerOf(db, force)), TechnologyRecord(technology),
                             institutes);
    SayRequest(db, r, advisor);
    Spoke(db, ProgressField::adviceTechnologyMonth, kTechnologyAdviceWait);
    return 1;
}
