// Deals with a foreign tribe: food, troops, an attack by the tribe's army on a
// city, or the withdrawal of its army. A tribe may approach the player at the
// month end with an offer; the negotiation dialog with a tribe and the AI
// forces call the same deals. Each deal is an offer, an optional haggle, the
// envoy's skill discount, the payment and a standing loss. A deal never pays
// more than the envoy's district holds: too little money refuses it.
#pragma once

#include <cstdint>

class CGameData;
class IForceMap;

// Deal kinds.
inline constexpr int32_t kTribeDealAttack = 8;
inline constexpr int32_t kTribeDealWithdrawal = 9;
inline constexpr int32_t kTribeDealTroops = 10;
inline constexpr int32_t kTribeDealFood = 11;

struct TribeProposal {
    int32_t kind = 0;  // 0 none
    int32_t price = 0;
    int32_t food = 0;
    int32_t troops = 0;
    int32_t targetCity = -1;
};

// The month's approach of a tribe to the player (the approach cooldown is set
// whether a deal was made or not).
void ApproachPlayer(CGameData& db, IForceMap* map);
// The tribe that approaches the player's force, -1 none.
int32_t PickApproachingTribe(CGameData& db, int32_t force);
// The first deal that fits the force's ruler, his city and district.
TribeProposal ChooseTribeProposal(CGameData& db, int32_t foreignForce, int32_t force);

// 1 when the deal was made, 0 when refused or a record is missing.
int32_t SellFoodDeal(CGameData& db, int32_t envoy, int32_t foreignForce, int32_t price, int32_t food);
int32_t SellTroopsDeal(CGameData& db, int32_t envoy, int32_t foreignForce, int32_t price, int32_t troops);
int32_t ArmyWithdrawalDeal(CGameData& db, int32_t envoy, int32_t foreignForce, int32_t price);
int32_t HireTribeAttackDeal(CGameData& db, int32_t envoy, int32_t foreignForce, int32_t price, int32_t targetCity);

// The tribe accepts a lower price.
bool PassesHaggle(CGameData& db, int32_t foreignForce, int32_t envoy, int32_t price);
// The haggled price and the skill discount.
int32_t TribePriceFactor(int32_t price, int32_t standing);
int32_t SkillDiscountPrice(int32_t price, int32_t bestAbility);
// Message 11404 for the player's force.
void ShowDealRefused(CGameData& db, int32_t envoy, int32_t tribeRuler);
