// Whether one officer may speak familiarly to another and whether he must
// defer to him: from family ties, sworn brotherhood, age, marriage, the
// ruler's position and the court rank.
#pragma once

#include <cstdint>

class CGameData;

// Both belong to forces 0-39 and to the same one.
int32_t AreInSameForce(CGameData& db, int32_t a, int32_t b);
// The age of a is at least that of b (0 when either is missing).
int32_t IsAtLeastAsOld(CGameData& db, int32_t a, int32_t b);
// Both exist and a is younger than b.
int32_t IsYounger(CGameData& db, int32_t a, int32_t b);
// 1 when the speaker may treat the other familiarly; 0 for a missing officer
// or the same officer twice.
int32_t AreOfficersIntimate(CGameData& db, int32_t speaker, int32_t other);
// 1 when the speaker must defer to the other; 0 for a missing officer or the
// same officer twice.
int32_t OfficerDefersTo(CGameData& db, int32_t speaker, int32_t other);
