/*
 * Checks the force and its ruler before writing anything, then rewrites the player flag across all
 * forces in one pass, so one stays marked, and leaves spectator mode.
 */
#include "strategy/turn/TakeOver.h"

#include "data/GameData.h"
#include "data/records/Force.h"
#include "rules/core/SharedQueries.h"
#include "ui/SpectatorMode.h"

bool TakeOverForceAsPlayer(CGameData& db, int32_t force) {
    CForce* taken = FindForce(db, force);
    if (!taken || !FindPerson(db, taken->Get(ForceField::ruler))) return false;
    for (int32_t f = 0; f < kForceCount; ++f)
        if (CForce* other = FindForce(db, f)) other->Set(ForceField::isPlayer, f == force ? 1 : 0);
    SetSpectatorMode(false);
    return true;
}
