// The synthetic world's officer ties, force plans, city technologies and rule
// tables: troop types, tactics, secret plans, skills, techniques, court ranks,
// city types, kingdoms, combos, petitions, trainings and recollection kinds,
// with sensible values every rule can read. CWorldBuilder::Build calls it
// after the records it fills itself.
#pragma once

#include <cstdint>

class CGameData;
struct WorldOptions;
struct WorldMap;

void FillWorldTables(CGameData& data, const WorldOptions& options, const WorldMap& map);
