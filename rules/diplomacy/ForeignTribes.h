// Foreign-tribe rules that need the city distances.
#pragma once

#include <cstdint>

class CForeignerForce;
class CGameData;

// Turns the tribe needs to reach a city, 0 when it cannot be given (tribe 0,
// a missing city, an army already there, a missing home city). With its army
// in the field the journey starts at the army's city; otherwise at the
// tribe's home city, one step further.
int32_t ForeignerCanReachCity(CGameData& db, const CForeignerForce& force, int32_t city);
// The army of the foreign force that is in the field, -1 when none.
int32_t FindForeignerArmyInField(CGameData& db, int32_t foreignForce);
