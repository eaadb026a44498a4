// The negotiation of an envoy with another force: the envoy is received (or
// turned away), then in one round (two for an envoy with skill 9) the
// proposing force makes a request, the target answers (refuses, accepts, or
// accepts with a demand in return), the proposer answers a demand with an
// offer and the target gives its final answer. Agreements are carried out by
// ApplyNegotiationAgreement; agreed surrender advice merges the target into
// the proposer. The player decides the steps of the player's force through
// the negotiation player interface; every choice of a computer force is made
// here with the seeded negotiation rules, so one state always gives one course.
#pragma once

#include <array>
#include <cstdint>

#include "strategy/diplomacy/NegotiationHelpers.h"

class CActionUnit;
class CGameData;
class IForceMap;

inline constexpr int32_t kNegotiationHistory = 30;

// Terms that were refused or not accepted (at most 30; further ones are dropped).
struct NegotiationHistory {
    int32_t count = 0;
    std::array<int32_t, kNegotiationHistory> kinds{};
    std::array<int32_t, kNegotiationHistory> values{};
    void Add(int32_t kind, int32_t value);
    bool Holds(int32_t kind, int32_t value) const;
};

// The state of one negotiation.
struct NegotiationSession {
    CActionUnit* unit = nullptr;
    int32_t proposer = -1;
    int32_t target = -1;
    int32_t envoy = -1;
    int32_t proposerRuler = -1;
    int32_t targetRuler = -1;
    NegotiationHistory offers;    // offers of the proposer that were not accepted
    NegotiationHistory refusals;  // requests the target refused
    int32_t requestKind = 0, requestValue = 0;
    int32_t demandKind = 0, demandValue = 0;
    int32_t offerKind = 0, offerValue = 0;
    bool hasOffer = false;
    bool agreed = false;  // the last round ended in agreement
    bool ended = false;   // surrender advice was agreed
    bool conceded = false;
    int32_t roundsLeft = 0;
    int32_t roundsAtStart = 0;
    bool playerProposer = false;
    bool playerTarget = false;
    IForceMap* map = nullptr;
    CNegotiationBackdrop backdrop;
    bool screenPushed = false;

    bool PlayerInvolved() const { return playerProposer || playerTarget; }
};

// The entry: the unit's envoys meet the target force (map may be null).
void RunForceNegotiation(CGameData& db, int32_t proposer, CActionUnit& unit, int32_t target, IForceMap* map);

// The steps (public for tests).
bool ReceiveEnvoy(CGameData& db, NegotiationSession& s);
void OpenNegotiationScene(CGameData& db, NegotiationSession& s);
bool ProposeRequest(CGameData& db, NegotiationSession& s);
void AnswerRequest(CGameData& db, NegotiationSession& s);
bool CounterOffer(CGameData& db, NegotiationSession& s);
void GiveFinalAnswer(CGameData& db, NegotiationSession& s);
void ReportRefusal(CGameData& db, NegotiationSession& s);
void ConcludeAgreement(CGameData& db, NegotiationSession& s);
bool NextNegotiationRound(CGameData& db, NegotiationSession& s);
void EndNegotiation(CGameData& db, NegotiationSession& s);
void AbortNegotiation(CGameData& db, NegotiationSession& s);

// A computer force's request by the envoy's intent: fills the request and the
// demand; false when a party is missing or nothing can be asked. At most three
// passes (a treaty that cannot be had falls back to goods).
bool ChooseAiRequest(CGameData& db, NegotiationSession& s);
// The first goods kind with a candidate not yet refused, in the order
// prisoners, techniques, troops, food, gold, treasures; 0 when none. The
// candidates (not refused, at most 30) are written for listed kinds.
struct GoodsCandidates {
    int32_t count = 0;
    std::array<int32_t, kNegotiationHistory> ids{};
};
int32_t ChooseAiGoodsRequest(CGameData& db, int32_t proposer, int32_t target, const NegotiationHistory& refusals,
                             GoodsCandidates& out);
// The target's favour towards the proposer (0-100).
int32_t TargetFavour(CGameData& db, const NegotiationSession& s);
