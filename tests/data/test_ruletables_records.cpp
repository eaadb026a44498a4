// The rule tables: field tables, secret-plan cost and cancellation, online
// fills, talent-promotion lessons and recollection flags.
#include <gtest/gtest.h>

#include <cstring>

#include "data/RecordHooks.h"
#include "frame/Game.h"
#include "tests/data/RecordFieldCheck.h"
#include "tests/data/RecordTestDb.h"

namespace {

// Checks the rule tables from the bit level up: first where each listed field and text sits in its
// record, then the rules that read those fields. Most rule tests write fields on records of the
// test database, call one method and compare the result with worked cases. The plan cancellation
// tests have a fixture of their own, which sets up five forces and watches both the force fields
// and the messages sent. The fill tests go the other way, from packed bytes into records, and also
// check what a refused or partial fill leaves alone.
TEST(RuleTableFields, Tables) {
    struct Table {
        const char* record;
        std::size_t bytes;
        std::vector<FieldRow> rows;
    };
    using namespace BattekiTrainingField;
    // A row gives the field, its 32-bit word, first and last bit, signedness, lowest and highest
    // value, the value that means none, and an element count for arrays. The plan's duration has
    // bits 9 to 28 of word 26, 20 signed bits, hence -524288 to 524287. A lesson takes 4 + 8 + 6 +
    // 8 = 26 bits, and no field crosses a word: lesson 2 has its kind in the top of word 7 and the
    // rest in word 8.
    const Table tables[] = {
        {"CHisaku", CHisaku::kRecordBytes,
         {{&HisakuField::id, 0, 0, 7, true, 0, 59, kNoNone},
          {&HisakuField::stratagemSkill, 25, 7, 11, false, 0, 30, 31},
          {&HisakuField::hisakuFlag, 25, 19, 25, false, 0, 1, kNoNone},
          {&HisakuField::duration, 26, 9, 28, true, -524288, 524287, kNoNone},
          {&HisakuField::sortKey, 28, 0, 7, true, -128, 127, kNoNone},
          {&HisakuField::baseCost, 28, 8, 23, true, -32768, 32767, kNoNone},
          {&HisakuField::hisakuCategory, 28, 24, 27, true, -8, 7, kNoNone},
          {&HisakuField::counterPlanId, 29, 0, 7, true, -128, 127, kNoNone},
          {&HisakuField::stratagemCost, 29, 8, 23, true, -32768, 32767, kNoNone}}},
        {"CRank", CRank::kRecordBytes,
         {{&RankField::id, 0, 0, 7, true, 0, 81, kNoNone},
          {&RankField::commandTroops, 7, 0, 15, true, -32768, 32767, kNoNone},
          {&RankField::abilityBonusKind, 7, 16, 18, true, -4, 3, kNoNone},
          {&RankField::abilityBonus, 7, 19, 23, true, -16, 15, kNoNone},
          {&RankField::requiredFame, 8, 0, 15, true, -32768, 32767, kNoNone},
          {&RankField::grade, 8, 16, 20, true, -16, 15, kNoNone}}},
        {"CKingdom", CKingdom::kRecordBytes,
         {{&KingdomField::id, 0, 0, 11, true, 0, 42, kNoNone},
          {&KingdomField::bloodlineNumber, 20, 0, 11, true, -1, 1499, kNoNone}}},
        {"CPetition", CPetition::kRecordBytes,
         {{&PetitionField::id, 0, 0, 8, true, 0, 99, kNoNone},
          {&PetitionField::raisedAbility, 8, 0, 3, false, 0, 3, 15},
          {&PetitionField::petitionCost, 9, 0, 16, true, -65536, 65535, kNoNone},
          {&PetitionField::injuryRisk, 11, 0, 15, true, -32768, 32767, kNoNone},
          {&PetitionField::raiseAmount, 11, 16, 20, true, -16, 15, kNoNone},
          {&PetitionField::learnedSkill, 11, 21, 29, true, -1, 19, -1},
          {&PetitionField::fameGain, 12, 0, 8, true, -256, 255, kNoNone},
          {&PetitionField::requiredAbility, 12, 21, 24, true, 0, 3, -1},
          {&PetitionField::requiredValue, 13, 0, 7, true, -128, 127, kNoNone}}},
        {"CResult", CResult::kRecordBytes,
         {{&ResultField::id, 0, 0, 9, true, 0, 479, kNoNone},
          {&ResultField::districtId, 0, 10, 16, false, 0, 39, 127},
          {&ResultField::resultDesignId, 0, 17, 23, true, 0, 39, -1},
          {&ResultField::resultPersonId, 1, 0, 11, true, 0, 1499, -1},
          {&ResultField::resultState, 1, 12, 16, false, 0, 15, 31}}},
        {"CSingleCombatCard", CSingleCombatCard::kRecordBytes,
         {{&SingleCombatCardField::cardKind, 0, 0, 4, false, 0, 31, kNoNone},
          {&SingleCombatCardField::cardValues, 4, 0, 31, true, INT32_MIN, INT32_MAX, kNoNone, 8}}},
        {"CBattekiPerson", CBattekiPerson::kRecordBytes,
         {{&BattekiPersonField::slotIndex, 0, 0, 4, false, 0, 9, kNoNone},
          {&BattekiPersonField::selected, 0, 5, 5, false, 0, 1, kNoNone},
          {&BattekiPersonField::personId, 0, 6, 17, false, 0, 1499, 4095},
          {&BattekiPersonField::aptitudeLeadership, 0, 18, 25, false, 1, 100, kNoNone},
          {&BattekiPersonField::aptitudeWar, 1, 0, 7, false, 1, 100, kNoNone},
          {&BattekiPersonField::aptitudeIntelligence, 1, 8, 15, false, 1, 100, kNoNone},
          {&BattekiPersonField::aptitudePolitics, 1, 16, 23, false, 1, 100, kNoNone},
          {&BattekiPersonField::tactic, 2, 0, 8, false, 0, 254, kNoNone},
          {&BattekiPersonField::gainedSkills, 3, 0, 31, true, 0, 0, kNoNone, 20},
          {&BattekiPersonField::trainingSlots, 23, 0, 31, true, 0, 49, -1, 3},
          {&BattekiPersonField::startMonth, 26, 0, 15, true, 0, 2047, -1},
          {&BattekiPersonField::expeditionSlots, 27, 0, 31, true, 0, 49, -1, 3},
          {&BattekiPersonField::learnedTactics, 30, 0, 31, true, 0, 254, -1, 5},
          {&BattekiPersonField::course, 35, 0, 2, false, 0, 7, kNoNone},
          {&BattekiPersonField::facilityKind, 35, 3, 7, false, 0, 7, kNoNone},
          {&BattekiPersonField::trainingsDone, 36, 0, 31, true, 0, 3, kNoNone}}},
        {"CKaisouData", CKaisouData::kRecordBytes,
         {{&KaisouDataField::kaisouKind, 0, 9, 16, true, 0, 99, -1},
          {&KaisouDataField::kaisouCounters, 2, 0, 31, true, INT32_MIN, INT32_MAX, kNoNone, 40},
          {&KaisouDataField::kaisouSeen, 42, 19, 19, false, 0, 1, kNoNone}}},
        {"CBattekiTraining", CBattekiTraining::kRecordBytes,
         {{&BattekiTrainingField::id, 0, 0, 6, true, -64, 63, kNoNone},
          {&category, 6, 0, 3, true, -8, 7, kNoNone},
          {&kLessons[0].kind, 6, 4, 7, true, -8, 7, kNoNone},
          {&kLessons[0].value, 6, 8, 15, true, -128, 127, kNoNone},
          {&kLessons[0].a, 6, 16, 21, true, -32, 31, kNoNone},
          {&kLessons[0].b, 6, 22, 29, true, -128, 127, kNoNone},
          {&kLessons[1].kind, 7, 0, 3, true, -8, 7, kNoNone},
          {&kLessons[1].value, 7, 4, 11, true, -128, 127, kNoNone},
          {&kLessons[1].a, 7, 12, 17, true, -32, 31, kNoNone},
          {&kLessons[1].b, 7, 18, 25, true, -128, 127, kNoNone},
          {&kLessons[2].kind, 7, 26, 29, true, -8, 7, kNoNone},
          {&kLessons[2].value, 8, 0, 7, true, -128, 127, kNoNone},
          {&kLessons[2].a, 8, 8, 13, true, -32, 31, kNoNone},
          {&kLessons[2].b, 8, 14, 21, true, -128, 127, kNoNone},
          {&kLessons[3].kind, 8, 22, 25, true, -8, 7, kNoNone},
          {&kLessons[3].value, 9, 0, 7, true, -128, 127, kNoNone},
          {&kLessons[3].a, 9, 8, 13, true, -32, 31, kNoNone},
          {&kLessons[3].b, 9, 14, 21, true, -128, 127, kNoNone}}},
        {"CBattekiExpedition", CBattekiExpedition::kRecordBytes,
         {{&BattekiExpeditionField::id, 0, 0, 6, true, -64, 63, kNoNone},
          {&BattekiExpeditionField::kind, 6, 0, 3, true, -8, 7, kNoNone},
          {&BattekiExpeditionField::regions, 7, 0, 31, true, 0, 0, kNoNone, 6},
          {&BattekiExpeditionField::gainLeadership, 13, 0, 7, true, -128, 127, kNoNone},
          {&BattekiExpeditionField::gainWar, 13, 8, 15, true, -128, 127, kNoNone},
          {&BattekiExpeditionField::gainPolitics, 13, 16, 23, true, -128, 127, kNoNone},
          {&BattekiExpeditionField::gainIntelligence, 13, 24, 31, true, -128, 127, kNoNone},
          {&BattekiExpeditionField::skills, 14, 0, 31, true, 0, 19, -1, 2},
          {&BattekiExpeditionField::tactics, 16, 0, 31, true, 0, 254, -1, 5},
          {&BattekiExpeditionField::plans, 21, 0, 31, true, 0, 59, -1, 3}}},
    };
    for (const Table& t : tables)
        for (const FieldRow& row : t.rows) {
            // The same row checks run for every table, so the trace is what tells which record and
            // field failed.
            SCOPED_TRACE(std::string(t.record) + "." + row.field->name);
            CheckFieldRow(row, t.bytes);
        }
    // The numbers are positions in the list above, so a table inserted or moved there shifts them.
    // Index 9 is CBattekiExpedition because CBattekiTraining sits at 8.
    ExpectRowsCover(HisakuField::kAll, tables[0].rows);
    ExpectRowsCover(RankField::kAll, tables[1].rows);
    ExpectRowsCover(KingdomField::kAll, tables[2].rows);
    ExpectRowsCover(PetitionField::kAll, tables[3].rows);
    ExpectRowsCover(ResultField::kAll, tables[4].rows);
    ExpectRowsCover(SingleCombatCardField::kAll, tables[5].rows);
    ExpectRowsCover(BattekiPersonField::kAll, tables[6].rows);
    ExpectRowsCover(KaisouDataField::kAll, tables[7].rows);
    ExpectRowsCover(BattekiExpeditionField::kAll, tables[9].rows);

    // Each text row gives the byte offset and the size, followed by the record's size in bytes.
    // The plan's texts are adjacent: 4 + 11 = 15 starts the reading, 15 + 21 = 36 the description,
    // and 36 + 64 = 100 is byte 0 of word 25, where the plan's bit fields begin.
    const std::pair<TextRow, std::size_t> texts[] = {
        {{&HisakuField::name, 4, 11}, 140},      {{&HisakuField::reading, 15, 21}, 140},
        {{&HisakuField::description, 36, 64}, 140}, {{&RankField::name, 4, 9}, 104},
        {{&RankField::reading, 13, 15}, 104},    {{&RankField::condition, 36, 68}, 104},
        {{&KingdomField::name, 4, 5}, 100},      {{&KingdomField::reading, 9, 10}, 100},
        {{&KingdomField::description, 19, 61}, 100}, {{&PetitionField::name, 4, 28}, 72},
        {{&KaisouDataKindField::name, 4, 52}, 56}, {{&BattekiTrainingField::name, 4, 20}, 56},
        {{&BattekiExpeditionField::name, 4, 20}, 100},
    };
    for (const auto& [row, bytes] : texts) CheckTextRow(row, bytes);
}

class RuleTables : public RecordTestDb {};

TEST_F(RuleTables, SecretPlanCost) {
    // Parameter 727 scales the base cost as a percentage, so 150 turns 100 into 150.
    Param(727, 150);
    CHisaku& h = *db->GetHisakuElement().GetHisaku(5);
    struct Case {
        int32_t base, counter, cost;
    };
    // The cost is base * 150 / 100 rounded down: 7 gives 10 and 32767 gives 49150. A counter plan
    // outside 0 to 59 makes the cost 0, as does a base of zero or less. Counter 0 is a real plan
    // and must not be taken for none.
    const Case cases[] = {{100, 3, 150}, {100, -1, 0}, {100, 60, 0}, {100, 59, 150}, {100, 0, 150},
                          {7, 2, 10},    {0, 2, 0},    {-100, 2, 0}, {32767, 2, 49150}};
    for (const Case& c : cases) {
        h.Set(HisakuField::baseCost, c.base);
        h.Set(HisakuField::counterPlanId, c.counter);
        EXPECT_EQ(h.GetCost(), c.cost) << c.base << "/" << c.counter;
    }
    Param(727, INT32_MAX);  // a product beyond 32 bits does not wrap
    h.Set(HisakuField::baseCost, 32767);
    // 32767 * 2147483647 / 100 is far above the 32-bit range, and the result stays at the largest
    // int.
    EXPECT_EQ(h.GetCost(), INT32_MAX);
    h.Set(HisakuField::hisakuCategory, 1);
    EXPECT_TRUE(h.IsBasicCategory());
    h.Set(HisakuField::hisakuCategory, 2);
    EXPECT_FALSE(h.IsBasicCategory());
}

TEST_F(RuleTables, SecretPlanLookUpLimits) {
    CHisakuElement& plans = db->GetHisakuElement();
    // The look-up obeys two limits, the count and the 60 plan ids. With a count of 100 the id
    // limit decides and 59 is the last plan; with 30 the count decides and 29 is the last.
    plans.SetCount(100);
    EXPECT_NE(plans.GetHisaku(59), nullptr);
    EXPECT_EQ(plans.GetHisaku(60), nullptr);
    plans.SetCount(30);
    EXPECT_EQ(plans.GetHisaku(30), nullptr);
    EXPECT_NE(plans.GetHisaku(29), nullptr);
    EXPECT_TRUE(plans.GetHisaku(29)->IsValid());
    // Byte 4 is the first character of the name. A plan with an empty name counts as not valid,
    // even though the look-up still returns it.
    plans.GetHisaku(29)->Record()[4] = 0;
    EXPECT_FALSE(plans.GetHisaku(29)->IsValid());
}

class PlanCancellation : public RecordTestDb {
protected:
    void SetUp() override {
        RecordTestDb::SetUp();
        // Plan 30 is aimed at another force.
        db->GetHisakuElement().GetHisaku(30)->Set(HisakuField::hisakuCategory, 1);
        // Force f is ruled by officer 100 + f, which is how the message checks below recognise a
        // force by its person tag.
        for (int f = 0; f < 5; ++f) MakeForce(f, 100 + f, f, f);
        // These links make 0 border 1 and 1 border 2. Force 0 therefore cannot reach 2, and forces
        // 3 and 4 border nobody.
        Link(0, 1);
        Link(1, 2);
    }
    // Gives all five plan fields values that differ from the cleared state, so that Cancelled can
    // only become true through the update under test.
    void Aim(int s, int t, int plan = 30) {
        Force(s).Set(ForceField::activeHisaku, plan);
        Force(s).Set(ForceField::hisakuTurns, 5);
        Force(s).Set(ForceField::hisakuProposed, 1);
        Force(s).Set(ForceField::hisakuBoosted, 1);
        Force(s).SetState(ForceStateField::hisakuTargetForce, t);
    }
    // A cancelled plan has the plan and the target back at 127, the mark for none, and the other
    // three fields at 0. One field left over makes this false.
    bool Cancelled(int s) {
        CForce& f = Force(s);
        return f.Get(ForceField::activeHisaku) == 127 && f.Get(ForceField::hisakuTurns) == 0 &&
               f.Get(ForceField::hisakuProposed) == 0 && f.Get(ForceField::hisakuBoosted) == 0 &&
               f.GetState(ForceStateField::hisakuTargetForce) == 127;
    }
};

// Forces 1 and 2 both aim at the vanished force 4. The first update cancels the plan of force 1
// and stops there, so force 2 has to wait for the second call.
TEST_F(PlanCancellation, OnlyTheFirstPlanAimedAtAVanishedForceIsCancelledPerCall) {
    Aim(1, 4);
    Aim(2, 4);
    Force(4).Clear();  // force 4 is destroyed
    Force(1).Set(ForceField::isPlayer, 1);
    // The update is not handed an announcer, so the recorder has to exist before the call for its
    // messages to be collected.
    CRecordingAnnouncer recorder;
    db->GetHisakuElement().UpdateForForces();
    EXPECT_TRUE(Cancelled(1));
    EXPECT_FALSE(Cancelled(2));
    ASSERT_EQ(recorder.messages.size(), 1u);
    const RecordAnnouncement& m = recorder.messages[0];
    EXPECT_EQ(m.messageId, 5171);
    ASSERT_EQ(m.tagCount, 2);
    // The tags name the ruler of the force that lost its plan, 100 + 1, and then the plan itself.
    EXPECT_EQ(m.tags[0].kind, RecordKind::Person);
    EXPECT_EQ(m.tags[0].id, 101);
    EXPECT_EQ(m.tags[1].kind, RecordKind::Hisaku);
    EXPECT_EQ(m.tags[1].id, 30);
    db->GetHisakuElement().UpdateForForces();
    EXPECT_TRUE(Cancelled(2));
    EXPECT_EQ(recorder.messages.size(), 1u);  // force 2 and force 4 are not the player's
}

// Leaving play silences the message and nothing else; the plan fields are still cleared.
TEST_F(PlanCancellation, NoMessageWhileLeavingPlay) {
    Aim(1, 4);
    Force(4).Clear();
    Force(1).Set(ForceField::isPlayer, 1);
    CRecordingAnnouncer recorder;
    recorder.leavingPlay = true;
    db->GetHisakuElement().UpdateForForces();
    EXPECT_TRUE(Cancelled(1));
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(PlanCancellation, TheGameStateSaysWhenPlayIsLeft) {
    RecordHooks saved = GetRecordHooks();
    RecordHooks h = saved;
    // Without this hook the answer has to come from the game state, which the two calls below
    // switch to leaving and back to play. The other hooks are kept as they were.
    h.isLeavingPlay = nullptr;
    SetRecordHooks(h);
    EXPECT_FALSE(RecordIsLeavingPlay());
    RequestReturnToTitle();
    EXPECT_TRUE(RecordIsLeavingPlay());
    GetGame().SetGameState(GameStateCode::Play);
    EXPECT_FALSE(RecordIsLeavingPlay());
    // Hooks are global and outlive the test. The checks above are EXPECTs, which carry on after a
    // failure, so this line is reached and later tests get their hooks back.
    SetRecordHooks(saved);
}

TEST_F(PlanCancellation, ATargetOutOfReachOrUnderTreatyIsDropped) {
    struct Case {
        const char* what;
        int source, target;
        int alliance;
        bool player;
        bool cancelled;
    };
    // Only a bordering target without a treaty keeps the plan. The player column marks the
    // target's side: a dropped plan is announced when the force it was aimed at is the player's,
    // whereas the plan against a vanished force was announced to its owner.
    const Case cases[] = {
        {"bordering, no treaty", 0, 1, 0, true, false},
        {"bordering, allied", 0, 1, 2, true, true},
        {"not bordering", 0, 2, 0, true, true},
        {"not bordering, not the player's", 0, 3, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Needed in every round, since a previous case may have cancelled force 0's plan.
        Aim(c.source, c.target);
        Force(c.source).Set(ForceField::allianceMonths, c.alliance, c.target);
        Force(c.target).Set(ForceField::isPlayer, c.player ? 1 : 0);
        CRecordingAnnouncer recorder;
        db->GetHisakuElement().UpdateForForces();
        EXPECT_EQ(Cancelled(c.source), c.cancelled);
        if (c.cancelled && c.player) {
            ASSERT_EQ(recorder.messages.size(), 1u);
            const RecordAnnouncement& m = recorder.messages[0];
            EXPECT_EQ(m.messageId, 5172);
            ASSERT_EQ(m.tagCount, 3);
            EXPECT_EQ(m.tags[0].id, 100);
            EXPECT_EQ(m.tags[1].id, 100 + c.target);
            // Two rulers are tagged in this message, so the second one carries slot 1 to keep them
            // apart.
            EXPECT_EQ(m.tags[1].slot, 1);
            EXPECT_EQ(m.tags[2].id, 30);
        } else {
            EXPECT_TRUE(recorder.messages.empty());
        }
        // The cases share one database, so a treaty or player mark left here would leak into the
        // next case.
        Force(c.source).Set(ForceField::allianceMonths, 0, c.target);
        Force(c.target).Set(ForceField::isPlayer, 0);
    }
}

TEST_F(PlanCancellation, PlansThatAreNotAimedAtAForceStay) {
    // Plan 31 has category 2, so its target is not looked at. Force 3 is out of reach of force 0,
    // and plan 30 would have been dropped in the same place.
    db->GetHisakuElement().GetHisaku(31)->Set(HisakuField::hisakuCategory, 2);
    Aim(0, 3, 31);
    Aim(1, 3);
    // Overrides the target that Aim has just set. Plan 30 does need a target force, but with none
    // set there is nothing to test for reach, and the plan stays.
    Force(1).SetState(ForceStateField::hisakuTargetForce, -1);  // no target
    db->GetHisakuElement().UpdateForForces();
    EXPECT_FALSE(Cancelled(0));
    EXPECT_FALSE(Cancelled(1));
}

TEST_F(RuleTables, OnlineFills) {
    CHisakuElement& plans = db->GetHisakuElement();
    // An online plan entry has 16 bytes: the id in byte 0, the duration as a little-endian word at
    // byte 4 and the flag at byte 8. The three durations are -5, 995 and 1995, so the sign has to
    // survive as well.
    std::vector<uint8_t> entries(16 * 3, 0);
    for (int i = 0; i < 3; ++i) {
        uint8_t* e = entries.data() + 16 * i;
        e[0] = static_cast<uint8_t>(10 + i);
        StoreWordLE(e + 4, static_cast<uint32_t>(-5 + 1000 * i));
        e[8] = static_cast<uint8_t>(i == 1 ? 0 : 7);
    }
    EXPECT_FALSE(plans.FillFromOnline(entries, 257));
    // Three entries need 48 bytes and 47 are given. A refused fill must leave the count at 60.
    EXPECT_FALSE(plans.FillFromOnline(std::span<const uint8_t>(entries.data(), 47), 3));
    EXPECT_EQ(plans.GetCount(), 60u);
    ASSERT_TRUE(plans.FillFromOnline(entries, 3));
    EXPECT_EQ(plans.GetCount(), 3u);
    // The count has shrunk to 3, so the look-up no longer reaches record 3.
    EXPECT_EQ(plans.GetHisaku(3), nullptr);
    EXPECT_EQ(plans.GetHisaku(0)->Get(HisakuField::id), 10);
    EXPECT_EQ(plans.GetHisaku(0)->Get(HisakuField::duration), -5);
    EXPECT_EQ(plans.GetHisaku(2)->Get(HisakuField::duration), 1995);
    // The flag is one bit wide: a 7 in the entry is stored as 1, not cut to its lowest bits.
    EXPECT_EQ(plans.GetHisaku(0)->Get(HisakuField::hisakuFlag), 1);
    EXPECT_EQ(plans.GetHisaku(1)->Get(HisakuField::hisakuFlag), 0);
    EXPECT_EQ(plans.GetHisaku(1)->Record()[4], 'H');  // names stay

    CSingleCombatCardElement& cards = db->GetSingleCombatCardElement();
    // A card entry has 12 bytes, a word for the kind and then eight values of one byte each. The
    // kind 33 keeps its low 5 bits and becomes 1.
    std::vector<uint8_t> cardEntries(12 * 8, 0);
    for (int i = 0; i < 8; ++i) {
        StoreWordLE(cardEntries.data() + 12 * i, static_cast<uint32_t>(33 + i));  // kind keeps 5 bits
        for (int v = 0; v < 8; ++v) cardEntries[static_cast<std::size_t>(12 * i + 4 + v)] = static_cast<uint8_t>(200 + v);
    }
    // The buffer is the full 96 bytes, so it is the count of 7 that is refused, and card 0 stays
    // untouched.
    EXPECT_FALSE(cards.FillFromOnline(cardEntries, 7));
    EXPECT_EQ(cards.GetSingleCombatCard(0)->Get(SingleCombatCardField::cardKind), 0);
    ASSERT_TRUE(cards.FillFromOnline(cardEntries, 8));
    EXPECT_EQ(cards.GetSingleCombatCard(0)->Get(SingleCombatCardField::cardKind), 1);
    // Value bytes are read as unsigned: 207 must not turn into -49.
    EXPECT_EQ(cards.GetSingleCombatCard(7)->Get(SingleCombatCardField::cardValues, 7), 207);
}

TEST_F(RuleTables, OldSecretPlanLayoutTakesOnlyTheDuration) {
    CHisakuElement& plans = db->GetHisakuElement();
    // An old plan record has 124 bytes with the duration at byte 88. The 0xEE filler would show up
    // in the new record if another old field were carried over.
    std::vector<uint8_t> old(124 * 2, 0xEE);
    StoreWordLE(old.data() + 88, 42);
    StoreWordLE(old.data() + 124 + 88, 77);
    EXPECT_FALSE(plans.ConvertOldFormat(std::span<const uint8_t>(old.data(), 247), 2));
    // Fills record 0 with a pattern, so that the zeros found later prove the conversion cleared
    // it.
    std::memset(plans.RecordBytes(0), 0x55, 140);
    ASSERT_TRUE(plans.ConvertOldFormat(old, 2));
    EXPECT_EQ(plans.GetHisaku(0)->Get(HisakuField::duration), 42);
    EXPECT_EQ(plans.GetHisaku(1)->Get(HisakuField::duration), 77);
    // Nothing of what the collection held before survives.
    std::vector<uint8_t> rest(plans.RecordBytes(0), plans.RecordBytes(0) + 140);
    // The duration is the one field expected to be set; with it zeroed, the whole record must be
    // zero.
    WriteFieldRaw(rest.data(), HisakuField::duration, 0);
    EXPECT_EQ(rest, std::vector<uint8_t>(140, 0));
    EXPECT_EQ(plans.GetHisaku(2)->Record()[4], 'H');  // records beyond the count stay
}

TEST_F(RuleTables, CandidatesSelectionAndSkills) {
    CBattekiPersonElement& candidates = db->GetBattekiPersonElement();
    EXPECT_EQ(candidates.FindSelected(), -1);
    candidates.GetBattekiPerson(6)->Set(BattekiPersonField::selected, 1);
    candidates.GetBattekiPerson(8)->Set(BattekiPersonField::selected, 1);
    // Two candidates are selected and the lowest slot wins. Slot 8 is found once 6 has been reset.
    EXPECT_EQ(candidates.FindSelected(), 6);
    CBattekiPerson& c = *candidates.GetBattekiPerson(6);
    c.Set(BattekiPersonField::trainingSlots, 4, 1);
    c.ResetSelection();
    EXPECT_EQ(c.Get(BattekiPersonField::selected), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c.Get(BattekiPersonField::trainingSlots, i), -1);
    EXPECT_EQ(candidates.FindSelected(), 8);
    EXPECT_EQ(candidates.GetBattekiPerson(10), nullptr);

    c.Set(BattekiPersonField::personId, -1);
    // With no officer behind the candidate, the ability reads as -1 and no skill is found.
    EXPECT_EQ(c.GetBattekiWar(), -1);
    EXPECT_FALSE(c.HasSkill(3));
    c.Set(BattekiPersonField::personId, 55);
    Person(55).Set(PersonField::war, 80);
    Person(55).Set(PersonField::growthWar, 6);
    EXPECT_EQ(c.GetBattekiWar(), 80);  // the stored byte: growth does not count
    // The value comes before the index here: this sets entry 3 to 1, which is skill 3 gained.
    c.Set(BattekiPersonField::gainedSkills, 1, 3);
    Person(55).SetSkill(7, 1);
    EXPECT_TRUE(c.HasSkill(3));   // gained in the promotion
    EXPECT_TRUE(c.HasSkill(7));   // his own
    EXPECT_FALSE(c.HasSkill(8));
    // The officer's full skill test counts a treasure that grants the skill.
    CItem& item = *db->GetItemElement().GetItem(12);
    item.Set(ItemField::grantedSkill, 8);
    item.Set(ItemField::ownerPersonId, 55);
    // The owner field does not put the treasure on the officer's chain; this reset does, and skill
    // 8 counts from then on.
    db->GetPersonElement().Reset();
    EXPECT_TRUE(c.HasSkill(8));
}

// Lessons are addressed in two ways. GetLessonKind and GetLessonValue take the position in the
// record, while IsLessonBlocked takes the position after sorting by b from high to low. It returns
// true when the officer meets the lesson, so the results are compared with meets directly.
TEST_F(RuleTables, LessonsSortedByBAndRequirements) {
    CBattekiTraining& t = *db->GetBattekiTrainingElement().GetBattekiTraining(4);
    using BattekiTrainingField::kLessons;
    struct Lesson {
        int32_t kind, value, a, b;
    };
    const Lesson lessons[] = {{1, 5, 0, 10}, {4, 0, 12, 30}, {3, 20, 0, 10}, {0, -3, 0, 40}};
    for (int i = 0; i < 4; ++i) {
        t.Set(kLessons[i].kind, lessons[i].kind);
        t.Set(kLessons[i].value, lessons[i].value);
        t.Set(kLessons[i].a, lessons[i].a);
        t.Set(kLessons[i].b, lessons[i].b);
    }
    EXPECT_EQ(t.GetLessonKind(2), 3);
    EXPECT_EQ(t.GetLessonValue(0), 5);
    // Positions outside 0 to 3 give -1 on both sides of the range.
    EXPECT_EQ(t.GetLessonKind(4), -1);
    EXPECT_EQ(t.GetLessonValue(-1), -1);
    const auto sorted = t.GetLessons(true);
    const int order[] = {3, 1, 0, 2};  // B 40, 30, then the two 10s in record order
    for (int i = 0; i < 4; ++i) EXPECT_EQ(sorted[static_cast<std::size_t>(i)].position, order[i]) << i;
    EXPECT_EQ(t.GetLessons(false)[2].position, 2);

    CBattekiPerson& c = *db->GetBattekiPersonElement().GetBattekiPerson(0);
    // Without a candidate there is nobody to measure, and the answer is true.
    EXPECT_TRUE(t.IsLessonBlocked(nullptr, 0));
    c.Set(BattekiPersonField::personId, 60);
    CPerson& p = Person(60);
    struct Case {
        int32_t leadership, war, intelligence;
        bool skill12;
        int i;
        bool meets;
    };
    // The index follows the sorted order 3, 1, 0, 2. Index 0 is thus the lesson with kind 0 and
    // value -3, and index 2 the one with kind 1 and value 5. Kinds 0, 1 and 3 add the value to
    // leadership, war and intelligence, and the sum must exceed 90; kind 4 asks for the skill in
    // a. Index 4 is past the last lesson and is never met.
    const Case cases[] = {
        {94, 50, 50, false, 0, true},   // leadership 94 - 3 = 91
        {93, 50, 50, false, 0, false},  // 90 does not exceed 90
        {50, 50, 50, true, 1, true},    // skill 12
        {50, 50, 50, false, 1, false},
        {50, 86, 50, false, 2, true},   // war 86 + 5
        {50, 85, 50, false, 2, false},
        {50, 50, 71, false, 3, true},   // intelligence 71 + 20
        {50, 50, 70, false, 3, false},
        {50, 50, 71, false, 4, false},
    };
    for (const Case& k : cases) {
        p.Set(PersonField::leadership, k.leadership);
        p.Set(PersonField::war, k.war);
        p.Set(PersonField::intelligence, k.intelligence);
        // Written in both directions, because the skill given in one case would otherwise still be
        // there in the next.
        p.SetSkill(12, k.skill12 ? 1 : 0);
        EXPECT_EQ(t.IsLessonBlocked(&c, k.i), k.meets) << k.i;
    }
    c.Set(BattekiPersonField::personId, -1);  // the officer is missing: no ability
    EXPECT_FALSE(t.IsLessonBlocked(&c, 0));
    // Lesson 3 has the highest b, 40, so index 0 in the next call still points at it.
    t.Set(kLessons[3].kind, 6);  // an unknown kind
    EXPECT_FALSE(t.IsLessonBlocked(&c, 0));
}

TEST_F(RuleTables, Recollections) {
    CKaisouDataElement& entries = db->GetKaisouDataElement();
    CKaisouData& e = *entries.GetKaisouData(5);
    e.Set(KaisouDataField::kaisouKind, -1);
    EXPECT_FALSE(e.IsValid());
    e.Set(KaisouDataField::kaisouKind, 3);
    EXPECT_TRUE(e.IsValid());
    // Entry 39 is the last of the 40 counters, so a clear that stops early would be noticed.
    e.Set(KaisouDataField::kaisouCounters, 9, 39);
    e.Set(KaisouDataField::kaisouSeen, 1);
    // 119 is the last entry, which makes the flag check below cover the end of the collection.
    entries.GetKaisouData(119)->Set(KaisouDataField::kaisouSeen, 1);
    e.ClearCounters();
    EXPECT_EQ(e.Get(KaisouDataField::kaisouCounters, 39), 0);
    EXPECT_EQ(e.Get(KaisouDataField::kaisouKind), 3);
    entries.ClearSeenFlags();
    EXPECT_EQ(e.Get(KaisouDataField::kaisouSeen), 0);
    EXPECT_EQ(entries.GetKaisouData(119)->Get(KaisouDataField::kaisouSeen), 0);
    EXPECT_EQ(entries.GetKaisouData(120), nullptr);
    // Each of these ids is one past the last in its table: 42 for kingdoms, 81 for ranks, 479 for
    // results and 99 for petitions.
    EXPECT_EQ(db->GetKingdomElement().GetKingdom(43), nullptr);
    EXPECT_EQ(db->GetRankElement().GetRank(82), nullptr);
    EXPECT_EQ(db->GetResultElement().GetResult(480), nullptr);
    EXPECT_EQ(db->GetPetitionElement().GetPetition(100), nullptr);
}

}  // namespace
