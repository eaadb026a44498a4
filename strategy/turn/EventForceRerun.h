// The events' rerun of a force's strategic AI (script command 109, after the
// command has refreshed the city links): with an AI manager, every algorithm
// is enabled, the force's AI runs once district by district, every move and
// return of the force finishes at once, the officers of every city of the
// force are posted to its facilities, and the algorithms are disabled again.
// Without a manager, or for a force that does not exist, nothing happens.
#pragma once

#include <cstdint>

class CGameData;
class StrategyAiManager;

void RerunForceAiForEvents(StrategyAiManager* manager, CGameData& db, int32_t force);
// Command 109 reruns the force through the program's AI manager.
void InstallEventForceRerun();
