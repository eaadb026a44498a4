// The duel tests' small fixtures: a card table of three kinds in a circle, the
// balance values and a duelling unit with its person.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "battle/duel/SingleCombatRules.h"

namespace dkit {

// Kinds 0..2 of types 0..2: 0 beats 1, 1 beats 2, 2 beats 0; a kind against itself ties.
inline battle::DuelCardTable TestCards() {
    battle::DuelCardTable t;
    for (int32_t k = 0; k < 3; ++k) {
        t.present[k] = true;
        t.type[k] = k;
        for (int32_t v = 0; v < 8; ++v) t.affinity[k][v] = 0;
        t.affinity[k][k] = 2;
        t.affinity[k][(k + 1) % 3] = 3;
        t.affinity[k][(k + 2) % 3] = 1;
    }
    return t;
}

inline battle::DuelParams TestParams() {
    battle::DuelParams p;
    p.troopTerm = 20;
    p.ownTroopTerm = 30;
    p.dislike = 7;
    p.ruler = 11;
    p.threshold = 5;
    p.chanceRange = 99;
    p.warTerm = 10;
    p.weightTop = 100;
    p.warBonus = 1;
    p.specialBonus = 5;
    p.specialWar = 3;
    p.strikeFactor = 2;
    p.specialRange = 20;
    return p;
}

inline battle::DuelUnitView Unit(int32_t slot, int32_t side, int32_t war, int32_t troops) {
    battle::DuelUnitView u;
    u.exists = true;
    u.slot = slot;
    u.side = side;
    u.army = side * 10;
    u.troops = troops;
    u.war = u.effectiveWar = war;
    u.leadership = 70;
    u.intelligence = 60;
    u.grade = 3;
    u.officer = slot + 100;
    u.hasPerson = true;
    u.personLeadership = 71;
    u.personWar = war;
    u.personIntelligence = 61;
    return u;
}

// A play of one kind with its strengths and a special move (none by default).
inline battle::SingleCombatPlay MakePlay(int32_t kind, std::initializer_list<int32_t> strengths,
                                         int32_t special = battle::kNoCard) {
    battle::SingleCombatPlay p;
    p.kind = static_cast<uint8_t>(kind);
    std::size_t i = 0;
    for (int32_t s : strengths)
        if (i < p.strength.size()) p.strength[i++] = static_cast<uint8_t>(s);
    p.special = static_cast<uint8_t>(special);
    return p;
}

}  // namespace dkit
