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
#include "data/Army.h"
#include "rules/cities/CityQueries.h"
#include "rules/diplomacy/DiplomacyChecks.h"
#include "rules/forces/ForceQueries.h"
#include "rules/military/SortieChecks.h"
#include "rules/sorting/ObjectSort.h"
#include "rules/diplomacy/NegotiationValues.h"
#include "rules/forces/DistrictEconomy.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/Recruitment.h"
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

// A topic speaks: the advice naming the thing, what it named remembered (when
// the topic keeps it) and the topic's silence begun. Always 1.
int32_t Speak(CGameData& db, int32_t force, int32_t advisor, int32_t message, MessageRecord thing,
              const FieldSpec& month, const FieldSpec* named = nullptr) {
    RuleRequest r;
    Advise(db, force, advisor, r, message, thing);
    if (named) db.SetProgress(*named, thing.id);
    Spoke(db, month);
    return 1;
}

using Topic = int32_t (*)(CGameData&, int32_t, int32_t);

// The built topics in their order of precedence.
constexpr std::array<Topic, 8> kTopics{&AdviseCityDefence,     &AdviseDistrictDeficit, &AdviseFood,
                                       &AdviseTroops,          &AdviseSurrenderTarget, &AdviseTalentSearch,
                                       &AdviseTreasureSearch,  &WarnDistrictGoldDeficit};

int32_t HolderOf(CGameData& db, const CCity& city) {
    const CDistrict* d = FindDistrict(db, city.Get(CityField::district));
    return d ? d->Get(DistrictField::force) : -1;
}

constexpr int32_t kSearchSkill = 5;

// The candidates in the seeded order of the advice (swap j with a draw keyed by the force level).
void ShuffleByLevel(CGameData& db, const CForce& f, std::vector<int32_t>& ids) {
    const auto count = static_cast<int32_t>(ids.size());
    const int32_t level = ForceLevel(db, f);
    for (int32_t j = 0; j < count; ++j)
        std::swap(ids[static_cast<std::size_t>(j)], ids[static_cast<std::size_t>(SeededRandom(db, count - 1, level, j, 0, 0))]);
}

// The district's officer of highest politics standing in one of its cities (the first on ties), -1 for none.
int32_t BestPolitician(CGameData& db, const CDistrict& d) {
    int32_t best = -1;
    int32_t bestPolitics = -1;
    for (int32_t id = 0; id < 1500; ++id) {
        const CPerson* p = FindPerson(db, id);
        if (!p || !p->IsServing() || !p->IsInCity() || p->Get(PersonField::district) != d.GetId()) continue;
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
            const CPerson* p = FindPerson(db, id);
            if (p && p->IsServing() && p->GetCityId() == c->Get(CityField::id)) total += p->Get(PersonField::stipend);
        }
    }
    return total;
}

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
        if (!p || !p->IsFree() || p->GetCityId() != city || !d.IsSuitableViceroy(id)) continue;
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

int32_t GetCityDefenceStrength(CGameData& db, int32_t city) {
    const CCity* c = FindCity(db, city);
    if (!c) return 0;
    int64_t strength = c->Get(CityField::troops);
    // The six best commanders the city could send out.
    std::array<int32_t, 1500> ids{};
    const int32_t count = ListCityOfficersForCommand(db, city, kCommandConscript, ids);
    const std::array<int32_t, 1> keys{31};
    SortPersonList(db, std::span<int32_t>(ids.data(), static_cast<std::size_t>(count)), keys);
    int64_t commanders = 0;
    for (int32_t i = 0; i < std::min(count, 6); ++i)
        if (const CPerson* p = FindPerson(db, ids[static_cast<std::size_t>(i)])) commanders += p->GetMaxTroops();
    strength = std::min(strength, commanders);
    // What the holder's stores can feed.
    if (const CDistrict* d = FindDistrict(db, c->Get(CityField::district))) {
        const int32_t rate = std::max(GetForceRate(db, d->Get(DistrictField::force), 1, 0), 1);
        strength = std::min<int64_t>(strength, static_cast<int64_t>(d->Get(DistrictField::food)) * 100 / rate);
    }
    return static_cast<int32_t>(std::max<int64_t>(strength, 0));
}

bool IsCityTargetOfReinforcement(CGameData& db, int32_t city) {
    const CCity* c = FindCity(db, city);
    if (!c) return false;
    for (int32_t f = 0; f < 40; ++f) {
        const CForce* force = FindForce(db, f);
        if (!force || force->GetState(ForceStateField::requestTargetCity) != city) continue;
        const int32_t helped = force->GetState(ForceStateField::requestForce);
        if (IsFieldNone(ForceStateField::requestForce, helped) || !FindForce(db, helped)) continue;
        if (CityBordersForce(db, *c, f) && CityBordersForce(db, *c, helped)) return true;
    }
    return false;
}

bool IsCityOutmatched(CGameData& db, int32_t city, int32_t treatyEnding) {
    const CCity* c = FindCity(db, city);
    if (!c) return false;
    const int32_t troops = c->Get(CityField::troops);
    if (troops >= GetAdjustParamValue(433)) return false;
    const int32_t holder = HolderOf(db, *c);
    if (!FindForce(db, holder)) return false;
    const int64_t needed = static_cast<int64_t>(troops) *
                           std::max(GetAdjustParamValue(87) + GetAdjustParamValue(88), GetAdjustParamValue(432)) / 100;
    for (int i = 0; i < 6; ++i) {
        const CCity* n = FindCity(db, c->Get(CityField::neighbours, i));
        if (!n) continue;
        const int32_t other = HolderOf(db, *n);
        const CForce* of = FindForce(db, other);
        if (!of || other == holder) continue;
        const bool hostile = treatyEnding ? ForceTreatyEnding(db, other, holder) : of->CanTargetForce(holder);
        if (!hostile || n->Get(CityField::troops) <= 9999 || n->Get(CityField::publicOrder) <= 1) continue;
        const CDistrict* nd = FindDistrict(db, n->Get(CityField::district));
        if (!nd || nd->Get(DistrictField::food) <= 19999) continue;
        if (n->Get(CityField::troops) >= needed) return true;
    }
    return false;
}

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
        const std::array<bool, 4> in{front && GetCityDefenceStrength(db, id) < 1000,
                                     front && IsCityTargetOfReinforcement(db, id),
                                     front && IsCityOutmatched(db, id, 0),
                                     effectiveFront && IsCityOutmatched(db, id, 1)};
        for (std::size_t k = 0; k < in.size(); ++k)
            if (in[k] && first[k] < 0) first[k] = id;
    }
    for (std::size_t k = 0; k < first.size(); ++k) {
        if (first[k] < 0) continue;
        RuleRequest r;
        MakeMessageObj3(r, kMessages[k], OfficerRecord(advisor), OfficerRecord(RulerOf(db, force)), CityRecord(first[k]));
        r.Number(0, d->Get(DistrictField::food));
        SayRequest(db, r, advisor);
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
    return Speak(db, force, advisor, 11076, kNoRecord, ProgressField::adviceFoodMonth);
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
        if (other == force || other == last || !FindForce(db, other)) continue;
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
    if (!f || !d || DistrictStipends(db, *d) <= 1000) return 0;
    const int32_t recruiter = BestPolitician(db, *d);
    if (recruiter < 0) return 0;
    const int32_t last = db.GetProgress(ProgressField::adviceTalentCity);
    std::vector<int32_t> candidates;
    for (int32_t i = 0; i < d->GetCityCount(); ++i) {
        const CCity* c = d->GetCity(i);
        if (!c) continue;
        const int32_t city = c->Get(CityField::id);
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
    return Speak(db, force, advisor, 11058, CityRecord(candidates[0]), ProgressField::adviceTreasureMonth,
                 &ProgressField::adviceTreasureCity);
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
