/*
 * Changes the court ranks of a force's officers, either at once from a finished decision or
 * tentatively in a preview. The preview writes pending ranks into the live person records, so its
 * queries, sorts and counts see them, and it keeps one row per officer whose rank differs from the
 * opening one. Its order of use is fixed: build it, change ranks, take the decision, let it be
 * destroyed, and then apply the decision. Both ways share the same loyalty effect, which is
 * measured from the rank the officer holds at that moment.
 */
#include "strategy/commands/personnel/CourtRanks.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <span>
#include <utility>

#include "data/AdjustParam.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "data/RuleHooks.h"
#include "data/RuleTables.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/CommandCandidates.h"
#include "rules/officers/OfficerRules.h"
#include "rules/officers/OfficerVoice.h"
#include "rules/sorting/ObjectSort.h"
#include "sound/SoundService.h"
#include "strategy/commands/CommandReason.h"
#include "strategy/commands/RecordSetters.h"

namespace {

// An officer whose location lies in 2048 to 2089, both included, counts as being in an army; he is
// not eligible and his rank is treated as taken.
constexpr int32_t kArmyFirst = 2048;
constexpr int32_t kArmyLast = 2089;
constexpr int32_t kNoChangeToDecide = 10636;

// Guards the indexing of the arrays with one entry per rank, so -1 for no rank has to be turned
// away here too.
bool RankOk(int32_t r) { return r >= 0 && r < kRankCount; }

const CRank* RankOrNull(CGameData& db, int32_t r) {
    if (!RankOk(r)) return nullptr;
    const CRank* rank = db.GetRankElement().GetRank(static_cast<uint32_t>(r));
    return rank && rank->IsValid() ? rank : nullptr;
}
// No rank counts as level 0, so a dismissal costs the whole level and a first appointment gains
// it.
int32_t Level(CGameData& db, int32_t r) {
    const CRank* rank = RankOrNull(db, r);
    return rank ? rank->Get(RankField::grade) : 0;
}
// Turns the field's own none value into -1, the form for no rank used throughout the code below.
int32_t CurrentRank(const CPerson& p) {
    const int32_t r = p.Get(PersonField::courtRank);
    return IsFieldNone(PersonField::courtRank, r) ? -1 : r;
}
// Only the yes or no of the stipend computation matters here; the amount it stores is dropped.
bool LoyaltyApplies(CGameData& db, const CPerson& p) {
    int32_t deserved = 0;
    return ComputeDeservedStipend(db, p, &deserved, -1, 0);
}

}  // namespace

int32_t RankLoyaltyEffect(CGameData& db, int32_t newRank, int32_t currentRank, int32_t officer, int32_t unconditional) {
    const CPerson* p = FindPerson(db, officer);
    if (!p) return 0;
    if (!unconditional && !LoyaltyApplies(db, *p)) return 0;
    // With a parameter value of 2, going from level 3 to level 5 gives 4, and losing a level 3
    // rank gives -6. The product is formed in 64 bits and clamped, so it cannot wrap.
    const int64_t e = static_cast<int64_t>(GetAdjustParamValue(296)) * (Level(db, newRank) - Level(db, currentRank));
    return static_cast<int32_t>(std::clamp<int64_t>(e, INT32_MIN, INT32_MAX));
}

// Walks districts, cities and serving officers, and the result keeps that order. unrankedOnly has
// no influence in mode 0. The null tests inside the loop conditions skip a missing district or
// city without ending the outer loop.
std::vector<int32_t> ListRankEligibleOfficers(CGameData& db, int32_t forceId, int32_t mode, bool unrankedOnly) {
    std::vector<int32_t> out;
    const CForce* force = FindForce(db, forceId);
    if (!force) return out;
    for (int32_t d = 0; d < force->GetDistrictCount(); ++d) {
        const CDistrict* district = force->GetDistricts()[d];
        for (int32_t c = 0; district && c < district->GetCityCount(); ++c) {
            const CCity* city = district->GetCity(c);
            for (int32_t k = 0; city && k < city->GetOfficerCount(CityOfficerList::Serving); ++k) {
                const CPerson* p = city->GetOfficer(CityOfficerList::Serving, k);
                if (!p || p->IsRuler()) continue;
                const int32_t place = p->Get(PersonField::location);
                if (place >= kArmyFirst && place <= kArmyLast) continue;
                const bool ranked = CurrentRank(*p) >= 0;
                if (mode == 0 && !ranked) continue;
                if (mode != 0 && unrankedOnly && ranked) continue;
                out.push_back(p->GetId());
            }
        }
    }
    return out;
}

int32_t CheckKanshakuCommand(CGameData& db, int32_t districtId, CommandReason* reason) {
    const CDistrict* district = FindDistrict(db, districtId);
    const CForce* force = district ? FindForce(db, district->GetForceId()) : nullptr;
    if (!force) return 0;
    std::array<int32_t, kRankCount> vacant{};
    const int32_t vacancies = ForceVacantRanks(db, *force, vacant, 0);
    const std::vector<int32_t> ranked = ListRankEligibleOfficers(db, force->GetId(), 0, false);
    if (vacancies == 0 && ranked.empty()) return RefuseCommand(db, reason, 10628);
    // One ranked officer is enough even without a vacancy, since his rank can still be taken or
    // changed. 10629 remains for a force that has vacancies, no ranked officer and nobody
    // eligible.
    if (!ranked.empty() || vacancies == 0 || !ListRankEligibleOfficers(db, force->GetId(), 1, false).empty()) return 1;
    return RefuseCommand(db, reason, 10629);
}

void ApplyRankDecision(CGameData& db, const RankDecision& decision) {
    const int32_t n = std::clamp(decision.count, 0, kRankDecisionCapacity);
    // The changes, each officer once, ranks within 0-81 or -1 (held on the stack: the computer
    // forces' turns apply their decisions through here every month).
    std::array<std::pair<int32_t, int32_t>, kRankDecisionCapacity> changeRoom;
    std::size_t changeCount = 0;
    std::bitset<CPersonElement::kCapacity> seen;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t o = decision.officers[static_cast<std::size_t>(i)];
        const int32_t r = decision.ranks[static_cast<std::size_t>(i)];
        // The person look-up stands first so that seen is indexed only with an id that names a
        // record. A skipped entry does not mark its officer, so a later valid entry for him still
        // counts.
        if (!FindPerson(db, o) || seen[static_cast<std::size_t>(o)] || !(r == -1 || RankOk(r))) continue;
        seen[static_cast<std::size_t>(o)] = true;
        changeRoom[changeCount++] = {o, r};
    }
    const std::span<const std::pair<int32_t, int32_t>> changes(changeRoom.data(), changeCount);
    if (changes.empty()) return;

    // The announcement comes before any change because it compares the new ranks with the ranks
    // still held. Whether it is shown depends on the force of the first remaining officer alone.
    const CPerson* first = FindPerson(db, changes.front().first);
    const CForce* firstForce = FindForce(db, first->GetForceId());
    if (firstForce && firstForce->Get(ForceField::isPlayer)) {
        std::size_t chosen = 0;
        int32_t lowest = 0, highest = 0, smallestId = changes.front().first;
        bool negative = false, anyEffect = false;
        // Looks for the officer with the strongest reaction, and a loss outweighs every gain.
        // Effects of 4, -2 and -6 select the third officer; after a loss is found, even a later
        // gain of 10 is ignored. Equal effects leave the earlier officer chosen, and when no
        // effect differs from 0 the smallest id speaks.
        for (std::size_t i = 0; i < changes.size(); ++i) {
            const auto [o, r] = changes[i];
            const int32_t e = RankLoyaltyEffect(db, r, CurrentRank(*FindPerson(db, o)), o, 0);
            smallestId = std::min(smallestId, o);
            anyEffect = anyEffect || e != 0;
            if (e < 0 && e < lowest) {
                lowest = e;
                chosen = i;
                negative = true;
            } else if (e > 0 && e > highest && !negative) {
                highest = e;
                chosen = i;
            }
        }
        const int32_t speaker = anyEffect ? changes[chosen].first : smallestId;
        const CPerson* sp = FindPerson(db, speaker);
        const int32_t ruler = sp->GetRulerId();
        const int32_t newRank = changes[chosen].second;
        const int32_t e2 = RankLoyaltyEffect(db, newRank, CurrentRank(*sp), speaker, 1);
        RuleRequest r(0);
        r.Tag(RecordKind::Person, speaker, 0).Tag(RecordKind::Person, ruler, 1);
        // The complaint needs a loss that ends below 100: loyalty 103 with an effect of -6 gives
        // 97 and complains, while 110 gives 104 and does not. Its message depends on whether the
        // rank was lost altogether or replaced.
        if (lowest < 0 && sp->Get(PersonField::loyalty) + lowest < 100) {
            PlaySound(22);
            r.messageId = newRank < 0 ? 10637 : 10638;
        } else if (e2 > 0) {
            PlaySound(speaker == ruler ? 18 : 19);
            PlayOfficerVoice(db, sp, 7);
            r.messageId = 10639;
        } else {
            PlaySound(18);
            r.messageId = 10640;
        }
        ShowRuleRequestBySpeaker(db, r, speaker);
    }
    // The effect has to be computed before the rank is set; afterwards the new and the current
    // level would be equal and the loyalty would not move.
    for (const auto& [o, r] : changes) {
        CPerson* p = FindPerson(db, o);
        const int32_t e = RankLoyaltyEffect(db, r, CurrentRank(*p), o, 0);
        AddOfficerLoyalty(db, o, e);
        SetPersonRank(db, *p, r, 0);
    }
}

// --- the preview ------------------------------------------------------------------------------

CRankPreview::CRankPreview(CGameData& db, int32_t district) : db_(db), district_(district) {
    // Without a district or force, force_ stays -1 and the lists stay empty, which turns the later
    // changes into no-ops.
    const CDistrict* d = FindDistrict(db, district);
    const CForce* force = d ? FindForce(db, d->GetForceId()) : nullptr;
    if (!force) return;
    force_ = force->GetId();
    eligible_ = ListRankEligibleOfficers(db, force_, 1, false);
    // snapshot_[i] belongs to eligible_[i]. The eligible list is not altered after construction,
    // so the pairing holds until the destructor uses it.
    for (const int32_t o : eligible_) snapshot_.push_back(CurrentRank(*FindPerson(db, o)));
    ForceVacantRanks(db, *force, vacant_, 0);
    ForceVacantRanks(db, *force, open_, 1);
    inArmies_ = RanksHeldInArmies(db, force_);
    // Only ranks of eligible officers are marked as held; a rank held in an army is recorded in
    // inArmies_ instead.
    for (const int32_t o : eligible_) {
        const int32_t r = CurrentRank(*FindPerson(db, o));
        if (RankOk(r)) held_[static_cast<std::size_t>(r)] = 1;
    }
}

CRankPreview::~CRankPreview() {
    // Overwrites whatever rank the officers have by now, so a decision has to be applied after
    // this has run. Applied earlier, it would find the new ranks already in the records, compute
    // no loyalty effect, and then lose the ranks here.
    for (std::size_t i = 0; i < eligible_.size(); ++i)
        if (CPerson* p = FindPerson(db_, eligible_[i])) p->Set(PersonField::courtRank, snapshot_[i]);
}

std::vector<int32_t> CRankPreview::OpenRanks() const {
    std::vector<int32_t> out;
    for (int32_t r = 0; r < kRankCount; ++r)
        if (open_[static_cast<std::size_t>(r)] != 0 && !inArmies_[static_cast<std::size_t>(r)]) out.push_back(r);
    return out;
}

bool CRankPreview::HeldInArmy(int32_t rank) const { return RankOk(rank) && inArmies_[static_cast<std::size_t>(rank)]; }

void CRankPreview::BeginIndividualAppointment() {
    // A filled second_ is itself the sign that the appointment is running. With nobody eligible it
    // stays empty and the appointment does not count as begun.
    if (force_ < 0 || !second_.empty()) return;
    second_.reserve(eligible_.size());
    for (const int32_t o : eligible_) second_.push_back(RankOf(o));
}

void CRankPreview::EndIndividualAppointment(bool keep) {
    // Sizes differ when no snapshot was taken, and then there is nothing to restore.
    if (second_.size() != eligible_.size()) {
        second_.clear();
        return;
    }
    const std::vector<int32_t> second = std::move(second_);
    second_.clear();
    if (keep) return;
    // Back to the second snapshot: first every rank taken away, then each given back, so a
    // rank that changed hands is free when its earlier holder gets it again.
    for (std::size_t i = 0; i < eligible_.size(); ++i)
        if (RankOf(eligible_[i]) != second[i]) AssignPendingRank(eligible_[i], -1);
    // Example: A held rank 5 and B none, then B was given 5 and A dismissed. Handing 5 to A first
    // and clearing B afterwards would mark 5 vacant while A holds it, because leaving a rank marks
    // it vacant without looking for another holder.
    for (std::size_t i = 0; i < eligible_.size(); ++i)
        if (RankOf(eligible_[i]) != second[i]) AssignPendingRank(eligible_[i], second[i]);
}

bool CRankPreview::DiffersFromSecondSnapshot() const {
    if (second_.size() != eligible_.size()) return false;
    for (std::size_t i = 0; i < eligible_.size(); ++i)
        if (RankOf(eligible_[i]) != second_[i]) return true;
    return false;
}

// Reads the live record, so while the preview exists this is the pending rank, not the one at
// opening.
int32_t CRankPreview::RankOf(int32_t officer) const {
    const CPerson* p = FindPerson(db_, officer);
    return p ? CurrentRank(*p) : -1;
}
int32_t CRankPreview::RankType(int32_t rank) const {
    const CRank* r = RankOrNull(db_, rank);
    return r ? r->Get(RankField::abilityBonusKind) : 0;
}
int32_t CRankPreview::RankLevel(int32_t rank) const { return Level(db_, rank); }

std::vector<int32_t> CRankPreview::RankedOfficers() const {
    std::vector<int32_t> out;
    for (const int32_t o : eligible_)
        if (RankOf(o) >= 0) out.push_back(o);
    return out;
}

void CRankPreview::AssignPendingRank(int32_t officer, int32_t rank) {
    CPerson* p = FindPerson(db_, officer);
    if (!p || force_ < 0 || !(rank == -1 || RankOk(rank))) return;
    if (std::find(eligible_.begin(), eligible_.end(), officer) == eligible_.end()) return;
    const int32_t old = CurrentRank(*p);
    // Past this test old and new rank differ, so the two table updates below touch different
    // entries.
    if (rank == old) return;
    if (RankOk(rank)) {
        vacant_[static_cast<std::size_t>(rank)] = 0;
        held_[static_cast<std::size_t>(rank)] = 1;
    }
    if (RankOk(old)) {
        vacant_[static_cast<std::size_t>(old)] = 1;
        held_[static_cast<std::size_t>(old)] = 0;
    }
    // An officer without a row still has his opening rank, which is why old can serve as
    // openingRank for a new row. Troop limit and abilities are read before the new rank is
    // written.
    auto row = std::find_if(rows_.begin(), rows_.end(), [&](const RankChangeRow& r) { return r.officer == officer; });
    if (row == rows_.end()) {
        RankChangeRow r;
        r.officer = officer;
        r.openingRank = old;
        r.troopLimit = p->GetMaxTroops();
        r.loyaltyAfter = p->Get(PersonField::loyalty) + RankLoyaltyEffect(db_, rank, old, officer, 0);
        for (int k = 0; k < 4; ++k) r.abilities[static_cast<std::size_t>(k)] = p->GetAbility(k);
        rows_.push_back(r);
    } else if (rank == row->openingRank) {
        rows_.erase(row);
    } else {
        // The effect is measured from the opening rank, not from the previous pending one. With a
        // parameter value of 2 and loyalty 70, an officer of opening level 3 shows 74 at level 5
        // and 76 when then moved to level 6.
        row->loyaltyAfter = p->Get(PersonField::loyalty) + RankLoyaltyEffect(db_, rank, row->openingRank, officer, 0);
    }
    // Has to precede the sort, which reads the ranks back from the records.
    p->Set(PersonField::courtRank, rank);
    std::stable_sort(rows_.begin(), rows_.end(), [&](const RankChangeRow& a, const RankChangeRow& b) {
        // Officers without a rank (255) after every rank.
        const int32_t ra = RankOf(a.officer), rb = RankOf(b.officer);
        return (ra < 0 ? 255 : ra) < (rb < 0 ? 255 : rb);
    });
}

// Goes through the ranks by ascending id and gives each at most one officer from those who hold a
// rank now. Nothing is written, so every choice rests on the ranks held at the start, and an
// officer once picked is out of the running. Officers left over get no pick.
std::vector<std::pair<int32_t, int32_t>> CRankPreview::AutoPromotionPicks() const {
    std::vector<std::pair<int32_t, int32_t>> picks;
    std::vector<int32_t> remaining = RankedOfficers();
    const PersonSortKey byRank[] = {{29, true}, {0, true}};
    SortPersonListByKeys(db_, remaining, byRank);
    for (int32_t r = 0; r < kRankCount && !remaining.empty(); ++r) {
        if (!vacant_[static_cast<std::size_t>(r)] && !held_[static_cast<std::size_t>(r)]) continue;
        const int32_t type = RankType(r);
        auto it = remaining.end();
        // A rank of type 3 takes the front officer under its own sort keys, whatever the type of
        // his present rank. Types 1 and 2 take the first in the common order whose present rank is
        // of the same type or of type 3. Ranks of another type are passed over.
        if (type == 3) {
            std::vector<int32_t> sorted = remaining;
            const PersonSortKey keys[] = {{29, true}, {72, false}};
            SortPersonListByKeys(db_, sorted, keys);
            it = std::find(remaining.begin(), remaining.end(), sorted.front());
        } else if (type == 1 || type == 2) {
            it = std::find_if(remaining.begin(), remaining.end(), [&](int32_t o) {
                const int32_t t = RankType(RankOf(o));
                return t == type || t == 3;
            });
        }
        if (it == remaining.end()) continue;
        picks.emplace_back(r, *it);
        remaining.erase(it);
    }
    return picks;
}

void CRankPreview::AutoPromote() {
    // The list of picks is complete before the first assignment, so the ranks changed here cannot
    // influence later picks.
    for (const auto& [rank, officer] : AutoPromotionPicks()) AssignPendingRank(officer, rank);
}

bool CRankPreview::AutoPromotionWouldChange() const {
    for (const auto& [rank, officer] : AutoPromotionPicks())
        if (RankOf(officer) != rank) return true;
    return false;
}

void CRankPreview::AutoAppoint() {
    if (force_ < 0) return;
    std::array<int32_t, kRankCount> plan{};
    ProposeCourtRanks(db_, district_, 0, plan);
    // plan is indexed by rank and holds officer ids; a negative entry leaves that rank alone.
    // Officers outside the eligible list are turned away by AssignPendingRank.
    for (int32_t r = 0; r < kRankCount; ++r)
        if (plan[static_cast<std::size_t>(r)] >= 0) AssignPendingRank(plan[static_cast<std::size_t>(r)], r);
}

void CRankPreview::Dismiss(std::span<const int32_t> officers) {
    for (const int32_t o : officers) AssignPendingRank(o, -1);
}

void CRankPreview::DismissAll() {
    // The list is taken in full first, because each dismissal changes the ranks it is built from.
    const std::vector<int32_t> ranked = RankedOfficers();
    Dismiss(ranked);
}

int32_t CRankPreview::Promotions() const {
    int32_t n = 0;
    // An equal level counts as a promotion here, although RankChangeIcon shows no icon for it. A
    // dismissed officer is compared with level 0 and so counts as a demotion if his old level was
    // above 0.
    for (const RankChangeRow& r : rows_)
        if (r.openingRank < 0 || RankLevel(RankOf(r.officer)) >= RankLevel(r.openingRank)) ++n;
    return n;
}
int32_t CRankPreview::Demotions() const { return static_cast<int32_t>(rows_.size()) - Promotions(); }

int32_t CRankPreview::AutoAppointReason() const {
    if (std::none_of(vacant_.begin(), vacant_.end(), [](int32_t v) { return v != 0; })) return 10630;
    // Has to stand before the next test, which is true for an empty list and would report 10634
    // instead of 10631.
    if (eligible_.empty()) return 10631;
    if (std::all_of(eligible_.begin(), eligible_.end(), [&](int32_t o) { return RankOf(o) >= 0; })) return 10634;
    return 0;
}
int32_t CRankPreview::DismissReason() const { return RankedOfficers().empty() ? 10635 : 0; }
int32_t CRankPreview::DecideReason() const { return rows_.empty() ? kNoChangeToDecide : 0; }
int32_t CRankPreview::IndividualDecideReason() const { return DiffersFromSecondSnapshot() ? 0 : kNoChangeToDecide; }

// Copies officers and pending ranks into a record of its own that outlives the preview. The ranks
// come from the live fields, so it has to be called before the destructor restores them; a
// dismissal appears as -1.
RankDecision CRankPreview::Decision() const {
    RankDecision d;
    for (const RankChangeRow& r : rows_) {
        if (d.count >= kRankDecisionCapacity) break;
        d.officers[static_cast<std::size_t>(d.count)] = r.officer;
        d.ranks[static_cast<std::size_t>(d.count)] = RankOf(r.officer);
        ++d.count;
    }
    return d;
}

// ---- the court-rank rows ----
int32_t RankChangeIcon(CGameData& db, int32_t openingRank, int32_t newRank) {
    // An id that names no valid rank is treated like no rank, so two such ids give no icon.
    const bool had = RankOrNull(db, openingRank) != nullptr;
    const bool has = RankOrNull(db, newRank) != nullptr;
    if (!had && !has) return -1;
    if (!had) return kRankUpIcon;
    if (!has) return kRankDownIcon;
    const int32_t before = Level(db, openingRank), after = Level(db, newRank);
    return after > before ? kRankUpIcon : after < before ? kRankDownIcon : -1;
}
std::array<bool, kRankCount> RanksHeldInArmies(CGameData& db, int32_t force) {
    std::array<bool, kRankCount> held{};
    if (force < 0) return held;
    // Scans the person records directly instead of the city lists, and unlike
    // ListRankEligibleOfficers it does not leave out rulers.
    for (uint32_t i = 0; i < 1500; ++i) {
        const CPerson* p = db.GetPersonElement().GetPerson(i);
        if (!p || !p->IsValid() || p->GetForceId() != force) continue;
        const int32_t place = p->Get(PersonField::location);
        const int32_t rank = CurrentRank(*p);
        if (place >= kArmyFirst && place <= kArmyLast && RankOk(rank)) held[static_cast<std::size_t>(rank)] = true;
    }
    return held;
}
// ---- end of the court-rank rows ----
