// The advisor's first-time explanations: the first time the player meets a
// screen or a situation, the advisor of the player's force explains it once in
// the rule message window. Each explanation has a flag in the progress record
// (saved with the game) and never shows again once given; the advice setting
// switches them off as a whole. After each, the closing explanation of the
// basics follows once all ten basics were explained.
#pragma once

#include <cstdint>

class CGameData;

// Flag indexes (progress field `explained`).
enum class Explanation : int32_t {
    FirstMonth = 0,
    TurnStart = 1,
    CommandPanel = 2,
    SecondMonth = 3,
    ScreenA = 4,
    CityCommands = 5,
    TurnStartB = 6,
    MainScreenEvent = 7,
    Negotiation = 8,
    Rewards = 9,
    ScreenB = 10,
    Sortie = 11,
    ScreenC = 12,
    BasicsComplete = 13,
    TurnStartC = 14,
    CityDevelopment = 15,
};

bool IsExplained(CGameData& db, Explanation e);
// Gives the explanation to the player's force when it is due; 1 when it was given.
int32_t Explain(CGameData& db, int32_t force, Explanation e);
// The negotiation's explanation: the advisor speaks when officer is -1; else
// the generic aide, or the officer himself when he is not a ruler, not close
// to the player's ruler and not of trait 15.
int32_t ExplainNegotiation(CGameData& db, int32_t force, int32_t officer);
// From the city details panel (not while the player only watches).
int32_t ExplainCityDevelopment(CGameData& db);

// The steps of the opening guidance still pending (0 with advice off).
int32_t IsFirstGuidancePending(CGameData& db);
int32_t IsSecondGuidancePending(CGameData& db);
int32_t IsFacilityGuidancePending(CGameData& db, int32_t force);
