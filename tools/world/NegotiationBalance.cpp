#include "tools/world/NegotiationBalance.h"

namespace world {

namespace {

// Worths are in gold: a gold piece is worth 1.
const std::pair<int, int32_t> kNegotiationValues[] = {
    // What a term is worth.
    {347, 5},      // food: ten food are worth five gold
    {348, 1},      // treasure: its value squared (value 100: 10,000 gold)
    {349, 5},      // prisoner: five gold a point of his abilities and ties
    {350, 1000},   // technique: 1,000 gold a step of the level curve
    {351, 10},     // troops: a soldier is worth a gold piece
    {1024, 1},     // technique: one level more when the receiver is the more advanced force
    {1025, 1},     // technique: one level more when it is demanded rather than offered
    {353, 4000},   // alliance: the base price
    {354, 200},    // alliance: per squared difference of the two forces' cities
    {536, 50},     // alliance extension: half an alliance's price (percent)
    {355, 5000},   // reinforcement: the price of an attack on a city
    {357, 2000},   // ceasefire: the base price
    {358, 500},    // ceasefire: per city of the force asked
    {537, 50},     // ceasefire extension: half the per-city part (percent)
    // What goods mean to the district that gives them up (percent of stock or worth).
    {383, 50}, {384, 50}, {385, 50}, {386, 50}, {387, 50}, {388, 50},
    {642, 100},    // treasure given up: its value times 100, as its worth at value 100
    // From worths to a balance and a chance.
    {359, 100},    // an offer counts at its worth (percent, before the diplomacy technique)
    {360, 50},     // a deal's balance: +50 for a far richer offer, -50 for one worth half
    {486, 20},     // a gift's balance: at most +20
    {631, 100},    // the dialog and the offer search weigh a surplus as the roll does (percent)
    {361, 10},     // chance bonus while a ceasefire holds
    {362, 10},     // chance bonus when both forces are in the coalition
    {363, 20},     // chance bonus while allied
    {445, 50},     // surrender advice: the score it must pass
    {545, 10},     // politics bonus of an envoy under the boosted plan 7
    // How much a force gives or asks.
    {366, 2000},   // gold a district keeps back from a tribute
    {368, 10000},  // troops a force hands over at most
    {369, 30},     // share of spare gold and food given to a force not allied (percent)
    {370, 50},     // share given to an ally (percent)
    {371, 300},    // food kept back: three months of the troops' rations (percent)
    {1176, 80},    // treasures of value 80 or more are never traded
    {67, 300000},  // the food a district stocks at most
    {367, 100000}, // the gold a district takes in a deal up to
    {372, 600},    // the food a district takes up to: six months of rations (percent)
    {458, 10}, {459, 10}, {460, 10},     // an ask: at most ten times what the asking district holds
    {461, 12},     // an offer: 1.2 times the worth of what is asked (tenths)
    {480, 500}, {481, 1000}, {482, 1000},  // an ask below these is not made
    {483, 500}, {484, 500}, {485, 500},    // the least amount the ask narrows to
    {646, 50},     // a chance that compares: at least 50
    {994, 50},     // an ask to the player's force: a chance of at least 50
    // What a force wants.
    {364, 3},      // months of income counted against a shortage
    {365, 5000},   // gold below which a force lacks gold
    {687, 150000}, // troops above which a force wants no more
    // Favour required of each request kind (neutral favour suffices).
    {524, 50}, {525, 50}, {526, 50}, {527, 50}, {528, 50}, {529, 50},
    {530, 50}, {531, 50}, {532, 50}, {533, 50}, {534, 50}, {535, 50},
    // Envoys and treaties.
    {344, 6},      // months the player's refusal keeps a force's envoys away
    {477, 5},      // chance in percent that a clumsy envoy's success costs him his post
    {538, 12},     // months an alliance extension adds
    {539, 6},      // months a ceasefire extension adds
    {546, 6},      // an alliance with at most six months left can be extended
    {547, 3},      // a ceasefire with at most three months left can be extended
};

}  // namespace

std::span<const std::pair<int, int32_t>> NegotiationBalanceValues() { return kNegotiationValues; }

}  // namespace world
