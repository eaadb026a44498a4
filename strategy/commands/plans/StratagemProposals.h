// Stratagem proposals of a force's officers while it runs a secret plan: the
// check that computes them, the proposers' announcements, the card layout and
// texts of the choice, and the execution of the chosen proposal (the cost is
// paid, a roll decides, the effect depends on the kind and the running plan).
// The player's dialog and the AI go through the same state and execution.
#pragma once

#include <array>
#include <cstdint>

#include "rules/core/RuleRequest.h"
#include "rules/forces/Stratagems.h"

class CGameData;
struct CommandReason;

// One proposal round, owned by the caller: the check fills it, the dialog or
// the AI sets the chosen index, the execution consumes it.
struct StratagemProposalState {
    int32_t city = -1;
    int32_t key = -1;     // random key of the round
    int32_t chosen = -1;  // 0..2, -1 none
    StratagemProposals proposals;
};

// The stratagem command for the force's city: 1 with the proposals in the
// state; 0 when the force, the city or the running plan's turns are missing,
// when the proposal was taken this turn (reason 10216), when another force's
// plan 8 seals the force (reason 10220), or when nobody proposes anything.
int32_t CheckKensakuCommand(CGameData& db, int32_t force, int32_t city, StratagemProposalState& state,
                            CommandReason* reason);

// Each proposer whose cost the force can pay presents his proposal to the ruler.
void AnnounceStratagemProposals(CGameData& db, const StratagemProposalState& state);

// Carries out the chosen proposal (index outside 0-2 or missing records:
// nothing changes). Returns 1 when the roll succeeded, 0 otherwise.
int32_t ExecuteStratagemProposal(CGameData& db, const StratagemProposalState& state);

// a - max(1, a x parameter 329 / 100), at least 1, for a > 0; other values as they are.
int32_t ReduceByStratagemRate(int32_t a);
// The food the district's gold buys: min(10,000,000 - food, gold x parameter 330 / 100).
int32_t GetFoodPurchaseAmount(CGameData& db, int32_t district);

// --- the choice --------------------------------------------------------------------------------
// The prospect mark of a chance (Shift-JIS): double circle from parameter 37,
// circle from 38, triangle from 39, else a cross.
const char* StratagemProspectMark(int32_t chance);
// The left edges of the cards (each 240 x 322 at y 62) for 1-3 proposals;
// unused places -1.
std::array<int32_t, 3> StratagemCardPlaces(int32_t count);
inline constexpr int32_t kStratagemCardTop = 62;
// The description of proposal i as a message request (false for an empty place).
bool BuildStratagemDescription(CGameData& db, const StratagemProposalState& state, int32_t i, RuleRequest& request);

// --- message builders --------------------------------------------------------------------------
// Officers a-d as officer tags 0-3.
RuleRequest& BuildMessageWithFourPersons(int32_t id, RuleRequest& request, int32_t a, int32_t b, int32_t c, int32_t d);
// Message 10163: officers a, b, c, the force d and the city e.
RuleRequest& BuildLostOfficerNotice(RuleRequest& request, int32_t a, int32_t b, int32_t c, int32_t force, int32_t city);
