/*
 * Turns the armies of a war into a battle record and hands it to whichever battle runner is
 * installed. The twenty army slots run through all of it: 0-9 are side 0, the attacker, and 10-19
 * side 1, with slots 0 and 10 holding the main armies. PrepareWarBattle first lets ChooseWarBattle
 * derive the map, player side and ruler slots, then SetupBattleFromWar builds the record and calls
 * the runner. The fill steps expect a zeroed record and write only what they find, so a missing
 * army, city or officer leaves zeros or -1 behind.
 */
#include "battle/setup/WarSetup.h"

#include <cstring>

#include "data/records/Army.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "data/RuleHooks.h"
#include "frame/system/Log.h"
#include "frame/text/SjisString.h"

namespace {

// Null until SetWarBattleRunner is called; SetupBattleFromWar then reports the missing hook and
// answers 0.
WarBattleRunner g_runner = nullptr;

// Army word 12 bits 0-20, read as a signed 21-bit value.
constexpr FieldSpec kReserveSigned = Bits(12, 0, 20).Signed();

// A free row counts as no army, just like a negative number, so callers need a single null test.
CGunzei* ArmyOf(CGameData& db, int32_t id) {
    if (id < 0) return nullptr;
    CGunzei* army = db.GetGunzeiElement().GetGunzei(static_cast<uint32_t>(id));
    return army && !army->IsFree() ? army : nullptr;
}

const CPerson* PersonOf(CGameData& db, int32_t id) {
    return id >= 0 ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(id)) : nullptr;
}

CCity* CityOf(CGameData& db, int32_t id) {
    return id >= 0 ? db.GetCityElement().GetCity(static_cast<uint32_t>(id)) : nullptr;
}

// Goes from the city to its district to the force; a break in that chain gives -1.
int32_t ForceOfCity(CGameData& db, const CCity& city) {
    const int32_t d = city.Get(CityField::district);
    const CDistrict* district = d >= 0 ? db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(d)) : nullptr;
    return district ? district->GetForceId() : -1;
}

// Adds bits with |=, so the flags must already be zero. Each side is judged by the city its main
// army belongs to, and a side without such an army or city gets no flag here.
void ComputeSideFlags(CGameData& db, BattleSetup& s, CGunzei* mainArmy[2]) {
    for (int side = 0; side < 2; ++side) {
        if (!mainArmy[side]) continue;
        const CCity* city = CityOf(db, mainArmy[side]->Get(GunzeiField::cityId));
        if (!city) continue;
        if (RuleCityCanUseTech(*city, 23)) s.sideFlags[side] |= kSideFlagTech23;
        // Techs 25 and 24 are looked at for the defending side alone.
        if (side == 1) {
            if (RuleCityCanUseTech(*city, 25)) s.sideFlags[1] |= kSideFlagTech25;
            if (RuleCityCanUseTech(*city, 24)) s.sideFlags[1] |= kSideFlagTech24;
        }
    }
    if (!mainArmy[1]) return;
    const CCity* home = CityOf(db, mainArmy[1]->Get(GunzeiField::cityId));
    if (!home) return;
    // The defender is the force that holds the home city, not the force the army itself names.
    const int32_t homeForce = ForceOfCity(db, *home);
    const CForce* defender = homeForce >= 0 ? db.GetForceElement().GetForce(static_cast<uint32_t>(homeForce)) : nullptr;
    if (!defender) return;
    for (int n = 0; n < 6; ++n) {
        const CCity* neighbour = CityOf(db, home->Get(CityField::neighbours, n));
        if (!neighbour) continue;
        const int32_t force = ForceOfCity(db, *neighbour);
        // A neighbour counts when it is held by a force that the defender can target. One such
        // city with tech 32 is enough to set the flag, and further ones change nothing.
        if (force < 0 || !defender->CanTargetForce(force)) continue;
        if (RuleCityCanUseTech(*neighbour, 32)) s.sideFlags[1] |= kSideFlagNeighbourSupport;
    }
}

void FillSideWords(BattleSetup& s, CGunzei* mainArmy[2], std::span<const int32_t, 2> plans, int32_t foreign) {
    for (int side = 0; side < 2; ++side) {
        CGunzei* army = mainArmy[side];
        if (!army) {
            // A side without a main army has no leader, strategist or plan
            // (zeros would name officer 0 and plan 0).
            s.leader[side] = s.strategist[side] = s.secretPlan[side] = -1;
            continue;
        }
        s.secretPlan[side] = plans[side];
        if (foreign && side == 0) {
            // A foreign attacker has no values taken from a force: value 19 is set to 5 and the
            // other 21 stay 0.
            s.forceValues[0][19] = 5;
        } else if (const CForce* force = army->GetForce()) {
            for (int i = 0; i < 22; ++i) s.forceValues[side][i] = RuleForceTechValue(*force, i);
        }
        // Read as signed, so the pool can be negative: a field with all 21 bits set gives -1, not
        // 2097151.
        s.reserveTroops[side] = army->Get(kReserveSigned);
        s.leader[side] = army->Get(GunzeiField::leaderId);
        s.strategist[side] = army->Get(GunzeiField::adjutantId);
    }
}

// Depends on FillSideWords having stored the strategists. Each army's units are packed to the
// front of its slot: if only units 0 and 2 can be used, they fill the slot's entries 0 and 1.
void FillEntries(CGameData& db, BattleSetup& s, std::span<const int32_t, 20> slots) {
    int othersTaken[2] = {0, 0};
    for (int p = 0; p < kBattleArmySlots; ++p) {
        CGunzei* army = ArmyOf(db, slots[p]);
        if (!army) continue;
        const int side = p / 10;
        const CPerson* strategist = PersonOf(db, s.strategist[side]);
        // The grade of the side's one strategist goes to the units of all its armies, and is 0
        // without a strategist.
        const int32_t grade = strategist ? strategist->GetIntelligenceGrade() : 0;
        int next = 0;
        for (int t = 0; t < kEntriesPerArmySlot; ++t) {
            const int32_t unitId = army->GetUnitId(t);
            if (unitId < 0) continue;
            CButai* unit = db.GetButaiElement().GetButai(static_cast<uint32_t>(unitId));
            if (!unit || unit->Get(ButaiField::troops) <= 0) continue;
            // The main army is exempt from the limit; the armies in the other nine slots share
            // eight units a side. Empty units were skipped above, so they neither use up the limit
            // nor reach the log.
            if (p % 10 != 0 && othersTaken[side] >= 8) {
                GetErrLog().Writef("battle set-up: unit %d of army slot %d left out (side %d has 8 further units)\n",
                                   unitId, p, side);
                continue;
            }
            BattleUnitEntry& e = s.entries[kEntriesPerArmySlot * p + next];
            // When filling fails, next does not advance, so the following unit reuses the same
            // entry.
            if (FillUnitEntryFromArmy(db, e, unitId, grade) == 0) continue;
            ++next;
            if (p % 10 != 0) ++othersTaken[side];
        }
    }
}

void FillSlotNames(CGameData& db, BattleSetup& s, std::span<const int32_t, 20> slots, int32_t foreign) {
    for (int p = 0; p < kBattleArmySlots; ++p) {
        CGunzei* army = ArmyOf(db, slots[p]);
        if (!army) continue;
        // The leader's name is the fallback; the ruler of the army's force replaces it where there
        // is one.
        int32_t officer = army->Get(GunzeiField::leaderId);
        // For a foreign attacker the ordinary force is not tried, so without a foreign force the
        // leader's name stays.
        if (foreign && p < 10) {
            if (const CForeignerForce* ff = army->GetForeignForce()) officer = ff->Get(ForceField::ruler);
        } else if (const CForce* force = army->GetForce()) {
            officer = force->Get(ForceField::ruler);
        }
        const CPerson* person = officer >= 0 && officer < 1500 ? PersonOf(db, officer) : nullptr;
        if (!person) continue;
        char full[64] = {};
        person->GetFullName(std::span<char>(full, sizeof full));
        CopySjisStringN(s.slotName[p], kSlotNameBytes, full, kSlotNameBytes - 1);
    }
}

void FillFieldValues(CGameData& db, BattleSetup& s) {
    // Maps outside this range take no values from a city, and fieldValue stays zero.
    if (s.mapCode == -1 || s.mapCode >= 45) return;
    for (int c = 0; c < kCityCount; ++c) {
        const CCity* city = CityOf(db, c);
        if (!city) continue;
        // A city can have two battlefields, each with its own defence values. If both carry this
        // map code, A is taken.
        const bool first = city->Get(CityField::battlefieldA) == s.mapCode;
        const bool second = !first && city->Get(CityField::battlefieldB) == s.mapCode;
        if (!first && !second) continue;
        const FieldSpec& gates = first ? CityField::gateDefenceA : CityField::gateDefenceB;
        const FieldSpec& pass = first ? CityField::passDefenceA : CityField::passDefenceB;
        const FieldSpec& posts = first ? CityField::postDefenceA : CityField::postDefenceB;
        const FieldSpec& keep = first ? CityField::keepDefenceA : CityField::keepDefenceB;
        // The layout of fieldValue is 0-2 gates, 3 pass, 4-8 posts, 9 keep.
        for (int i = 0; i < 3; ++i) s.fieldValue[i] = city->Get(gates, i);
        s.fieldValue[3] = city->Get(pass);
        for (int i = 0; i < 5; ++i) s.fieldValue[4 + i] = city->Get(posts, i);
        s.fieldValue[9] = city->Get(keep);
        // The first city with this battlefield, in number order, supplies the values.
        return;
    }
}

}  // namespace

// Hands back the runner it replaces, so that a caller can put it back later.
WarBattleRunner SetWarBattleRunner(WarBattleRunner runner) {
    WarBattleRunner old = g_runner;
    g_runner = runner;
    return old;
}

void BuildWarBattleSetup(CGameData& db, BattleSetup& s, std::span<const int32_t, 20> slots,
                         std::span<const int32_t, 2> plans, int32_t mapCode, int32_t foreign) {
    InitBattleSetup(s);
    std::memset(&s, 0, sizeof s);
    s.mapCode = mapCode;
    s.kind = 0;
    s.foreignAttacker = foreign;
    CGunzei* mainArmy[2] = {ArmyOf(db, slots[0]), ArmyOf(db, slots[10])};
    ComputeSideFlags(db, s, mainArmy);
    // Must stay ahead of FillEntries, which reads the strategists stored here.
    FillSideWords(s, mainArmy, plans, foreign);
    FillEntries(db, s, slots);
    FillSlotNames(db, s, slots, foreign);
    FillFieldValues(db, s);
}

int32_t SetupBattleFromWar(CGameData& db, const int32_t* armySlots, const int32_t* plans, int32_t firstRulerSlot,
                           int32_t lastRulerSlot, int32_t mapCode, int32_t quick, int32_t playerSide,
                           int32_t foreignAttacker) {
    if (!armySlots || !plans) return 0;
    // The span takes the length on trust: armySlots has to point at twenty numbers and plans at
    // two, with a negative number for an empty slot.
    std::span<const int32_t, 20> slots(armySlots, 20);
    BattleSetup setup;
    BuildWarBattleSetup(db, setup, slots, std::span<const int32_t, 2>(plans, 2), mapCode, foreignAttacker);
    if (!g_runner) {
        ReportMissingRuleHook("RunWarBattle");
        return 0;
    }
    const WarBattleArgs args{firstRulerSlot, lastRulerSlot, quick, playerSide, foreignAttacker};
    return g_runner(db, setup, slots, args);
}

WarBattleChoice ChooseWarBattle(CGameData& db, std::span<const int32_t, 20> slots) {
    WarBattleChoice c;
    for (int i = 0; i < kBattleArmySlots; ++i) {
        CGunzei* army = ArmyOf(db, slots[i]);
        if (!army) continue;
        const int side = i / 10;
        const int32_t d = army->Get(GunzeiField::districtId);
        const CDistrict* district = d >= 0 ? db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(d)) : nullptr;
        if (district && district->IsRulerDistrict()) {
            // With ruler armies in slots 0, 3 and 5 the first is 0 and the last 5, as each later
            // one replaces the one before. With a single such army lastRulerSlot keeps its initial
            // value.
            if (c.firstRulerSlot == -1) c.firstRulerSlot = i;
            else c.lastRulerSlot = i;
        }
        // If several slots hold armies of player districts, the last one decides the side.
        if (district && district->IsPlayerDistrict()) c.playerSide = side;
        // Changes the army record itself, so choosing a battle is not a pure query: armies of side
        // 0 get flag 1, those of side 1 get 0.
        army->SetArmyFlag(side == 0 ? 1 : 0);
    }
    const CGunzei* attacker = ArmyOf(db, slots[0]);
    const CCity* target = attacker ? CityOf(db, attacker->Get(GunzeiField::targetCityId)) : nullptr;
    // Without an attacker in slot 0 or a target city the map code keeps its initial value, while
    // the slots and the side found above are still answered.
    if (!target) return c;
    const int32_t from = attacker->Get(GunzeiField::cityId);
    bool approach = false;
    for (int k = 0; k < 3; ++k)
        if (from >= 0 && target->Get(CityField::approachCities, k) == from) approach = true;
    const FieldSpec& code = approach ? CityField::battlefieldB : CityField::battlefieldA;
    const int32_t value = target->Get(code);
    // The field's own none value becomes -1, the value that FillFieldValues tests for.
    c.mapCode = value == FieldNoneValue(code) ? -1 : value;
    return c;
}

int32_t PrepareWarBattle(CGameData& db, const int32_t* armySlots, const int32_t* plans, int32_t quick,
                         int32_t foreignAttacker) {
    // Tested here as well as in SetupBattleFromWar, because ChooseWarBattle reads the slots before
    // that call.
    if (!armySlots || !plans) return 0;
    const WarBattleChoice c = ChooseWarBattle(db, std::span<const int32_t, 20>(armySlots, 20));
    return SetupBattleFromWar(db, armySlots, plans, c.firstRulerSlot, c.lastRulerSlot, c.mapCode, quick,
                              c.playerSide, foreignAttacker);
}
