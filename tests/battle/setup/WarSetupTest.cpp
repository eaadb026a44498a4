// The war set-up: the war fixture's record at its byte offsets, the choices
// PrepareWarBattle makes, the runner hand-over and the checks of a set-up
// from outside.
#include <cstdint>
#include <cstring>
#include <string>

#include "battle/setup/BattleSetup.h"
#include "battle/setup/WarSetup.h"
#include "data/records/Army.h"
#include "data/records/City.h"
#include "data/records/CityTech.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "data/RuleHooks.h"
#include "tests/battle/WarWorld.h"

namespace {

// Copies four bytes out in the machine's own byte order, which avoids reading the record through a
// pointer of another type. The offset is a byte offset and is not checked, so it must leave four
// bytes before the end of the record.
int32_t WordAt(const BattleSetup& s, std::size_t offset) {
    int32_t v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(&s) + offset, 4);
    return v;
}
// The unit entries start at byte 216 and are 172 bytes each. Field 4 of entry 60 is therefore at
// 216 + 10320 + 4 = 10540. A change to the size of an entry or of the words before it breaks these
// expectations on purpose.
std::size_t EntryOffset(int entry, std::size_t field) { return 216 + 172 * static_cast<std::size_t>(entry) + field; }

// Tests change the records in db and the slot and plan arrays in war, then call Build. Build reads
// them at the moment of the call, so a change made afterwards does not reach a record already
// built.
class WarSetupTest : public BattleWarWorld {
protected:
    // The defaults, map code 3 and no foreign attacker, are relied on by the offset checks and by
    // the runner test, which compares its record with Build(3).
    BattleSetup Build(int32_t mapCode = 3, int32_t foreign = 0) {
        BattleSetup s;
        std::memset(&s, 0x5A, sizeof s);  // every byte must be written
        BuildWarBattleSetup(*db, s, war.armySlots, war.plans, mapCode, foreign);
        return s;
    }
    // Gives a city a technology it may use (no facility requirements).
    void GrantCityTech(int city, int tech) {
        // Takes the first slot that holds -1. The search stops at index 11, so when slots 0 to 10
        // are taken, slot 11 is written whatever it held.
        CCity& c = City(city);
        int slot = 0;
        while (slot < 11 && c.Get(CityField::cityTechs, slot) != -1) ++slot;
        c.Set(CityField::cityTechs, tech, slot);
        CCityTech& t = *db->GetCityTechElement().GetCityTech(static_cast<uint32_t>(tech));
        for (int k = 0; k < 3; ++k) t.Set(CityTechField::requiredKinds, -1, k);
        t.SetText(CityTechField::name, "T");
        t.SetText(CityTechField::reading, "t");
    }
    // Returns the person id of the ruler; the force id must exist, as the looked-up pointer is
    // used without a check.
    int32_t RulerOf(int force) { return db->GetForceElement().GetForce(static_cast<uint32_t>(force))->Get(ForceField::ruler); }
};

// An army slot owns six entries from slot * 6 on: slot 0 fills from entry 0, slot 1 from 6 and
// slot 10 from 60. Units are packed inside their six, so the fourth unit of the main army leaves
// no gap and the fifth lands in entry 3.
TEST_F(WarSetupTest, EntriesArePackedFromTheSlotBlockWithoutTheEmptyAndTheSeventhUnit) {
    // Both grades are read before the build, so that the comparison at the end of the test can
    // show that building does not change the attacker's strategist.
    const int32_t grade = Person(war.attackerStrategist).GetIntelligenceGrade();
    const int32_t defGrade = Person(war.defenderStrategist).GetIntelligenceGrade();
    const BattleSetup s = Build();
    // entry, officer, troop class, troops, wounded, leadership bonus
    struct Row { int entry; int32_t officer, troopClass, troops, wounded, bonus; };
    // Troops and wounded follow the unit's index in the army, not its entry: entry 3 holds unit 4,
    // hence 1400 troops and 40 wounded. Mixing up the two indexes would show here.
    const Row rows[] = {
        {0, war.mainUnits[0], 0, 1000, 0, grade},  {1, war.mainUnits[1], 1, 1100, 10, grade},
        {2, war.mainUnits[2], 2, 1200, 20, grade}, {3, war.mainUnits[4], 1, 1400, 40, grade},
        {4, war.mainUnits[5], 2, 1500, 50, grade}, {6, war.secondUnits[0], 5, 800, 0, grade},
        {7, war.secondUnits[1], 6, 800, 0, grade}, {60, war.defenderUnits[0], 3, 1500, 5, defGrade},
        {61, war.defenderUnits[1], 4, 1500, 5, defGrade}, {62, war.defenderUnits[2], 5, 1500, 5, defGrade},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.entry);
        EXPECT_EQ(WordAt(s, EntryOffset(r.entry, 0)), 1);
        EXPECT_EQ(WordAt(s, EntryOffset(r.entry, 4)), r.officer);
        EXPECT_EQ(WordAt(s, EntryOffset(r.entry, 56)), r.troopClass);
        EXPECT_EQ(WordAt(s, EntryOffset(r.entry, 60)), r.troops);
        EXPECT_EQ(WordAt(s, EntryOffset(r.entry, 64)), r.wounded);
        EXPECT_EQ(WordAt(s, EntryOffset(r.entry, 68)), 100);
        // The intelligence grade of the side's own strategist is added to leadership only. War and
        // intelligence below are the officer's plain values.
        EXPECT_EQ(WordAt(s, EntryOffset(r.entry, 72)), Person(r.officer).GetLeadership() + r.bonus);
        EXPECT_EQ(WordAt(s, EntryOffset(r.entry, 76)), Person(r.officer).GetWar());
        EXPECT_EQ(WordAt(s, EntryOffset(r.entry, 80)), Person(r.officer).GetIntelligence());
        EXPECT_EQ(WordAt(s, EntryOffset(r.entry, 44)), Person(r.officer).Get(PersonField::face));
        EXPECT_EQ(WordAt(s, EntryOffset(r.entry, 48)), Person(r.officer).Get(PersonField::tactic));
        EXPECT_EQ(WordAt(s, EntryOffset(r.entry, 52)), Person(r.officer).Get(PersonField::troopType));
    }
    // The unused entries sit at the borders: 5 is left over by packing, 8 and 9 follow the second
    // army's two units, 12 opens an empty slot, 59 ends side 0, 63 follows the defender's three
    // units, 66 opens side 1's next slot, and 119 is in its last slot.
    for (int e : {5, 8, 9, 12, 59, 63, 66, 119}) EXPECT_EQ(s.entries[e].used, 0) << e;
    EXPECT_EQ(grade, Person(war.attackerStrategist).GetIntelligenceGrade());
}

// Reads the record by raw offset instead of by member, so a member that is moved or resized fails
// here even when the code using it still compiles.
TEST_F(WarSetupTest, SideWordsComeFromTheMainArmies) {
    const BattleSetup s = Build();
    EXPECT_EQ(WordAt(s, 0), 0) << "version is the driver's";
    EXPECT_EQ(WordAt(s, 4), war.plans[0]);
    EXPECT_EQ(WordAt(s, 8), war.plans[1]);
    EXPECT_EQ(WordAt(s, 12), war.mainUnits[0]);
    EXPECT_EQ(WordAt(s, 16), war.defenderUnits[0]);
    // The two blocks of 22 force values start at 20 and 108 and end at 196, where the word pair
    // for the two sides' reserves begins.
    EXPECT_EQ(WordAt(s, 196), 6000);
    EXPECT_EQ(WordAt(s, 200), 4000);
    EXPECT_EQ(WordAt(s, 204), 3);
    EXPECT_EQ(WordAt(s, 208), 0);
    // A war writes 0 here, whereas InitBattleSetup leaves -1, so the war set-up has to store this
    // word itself.
    EXPECT_EQ(WordAt(s, 21776), 0) << "practice type of a war";
    EXPECT_EQ(WordAt(s, 21780), 0);
    EXPECT_EQ(WordAt(s, 21784), war.attackerStrategist);
    EXPECT_EQ(WordAt(s, 21788), war.defenderStrategist);
    for (int e = 0; e < kBattleEntries; ++e) EXPECT_EQ(s.entryPlacement[e], 0);
}

// A force holds 35 levels, but only the first 22 go into the record. The attacker's run from 1 to
// 35 and the defender's start at 40, so swapped sides or a shifted index cannot give a matching
// number. For i = 21 the words at 104 and 192 must be 22 and 61.
TEST_F(WarSetupTest, ForceValuesAreTheArmyForcesTechniqueValues) {
    CForce& a = *db->GetForceElement().GetForce(static_cast<uint32_t>(war.attackerForce));
    CForce& d = *db->GetForceElement().GetForce(static_cast<uint32_t>(war.defenderForce));
    for (int i = 0; i < 35; ++i) {
        a.SetRaw(ForceField::techLevels, static_cast<uint32_t>(i + 1), i);
        d.SetRaw(ForceField::techLevels, static_cast<uint32_t>(40 + i), i);
    }
    const BattleSetup s = Build();
    for (int i = 0; i < 22; ++i) {
        EXPECT_EQ(WordAt(s, 20 + 4 * i), i + 1) << i;
        EXPECT_EQ(WordAt(s, 108 + 4 * i), 40 + i) << i;
    }
}

TEST_F(WarSetupTest, ASideWithoutAMainArmyHasNoLeaderStrategistOrPlan) {
    // Slots 0 to 9 belong to side 0 and 10 to 19 to side 1. The first slot of a side is its main
    // army, so emptying slot 10 takes away the army that side 1's words are drawn from.
    war.armySlots[10] = -1;
    const BattleSetup s = Build();
    EXPECT_EQ(s.leader[1], -1);
    EXPECT_EQ(s.strategist[1], -1);
    EXPECT_EQ(s.secretPlan[1], -1);
    EXPECT_EQ(s.reserveTroops[1], 0);
    EXPECT_EQ(s.entries[60].used, 0);
    EXPECT_EQ(s.leader[0], war.mainUnits[0]) << "the other side keeps its words";
}

TEST_F(WarSetupTest, FiveByteNamesRunIntoTheNextField) {
    CPerson& p = Person(war.mainUnits[0]);
    // Five-byte parts fill their fields without a terminator.
    std::memcpy(p.Record() + 4, "ABCDEFGHIJ", 10);
    // The reading begins right after the two five-byte parts, so an unterminated name read as a C
    // string would run on into it.
    p.SetText(PersonField::nameReading, "reading");
    CPerson& q = Person(war.mainUnits[1]);
    q.SetText(PersonField::givenName, "xy");
    q.SetText(PersonField::familyName, "\x8a\xd6");  // one double-byte character
    const BattleSetup s = Build();
    const auto* e0 = reinterpret_cast<const char*>(&s.entries[0]);
    // The explicit length of 18 covers 5 + 5 name bytes, the seven letters of the reading and its
    // terminator. Without it the literal would end at the first zero byte.
    EXPECT_EQ(std::string(e0 + 8, 18), std::string("ABCDEFGHIJreading\0", 18));
    // The record stores the given name first, but the display name puts the family name in front.
    // The formatter has to stop after five bytes of each part, because neither has a terminator
    // here.
    EXPECT_STREQ(FormatBattleUnitName(s.entries[0]), "FGHIJABCDE");
    const auto* e1 = reinterpret_cast<const char*>(&s.entries[1]);
    EXPECT_EQ(std::string(e1 + 8, 3), std::string("xy\0", 3));
    // The family name stays at byte 13 even though the given name before it is only two letters
    // long: the parts have fixed places and are not joined together.
    EXPECT_EQ(std::string(e1 + 13, 3), std::string("\x8a\xd6\0", 3));
    EXPECT_STREQ(FormatBattleUnitName(s.entries[1]), "\x8a\xd6xy");
}

// Technology 23 sets 0x8 for the side whose city has it. Technology 25 gives the defender 0x20 but
// the attacker nothing, and 12 sets no flag at all.
TEST_F(WarSetupTest, SideFlagsFollowTheMainArmiesCities) {
    struct Case { int city; int tech; int32_t side0, side1; };
    // city -1: the defender's city, -2: the attacker's.
    const Case cases[] = {
        {-2, 23, 0x8, 0}, {-1, 23, 0, 0x8}, {-1, 24, 0, 0x10}, {-1, 25, 0, 0x20}, {-2, 25, 0, 0}, {-1, 12, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tech);
        // The war is built anew for each case, since a technology left over from the case before
        // would add its own bit to the flags.
        BuildWar({});
        GrantCityTech(c.city == -1 ? war.targetCity : war.attackerCity, c.tech);
        const BattleSetup s = Build();
        EXPECT_EQ(s.sideFlags[0], c.side0);
        EXPECT_EQ(s.sideFlags[1], c.side1);
    }
}

TEST_F(WarSetupTest, NeighbourSupportNeedsAHostileNeighbourWithTechnology32) {
    // The attacker's city borders the target and belongs to a force the defender may fight.
    const CForce& defender = *db->GetForceElement().GetForce(static_cast<uint32_t>(war.defenderForce));
    // Support depends on the defender being allowed to fight the neighbour's force. Checking that
    // first separates an unsuitable fixture from a wrong flag.
    ASSERT_TRUE(defender.CanTargetForce(war.attackerForce));
    GrantCityTech(war.attackerCity, 32);
    EXPECT_EQ(Build().sideFlags[1], kSideFlagNeighbourSupport);
    EXPECT_EQ(Build().sideFlags[0], 0) << "the flag is the defender's only";
}

TEST_F(WarSetupTest, SlotNamesAreTheRulersOrTheLeaders) {
    const BattleSetup s = Build();
    EXPECT_STREQ(s.slotName[0], Person(RulerOf(war.attackerForce)).GetFullName());
    EXPECT_STREQ(s.slotName[1], Person(RulerOf(war.attackerForce)).GetFullName());
    EXPECT_STREQ(s.slotName[10], Person(RulerOf(war.defenderForce)).GetFullName());
    // A slot without an army gets an empty string, not leftover bytes.
    EXPECT_STREQ(s.slotName[2], "");
    EXPECT_STREQ(s.slotName[19], "");
    // A terminator must lie within the field itself, because ValidateBattleSetup refuses a slot
    // name without one.
    for (int p = 0; p < kBattleArmySlots; ++p) EXPECT_NE(std::memchr(s.slotName[p], 0, kSlotNameBytes), nullptr);
}

TEST_F(WarSetupTest, AForeignInvasionHasValue19AndTheTribesRulerOnSide0) {
    BuildWar({.foreignAttacker = true});
    CForce& a = *db->GetForceElement().GetForce(static_cast<uint32_t>(war.attackerForce));
    // Level 9 in all 35 places shows that a foreign attacker's own levels are ignored: value 19
    // must come out as 5 and the other 21 as 0.
    for (int i = 0; i < 35; ++i) a.SetRaw(ForceField::techLevels, 9, i);
    const BattleSetup s = Build(3, 1);
    for (int i = 0; i < 22; ++i) EXPECT_EQ(s.forceValues[0][i], i == 19 ? 5 : 0) << i;
    EXPECT_EQ(s.foreignAttacker, 1);
    EXPECT_STREQ(s.slotName[0], Person(war.foreignRuler).GetFullName());
    EXPECT_STREQ(s.slotName[1], Person(war.foreignRuler).GetFullName());
    EXPECT_STREQ(s.slotName[10], Person(RulerOf(war.defenderForce)).GetFullName()) << "side 1 keeps its ruler";
    EXPECT_STRNE(s.slotName[0], Person(RulerOf(war.attackerForce)).GetFullName());
}

// Cities are searched in order, and a city matches by either of its two map codes. Which code
// matched decides whether the ten values come from its A or its B defences.
TEST_F(WarSetupTest, BattlefieldValuesComeFromTheFirstCityWhoseCodeMatches) {
    // Clear every city's codes, then give two cities codes 20 and 21.
    for (int c = 0; c < 40; ++c) {
        City(c).Set(CityField::battlefieldA, -1);
        City(c).Set(CityField::battlefieldB, -1);
    }
    // Numbers the ten values in record order: three gates, the pass, five posts and the keep. The
    // A set counts from base and the B set from base + 100, so a value read back tells its city,
    // set and place.
    auto fill = [&](int city, int base) {
        CCity& c = City(city);
        for (int i = 0; i < 3; ++i) c.SetRaw(CityField::gateDefenceA, static_cast<uint32_t>(base + i), i);
        c.SetRaw(CityField::passDefenceA, static_cast<uint32_t>(base + 3));
        for (int i = 0; i < 5; ++i) c.SetRaw(CityField::postDefenceA, static_cast<uint32_t>(base + 4 + i), i);
        c.SetRaw(CityField::keepDefenceA, static_cast<uint32_t>(base + 9));
        for (int i = 0; i < 3; ++i) c.SetRaw(CityField::gateDefenceB, static_cast<uint32_t>(base + 100 + i), i);
        c.SetRaw(CityField::passDefenceB, static_cast<uint32_t>(base + 103));
        for (int i = 0; i < 5; ++i) c.SetRaw(CityField::postDefenceB, static_cast<uint32_t>(base + 104 + i), i);
        c.SetRaw(CityField::keepDefenceB, static_cast<uint32_t>(base + 109));
    };
    fill(5, 100);
    fill(9, 300);
    City(5).Set(CityField::battlefieldB, 20);  // second code of the earlier city
    City(9).Set(CityField::battlefieldA, 20);  // first code of a later one
    City(9).Set(CityField::battlefieldB, 21);
    struct Case { int32_t mapCode; int32_t first; };
    // Code 20 finds city 5 by its second code, giving 200 to 209, although city 9 has 20 as its
    // first code. Code 21 finds city 9's second set at 400. Code -1 equals the cleared codes of
    // the other cities and must still give zeros.
    const Case cases[] = {{20, 200}, {21, 400}, {22, 0}, {45, 0}, {49, 0}, {-1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mapCode);
        const BattleSetup s = Build(c.mapCode);
        if (c.first == 0) {
            for (int i = 0; i < 10; ++i) EXPECT_EQ(WordAt(s, 21736 + 4 * i), 0);
            continue;
        }
        for (int i = 0; i < 10; ++i) EXPECT_EQ(WordAt(s, 21736 + 4 * i), c.first + i) << i;
    }
    // City 5 now has 20 as both codes. The first code is tested before the second, so the values
    // change from 200 onwards to 100 onwards.
    City(5).Set(CityField::battlefieldA, 20);
    const BattleSetup s = Build(20);
    EXPECT_EQ(s.fieldValue[0], 100) << "a first-code match reads the first map's values";
    EXPECT_EQ(s.fieldValue[9], 109);
}

TEST_F(WarSetupTest, MoreThanEightFurtherUnitsOfASideLeaveTheLastOut) {
    // Armies 3 and 4 bring five units each in slots 2 and 3 (with army 1's two: twelve).
    std::vector<int32_t> extra;
    // Collects ten persons who have no part in the war yet. The same number serves as person id
    // and unit id, so reusing one would change a unit that another army already has.
    for (uint32_t p = 0; p < 1000 && extra.size() < 10; ++p) {
        const int32_t id = static_cast<int32_t>(p);
        bool used = false;
        for (auto* list : {&war.mainUnits, &war.secondUnits, &war.defenderUnits})
            for (int32_t u : *list) used = used || u == id;
        if (!used && id != war.attackerStrategist && id != war.defenderStrategist) extra.push_back(id);
    }
    for (int a = 0; a < 2; ++a) {
        CGunzei& g = Army(3 + a);
        g.SetRaw(GunzeiField::leaderId, static_cast<uint32_t>(extra[5 * a]));
        for (int k = 0; k < 10; ++k) g.Set(GunzeiField::unitIds, k < 5 ? extra[5 * a + k] : -1, k);
        for (int k = 0; k < 5; ++k) {
            CButai& u = Unit(extra[5 * a + k]);
            u.SetRaw(ButaiField::leaderId, static_cast<uint32_t>(extra[5 * a + k]));
            u.SetRaw(ButaiField::troops, 300);
        }
        war.armySlots[2 + a] = 3 + a;
    }
    const BattleSetup s = Build();
    int further = 0;
    // Counts side 0 outside its main army, which owns entries 0 to 5. Slot 1 gives two units and
    // slot 2 five, so slot 3 can add just one before the limit of eight: 2 + 5 + 1.
    for (int e = 6; e < 60; ++e) further += s.entries[e].used;
    EXPECT_EQ(further, 8);
    for (int e = 12; e < 17; ++e) EXPECT_EQ(s.entries[e].used, 1) << e;
    EXPECT_EQ(s.entries[18].used, 1);
    EXPECT_EQ(s.entries[19].used, 0) << "slot 3's second unit is the ninth";
    std::string reason;
    // Building stops at the same limit that the validator enforces, so even an overfull war gives
    // a record that is accepted.
    EXPECT_TRUE(ValidateBattleSetup(s, &reason)) << reason;
}

// Follows one war through several choices, changing one condition at a time. The steps build on
// each other's changes to the records, so their order matters.
TEST_F(WarSetupTest, ChooseWarBattleFindsRulerSlotsPlayerSideAndMapCode) {
    // The attacker's force is the only player's; army 0's district is led by its ruler.
    for (int f = 0; f < 40; ++f) db->GetForceElement().GetForce(static_cast<uint32_t>(f))->Set(ForceField::isPlayer, 0);
    CForce& a = *db->GetForceElement().GetForce(static_cast<uint32_t>(war.attackerForce));
    a.Set(ForceField::isPlayer, 1);
    const int32_t d0 = Army(0).Get(GunzeiField::districtId);
    db->GetDistrictElement().GetDistrict(static_cast<uint32_t>(d0))->Set(DistrictField::viceroy, a.Get(ForceField::ruler));
    war.armySlots[5] = 1;  // army 1 again as a later slot of the same district
    CCity& target = City(war.targetCity);
    target.Set(CityField::battlefieldA, 7);
    target.Set(CityField::battlefieldB, 8);
    for (int k = 0; k < 3; ++k) target.Set(CityField::approachCities, -1, k);
    WarBattleChoice c = ChooseWarBattle(*db, war.armySlots);
    const bool sameDistrict = Army(1).Get(GunzeiField::districtId) == d0;
    EXPECT_EQ(c.firstRulerSlot, 0);
    // The last ruler slot is reported only when a slot after the first qualifies. If army 1 shares
    // army 0's district, its later place, slot 5, wins over slot 1; otherwise the result is -1.
    EXPECT_EQ(c.lastRulerSlot, sameDistrict ? 5 : -1);
    EXPECT_EQ(c.playerSide, 0);
    // With no approach cities the attack cannot come from one, so the target's first map is used.
    EXPECT_EQ(c.mapCode, 7);
    EXPECT_EQ(Army(0).GetArmyFlag(), 1);
    EXPECT_EQ(Army(2).GetArmyFlag(), 0);

    // The attacker's city is put in the last of the three places, so a search that stops early
    // would miss it.
    target.Set(CityField::approachCities, war.attackerCity, 2);
    c = ChooseWarBattle(*db, war.armySlots);
    EXPECT_EQ(c.mapCode, 8) << "attacking from an approach city uses the second map";
    target.Set(CityField::battlefieldB, -1);
    // A missing second map gives -1; the choice does not fall back to the first map, which is
    // still 7.
    EXPECT_EQ(ChooseWarBattle(*db, war.armySlots).mapCode, -1);

    // The defender plays: his army's district led by someone else gives no ruler slot.
    a.Set(ForceField::isPlayer, 0);
    CForce& d = *db->GetForceElement().GetForce(static_cast<uint32_t>(war.defenderForce));
    d.Set(ForceField::isPlayer, 1);
    CDistrict& dd = *db->GetDistrictElement().GetDistrict(static_cast<uint32_t>(Army(2).Get(GunzeiField::districtId)));
    dd.Set(DistrictField::viceroy, war.defenderUnits[1]);
    c = ChooseWarBattle(*db, war.armySlots);
    EXPECT_EQ(c.playerSide, 1);
    EXPECT_EQ(c.firstRulerSlot, -1);
    dd.Set(DistrictField::viceroy, d.Get(ForceField::ruler));
    // The result is an index into all twenty army slots, so the defender's main army is slot 10,
    // not 0.
    EXPECT_EQ(ChooseWarBattle(*db, war.armySlots).firstRulerSlot, 10);
}

// Keeps copies of what the runner receives. The record and the slots arrive as a reference and a
// span, so they are copied during the call to be compared afterwards.
struct RunnerCall {
    int calls = 0;
    BattleSetup setup{};
    WarBattleArgs args;
    std::array<int32_t, 20> slots{};
};
// Global because the runner lambda captures nothing and needs a place to leave its results.
RunnerCall g_call;

TEST_F(WarSetupTest, SetupBattleFromWarHandsTheRecordToTheRunner) {
    const uint32_t before = CountMissingRuleHooks();
    // Silences the report of a missing hook; the counter checked below still moves.
    SetMissingRuleHookHandler([](const char*) {});
    SetWarBattleRunner(nullptr);
    EXPECT_EQ(PrepareWarBattle(*db, war.armySlots.data(), war.plans.data(), 1, 0), 0);
    EXPECT_EQ(CountMissingRuleHooks(), before + 1) << "a war without a battle runner is reported";
    // Null slots are rejected before the runner is looked up, so the counter stays at before + 1
    // although no runner is set.
    EXPECT_EQ(PrepareWarBattle(*db, nullptr, war.plans.data(), 1, 0), 0);
    EXPECT_EQ(CountMissingRuleHooks(), before + 1) << "a missing array returns before anything";

    g_call = {};
    SetWarBattleRunner([](CGameData&, BattleSetup& s, std::span<const int32_t, 20> slots, const WarBattleArgs& args) {
        ++g_call.calls;
        g_call.setup = s;
        g_call.args = args;
        std::copy(slots.begin(), slots.end(), g_call.slots.begin());
        return int32_t{1};
    });
    // After the arrays come the ruler slots 0 and 5, map code 3, two ones for quick and player
    // side, and 0 for no foreign attacker. The returned 1 is the runner's own result.
    EXPECT_EQ(SetupBattleFromWar(*db, war.armySlots.data(), war.plans.data(), 0, 5, 3, 1, 1, 0), 1);
    // The runner is global state, so it is cleared before the checks; a later test would otherwise
    // call this lambda.
    SetWarBattleRunner(nullptr);
    EXPECT_EQ(g_call.calls, 1);
    EXPECT_EQ(g_call.args.firstRulerSlot, 0);
    EXPECT_EQ(g_call.args.lastRulerSlot, 5);
    EXPECT_EQ(g_call.args.quick, 1);
    EXPECT_EQ(g_call.args.playerSide, 1);
    EXPECT_EQ(g_call.slots, war.armySlots);
    const BattleSetup expected = Build(3);
    // Compares the whole record byte by byte. This works only because building overwrites the
    // filler completely, so no byte depends on what the memory held before.
    EXPECT_EQ(std::memcmp(&g_call.setup, &expected, sizeof expected), 0);
    std::string reason;
    EXPECT_TRUE(ValidateBattleSetup(g_call.setup, &reason)) << reason;
}

// --- checks of a set-up from outside ------------------------------------------------------

TEST_F(WarSetupTest, BadRecordsAreRefusedWithAReason) {
    // The unspoiled record must pass first. Each case then changes one thing in a fresh copy, so a
    // refusal can only come from that change.
    const BattleSetup good = Build();
    std::string reason;
    ASSERT_TRUE(ValidateBattleSetup(good, &reason)) << reason;
    struct Case { const char* name; void (*spoil)(BattleSetup&); };
    const Case cases[] = {
        {"kind 3", [](BattleSetup& s) { s.kind = 3; }},
        {"kind 6", [](BattleSetup& s) { s.kind = 6; }},
        {"map code 50", [](BattleSetup& s) { s.mapCode = 50; }},
        {"map code -1", [](BattleSetup& s) { s.mapCode = -1; }},
        {"practice type 3", [](BattleSetup& s) { s.practiceType = 3; }},
        {"practice type -2", [](BattleSetup& s) { s.practiceType = -2; }},
        {"leader 1500", [](BattleSetup& s) { s.leader[1] = 1500; }},
        {"strategist -2", [](BattleSetup& s) { s.strategist[0] = -2; }},
        {"plan 60", [](BattleSetup& s) { s.secretPlan[0] = 60; }},
        {"officer -1 in a used entry", [](BattleSetup& s) { s.entries[0].officer = -1; }},
        {"troop class 18", [](BattleSetup& s) { s.entries[1].troopClass = 18; }},
        {"tactic 300", [](BattleSetup& s) { s.entries[1].tacticId = 300; }},
        {"troops 32768", [](BattleSetup& s) { s.entries[2].troops = 32768; }},
        {"troops -1", [](BattleSetup& s) { s.entries[2].troops = -1; }},
        {"wounded 40000", [](BattleSetup& s) { s.entries[60].troopsAux = 40000; }},
        {"used 2", [](BattleSetup& s) { s.entries[3].used = 2; }},
        // Values the battle computes with, far out of their range.
        {"reserve near the int32 limit", [](BattleSetup& s) { s.reserveTroops[1] = 2147483000; }},
        {"reserve -1", [](BattleSetup& s) { s.reserveTroops[0] = -1; }},
        {"technology level -2147483648", [](BattleSetup& s) { s.forceValues[1][19] = INT32_MIN; }},
        {"gate durability 2147483647", [](BattleSetup& s) { s.fieldValue[0] = INT32_MAX; }},
        {"placement code 8", [](BattleSetup& s) { s.entryPlacement[7] = 8; }},
        {"morale 101", [](BattleSetup& s) { s.entries[0].morale = 101; }},
        {"leadership 2147483647", [](BattleSetup& s) { s.entries[1].leadership = INT32_MAX; }},
        {"war -1", [](BattleSetup& s) { s.entries[1].war = -1; }},
        {"intelligence 2147483647", [](BattleSetup& s) { s.entries[2].intelligence = INT32_MAX; }},
        {"person code 2147483647", [](BattleSetup& s) { s.entries[2].personCode = INT32_MAX; }},
        {"injury -2147483648", [](BattleSetup& s) { s.entries[0].injury = INT32_MIN; }},
        {"skill 2", [](BattleSetup& s) { s.entries[0].skills[19] = 2; }},
        {"face 4096", [](BattleSetup& s) { s.entries[60].linkedId12 = 4096; }},
        {"unterminated slot name", [](BattleSetup& s) { std::memset(s.slotName[4], 'A', kSlotNameBytes); }},
        {"nine further units", [](BattleSetup& s) {
             // Side 1 has no further units in the good record, so entries 66 to 74 make exactly
             // nine, one over the limit.
             for (int e = 66; e < 75; ++e) {
                 s.entries[e] = s.entries[60];
             }
         }},
    };
    for (const Case& c : cases) {
        BattleSetup s = good;
        c.spoil(s);
        // Emptied so that the text from the previous case cannot pass for a reason given in this
        // one.
        reason.clear();
        EXPECT_FALSE(ValidateBattleSetup(s, &reason)) << c.name;
        EXPECT_FALSE(reason.empty()) << c.name;
    }
    // What stays acceptable: none values, an unused entry's contents, eight further units.
    BattleSetup s = good;
    s.entries[30].troops = -5;  // unused
    // 511 stands for no tactic and is accepted, although 300 is refused above: the valid values
    // are not one unbroken range.
    s.entries[0].tacticId = 511;
    s.entries[0].troopClass = -1;
    s.leader[0] = -1;
    s.practiceType = -1;
    // Entries 66 to 73 are eight units, the most allowed. They share one officer, so a repeated
    // officer is no ground for refusal and the nine above fail by their number.
    for (int e = 66; e < 74; ++e) s.entries[e] = s.entries[60];
    EXPECT_TRUE(ValidateBattleSetup(s, &reason)) << reason;
}

TEST(BattleSetupRecord, InitClearsEntriesAndKeepsTheDriversWords) {
    BattleSetup s;
    // The filler shows which words are written: a field that InitBattleSetup skips still reads
    // 0x33333333, so callers have to set the map code, field values and entry placement
    // themselves.
    std::memset(&s, 0x33, sizeof s);
    InitBattleSetup(s);
    EXPECT_EQ(s.entries[119].used, 0);
    EXPECT_EQ(s.entries[0].officer, -1);
    EXPECT_EQ(s.entries[0].skills[19], 0);
    EXPECT_EQ(s.leader[0], -1);
    EXPECT_EQ(s.secretPlan[1], -1);
    EXPECT_EQ(s.strategist[1], -1);
    EXPECT_EQ(s.practiceType, -1);
    EXPECT_EQ(s.forceValues[1][21], 0);
    EXPECT_EQ(s.slotName[19][19], 0);
    EXPECT_EQ(s.mapCode, 0x33333333) << "left as it was";
    EXPECT_EQ(s.fieldValue[9], 0x33333333);
    EXPECT_EQ(s.entryPlacement[0], 0x33333333);
}

TEST(BattleSetupRecord, InitBattleUnitEntryKeepsTacticSecondClassAndInjury) {
    BattleUnitEntry e;
    std::memset(&e, 0x44, sizeof e);
    InitBattleUnitEntry(e);
    EXPECT_EQ(e.used, 0);
    // No officer is -1 rather than 0, because 0 is a valid person id.
    EXPECT_EQ(e.officer, -1);
    EXPECT_EQ(e.givenName[0], 0);
    EXPECT_EQ(e.reading[24], 0);
    // Clearing covers bytes 0 to 24 of the reading and leaves byte 25 alone, so this byte must not
    // be expected to be zero after an init.
    EXPECT_EQ(e.reading[25], 0x44);
    EXPECT_EQ(e.tacticId, 0x44444444);
    EXPECT_EQ(e.secondTroopClass, 0x44444444);
    EXPECT_EQ(e.injury, 0x44444444);
    EXPECT_EQ(e.troopClass, 0);
    EXPECT_EQ(e.personCode, 0);
    EXPECT_EQ(e.skills[0], 0);
}

TEST_F(WarSetupTest, FillUnitEntryFromOfficerTakesTheGivenClassAndTroops) {
    BattleUnitEntry e;
    InitBattleUnitEntry(e);
    // Person id 1500 is out of range: the call returns 0 and the entry stays unused.
    EXPECT_EQ(FillUnitEntryFromOfficer(*db, 1500, e, 3, 100), 0);
    EXPECT_EQ(e.used, 0);
    const int32_t o = war.mainUnits[2];
    Person(o).Set(PersonField::injury, 2);
    // Class 9 and 2500 troops differ from the 2 and 1200 of this officer's unit in the war, which
    // shows that the arguments are used and not the unit's record.
    ASSERT_EQ(FillUnitEntryFromOfficer(*db, o, e, 9, 2500), 1);
    EXPECT_EQ(e.used, 1);
    EXPECT_EQ(e.officer, o);
    EXPECT_EQ(e.troopClass, 9);
    EXPECT_EQ(e.troops, 2500);
    EXPECT_EQ(e.troopsAux, 0);
    // The plain value: filling from an officer adds no strategist's grade, unlike the entries of a
    // built war.
    EXPECT_EQ(e.leadership, Person(o).GetLeadership());
    EXPECT_EQ(e.injury, 2);
    EXPECT_EQ(e.personCode, Person(o).Get(PersonField::bravery));
    // Skills are stored as 0 or 1, the form the validator expects; a 2 is refused.
    for (int k = 0; k < 20; ++k) EXPECT_EQ(e.skills[k], Person(o).HasSkill(k) ? 1 : 0);
    EXPECT_EQ(FillUnitEntryFromArmy(*db, e, -1, 0), 0);
}

}  // namespace
