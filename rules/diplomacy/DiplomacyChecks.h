// Whether a diplomatic proposal between two forces may be made at all, and if
// not, why. Alliances, ceasefires and their extensions, reinforcement
// requests, surrender advice, the general acceptability of any proposal and
// the availability of each negotiation term. All checks only read the
// database; a reason output may be null.
#pragma once

#include <cstdint>
#include <span>

class CGameData;

// The reason codes of the checks (0 = no objection).
enum class ProposalReason : int32_t {
    None = 0,
    RulerDislikesProposer = 1,   // the addressed ruler dislikes the proposing ruler
    NotNegotiatingYet = 2,       // the player's proposals are locked out for now
    TreatyState = 3,             // the treaty state does not allow it
    NoHostileForce = 4,          // the first force has no hostile force within reach
    RequestBindsCity = 5,        // a help request already binds one side against the other's city
    AskedThirdForce = 6,         // the first force asked a third force to attack a city of the second
    AddressedRefuses = 7,        // the proposer is the coalition's target, the addressed is a member
    ProposerRefuses = 8,         // the addressed is the coalition's target, the proposer is a member
    TooLittleFood = 9,           // the asked force holds less than 10000 food
    OtherRequest = 10,           // the asked force holds a help request of a third force
    NoCityInReach = 11,          // no city of the asked force can reach the target (or not allied)
    LevelNotAbove = 12,          // the advising force's level is not above the advised one's
    TooFewTroops = 13,           // too few troops near the advised force, or a treaty binds them
    GoodsUnavailable = 14,       // the goods are not held or the amount is too large
    RulerDislikesNegotiator = 15,
};

// Negotiation term kinds.
enum TermKind : int32_t {
    kTermNone = 0,
    kTermGold = 1,
    kTermFood = 2,
    kTermItem = 3,
    kTermPrisoner = 4,
    kTermTechnique = 5,
    kTermTroops = 6,
    kTermSecretPlan = 7,
    kTermAlliance = 8,
    kTermReinforcement = 9,
    kTermCeasefire = 10,
    kTermSurrenderAdvice = 11,
    kTermAllianceExtension = 12,
    kTermCeasefireExtension = 13,
    kTermPricedByGoods = 14,
};

// 1 when an alliance (extension 0) or the extension of the running alliance
// (extension 1) between a and b may be proposed; 0 with reason 3, 4, 5 or 6.
// A missing force gives 1 without a reason.
int32_t CheckAllianceProposal(CGameData& db, int32_t a, int32_t b, int32_t* reason, int32_t extension);
// The same for a ceasefire (any number may run at once).
int32_t CheckCeasefireProposal(CGameData& db, int32_t a, int32_t b, int32_t* reason, int32_t extension);
// 1 when the requesting force may ask the asked force to attack the city; 0
// with reason 5, 9, 10 or 11. A missing force or city gives 1.
int32_t CheckReinforcementRequest(CGameData& db, int32_t asked, int32_t requesting, int32_t city, int32_t* reason);
// 1 when the advising force may advise the other to surrender; 0 with reason
// 12 or 13. A missing force gives 1.
int32_t CheckSurrenderAdvice(CGameData& db, int32_t advising, int32_t advised, int32_t* reason);
// 1 (reason 0) or 0 with reason 1, 2, 5, 6, 7, 8 or 15; 0 without a reason
// when either ruler is missing.
int32_t EvaluateAllianceOffer(CGameData& db, int32_t proposing, int32_t addressed, int32_t negotiator,
                              int32_t* reason);
// Availability of one term that the giving force gives the receiving force:
// *available 1 or 0 (reason 14 for goods). Returns the amount or count of
// goods kinds 1-7, the check's result for kinds 8-13 and 1 for kinds
// without a condition.
int32_t CheckNegotiationTerm(CGameData& db, int32_t kind, int32_t* reason, int32_t* available, int32_t receiving,
                             int32_t giving, int32_t argument);
// Cities both forces could attack, in a's order; 0 when a is missing.
int32_t ListCommonTargetCities(CGameData& db, int32_t a, int32_t b, std::span<int32_t, 40> out);
// Proposal rounds of the negotiating officer: 0 without him, 2 with skill 9, else 1.
int32_t GetNegotiationRounds(CGameData& db, int32_t officer);
