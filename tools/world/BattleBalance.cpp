#include "tools/world/BattleBalance.h"

#include <vector>

#include "tools/world/WorldTables.h"

namespace world {

namespace {

// Distances are in battlefield units (a ground cell is 50 across), times and
// periods in battle clock units (the clock falls by 100 a tick, ten ticks a
// second at normal speed), factors in tenths and shares in percent.
const std::pair<int, int32_t> kValues[] = {
    // Seeing and reaching. A camp sees enemy units within 600 (twelve cells): off water and
    // closed ground, enemy units are sighted only that way, by forts, by a chase or as an
    // order's target. An enemy within 300 of a camp threatens it. A soldier strikes a soldier
    // within 160, a little over three cells, so units standing side by side fight and a
    // camp's square is struck from the ground before it. A splash strikes units within 150;
    // a fort's support widens a unit's sight by a fifth. A gate is struck from a zone of 3 by
    // 4 cells.
    {213, 600}, {247, 300}, {212, 160}, {1158, 150}, {552, 120}, {585, 3}, {586, 4},
    // Forts: a fort's ground is a square of six cells, 150 from its centre to its edge. A
    // large fort sees the attackers within 600 and shoots at the enemy units within 500, a
    // small one (which also backs its side's units within its sight) 400 and 300; a volley
    // every 1,000 (a second), each of power 50 against the defence and 50 of armour.
    {556, 600}, {557, 400}, {564, 500}, {565, 300}, {248, 1000}, {176, 50}, {178, 50},
    // Marching: a unit's speed lies between 20 and 60 (a step of half that a tick, 10 to 30
    // units), a leader without troops goes at 40; the fast march and skill 12 make it half
    // again and a fifth faster, a fort's support a fifth; plan 18 of the enemy halves it,
    // the side's own plan 34 adds 10. A unit stepping aside from a friend moves two cells.
    {249, 20}, {214, 60}, {195, 40}, {246, 15}, {199, 12}, {625, 120}, {198, 50}, {733, 10}, {584, 2},
    // Combat values in tenths: a confused unit fights at 8 (whole again with skill 17), on
    // ground of flag 0x80000 at 12; missiles over ground of flag 0x2000 count 12, from land
    // onto water 8; skills 14 and 15 add a fifth to reach and siege, skill 16 adds 20 to the
    // siege troops' values.
    {183, 8}, {204, 2}, {188, 12}, {185, 12}, {186, 8}, {200, 12}, {201, 12}, {202, 20},
    // Bonuses: a unit in its last stand defends with 50 more, the side's plan 17 adds 20 to
    // the attack base, a fort's attack support and its twelfth support add 5.
    {156, 50}, {197, 20}, {551, 5}, {869, 5},
    // Ordinary hits: (difference + 50) x (both units' troops + 1,000) / 500, plus the troops
    // / 20, in percent by the attack types (type 0 on type 2 at 140, type 1 on type 0 at 130,
    // type 2 on type 1 at 120); missiles at full strength; each friend crowding the struck
    // unit takes a tenth off (100 / (100 + 10 a friend)).
    {179, 500}, {229, 20}, {250, 120}, {251, 130}, {252, 140}, {219, 10}, {216, 100}, {217, 100}, {218, 10},
    // Charges: 2 a point of war plus (war and difference squared) x (troops + 1,000) / 200
    // and the troops' term ten times over for every attack type, from 1 to 3,000 a charge;
    // troop kind 2 on ground of flag 0x2000 at 120 percent; a strike adds one and a half
    // times the damage, twice in the last stand; charges of effect kinds 3 and 7 at 120 and
    // 130 percent, a siege charge on a camp at 150; a splash at a quarter.
    {194, 2}, {228, 200}, {230, 1}, {181, 3000}, {189, 10}, {190, 10}, {191, 10}, {192, 120},
    {158, 15}, {157, 20}, {714, 120}, {820, 130}, {715, 150}, {713, 4},
    // Camps, gates and forts: a camp is struck every 2,000 (two seconds; the gates of a siege
    // every 2,500). A strike takes (the attack base - the armour + 100) x the siege attack / 10
    // of the camp's reserve, times (R + 100,000 + the unit's troops) / 100,000, R being the
    // reserve in a war (counted up to 100,000) and five times the unit's troops out of one: a
    // reserve at most doubles the strike, so twice the reserve stands nearly twice the strikes.
    // The armour is 1 x (100 + 10 percent, in war and out) / 100; the enemy's plan 13 keeps the
    // whole damage; forts and gates take the whole siege damage.
    {174, 2000}, {587, 2500}, {175, 100000}, {177, 1}, {196, 100}, {1165, 10}, {1167, 10}, {609, 100}, {626, 100},
    // Losses: three tenths of the troops lost are wounded (and of a camp's reserve lost go to
    // its second pool; half against a foreign tribe). Attrition and field healing come every
    // 20 ticks, attrition at a tenth of the side's strength.
    {160, 30}, {1168, 50}, {554, 20}, {555, 20}, {561, 100}, {562, 10},
    // A leader without troops: every hit lowers his morale by (150 - the striker's war) / 10,
    // at least 5, a missile hit by half that; withdrawn at his camp he waits 30 before he
    // returns. Defeated, he is captured when a roll of 100 falls below 10 a step of the
    // capture options (20 added to the roll when asked) or, at the last, below 40 less his war
    // (10 more off when asked).
    {205, 150}, {206, 10}, {207, 2}, {208, 3000}, {209, 10}, {210, 20}, {211, 40}, {226, 10},
    // Confusion: half of the wise resist; an ambush confuses for 3,000 (three seconds, more
    // with the ambusher's wit), a confusing charge for 2,000, a stunning one for 1,500, a lost
    // duel for 4,000; a frenzy lasts 3,000.
    {630, 50}, {225, 3000}, {818, 2000}, {819, 1500}, {273, 4000}, {790, 3000},
    // Secret plans: under plan 30 a fifth of the enemy's troops go to its reserve, plan 31
    // adds 10 to siege, plan 33 gives back 30 percent of the second count and moves 40 percent
    // of the second pool to the reserve, plan 32 fills the gauges by 30 and takes 20.
    {728, 20}, {729, 10}, {731, 30}, {732, 40}, {1156, 30}, {1157, 20},
};

}  // namespace

std::span<const std::pair<int, int32_t>> BattleBalanceValues() {
    // The combos' thresholds and weights as the sample world has them.
    static const std::vector<std::pair<int, int32_t>> all = [] {
        std::vector<std::pair<int, int32_t>> v(std::begin(kValues), std::end(kValues));
        for (const auto& p : ComboBalanceValues()) v.push_back(p);
        return v;
    }();
    return all;
}

}  // namespace world
