// A force's target list (the goal its AI pursues: a force, or up to 40 cities)
// and the kingdom titles: which are free, whether one is held, and the grant
// by the title rule (the force's preferred title when free, else a seeded draw
// among the free titles 5-34).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class CGameData;

// The list switches to mode 1 (its cities cleared when it was in another
// mode) and names the target force. Nothing for a force that is not alive.
void SetForceTargetForce(CGameData& db, int32_t force, int32_t target);
// The list switches to mode 2 (force none, cities cleared) when in another
// mode; the city joins the first free entry unless already listed or full.
void AddForceTargetCity(CGameData& db, int32_t force, int32_t city);
// Mode 0, force none, every entry free (onlyWhenSet: only when the mode is not 0).
void EndForceTargets(CGameData& db, int32_t force, bool onlyWhenSet);

// The cities the force's AI aims at: every city once the historical
// restraints are lifted or in mode 0, the cities of the target force's
// districts in mode 1, the stored list in mode 2 (empty, repeated and bad
// entries skipped), none in other modes or for a missing force. ids gets them
// (id order in modes 0 and 1, list order in mode 2); returns their count.
int32_t ListTargetCities(CGameData& db, int32_t force, std::span<int32_t, 40> ids);

// The same cities marked 1 in marks (the rest 0). Returns the stored mode,
// which the callers test apart from the free-war stage (0 for a missing
// force, which marks nothing).
int32_t MarkForceTargetCities(CGameData& db, int32_t force, std::span<uint8_t, 40> marks);

// Titles first..last (within 0-42) that no living force holds, in id order.
std::vector<int32_t> ListFreeKingdomTitles(CGameData& db, int32_t first, int32_t last);
bool IsKingdomTitleHeld(CGameData& db, int32_t title);
// Gives the living force a title by the grant rule; returns it, or -1 when none is free.
int32_t GrantKingdomTitle(CGameData& db, int32_t force);
