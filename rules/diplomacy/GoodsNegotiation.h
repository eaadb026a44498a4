// Goods negotiation: what force A can offer force B in return for an asked
// term (counter-offers, the surely sufficient ones first) and how much A can
// ask, narrowed by bisection against B's acceptance.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class CGameData;

// Room for more gold, food and troops (multiples of 500; food may be negative).
int32_t GetGoldRoom(CGameData& db, int32_t force);
int32_t GetFoodRoom(CGameData& db, int32_t force);
int32_t GetTroopRoom(CGameData& db, int32_t force);

// 1 when some entry i < count has kinds[i] = kind and arguments[i] = argument.
int32_t IsTermListed(const int32_t* arguments, int32_t count, int32_t kind, int32_t argument, const int32_t* kinds);

inline constexpr int32_t kCounterOfferRoom = 3770;
inline constexpr int32_t kCounterOfferLimit = 1885;

// An offer list: parallel kinds and arguments and a sure flag per entry.
struct CounterOffers {
    std::vector<int32_t> kinds;
    std::vector<int32_t> arguments;
    std::vector<uint8_t> sure;
    int32_t Count() const { return static_cast<int32_t>(kinds.size()); }
};

// FindSmallestAcceptedGift: the smallest amount in [1, amount] of goods kind
// that B accepts from A as a gift (chance at least threshold, term available);
// 0 when none. *amount receives it.
int32_t FindSmallestAcceptedGift(CGameData& db, int32_t* amount, int32_t a, int32_t b, int32_t goodsKind,
                                 int32_t threshold);

// Every second term A could offer B for the asked term, ordered (sufficient
// offers by B's worth ascending, then weak ones descending). Returns the
// count; 0 (and an empty list) when there is none or more than 1885.
int32_t BuildCounterOffers(CGameData& db, CounterOffers& out, int32_t firstCandidate, const int32_t* excludedKinds,
                           const int32_t* excludedArguments, int32_t excludedCount, int32_t askedKind,
                           int32_t askedArgument, int32_t a, int32_t b, int32_t threshold, int32_t useDistrictTotals);

// Walks the candidates of the asked kind (none: the amount is computed) and
// the counter-offers until B accepts. *forceB in/out (-1: derived from the
// first candidate). relation -1: B's relation towards A. Returns 1 with the
// deal in the outputs, else 0.
int32_t EvaluateResourceTransfer(CGameData& db, int32_t* forceB, const int32_t* excludedArguments, int32_t a,
                                 int32_t negotiator, int32_t askedKind, const int32_t* candidates,
                                 int32_t candidateCount, const int32_t* excludedKinds, int32_t excludedCount,
                                 int32_t* outKind, int32_t* outArgument, int32_t* outOfferKind,
                                 int32_t* outOfferArgument, int32_t relation, int32_t useDistrictTotals,
                                 int32_t compareChance);
