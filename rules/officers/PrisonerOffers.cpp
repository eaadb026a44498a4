/*
 * Finds the prisoners of a city who would join the force holding it, lets the player or a rule
 * pick among them, announces the result and moves the chosen into service. RecruitWillingPrisoners
 * drives the steps: FindHolder resolves district, force and ruler, ListWillingPrisoners filters
 * the prisoners, and ChooseByPlayer or ChooseByRule narrows the list. Officers travel between the
 * steps as ids, and an empty list at any step ends the work without news or moves.
 */
#include "rules/officers/PrisonerOffers.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/sorting/ObjectSort.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/OfficerRules.h"
#include "rules/officers/Recruitment.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "ui/ListSelection.h"

namespace {

constexpr int32_t kOfficerList = 78;
constexpr int kMaxRounds = 1000;

// Complete only after FindHolder returned true; a failed search can leave the first fields filled.
struct Holder {
    int32_t district = -1;
    int32_t force = -1;
    int32_t ruler = -1;
};

// The district, force and ruler holding the city; false when any is missing.
bool FindHolder(CGameData& db, const CCity& city, Holder& out) {
    // The range is tested before the cast, since a district of -1 would become a huge unsigned
    // index.
    out.district = city.Get(CityField::district);
    const CDistrict* d = out.district >= 0 && out.district < 40
                             ? db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(out.district))
                             : nullptr;
    if (!d || !d->IsValid()) return false;
    out.force = d->Get(DistrictField::force);
    const CForce* f = FindForce(db, out.force);
    if (!f) return false;
    const CPerson* r = FindPerson(db, f->Get(ForceField::ruler));
    if (!r) return false;
    out.ruler = r->GetId();
    return true;
}

std::vector<int32_t> ChooseByPlayer(CGameData& db, const CCity& city, const Holder& h,
                                    const std::vector<int32_t>& candidates) {
    const int32_t advisor = GetForceAdvisorId(db, h.force);
    RuleRequest intro(5137);
    intro.Tag(RecordKind::Person, advisor, 0).Tag(RecordKind::Person, h.ruler, 1).Tag(RecordKind::City, city.GetId(), 0);
    ShowRuleRequestBySpeaker(db, intro, advisor);

    std::vector<ListItem> items(candidates.size());
    // Only a yes leaves the loop; a service that never says yes (a window-less
    // run) ends it after many rounds with nobody chosen.
    for (int round = 0; round < kMaxRounds; ++round) {
        // The rows are set up again each round, in the order of candidates, so row i always stands
        // for candidates[i] when the marks are read back.
        for (std::size_t i = 0; i < items.size(); ++i) {
            InitListItem(items[i]);
            items[i].record = db.GetPersonElement().GetPerson(static_cast<uint32_t>(candidates[i]));
        }
        ListSelectionRequest request;
        request.items = items;
        request.code = kOfficerList;
        request.selectionMode = kSeveralChoices;  // up to every row
        request.selectionLimit = static_cast<int>(items.size());
        request.displayKind = kDisplayWithDecide;
        const int result = RunListSelection(request);
        std::vector<int32_t> chosen;
        if (result > 0)
            for (std::size_t i = 0; i < items.size(); ++i)
                if (items[i].selected) chosen.push_back(candidates[i]);
        // A result of 0 or less and a confirmed list without marks are treated alike: yes to 5139
        // ends with nobody, no shows the list again.
        if (chosen.empty()) {
            if (AskRuleRequestYesNo(db, RuleRequest(5139))) return {};
            continue;
        }
        int64_t stipends = 0;
        for (int32_t id : chosen) {
            int32_t deserved = 0;
            // An officer whose stipend cannot be computed adds nothing to the sum but stays
            // chosen.
            if (const CPerson* p = FindPerson(db, id); p && ComputeDeservedStipend(db, *p, &deserved, h.force, 0))
                stipends += deserved;
        }
        const CDistrict* d = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(h.district));
        // The question shows what the balance would be with the new stipends: a balance of 500
        // with stipends of 120 and 80 gives 300. It can be negative.
        const int64_t balance = NegotiationQuery::DistrictGoldBalance(db, h.district) - stipends;
        // The balance is 64 bits wide and goes in as text; 24 bytes hold the longest such number,
        // 20 characters with its sign, and the terminator.
        char text[24];
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(balance));
        RuleRequest question(5138);
        question.Number(0, static_cast<int32_t>(chosen.size())).Number(1, d ? d->Get(DistrictField::gold) : 0).Text(0, text);
        // A no starts another round, so the player can change the choice.
        if (AskRuleRequestYesNo(db, question)) return chosen;
    }
    return {};
}

// The ruler is the recruiter here, while the list was made with the force's persuader, so a
// candidate can still drop out. Candidates come by value, and sorting them leaves the caller's
// list alone.
std::vector<int32_t> ChooseByRule(CGameData& db, const Holder& h, std::vector<int32_t> candidates) {
    static constexpr int32_t kKeys[] = {3, 0};
    static constexpr int32_t kAscending[] = {0, 1};
    SortPersonList(db, candidates, kKeys, kAscending);
    std::vector<int32_t> chosen;
    for (int32_t id : candidates)
        if (EvaluateRecruitChance(db, h.ruler, id, nullptr, nullptr, 0)) chosen.push_back(id);
    return chosen;
}

}  // namespace

int32_t GetForcePersuader(CGameData& db, int32_t force) {
    const CForce* f = FindForce(db, force);
    if (!f) return -1;
    const int32_t ruler = f->Get(ForceField::ruler);
    int32_t best = -1;
    int32_t bestScore = INT32_MIN;
    for (int32_t id = 0; id < kPersonCount; ++id) {
        const CPerson* p = FindPerson(db, id);
        if (!p || !p->IsServing() || p->GetForceId() != force) continue;
        int32_t score = PersonAbility(db, *p, 2);
        // The two floors only raise a score: a ruler with 55 counts as 70 and loses to an officer
        // with 80, while a ruler with 85 keeps 85.
        if (id == 417) score = std::max(score, 100);
        if (id == ruler) score = std::max(score, 70);
        // The strict comparison gives a tie to the lowest id.
        if (score > bestScore) {
            best = id;
            bestScore = score;
        }
    }
    return best;
}

int32_t ListWillingPrisoners(CGameData& db, int32_t cityId, std::span<int32_t> out) {
    const CCity* city = FindCity(db, cityId);
    Holder h;
    if (!city || !FindHolder(db, *city, h)) return 0;
    int32_t recruiter = GetForcePersuader(db, h.force);
    // With no serving officer found, the ruler asks in person.
    if (recruiter < 0) recruiter = h.ruler;
    int32_t n = 0;
    const int32_t count = city->GetOfficerCount(CityOfficerList::Prisoners);
    for (int32_t i = 0; i < count; ++i) {
        const CPerson* p = city->GetOfficer(CityOfficerList::Prisoners, i);
        if (!p) continue;
        int32_t score = 0;
        const int32_t agreed = EvaluateRecruitChance(db, recruiter, p->GetId(), &score, nullptr, 0);
        // Honour lowers the score, never below 0. If parameter 1121 were 5, a score of 300 with
        // honour 12 would become 240, and a score of 40 would become 0. The product is taken in 64
        // bits so that it cannot overflow.
        const int64_t s = std::max<int64_t>(
            static_cast<int64_t>(score) - static_cast<int64_t>(GetAdjustParamValue(1121)) * p->Get(PersonField::honour), 0);
        if (!agreed || s < GetAdjustParamValue(992)) continue;
        // Once out is full, further willing prisoners are passed over and not counted, so the
        // result never exceeds the size of out.
        if (static_cast<std::size_t>(n) < out.size()) out[static_cast<std::size_t>(n++)] = p->GetId();
    }
    return n;
}

void RecruitWillingPrisoners(CGameData& db, int32_t cityId) {
    const CCity* city = FindCity(db, cityId);
    Holder h;
    if (!city || !FindHolder(db, *city, h)) return;
    if (city->GetOfficerCount(CityOfficerList::Prisoners) == 0) return;
    // The buffer starts at the full list capacity and is then cut to the number written; the
    // listing runs before the resize takes effect.
    std::vector<int32_t> candidates(kCityOfficerListCapacity);
    candidates.resize(static_cast<std::size_t>(ListWillingPrisoners(db, cityId, candidates)));
    if (candidates.empty()) return;

    std::vector<int32_t> chosen = h.force == RulePlayerForceId(db) ? ChooseByPlayer(db, *city, h, candidates)
                                                                   : ChooseByRule(db, h, candidates);
    if (chosen.empty()) return;

    // Each key is paired with the flag at the same position: the first three sort downwards, key 0
    // upwards. The order decides who is named in the news, as the first officer stands for the
    // group.
    static constexpr int32_t kKeys[] = {43, 83, 3, 0};
    static constexpr int32_t kAscending[] = {0, 0, 0, 1};
    SortPersonList(db, chosen, kKeys, kAscending);
    RuleRequest news(5140);
    news.Tag(RecordKind::Person, chosen.front(), 0)
        .Tag(RecordKind::Force, h.force, 0)
        .Tag(RecordKind::City, cityId, 0)
        .Number(0, static_cast<int32_t>(chosen.size()));
    ShowRuleRequest(db, news, 1, 0);
    // The loop runs over copied ids, not over the city's prisoner list, which these moves can
    // change.
    for (int32_t id : chosen) RuleMoveOfficer(db, 3, id, h.district, cityId, 0, 1, 0, -1);
}
