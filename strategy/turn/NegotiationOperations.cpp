/*
 * Forwards negotiation calls to one shared pair of function pointers, which stay null until a set
 * is installed.
 */
#include "strategy/turn/NegotiationOperations.h"

#include "data/RuleHooks.h"

namespace {
NegotiationOperations g_operations;
}  // namespace

const NegotiationOperations& GetNegotiationOperations() { return g_operations; }

NegotiationOperations SetNegotiationOperations(const NegotiationOperations& operations) {
    const NegotiationOperations old = g_operations;
    // Both pointers are replaced together, so changing one means starting from a copy of the
    // current set. Passing the returned set back in restores the earlier state.
    g_operations = operations;
    return old;
}

void NegotiateWithForce(CGameData& db, int32_t force, CActionUnit& unit, int32_t targetForce, IForceMap* map) {
    if (!g_operations.negotiateWithForce) return ReportMissingRuleHook("negotiateWithForce");
    g_operations.negotiateWithForce(db, force, unit, targetForce, map);
}

void NegotiateWithForeignTribe(CGameData& db, int32_t force, CActionUnit& unit, int32_t tribe, IForceMap* map) {
    if (!g_operations.negotiateWithForeignTribe) return ReportMissingRuleHook("negotiateWithForeignTribe");
    g_operations.negotiateWithForeignTribe(db, force, unit, tribe, map);
}
