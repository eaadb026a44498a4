/*
 * Stages a war between two neighbouring forces of a built world by writing unit, army and combo
 * records straight into the database. BuildWarFixture first picks the cities, then deals out
 * officers from OfficersOf, fills their units with SetUnit and groups them with SetArmy. The
 * foreign variant comes last because it changes armies that must already exist. The returned
 * WarFixture holds the ids that were chosen.
 */
#include "tools/world/WarFixture.h"

#include "data/records/Army.h"
#include "data/records/CityTech.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Foreigner.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "tools/world/World.h"
#include "tools/world/WorldTables.h"

namespace {

// The officers serving a force (their district belongs to it), the ruler last.
std::vector<int32_t> OfficersOf(CGameData& db, int32_t force, int32_t ruler) {
    // Ids come out in ascending order with the ruler moved to the end, so callers taking officers
    // from the front reach him last. He is added without the district check the others pass.
    std::vector<int32_t> ids;
    for (uint32_t p = 0; p < 1000; ++p) {
        const CPerson* person = db.GetPersonElement().GetPerson(p);
        const int32_t d = person ? person->Get(PersonField::district) : -1;
        const CDistrict* district = d >= 0 ? db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(d)) : nullptr;
        if (!district || district->Get(DistrictField::force) != force || static_cast<int32_t>(p) == ruler) continue;
        ids.push_back(static_cast<int32_t>(p));
    }
    if (ruler >= 0) ids.push_back(ruler);
    return ids;
}

void SetUnit(CGameData& db, int32_t officer, int32_t troopClass, int32_t troops, int32_t wounded) {
    // Unit records are indexed by officer id, so an officer has one unit and a second call for him
    // replaces the first.
    CButai& u = *db.GetButaiElement().GetButai(static_cast<uint32_t>(officer));
    u.SetRaw(ButaiField::leaderId, static_cast<uint32_t>(officer));
    u.SetRaw(ButaiField::heikaId, static_cast<uint32_t>(troopClass));
    u.SetRaw(ButaiField::troops, static_cast<uint32_t>(troops));
    u.SetRaw(ButaiField::wounded, static_cast<uint32_t>(wounded));
}

void SetArmy(CGameData& db, int32_t army, const std::vector<int32_t>& units, int32_t district, int32_t city,
             int32_t target, int32_t reserve, int32_t secondPool, int32_t strategist) {
    CGunzei& g = *db.GetGunzeiElement().GetGunzei(static_cast<uint32_t>(army));
    // The first unit's officer leads the army, so units must not be empty.
    g.SetRaw(GunzeiField::leaderId, static_cast<uint32_t>(units.front()));
    for (int k = 0; k < 10; ++k)
        g.Set(GunzeiField::unitIds, k < static_cast<int>(units.size()) ? units[static_cast<std::size_t>(k)] : -1, k);
    g.Set(GunzeiField::districtId, district);
    g.Set(GunzeiField::cityId, city);
    g.Set(GunzeiField::targetCityId, target);
    // The reserve argument goes to amount12 and secondPool to reserveTroops; the main army thus
    // holds 6000 in the first and 1000 in the second.
    g.SetRaw(GunzeiField::amount12, static_cast<uint32_t>(reserve));
    g.SetRaw(GunzeiField::reserveTroops, static_cast<uint32_t>(secondPool));
    g.Set(GunzeiField::adjutantId, strategist);
    // Clears any tribe left in the record; the foreign variant sets this field again afterwards.
    g.Set(GunzeiField::foreignDistrictId, -1);
}

}  // namespace

WarFixture BuildWarFixture(CGameData& db, const CWorldBuilder& world, const WarFixtureOptions& options) {
    WarFixture w;
    // The array's own default is zero, which would name army 0 in all twenty slots.
    w.armySlots.fill(-1);
    w.plans = {11, 31};
    const WorldMap& map = world.Map();
    // The first city (in id order) with a neighbour held by another force.
    for (int c = 0; c < map.cityCount && w.targetCity < 0; ++c) {
        // The outer loop ends once targetCity is set, so the same world gives the same pair of
        // cities each time.
        const int32_t fc = world.ForceOfCity(c);
        if (fc < 0) continue;
        for (int32_t n : map.neighbours[static_cast<std::size_t>(c)]) {
            const int32_t fn = n >= 0 ? world.ForceOfCity(n) : -1;
            if (fn < 0 || fn == fc) continue;
            w.targetCity = c;
            w.attackerCity = n;
            w.attackerForce = fn;
            w.defenderForce = fc;
            break;
        }
    }
    // No two forces share a border, for example in a world with one force: the ids stay -1 and no
    // record has been touched.
    if (w.targetCity < 0) return w;

    const std::vector<int32_t> att = OfficersOf(db, w.attackerForce, world.RulerOf(w.attackerForce));
    const std::vector<int32_t> def = OfficersOf(db, w.defenderForce, world.RulerOf(w.defenderForce));
    // The attacker needs 7 + 2 unit officers and a strategist, ten in all; with exactly ten, the
    // strategist is the ruler. The defender needs three units, a strategist and the possible
    // tribal ruler, and the sixth keeps its own ruler out of these roles. On this return the
    // cities and forces are set, but the unit lists are empty and every army slot is -1.
    if (att.size() < 10 || def.size() < 6) return w;
    w.mainUnits.assign(att.begin(), att.begin() + 7);
    w.secondUnits.assign(att.begin() + 7, att.begin() + 9);
    w.attackerStrategist = att[9];
    w.defenderUnits.assign(def.begin(), def.begin() + 3);
    w.defenderStrategist = def[3];

    for (std::size_t k = 0; k < w.mainUnits.size(); ++k) {
        // Troops run 1000, 1100, 1200, 0, 1400, 1500, 1600, or 7800 together. The empty unit at
        // index 3 still has 30 wounded.
        const int32_t troops = static_cast<int>(k) == WarFixture::kEmptyUnitSlot ? 0 : 1000 + 100 * static_cast<int32_t>(k);
        SetUnit(db, w.mainUnits[k], static_cast<int32_t>(k % 3), troops, 10 * static_cast<int32_t>(k));
    }
    for (std::size_t k = 0; k < w.secondUnits.size(); ++k)
        SetUnit(db, w.secondUnits[k], 5 + static_cast<int32_t>(k), 800, 0);
    for (std::size_t k = 0; k < w.defenderUnits.size(); ++k)
        SetUnit(db, w.defenderUnits[k], 3 + static_cast<int32_t>(k), 1500, 5);

    auto districtOf = [&](int32_t officer) {
        // Called only for the first unit of each army. The size check above keeps the rulers out
        // of those places, so each of these officers passed the district test in OfficersOf.
        return db.GetPersonElement().GetPerson(static_cast<uint32_t>(officer))->Get(PersonField::district);
    };
    SetArmy(db, 0, w.mainUnits, districtOf(w.mainUnits[0]), w.attackerCity, w.targetCity, 6000, 1000,
            w.attackerStrategist);
    SetArmy(db, 1, w.secondUnits, districtOf(w.secondUnits[0]), w.attackerCity, w.targetCity, 500, 0, -1);
    // The defending army stands in the city it is fighting for, so its city and its target are the
    // same.
    SetArmy(db, 2, w.defenderUnits, districtOf(w.defenderUnits[0]), w.targetCity, w.targetCity, 4000, 300,
            w.defenderStrategist);
    w.armySlots[0] = 0;
    w.armySlots[1] = 1;
    // Defender slots begin at 10, so the index here is the battle slot and the value is the army
    // id.
    w.armySlots[10] = 2;

    // With combos on, four records are written and the remaining ones keep what the world gave
    // them; with combos off, flagB is cleared on every record found.
    if (options.combos) {
        // Category 0 and 3 pairs of the main army (the second with two pictures), rivals
        // of category 1, and the strategist's combo of category 2 (it fires at once).
        const uint32_t r = WarFixture::kFirstComboRecord;
        // Unit 3, which has no troops, is left out of all four combos, while unit 0 takes part in
        // two.
        WriteBattleCombo(db, r, {w.mainUnits[0], w.mainUnits[1], 0, 0, 0, 0});
        WriteBattleCombo(db, r + 1, {w.mainUnits[2], w.mainUnits[4], 0, 1, 3, 3});
        WriteBattleCombo(db, r + 2, {w.mainUnits[0], w.defenderUnits[0], 1, 2, 1, 1});
        WriteBattleCombo(db, r + 3, {w.mainUnits[5], w.attackerStrategist, 0, 0, 2, 2});
    } else {
        // No combo between the fixture's officers is usable in battle.
        for (uint32_t id = 0; id < CComboElement::kLookupLimit; ++id)
            if (CCombo* c = db.GetComboElement().GetCombo(id)) c->Set(ComboField::flagB, 0);
    }

    if (options.foreignAttacker) {
        // Foreign tribe 0 with a ruler of its own, district 0 under it.
        // An officer of another force, so his name differs from the attacker's ruler.
        w.foreignRuler = def[4];
        // def[4] exists because of the size check, and he is not the defender's ruler, who comes
        // last. His own person record is not changed here.
        CForeignerForce& ff = *db.GetForeignerForceElement().GetForeignerForce(0);
        ff.SetRaw(ForceField::ruler, static_cast<uint32_t>(w.foreignRuler));
        CForeignerDistrict& fd = *db.GetForeignerDistrictElement().GetForeignerDistrict(0);
        // Armies 0 and 1 point to tribal district 0, which points to tribe 0 and so to its ruler.
        // attackerForce still names the neighbouring force.
        fd.SetRaw(ForeignerDistrictField::force, 0);
        for (int a : {0, 1})
            db.GetGunzeiElement().GetGunzei(static_cast<uint32_t>(a))->Set(GunzeiField::foreignDistrictId, 0);
    }
    return w;
}
