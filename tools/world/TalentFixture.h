// The talent promotion fixture on a built world: one force becomes the
// player's and its cities hold finished facilities of the five kinds that
// host the talent discovery (0, 2, 4, 5, 7), of the world's level-1 types.
#pragma once

#include <cstdint>

class CGameData;

// Call after CWorldBuilder::Build and before the database reset.
void MakeTalentPlayerFixture(CGameData& data, int32_t force);
