/*
 * Carries out a concluded negotiation on the game state. ApplyNegotiationAgreement first resolves
 * both forces with their rulers, districts and cities, and changes nothing unless all of them are
 * found. It then sets the relations, hands the requested term to the proposer and the offered term
 * to the target, in that order, through one CAgreement that shares the two sides and the player
 * flag. Goods, treasures, prisoners, techniques and plans go through Transfer in either direction,
 * while treaties and reinforcement have their own methods. ReceiveSecretPlan is the one transfer
 * that can be declined, and then the giver keeps the plan.
 */
#include "strategy/diplomacy/NegotiationAgreement.h"

#include <algorithm>
#include <array>

#include "data/records/ActionUnit.h"
#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "rules/core/MessageBuilders.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/DiplomacyChecks.h"
#include "rules/diplomacy/Negotiation.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/diplomacy/NegotiationValues.h"
#include "rules/diplomacy/Treaties.h"
#include "rules/forces/ForceQueries.h"
#include "rules/officers/OfficerMoves.h"
#include "rules/sorting/ObjectSort.h"
#include "sound/SoundService.h"
#include "strategy/diplomacy/NegotiationHelpers.h"
#include "strategy/diplomacy/NegotiationPlayerUi.h"
#include "strategy/turn/CommandActions.h"

namespace {

constexpr int32_t kGoldCap = 10000000;
constexpr int32_t kTroopCap = 999999;
constexpr int32_t kReinforceMonths = 6;
constexpr int32_t kTruceMonths = 6;

// One party, resolved once by FillSide. Transfer dereferences the record, district and city
// without testing them, so a Side may reach CAgreement only after FillSide returned true.
struct Side {
    int32_t force = -1;
    CForce* record = nullptr;
    int32_t ruler = -1;
    CDistrict* district = nullptr;
    CCity* city = nullptr;  // where the ruler stands
};

bool HasPlan(const CForce& f, int32_t plan) { return plan >= 0 && plan < 60 && f.HasSecretPlan(plan); }

// A force has three plan slots, and a plan under development already claims one: with two plans
// held and a third being developed the force counts as full.
bool Full(CGameData& db, const CForce& f) {
    const int32_t held = f.CountSecretPlans();
    return held >= 3 || (held >= 2 && NegotiationQuery::IsDevelopingPlan(db, f.GetId()));
}

// Moves at most value from one store to the other; the amount that moved.
int32_t MoveAmount(CObject& from, CObject& to, const FieldSpec& field, int32_t value, int32_t cap) {
    // Both limits are raised to at least 0, which keeps the clamp range valid and lets a store
    // above its cap receive nothing instead of losing stock. With 800 agreed, 500 held and a
    // receiver at 9999700 gold under the cap of 10000000, the room is 300, so 300 moves and the
    // giver keeps 200.
    const int32_t held = std::max(from.Get(field), 0);
    const int32_t room = std::max(cap - to.Get(field), 0);
    const int32_t moved = std::clamp(value, 0, std::min(held, room));
    from.Set(field, held - moved);
    to.Set(field, to.Get(field) + moved);
    return moved;
}

// Applies single terms between two sides. It keeps references to the Side objects, so both must
// outlive it; in ApplyNegotiationAgreement all three are locals of the same call. The player flag
// is worked out once in the constructor and silences the Announce messages when two computer
// forces deal with each other.
class CAgreement {
public:
    CAgreement(CGameData& db, const Side& proposer, const Side& target) : db_(db), p_(proposer), t_(target) {
        player_ = NegotiationQuery::IsPlayerForce(db, p_.force) || NegotiationQuery::IsPlayerForce(db, t_.force);
    }

    // request: the target gives, the proposer receives; otherwise the other way (an offer).
    void Transfer(int32_t kind, int32_t value, bool request) {
        // The direction only swaps giver and receiver. The messages name the proposer's ruler
        // first and the target's second either way, so the direction is told by the message
        // number: a treasure is announced with 10974 + 2 = 10976 for a request and 10988 + 2 =
        // 10990 for an offer.
        const Side& giver = request ? t_ : p_;
        const Side& receiver = request ? p_ : t_;
        const int32_t base = request ? 10974 : 10988;  // + kind - 1
        RuleRequest r;
        switch (kind) {
            case kTermGold:
            case kTermFood: {
                const FieldSpec& field = kind == kTermGold ? DistrictField::gold : DistrictField::food;
                CDistrict* from = request ? t_.district : p_.district;
                CDistrict* to = request ? p_.district : t_.district;
                const int32_t moved = MoveAmount(*from, *to, field, value, kGoldCap);
                Announce(BuildTermMessage(r, base + kind - 1, Ruler(p_), Ruler(t_), kNoRecord, kNoRecord, kNoRecord,
                                          moved, 0));
                break;
            }
            case kTermItem: {
                // The range is tested before the cast, since a negative value would turn into a
                // huge unsigned index. A treasure that does not exist ends the term without a
                // message.
                if (value < 0 || value >= 300 || !db_.GetItemElement().GetItem(static_cast<uint32_t>(value))) break;
                ResetItemOwner(db_, -1, receiver.force, value, 0);
                Announce(MakeMessageObj3(r, base + 2, Ruler(p_), Ruler(t_), ItemRecord(value)));
                break;
            }
            case kTermPrisoner: {
                if (!FindPerson(db_, value)) break;
                UpdateOfficerAllegiance(db_, value, 0);
                Announce(BuildTermMessage(r, base + 3, Ruler(p_), Ruler(t_), kNoRecord, kNoRecord,
                                          OfficerRecord(value), 0, 0));
                break;
            }
            case kTermTechnique: {
                if (value < 0 || value >= 35) break;
                RaiseForceTechValue(db_, receiver.force, value);
                Announce(MakeMessageObj3(r, base + 4, Ruler(p_), Ruler(t_), TechnologyRecord(value)));
                break;
            }
            case kTermTroops: {
                CCity* from = request ? t_.city : p_.city;
                CCity* to = request ? p_.city : t_.city;
                const int32_t moved = MoveAmount(*from, *to, CityField::troops, value, kTroopCap);
                Announce(BuildTermMessage(r, base + 5, Ruler(p_), Ruler(t_), kNoRecord, kNoRecord, kNoRecord,
                                          moved, 0));
                break;
            }
            case kTermSecretPlan: {
                if (!HasPlan(*giver.record, value)) break;
                // The receiver may decline, for instance when the player cancels the choice of a
                // plan to drop. Nothing has moved then, so the announcement must be skipped as
                // well.
                if (!ReceiveSecretPlan(db_, receiver.force, giver.force, value, !request, offerSeed_)) break;
                Announce(MakeMessageObj3(r, base + 6, Ruler(p_), Ruler(t_), PlanRecord(value)));
                break;
            }
            default: break;
        }
    }

    // The prisoner lists are read before MakeAlliance, so the two later messages tell of the
    // prisoners held when the treaty was made, whatever the treaty changes. Without a player
    // involved the lists are not built and both flags stay false.
    void Alliance(bool extension) {
        std::array<int32_t, 1300> list{};
        const bool heldByProposer = player_ && ListPrisonersOf(db_, p_.force, t_.force, list) > 0;
        const bool heldByTarget = player_ && ListPrisonersOf(db_, t_.force, p_.force, list) > 0;
        RuleRequest r;
        PlaySound(18);
        if (extension)
            ShowRequest(db_, BuildTermMessage(r, 10982, Ruler(p_), Ruler(t_), kNoRecord, kNoRecord, kNoRecord,
                                              GetAdjustParamValue(kAllianceExtendParam), 0));
        else
            ShowRequest(db_, MakeMessageObj3(r, 10981, Ruler(p_), Ruler(t_), kNoRecord));
        MakeAlliance(db_, p_.force, 24, t_.force, extension ? 1 : 0, player_ ? 0 : 1);
        if (heldByProposer) {
            PlaySound(18);
            ShowRequest(db_, MakeMessageObj3(r, 10995, Ruler(p_), Ruler(t_), kNoRecord));
        }
        if (heldByTarget) {
            PlaySound(18);
            ShowRequest(db_, MakeMessageObj3(r, 10996, Ruler(p_), Ruler(t_), kNoRecord));
        }
    }

    void Truce(bool extension) {
        MakeCeasefire(db_, p_.force, t_.force, extension ? 1 : 0, kTruceMonths);
        RuleRequest r;
        PlaySound(18);
        if (extension)
            ShowRequest(db_, BuildTermMessage(r, 10986, Ruler(p_), Ruler(t_), kNoRecord, kNoRecord, kNoRecord,
                                              GetAdjustParamValue(kCeasefireExtendParam), 0));
        else
            ShowRequest(db_, MakeMessageObj3(r, 10985, Ruler(p_), Ruler(t_), kNoRecord));
    }

    // The promise is stored on the target: whom it helps, which city is the goal and for how many
    // months. CheckContentButton reads the force and the months back to refuse a second request
    // while the help lasts.
    void Reinforcement(int32_t city) {
        t_.record->SetState(ForceStateField::requestForce, p_.force);
        t_.record->SetState(ForceStateField::requestTargetCity, city);
        t_.record->SetState(ForceStateField::requestMonths, kReinforceMonths);
        PlaySound(18);
        RuleRequest r;
        if (FindCity(db_, city) && player_)
            ShowRequest(db_, MakeMessageObj3(r, 10983, Ruler(p_), Ruler(t_), CityRecord(city)));
        // The alliance must last at least as long as the promised help. With 4 months left it is
        // raised to 6 on both records, while one with 9 months left is not touched. Both sides are
        // written together so that they agree on the remaining time.
        if (p_.record->Get(ForceField::allianceMonths, t_.force) < kReinforceMonths) {
            p_.record->SetAllianceMonths(kReinforceMonths, t_.force);
            t_.record->SetAllianceMonths(kReinforceMonths, p_.force);
            if (player_) ShowRequest(db_, MakeMessageObj3(r, 10984, ForceRecord(p_.force), ForceRecord(t_.force), kNoRecord));
        }
    }

    void SetOfferSeed(int32_t seed) { offerSeed_ = seed; }

private:
    static MessageRecord Ruler(const Side& s) { return OfficerRecord(s.ruler); }
    void Announce(const RuleRequest& r) {
        if (!player_) return;
        PlaySound(18);
        ShowRequest(db_, r);
    }

    CGameData& db_;
    const Side& p_;
    const Side& t_;
    bool player_ = false;
    int32_t offerSeed_ = 0;
};

// The district is passed in because the two sides find it differently: the proposer's comes from
// the action unit, the target's from its ruler. On false the Side may be partly filled and must
// not be used.
bool FillSide(CGameData& db, Side& s, int32_t force, int32_t district) {
    s.force = force;
    s.record = FindForce(db, force);
    if (!s.record) return false;
    s.ruler = s.record->Get(ForceField::ruler);
    const CPerson* r = FindPerson(db, s.ruler);
    if (!r) return false;
    s.district = FindDistrict(db, district);
    s.city = FindCity(db, r->GetCityId());
    return s.district && s.city;
}

}  // namespace

int32_t ReceiveSecretPlan(CGameData& db, int32_t receiver, int32_t giver, int32_t plan, bool offer, int32_t seed) {
    CForce* to = FindForce(db, receiver);
    CForce* from = FindForce(db, giver);
    if (!to || !from || plan < 0 || plan >= 60) return 0;
    // With a free slot no choice is needed. The plan is added first and taken from the giver only
    // after that succeeded, so a failed add leaves it where it was.
    if (!Full(db, *to)) {
        if (!to->AddSecretPlan(plan)) return 0;
        from->RemoveSecretPlan(plan);
        return 1;
    }
    if (!NegotiationQuery::IsPlayerForce(db, receiver)) {
        std::array<int32_t, 3> held{};
        int32_t count = 0;
        // Gathers the occupied slots at the front of the array, because an empty slot may lie
        // between two plans. The shuffle and the sort below work on the first count entries only.
        for (int i = 0; i < 3; ++i) {
            const int32_t h = to->Get(ForceField::secretPlans, i);
            if (!to->IsNone(ForceField::secretPlans, i)) held[static_cast<std::size_t>(count++)] = h;
        }
        if (count == 0) return 0;
        // The order before the sort depends on the state and the seed alone, and
        // ApplyNegotiationAgreement passes the offer's value as the seed. The plan that the sort
        // then puts first is the one given up.
        for (int32_t j = 0; j < count; ++j)
            std::swap(held[static_cast<std::size_t>(j)],
                      held[static_cast<std::size_t>(SeededRandom(db, count - 1, j, seed, 0, 0))]);
        const std::array<int32_t, 1> keys{2};
        const std::array<int32_t, 1> ascending{1};
        SortHisakuList(db, std::span<int32_t>(held.data(), static_cast<std::size_t>(count)), keys, ascending);
        to->RemoveSecretPlan(held[0]);
        to->AddSecretPlan(plan);
        from->RemoveSecretPlan(plan);
        return 1;
    }
    RuleRequest r;
    if (offer) ShowRequest(db, MakeMessageObj3(r, 10303, kNoRecord, kNoRecord, PlanRecord(plan)));
    int32_t dropped = -1;
    // Both plan lists stay unchanged until the player has confirmed and the dropped plan is known
    // to be held. Each earlier return therefore leaves the new plan with the giver.
    if (!GetNegotiationPlayerUi().ChoosePlanToDrop(db, receiver, plan, offer ? 15 : 11, &dropped)) return 0;
    if (dropped < 0 || !to->HasSecretPlan(dropped)) return 0;
    ShowRequest(db, MakeMessageObj3(r, 10305, kNoRecord, kNoRecord, PlanRecord(dropped)));
    to->RemoveSecretPlan(dropped);
    to->AddSecretPlan(plan);
    from->RemoveSecretPlan(plan);
    return 1;
}

void ApplyNegotiationAgreement(CGameData& db, int32_t offerValue, int32_t requestValue, CActionUnit& unit,
                               int32_t target, int32_t requestKind, int32_t offerKind) {
    Side p;
    Side t;
    const CPerson* targetRuler = nullptr;
    if (!FillSide(db, p, unit.GetForceId(), unit.Get(ActionUnitField::district))) return;
    if (const CForce* tf = FindForce(db, target)) targetRuler = FindPerson(db, tf->Get(ForceField::ruler));
    if (!targetRuler || !FillSide(db, t, target, targetRuler->Get(PersonField::district))) return;
    const int32_t envoy = unit.GetMemberId(0);

    // 1. Relations from the terms.
    int32_t proposerAfter = 0;
    // The value -1 marks a result the rule did not set, and the target's relation is then left
    // alone below.
    int32_t targetAfter = -1;
    // Worked out before any goods move or a treaty starts, so the terms are judged on the state in
    // which they were agreed. Moving this below the transfers would let the agreement influence
    // its own evaluation.
    ComputeNegotiationChance(db, target, p.force, envoy, {requestKind, requestValue}, {offerKind, offerValue},
                             &proposerAfter, &targetAfter, nullptr, nullptr);
    p.record->SetRelationValue(proposerAfter, target);
    if (p.record->GetActiveHisaku() != 7 && targetAfter >= 0) t.record->SetRelationValue(targetAfter, p.force);

    CAgreement agreement(db, p, t);
    agreement.SetOfferSeed(offerValue);
    // 2. The request.
    switch (requestKind) {
        case kTermAlliance:
        case kTermAllianceExtension: agreement.Alliance(requestKind == kTermAllianceExtension); break;
        case kTermReinforcement: agreement.Reinforcement(requestValue); break;
        case kTermCeasefire:
        case kTermCeasefireExtension: agreement.Truce(requestKind == kTermCeasefireExtension); break;
        // Goods and plans are handed over here. A kind that Transfer does not know, such as an
        // empty request, falls through its switch and changes nothing.
        default: agreement.Transfer(requestKind, requestValue, true); break;
    }
    // 3. The offer.
    agreement.Transfer(offerKind, offerValue, false);
}
