// The foreign-tribe command: an officer of a city of the player's own district
// goes as envoy to one of the six foreign tribes; his unit (a diplomacy unit
// aimed at the tribe) carries the mission out when its months have run down.
// The foreign-tribe dialog and the AI (its IssueTribeDeal) give their
// decisions to IssueForeignTribeOrder. The officer candidates are the
// diplomacy command's (ListEnvoyCandidates).
#pragma once

#include <cstdint>
#include <span>

class CGameData;
struct CommandReason;

inline constexpr int32_t kTribeNoticeMessage = 11424;

// The foreign-tribe dialog's decision (ids, -1 none). The dialog leaves both
// extra values at -1; the AI gives the deal kind and its argument. The first
// is kept only for envoys of computer-run forces.
struct ForeignTribeDecision {
    int32_t officer = -1;
    int32_t city = -1;
    int32_t tribe = -1;  // 0-5
    int32_t months = 0;
    int32_t extraA = -1;
    int32_t extraB = -1;
};

// 1 when an envoy can be sent to a tribe from the city; 0 with the reason
// stored: 10208 not a city of the player's own district, 10285 nobody free
// to go, 10197 every tribe already has an envoy of the force (or none
// exists). A city that names no city or whose force is missing gives 0
// without a reason.
int32_t CheckIminzokuCommand(CGameData& db, int32_t city, CommandReason* reason);

// The tribes the city's force can address, quickest to reach the city first
// (the months of ForeignTribeMonths), ties by tribe. The list windows'
// reference city becomes the city. Returns the count.
int32_t ListForeignTribeTargets(CGameData& db, int32_t city, std::span<int32_t, 6> out);
// Months the tribe needs to reach the city (0 when it cannot).
int32_t ForeignTribeMonths(CGameData& db, int32_t city, int32_t tribe);

// Creates the envoy's unit, then, for a player district, the envoy announces
// it; the force's pending tribe deals are summed again for the AI. An officer
// or city that names no record, an officer without a district, a tribe
// outside 0-5 or one that does not exist, or a full unit table refuses with
// nothing changed.
bool IssueForeignTribeOrder(CGameData& db, const ForeignTribeDecision& decision);
