/*
 * Keeps the one player interface that negotiation code reaches through a global accessor, and
 * implements the scripted variant. Each scripted decision first records its call, then takes the
 * front answer of its own queue and copies it to the caller.
 */
#include "strategy/diplomacy/NegotiationPlayerUi.h"

namespace {
CHeadlessNegotiationPlayerUi g_headless;
// Not owned: nothing here deletes it, so an installed interface must stay alive until another is
// set.
INegotiationPlayerUi* g_ui = nullptr;
}  // namespace

int32_t CScriptedNegotiationPlayerUi::RunNegotiationStep(CGameData&, NegotiationProposal& proposal) {
    calls.push_back({"RunNegotiationStep", {proposal.mode, proposal.contentKind, proposal.contentValue,
                                            proposal.demandKind, proposal.demandValue, proposal.offerKind,
                                            proposal.offerValue}});
    // The copy is taken before the answer overwrites the proposal, so it keeps what the caller
    // sent.
    sent.push_back(proposal);
    if (steps.empty()) return 0;
    const StepAnswer answer = steps.front();
    steps.pop_front();
    if (!answer.accepted) return 0;
    // The whole proposal is replaced, envoy and mode included, so a scripted result must carry
    // each field the caller reads afterwards.
    proposal = answer.result;
    return 1;
}

int32_t CScriptedNegotiationPlayerUi::ChooseTribeDeal(CGameData&, int32_t envoy, int32_t foreignForce,
                                                      ForeignTribeDeal& deal) {
    calls.push_back({"ChooseTribeDeal", {envoy, foreignForce}});
    if (tribeDeals.empty()) return 0;
    const ForeignTribeDeal answer = tribeDeals.front();
    tribeDeals.pop_front();
    // A cancelling answer is still used up, and the caller's deal stays untouched.
    if (answer.kind == -1) return 0;
    deal.kind = answer.kind;
    deal.targetCity = answer.targetCity;
    deal.price = answer.price;
    deal.amount = answer.amount;
    return 1;
}

int32_t CScriptedNegotiationPlayerUi::ChoosePlanToDrop(CGameData&, int32_t force, int32_t incomingPlan,
                                                       int32_t screen, int32_t* dropped) {
    calls.push_back({"ChoosePlanToDrop", {force, incomingPlan, screen}});
    // The default answer is a refusal, which is what an empty queue yields.
    PlanAnswer answer;
    if (!plans.empty()) {
        answer = plans.front();
        plans.pop_front();
    }
    if (dropped) *dropped = answer.accepted ? answer.dropped : -1;
    return answer.accepted;
}

std::vector<std::string> CScriptedNegotiationPlayerUi::Names() const {
    std::vector<std::string> out;
    for (const Call& c : calls) out.push_back(c.name);
    return out;
}

INegotiationPlayerUi& GetNegotiationPlayerUi() { return g_ui ? *g_ui : g_headless; }

INegotiationPlayerUi* SetNegotiationPlayerUi(INegotiationPlayerUi* ui) {
    INegotiationPlayerUi* old = g_ui;
    g_ui = ui;
    // Passing the returned pointer back in restores the earlier interface, also when it is null.
    return old;
}
