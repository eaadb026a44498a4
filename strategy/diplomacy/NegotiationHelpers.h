// Small operations both negotiations share: the favour each kind of request
// needs, the envoy's politics with the plan-7 bonus, the envoy's risk after a
// negotiation, the backdrop of a negotiation scene, the intent an AI envoy
// carries, and the message calls of the negotiations.
#pragma once

#include <cstdint>

class CActionUnit;
class CGameData;
struct RuleRequest;

// The target's relation towards the proposer must reach this for a request of
// the kind; -1 (always met) for kinds 0, 11, 14 and 15 on; 0 when the balance
// parameter is missing.
int32_t GetRequiredFavour(int32_t kind);
// The force executes secret plan 7, proposed and boosted.
bool HasPoliticsBonus(CGameData& db, int32_t force);
// Politics plus the plan-7 bonus; 0 for no officer.
int32_t GetOfficerPoliticsWithBonus(CGameData& db, int32_t officer);
// After a negotiation with a positive outcome an envoy of low intelligence
// may lose his life (quiet unless the player's force takes part). Returns 1
// when he did.
int32_t RollEnvoyMishap(CGameData& db, int32_t force, int32_t envoy, int32_t outcome, bool playerInvolved);

// The backdrop of a negotiation scene: shown once, released once (a second
// release does nothing).
class CNegotiationBackdrop {
public:
    CNegotiationBackdrop() = default;
    CNegotiationBackdrop(const CNegotiationBackdrop&) = delete;
    CNegotiationBackdrop& operator=(const CNegotiationBackdrop&) = delete;
    ~CNegotiationBackdrop() { Release(); }
    void Show(int32_t picture);
    void Release();
    bool Shown() const { return shown_; }

private:
    bool shown_ = false;
};

// The AI envoy's intent (action unit word 9 bits 23-30): 0 alliance, 1
// reinforcement, 2 truce, 3 surrender advice, 4 goodwill visit, 5 goods, 6
// alliance extension, 13 truce extension; none and any other value read as 5.
enum NegotiationIntent : int32_t {
    kIntentAlliance = 0,
    kIntentReinforcement = 1,
    kIntentTruce = 2,
    kIntentSurrender = 3,
    kIntentGoodwill = 4,
    kIntentGoods = 5,
    kIntentAllianceExtension = 6,
    kIntentTruceExtension = 13,
};
int32_t GetNegotiationIntent(const CActionUnit& unit);
void SetNegotiationIntent(CActionUnit& unit, int32_t intent);

// The message calls of the negotiations: spoken by an officer, or shown.
void SayRequest(CGameData& db, const RuleRequest& request, int32_t speaker);
void ShowRequest(CGameData& db, const RuleRequest& request);
