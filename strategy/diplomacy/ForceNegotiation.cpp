/*
 * Plays out one envoy's negotiation between two forces, from reception to agreement, refusal or
 * submission. RunForceNegotiation fills a NegotiationSession and passes it through the steps in a
 * fixed order: request, answer, counter offer, final answer, conclusion, next round. The steps
 * share that session and the unit's intent; its request, demand and offer are each a kind with a
 * value, and kind 0 means nothing is named. A side played by the player decides through the
 * dialog, a computer side through the rules. Refused requests and offers are remembered, so later
 * rounds can skip or weigh them.
 */
#include "strategy/diplomacy/ForceNegotiation.h"

#include <algorithm>
#include <array>
#include <string>

#include "data/records/ActionUnit.h"
#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "rules/core/MessageBuilders.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/DiplomacyChecks.h"
#include "rules/diplomacy/GoodsNegotiation.h"
#include "rules/diplomacy/NegotiableGoods.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/diplomacy/NegotiationValues.h"
#include "rules/forces/DistrictLife.h"
#include "rules/officers/OfficerVoice.h"
#include "sound/SoundService.h"
#include "ui/ForceMapService.h"
#include "strategy/commands/ForceColourTints.h"
#include "strategy/diplomacy/NegotiationAgreement.h"
#include "strategy/diplomacy/NegotiationPlayerUi.h"
#include "strategy/turn/CommandActions.h"
#include "ui/MessageService.h"

namespace nq = NegotiationQuery;

namespace {

constexpr int32_t kAide = 1350;
constexpr int32_t kEnvoyLockParam = 344;

MessageRecord Officer(int32_t id) { return OfficerRecord(id); }

// A message of two officers (slots 0 and 1) and numbers, spoken by the first.
void SayPair(CGameData& db, int32_t id, int32_t a, int32_t b, int32_t n0 = 0, bool numbered = false) {
    RuleRequest r;
    MakeMessageObj3(r, id, Officer(a), Officer(b), kNoRecord);
    if (numbered) r.Number(0, n0);
    SayRequest(db, r, a);
}

// Applied to the proposer when the player's force turns its envoy away or the talks end with no
// agreement. A force that is not found is ignored.
void LockEnvoys(CGameData& db, int32_t force) {
    CForce* f = FindForce(db, force);
    if (!f) return;
    // The wait is tunable data, so it is held to 0-60 months: a parameter of 75 stores 60 and one
    // of -3 stores 0.
    const int32_t months = std::clamp(GetAdjustParamValue(kEnvoyLockParam), 0, 60);
    f->SetState(ForceStateField::diplomacyLockMonths, months);
}

bool HasSkillNine(CGameData& db, int32_t officer) {
    const CPerson* p = FindPerson(db, officer);
    return p && nq::HasSkill(db, *p, 9);
}

// The value of these kinds is a quantity, so CounterOffer lets a larger amount satisfy a demand;
// for the other kinds the value must match exactly.
bool IsAmountKind(int32_t kind) { return kind == kTermGold || kind == kTermFood || kind == kTermTroops; }

// One dialog step; false when the player broke it off.
bool RunStep(CGameData& db, NegotiationSession& s, int32_t mode) {
    // The records are looked up again before each dialog, and a force or ruler that is no longer
    // found counts as the player breaking off.
    if (!FindForce(db, s.target) || !FindPerson(db, s.targetRuler) || !FindForce(db, s.proposer) ||
        !FindPerson(db, s.proposerRuler))
        return false;
    NegotiationProposal p;
    p.replyFlag = mode == kStepAnswer || mode == kStepFinalAnswer ? 1 : 0;
    p.envoy = s.envoy;
    p.targetForce = s.target;
    p.attempts = s.roundsLeft;
    p.contentKind = s.requestKind;
    p.contentValue = s.requestValue;
    p.demandKind = s.demandKind;
    p.demandValue = s.demandValue;
    p.mode = mode;
    // The offer step opens with the demand already filled in as the offer: against a demand for
    // 3000 gold the dialog starts from 3000 gold, and leaving it unchanged means conceding.
    p.offerKind = mode == kStepOffer ? s.demandKind : s.offerKind;
    p.offerValue = mode == kStepOffer ? s.demandValue : s.offerValue;
    // The terms are copied back only after a completed step, so breaking off leaves the session as
    // it was before the dialog.
    if (!GetNegotiationPlayerUi().RunNegotiationStep(db, p)) return false;
    s.roundsLeft = p.attempts;
    s.requestKind = p.contentKind;
    s.requestValue = p.contentValue;
    s.demandKind = p.demandKind;
    s.demandValue = p.demandValue;
    s.offerKind = p.offerKind;
    s.offerValue = p.offerValue;
    return true;
}

// The term announced with the thing it names: treasures, techniques and plans
// by their own messages, the rest (with a prisoner or city) by the general one.
void AnnounceRequest(CGameData& db, const NegotiationSession& s) {
    RuleRequest r;
    const int32_t k = s.requestKind;
    const int32_t v = s.requestValue;
    if (k == kTermItem || k == kTermTechnique || k == kTermSecretPlan) {
        const int32_t id = k == kTermItem ? 10738 : k == kTermTechnique ? 10740 : 10739;
        const MessageRecord thing = k == kTermItem ? ItemRecord(v) : k == kTermTechnique ? TechnologyRecord(v)
                                                                                          : PlanRecord(v);
        MakeMessageObj4Num2(r, id, Officer(s.envoy), Officer(s.targetRuler), thing, kNoRecord, k, v);
    } else {
        BuildTermMessageWithText(r, 10741, Officer(s.envoy), Officer(s.targetRuler),
                                 k == kTermPrisoner ? Officer(v) : kNoRecord, kNoRecord,
                                 k == kTermReinforcement ? CityRecord(v) : kNoRecord, k, v, "");
    }
    SayRequest(db, r, s.envoy);
}

void ShowDemandMessage(CGameData& db, const NegotiationSession& s) {
    RuleRequest r;
    const int32_t k = s.demandKind;
    const int32_t v = s.demandValue;
    // A request can be granted without a price, and then kind 0 arrives here and takes the general
    // message 10762 with no record attached.
    const int32_t id = k == kTermItem ? 10759 : k == kTermSecretPlan ? 10760 : k == kTermTechnique ? 10761 : 10762;
    const MessageRecord thing = k == kTermItem          ? ItemRecord(v)
                                : k == kTermSecretPlan  ? PlanRecord(v)
                                : k == kTermTechnique   ? TechnologyRecord(v)
                                : k == kTermPrisoner    ? Officer(v)
                                : k == kTermReinforcement ? CityRecord(v)
                                                        : kNoRecord;
    BuildTermMessage(r, id, Officer(s.targetRuler), Officer(s.envoy), kNoRecord, kNoRecord, thing, k, v);
    SayRequest(db, r, s.targetRuler);
}

void AnnounceOffer(CGameData& db, const NegotiationSession& s) {
    RuleRequest r;
    const int32_t k = s.offerKind;
    const int32_t v = s.offerValue;
    // Set when nothing was requested, so the message builders can tell a plain gift from an offer
    // made in return for something.
    const int32_t last = s.requestKind == 0 ? 1 : 0;
    const MessageRecord a = Officer(s.envoy);
    const MessageRecord b = Officer(s.targetRuler);
    if (k == kTermItem)
        BuildItemOfferMessage(r, a, b, v, k, v, last);
    else if (k == kTermTechnique)
        BuildTechnologyOfferMessage(r, a, b, v, k, v, last);
    else if (k == kTermSecretPlan)
        BuildSecretPlanOfferMessage(r, a, b, v, k, v, last);
    else
        BuildOfficerOrCityOfferMessage(r, a, b, k == kTermPrisoner ? v : -1, k == kTermReinforcement ? v : -1, k, v,
                                       last);
    SayRequest(db, r, s.envoy);
}

// The officer of highest politics among the ruler and the officers of the
// force's districts (the first found wins ties).
int32_t TargetNegotiator(CGameData& db, int32_t force, int32_t ruler) {
    int32_t best = ruler;
    const CPerson* r = FindPerson(db, ruler);
    // A ruler that is not found starts at -1, so an officer with an ability of 0 or more replaces
    // him.
    int32_t bestValue = r ? PersonAbility(db, *r, 3) : -1;
    for (int32_t id = 0; id < 1500; ++id) {
        const CPerson* p = FindPerson(db, id);
        if (!p || id == ruler || p->GetForceId() != force || p->IsPrisoner()) continue;
        const CDistrict* d = FindDistrict(db, p->Get(PersonField::district));
        // The officer's district must belong to the same force too; one who carries the force's id
        // but stands in no district of it is passed over.
        if (!d || d->GetForceId() != force) continue;
        const int32_t v = PersonAbility(db, *p, 3);
        if (v > bestValue) {
            best = id;
            bestValue = v;
        }
    }
    return best;
}

// EvaluateResourceTransfer between the two forces: fills the outputs; 1 on success.
int32_t Transfer(CGameData& db, const NegotiationSession& s, int32_t negotiator, int32_t kind, const int32_t* candidates,
                 int32_t count, int32_t limit, int32_t* outKind, int32_t* outValue, int32_t* outOfferKind,
                 int32_t* outOfferValue) {
    // The callee takes the target by address, so it gets a local copy and nothing it writes there
    // can reach the session.
    int32_t b = s.target;
    return EvaluateResourceTransfer(db, &b, s.offers.values.data(), s.proposer, negotiator, kind, candidates, count,
                                    s.offers.kinds.data(), s.offers.count, outKind, outValue, outOfferKind,
                                    outOfferValue, limit, 0, 0);
}

// Clears the three terms between rounds or attempts but leaves agreed, conceded, ended and both
// histories alone, because the closing messages and later requests still read them.
void ClearTerms(NegotiationSession& s) {
    s.requestKind = s.requestValue = s.demandKind = s.demandValue = s.offerKind = s.offerValue = 0;
    s.hasOffer = false;
}

void CloseScene(CGameData&, NegotiationSession& s) {
    s.backdrop.Release();
    INegotiationPlayerUi& ui = GetNegotiationPlayerUi();
    ui.FocusPlayerCity();
    // The flag makes the pop match the one push in OpenNegotiationScene, so closing a scene whose
    // screen is not up pops nothing.
    if (s.screenPushed) {
        ui.PopNegotiationScreen();
        s.screenPushed = false;
    }
}

// The cities of the submitting force in the proposer's colour.
void MarkSubmission(CGameData& db, const NegotiationSession& s) {
    if (!s.map) return;
    const CForce* p = FindForce(db, s.proposer);
    if (!p) return;
    const int32_t colour = p->Get(ForceField::colour);
    std::array<uint32_t, kForceMapCities> first{};
    std::array<uint32_t, kForceMapCities> second{};
    std::array<int32_t, 40> cities{};
    // The cities are listed under the target, so this has to run before EndNegotiation merges that
    // force into the proposer.
    const int32_t n = ListForceCityIds(db, s.target, cities);
    for (int32_t i = 0; i < n; ++i) {
        const auto c = static_cast<std::size_t>(cities[static_cast<std::size_t>(i)]);
        first[c] = GetForceColorTint(colour, kShadeMain);
        second[c] = GetForceColorTint(colour, kShadeLight);
    }
    s.map->MarkCities(first, second, 5);
    s.map->RefreshLabels();
}

}  // namespace

void NegotiationHistory::Add(int32_t kind, int32_t value) {
    // A full history drops further entries silently, and Holds will then not find them. Duplicates
    // are not filtered and use up room.
    if (count >= kNegotiationHistory) return;
    kinds[static_cast<std::size_t>(count)] = kind;
    values[static_cast<std::size_t>(count)] = value;
    ++count;
}

bool NegotiationHistory::Holds(int32_t kind, int32_t value) const {
    // Kind and value must both match: with 1000 gold on record, 1500 gold is not held.
    // ChooseAiGoodsRequest therefore tests amounts by kind alone.
    for (int32_t i = 0; i < count; ++i)
        if (kinds[static_cast<std::size_t>(i)] == kind && values[static_cast<std::size_t>(i)] == value) return true;
    return false;
}

// The order of the forces matters: the target comes first and the proposer second, and the result
// is what the favour thresholds are compared with.
int32_t TargetFavour(CGameData& db, const NegotiationSession& s) { return nq::RelationValue(db, s.target, s.proposer); }

// --- the entry -------------------------------------------------------------------------------

void RunForceNegotiation(CGameData& db, int32_t proposer, CActionUnit& unit, int32_t target, IForceMap* map) {
    NegotiationSession s;
    s.unit = &unit;
    s.proposer = proposer;
    s.target = target;
    s.map = map;
    s.envoy = unit.GetMemberId(0);
    const CForce* pf = FindForce(db, proposer);
    const CForce* tf = FindForce(db, target);
    // Nothing in the session may be used before these checks pass: the envoy, both forces, both
    // rulers and the target ruler's district and city must exist, and a force cannot negotiate
    // with itself.
    if (!FindPerson(db, s.envoy) || !pf || !tf || proposer == target) return;
    s.proposerRuler = pf->Get(ForceField::ruler);
    s.targetRuler = tf->Get(ForceField::ruler);
    const CPerson* tr = FindPerson(db, s.targetRuler);
    if (!FindPerson(db, s.proposerRuler) || !tr || !FindDistrict(db, tr->Get(PersonField::district)) ||
        !FindCity(db, tr->GetCityId()))
        return;
    // An envoy with skill 9 gets a second round. The starting count is kept beside the running
    // one, so the steps can tell a first round from a later one.
    s.roundsAtStart = s.roundsLeft = HasSkillNine(db, s.envoy) ? 2 : 1;
    s.playerProposer = nq::IsPlayerForce(db, proposer);
    s.playerTarget = nq::IsPlayerForce(db, target);

    if (ReceiveEnvoy(db, s)) {
        OpenNegotiationScene(db, s);
        // When ProposeRequest returns false it has already aborted the talks and closed the scene,
        // so the loop ends without EndNegotiation.
        while (ProposeRequest(db, s)) {
            bool offered = true;
            if (s.requestKind != 0) AnswerRequest(db, s);
            // True both for a request granted free and for a refused one, since AnswerRequest
            // clears the demand on refusal. No offer is needed in either case, and agreed tells
            // the two apart below.
            const bool answered = s.requestKind != 0 && s.demandKind == 0;
            if (!answered) offered = CounterOffer(db, s);
            if (offered) {
                // An offer equal to the demand needs no further consent: 3000 gold against 3000
                // gold passes, 2000 against 3000 has to be answered. A gift to the player matches
                // by construction, so it is put to the player explicitly.
                if (s.offerKind != s.demandKind || s.offerValue != s.demandValue ||
                    (s.requestKind == 0 && s.playerTarget))
                    GiveFinalAnswer(db, s);
                if (s.agreed)
                    ConcludeAgreement(db, s);
                else
                    ReportRefusal(db, s);
            }
            // The round is counted down inside the call, so the last one ends here and
            // EndNegotiation runs once.
            if (!NextNegotiationRound(db, s) || s.roundsLeft <= 0) {
                EndNegotiation(db, s);
                break;
            }
        }
    }
    s.backdrop.Release();
}

// --- the steps ---------------------------------------------------------------------------------

bool ReceiveEnvoy(CGameData& db, NegotiationSession& s) {
    CActionUnit& unit = *s.unit;
    // True lets the envoy in. Each path that returns false has turned the unit back itself, before
    // a scene was opened, so the caller has nothing to undo.
    if (s.playerProposer && !s.playerTarget) {
        int32_t reason = 0;
        if (!EvaluateAllianceOffer(db, s.proposer, s.target, s.envoy, &reason)) {
            RuleRequest r;
            BuildMessageWithThreeRecordsAndNumber(r, 10712, Officer(s.envoy), Officer(s.proposerRuler),
                                                  Officer(s.targetRuler), reason);
            SayRequest(db, r, s.envoy);
            unit.TurnBack();
            return false;
        }
    }
    if (!s.playerProposer) {
        // The computer settles its request before the player is asked to receive the envoy, so a
        // mission with nothing to ask for turns back without a prompt.
        if (!ChooseAiRequest(db, s)) {
            unit.TurnBack();
            return false;
        }
        // A mission that only gives has no request kind, which ProposeRequest would take for
        // having nothing to say and abort. The marker carries it past that test, where it is
        // turned back into 0.
        if (s.requestKind == 0 && s.demandKind != 0) s.requestKind = kTermPricedByGoods;
    }
    if (s.playerTarget) {
        const CPerson* aide = FindPerson(db, kAide);
        PlayOfficerVoice(db, aide, 19);
        RuleRequest r;
        BuildMessageWithThreeRecordsAndNumber(r, 10728, Officer(kAide), Officer(s.envoy), Officer(s.proposerRuler), 0);
        const std::string text = RuleRequestText(db, r);
        if (!AskYesNoBySpeaker(text.c_str(), aide)) {
            BuildMessageWithThreeRecordsAndNumber(r, 10729, Officer(kAide), Officer(s.envoy), Officer(s.proposerRuler),
                                                  0);
            SayRequest(db, r, kAide);
            unit.TurnBack();
            // Refusing to receive the envoy has the same price for the sender as talks that fail:
            // its diplomacy is locked for the set months.
            LockEnvoys(db, s.proposer);
            return false;
        }
        return true;
    }
    // Between two computer forces this is the only check and it fails without a message; the
    // player's own envoy has already passed the same one above.
    if (!EvaluateAllianceOffer(db, s.proposer, s.target, s.envoy, nullptr)) {
        unit.TurnBack();
        return false;
    }
    return true;
}

void OpenNegotiationScene(CGameData& db, NegotiationSession& s) {
    if (s.playerProposer) {
        PlayOfficerVoice(db, FindPerson(db, s.envoy), 6);
        SayPair(db, 10730, s.envoy, s.targetRuler);
    }
    // Two computer forces negotiate without backdrop, music or screen; the steps that follow run
    // all the same.
    if (!s.PlayerInvolved()) return;
    const CPerson* tr = FindPerson(db, s.targetRuler);
    s.backdrop.Show(tr && tr->Get(PersonField::courtRank) == 0 ? 303 : 302);
    PlayBgm(13);
    SayPair(db, 10731, s.envoy, s.targetRuler);
    SayPair(db, 10732, s.targetRuler, s.envoy);
    GetNegotiationPlayerUi().PushNegotiationScreen();
    s.screenPushed = true;
}

bool ProposeRequest(CGameData& db, NegotiationSession& s) {
    // False in the first round, when a computer proposer still holds the request chosen on
    // reception; only later rounds choose again below.
    const bool later = s.roundsLeft != s.roundsAtStart;
    if (s.playerProposer) {
        s.requestKind = s.requestValue = 0;
        if (!RunStep(db, s, kStepPropose)) s.requestKind = s.requestValue = 0;
    } else if (later && !ChooseAiRequest(db, s)) {
        ClearTerms(s);
    }
    // From here on a request kind of 0 means that goods are offered and nothing is asked.
    // Returning at once keeps this case from the abort at the end, which also tests for 0.
    if (s.requestKind == kTermPricedByGoods) {
        s.requestKind = s.requestValue = 0;
        return true;
    }
    if (s.requestKind != 0) {
        if (s.PlayerInvolved()) {
            if (later && s.roundsAtStart == 2) SayPair(db, 10758, s.envoy, s.targetRuler);
            AnnounceRequest(db, s);
        }
        return true;
    }
    // The number picks the farewell: 0 while two rounds remain, otherwise 2 if something was
    // agreed and 1 if not. A skilled envoy who stops in his second round after a success gives 2.
    if (s.PlayerInvolved()) SayPair(db, 10733, s.envoy, s.targetRuler, s.roundsLeft == 2 ? 0 : s.agreed ? 2 : 1, true);
    AbortNegotiation(db, s);
    return false;
}

// Ends in one of three ways: granted free, which sets agreed at once; granted at a price, which
// leaves a demand for CounterOffer; or refused. A computer target must pass the favour threshold,
// the term check and the pricing in turn, and failing one of them means refusal.
void AnswerRequest(CGameData& db, NegotiationSession& s) {
    bool accepted = false;
    if (s.playerTarget) {
        accepted = RunStep(db, s, kStepAnswer);
    } else if (TargetFavour(db, s) >= GetRequiredFavour(s.requestKind)) {
        int32_t reason = 0;
        int32_t available = 0;
        CheckNegotiationTerm(db, s.requestKind, &reason, &available, s.proposer, s.target, s.requestValue);
        if (available) {
            if (s.requestKind == kTermSurrenderAdvice) {
                // Surrender is never priced. The draw must fall below the computed value: 30
                // against 45 accepts, 45 against 45 does not.
                accepted = SeededRandom(db, 99, s.roundsLeft, s.envoy, s.target, 0) <
                           EvaluateSurrenderAdvice(db, s.envoy, s.target);
                s.demandKind = s.demandValue = 0;
            } else {
                const int32_t negotiator = TargetNegotiator(db, s.target, s.targetRuler);
                const int32_t candidate = s.requestValue;
                int32_t kind = 0, value = 0, demandKind = 0, demandValue = 0;
                // The one-entry candidate list fixes what is priced, and the result counts only if
                // it names the very thing requested; a different kind or value is treated as a
                // refusal.
                if (Transfer(db, s, negotiator, s.requestKind, &candidate, 1, -1, &kind, &value, &demandKind,
                             &demandValue) &&
                    kind == s.requestKind && value == s.requestValue) {
                    accepted = true;
                    s.demandKind = demandKind;
                    s.demandValue = demandValue;
                }
            }
        }
    }
    if (accepted) {
        if (s.requestKind != kTermSurrenderAdvice && s.PlayerInvolved()) ShowDemandMessage(db, s);
        if (s.demandKind == 0) s.agreed = true;
        return;
    }
    // The refused pair is remembered so that the computer does not ask for it again, and the
    // intent falls back to goods so that a second round does not repeat a refused treaty.
    s.refusals.Add(s.requestKind, s.requestValue);
    SetNegotiationIntent(*s.unit, kIntentGoods);
    s.demandKind = s.demandValue = 0;
    s.agreed = false;
}

// Fills the offer from the dialog, from the demand itself or from a price of the envoy's own.
// False means no offer was made, and the caller then skips both the agreement and the refusal
// report and goes to the next round.
bool CounterOffer(CGameData& db, NegotiationSession& s) {
    s.hasOffer = false;
    if (s.playerProposer) {
        s.hasOffer = RunStep(db, s, kStepOffer);
    } else if (s.requestKind != 0 || s.requestValue != 0) {
        int32_t reason = 0;
        int32_t available = 0;
        // The forces are swapped compared with AnswerRequest, because here the proposer is the one
        // who would have to give.
        CheckNegotiationTerm(db, s.demandKind, &reason, &available, s.target, s.proposer, s.demandValue);
        bool met = false;
        if (available) {
            static CounterOffers table;  // keeps its room between negotiations
            BuildCounterOffers(db, table, s.requestValue, s.offers.kinds.data(), s.offers.values.data(), s.offers.count,
                               s.requestKind, s.requestValue, s.proposer, s.target, TargetFavour(db, s), 0);
            for (int32_t i = 0; i < table.Count() && !met; ++i) {
                const int32_t k = table.kinds[static_cast<std::size_t>(i)];
                const int32_t v = table.arguments[static_cast<std::size_t>(i)];
                // A demand for 3000 gold is met by an entry of 3500, while a demanded item is met
                // only by that same item.
                met = k == s.demandKind && (IsAmountKind(k) ? v >= s.demandValue : v == s.demandValue);
            }
        }
        if (met) {
            // The demand itself is offered, not the larger amount found in the table, so the envoy
            // never pays more than was asked.
            s.offerKind = s.demandKind;
            s.offerValue = s.demandValue;
            s.hasOffer = true;
        } else if (s.requestKind != 0) {
            // When the demand cannot be met, the envoy prices the same request himself and offers
            // that instead. The offer goes into the history, which later pricing calls receive.
            const int32_t candidate = s.requestValue;
            int32_t kind = 0, value = 0, offerKind = 0, offerValue = 0;
            if (Transfer(db, s, s.envoy, s.requestKind, &candidate, 1, -1, &kind, &value, &offerKind, &offerValue) &&
                kind == s.requestKind && value == s.requestValue) {
                s.offerKind = offerKind;
                s.offerValue = offerValue;
                s.hasOffer = true;
                s.offers.Add(offerKind, offerValue);
            }
        }
    } else {
        // With nothing requested, what the computer chose to give stands in the demand, so it
        // becomes the offer as it is.
        s.offerKind = s.demandKind;
        s.offerValue = s.demandValue;
        s.hasOffer = true;
    }
    const bool same = s.offerKind == s.demandKind && s.offerValue == s.demandValue;
    if (s.PlayerInvolved()) {
        if (!s.hasOffer) {
            SayPair(db, 10771, s.envoy, s.targetRuler);
        } else {
            if (s.roundsAtStart == 2 && s.roundsLeft != s.roundsAtStart && s.requestKind == 0)
                SayPair(db, 10758, s.envoy, s.targetRuler);
            if (same && s.requestKind != 0) {
                SayPair(db, 10772, s.envoy, s.targetRuler);
                // ConcludeAgreement reads this to leave out its own message when a computer
                // proposer has simply met the demand.
                s.conceded = true;
            } else if (!same) {
                AnnounceOffer(db, s);
            }
        }
    }
    if (!s.hasOffer) return false;
    if (!s.playerTarget &&
        EvaluateNegotiationTerms(db, s.requestKind, 2, s.proposer, s.target, s.envoy, s.demandKind, s.offerKind,
                                 s.requestValue, s.demandValue, s.offerValue, nullptr, nullptr, 0, nullptr) == 100) {
        // A result of 100 counts as certain acceptance. Making the demand equal to the offer sets
        // agreed below and also keeps RunForceNegotiation from asking for a final answer.
        s.demandKind = s.offerKind;
        s.demandValue = s.offerValue;
    }
    if (s.offerKind == s.demandKind && s.offerValue == s.demandValue) s.agreed = true;
    return true;
}

// Overwrites agreed in both directions, so a gift already marked as agreed can still be turned
// down by the player.
void GiveFinalAnswer(CGameData& db, NegotiationSession& s) {
    if (s.playerTarget)
        s.agreed = RunStep(db, s, kStepFinalAnswer);
    else
        s.agreed = RollNegotiation(db, s.proposer, {s.requestKind, s.requestValue}, {s.offerKind, s.offerValue},
                                   s.envoy, s.target, nullptr, nullptr, s.roundsLeft) != 0;
    // A refused offer joins the history that Transfer and BuildCounterOffers pass to the rules in
    // later rounds.
    if (!s.agreed) s.offers.Add(s.offerKind, s.offerValue);
}

void ReportRefusal(CGameData& db, NegotiationSession& s) {
    if (!s.PlayerInvolved()) return;
    RuleRequest r;
    if (s.playerProposer) {
        PlaySound(22);
        // The chance is computed again just to choose the wording: 69 gives variant 3, 70 gives
        // variant 1.
        const int32_t c = ComputeProposalChance(db, s.envoy, s.proposer, s.target, {s.requestKind, s.requestValue},
                                                {s.offerKind, s.offerValue}, nullptr, nullptr);
        BuildRefusalMessage(r, 10831, Officer(s.targetRuler), Officer(s.envoy), s.requestKind, c < 70 ? 3 : 1);
    } else {
        PlaySound(21);
        BuildRefusalMessage(r, 10857, Officer(s.targetRuler), Officer(s.envoy), s.requestKind, 3);
    }
    SayRequest(db, r, s.targetRuler);
    SayPair(db, 10861, s.envoy, s.targetRuler);
}

void ConcludeAgreement(CGameData& db, NegotiationSession& s) {
    if (s.PlayerInvolved()) {
        if (s.requestKind == kTermSurrenderAdvice) {
            PlaySound(20);
            SayPair(db, 10863, s.targetRuler, s.envoy);
        } else if (s.requestKind != 0 && s.offerKind != 0) {
            if (s.playerProposer) {
                PlaySound(20);
                // Starts as the present relation and is replaced by the forecast from the call
                // below, before the agreement is applied.
                int32_t after = nq::RelationValue(db, s.target, s.proposer);
                const int32_t before = after;
                ComputeNegotiationChance(db, s.target, s.proposer, s.envoy, {s.requestKind, s.requestValue},
                                         {s.offerKind, s.offerValue}, nullptr, &after, nullptr, nullptr);
                const int32_t c = after - before;
                PlaySound(20);
                // The forecast change picks the reply: 10 or more gives 1, -9 to 9 gives 3, and
                // -10 or less gives 2. Going from 50 to 62 is a change of 12 and gives 1.
                SayPair(db, 10866, s.targetRuler, s.envoy, c >= 10 ? 1 : c >= -9 ? 3 : 2, true);
            } else if (!s.conceded) {
                PlaySound(18);
                SayPair(db, 10869, s.targetRuler, s.envoy, s.requestKind, true);
            }
        } else if (s.requestKind == 0) {
            PlaySound(19);
            RuleRequest r;
            if (s.offerKind == kTermPrisoner)
                BuildMessageWithThreeRecordsAndNumber(r, 10864, Officer(s.targetRuler), Officer(s.envoy),
                                                      Officer(s.offerValue), 0);
            else
                MakeMessageObj3(r, 10865, Officer(s.targetRuler), Officer(s.envoy), kNoRecord);
            SayRequest(db, r, s.targetRuler);
        }
    }
    // With the treaty settled, a second round asks for goods instead of proposing the same treaty
    // again.
    SetNegotiationIntent(*s.unit, kIntentGoods);
    // A submission is only flagged here. The merge waits for EndNegotiation, after the closing
    // scene, because the steps in between still use both forces.
    if (s.requestKind == kTermSurrenderAdvice)
        s.ended = true;
    else
        ApplyNegotiationAgreement(db, s.offerValue, s.requestValue, *s.unit, s.target, s.requestKind, s.offerKind);
}

bool NextNegotiationRound(CGameData& db, NegotiationSession& s) {
    --s.roundsLeft;
    // The terms are dropped but agreed stays, since EndNegotiation needs the outcome for its
    // farewell and for the lock.
    ClearTerms(s);
    if (s.roundsLeft <= 0 || !HasSkillNine(db, s.envoy)) return false;
    // After a submission there is nothing left to negotiate, so a remaining round is given up.
    if (s.ended) {
        s.roundsLeft = 0;
        return false;
    }
    if (s.playerProposer) {
        RuleRequest r;
        MakeMessageObj3(r, 10757, Officer(s.envoy), kNoRecord, kNoRecord);
        SayRequest(db, r, s.envoy);
        return true;
    }
    // A computer proposer that finds nothing more to ask for returns false, which ends the talks
    // through EndNegotiation.
    return ChooseAiRequest(db, s);
}

void EndNegotiation(CGameData& db, NegotiationSession& s) {
    if (s.PlayerInvolved()) {
        // A submission skips the usual farewell; its own announcement follows once the scene is
        // closed and the map can be seen.
        if (!s.ended) SayPair(db, 10733, s.envoy, s.targetRuler, s.agreed ? 2 : 1, true);
        CloseScene(db, s);
    }
    if (s.ended) {
        // Only the sound, the map marking and the announcement depend on this test. The merge
        // below happens either way.
        if (!IsCommandExecutionStopped()) {
            if (s.PlayerInvolved()) PlaySound(18);
            MarkSubmission(db, s);
            RuleRequest r;
            ShowRequest(db, MakeMessageObj3(r, 10987, Officer(s.proposerRuler), Officer(s.targetRuler), kNoRecord));
        }
        MergeForceInto(db, s.target, s.proposer, s.PlayerInvolved() ? 0 : 1, 0);
    }
    RollEnvoyMishap(db, s.proposer, s.envoy, s.agreed ? 1 : 0, s.PlayerInvolved());
    if (s.playerTarget && !s.agreed) LockEnvoys(db, s.proposer);
}

// Takes the place of EndNegotiation when the proposer names no request: the unit turns back, the
// mishap roll counts the mission as failed, and the scene is closed if the player was involved.
void AbortNegotiation(CGameData& db, NegotiationSession& s) {
    s.unit->TurnBack();
    if (s.playerTarget) LockEnvoys(db, s.proposer);
    RollEnvoyMishap(db, s.proposer, s.envoy, 0, s.PlayerInvolved());
    if (s.PlayerInvolved()) CloseScene(db, s);
}

// --- the computer's requests -----------------------------------------------------------------------

int32_t ChooseAiGoodsRequest(CGameData& db, int32_t proposer, int32_t target, const NegotiationHistory& refusals,
                             GoodsCandidates& out) {
    // Tries the wants in a fixed order and returns the first that applies: prisoners, techniques,
    // troops, food, gold, items. Kind 0 means nothing is left to ask for. The candidate list is
    // filled just for kinds that name a thing.
    out.count = 0;
    // Drops the refused ids and keeps the rest: if prisoner 12 was refused and 15 was not, 15 can
    // still be asked for. False moves on to the next kind.
    auto keep = [&](int32_t kind, std::span<const int32_t> ids) {
        out.count = 0;
        for (int32_t id : ids)
            if (!refusals.Holds(kind, id) && out.count < kNegotiationHistory) out.ids[static_cast<std::size_t>(out.count++)] = id;
        return out.count > 0;
    };
    // Amounts have no id to compare at this point, so one refusal of gold, whatever the sum, rules
    // gold out for the rest of the talks.
    auto refusedKind = [&](int32_t kind) {
        for (int32_t i = 0; i < refusals.count; ++i)
            if (refusals.kinds[static_cast<std::size_t>(i)] == kind) return true;
        return false;
    };
    {
        std::array<int32_t, 1300> ids{};
        const int32_t n = ListPrisonersToRecover(db, proposer, ids, target);
        // A negative count would turn into an enormous span length when cast to an unsigned size,
        // so it is raised to 0 first.
        if (keep(kTermPrisoner, std::span<const int32_t>(ids.data(), static_cast<std::size_t>(std::max(n, 0)))))
            return kTermPrisoner;
    }
    {
        std::array<int32_t, 22> ids{};
        const int32_t n = ListTechniquesToLearn(db, ids, proposer, target);
        if (keep(kTermTechnique, std::span<const int32_t>(ids.data(), static_cast<std::size_t>(std::max(n, 0)))))
            return kTermTechnique;
    }
    out.count = 0;
    if (!refusedKind(kTermTroops) && ForceNeedsTroops(db, proposer, 0)) return kTermTroops;
    if (!refusedKind(kTermFood) && ForceLacksFood(db, proposer)) return kTermFood;
    if (!refusedKind(kTermGold) && ForceLacksGold(db, proposer)) return kTermGold;
    {
        std::array<int32_t, 300> ids{};
        const int32_t n = ListItemsToDemand(db, proposer, target, ids);
        if (keep(kTermItem, std::span<const int32_t>(ids.data(), static_cast<std::size_t>(std::max(n, 0)))))
            return kTermItem;
    }
    out.count = 0;
    return 0;
}

// Turns the unit's intent into a priced request. A treaty is tried first; if its conditions fail,
// or it cannot be priced, the intent is set to goods and goods are tried. On false the terms hold
// nothing usable.
bool ChooseAiRequest(CGameData& db, NegotiationSession& s) {
    if (!FindForce(db, s.proposer) || !FindForce(db, s.target) || !FindPerson(db, s.envoy) || !s.unit) return false;
    CActionUnit& unit = *s.unit;
    const int32_t leader = unit.GetLeader() ? unit.GetLeader()->GetId() : s.envoy;
    // Bounds the retries: a treaty that cannot be priced leads to another pass, while failing to
    // price goods returns at once.
    for (int32_t pass = 0; pass < 3; ++pass) {
        ClearTerms(s);
        const int32_t intent = GetNegotiationIntent(unit);
        int32_t kind = 0;
        int32_t param = 0;
        int32_t value = 0;
        switch (intent) {
            case kIntentAlliance:
                if (CheckAllianceProposal(db, s.proposer, s.target, nullptr, 0)) kind = kTermAlliance, param = 524;
                break;
            case kIntentReinforcement: {
                // An unset city becomes -1, which is meant to fail the lookup below and leave the
                // kind at 0, so the mission turns to goods.
                const int32_t city = unit.IsNone(ActionUnitField::dealValueB) ? -1 : unit.Get(ActionUnitField::dealValueB);
                if (FindCity(db, city) && CheckReinforcementRequest(db, s.target, s.proposer, city, nullptr))
                    kind = kTermReinforcement, param = 528, value = city;
                break;
            }
            case kIntentTruce:
                if (CheckCeasefireProposal(db, s.target, s.proposer, nullptr, 0)) kind = kTermCeasefire, param = 526;
                break;
            // Surrender advice skips the pricing, because it has no price; AnswerRequest decides
            // it by a draw.
            case kIntentSurrender: s.requestKind = kTermSurrenderAdvice; return true;
            // Only the demand is set. A request of 0 beside a demand is the form that ReceiveEnvoy
            // recognises as a mission that gives without asking.
            case kIntentGoodwill: s.demandKind = kTermSurrenderAdvice; return true;
            case kIntentAllianceExtension:
                if (CheckAllianceProposal(db, s.proposer, s.target, nullptr, 1))
                    kind = kTermAllianceExtension, param = 525;
                break;
            case kIntentTruceExtension:
                if (CheckCeasefireProposal(db, s.target, s.proposer, nullptr, 1))
                    kind = kTermCeasefireExtension, param = 527;
                break;
            default: break;
        }
        const bool treaty = kind != 0;
        // The treaty is no longer possible, so the intent is changed before goods are chosen in
        // this same pass.
        if (!treaty && intent != kIntentGoods) SetNegotiationIntent(unit, kIntentGoods);
        int32_t limit = -1;
        GoodsCandidates candidates;
        if (treaty) {
            candidates.count = 1;
            // The city for a reinforcement, and 0 for the other treaties, which name nothing.
            candidates.ids[0] = value;
            // A computer target that is not yet friendly enough is offered goods first, with the
            // threshold as the limit: at favour 45 against 60 goods are offered, at 60 the treaty
            // is asked for. A player target is exempt, since the player judges the request.
            if (!s.playerTarget && TargetFavour(db, s) < GetAdjustParamValue(param)) {
                kind = kTermPricedByGoods;
                limit = GetAdjustParamValue(param);
            }
        } else {
            kind = ChooseAiGoodsRequest(db, s.proposer, s.target, s.refusals, candidates);
            if (kind == 0) {
                ClearTerms(s);
                return false;
            }
            // The same test for goods, but the limit stays at -1 because no treaty threshold is
            // being aimed at.
            if (!s.playerTarget && TargetFavour(db, s) < GetRequiredFavour(kind)) {
                kind = kTermPricedByGoods;
                candidates.count = 0;
            }
        }
        if (kind == kTermPricedByGoods) candidates.count = 0;
        const int32_t* list = candidates.count > 0 ? candidates.ids.data() : nullptr;
        // On success the request and the demand are written straight into the session, which is
        // why a failure has to clear them below.
        if (Transfer(db, s, leader, kind, list, candidates.count, limit, &s.requestKind, &s.requestValue,
                     &s.demandKind, &s.demandValue))
            return true;
        ClearTerms(s);
        if (!treaty) return false;
        SetNegotiationIntent(unit, kIntentGoods);
    }
    return false;
}
