#include "strategy/diplomacy/AdvisorProposals.h"

#include <algorithm>
#include <array>
#include <vector>

#include "data/AdjustParam.h"
#include "data/ActionUnit.h"
#include "data/AdvisorProgress.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/Item.h"
#include "rules/core/MessageBuilders.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/DiplomacyChecks.h"
#include "rules/diplomacy/NegotiationValues.h"
#include "rules/forces/DistrictEconomy.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/diplomacy/NegotiationHelpers.h"

namespace {

constexpr int32_t kAdviceWait = 6;

int32_t Elapsed(CGameData& db) { return db.GetProgress(ProgressField::monthCounter); }

bool Waiting(CGameData& db, const FieldSpec& month) { return Elapsed(db) < db.GetProgress(month); }

void Spoke(CGameData& db, const FieldSpec& month) {
    db.SetProgress(month, NextAdviceMonth(Elapsed(db), kAdviceWait));
}

int32_t RulerOf(CGameData& db, int32_t force) {
    const CForce* f = FindForce(db, force);
    return f ? f->Get(ForceField::ruler) : -1;
}

CDistrict* RulerDistrict(CGameData& db, int32_t force) {
    return FindDistrict(db, GetForceRulerDistrictId(db, force));
}

// The advice in the advisor's words, naming him, the ruler and the thing.
void Advise(CGameData& db, int32_t force, int32_t advisor, RuleRequest& r, int32_t message, MessageRecord thing) {
    MakeMessageObj3(r, message, OfficerRecord(advisor), OfficerRecord(RulerOf(db, force)), thing);
    SayRequest(db, r, advisor);
}

using Topic = int32_t (*)(CGameData&, int32_t, int32_t);

// The built topics in their order of precedence.
constexpr std::array<Topic, 6> kTopics{&AdviseDistrictDeficit, &AdviseFood,           &AdviseTroops,
                                       &AdviseSurrenderTarget, &AdviseTreasureSearch, &WarnDistrictGoldDeficit};

constexpr int32_t kSearchSkill = 5;

// The candidates in the seeded order of the advice (swap j with a draw keyed by the force level).
void ShuffleByLevel(CGameData& db, const CForce& f, std::vector<int32_t>& ids) {
    const auto count = static_cast<int32_t>(ids.size());
    const int32_t level = ForceLevel(db, f);
    for (int32_t j = 0; j < count; ++j)
        std::swap(ids[static_cast<std::size_t>(j)], ids[static_cast<std::size_t>(SeededRandom(db, count - 1, level, j, 0, 0))]);
}

bool SearcherIn(CGameData& db, int32_t city) {
    for (int32_t id = 0; id < 1500; ++id) {
        const CPerson* p = FindPerson(db, id);
        if (p && p->GetCityId() == city && p->HasSkill(kSearchSkill)) return true;
    }
    return false;
}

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
        if (!t || t->Get(ItemField::state) != 0 || t->IsNone(ItemField::cityId)) continue;
        if (t->Get(ItemField::cityId) == city && t->IsNone(ItemField::ownerForceId) &&
            t->IsNone(ItemField::ownerPersonId))
            return true;
    }
    return false;
}

}  // namespace

int32_t NextAdviceMonth(int32_t elapsed, int32_t wait) {
    const int64_t month = static_cast<int64_t>(elapsed) + wait;
    return static_cast<int32_t>(std::clamp<int64_t>(month, 0, 32767));
}

int32_t RunAdvisorProposals(CGameData& db, int32_t force) {
    const CForce* f = FindForce(db, force);
    if (Elapsed(db) == 0 || !f || f->Get(ForceField::isPlayer) == 0 || !FindPerson(db, RulerOf(db, force))) return 0;
    const int32_t advisor = GetForceAdvisorId(db, force);
    if (!FindPerson(db, advisor)) return 0;
    for (Topic topic : kTopics)
        if (topic(db, force, advisor)) return 1;
    return 0;
}

int32_t AdviseDistrictDeficit(CGameData& db, int32_t force, int32_t advisor) {
    if (Waiting(db, ProgressField::adviceDistrictMonth)) return 0;
    std::vector<int32_t> deficit;
    const CForce* f = FindForce(db, force);
    if (!f) return 0;
    for (int32_t i = 0; i < f->GetDistrictCount(); ++i) {
        const CDistrict* d = f->GetDistricts()[i];
        if (d && d->IsPlayerDistrict() && d->GetGoldBalance() < 0) deficit.push_back(d->GetId());
    }
    if (deficit.empty()) return 0;
    const auto count = static_cast<int32_t>(std::min<std::size_t>(deficit.size(), 4));
    RuleRequest r;
    MakeMessageObj3(r, 11070, OfficerRecord(advisor), OfficerRecord(RulerOf(db, force)), kNoRecord);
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
    if (!d || d->Get(DistrictField::food) >= GetAdjustParamValue(452) ||
        SumDistrictCityResources(db, d->GetId(), 1) >= GetAdjustParamValue(453))
        return 0;
    RuleRequest r;
    Advise(db, force, advisor, r, 11076, kNoRecord);
    Spoke(db, ProgressField::adviceFoodMonth);
    return 1;
}

int32_t AdviseTroops(CGameData& db, int32_t force, int32_t advisor) {
    if (Waiting(db, ProgressField::adviceTroopsMonth)) return 0;
    const CDistrict* d = RulerDistrict(db, force);
    const CForce* f = FindForce(db, force);
    if (!d || !f) return 0;
    bool advise = d->GetTotalTroops(0) < GetAdjustParamValue(455) &&
                  SumDistrictCityResources(db, d->GetId(), 2) < GetAdjustParamValue(456);
    if (!advise) {
        int64_t strongest = 0;
        for (int32_t other = 0; other < 40; ++other)
            if (other != force && FindForce(db, other)) strongest = std::max<int64_t>(strongest, ForceTotalTroops(db, other));
        int64_t recruits = 0;
        for (int32_t i = 0; i < f->GetDistrictCount(); ++i)
            if (const CDistrict* fd = f->GetDistricts()[i]) recruits += SumDistrictCityResources(db, fd->GetId(), 2);
        const int32_t cities = std::max(CountForceCities(db, force), 1);
        advise = ForceTotalTroops(db, force) < strongest && recruits / cities < GetAdjustParamValue(457);
    }
    if (!advise) return 0;
    RuleRequest r;
    Advise(db, force, advisor, r, 11078, kNoRecord);
    Spoke(db, ProgressField::adviceTroopsMonth);
    return 1;
}

int32_t AdviseSurrenderTarget(CGameData& db, int32_t force, int32_t advisor) {
    if (Waiting(db, ProgressField::adviceSurrenderMonth)) return 0;
    const CForce* f = FindForce(db, force);
    const int32_t ruler = RulerOf(db, force);
    if (!f || !FindPerson(db, ruler)) return 0;
    const int32_t last = db.GetProgress(ProgressField::adviceSurrenderForce);
    std::vector<int32_t> candidates;
    for (int32_t other = 0; other < 40; ++other) {
        if (other == force || other == last || !FindForce(db, other)) continue;
        if (!CheckSurrenderAdvice(db, force, other, nullptr)) continue;
        if (!EvaluateAllianceOffer(db, force, other, ruler, nullptr)) continue;
        if (EvaluateSurrenderAdvice(db, ruler, other) < 50) continue;
        candidates.push_back(other);
    }
    if (candidates.empty()) return 0;
    ShuffleByLevel(db, *f, candidates);
    RuleRequest r;
    Advise(db, force, advisor, r, 11055, ForceRecord(candidates[0]));
    db.SetProgress(ProgressField::adviceSurrenderForce, candidates[0]);
    Spoke(db, ProgressField::adviceSurrenderMonth);
    return 1;
}

int32_t AdviseTreasureSearch(CGameData& db, int32_t force, int32_t advisor) {
    if (Waiting(db, ProgressField::adviceTreasureMonth)) return 0;
    const CForce* f = FindForce(db, force);
    const CDistrict* d = RulerDistrict(db, force);
    if (!f || !d) return 0;
    std::vector<int32_t> cities;
    for (int32_t i = 0; i < d->GetCityCount(); ++i)
        if (const CCity* c = d->GetCity(i)) cities.push_back(c->Get(CityField::id));
    bool searcher = false;
    for (int32_t c : cities) searcher = searcher || SearcherIn(db, c);
    if (!searcher) return 0;
    const int32_t last = db.GetProgress(ProgressField::adviceTreasureCity);
    std::vector<int32_t> candidates;
    for (int32_t c : cities)
        if (c != last && !SearchUnderWay(db, c) && UnownedTreasureIn(db, c)) candidates.push_back(c);
    if (candidates.empty()) return 0;
    ShuffleByLevel(db, *f, candidates);
    RuleRequest r;
    Advise(db, force, advisor, r, 11058, CityRecord(candidates[0]));
    db.SetProgress(ProgressField::adviceTreasureCity, candidates[0]);
    Spoke(db, ProgressField::adviceTreasureMonth);
    return 1;
}

int32_t WarnDistrictGoldDeficit(CGameData& db, int32_t force, int32_t) {
    const CForce* f = FindForce(db, force);
    const int32_t ruler = RulerOf(db, force);
    if (!f) return 0;
    int32_t spoke = 0;
    for (int32_t i = 0; i < f->GetDistrictCount(); ++i) {
        const CDistrict* d = f->GetDistricts()[i];
        if (!d || d->Get(DistrictField::viceroy) == ruler) continue;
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
