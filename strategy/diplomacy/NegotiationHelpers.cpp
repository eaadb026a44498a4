/*
 * Supplies the pieces a negotiation needs around the deal itself: favour thresholds looked up
 * through a parameter table, a test for a boosted plan, the envoy's risk afterwards, and access to
 * the intent stored in an action unit. The backdrop class forwards to whichever player interface
 * is installed and remembers whether a picture is up. The free functions keep no state of their
 * own and work on the game data or unit passed in.
 */
#include "strategy/diplomacy/NegotiationHelpers.h"

#include <array>

#include "data/records/ActionUnit.h"
#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/ForeignDeals.h"
#include "rules/officers/Succession.h"
#include "strategy/diplomacy/NegotiationPlayerUi.h"

namespace {

// The balance parameter of the favour each request kind 0-14 needs (0: none, -1 always met).
constexpr std::array<int32_t, 15> kFavourParams{0, 530, 529, 535, 531, 534, 532, 533, 524, 528, 526, 0, 525, 527, 0};

}  // namespace

int32_t GetRequiredFavour(int32_t kind) {
    // The range test must precede the cast, since a negative kind would become a huge index. Kind
    // 4, for example, reads parameter 531.
    if (kind < 0 || kind >= static_cast<int32_t>(kFavourParams.size())) return -1;
    const int32_t param = kFavourParams[static_cast<std::size_t>(kind)];
    if (param == 0) return -1;
    const CAdjustParam* p = GetAdjustParamElement().GetAdjustParam(static_cast<uint32_t>(param));
    return p ? GetAdjustParamValue(param) : 0;
}

bool HasPoliticsBonus(CGameData& db, int32_t force) {
    const CForce* f = FindForce(db, force);
    return f && f->GetActiveHisaku() == 7 && f->Get(ForceField::hisakuProposed) != 0 &&
           f->Get(ForceField::hisakuBoosted) != 0;
}

int32_t GetOfficerPoliticsWithBonus(CGameData& db, int32_t officer) {
    return GetOfficerBestAbilityWithBonus(db, officer);
}

int32_t RollEnvoyMishap(CGameData& db, int32_t force, int32_t envoy, int32_t outcome, bool playerInvolved) {
    if (outcome <= 0) return 0;
    const CPerson* p = FindPerson(db, envoy);
    const CForce* f = FindForce(db, force);
    if (!p || !f) return 0;
    if (PersonRawAbility(*p, 2) >= GetAdjustParamValue(449)) return 0;
    const int32_t r = SeededRandom(db, 99, force, ForceLevel(db, *f), envoy, 0);
    // The envoy is lost only when the roll is below the parameter: if it held 10, a 9 would remove
    // him and a 10 would spare him.
    if (GetAdjustParamValue(477) <= r) return 0;
    RemoveOfficer(db, envoy, -1, playerInvolved ? 0 : 1, 0);
    return 1;
}

void CNegotiationBackdrop::Show(int32_t picture) {
    // A second picture is ignored until Release clears the flag, which keeps shows and releases
    // paired.
    if (shown_) return;
    GetNegotiationPlayerUi().ShowBackdrop(picture);
    shown_ = true;
}

void CNegotiationBackdrop::Release() {
    if (!shown_) return;
    GetNegotiationPlayerUi().ReleaseBackdrop();
    shown_ = false;
}

int32_t GetNegotiationIntent(const CActionUnit& unit) {
    // Tribe deals store kinds 8-11 in this same field and must be read raw: here an 8 would come
    // back as 5.
    const int32_t raw = unit.Get(ActionUnitField::dealValueA);
    return (raw >= 0 && raw <= 6) || raw == kIntentTruceExtension ? raw : kIntentGoods;
}

void SetNegotiationIntent(CActionUnit& unit, int32_t intent) { unit.Set(ActionUnitField::dealValueA, intent); }

void SayRequest(CGameData& db, const RuleRequest& request, int32_t speaker) {
    ShowRuleRequestBySpeaker(db, request, speaker);
}

void ShowRequest(CGameData& db, const RuleRequest& request) { ShowRuleRequest(db, request); }
