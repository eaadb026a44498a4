#include "tools/world/WarBalance.h"

namespace world {

namespace {

const std::pair<int, int32_t> kWarValues[] = {
    // When the computer forces go to war.
    {111, 12},      // months of peace at the start before any sortie: 12 to 15, the least for the ablest ruler
    {122, 3},       // months at the start before officers move to the front
    {123, 3},       // months at the start before troops and goods are carried to the front
    {489, 3},       // a treaty that ends within three months leaves the border open
    // Troops that make a sortie worth while.
    {31, 1000},     // the least troops of a unit, a sortie and a garrison; a city below it is easy prey
    {94, 5000},     // the least troops a city must hold, and an attack must bring, to sortie
    {96, 5000},     // troops a unit leads: an army has one unit for each 5,000 it brings
    {97, 1000},     // the least reserve an army keeps behind its units
    // The army's size.
    {52, 6},        // the units an army holds
    {53, 5},        // the officers (units) a sortie sends at most; five times 30,000 troops at most
    // The garrison a city keeps against its strongest other enemy neighbour: 30 percent of that
    // neighbour's troops, 10 more per level of the ruler's ability, up to 25 more for a city with
    // weak defences; at least 2,000.
    {84, 30},
    {85, 10},
    {86, 2000},
    // Food kept back from an army: a tenth of a month of the front cities' rations stays in the
    // district (percent).
    {93, 10},
    // The defence an attack expects is counted up to a cap: an able ruler weighs more of it
    // (levels 0, 1 and 2 of the ruler's ability), the ablest all of it unless his force is
    // half again as strong as the defender's.
    {643, 30000},
    {644, 60000},
    {645, 100000},
    {637, 150000},
    // The strength an attack must have (percent of the expected defence): 110, plus up to 45 for
    // a city whose defences stand whole against an able defender; 80 for a coalition's war on
    // its target.
    {87, 110},
    {88, 15},
    {89, 80},
    // An attack that outnumbers the expected defence by half sets out at once (percent).
    {772, 150},
    // A city is open to a siege when its wounded reach 5,000, an attack stays below one and a half
    // times its troops and recovering wounded, and a month's recovery is at least a tenth of the
    // attack (percent); plan 20 also takes a city of 5,000 wounded and 10,000 troops.
    {770, 5000},
    {771, 10000},
    {773, 10},
    // An unowned city is taken by a city with two officers.
    {636, 2},
    // The plans that weaken a defender: plan 6 when the attack exceeds the defence by 5,000;
    // plan 22 against two officers of war ability 80 (one on the second pass); plan 23 against
    // seven of the defender's techniques (each counted up to 5) summing to 15 (10 on the second
    // pass).
    {1164, 5000},
    {775, 80},
    {776, 2},
    {1162, 1},
    {806, 5},
    {774, 15},
    {1161, 10},
    // Troops an attack may add when another city of the force borders the target, and that the
    // defence reserve adds to its officers' troops.
    {1172, 20000},
    {1173, 10000},
    // Armies against cities with the great-army techniques 36 and 35: the attack is counted up
    // to five times 30,000 and 100,000 (36) or 50,000 (35) more, the defence up to its officers'
    // troops and as much more.
    {900, 100000},
    {901, 50000},
    {898, 100000},
    {899, 50000},
    // Barracks: each point of the working officer's ability adds 18/800 of the shaped output,
    // as the markets and farms count theirs; the staffed facilities yield 70 percent of their
    // shaped output (with the barracks' base output of 150 a level, tools/world/WorldFacilities,
    // an officer of ability 70 raises about 150 troops a month at level 1, 650 at level 5).
    {628, 18},
    {629, 800},
    {280, 100},
};

}  // namespace

std::span<const std::pair<int, int32_t>> WarBalanceValues() { return kWarValues; }

}  // namespace world
