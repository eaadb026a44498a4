// The synthetic world's six foreign tribes: each has an area of cities, a
// standing toward every force, a foreign force ruled by one of officers
// 1367-1372 with one to three of officers 1354, 1355 and 1360-1366 and its heir
// (1373, 1379, ... 1403, the row before its reserve) serving it, a foreign
// district and city, an army out of the field and a reserve of five officers for
// new armies. The officers of the range whom the game sets apart are no tribe's,
// each with a face of his own: the messenger who speaks the game's announcements
// (1350), the herald of an army at a city and of the reinforcements' banner
// (1351), the city guide's speakers (1352, 1356-1359) and the official and
// instructor of the talent screens (1353). Also the tribes' invasion chances,
// which the sample data set stores as resource 1550.
#pragma once

#include <cstdint>
#include <vector>

class CGameData;
struct WorldOptions;

void FillWorldTribes(CGameData& data, const WorldOptions& options);
// The row the tribes leave free after the last reserve (1409): the practice
// battles' strategist, who never appears in the game.
void FillPracticeOfficers(CGameData& data, const WorldOptions& options);
// The 24 invasion chances in percent (4 x foreign force + season).
std::vector<uint8_t> BuildInvasionTable();
