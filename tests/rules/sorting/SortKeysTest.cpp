// Sort keys per record family on the synthetic world: officer values built
// from abilities, growth, injury, ranks, places and relations; city keys from
// types, facilities, structures and the reference city; force, action-unit,
// facility, secret-plan, treasure, court-rank and city-technology keys. Each
// family is a table of cases over records the test sets up itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "rules/officers/Kinship.h"
#include "rules/sorting/ObjectSort.h"
#include "rules/sorting/SortKeys.h"
#include "tests/rules/SortWorld.h"

namespace {

// Each check writes raw fields into a world and compares the integer EvaluateSortKey returns for a
// family, a record id and a key number. Some keys read the record alone. Others also depend on
// state kept outside it: reference officer, city, force, district or technology, per-record
// scores, AI tables and tuning parameters, which separate calls set beforehand. Statement order
// therefore matters, since later expectations in a test see all earlier writes. Where a result
// depends on how the world was built, the expected value is computed from the records instead of
// being written as a number.
constexpr int32_t kNone = kSortKeyNone;

// --- officers --------------------------------------------------------------------------------------

class PersonKeys : public SortWorld {
protected:
    // Officer 1400: free, no force, no place; leadership 60 + growth 10,
    // war 80, intelligence 79, politics 30.
    static constexpr int kLone = 1400;
    // The base set-up comes first because the writes below go into its world. The four abilities
    // differ, so a key that reads the wrong one shows up. Only leadership has growth, which
    // separates keys on the raw value (60) from keys that add growth (70).
    void SetUp() override {
        SortWorld::SetUp();
        CPerson& p = Fresh(kLone);
        p.Set(PersonField::leadership, 60);
        p.Set(PersonField::growthLeadership, 10);
        p.Set(PersonField::injury, 0);
        p.Set(PersonField::war, 80);
        p.Set(PersonField::intelligence, 79);
        p.Set(PersonField::politics, 30);
        p.Set(PersonField::status, 2);
        p.Set(PersonField::sex, 1);
        p.Set(PersonField::birthYear, 170);
        p.Set(PersonField::deathYear, 250);
        p.Set(PersonField::stipend, 1000);
        p.Set(PersonField::grade, 3);
        p.Set(PersonField::serviceStartYear, -5);
        p.Set(PersonField::tactic, 53);
        p.Set(PersonField::troopType, 12);
        p.Set(PersonField::compatibility, 10);
    }
    // Passes no cache, so the value is worked out for this officer alone. Few keys read args: its
    // first value is a skill number in key 28 and a compatibility in key 33, its second an officer
    // id in key 34.
    int32_t Key(int id, int32_t key, PersonKeyArgs args = {}) {
        return EvaluateSortKey(*db, SortFamily::Person, id, key, args);
    }
};

// Three blocks of four keys share the order leadership, intelligence, war, politics: 12-15 are the
// adjusted values, 16-19 the raw bytes, 20-23 base plus growth without injury. War and
// intelligence are swapped compared with the order of the writes in SetUp.
TEST_F(PersonKeys, AbilityFamilies) {
    struct Case {
        int32_t key;
        int32_t want;
    };
    // Adjusted leadership: max(1, 100 x (60 + 10) x 2 / 200) = 70.
    const Case cases[] = {
        {0, kLone}, {2, 1},   {3, 80},  {4, 70 + 80 + 79 + 30}, {5, 80},  {6, 60 + 80 + 79 + 30},
        {7, 80},    {8, 70 + 80 + 79 + 30},                     {9, 80},  {10, 80},
        {11, 79 + 70},  // two highest of leadership 70, intelligence 79, politics 30
        {12, 70},   {13, 79}, {14, 80}, {15, 30}, {16, 60}, {17, 79}, {18, 80}, {19, 30},
        {20, 70},   {21, 79}, {22, 80}, {23, 30}, {51, 259}, {52, 80}, {72, 70 + 79}, {73, 30 + 79},
        {48, 170},  {50, 3},  {69, 1000}, {86, -5}, {27, 53}, {26, 12},
    };
    // EXPECT keeps the loop running after a mismatch, and the message names the key, so one run
    // lists all the failing rows.
    for (const Case& c : cases) EXPECT_EQ(Key(kLone, c.key), c.want) << "key " << c.key;
    // Injured: base and growth count half; base abilities do not change.
    Person(kLone).Set(PersonField::injury, 1);
    // Halves are dropped: intelligence is 100 x 79 x 1 / 200 = 39. Keys 20 and 16 stay at 70 and
    // 60 because neither looks at the injury, while the highest ability (key 3) falls from 80 to
    // 40.
    const Case injured[] = {{12, 35}, {14, 40}, {13, 39}, {15, 15}, {20, 70}, {16, 60}, {3, 40}};
    for (const Case& c : injured) EXPECT_EQ(Key(kLone, c.key), c.want) << "injured, key " << c.key;
    // A court rank that raises leadership and war (kind 1) by 4.
    Person(kLone).Set(PersonField::injury, 0);
    // Injury is back at 0 first, so the bonus is added to full values: leadership 70 + 4 = 74 and
    // war 80 + 4 = 84. Intelligence stays at 79 because bonus kind 1 does not cover it.
    CRank& rank = *db->GetRankElement().GetRank(6);
    rank.Set(RankField::abilityBonusKind, 1);
    rank.Set(RankField::abilityBonus, 4);
    Person(kLone).Set(PersonField::courtRank, 6);
    EXPECT_EQ(Key(kLone, 12), 74);
    EXPECT_EQ(Key(kLone, 14), 84);
    EXPECT_EQ(Key(kLone, 13), 79);
    // Key 29 gives the id of the court rank, not its bonus.
    EXPECT_EQ(Key(kLone, 29), 6);
    // A treasure of effect kind 2 (intelligence) +6; the best one counts.
    CItem& t1 = *db->GetItemElement().GetItem(20);
    CItem& t2 = *db->GetItemElement().GetItem(21);
    t1.Set(ItemField::effectKind, 2);
    t1.Set(ItemField::effectValue, 6);
    t2.Set(ItemField::effectKind, 2);
    t2.Set(ItemField::effectValue, 3);
    // Both treasures belong to the same officer, so the result tells best from sum: 79 + 6 = 85,
    // where adding both would give 88.
    t1.SetOwner(kLone);
    t2.SetOwner(kLone);
    EXPECT_EQ(Key(kLone, 13), 85);
    EXPECT_EQ(Key(kLone, 17), 79);  // raw bytes ignore treasures
}

// A missing value has no single encoding. Depending on the key it is kNone, -1, 0 or a rank of its
// own, such as 8 for key 32 and 5 for key 49. Changing one of them moves free officers to another
// place in a sorted list.
TEST_F(PersonKeys, NoneValuesWithoutForceRankOrPlace) {
    // The numbers 92 and 500, above the keys used elsewhere here, also give kNone for officers.
    const int32_t cases[][2] = {
        {24, kNone}, {25, kNone}, {29, kNone}, {30, 0}, {31, kNone}, {43, kNone}, {44, kNone},
        {45, kNone}, {46, kNone}, {42, -1},     // nowhere (8191) reads -1 as a signed 13-bit value
        {41, 0},     {40, 0},     {47, 0},      {32, 8},  {49, 5},  {71, 0},  {92, kNone}, {500, kNone},
        {67, -1},    {68, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Key(kLone, c[0]), c[1]) << "key " << c[0];
    // Officer ids run from 0 to 1499. An id just past the end or below 0 gives kNone even for key
    // 0, which otherwise returns the id itself.
    EXPECT_EQ(EvaluateSortKey(*db, SortFamily::Person, 1500, 0), kNone);  // no such officer
    EXPECT_EQ(EvaluateSortKey(*db, SortFamily::Person, -1, 0), kNone);
}

TEST_F(PersonKeys, ThresholdsScoresAndNamedOfficer) {
    // The score setters take the value first and the officer id second. The two score tables are
    // independent: key 55 reads the first and key 56 the second.
    SetPersonSortKey(-7, kLone);
    SetPersonSortKeyB(1234, kLone);
    EXPECT_EQ(Key(kLone, 55), -7);
    EXPECT_EQ(Key(kLone, 56), 1234);
    EXPECT_EQ(Key(kLone, 61), kSortKeyBelowThreshold);  // intelligence 79 < 85
    // Raising intelligence above the limit of 85 makes key 61 return the ability itself. Later
    // checks in this test rely on this 90 too.
    Person(kLone).Set(PersonField::intelligence, 90);
    EXPECT_EQ(Key(kLone, 61), 90);
    EXPECT_EQ(Key(kLone, 57), 90);
    // Officer 417 counts at least 100 in key 57.
    Fresh(417).Set(PersonField::intelligence, 40);
    // Key 57 lifts 40 to 100 for this officer, while key 13 still reports the real 40. Officer
    // 1400 gets no such floor and keeps his 90 in the same key.
    EXPECT_EQ(Key(417, 57), 100);
    EXPECT_EQ(Key(417, 13), 40);
    // Key 34 is 1 only when the officer is the one named in the second argument. The default
    // arguments name nobody, so they give 0.
    EXPECT_EQ(Key(kLone, 34, {-1, kLone}), 1);
    EXPECT_EQ(Key(kLone, 34, {-1, 3}), 0);
    EXPECT_EQ(Key(kLone, 34), 0);
    // Keys 62-65: T = technique cost (base + parameter 315 at level 0) + parameter 34.
    db->GetTechnologyElement().GetTechnology(2)->Set(TechnologyField::effectBase, 10, 0);
    // With parameter 34 at 45 the threshold becomes (10 + 20) + 45 = 75. An ability that reaches
    // it is returned as it is, otherwise the result is the below-threshold marker.
    Param(315, 20);
    Param(34, 45);
    SetSortReferenceTechnology(2);
    SetSortReferenceForce(-1);
    // This block runs leadership, war, intelligence, politics, unlike keys 12-15. War 80 and
    // intelligence 90 pass 75; leadership 70 and politics 30 do not.
    EXPECT_EQ(Key(kLone, 63), 80);                        // war 80 >= 75
    EXPECT_EQ(Key(kLone, 62), kSortKeyBelowThreshold);    // leadership 70
    EXPECT_EQ(Key(kLone, 64), 90);
    EXPECT_EQ(Key(kLone, 65), kSortKeyBelowThreshold);
    // Key 59: intelligence against parameter 313.
    Param(313, 91);
    // The limit is inclusive: intelligence 90 fails against 91 and passes against 90. The key
    // yields a flag, not the ability.
    EXPECT_EQ(Key(kLone, 59), 0);
    Param(313, 90);
    EXPECT_EQ(Key(kLone, 59), 1);
}

// Clearing the officer scores (key 55) leaves every one at 0, however they
// were written: once, again after a clear, after a reset of the sort state,
// and with a 0 written over a value. Each time some officers hold a value
// first.
TEST_F(PersonKeys, ClearingTheScoresLeavesEveryOneAtZero) {
    // Scans all 1500 officers and counts the nonzero scores, so a failure prints one number and
    // the stage it happened at, not one line per officer.
    auto expectAllZero = [&](const char* when) {
        int32_t nonzero = 0;
        for (int32_t o = 0; o < 1500; ++o) nonzero += EvaluateSortKey(*db, SortFamily::Person, o, 55) != 0 ? 1 : 0;
        EXPECT_EQ(nonzero, 0) << when;
    };
    ClearPersonSortKeys();
    expectAllZero("at the start");
    // Pairs of value and officer id. They include a written 0, the last valid id 1499, and the ids
    // 1500 and -1, which lie outside the table and must not leave a score on any officer.
    const int32_t writes[][2] = {{-7, kLone}, {3, 0}, {1, 1499}, {5, 417}, {2, 1500}, {4, -1}};
    // Round 0 writes into a cleared table, round 1 after a clear, and round 2 after the whole sort
    // state was reset. The same pairs are written each time, so a difference can only come from
    // what went before.
    for (int round = 0; round < 3; ++round) {
        if (round == 2) ResetSortState();
        for (const auto& w : writes) SetPersonSortKey(w[0], w[1]);
        // Confirms that the writes took effect. Without this the following clear could pass simply
        // because there was nothing to remove.
        EXPECT_EQ(Key(kLone, 55), -7) << "round " << round;
        EXPECT_EQ(Key(1499, 55), 1) << "round " << round;
        ClearPersonSortKeys();
        expectAllZero(round == 0 ? "after the first clear" : round == 1 ? "after a second clear" : "after a reset");
    }
    // A value, then 0 over it, then another officer's value: the clear still clears.
    SetPersonSortKey(9, 20);
    // The 0 takes away officer 20's score while officer 21 then gets 6. Clearing must still reach
    // 21, whatever the last write to 20 suggested about the table being empty.
    SetPersonSortKey(0, 20);
    SetPersonSortKey(6, 21);
    ClearPersonSortKeys();
    expectAllZero("after a 0 over a value");
    SetPersonSortKey(9, 22);
    ClearPersonSortKeys();
    // The second call meets a table that is already clear and must leave it so.
    ClearPersonSortKeys();
    expectAllZero("after two clears in a row");
}

TEST_F(PersonKeys, SkillsTacticsAndStrength) {
    CPerson& p = Person(kLone);
    // The first member is the skill number that key 28 looks up; -1 names no officer.
    PersonKeyArgs skill5{5, -1};
    EXPECT_EQ(Key(kLone, 28, skill5), 0);
    p.SetSkill(5, 1);
    EXPECT_EQ(Key(kLone, 28, skill5), 1);
    // A treasure that grants skill 9 counts for key 58.
    EXPECT_EQ(Key(kLone, 58), 0);
    CItem& it = *db->GetItemElement().GetItem(7);
    it.Set(ItemField::grantedSkill, 9);
    // Skill 9 is not set on the officer himself, so the change of key 58 from 0 to 1 comes from
    // owning this item.
    it.SetOwner(kLone);
    EXPECT_EQ(Key(kLone, 58), 1);
    EXPECT_EQ(Key(kLone, 90), 1);  // tactic 53 is listed
    p.Set(PersonField::tactic, 54);
    EXPECT_EQ(Key(kLone, 90), 0);
    // Parameters 99, 100 and 101 weight leadership, war and intelligence. The later ones are flat
    // bonuses of very different size, so each can be read off the total. The 20000 of parameter
    // 103 must not appear in any of the sums below.
    Param(99, 3);
    Param(100, 5);
    Param(101, 7);
    Param(102, 1000);
    Param(103, 20000);
    Param(104, 300000);
    // 70 x 3 + 80 x 5 + 79 x 7 + 10 (troop type 12) + parameter 102 (tactic 54)
    EXPECT_EQ(Key(kLone, 91), 210 + 400 + 553 + 10 + 1000);
    // Skill 19 brings in parameter 104 on top of the tactic bonus: 1173 + 1000 + 300000 = 302173.
    p.SetSkill(19, 1);
    EXPECT_EQ(Key(kLone, 91), 210 + 400 + 553 + 10 + 1000 + 300000);
    // Changing the tactic removes just the 1000; the skill bonus stays, which shows the two are
    // added independently.
    p.Set(PersonField::tactic, 56);  // not a listed tactic
    EXPECT_EQ(Key(kLone, 91), 210 + 400 + 553 + 10 + 300000);
    // Key 84 subtracts the stipend of 1000 divided by this parameter in whole numbers: 1000 / 300
    // = 3, so 80 - 3 = 77.
    Param(295, 300);
    EXPECT_EQ(Key(kLone, 84), 80 - 1000 / 300);
    Param(295, 0);  // a divisor of 0 counts as 1
    EXPECT_EQ(Key(kLone, 84), 80 - 1000);
}

TEST_F(PersonKeys, TreasuresChildrenLifespanAndRelations) {
    EXPECT_EQ(Key(kLone, 79), 0);
    EXPECT_EQ(Key(kLone, 80), 0);
    db->GetItemElement().GetItem(5)->SetOwner(kLone);
    db->GetItemElement().GetItem(6)->SetOwner(kLone);
    // Key 79 only says whether the officer owns a treasure, key 80 counts them, so two items give
    // 1 and 2.
    EXPECT_EQ(Key(kLone, 79), 1);
    EXPECT_EQ(Key(kLone, 80), 2);
    EXPECT_EQ(Key(kLone, 81), 0);
    CPerson& child = Fresh(1299);
    // Status 0 marks an officer who has not appeared yet. Key 81 needs both this and the parent
    // link; a child with another status does not count.
    child.Set(PersonField::status, 0);
    child.Set(PersonField::father, kLone);
    EXPECT_EQ(Key(kLone, 81), 1);
    // Lifespan: death year, +20 unless mode 0, + 2 x grade + 4 for an unnatural death.
    EXPECT_EQ(Key(kLone, 77), 250);
    // Grade is 3, so the addition is 2 x 3 + 4 = 10. It applies in mode 0 too, where the 20 years
    // are left out.
    Person(kLone).Set(PersonField::deathCause, 1);
    EXPECT_EQ(Key(kLone, 77), 250 + 10);
    db->SetProgress(ProgressField::lifespanMode, 1);
    EXPECT_EQ(Key(kLone, 77), 250 + 20 + 10);
    // Mode 2 gives 350, not the 280 that the same record yields in mode 1.
    db->SetProgress(ProgressField::lifespanMode, 2);
    EXPECT_EQ(Key(kLone, 77), 350);

    // Reference officer: same father, likes, kin.
    CPerson& ref = Fresh(1401);
    EXPECT_EQ(Key(kLone, 35), 0);  // no reference officer yet
    SetSortReferencePerson(1401);
    EXPECT_EQ(Key(kLone, 35), 1);  // both fathers are none: compared as stored
    // Giving the reference officer a father breaks the match, because officer 1400 still stores
    // none.
    ref.Set(PersonField::father, 12);
    EXPECT_EQ(Key(kLone, 35), 0);
    EXPECT_EQ(Key(kLone, 76), 0);
    // The entry sits in the third slot and on the reference officer's side. The key must search
    // the whole list and ask whether the reference likes this officer, not the reverse.
    ref.Set(PersonField::liked, kLone, 2);
    EXPECT_EQ(Key(kLone, 76), 1);
    EXPECT_EQ(Key(kLone, 75), 0);
    ref.Set(PersonField::spouses, kLone, 0);
    EXPECT_EQ(Key(kLone, 75), 1);
    // Ties key 74 to the kinship function with 2 as the lowest degree that counts. The next check
    // fixes the value at 1, so the two cannot agree merely by both being 0.
    EXPECT_EQ(Key(kLone, 74), GetOfficerKinship(*db, 1401, kLone, 1) >= 2 ? 1 : 0);
    EXPECT_EQ(Key(kLone, 74), 1);  // spouses are close kin
    // Key 33: the compatibility gap to the key parameter on the circle of 150.
    EXPECT_EQ(Key(kLone, 33, {140, -1}), 20);
    // His own compatibility is 10. From 30 the gap is 20 directly; from 140 the plain difference
    // is 130, and the shorter way round is 150 - 130 = 20.
    EXPECT_EQ(Key(kLone, 33, {30, -1}), 20);
}

TEST_F(PersonKeys, ServingOfficerPlacesAndForce) {
    const int ruler = builder.RulerOf(0);
    // The id is used to fetch a record next, so the test has to stop here if force 0 has no ruler.
    ASSERT_GE(ruler, 0);
    CPerson& r = Person(ruler);
    const int32_t force = r.GetForceId();
    ASSERT_EQ(force, 0);
    const int32_t city = r.GetCityId();
    ASSERT_GE(city, 0);
    r.Set(PersonField::loyalty, 77);
    EXPECT_EQ(Key(ruler, 47), 1);
    EXPECT_EQ(Key(ruler, 49), 0);
    EXPECT_EQ(Key(ruler, 44), 0);
    EXPECT_EQ(Key(ruler, 24), 77);
    // Only a lower bound is checked, far above the 8 that an officer without a force gets from the
    // same key.
    EXPECT_GE(Key(ruler, 32), 256 + 32);
    EXPECT_EQ(Key(ruler, 41), 1);
    EXPECT_EQ(Key(ruler, 42), city);
    EXPECT_EQ(Key(ruler, 46), city);
    Force(0).Set(ForceField::isPlayer, 0);
    EXPECT_EQ(Key(ruler, 43), 0);
    Force(0).Set(ForceField::isPlayer, 1);
    EXPECT_EQ(Key(ruler, 43), 1);
    // Key 45 is 0 for members of the reference force and 1 for others, so an ascending sort puts
    // the own force first.
    SetSortReferenceForce(0);
    EXPECT_EQ(Key(ruler, 45), 0);
    SetSortReferenceForce(1);
    EXPECT_EQ(Key(ruler, 45), 1);
    SetSortReferenceCity(city);
    EXPECT_EQ(Key(ruler, 66), 1);
    // The remainder keeps the id within the 40 cities and still differs from his own city, even
    // for city 39.
    SetSortReferenceCity((city + 1) % 40);
    EXPECT_EQ(Key(ruler, 66), 0);
    // Troops he may lead: 5000 + (leadership / 5) x 500 without rank, plan or treasure.
    r.Set(PersonField::courtRank, -1);
    // With growth and injury at 0 the adjusted leadership is exactly 94. In whole numbers 94 / 5 =
    // 18, and 5000 + 18 x 500 = 14000.
    r.Set(PersonField::leadership, 94);
    r.Set(PersonField::growthLeadership, 0);
    r.Set(PersonField::injury, 0);
    // The world may have given him treasures, and these could change his leadership or the troop
    // limit, so he must own none before the exact figure is checked.
    for (uint32_t i = 0; i < 300; ++i)
        if (db->GetItemElement().GetItem(i)->GetOwnerId() == ruler) db->GetItemElement().GetItem(i)->SetOwner(-1);
    // Both the stored plan effects and the active plan are removed, leaving the bare formula.
    Force(0).ClearHisakuEffects();
    Force(0).Set(ForceField::activeHisaku, -1);
    EXPECT_EQ(Key(ruler, 31), 14000);

    // In an action unit of command 5 set out from city 3.
    CActionUnit& u = Unit(9);
    u.Set(ActionUnitField::command, 5);
    u.Set(ActionUnitField::homeCity, 3);
    u.Set(ActionUnitField::members, ruler, 0);
    // The link is written from both ends: the unit lists him as a member and his location points
    // at the unit. Place keys start from the officer, so a member entry alone would leave him in
    // his city.
    r.SetLocationActionUnit(9);
    EXPECT_EQ(Key(ruler, 36), 1);
    EXPECT_EQ(Key(ruler, 37), 0);
    EXPECT_EQ(Key(ruler, 39), 1);
    EXPECT_EQ(Key(ruler, 40), 1);
    EXPECT_EQ(Key(ruler, 41), 0);
    // Away from a city, key 46 falls back to the unit's home city, while key 41 turns 0 because he
    // is no longer in one.
    EXPECT_EQ(Key(ruler, 46), 3);
    // Key 42 puts cities and action units on one scale: a city is its plain id, a unit is 256 plus
    // its id, here 265. All units therefore sort after all cities.
    EXPECT_EQ(Key(ruler, 42), 256 + 9);
    // The same unit moves from key 39 to key 38 when its command changes from 5 to 3; these keys
    // test the command, not the unit.
    u.Set(ActionUnitField::command, 3);
    EXPECT_EQ(Key(ruler, 38), 1);
    EXPECT_EQ(Key(ruler, 39), 0);
}

TEST_F(PersonKeys, KeyFunctionAndAppointmentScore) {
    EXPECT_EQ(Key(kLone, 85), 0);
    // The function is shared sort state, not an argument, so it stays in force for later calls. It
    // is set back to null as soon as the check is done.
    SetPersonSortKeyFunction([](const CPerson& p) { return p.GetId() * 2; });
    EXPECT_EQ(Key(kLone, 85), 2 * kLone);
    SetPersonSortKeyFunction(nullptr);
    // Without a ruler or a reference force the appointment score is 1.
    EXPECT_EQ(Key(kLone, 87), 1);
    const int ruler = builder.RulerOf(0);
    SetSortReferenceForce(0);
    // The score contains a random draw at this point, so only its sign can be checked.
    EXPECT_EQ(Key(ruler, 87) >= 0, true);
    // Stable within one month: the same draw twice.
    EXPECT_EQ(Key(ruler, 87), Key(ruler, 87));
    // honour 0 adds 1000 and parameter 1159 x 5.
    Param(1160, 0);  // SeededRandom(0, ...) is 0
    Param(1159, 7);
    Person(ruler).Set(PersonField::honour, 0);
    // The sum is gap 0, draw 0, the flat 1000 and 7 x 5 = 35, together 1035.
    EXPECT_EQ(Key(ruler, 87), 0 + 0 + 1000 + 35);  // his own ruler: compatibility gap 0
    Person(ruler).Set(PersonField::honour, 4);
    // With honour 4 the flat 1000 is gone and parameter 1159 counts once instead of five times,
    // leaving 7.
    EXPECT_EQ(Key(ruler, 87), 7);
}

TEST_F(PersonKeys, ViceroyKeyAgreesWithTheDistrictTest) {
    const int ruler = builder.RulerOf(0);
    const int32_t d = Person(ruler).Get(PersonField::district);
    const CDistrict* district = db->GetDistrictElement().GetDistrict(static_cast<uint32_t>(d));
    ASSERT_NE(district, nullptr);
    EXPECT_EQ(Key(ruler, 78), 0);  // no reference district
    // Key 78 is about the reference district, so this has to be set before the loop. Nothing in
    // the loop changes officers or the district, and what the cache has collected stays valid.
    SetSortReferenceDistrict(d);
    int yes = 0, no = 0;
    SortKeyCache cache;  // the force's skills, collected once for all officers
    for (int id = 0; id < 360; ++id) {
        const int32_t v = EvaluateSortKey(*db, SortFamily::Person, id, 78, {}, &cache);
        EXPECT_EQ(v, district->IsSuitableViceroy(id) ? 1 : 0) << "officer " << id;
        ++(v ? yes : no);
    }
    // Both answers must occur. Otherwise the comparison above would also hold if the key and the
    // district test gave the same constant.
    EXPECT_GT(yes, 0);
    EXPECT_GT(no, 0);
}

// Keys 78-81 can be answered from tables collected once in a SortKeyCache or by scanning for each
// officer. Both ways must give the same value for each id, since callers may pass a cache or leave
// it out.
TEST_F(PersonKeys, SharedTablesAgreeWithThePerOfficerScan) {
    // Some unappeared children and owned treasures beyond the world's own.
    for (int child : {1290, 1291, 1299}) {
        CPerson& p = Fresh(child);
        p.Set(PersonField::status, 0);
        // The fathers become officers 290, 291 and 299, and all three children share one mother.
        // This tests the parent tables with one parent of one child as well as one parent of
        // several.
        p.Set(PersonField::father, child - 1000);
        p.Set(PersonField::mother, kLone);
    }
    Fresh(1298).Set(PersonField::father, 12);  // status none: does not count
    // The ten items go to officers 0, 1 and 2, who receive 3, 4 and 3 of them. Owners of several
    // items make the count in key 80 differ from the flag in key 79.
    for (uint32_t i = 100; i < 110; ++i) db->GetItemElement().GetItem(i)->SetOwner(static_cast<int32_t>(i % 3));
    // Without a reference district key 78 is 0 for everyone and the comparison would show nothing
    // for it.
    SetSortReferenceDistrict(Person(builder.RulerOf(1)).Get(PersonField::district));
    SortKeyCache cache;
    for (int id = 0; id < 1500; ++id)
        for (int32_t key : {78, 79, 80, 81})
            ASSERT_EQ(EvaluateSortKey(*db, SortFamily::Person, id, key, {}, &cache),
                      EvaluateSortKey(*db, SortFamily::Person, id, key))
                << "officer " << id << " key " << key;
    // Fixed values on top of the comparison, so that both ways being wrong alike is noticed too.
    // Officer 1400 counts through the mother field, officer 290 through the father field.
    EXPECT_EQ(Key(kLone, 81), 1);
    EXPECT_EQ(Key(290, 81), 1);
    // The world's own officers might include a child of officer 12, so the record itself is asked
    // instead of assuming 0.
    EXPECT_EQ(Key(12, 81), Person(12).HasUnappearedChild() ? 1 : 0);
}

TEST_F(PersonKeys, StipendKeys) {
    const int ruler = builder.RulerOf(0);
    // A serving officer of force 0 who is not close kin of its ruler.
    int officer = -1;
    for (int id = 0; id < 360 && officer < 0; ++id) {
        const CPerson& p = Person(id);
        if (id != ruler && p.IsServing() && p.GetForceId() == 0 && GetOfficerKinship(*db, id, ruler, 1) < 2)
            officer = id;
    }
    ASSERT_GE(officer, 0);
    int cities = 0;
    for (int c = 0; c < 40; ++c) cities += City(c).GetForceId() == 0 ? 1 : 0;
    // One city is enough: 1 x 30 already exceeds the 10 from years of service, so the smaller term
    // is 10 however many cities the force holds.
    ASSERT_GE(cities, 1);
    Param(291, 10);
    Param(292, 2);
    Param(293, 30);
    Param(294, 2);
    Param(295, 5);
    Param(297, 100000);
    CPerson& p = Person(officer);
    // All four abilities are levelled at 40 and war is then raised to 80, which makes 80 the
    // highest whatever the world had stored.
    for (const FieldSpec* f : {&PersonField::leadership, &PersonField::war, &PersonField::intelligence,
                               &PersonField::politics})
        p.Set(*f, 40);
    p.Set(PersonField::war, 80);
    // The first year counts as a full one, so a start four years ago makes five years of service.
    p.Set(PersonField::serviceStartYear, db->GetCurrentYear() - 4);  // 5 years of service
    // Deserved: 5 x (80 x (10 + min(5 x 2, cities x 30) / 10) / 2) = 5 x 440 = 2200.
    const int32_t deserved = 5 * (80 * (10 + std::min(10, cities * 30) / 10) / 2);
    // The steps are 10 + 10 / 10 = 11, then 80 x 11 / 2 = 440, then 5 x 440 = 2200. The cases
    // below are placed around this figure.
    ASSERT_EQ(deserved, 2200);
    struct Case {
        int32_t stipend, satisfaction, underpaid, notAbove;
    };
    // The exact amount counts as fair: satisfaction 1, not underpaid and not above. Less gives 2,
    // more gives 0, so a higher number means a less content officer. A stipend of 0 is treated as
    // plain underpayment.
    const Case cases[] = {{2200, 1, 0, 1}, {2000, 2, 1, 1}, {3000, 0, 0, 0}, {0, 2, 1, 1}};
    for (const Case& c : cases) {
        p.Set(PersonField::stipend, c.stipend);
        EXPECT_EQ(Key(officer, 67), c.satisfaction) << c.stipend;
        EXPECT_EQ(Key(officer, 68), c.underpaid) << c.stipend;
        EXPECT_EQ(Key(officer, 70), c.notAbove) << c.stipend;
    }
    // The ruler himself is not eligible.
    EXPECT_EQ(Key(ruler, 67), -1);
    EXPECT_EQ(Key(ruler, 68), 0);
}

// --- cities ---------------------------------------------------------------------------------------

class CityKeys : public SortWorld {
protected:
    int32_t Key(int id, int32_t key) { return EvaluateSortKey(*db, SortFamily::City, id, key); }
    // Design kind x 5 + level - 1 with that kind and level.
    void MakeDesign(int kind, int level) {
        // Each kind takes five consecutive designs, one per level starting at 1. Kind 5 at level
        // 2, for example, is design 5 x 5 + 2 - 1 = 26.
        CHouseDesign& d = Design(kind * 5 + level - 1);
        d.Set(HouseDesignField::id, kind * 5 + level - 1);
        d.Set(HouseDesignField::houseKind, kind);
        d.Set(HouseDesignField::level, level);
    }
    // Facilities of all cities share one array with 12 slots per city, so slot 1 of city 6 is
    // house 73. The design record gets its kind and level before the house is pointed at it.
    void PutFacility(int city, int slot, int kind, int level, int buildState) {
        MakeDesign(kind, level);
        CHouse& h = House(city * 12 + slot);
        h.Set(HouseField::slotIndex, city * 12 + slot);
        SetFacilityDesign(kind * 5 + level - 1, h);
        h.Set(HouseField::buildState, buildState);
    }
    // Removes what the world built, so that the slot keys see only the facilities a test places
    // itself.
    void EmptySlots(int city) {
        for (int s = 0; s < 12; ++s) {
            CHouse& h = House(city * 12 + s);
            h.Set(HouseField::slotIndex, city * 12 + s);
            SetFacilityDesign(-1, h);
            h.Set(HouseField::buildState, 0);
        }
    }
};

TEST_F(CityKeys, TypesTroopsAndScores) {
    CCity& c = City(4);
    c.Set(CityField::cityType, 4);
    c.Set(CityField::troops, 12000);
    c.Set(CityField::catapults, 33);
    c.Set(CityField::rams, 12);
    c.Set(CityField::isProvinceSeat, 1);
    c.SetCutOff(1);
    SetCitySortKey(-9, 4);
    // An unused number such as 1000 gives 0 for cities, whereas officers give kNone.
    const int32_t cases[][2] = {{0, 4},  {2, 0},  {3, 0},  {4, 0},   {5, 0},  {6, 1}, {7, 1},  {14, 12000},
                                {15, 33}, {16, 12}, {24, -1}, {26, 0}, {29, -9}, {37, 1}, {18, 0}, {19, 0},
                                {43, 0}, {1000, 0}};
    for (const auto& k : cases) EXPECT_EQ(Key(4, k[0]), k[1]) << "key " << k[0];
    // Key 7 accepts city types 4 and 5, key 6 only type 4.
    c.Set(CityField::cityType, 5);
    EXPECT_EQ(Key(4, 7), 1);
    EXPECT_EQ(Key(4, 6), 0);
    c.Set(CityField::cityType, 0);
    EXPECT_EQ(Key(4, 2), 1);
    // A missing city gives 0 for every key.
    EXPECT_EQ(EvaluateSortKey(*db, SortFamily::City, 40, 0), 0);
    EXPECT_EQ(EvaluateSortKey(*db, SortFamily::City, -1, 14), 0);
}

TEST_F(CityKeys, FacilitySlots) {
    CCity& c = City(6);
    EmptySlots(6);
    // Only the first four of the twelve stored slots count. Slots 4 to 11 stay empty throughout,
    // and the free-slot keys must ignore them.
    c.Set(CityField::facilitySlotCount, 4);
    PutFacility(6, 0, 5, 2, 1);  // finished technique institute, level 2
    PutFacility(6, 1, 5, 3, 0);  // one under construction, level 3
    PutFacility(6, 3, 0, 1, 1);  // a market
    EXPECT_EQ(Key(6, 1), 1);   // slot 2 is empty
    EXPECT_EQ(Key(6, 20), 2);
    EXPECT_EQ(Key(6, 21), 5);
    EXPECT_EQ(Key(6, 22), 1);
    EXPECT_EQ(Key(6, 23), 1);  // only one finished institute: as key 22
    // Finishing the second institute changes key 23 from the number of free slots, 1, to the total
    // of 4.
    House(6 * 12 + 1).Set(HouseField::buildState, 1);
    EXPECT_EQ(Key(6, 23), 4);  // two finished: the slot count
    PutFacility(6, 2, 1, 1, 1);
    EXPECT_EQ(Key(6, 1), 0);
    // Slot 2 was the last free one among the four, so the count of free slots drops from 1 to 0.
    EXPECT_EQ(Key(6, 22), 0);
}

TEST_F(CityKeys, DefencePercent) {
    CCity& c = City(2);
    c.Set(CityField::battlefieldA, -1);
    c.Set(CityField::battlefieldB, -1);
    EXPECT_EQ(Key(2, 39), -1);  // no battlefield, no structure
    // A battlefield alone is not enough: with all its structures at -1, meaning not there, the
    // answer is still -1. Battlefield B stays unset, so only the A fields matter from here on.
    c.Set(CityField::battlefieldA, 3);
    for (int i = 0; i < 3; ++i) c.Set(CityField::gateDefenceA, -1, i);
    for (int i = 0; i < 5; ++i) c.Set(CityField::postDefenceA, -1, i);
    c.Set(CityField::passDefenceA, -1);
    c.Set(CityField::keepDefenceA, -1);
    EXPECT_EQ(Key(2, 39), -1);
    c.Set(CityField::gateDefenceA, 400, 0);
    c.Set(CityField::postDefenceA, 50, 1);
    // The remaining strength is 400 + 50 out of a full 900, which gives 50 percent.
    EXPECT_EQ(Key(2, 39), 450 * 100 / 900);
    c.Set(CityField::gateDefenceA, 0, 0);
    c.Set(CityField::postDefenceA, 0, 1);
    // A stored 0 is a structure that exists but has no strength left. That is 0 percent, distinct
    // from the -1 for a city without structures.
    EXPECT_EQ(Key(2, 39), 0);
    // 1 x 100 / 900 would be cut to 0, so the result is raised to 1 to tell it from complete loss.
    c.Set(CityField::postDefenceA, 1, 1);
    EXPECT_EQ(Key(2, 39), 1);  // at least 1 once anything stands
}

TEST_F(CityKeys, ReferenceCityAndDistances) {
    EXPECT_EQ(Key(5, 28), 0);
    EXPECT_EQ(Key(5, 33), 0);
    EXPECT_EQ(Key(5, 34), 0);
    SetSortReferenceCity(1);
    CCity& ref = City(1);
    // The distances are read from the reference city's rows, indexed by the city being sorted. A
    // route distance of -1 means no route, which key 33 turns into kNone, while key 34 still
    // reports the plain distance.
    ref.RouteDistanceRow()[5] = -1;
    ref.DistanceRow()[5] = 1;
    EXPECT_EQ(Key(5, 33), kNone);
    EXPECT_EQ(Key(5, 34), 1);
    EXPECT_EQ(Key(5, 35), 1);
    ref.RouteDistanceRow()[5] = 4;
    ref.DistanceRow()[5] = 3;
    EXPECT_EQ(Key(5, 33), 4);
    // Key 35 goes from 1 to 0 when the plain distance rises from 1 to 3.
    EXPECT_EQ(Key(5, 35), 0);
    EXPECT_EQ(Key(1, 28), 1);
    EXPECT_EQ(Key(5, 28), 0);
    EXPECT_EQ(Key(5, 30), City(5).GetForceId() == ref.GetForceId() ? 1 : 0);
    EXPECT_EQ(Key(5, 31), City(5).Get(CityField::district) == ref.Get(CityField::district) ? 1 : 0);
    const int32_t d = City(5).Get(CityField::district);
    SetSortReferenceDistrict(d);
    // The range test matters for a city without a district: its stored value must not match a
    // reference that is no district either.
    EXPECT_EQ(Key(5, 32), d >= 0 && d < 40 ? 1 : 0);
    EXPECT_EQ(Key(5, 27), City(5).GetForceId());
}

TEST_F(CityKeys, NeighboursAndAiTables) {
    // City 0 of force 0 with neighbours 1 and 2 of force 0 and 1.
    const int32_t force = City(0).GetForceId();
    ASSERT_GE(force, 0);
    // All six slots are emptied first, so the two neighbours written next are the only ones.
    for (int i = 0; i < 6; ++i) City(0).Set(CityField::neighbours, -1, i);
    City(0).Set(CityField::neighbours, 1, 0);
    City(0).Set(CityField::neighbours, 2, 1);
    City(1).Set(CityField::district, City(0).Get(CityField::district));
    City(1).Set(CityField::troops, 700);
    int32_t other = -1;
    // Looks for a valid district held by another valid force. City 2 changes sides through its
    // district, because a city's force is found by way of the district.
    for (int32_t dd = 0; dd < 40 && other < 0; ++dd) {
        const CDistrict* dist = db->GetDistrictElement().GetDistrict(static_cast<uint32_t>(dd));
        if (dist && dist->IsValid() && dist->Get(DistrictField::force) != force &&
            Force(dist->Get(DistrictField::force)).IsValid())
            other = dd;
    }
    ASSERT_GE(other, 0);
    City(2).Set(CityField::district, other);
    const int32_t otherForce = City(2).GetForceId();
    // Neither an alliance nor a ceasefire may be running, or the other force could not be attacked
    // and city 0 would not be a front city.
    Force(force).SetAllianceMonths(0, otherForce);
    Force(force).SetCeasefireMonths(0, otherForce);
    EXPECT_EQ(Key(0, 38), 1);
    // 700 is the garrison of city 1, the neighbour in the same force; city 2 belongs to the other
    // force and is left out.
    EXPECT_EQ(Key(0, 42), 700);
    EXPECT_EQ(Key(0, 17), 1);   // the other force may be attacked
    EXPECT_EQ(Key(0, 8), 0);    // a front city
    EXPECT_EQ(Key(0, 9), 0);
    // Twelve months of alliance are enough to flip both keys, although the neighbour itself has
    // not changed.
    Force(force).SetAllianceMonths(12, otherForce);
    EXPECT_EQ(Key(0, 17), 0);
    EXPECT_EQ(Key(0, 8), 1);    // no longer a front city
    // AI tables: key 11 reads table A, key 12 tests A = B = 0 and C != 0.
    std::vector<int32_t> a(40, 0), b(40, 0), c(40, 0);
    a[3] = 17;
    c[4] = 1;
    SetAiCityWorkTables(a, b, c);
    EXPECT_EQ(Key(3, 11), 17);
    EXPECT_EQ(Key(3, 12), 0);
    EXPECT_EQ(Key(4, 12), 1);
    // Empty tables replace the earlier ones completely: key 11 returns 0 for city 3, neither the
    // old 17 nor a read past the end.
    SetAiCityWorkTables({}, {}, {});
    EXPECT_EQ(Key(3, 11), 0);
}

// --- forces and foreign forces --------------------------------------------------------------------

class ForceKeys : public SortWorld {
protected:
    int32_t Key(int id, int32_t key) { return EvaluateSortKey(*db, SortFamily::Force, id, key); }
};

TEST_F(ForceKeys, FlagsScoresAndReferenceOfficer) {
    Force(1).Set(ForceField::isPlayer, 1);
    Force(1).Set(ForceField::hisakuTurns, 5);
    SetForceSortKey(44, 1);
    SetForceSortKeyB(-3, 1);
    EXPECT_EQ(Key(1, 0), 1);
    // Keys 1 and 2 report true as -1, not 1, so forces with the flag come first in an ascending
    // sort.
    EXPECT_EQ(Key(1, 1), -1);
    EXPECT_EQ(Key(2, 1), 0);
    db->SetProgress(ProgressField::gamePhase, 0);
    EXPECT_EQ(Key(1, 2), 0);
    db->SetProgress(ProgressField::gamePhase, 2);
    EXPECT_EQ(Key(1, 2), -1);
    EXPECT_EQ(Key(1, 5), 44);
    EXPECT_EQ(Key(1, 6), -3);
    EXPECT_EQ(Key(1, 11), 5);
    EXPECT_EQ(Key(1, 12), 0);
    EXPECT_EQ(Key(1, 7), 0);
    // The fallback of 149 is larger than 75, the widest gap possible on a circle of 150, so it
    // cannot pass for a real distance.
    EXPECT_EQ(Key(1, 8), 149);  // no reference officer
    const int ruler = Force(1).Get(ForceField::ruler);
    CPerson& ref = Fresh(1402);
    SetSortReferencePerson(1402);
    // Key 7 asks whether the reference officer likes the force's ruler, so the ruler's id goes
    // into the reference officer's list.
    ref.Set(PersonField::liked, ruler, 0);
    EXPECT_EQ(Key(1, 7), 1);
    EXPECT_EQ(Key(1, 8), ref.GetCompatibilityDistance(Person(ruler)));
}

TEST_F(ForceKeys, FameAndTotalTroops) {
    // Fame: credit alone once no treasure, emperor, patrol or city technology adds to it.
    db->GetItemElement().GetItem(178)->Set(ItemField::ownerForceId, -1);
    db->SetProgress(ProgressField::emperor, -1);
    for (int c = 0; c < 40; ++c)
        for (int i = 0; i < 12; ++i) City(c).Set(CityField::cityTechs, -1, i);
    for (int h = 0; h < 480; ++h) House(h).SetWorkerId(-1);
    Force(2).Set(ForceField::credit, 1234);
    EXPECT_EQ(Key(2, 3), 1234);
    // This treasure counts for the force in its ownerForceId field, not through an owning officer.
    // Its effect value is added to the credit: 1234 + 100 = 1334.
    db->GetItemElement().GetItem(178)->Set(ItemField::ownerForceId, 2);
    db->GetItemElement().GetItem(178)->Set(ItemField::effectValue, 100);
    EXPECT_EQ(Key(2, 3), 1334);
    Force(2).Set(ForceField::credit, 9999);
    EXPECT_EQ(Key(2, 3), 9999);  // capped
    // Total troops: troops + wounded + pending of the force's cities, plus its armies
    // (own troops, units' soldiers and wounded).
    const int fc = ForceCity(2);
    ASSERT_GE(fc, 0);
    City(fc).Set(CityField::wounded, 321);
    // Without leaders the world's own armies drop out, and the one set up next is the only army in
    // the total.
    for (int a = 0; a < 42; ++a) Army(a).Set(GunzeiField::leaderId, -1);
    CGunzei& g = Army(5);
    g.Set(GunzeiField::leaderId, builder.RulerOf(2));
    // The army is tied to force 2 through the district of one of its cities, the same way cities
    // are.
    g.Set(GunzeiField::districtId, City(fc).Get(CityField::district));
    g.Set(GunzeiField::amount12, 500);
    // The unit list is emptied first, so troop 77 alone adds its 800 soldiers and 20 wounded to
    // the army's own 500.
    for (int s = 0; s < 10; ++s) g.Set(GunzeiField::unitIds, -1, s);
    g.Set(GunzeiField::unitIds, 77, 0);
    Troop(77).Set(ButaiField::troops, 800);
    Troop(77).Set(ButaiField::wounded, 20);
    int64_t want = 500 + 800 + 20;
    for (int c = 0; c < 40; ++c)
        if (City(c).GetForceId() == 2)
            want += City(c).Get(CityField::troops) + City(c).Get(CityField::wounded) + City(c).GetPendingTroops();
    EXPECT_EQ(Key(2, 4), want);
}

TEST(ForeignForceKeys, IdsScoresAndNoReach) {
    auto db = std::make_unique<CGameData>();
    CWorldBuilder(StandardWorldOptions()).Build(*db);
    db->ResetGameData();
    // The sort state lives outside the game data, so a new world does not clear it. This test has
    // no fixture and resets the state itself, here and again at the end.
    ResetSortState();
    for (uint32_t i = 0; i < 6; ++i) db->GetForeignerForceElement().Slot(i)->Set(ForceField::id, static_cast<int32_t>(i));
    SetForeignForceSortKeyA(5, 3);
    SetForeignForceSortKeyB(-5, 3);
    EXPECT_EQ(EvaluateSortKey(*db, SortFamily::ForeignForce, 3, 0), 3);
    EXPECT_EQ(EvaluateSortKey(*db, SortFamily::ForeignForce, 3, 2), 5);
    EXPECT_EQ(EvaluateSortKey(*db, SortFamily::ForeignForce, 3, 3), -5);
    EXPECT_EQ(EvaluateSortKey(*db, SortFamily::ForeignForce, 3, 4), 0);
    // Tribe 0 never reaches a city; no reference city: no reach.
    SetListReferenceCity(4);
    EXPECT_EQ(EvaluateSortKey(*db, SortFamily::ForeignForce, 0, 1), 0);
    SetListReferenceCity(-1);
    EXPECT_EQ(EvaluateSortKey(*db, SortFamily::ForeignForce, 3, 1), 0);
    // Valid ids are 0 to 5; the next one gives kNone.
    EXPECT_EQ(EvaluateSortKey(*db, SortFamily::ForeignForce, 6, 0), kNone);
    ResetSortState();
}

// --- action units, facilities, secret plans, treasures, ranks, city technologies ------------------

class SmallFamilyKeys : public SortWorld {};

TEST_F(SmallFamilyKeys, ActionUnitsAndStaffValues) {
    const int ruler = builder.RulerOf(0);
    CActionUnit& u = Unit(20);
    u.Set(ActionUnitField::id, 20);
    u.Set(ActionUnitField::command, 0);  // raise gold: the house of the first member
    u.Set(ActionUnitField::homeCity, 7);
    u.Set(ActionUnitField::members, ruler, 0);
    // The ruler works in facility slot 30 of design 3 whose value is politics.
    CHouseDesign& d = Design(3);
    d.Set(HouseDesignField::relatedAbility, 3);
    CHouse& h = House(30);
    // The house refers to its design and its worker, and the officer refers back to the house. The
    // staff value follows these links from the unit's first member to the ability named by the
    // design.
    SetFacilityDesign(3, h);
    h.SetWorkerId(ruler);
    Person(ruler).Set(PersonField::house, 30);
    Person(ruler).Set(PersonField::politics, 66);
    Person(ruler).Set(PersonField::growthPolitics, 0);
    Person(ruler).Set(PersonField::injury, 0);
    // The expectation comes from the officer key, not a literal 66, so a bonus from rank or
    // treasures would be on both sides.
    const int32_t politics = EvaluateSortKey(*db, SortFamily::Person, ruler, 15);
    std::vector<int32_t> ids = {20};
    // Key 3 only reads a table of staff values. It must be filled for the units concerned before
    // sorting, and again after workers or commands change.
    FillActionUnitStaffValues(*db, ids);
    EXPECT_EQ(EvaluateSortKey(*db, SortFamily::ActionUnit, 20, 3), politics);
    EXPECT_EQ(EvaluateSortKey(*db, SortFamily::ActionUnit, 20, 0), 20);
    EXPECT_EQ(EvaluateSortKey(*db, SortFamily::ActionUnit, 20, 1), 14);  // command 0 is not collected
    u.Set(ActionUnitField::command, 5);
    EXPECT_EQ(EvaluateSortKey(*db, SortFamily::ActionUnit, 20, 1), 1);
    EXPECT_EQ(EvaluateSortKey(*db, SortFamily::ActionUnit, 20, 2), 7);
    EXPECT_EQ(EvaluateSortKey(*db, SortFamily::ActionUnit, 20, 4), 1);
    u.Set(ActionUnitField::homeCity, -1);
    EXPECT_EQ(EvaluateSortKey(*db, SortFamily::ActionUnit, 20, 2), -1);  // 127 read signed
    // Staff value of a unit whose worker is gone: 0 (the table is cleared first).
    h.SetWorkerId(-1);
    // The command goes back to 0 because it was changed to 5 above. Otherwise the 0 could come
    // from the command instead of the missing worker.
    u.Set(ActionUnitField::command, 0);
    FillActionUnitStaffValues(*db, ids);
    EXPECT_EQ(EvaluateSortKey(*db, SortFamily::ActionUnit, 20, 3), 0);
}

TEST_F(SmallFamilyKeys, Facilities) {
    // Kind 2 at level 1 is design 10, the number that key 3 returns below.
    CHouseDesign& d = Design(2 * 5 + 0);
    d.Set(HouseDesignField::houseKind, 2);
    d.Set(HouseDesignField::level, 1);
    CHouse& h = House(41);
    h.Set(HouseField::slotIndex, 41);
    SetFacilityDesign(10, h);
    h.Set(HouseField::buildState, 0);
    h.SetWorkerId(-1);
    SetHouseSortKeyA(8, 41);
    SetHouseSortKeyB(-8, 41);
    auto key = [&](int32_t k) { return EvaluateSortKey(*db, SortFamily::House, 41, k); };
    const int32_t cases[][2] = {{0, 41}, {2, 0}, {3, 10}, {4, 0},  {5, 1},  {6, 0},  {7, 0}, {8, 1},
                                {9, 0},  {14, 1}, {15, 0}, {17, 8}, {18, -8}, {16, 0}, {19, 0}};
    for (const auto& c : cases) EXPECT_EQ(key(c[0]), c[1]) << "key " << c[0];
    h.Set(HouseField::buildState, 1);
    EXPECT_EQ(key(15), 1);
    // The house still has build state 1, yet key 15 gives 0: without a design there is no finished
    // facility. Key 3 falls back to 40, above the 10 it had before.
    SetFacilityDesign(-1, h);
    EXPECT_EQ(key(3), 40);  // no type
    EXPECT_EQ(key(8), 0);
    EXPECT_EQ(key(15), 0);
}

TEST_F(SmallFamilyKeys, SecretPlansTreasuresRanksAndCityTechnologies) {
    CHisaku& plan = *db->GetHisakuElement().GetHisaku(23);
    // Raw bytes are written to check the sign handling: 0xFD is 253 unsigned and 253 - 256 = -3 as
    // a signed byte.
    plan.SetRaw(Byte(110), 0xFD);  // -3
    plan.SetRaw(Byte(111), 7);
    plan.SetRaw(Byte(112), 100);
    plan.Set(HisakuField::baseCost, -40);
    SetHisakuSortKey(99, 23);
    auto hk = [&](int id, int32_t k) { return EvaluateSortKey(*db, SortFamily::Hisaku, id, k); };
    EXPECT_EQ(hk(23, 0), 23);
    EXPECT_EQ(hk(23, 2), -3);
    EXPECT_EQ(hk(23, 3), 7);
    EXPECT_EQ(hk(23, 4), 100);
    EXPECT_EQ(hk(23, 5), 99);
    EXPECT_EQ(hk(23, 6), -40);
    // Keys 7, 8 and 9 are flags for single plans, here met by plans 23, 22 and 24 in that order;
    // plan 23 fails key 8.
    EXPECT_EQ(hk(23, 7), 1);
    EXPECT_EQ(hk(22, 8), 1);
    EXPECT_EQ(hk(24, 9), 1);
    EXPECT_EQ(hk(23, 8), 0);
    EXPECT_EQ(hk(23, 1), 0);
    EXPECT_EQ(hk(60, 0), kNone);

    CItem& it = *db->GetItemElement().GetItem(12);
    // The top bit checks that key 1 takes the whole word as a signed number: the item gets the
    // lowest possible value and not a large positive one.
    it.SetRaw(Word(13), 0x80000000u);
    it.Set(ItemField::itemKind, 9);
    EXPECT_EQ(EvaluateSortKey(*db, SortFamily::Item, 12, 0), 12);
    EXPECT_EQ(EvaluateSortKey(*db, SortFamily::Item, 12, 1), INT32_MIN);
    EXPECT_EQ(EvaluateSortKey(*db, SortFamily::Item, 12, 2), 9);
    EXPECT_EQ(EvaluateSortKey(*db, SortFamily::Item, 12, 3), 0);

    // Key 0 of a rank is the complete first word read as signed, here -251, and not just its low
    // byte 5.
    db->GetRankElement().GetRank(5)->SetRaw(Word(0), 0xFFFFFF05u);
    EXPECT_EQ(EvaluateSortKey(*db, SortFamily::Rank, 5, 0), static_cast<int32_t>(0xFFFFFF05u));
    EXPECT_EQ(EvaluateSortKey(*db, SortFamily::Rank, 5, 1), 0);

    CCityTech& tech = *db->GetCityTechElement().Slot(4);
    // With a count of 37 the valid technologies are 0 to 36. The value 37 for a missing one is
    // therefore one past the last and sorts behind them.
    db->GetCityTechElement().SetCount(37);
    tech.SetRaw(Byte(0), 4);
    // This byte is unsigned: 200 stays 200, where a signed read would give -56.
    tech.SetRaw(Byte(204), 200);
    tech.SetRaw(Byte(72), 31);
    EXPECT_EQ(EvaluateSortKey(*db, SortFamily::CityTech, 4, 0), 4);
    EXPECT_EQ(EvaluateSortKey(*db, SortFamily::CityTech, 4, 1), 200);
    // Technology entities read their technology; a missing one gives 37.
    db->GetCityTechEntityElement().SetCount(2);
    CCityTechEntity& e = *db->GetCityTechEntityElement().GetCityTechEntity(0);
    e.Set(CityTechEntityField::techId, 4);
    EXPECT_EQ(EvaluateSortKey(*db, SortFamily::CityTechEntity, 0, 0), 4);
    EXPECT_EQ(EvaluateSortKey(*db, SortFamily::CityTechEntity, 0, 1), 31);
    EXPECT_EQ(EvaluateSortKey(*db, SortFamily::CityTechEntity, 0, 2), 37);
    // 200 lies beyond the 37 technologies, so the entity has none and key 0 gives 37 instead of
    // the stored number.
    e.Set(CityTechEntityField::techId, 200);
    EXPECT_EQ(EvaluateSortKey(*db, SortFamily::CityTechEntity, 0, 0), 37);
}

}  // namespace
