// Records the command rules read that the default worlds leave empty: hidden
// officers in the cities that have a search facility, the plans' stratagem
// skill and own-plan cost, treasures of every effect kind with a skill,
// officers holding court ranks, and prisoners held in the forces' capitals;
// and those the strategic AI reads: treasures in the forces' stores,
// running secret plans with plan points, ceasefire counters between
// bordering forces and the AI option.
// Each is an option of the world (off by default, so every other world stays
// byte for byte as it was); CWorldBuilder::Build fills them last and draws no
// random numbers for them.
#pragma once

class CGameData;
struct WorldOptions;

void FillWorldCommandRecords(CGameData& data, const WorldOptions& options);
