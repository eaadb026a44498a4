// The negotiation of an envoy with a foreign tribe: the envoy buys one of four
// services with the gold of his district (a raid on a city, the withdrawal of
// the tribe's army, troops, food). The player's force chooses through the
// negotiation player interface; a computer force's choice was stored in the
// action unit when the command was given and is tested again on arrival. The
// deals themselves are the tribe deal operations of the month.
#pragma once

#include <array>
#include <cstdint>

#include "strategy/diplomacy/NegotiationPlayerUi.h"

class CActionUnit;
class CGameData;
class IForceMap;

// The entry; returns 0 (also when a party is missing).
int32_t RunForeignTribeNegotiation(CGameData& db, int32_t force, CActionUnit& unit, int32_t foreignForce,
                                   IForceMap* map);
// Fills the deal (the player's choice or the stored one) and carries it out; the outcome.
int32_t ExecuteForeignTribeDeal(CGameData& db, ForeignTribeDeal& deal, int32_t force, CActionUnit& unit,
                                int32_t foreignForce);
// Kind from the unit (255 none reads -1), target city (127 none reads -1),
// and for kinds 8-11 the price (and for 10 and 11 the amount) at this moment.
void ReadStoredForeignTribeDeal(CGameData& db, int32_t envoy, int32_t foreignForce, ForeignTribeDeal& deal,
                                const CActionUnit& unit);
// 1 when the stored deal may go ahead.
int32_t ValidateStoredForeignTribeDeal(CGameData& db, int32_t envoy, int32_t foreignForce,
                                       const ForeignTribeDeal& deal);

// What the deal choice offers: per kind 8-11 the price, the amount, and the
// message that says why it cannot be taken (0 when it can).
struct TribeDealOption {
    int32_t price = 0;
    int32_t amount = 0;
    int32_t disabledMessage = 0;
    int32_t narration = 0;  // the hint of the choice
};
struct TribeDealChoices {
    bool valid = false;  // the foreign force, the envoy's district and the ruler's city are known
    std::array<TribeDealOption, 4> options{};  // kinds 8, 9, 10, 11
    std::array<int32_t, 40> raidCities{};
    int32_t raidCityCount = 0;
    const TribeDealOption& Of(int32_t kind) const { return options[static_cast<std::size_t>(kind - 8)]; }
};
TribeDealChoices ComputeTribeDealChoices(CGameData& db, int32_t envoy, int32_t foreignForce);
