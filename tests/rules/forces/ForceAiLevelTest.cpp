/*
 * Checks the level at which a computer force plays, and what happens when one force or none is
 * left. The fixture puts recorders in place of the message and sound services and turns rule
 * messages into short strings, so tests can compare what was shown and played. Four forces with
 * rulers are alive at the start, and tests clear rulers to bring the number down. CheckUnification
 * then either leaves the game alone or sets its state, ending kind and ending officer. These sit
 * in the global game object, so the fixture resets the game state around each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/FrameStep.h"
#include "frame/Game.h"
#include "frame/system/SystemRecord.h"
#include "rules/forces/ForceAiLevel.h"
#include "rules/officers/Recollection.h"
#include "rules/core/RuleMessages.h"
#include "sound/SoundService.h"
#include "tests/data/SmallWorld.h"
#include "ui/MessageService.h"

namespace {

// Messages read "<id>" followed by "/<kind letter><id>" per tag.
std::string FormatForTest(const RuleMessage& m) {
    std::string s = std::to_string(m.messageId);
    for (int i = 0; i < m.tagCount; ++i) {
        const RecordTag& t = m.tags[static_cast<std::size_t>(i)];
        // Message 5073 with a tag for force 2 becomes "5073/F2". A tag that is neither a force nor
        // a person shows as "?", so an unexpected kind makes the comparison fail.
        s += "/" + std::string(t.kind == RecordKind::Force ? "F" : t.kind == RecordKind::Person ? "P" : "?") +
             std::to_string(t.id);
    }
    return s;
}

// No force id is -99, and neither is the usual none value -1, so finding it unchanged proves that
// the dictionary hook was not called.
int g_dictionaryForce = -99;

// The previous services and formatter are kept here because they are global: whatever was
// installed before a test has to come back after it.
class ForceAiLevel : public SmallWorld {
public:
    CRecordingMessageService messages;
    CRecordingSoundService sound;
    IMessageService* previousMessages = nullptr;
    ISoundService* previousSound = nullptr;
    RuleMessageFormatter previousFormatter = nullptr;

    void SetUp() override {
        SmallWorld::SetUp();
        previousMessages = SetMessageService(&messages);
        previousSound = SetSoundService(&sound);
        previousFormatter = SetRuleMessageFormatter(&FormatForTest);
        GetGame().SetGameState(GameStateCode::Play);
        Alive();
        g_dictionaryForce = -99;
    }
    // Forces 2 and 3 (districts 22 and 23) come alive: four forces in all.
    void Alive() {
        for (int f : {2, 3}) {
            // Force 2 gets officer 122 as ruler in district 22, and force 3 gets officer 123 in
            // district 23.
            Officer(120 + f, 3, 20 + f, f);
            District(20 + f).Set(DistrictField::force, f);
            Force(f).Set(ForceField::ruler, 120 + f);
        }
        // With all four rulers at grade 0, a level above 0 must come from what a test adds.
        for (int f = 0; f < 4; ++f) Person(Force(f).Get(ForceField::ruler)).Set(PersonField::grade, 0);
    }
    // The global services point at members of this object, so they have to be put back before it
    // is destroyed. The game state is reset because the endings change it.
    void TearDown() override {
        SetMessageService(previousMessages);
        SetSoundService(previousSound);
        SetRuleMessageFormatter(previousFormatter);
        GetGame().SetGameState(GameStateCode::Play);
        SmallWorld::TearDown();
    }
    int Ruler(int f) { return Force(f).Get(ForceField::ruler); }
    // Clearing the ruler is enough for the force to count as gone. Its district and officers stay,
    // and Ruler returns no usable id from then on.
    void Kill(int f) { Force(f).Set(ForceField::ruler, -1); }
    // The ending switch is kept in the scenario header's scenarioKind, so a second call replaces
    // the first switch and does not add to it.
    void EndingSwitch(int v) {
        WriteFieldRaw(db->ScenarioHeader().data(), ScenarioHeaderField::scenarioKind, static_cast<uint32_t>(v));
    }
    // An officer of force f with court rank 3 and a grade.
    void General(int id, int f, int grade, int status = 3) {
        Officer(id, status, 20 + f, f);
        Person(id).Set(PersonField::courtRank, 3);
        // Written raw and cut to three bits, so that 4 to 7, which mean no grade, can be stored as
        // they are.
        Person(id).SetRaw(PersonField::grade, static_cast<uint32_t>(grade & 7));
    }
};

TEST_F(ForceAiLevel, LevelTable) {
    struct Case {
        const char* name;
        int rulerGrade;  // raw 3-bit value (4-7 are none values)
        void (*setup)(ForceAiLevel&);
        int level;
    };
    // The level is the higher of the ruler's grade and that of one general: 1 and 2 give 2, and so
    // do 2 and 1. Only the first fitting general counts, so generals 130 at grade 1 and 131 at
    // grade 3 give 1. A player's force, or one of the last two, gets 3 whatever the grades.
    const Case cases[] = {
        {"ruler's grade", 1, [](ForceAiLevel&) {}, 1},
        {"a better general", 1, [](ForceAiLevel& t) { t.General(130, 2, 2); }, 2},
        {"a worse general", 2, [](ForceAiLevel& t) { t.General(130, 2, 1); }, 2},
        {"the first general in id order counts",
         0,
         [](ForceAiLevel& t) {
             t.General(130, 2, 1);
             t.General(131, 2, 3);
         },
         1},
        {"a general beyond id 1299 counts not", 0, [](ForceAiLevel& t) { t.General(1300, 2, 3); }, 0},
        {"a captive general counts not", 0, [](ForceAiLevel& t) { t.General(130, 2, 3, 4); }, 0},
        {"a general of another force counts not", 0, [](ForceAiLevel& t) { t.General(130, 3, 3); }, 0},
        {"a ruler of no grade is below 0", 5, [](ForceAiLevel&) {}, 0},
        {"no grade anywhere stays 0", 6, [](ForceAiLevel& t) { t.General(130, 2, 7); }, 0},
        {"a player force plays at 3", 0, [](ForceAiLevel& t) { t.Force(2).Set(ForceField::isPlayer, 1); }, 3},
        {"two forces left", 0,
         [](ForceAiLevel& t) {
             t.Kill(0);
             t.Kill(1);
         },
         3},
    };
    for (const Case& c : cases) {
        // Each case starts from a rebuilt world, or generals, cleared rulers and the player flag
        // of earlier rows would still count. Alive then has to set up forces 2 and 3 again, and
        // the ruler's grade is written after it because Alive sets it to 0.
        builder.Build(*db);
        db->ResetGameData();
        Alive();
        Person(Ruler(2)).SetRaw(PersonField::grade, static_cast<uint32_t>(c.rulerGrade));
        c.setup(*this);
        EXPECT_EQ(GetForceAiLevel(*db, 2), c.level) << c.name;
    }
    EXPECT_EQ(GetForceAiLevel(*db, -1), 0);
    EXPECT_EQ(GetForceAiLevel(*db, 40), 0);
    // The last case left only forces 2 and 3. Without a ruler force 3 gets 0, although a living
    // force among the last two would get 3.
    Kill(3);
    EXPECT_EQ(GetForceAiLevel(*db, 3), 0);
}

TEST_F(ForceAiLevel, LastForce) {
    // The result is -1 both with several forces and with none, so a caller has to tell the two
    // apart by other means. CheckUnification treats them differently: it ends the game only when
    // nobody is left.
    EXPECT_EQ(FindLastForce(*db), -1);
    Kill(0);
    Kill(1);
    Kill(3);
    EXPECT_EQ(FindLastForce(*db), 2);
    Kill(2);
    EXPECT_EQ(FindLastForce(*db), -1);
}

TEST_F(ForceAiLevel, NobodyLeftIsTheEndOfAll) {
    for (int f = 0; f < 4; ++f) Kill(f);
    CheckUnification(*db);
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].text, "5072");
    EXPECT_EQ(messages.entries[0].wait, 1);
    EXPECT_EQ(GetGame().GetGameState(), 2);
    // The three endings are told apart by kind: 2 when nobody is left, 1 for a computer force and
    // 0 for the player. With nobody left there is no ending officer either, hence -1.
    EXPECT_EQ(GetGame().GetEndingKind(), 2);
    EXPECT_EQ(GetGame().GetEndingOfficer(), -1);
}

TEST_F(ForceAiLevel, SeveralForcesLeftChangeNothing) {
    CheckUnification(*db);
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_EQ(GetGame().GetGameState(), 0);
}

TEST_F(ForceAiLevel, AComputerForceUnifies) {
    Kill(0);
    Kill(1);
    Kill(3);
    CheckUnification(*db);
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].text, "5073/F2");
    EXPECT_EQ(GetGame().GetGameState(), 2);
    EXPECT_EQ(GetGame().GetEndingKind(), 1);
    EXPECT_EQ(GetGame().GetEndingOfficer(), Ruler(2));
}

TEST_F(ForceAiLevel, SwitchesSuppressTheEndings) {
    Kill(0);
    Kill(1);
    Kill(3);
    EndingSwitch(kEndingSwitchNoComputerEnding);
    CheckUnification(*db);
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_EQ(GetGame().GetGameState(), 0);
    // Force 2 is still the last one and now belongs to the player, so the other switch is needed
    // to hold back the ending. Neither music nor a message may come.
    Force(2).Set(ForceField::isPlayer, 1);
    EndingSwitch(kEndingSwitchNoPlayerEnding);
    CheckUnification(*db);
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_TRUE(sound.calls.empty());
    EXPECT_EQ(GetGame().GetGameState(), 0);
}

TEST_F(ForceAiLevel, ThePlayerUnifies) {
    // The lambda captures nothing, so it reports the force through the global variable, which the
    // test reads at the end.
    GetRuleHooks().updatePersonDictionary = [](CGameData&, int32_t force) { g_dictionaryForce = force; };
    GetRuleHooks().playerForceId = [](CGameData&) { return 2; };
    CKaisouDataKind& kind = *db->GetKaisouDataKindElement().GetKaisouDataKind(kRecollectionUnification);
    kind.SetText(KaisouDataKindField::name, "U");
    kind.Set(RecollectionKindField::maxEntries, 5);
    kind.Set(RecollectionKindField::flagOnly, 0);
    kind.Set(RecollectionKindField::strict, 0);
    // All 120 entries are emptied so that the new recollection goes into entry 0, where the test
    // looks for it. The kind is given room for five entries, so the limit does not get in the way.
    for (uint32_t i = 0; i < 120; ++i)
        db->GetKaisouDataElement().GetKaisouData(i)->Set(KaisouDataField::kaisouKind, -1);
    WriteField(db->ScenarioHeader().data(), ScenarioHeaderField::scenarioNumber, 11);
    // The system flag has the number of the scenario, 11. It is cleared first so that finding it
    // set can only come from the unification, and cleared again at the end because the system
    // record is not part of this test's world.
    GetGame().Record().SetBit(sysrec::kFlagSpan, 11, false);
    Kill(0);
    Kill(1);
    Kill(3);
    Force(2).Set(ForceField::isPlayer, 1);
    CheckUnification(*db);
    ASSERT_FALSE(sound.calls.empty());
    EXPECT_EQ(sound.calls[0].name, "PlayBgm");
    EXPECT_EQ(sound.calls[0].a, kBgmUnification);
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].kind, CRecordingMessageService::Kind::Speaker);
    EXPECT_EQ(messages.entries[0].text, "5073/F2");
    // Compares addresses: the speaker has to be the ruler's own record in the database, not a copy
    // of it.
    EXPECT_EQ(messages.entries[0].officer, &Person(Ruler(2)));
    EXPECT_TRUE(GetGame().TestSystemFlag(11));
    EXPECT_EQ(CountRecollections(*db, kRecollectionUnification), 1);
    const CKaisouData& e = *db->GetKaisouDataElement().GetKaisouData(0);
    EXPECT_EQ(e.Get(RecollectionField::officer), Ruler(2));
    EXPECT_EQ(e.Get(RecollectionField::force), 2);
    EXPECT_EQ(e.Get(RecollectionField::flag), 1);
    EXPECT_EQ(g_dictionaryForce, 2);
    EXPECT_EQ(GetGame().GetGameState(), 2);
    EXPECT_EQ(GetGame().GetEndingKind(), 0);
    EXPECT_EQ(GetGame().GetEndingOfficer(), Ruler(2));
    GetGame().Record().SetBit(sysrec::kFlagSpan, 11, false);
}

TEST_F(ForceAiLevel, ThePlayerUnifiesUnderSwitch9) {
    EndingSwitch(kEndingSwitchNoComputerEnding);
    // Called directly while all four forces live, so the function does not check by itself that
    // force 2 has won. The switch changes the ending kind from 0 to 1 and leaves out the
    // dictionary and the recollection.
    EXPECT_EQ(ShowPlayerUnification(*db, 2), 1);
    EXPECT_EQ(GetGame().GetEndingKind(), 1);
    EXPECT_EQ(GetGame().GetEndingOfficer(), Ruler(2));
    EXPECT_EQ(g_dictionaryForce, -99);  // no encyclopedia step, no recollection
}

TEST_F(ForceAiLevel, TheSceneWaitsForTheVoiceAtMost5001Frames) {
    // The recorder never ends this voice, so only the limit inside the wait can bring the call
    // back; without it the test would hang.
    sound.voicePlaying = true;
    EndingSwitch(kEndingSwitchNoComputerEnding);
    const uint64_t before = GetFrameCount();
    EXPECT_EQ(ShowPlayerUnification(*db, 2), 1);
    // The frame counter runs on between tests, so only the difference is compared: 5001 frames of
    // waiting and one more spent in the call.
    EXPECT_EQ(GetFrameCount() - before, 5001u + 1u);
}

TEST_F(ForceAiLevel, NoUnificationSceneWithoutARuler) {
    // With no force or no ruler the scene returns 0 before it shows a message or changes the game
    // state.
    EXPECT_EQ(ShowPlayerUnification(*db, -1), 0);
    Kill(2);
    EXPECT_EQ(ShowPlayerUnification(*db, 2), 0);
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_EQ(GetGame().GetGameState(), 0);
}

}  // namespace
