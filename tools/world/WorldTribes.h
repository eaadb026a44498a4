// The synthetic world's six foreign tribes: each has an area of cities, a
// standing toward every force, a foreign force ruled by one of officers
// 1350-1373 (the others serve it), a foreign district and city, an army out
// of the field and a reserve of five officers for new armies. Also the
// tribes' invasion chances, which the sample data set stores as resource 1550.
#pragma once

#include <cstdint>
#include <vector>

class CGameData;
struct WorldOptions;

void FillWorldTribes(CGameData& data, const WorldOptions& options);
// The six rows the tribes leave free after their reserves (1379, 1385, 1391,
// 1397, 1403, 1409): officers who never appear and serve the practice battles.
void FillPracticeOfficers(CGameData& data, const WorldOptions& options);
// The 24 invasion chances in percent (4 x foreign force + season).
std::vector<uint8_t> BuildInvasionTable();
