// An officer leaves the game for good (death of age, execution, events):
// every tie other officers have to him is erased, his posts go to successors
// (force or foreign-tribe ruler, viceroy, governor), his treasures are handed
// on, his action unit ends and he is dead. A force whose ruler dies without
// any heir ends.
#pragma once

#include <cstdint>

class CForce;
class CGameData;

// officer 0-1499 (others do nothing); successor: the heir of his ruler post,
// -1 to find one; quiet: no messages (and a quiet disbanding of his unit);
// keepRankEffects: the heir's new court rank is stored without its effects.
void RemoveOfficer(CGameData& db, int32_t officer, int32_t successor, int32_t quiet, int32_t keepRankEffects);

// The player chooses the heir of the force's ruler `officer` in a list: a
// candidate from another district needs a confirmation (and moves the
// force's seat), any other the plain one; a "no" shows the list again. A
// cancelled list takes the first heir of the succession order. -1 when the
// force has no candidate.
int32_t ChooseRulerSuccessor(CGameData& db, int32_t officer, int32_t force);

// -1 stores none, 0 and below 0, above 1499 1499.
void SetForceRuler(CForce& force, int32_t id);
