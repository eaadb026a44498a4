// The negotiation a diplomatic mission opens when it reaches its target. The
// diplomacy rules install both operations at start-up; a call to one that is
// not installed is reported as a missing rule operation (data/RuleHooks.h:
// the error log, then the handler, which tests turn into a failure) and does
// nothing.
#pragma once

#include <cstdint>

class CActionUnit;
class CGameData;
class IForceMap;

struct NegotiationOperations {
    // The envoys of the unit meet the target force (0-39); map may be null.
    void (*negotiateWithForce)(CGameData& db, int32_t force, CActionUnit& unit, int32_t targetForce,
                               IForceMap* map) = nullptr;
    // The envoys meet foreign tribe 0-5.
    void (*negotiateWithForeignTribe)(CGameData& db, int32_t force, CActionUnit& unit, int32_t tribe,
                                      IForceMap* map) = nullptr;
};

const NegotiationOperations& GetNegotiationOperations();
// Installs a whole set; returns the previous one.
NegotiationOperations SetNegotiationOperations(const NegotiationOperations& operations);

void NegotiateWithForce(CGameData& db, int32_t force, CActionUnit& unit, int32_t targetForce, IForceMap* map);
void NegotiateWithForeignTribe(CGameData& db, int32_t force, CActionUnit& unit, int32_t tribe, IForceMap* map);
