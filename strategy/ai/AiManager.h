// Running the strategic AI: the manager's algorithm objects and enable table,
// the analysis of a force before each of its districts, and the run of one
// force's turn district by district in the fixed order of 26 steps. Every
// entry point takes the manager (GetStrategyAiManager() in the program) and
// does nothing when it is null.
#pragma once

#include <array>
#include <cstdint>

class CForce;
class IForceMap;
class StrategyAiManager;

inline constexpr int kAiPrioritySteps = 26;
// The algorithm index of each step. Officer posting (17) runs three times:
// after prisoner disposal, after the moves, transports, recruitment and
// manufacture, and after construction.
inline constexpr std::array<int32_t, kAiPrioritySteps> kAlgoPriorityTable{
    0, 17, 1, 2, 23, 20, 5, 6, 9, 11, 12, 10, 21, 22, 13, 14, 15, 16, 17, 7, 8, 3, 4, 18, 17, 19};
// A frame runs between two steps once more than this many milliseconds have passed.
inline constexpr uint32_t kAiFrameIntervalMs = 33;

// Makes the algorithm objects (an index without an algorithm keeps a null
// object) and clears the enable table and the analysis.
void BuildAiManager(StrategyAiManager* manager);
// Enables every algorithm that has an object and links it to the manager; 1,
// or 0 without a manager.
int32_t EnableAllStrategyAlgos(StrategyAiManager* manager);
void DisableAllStrategyAlgos(StrategyAiManager* manager);

// Refreshes the analysis tables for the force: fronts and exposed cities,
// rear-support and behind-front cities, attackable neighbours and their
// strengths, the force sums, facility costs, the kind-5 level total, the
// amounts on their way, the committed money and the city technologies. Hands
// the rear-support, exposed and behind-exposed tables to the city sort keys.
// Returns 1, or 0 (nothing touched) without a manager or force.
int32_t PrepareDistrictAi(StrategyAiManager* manager, CForce* force);

// A city of the last analysis that is behind an exposed city but neither
// exposed itself nor a rear-support city (what city sort key 12 reads).
// False for a city outside 0-39 or without a manager.
bool IsBehindOnlyCity(int32_t city, const StrategyAiManager* manager);

// The AI of one force: for each district, the analysis, then (unless it is
// the player's ruler district) the enabled algorithms in priority order with a
// frame whenever more than 33 ms have passed; a non-zero game-state word ends
// the district's remaining steps. In spectator mode the map is busy meanwhile.
void RunStrategyAlgos(StrategyAiManager* manager, CForce* force, IForceMap* map);
// For every district of the force: the analysis, then the officer moves when
// enabled (no map, no frames, no game-state test).
void RunIdouAlgoForForce(StrategyAiManager* manager, CForce* force);
// An AI force's turn: enable, run, disable.
void RunAiTurnAlgos(StrategyAiManager* manager, CForce* force, IForceMap* map);
