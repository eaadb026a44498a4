/*
 * Estimates how many turns a foreign tribe needs to reach a city. The reach calculation searches
 * the army table first: a tribe with an army in the field is measured from that army's city, and
 * only without one from its home city. Both cases take the turns from the same lookup.
 */
#include "rules/diplomacy/ForeignTribes.h"

#include "data/GameData.h"
#include "rules/forces/Distances.h"

int32_t FindForeignerArmyInField(CGameData& db, int32_t foreignForce) {
    CForeignerGunzeiElement& armies = db.GetForeignerGunzeiElement();
    for (uint32_t a = 0; a < CForeignerGunzeiElement::kCapacity; ++a) {
        const CForeignerGunzei* army = armies.GetForeignerGunzei(a);
        // Empty slots are skipped, and the lowest matching slot wins.
        if (army && army->IsInField() && army->GetForeignForceId(db) == foreignForce) return static_cast<int32_t>(a);
    }
    return -1;
}

int32_t ForeignerCanReachCity(CGameData& db, const CForeignerForce& force, int32_t city) {
    const int32_t tribe = force.GetId();
    if (tribe <= 0 || tribe >= kForeignTribeCount) return 0;
    if (!db.GetCityElement().GetCity(static_cast<uint32_t>(city))) return 0;
    const int32_t a = FindForeignerArmyInField(db, tribe);
    if (a >= 0) {
        const CForeignerGunzei* army = db.GetForeignerGunzeiElement().GetForeignerGunzei(static_cast<uint32_t>(a));
        const int32_t at = army->Get(ForeignerGunzeiField::cityId);
        if (at == city) return 0;
        return TransportTurnsFromTable(db, city, at, 0);
    }
    const int32_t home = kForeignTribeHomeCity[static_cast<std::size_t>(tribe)];
    if (!db.GetCityElement().GetCity(static_cast<uint32_t>(home))) return 0;
    return TransportTurnsFromTable(db, city, home, 1);
}
