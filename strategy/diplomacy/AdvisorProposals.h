// The advisor's monthly advice to the player's force: at the start of the
// player's turn, from the second month on, the topics are tried in a fixed
// order and the first that speaks ends the round. A topic that spoke is
// silent for six months, and the topics that name a force never name the
// same one twice in a row. The memory lives in the progress record.
#pragma once

#include <cstdint>

class CGameData;

// 1 when a topic spoke.
int32_t RunAdvisorProposals(CGameData& db, int32_t force);

// The topics (each 1 when it spoke); advisor is the speaker.
int32_t AdviseDistrictDeficit(CGameData& db, int32_t force, int32_t advisor);
int32_t AdviseFood(CGameData& db, int32_t force, int32_t advisor);
int32_t AdviseTroops(CGameData& db, int32_t force, int32_t advisor);
int32_t AdviseSurrenderTarget(CGameData& db, int32_t force, int32_t advisor);
// A city of the ruler's district where a treasure lies unowned, when an
// officer with skill 5 stands in the district and no search with one is
// under way there; never the city named last.
int32_t AdviseTreasureSearch(CGameData& db, int32_t force, int32_t advisor);
// Every district of the force not led by its ruler whose gold and gold
// balance together are negative: its viceroy warns the ruler.
int32_t WarnDistrictGoldDeficit(CGameData& db, int32_t force, int32_t advisor);

// The month from which a topic may speak again after speaking now: the
// elapsed months plus the wait, kept within 0-32767.
int32_t NextAdviceMonth(int32_t elapsed, int32_t wait);
