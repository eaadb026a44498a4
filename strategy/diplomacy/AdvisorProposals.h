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
// A city of the ruler's district facing a hostile neighbour, from the most
// urgent list: weakly held (defence strength below 1000), the target of a
// neighbour's reinforcement, outmatched by a force that may attack it, or
// outmatched by one whose treaty is ending. Number 0: the district's food.
int32_t AdviseCityDefence(CGameData& db, int32_t force, int32_t advisor);
int32_t AdviseDistrictDeficit(CGameData& db, int32_t force, int32_t advisor);
int32_t AdviseFood(CGameData& db, int32_t force, int32_t advisor);
int32_t AdviseTroops(CGameData& db, int32_t force, int32_t advisor);
int32_t AdviseSurrenderTarget(CGameData& db, int32_t force, int32_t advisor);
// A city of the ruler's district, when the stipends of the officers in its
// cities pass 1000, where no search is under way and a free officer fit to
// serve the district could be won over by its best politician; never the city
// named last.
int32_t AdviseTalentSearch(CGameData& db, int32_t force, int32_t advisor);
// A city of the ruler's district where a treasure lies unowned, when an
// officer with skill 5 stands in the district and no search with one is
// under way there; never the city named last.
int32_t AdviseTreasureSearch(CGameData& db, int32_t force, int32_t advisor);
// Every district of the force not led by its ruler whose gold and gold
// balance together are negative: its viceroy warns the ruler.
int32_t WarnDistrictGoldDeficit(CGameData& db, int32_t force, int32_t advisor);

// The least of the city's troops, the troops its six best commanders could
// lead and what its holder's food can feed.
int32_t GetCityDefenceStrength(CGameData& db, int32_t city);
// Some force means to reinforce another against the city and both border it.
bool IsCityTargetOfReinforcement(CGameData& db, int32_t city);
// The city holds fewer troops than balance parameter 433 and a neighbour of a
// force that may attack its holder (treatyEnding 0) or whose treaty with it is
// ending (1) is strong, well fed, settled and outnumbers it by the attack margin.
bool IsCityOutmatched(CGameData& db, int32_t city, int32_t treatyEnding);

// The month from which a topic may speak again after speaking now: the
// elapsed months plus the wait, kept within 0-32767.
int32_t NextAdviceMonth(int32_t elapsed, int32_t wait);
