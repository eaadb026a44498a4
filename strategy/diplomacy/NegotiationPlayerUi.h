// Every step of a negotiation that the player decides or sees on screen: the
// four steps of the negotiation with a force, the choice of a deal with a
// foreign tribe, the choice of the secret plan to give up when a full force
// receives one, and the presentation around a negotiation (the backdrop, the
// negotiation's sprite screen with the balloon, centring the map on the
// player's city). Headless: every step is cancelled and nothing is shown.
// Scripted (tests): answers come from queues and every call is recorded.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class CGameData;

// One step of the negotiation with a force, handed to the player and back.
struct NegotiationProposal {
    int32_t replyFlag = 0;    // 1 when the step presents the target's answer (steps 1 and 3)
    int32_t envoy = -1;
    int32_t targetForce = -1;  // the force the envoy visits
    int32_t attempts = 0;      // requests left
    int32_t contentKind = 0;   // the request
    int32_t contentValue = 0;
    int32_t demandKind = 0;    // what the target wants in return
    int32_t demandValue = 0;
    int32_t matchedTerm = 0;
    int32_t mode = 0;          // NegotiationStep
    int32_t offerKind = 0;     // what the proposer gives in return
    int32_t offerValue = 0;
};

enum NegotiationStep : int32_t {
    kStepPropose = 0,      // the player's force chooses a request
    kStepAnswer = 1,       // the player's force accepts (perhaps with a demand) or refuses
    kStepOffer = 2,        // the player's force answers a demand with an offer
    kStepFinalAnswer = 3,  // the player's force gives the final answer to an offer
};

// A deal with a foreign tribe.
struct ForeignTribeDeal {
    int32_t kind = -1;        // 8 raid, 9 withdrawal, 10 troop hire, 11 food purchase; -1 none
    int32_t targetCity = -1;  // the city to raid
    int32_t price = 0;
    int32_t amount = 0;       // troops (10) or food (11)
    int32_t cancelled = 0;    // the player closed the choice, or a stored deal failed its check
    int32_t outcome = 0;      // 1 made and paid
};

class INegotiationPlayerUi {
public:
    virtual ~INegotiationPlayerUi() = default;
    // 1 when the player decided the step (the proposal holds the result), 0
    // when the negotiation was broken off (the proposal stays as sent).
    virtual int32_t RunNegotiationStep(CGameData& db, NegotiationProposal& proposal) = 0;
    // 1 with the deal's kind, city, price and amount filled; 0 when cancelled.
    virtual int32_t ChooseTribeDeal(CGameData& db, int32_t envoy, int32_t foreignForce, ForeignTribeDeal& deal) = 0;
    // The force is full and receives the plan: 1 when the player decided
    // (*dropped the plan to give up, -1 none), 0 when cancelled.
    virtual int32_t ChoosePlanToDrop(CGameData& db, int32_t force, int32_t incomingPlan, int32_t screen,
                                     int32_t* dropped) = 0;
    // Presentation: the backdrop picture (302, 303, 1336), its release, the
    // negotiation's sprite screen with the balloon moved onto it and back,
    // and the map centred on the player's city.
    virtual void ShowBackdrop(int32_t picture) = 0;
    virtual void ReleaseBackdrop() = 0;
    virtual void PushNegotiationScreen() = 0;
    virtual void PopNegotiationScreen() = 0;
    virtual void FocusPlayerCity() = 0;
};

class CHeadlessNegotiationPlayerUi final : public INegotiationPlayerUi {
public:
    int32_t RunNegotiationStep(CGameData&, NegotiationProposal&) override { return 0; }
    int32_t ChooseTribeDeal(CGameData&, int32_t, int32_t, ForeignTribeDeal&) override { return 0; }
    int32_t ChoosePlanToDrop(CGameData&, int32_t, int32_t, int32_t, int32_t* dropped) override {
        if (dropped) *dropped = -1;
        return 0;
    }
    void ShowBackdrop(int32_t) override {}
    void ReleaseBackdrop() override {}
    void PushNegotiationScreen() override {}
    void PopNegotiationScreen() override {}
    void FocusPlayerCity() override {}
};

// Answers from queues (an empty queue cancels); every call is recorded by name
// with its numbers.
class CScriptedNegotiationPlayerUi final : public INegotiationPlayerUi {
public:
    struct StepAnswer {
        int32_t accepted = 0;
        NegotiationProposal result;  // used when accepted
    };
    struct PlanAnswer {
        int32_t accepted = 0;
        int32_t dropped = -1;
    };
    struct Call {
        std::string name;
        std::vector<int32_t> args;
    };
    std::deque<StepAnswer> steps;
    std::deque<ForeignTribeDeal> tribeDeals;  // kind -1: cancelled
    std::deque<PlanAnswer> plans;
    std::vector<Call> calls;
    std::vector<NegotiationProposal> sent;  // the proposals as the steps received them

    int32_t RunNegotiationStep(CGameData& db, NegotiationProposal& proposal) override;
    int32_t ChooseTribeDeal(CGameData& db, int32_t envoy, int32_t foreignForce, ForeignTribeDeal& deal) override;
    int32_t ChoosePlanToDrop(CGameData& db, int32_t force, int32_t incomingPlan, int32_t screen,
                             int32_t* dropped) override;
    void ShowBackdrop(int32_t picture) override { calls.push_back({"ShowBackdrop", {picture}}); }
    void ReleaseBackdrop() override { calls.push_back({"ReleaseBackdrop", {}}); }
    void PushNegotiationScreen() override { calls.push_back({"PushNegotiationScreen", {}}); }
    void PopNegotiationScreen() override { calls.push_back({"PopNegotiationScreen", {}}); }
    void FocusPlayerCity() override { calls.push_back({"FocusPlayerCity", {}}); }
    std::vector<std::string> Names() const;
};

// The interface in use (the headless one until another is installed);
// installing null puts the headless one back. Returns the previous one (null
// for the headless one).
INegotiationPlayerUi& GetNegotiationPlayerUi();
INegotiationPlayerUi* SetNegotiationPlayerUi(INegotiationPlayerUi* ui);
