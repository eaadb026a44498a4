/*
 * Gathers officers who can get a higher stipend, tracks which are chosen and what they cost each
 * district, and turns the choice into a decision that raises stipend and loyalty. Both Begin
 * functions fill the candidates and end in OpenStipendRaiseList, which builds the rows. The chosen
 * count and the costs are derived from the selected flags, so UpdateStipendRaiseCosts must run
 * after each change of a selection, before StipendRaiseDecideReason or DecideStipendRaise reads
 * them. DecideStipendRaise stores the toggle and fills the decision; the raises themselves wait
 * for ApplyStipendRaise.
 */
#include "strategy/commands/personnel/StipendRaise.h"

#include <algorithm>
#include <bitset>

#include "data/AdjustParam.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/Person.h"
#include "data/RuleHooks.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/DistrictEconomy.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/OfficerRules.h"
#include "rules/officers/OfficerVoice.h"
#include "rules/sorting/ObjectSort.h"
#include "sound/SoundService.h"
#include "strategy/commands/CommandReason.h"
#include "strategy/commands/RecordSetters.h"

namespace {

// These two are parameter ids, not amounts: GetAdjustParamValue turns them into the stipend step
// and the loyalty step.
constexpr int32_t kStipendStepParam = 295;
constexpr int32_t kLoyaltyStepParam = 296;
constexpr int32_t kLagging = 2;  // GetStipendSatisfaction: paid less than he deserves

// Calls visit(officer) for every candidate of the force, district by district,
// city by city; stops when visit returns true.
template <typename Visit>
void ForEachCandidate(CGameData& db, const CForce& force, Visit visit) {
    int32_t districtCount = 0;
    CDistrict* const* districts = force.GetDistricts(&districtCount);
    for (int32_t d = 0; d < districtCount && d < kStipendRaiseDistricts; ++d) {
        const CDistrict* district = districts[d];
        if (!district) continue;
        for (int32_t c = 0; c < district->GetCityCount(); ++c) {
            const CCity* city = district->GetCity(c);
            if (!city) continue;
            for (int32_t k = 0; k < city->GetOfficerCount(CityOfficerList::Serving); ++k) {
                const CPerson* p = city->GetOfficer(CityOfficerList::Serving, k);
                // The candidate test comes first, so visit is called for eligible officers only;
                // the return leaves all three loops at once.
                if (p && IsStipendRaiseCandidate(db, *p) && visit(p->GetId())) return;
            }
        }
    }
}

void TakeForceDistricts(CGameData& db, StipendRaiseState& s) {
    const CForce* force = GetPlayerForce(db);
    if (!force) return;
    int32_t count = 0;
    CDistrict* const* districts = force->GetDistricts(&count);
    // Null entries are skipped without using a slot, so the filled slots are always the first
    // districtCount ones and the rest keep -1.
    for (int32_t d = 0; d < count && s.districtCount < kStipendRaiseDistricts; ++d)
        if (districts[d]) s.districts[static_cast<std::size_t>(s.districtCount++)] = districts[d]->GetId();
}

}  // namespace

bool IsStipendRaiseCandidate(CGameData& db, const CPerson& p) {
    if (!p.IsValid() || p.IsDead()) return false;
    int32_t stipend = 0;
    // A zero return rules him out before the amount is compared; otherwise the initial 0 would
    // pass as a low stipend.
    return GetPersonStipend(db, p, &stipend) != 0 && stipend < kMaxStipend;
}

int32_t CheckKazouCommand(CGameData& db, CommandReason* reason) {
    const CForce* force = GetPlayerForce(db);
    if (!force) return 0;
    bool found = false;
    // The assignment is also the return value, so the walk ends at the first candidate.
    ForEachCandidate(db, *force, [&](int32_t) { return found = true; });
    return found ? 1 : RefuseCommand(db, reason, 10590);
}

StipendRaiseState BeginStipendRaise(CGameData& db, int32_t district) {
    StipendRaiseState s;
    s.district = district;
    TakeForceDistricts(db, s);
    if (const CForce* force = GetPlayerForce(db)) {
        ForEachCandidate(db, *force, [&](int32_t id) {
            s.candidates.push_back(id);
            // Tested after the push, so the walk stops once the list holds exactly 1500 officers.
            return static_cast<int32_t>(s.candidates.size()) >= kStipendRaiseCapacity;
        });
    }
    OpenStipendRaiseList(db, s);
    return s;
}

StipendRaiseState BeginStipendRaiseForMonthEnd(CGameData& db, int32_t district, std::span<const int32_t> officers) {
    StipendRaiseState s;
    s.district = district;
    s.monthEnd = true;
    TakeForceDistricts(db, s);
    // Given ids are not put through IsStipendRaiseCandidate, so an officer already at 5000 still
    // gets a row, though a disabled one. Repeated ids are dropped here, after the input has been
    // cut to 1500 entries.
    for (const int32_t id : officers.first(std::min<std::size_t>(officers.size(), kStipendRaiseCapacity)))
        if (FindPerson(db, id) && std::find(s.candidates.begin(), s.candidates.end(), id) == s.candidates.end())
            s.candidates.push_back(id);
    OpenStipendRaiseList(db, s);
    return s;
}

void OpenStipendRaiseList(CGameData& db, StipendRaiseState& s) {
    // Sorting a copy leaves candidates in gathering order. Calling this again discards all
    // selections and any toggle change not yet stored.
    std::vector<int32_t> ids = s.candidates;
    const PersonSortKey keys[] = {{68, false}, {24, true}, {0, true}};
    SortPersonListByKeys(db, ids, keys);
    s.items.clear();
    for (const int32_t id : ids) {
        const CPerson* p = FindPerson(db, id);
        if (!p) continue;
        s.items.push_back({id, p->Get(PersonField::stipend) < kMaxStipend, false});
    }
    s.toggle = db.GetProgress(ProgressField::stipendOption) != 0;
    UpdateStipendRaiseCosts(db, s);
}

void UpdateStipendRaiseCosts(CGameData& db, StipendRaiseState& s) {
    // Everything is counted anew from the selected flags, so repeated calls cannot add a cost
    // twice. With a step of 50, three chosen officers from the district in slot 1 make costs[1]
    // 150.
    s.costs.fill(0);
    s.chosenCount = 0;
    const int32_t step = GetAdjustParamValue(kStipendStepParam);
    for (const StipendRaiseItem& item : s.items) {
        if (!item.selected) continue;
        ++s.chosenCount;
        const CPerson* p = FindPerson(db, item.officer);
        if (!p) continue;
        const int32_t district = p->Get(PersonField::district);
        // An officer whose district is in none of the slots still counts as chosen but adds no
        // cost.
        for (int32_t d = 0; d < s.districtCount; ++d)
            if (s.districts[static_cast<std::size_t>(d)] == district) s.costs[static_cast<std::size_t>(d)] += step;
    }
}

int32_t StipendRaiseCostSum(const StipendRaiseState& s) {
    int32_t sum = 0;
    for (const int32_t c : s.costs) sum += c;
    return sum;
}

int64_t DistrictGoldBalance(CGameData& db, int32_t district) {
    return SumDistrictCityResources(db, district, 0) - SumDistrictCityExpenses(db, district, 0);
}

int32_t StipendRaiseDecideReason(CGameData& db, const StipendRaiseState& s) {
    const bool changed = s.toggle != (db.GetProgress(ProgressField::stipendOption) != 0);
    if (s.chosenCount == 0 && !changed) return 5005;
    for (int32_t d = 0; d < s.districtCount; ++d) {
        const int32_t cost = s.costs[static_cast<std::size_t>(d)];
        const CDistrict* district = FindDistrict(db, s.districts[static_cast<std::size_t>(d)]);
        // A district without raises cannot block the button, even when its own balance is
        // negative.
        if (!district || cost <= 0) continue;
        const int64_t gold = district->Get(DistrictField::gold);
        // With gold 300 and a balance of -250, a cost of 50 leaves exactly 0 and passes, while 100
        // gives -50 and refuses.
        if (gold + DistrictGoldBalance(db, district->GetId()) - cost < 0) return 10594;
    }
    return 0;
}

void SetStipendRaiseToggle(CGameData& db, StipendRaiseState& s, bool on) {
    s.toggle = on;
    if (on) {
        for (StipendRaiseItem& item : s.items) {
            const CPerson* p = FindPerson(db, item.officer);
            // Rows already selected by hand stay selected; a disabled row is not picked even when
            // its stipend lags.
            if (item.enabled && p && GetStipendSatisfaction(db, *p, nullptr) == kLagging) item.selected = true;
        }
    }
    UpdateStipendRaiseCosts(db, s);
}

bool DecideStipendRaise(CGameData& db, const StipendRaiseState& s, StipendRaiseDecision& out) {
    if (!FindDistrict(db, s.district)) return false;
    out = StipendRaiseDecision{};
    // Only the player's own district hands officers over.
    if (s.district == GetPlayerDistrictId(db)) {
        for (const StipendRaiseItem& item : s.items) {
            // The stored chosenCount limits the copy, so a count not updated since the last
            // selection would cut off officers at the end.
            if (out.count >= s.chosenCount || out.count >= kStipendRaiseCapacity) break;
            if (item.selected) out.officers[static_cast<std::size_t>(out.count++)] = item.officer;
        }
        out.district = s.district;
    }
    // Has to be read before SetProgress below overwrites it, or a changed option could not be
    // noticed.
    const bool wasOn = db.GetProgress(ProgressField::stipendOption) != 0;
    if (out.count > 0) {
        // The span views out.officers itself, so the sort reorders the decision in place and its
        // first officer becomes the speaker.
        const std::span<int32_t> chosen(out.officers.data(), static_cast<std::size_t>(out.count));
        const PersonSortKey keys[] = {{69, false}, {24, false}, {0, true}};
        SortPersonListByKeys(db, chosen, keys);
        const CPerson* first = FindPerson(db, chosen[0]);
        const int32_t ruler = first ? first->GetRulerId() : -1;
        if (first && FindPerson(db, ruler)) {
            PlaySound(19);
            PlayOfficerVoice(db, first, 7);
            RuleRequest r(10591);
            r.Tag(RecordKind::Person, first->GetId(), 0).Tag(RecordKind::Person, ruler, 1);
            ShowRuleRequestBySpeaker(db, r, first->GetId());
        }
    } else if (wasOn != s.toggle) {
        // Used without a null test because the guard at the top has already found this district.
        const CDistrict* district = FindDistrict(db, s.district);
        const CForce* force = FindForce(db, district->GetForceId());
        const int32_t ruler = force ? force->Get(ForceField::ruler) : -1;
        if (FindPerson(db, ruler)) {
            PlaySound(18);
            RuleRequest r(s.toggle ? 10592 : 10593);
            r.Tag(RecordKind::Person, ruler, 0);
            ShowRuleRequestBySpeaker(db, r, ruler);
        }
    }
    db.SetProgress(ProgressField::stipendOption, s.toggle ? 1 : 0);
    return true;
}

// Takes the decision as it stands, without testing candidates or cost again.
void ApplyStipendRaise(CGameData& db, const StipendRaiseDecision& d) {
    const int32_t count = std::clamp(d.count, 0, kStipendRaiseCapacity);
    const int32_t step = GetAdjustParamValue(kStipendStepParam);
    const int32_t loyaltyStep = GetAdjustParamValue(kLoyaltyStepParam);
    std::bitset<CPersonElement::kCapacity> done;
    for (const int32_t id : std::span<const int32_t>(d.officers).first(static_cast<std::size_t>(count))) {
        CPerson* p = FindPerson(db, id);
        // The done flags keep a repeated id from being raised twice; a failed lookup skips the
        // entry before its id is used as an index.
        if (!p || done[static_cast<std::size_t>(id)]) continue;
        done[static_cast<std::size_t>(id)] = true;
        const int64_t stipend = static_cast<int64_t>(p->Get(PersonField::stipend)) + step;
        // With a step of 100, 4950 ends at 5000. The loyalty step below is added in full even when
        // this cap cuts the raise short.
        p->Set(PersonField::stipend, static_cast<int32_t>(std::clamp<int64_t>(stipend, 0, kMaxStipend)));
        AddOfficerLoyalty(db, id, loyaltyStep);
    }
}
