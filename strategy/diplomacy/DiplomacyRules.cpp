/*
 * Registers one forwarder for forces and one for tribes as the negotiation operations; each passes
 * its arguments on unchanged, so nothing is negotiated until an installed operation is called.
 */
#include "strategy/diplomacy/DiplomacyRules.h"

#include "strategy/diplomacy/ForceNegotiation.h"
#include "strategy/diplomacy/TribeNegotiation.h"
#include "strategy/turn/NegotiationOperations.h"

namespace {

void WithForce(CGameData& db, int32_t force, CActionUnit& unit, int32_t target, IForceMap* map) {
    RunForceNegotiation(db, force, unit, target, map);
}

void WithTribe(CGameData& db, int32_t force, CActionUnit& unit, int32_t tribe, IForceMap* map) {
    RunForeignTribeNegotiation(db, force, unit, tribe, map);
}

}  // namespace

void InstallDiplomacyRules() { SetNegotiationOperations({&WithForce, &WithTribe}); }
