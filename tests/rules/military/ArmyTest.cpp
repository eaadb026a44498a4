/*
 * Checks armies: taking in and giving up units, the different ways to empty a record, the force
 * rate, and the loss of reserve troops under plan 22. The fixture sets up army 3 in city 0 with
 * officer 100 as leader, and gives officers 101 to 111 units of 1000 troops each, ready to join.
 * City counts and the tech value come from globals read by fake hooks, and messages go to a
 * recorder as short strings. Expected losses are worked out with the same seeded random call as
 * the rule, which repeats for the same arguments.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "data/records/Army.h"
#include "rules/core/RuleMessages.h"
#include "rules/core/SeededRandom.h"
#include "tests/data/SmallWorld.h"
#include "ui/MessageService.h"

namespace {

constexpr int kArmy = 3;
constexpr int kCity = 0;  // force 0's city (district 0)

// The hooks capture nothing, so they read these two globals; SetUp points the map at the current
// fixture and TearDown clears it.
std::map<int, int32_t>* g_cityCounts = nullptr;
int32_t g_techValue = 0;

// Writes the message id, then a /kind:id@slot part for each tag and a #number part for each
// number, so one string comparison covers the whole message.
std::string FormatArmyMessage(const RuleMessage& m) {
    std::string s = std::to_string(m.messageId);
    for (int i = 0; i < m.tagCount; ++i)
        s += "/" + std::to_string(static_cast<int>(m.tags[static_cast<std::size_t>(i)].kind)) + ":" +
             std::to_string(m.tags[static_cast<std::size_t>(i)].id) + "@" +
             std::to_string(m.tags[static_cast<std::size_t>(i)].slot);
    for (int i = 0; i < m.numberCount; ++i) s += "#" + std::to_string(m.numbers[static_cast<std::size_t>(i)]);
    return s;
}

class Armies : public SmallWorld {
public:
    std::map<int, int32_t> cityCounts;
    CRecordingMessageService messages;
    // Kept so that TearDown can put the former service back; the recorder belongs to the fixture
    // and must not stay installed after it.
    IMessageService* previousMessages = nullptr;
    RuleMessageFormatter previousFormatter = nullptr;

    void SetUp() override {
        SmallWorld::SetUp();
        InstallListFakes();
        g_cityCounts = &cityCounts;
        g_techValue = 0;
        // A force that is not in the map counts as having 0 cities.
        GetRuleHooks().forceCityCount = [](const CForce& f) { return (*g_cityCounts)[f.GetId()]; };
        GetRuleHooks().forceTechValue = [](const CForce&, int32_t index) { return index == 10 ? g_techValue : 0; };
        previousMessages = SetMessageService(&messages);
        previousFormatter = SetRuleMessageFormatter(&FormatArmyMessage);
        CGunzei& a = Army(kArmy);
        a.Reset();
        a.Set(GunzeiField::leaderId, 100);
        a.Set(GunzeiField::districtId, 0);
        a.Set(GunzeiField::cityId, kCity);
        // 2048 plus the army index is the location of an officer in an army, here 2051.
        Officer(100, 3, 0, 2048 + kArmy);
        for (int id = 101; id < 112; ++id) {
            Officer(id, 3, 0, kCity);
            // A unit record has the same number as the officer who leads it, which is why unit ids
            // and officer ids are used alike below.
            Troop(id).Set(ButaiField::leaderId, id);
            // 101 to 111 run through the remainders, so 103 and 108 get type 3, and 104 and 109
            // type 4.
            Troop(id).Set(ButaiField::heikaId, id % 5);
            Troop(id).Set(ButaiField::troops, 1000);
        }
    }
    void TearDown() override {
        SetMessageService(previousMessages);
        SetRuleMessageFormatter(previousFormatter);
        g_cityCounts = nullptr;
        SmallWorld::TearDown();
    }
    // Plan 22 applied against force 0 by the given forces.
    void Plan22By(std::initializer_list<std::pair<int, bool>> appliers) {
        db->GetHisakuElement().SetCount(60);
        for (uint32_t p = 0; p < 60; ++p) db->GetHisakuElement().RecordBytes(p)[4] = 'H';
        for (auto [f, boosted] : appliers) {
            if (!Force(f).IsValid()) {
                // A force without a valid ruler gets officer 120 + f in district 20 + f, so force
                // 3 is ruled by officer 123.
                Officer(120 + f, 3, 20 + f, 1);
                District(20 + f).Set(DistrictField::force, f);
                Force(f).Set(ForceField::ruler, 120 + f);
            }
            Force(f).Set(ForceField::activeHisaku, 22);
            Force(f).Set(ForceField::hisakuBoosted, boosted);
            Force(f).SetState(ForceStateField::hisakuTargetForce, 0);
        }
        // The effects are derived from the force fields set above, so this has to follow the last
        // applier.
        db->GetForceElement().RebuildHisakuEffects();
    }
};

TEST_F(Armies, FreeArmies) {
    CGunzeiElement& armies = db->GetGunzeiElement();
    db->ResetGameData();
    EXPECT_EQ(armies.GetGunzei(5)->GetArmyFlag(), 1);
    Army(kArmy).Reset();
    EXPECT_EQ(armies.FindFreeGunzei(), armies.GetGunzei(0));
    // An army is free as long as it has no leader; the table holds 42, with indices 0 to 41.
    armies.GetGunzei(0)->Set(GunzeiField::leaderId, 7);
    EXPECT_EQ(armies.FindFreeGunzei(), armies.GetGunzei(1));
    for (uint32_t g = 0; g < 42; ++g) armies.GetGunzei(g)->Set(GunzeiField::leaderId, 7);
    EXPECT_EQ(armies.FindFreeGunzei(), nullptr);
    EXPECT_EQ(armies.GetGunzei(42), nullptr);
    EXPECT_EQ(armies.GetGunzei(41)->GetIndex(), 41);
}

TEST_F(Armies, AddingUnits) {
    CGunzei& a = Army(kArmy);
    EXPECT_EQ(a.AddUnit(-1), 0);  // -1 goes into the free slot and leaves it free
    EXPECT_EQ(a.GetUnitId(0), -1);
    EXPECT_EQ(a.AddUnit(101), 0);
    EXPECT_EQ(Person(101).Get(PersonField::location), 2048 + kArmy);
    // A unit goes into the first free slot and AddUnit returns that slot: 102 goes to 1 and 110 to
    // 9, the tenth and last.
    for (int id = 102; id < 111; ++id) EXPECT_EQ(a.AddUnit(id), id - 101);
    EXPECT_EQ(a.AddUnit(111), -1);  // full
    // A refused officer is not moved.
    EXPECT_EQ(Person(111).Get(PersonField::location), kCity);
    EXPECT_EQ(a.CountUnits(), 10);
    EXPECT_EQ(a.CountUnitsOfHeika3(), 2);  // 103 and 108
    EXPECT_EQ(a.CountUnitsOfHeika4(), 2);  // 104 and 109

    CGunzei& b = Army(kArmy + 1);
    b.Reset();
    b.Set(GunzeiField::leaderId, 1);
    // Ids are clamped to 0 to 1499, so 1600 becomes 1499 and -5 becomes officer 0. Only -1 means
    // empty.
    EXPECT_EQ(b.AddUnit(1600), 0);
    EXPECT_EQ(b.GetUnitId(0), 1499);
    EXPECT_EQ(b.AddUnit(-5), 1);
    EXPECT_EQ(b.GetUnitId(1), 0);
    // Only the second row filled.
    b.Reset();
    // The count must look at all ten slots and not stop at the first gap, as slots 0 to 4 are
    // empty here.
    for (int s = 5; s < 10; ++s) b.Set(GunzeiField::unitIds, 101 + s, s);
    EXPECT_EQ(b.CountUnits(), 5);
}

TEST_F(Armies, RemovingUnitsBringsLeadersBack) {
    CGunzei& a = Army(kArmy);
    a.AddUnit(101);
    a.AddUnit(102);
    a.AddUnit(103);
    log.calls.clear();
    // The last argument decides whether the leader goes back to the army's city. The result is the
    // slot emptied, or -1 for a slot out of range.
    EXPECT_EQ(a.RemoveUnitAt(1, 1, 1), 1);
    EXPECT_EQ(a.GetUnitId(1), -1);
    EXPECT_EQ(Person(102).Get(PersonField::location), kCity);
    EXPECT_EQ(Person(102).GetStatus(), 3);
    EXPECT_EQ(log.Joined(), "-r0:102 +r0:102");
    EXPECT_EQ(a.RemoveUnitAt(2, 1, 0), 2);  // without moving the leader
    EXPECT_EQ(Person(103).Get(PersonField::location), 2048 + kArmy);
    EXPECT_EQ(a.RemoveUnitAt(10, 1, 1), -1);
    EXPECT_EQ(a.RemoveUnit(109, 0), -1);
    // Looks the slot up by officer id. The second argument is 0 and the leader still goes home, so
    // it is not the moving flag that RemoveUnitAt takes last.
    EXPECT_EQ(a.RemoveUnit(101, 0), 0);
    EXPECT_EQ(Person(101).Get(PersonField::location), kCity);
    EXPECT_EQ(a.CountUnits(), 0);
}

TEST_F(Armies, AdjutantAndDissolution) {
    CGunzei& a = Army(kArmy);
    a.AddUnit(101);
    a.AddUnit(102);
    Officer(104, 3, 0, 2048 + kArmy);
    a.Set(GunzeiField::adjutantId, 104);
    for (int i = 0; i < 5; ++i) a.Set(GunzeiField::counters, 9, i);
    // With 0 the adjutant is only struck from the army; his location still names it.
    a.RemoveAdjutant(0);
    EXPECT_EQ(a.Get(GunzeiField::adjutantId), -1);
    EXPECT_EQ(Person(104).Get(PersonField::location), 2048 + kArmy);
    a.Set(GunzeiField::adjutantId, 104);
    // Sends the unit leaders and the adjutant to the army's city and empties the army, counters
    // included. Unlike Reset, it does not wipe the unit records.
    a.Dissolve();
    for (int id : {101, 102, 104}) EXPECT_EQ(Person(id).Get(PersonField::location), kCity) << id;
    EXPECT_TRUE(a.IsFree());
    EXPECT_EQ(a.Get(GunzeiField::adjutantId), -1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a.Get(GunzeiField::counters, i), 0);
    EXPECT_EQ(a.CountUnits(), 0);
    EXPECT_EQ(Troop(101).Get(ButaiField::troops), 1000);  // the unit records stay
}

TEST_F(Armies, ResetAndClearRecord) {
    CGunzei& a = Army(kArmy);
    a.AddUnit(101);
    Troop(101).Set(ButaiField::wounded, 50);
    Troop(101).Set(ButaiField::unitFlag, 1);
    a.Set(GunzeiField::targetCityId, 2);
    a.Set(GunzeiField::reserveTroops, 700);
    a.Set(GunzeiField::amount12, 5);
    a.Set(GunzeiField::amount14, 6);
    a.Set(GunzeiField::requestCityId, 2);
    a.Set(GunzeiField::routeStepA, 1);
    a.Set(GunzeiField::routeStepB, 2);
    a.Set(GunzeiField::adjutantId, 104);
    a.Set(GunzeiField::counters, 3, 2);
    a.Set(GunzeiField::foreignDistrictId, 1);
    a.SetArmyLink(5);

    // Empties leader, units, places, reserve and route, but keeps adjutant, counters and foreign
    // district, and does not touch the unit records.
    a.ClearRecord();
    EXPECT_TRUE(a.IsFree());
    EXPECT_EQ(a.GetUnitId(0), -1);
    EXPECT_EQ(Troop(101).Get(ButaiField::troops), 1000);
    EXPECT_EQ(a.Get(GunzeiField::districtId), -1);
    EXPECT_EQ(a.Get(GunzeiField::cityId), -1);
    EXPECT_EQ(a.Get(GunzeiField::targetCityId), -1);
    EXPECT_EQ(a.Get(GunzeiField::reserveTroops), 0);
    EXPECT_EQ(a.Get(GunzeiField::amount12), 0);
    EXPECT_EQ(a.Get(GunzeiField::amount14), 0);
    // The empty value depends on the field: 127 here and 7 for the route steps, against -1 for the
    // cities above.
    EXPECT_EQ(a.Get(GunzeiField::requestCityId), 127);
    EXPECT_EQ(a.Get(GunzeiField::routeStepA), 7);
    EXPECT_EQ(a.Get(GunzeiField::routeStepB), 7);
    EXPECT_EQ(a.Get(GunzeiField::adjutantId), 104);       // kept
    EXPECT_EQ(a.Get(GunzeiField::counters, 2), 3);        // kept
    EXPECT_EQ(a.Get(GunzeiField::foreignDistrictId), 1);  // kept

    // ClearRecord has emptied the unit list, and Reset wipes only units it finds there, so 101 has
    // to be listed again.
    a.Set(GunzeiField::unitIds, 101, 4);
    a.Reset();
    EXPECT_EQ(a.GetUnitId(4), -1);
    CButai& t = Troop(101);
    EXPECT_EQ(t.Get(ButaiField::heikaId), 0);
    EXPECT_EQ(t.Get(ButaiField::troops), 0);
    EXPECT_EQ(t.Get(ButaiField::wounded), 0);
    // A wiped unit is not all zeros: morale starts at 100, the state at 7 and the army link at
    // 4095.
    EXPECT_EQ(t.Get(ButaiField::unitMorale), 100);
    EXPECT_EQ(t.Get(ButaiField::unitState), 7);
    EXPECT_EQ(t.Get(ButaiField::unitArmyLink), 4095);
    EXPECT_EQ(t.Get(ButaiField::unitFlag), 0);
    EXPECT_EQ(a.Get(GunzeiField::adjutantId), -1);
    EXPECT_EQ(a.Get(GunzeiField::counters, 2), 0);
    EXPECT_EQ(a.Get(GunzeiField::foreignDistrictId), -1);
    EXPECT_EQ(a.GetArmyLink(), 0);
    EXPECT_EQ(Person(101).Get(PersonField::location), 2048 + kArmy);  // no officer moves
}

TEST_F(Armies, ReserveTroopsAndOwners) {
    CGunzei& a = Army(kArmy);
    a.Set(GunzeiField::reserveTroops, 500);
    a.SubtractReserveTroops(800);
    EXPECT_EQ(a.Get(GunzeiField::reserveTroops), 0);
    // A negative amount adds: 0 + 900000 is cut to 800000, the upper limit. Taking 800 from 500
    // stops at 0.
    a.SubtractReserveTroops(-900000);
    EXPECT_EQ(a.Get(GunzeiField::reserveTroops), 800000);

    EXPECT_EQ(a.GetForceId(), 0);
    EXPECT_EQ(a.GetForce(), &Force(0));
    Person(100).SetText(PersonField::familyName, "Zh");
    Person(100).SetText(PersonField::givenName, "Yu");
    EXPECT_STREQ(a.GetLeaderName(), "ZhYu");
    Force(0).Set(ForceField::ruler, -1);
    // The id comes from the army's district alone, so it survives the loss of the ruler; GetForce
    // also wants a valid force and returns null.
    EXPECT_EQ(a.GetForceId(), 0);
    EXPECT_EQ(a.GetForce(), nullptr);  // an invalid force
    a.Set(GunzeiField::districtId, -1);
    EXPECT_EQ(a.GetForceId(), -1);
    a.Set(GunzeiField::leaderId, -1);
    EXPECT_STREQ(a.GetLeaderName(), "");

    EXPECT_EQ(a.GetForeignForceId(), -1);
    db->GetForeignerDistrictElement().GetForeignerDistrict(2)->Set(ForeignerDistrictField::force, 1);
    a.Set(GunzeiField::foreignDistrictId, 2);
    // Goes from the foreign district to the force that owns it, and gives -1 while no foreign
    // district is set.
    EXPECT_EQ(a.GetForeignForceId(), 1);
    EXPECT_EQ(a.GetForeignForce(), db->GetForeignerForceElement().GetForeignerForce(1));
}

TEST_F(Armies, ForceRate) {
    Param(290, 1);
    Param(314, 4);
    Param(633, 2);
    Param(431, 120);
    Param(441, 80);
    g_techValue = 5;
    struct Case {
        int rateFlag, planFlag, rate;
    };
    // With tech value 5 the four rates are 80, 96, 72 and 86. The plan flag lowers the cut per
    // tech point from 4 to 2 and sets an outer factor of 80; the rate flag multiplies by 120
    // percent. The last case is 90 x 120 / 100 = 108, then 80 x 108 / 100 = 86.
    for (const Case& c : {Case{0, 0, 100 * ((100 - 5 * 4) * 1 * 100 / 100) / 100},
                          Case{1, 0, 100 * ((100 - 5 * 4) * 1 * 120 / 100) / 100},
                          Case{0, 1, 80 * ((100 - 5 * 2) * 1 * 100 / 100) / 100},
                          Case{1, 1, 80 * ((100 - 5 * 2) * 1 * 120 / 100) / 100}})
        EXPECT_EQ(GetForceRate(*db, 0, c.rateFlag, c.planFlag), c.rate) << c.rateFlag << c.planFlag;
    EXPECT_EQ(GetForceRate(*db, 39, 0, 0), 0);  // no such force
    EXPECT_EQ(GetForceRate(*db, -1, 0, 0), 0);

    EXPECT_EQ(ScaleByForceRate(*db, 0, 0, 0, 0), 0);
    EXPECT_EQ(ScaleByForceRate(*db, 1000, 0, 0, 0), 1000 * 80 / 100);
    EXPECT_EQ(ScaleByForceRate(*db, 1, 0, 0, 0), 1);   // never 0 for a non-zero value
    EXPECT_EQ(ScaleByForceRate(*db, 50, 39, 0, 0), 1);  // no force: rate 0, still 1
    Force(0).Set(ForceField::activeHisaku, 4);
    Force(0).Set(ForceField::hisakuBoosted, 1);
    // The minimum of 1 does not apply here: a boosted plan 4 gives 0, but only with the flag after
    // the force id set.
    EXPECT_EQ(ScaleByForceRate(*db, 1000, 0, 1, 0), 0);  // plan 4 boosted
    EXPECT_EQ(ScaleByForceRate(*db, 1000, 0, 0, 0), 800);
}

TEST_F(Armies, Plan22Losses) {
    CGunzei& a = Army(kArmy);
    Param(844, 30);
    Param(848, 10);
    InstallPlayerForce();
    const int m = 10000;
    a.Set(GunzeiField::reserveTroops, m);
    a.ApplyPlan22Loss(kCity, -1, -1, -1, -1);
    EXPECT_EQ(a.Get(GunzeiField::reserveTroops), m);  // no plan in force

    Plan22By({{1, false}});
    a.ApplyPlan22Loss(kCity, -1, -1, -1, -1);
    EXPECT_EQ(a.Get(GunzeiField::reserveTroops), m);  // only boosted appliers take part

    Plan22By({{1, true}});
    // Must use the reserve as it stands before the loss. With 10000 troops the terms are 10000,
    // 1000 + r2 and 3000 + r1, so the rate part decides and the loss is a little over 1000.
    const int r2 = SeededRandom(*db, 10, m, 0, 0, 0);
    const int r1 = SeededRandom(*db, 4, m, 0, 0, 0);  // 3000 has four digits
    const int expected = std::max(std::min({m, m * 10 / 100 + r2, 3000 + r1}), 1);
    a.ApplyPlan22Loss(kCity, -1, -1, -1, -1);
    EXPECT_EQ(a.Get(GunzeiField::reserveTroops), m - expected);
    EXPECT_TRUE(messages.entries.empty());  // no player force concerned

    // A player among k1..k4 hears of it: chosen force's ruler, the army's ruler, the city, count, loss.
    Force(3).Set(ForceField::isPlayer, 0);
    Plan22By({{1, true}, {3, true}});
    cityCounts = {{1, 2}, {3, 5}};
    // Force 2 is no applier; it gets the message only because it is passed as one of the four
    // forces below.
    Force(2).Set(ForceField::isPlayer, 1);
    Officer(122, 3, 22, 1);
    District(22).Set(DistrictField::force, 2);
    Force(2).Set(ForceField::ruler, 122);
    a.Set(GunzeiField::reserveTroops, m);
    a.ApplyPlan22Loss(kCity, -1, 2, -1, -1);
    ASSERT_EQ(messages.entries.size(), 1u);
    const std::string force0Ruler = std::to_string(Force(0).Get(ForceField::ruler));
    EXPECT_EQ(messages.entries[0].text, "5170/2:123@0/2:" + force0Ruler + "@1/3:0@0#2#" + std::to_string(expected));
    EXPECT_EQ(a.Get(GunzeiField::reserveTroops), m - expected);

    // The player's own applying force is named whatever the city counts.
    messages.entries.clear();
    Force(2).Set(ForceField::isPlayer, 0);
    Force(1).Set(ForceField::isPlayer, 1);
    a.Set(GunzeiField::reserveTroops, m);
    a.ApplyPlan22Loss(kCity, -1, -1, -1, -1);
    ASSERT_EQ(messages.entries.size(), 1u);
    const std::string prefix = "5170/2:" + std::to_string(Force(1).Get(ForceField::ruler)) + "@0/";
    // Position 0 makes this a test for the start of the text; the rest of the message was compared
    // in full above.
    EXPECT_EQ(messages.entries[0].text.rfind(prefix, 0), 0u) << messages.entries[0].text;
}

TEST_F(Armies, Plan22LossOfAnEmptyBase) {
    CGunzei& a = Army(kArmy);
    InstallPlayerForce();
    Plan22By({{1, true}});
    // A loss base of 0 (parameter 844 at 0) takes nothing.
    Param(844, 0);
    a.Set(GunzeiField::reserveTroops, 5000);
    a.ApplyPlan22Loss(kCity, -1, -1, -1, -1);
    EXPECT_EQ(a.Get(GunzeiField::reserveTroops), 5000);
    // So does an empty reserve, a missing city or a missing district.
    Param(844, 30);
    a.Set(GunzeiField::reserveTroops, 0);
    a.ApplyPlan22Loss(kCity, -1, -1, -1, -1);
    EXPECT_EQ(a.Get(GunzeiField::reserveTroops), 0);
    a.Set(GunzeiField::reserveTroops, 5000);
    a.ApplyPlan22Loss(-1, -1, -1, -1, -1);
    EXPECT_EQ(a.Get(GunzeiField::reserveTroops), 5000);
    a.Set(GunzeiField::districtId, -1);
    a.ApplyPlan22Loss(kCity, -1, -1, -1, -1);
    EXPECT_EQ(a.Get(GunzeiField::reserveTroops), 5000);
    // A small reserve loses at least 1 and never more than it has: base 4 x 30 / 100 = 1
    // (one digit, so r1 is 0 or 1), the rate part 0 + r2: the loss is 1 or 2.
    Param(848, 0);
    // Put back because the step before took the district away, and without one nothing is lost.
    a.Set(GunzeiField::districtId, 0);
    a.Set(GunzeiField::reserveTroops, 4);
    a.ApplyPlan22Loss(kCity, -1, -1, -1, -1);
    const int32_t left = a.Get(GunzeiField::reserveTroops);
    EXPECT_GE(left, 2);
    EXPECT_LE(left, 3);
    Param(844, 100);
    Param(848, 500);
    // If 3 are left, the rate part is 15 + r2 and the base 3 + r1, both at least the reserve, so
    // the loss is cut to 3 and leaves 0.
    a.ApplyPlan22Loss(kCity, -1, -1, -1, -1);
    EXPECT_GE(a.Get(GunzeiField::reserveTroops), 0);
    EXPECT_LT(a.Get(GunzeiField::reserveTroops), left);
}

TEST_F(Armies, MessagesAndObjectIndices) {
    RuleMessage m;
    // Fills the given message and returns it, or null without one. The first two ids become tags
    // of kind 2 in slots 0 and 1, the third a tag of kind 3 in slot 0, and the last two are
    // numbers.
    EXPECT_EQ(MakeArmyMessage(5170, &m, 3, 4, 5, 6, 7), &m);
    EXPECT_EQ(FormatArmyMessage(m), "5170/2:3@0/2:4@1/3:5@0#6#7");
    EXPECT_EQ(MakeArmyMessage(5170, nullptr, 3, 4, 5, 6, 7), nullptr);
    EXPECT_EQ(GetObjectIndex(&Troop(7), &Troop(0), sizeof(CButai)), 7);
    EXPECT_EQ(GetObjectIndex(&Army(5), &Army(0), sizeof(CGunzei)), 5);
    // A pointer from another table and a null pointer both give 0, so a result of 0 does not prove
    // that the object is the first element.
    EXPECT_EQ(GetObjectIndex(&Army(5), &Troop(0), sizeof(CGunzei)), 0);
    EXPECT_EQ(GetObjectIndex(nullptr, &Troop(0), sizeof(CButai)), 0);
}

}  // namespace
