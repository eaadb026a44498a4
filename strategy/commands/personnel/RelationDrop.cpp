/*
 * Subtracts before clamping, so a stored relation of 60 ends at 0 and 250 ends at 150.
 */
#include "strategy/commands/personnel/RelationDrop.h"

#include "data/records/Force.h"

void DropRelationTowards(CForce& force, int32_t otherForce) {
    if (otherForce < 0 || otherForce >= kForceCount) return;
    const int32_t lowered = force.Get(ForceField::relation, otherForce) - 100;
    force.SetRelationValue(lowered < 0 ? 0 : lowered, otherForce);
}
