// The worth of negotiation terms, the balance of an exchange, the success
// chance of a proposal and its seeded roll. A proposal has a first term (what
// the proposing force asks of the addressed force) and a second term (what it
// gives in return); a term is a kind (TermKind) and an argument (an amount,
// or the id of a treasure, officer, technique or city). All reads.
#pragma once

#include <cstdint>

class CGameData;

struct NegotiationTerm {
    int32_t kind = 0;
    int32_t argument = 0;
};

// The worth of a term to the judging force p dealing with force q. In demand
// mode a term of kind 0 or 14 is priced by the goods term (goods that q's
// ruler district gives up). 0 when p, q, their rulers or q's ruler district
// is missing.
int32_t ComputeTermValue(CGameData& db, int32_t judge, int32_t kind, int32_t other, int32_t argument,
                         int32_t goodsKind, int32_t goodsArgument, int32_t demandMode);
int32_t ComputeTermDemandValue(CGameData& db, int32_t judge, int32_t kind, int32_t other, int32_t argument,
                               int32_t goodsKind, int32_t goodsArgument);
int32_t ComputeTermOfferValue(CGameData& db, int32_t judge, int32_t kind, int32_t other, int32_t argument,
                              int32_t goodsKind, int32_t goodsArgument);
// The balance -100..100 of an exchange (with first kind 0 never below 1).
int32_t ComputeExchangeBalance(CGameData& db, int32_t a, int32_t b, int32_t firstKind, int32_t demandValue,
                               int32_t offerValue, int32_t fullScale);
// The smallest offer value in [0, bound of the goods kind] whose balance
// reaches the wanted balance (the bound when none does); written and returned.
int32_t FindOfferForBalance(CGameData& db, int32_t goodsKind, int32_t* amount, int32_t a, int32_t b,
                            int32_t demandValue, int32_t wantedBalance);
// The success chance 0-100 of a proposal of force a to force b through the
// negotiating officer. Null standings are computed.
int32_t ComputeProposalChance(CGameData& db, int32_t negotiator, int32_t a, int32_t b, NegotiationTerm first,
                              NegotiationTerm second, const int32_t* standingA, const int32_t* standingB);
// ComputeProposalChance for many first terms against one second term: what
// does not depend on the first term is worked out once.
class CProposalChance {
public:
    CProposalChance(CGameData& db, int32_t negotiator, int32_t a, int32_t b, NegotiationTerm second,
                    const int32_t* standingA, const int32_t* standingB);
    int32_t For(NegotiationTerm first) const;

private:
    CGameData& db_;
    int32_t a_ = -1;
    int32_t b_ = -1;
    NegotiationTerm second_;  // after the cut to the addressed force's room
    bool valid_ = false;      // the negotiator and both forces exist
    bool secondOk_ = false;   // a secret plan or technique given can be taken up
    int32_t offerWorth_ = 0;
    int64_t base_ = 0;        // relation, bonuses, negotiator, standings and compatibility terms
};

// 1 when the proposal succeeds: the draw SeededRandom (99, key, negotiator, b, 0)
// is below the chance.
int32_t RollNegotiation(CGameData& db, int32_t a, NegotiationTerm first, NegotiationTerm second, int32_t negotiator,
                        int32_t b, const int32_t* standingA, const int32_t* standingB, int32_t key);
// The chance shown by the negotiation dialog (returned and written); 7 while
// the proposing force executes secret plan 7 (the later outputs unwritten).
// Outputs may be null; a missing force gives 0 with the outputs 0.
int32_t ComputeNegotiationChance(CGameData& db, int32_t addressed, int32_t proposing, int32_t negotiator,
                                 NegotiationTerm first, NegotiationTerm second, int32_t* relationAfter,
                                 int32_t* chance, int32_t* reserved, int32_t* negotiatorSkill);
// Mode 0: 100 when the term is available, else -1. Mode 1: whether the wanted
// term (kindB, argumentB) is covered by the list. Mode 2: a new term against
// the current pair (kindA/argumentA, kindB/argumentB). Other modes 0.
int32_t EvaluateNegotiationTerms(CGameData& db, int32_t kind, int32_t mode, int32_t receiving, int32_t giving,
                                 int32_t negotiator, int32_t kindA, int32_t kindB, int32_t argument,
                                 int32_t argumentA, int32_t argumentB, const int32_t* listKinds,
                                 const int32_t* listArguments, int32_t listCount, int32_t* reason);
// 100 when the force accepts surrender advice brought by this officer, else 0.
int32_t EvaluateSurrenderAdvice(CGameData& db, int32_t negotiator, int32_t force);
// 0 for 0 and -1; 1 below 20; 2 below 40; 3 below 60; 4 below 80; 5 below 100; 6 from 100 on.
int32_t GetValueBand(int32_t value);
