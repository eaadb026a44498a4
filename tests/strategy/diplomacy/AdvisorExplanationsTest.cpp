// The advisor's once-only explanations: guards, lines, flags, the closing
// explanation of the basics, the guidance queries, and the flags and advice
// memory travelling with a saved game.
#include <gtest/gtest.h>

#include "data/AdvisorProgress.h"
#include "data/files/SaveDataFile.h"
#include "frame/Game.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/diplomacy/AdvisorExplanations.h"
#include "tests/strategy/diplomacy/DiplomacyWorld.h"
#include "tools/world/WorldFolders.h"

namespace {

// Runs Explain and ExplainNegotiation on a synthetic diplomacy world and judges them by the
// recorded messages, the sound calls and the progress flags. SetUp turns the advice on and sets
// the month count to 0; tests then move the month, the option or the player flag to close one
// guard at a time. Flags live in the world and go with Rebuild, which the guard test and the save
// test rely on. The advice option is set apart from the world, so it has to be put back by hand.
class Explanations : public DiplomacyWorld {
protected:
    void SetUp() override {
        DiplomacyWorld::SetUp();
        // Read before the next line overwrites it, so that TearDown can give later tests the
        // setting they would have had.
        oldAdvice = GetStrategyAdviceSetting();
        // The option works in reverse: 0 means the advice is given, 1 that it is off, as the guard
        // cases below show.
        SetSystemOption(SysOption::StrategyAdvice, 0);
        SetMonths(0);
    }
    void TearDown() override {
        SetSystemOption(SysOption::StrategyAdvice, oldAdvice);
        DiplomacyWorld::TearDown();
    }
    // The rule lines as "message(picture)".
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        // Window openings and closings are passed over. The text is cut at its first blank, so
        // "m11514 P3@0 P0@1" with picture -1 becomes "m11514(-1)".
        for (const auto& e : messages.entries)
            if (e.kind == CRecordingMessageService::Kind::Rule)
                out.push_back(e.text.substr(0, e.text.find(' ')) + "(" + std::to_string(e.picture) + ")");
        return out;
    }
    int32_t oldAdvice = 0;
};

TEST_F(Explanations, TheFirstMonthIsExplainedOnceWithItsPictures) {
    EXPECT_EQ(Explain(*db, 0, Explanation::FirstMonth), 1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"m11514(-1)", "m11515(0)", "m11516(1)", "m11517(22)"}));
    ASSERT_FALSE(messages.entries.empty());
    EXPECT_EQ(messages.entries.front().kind, CRecordingMessageService::Kind::RuleOpen);
    EXPECT_EQ(messages.entries.back().kind, CRecordingMessageService::Kind::RuleClose);
    // Spoken by the advisor, naming him and the ruler.
    const int32_t advisor = GetForceAdvisorId(*db, 0);
    // Entry 0 is the opening of the window, so the first spoken line is entry 1.
    EXPECT_NE(messages.entries[1].text.find("P" + std::to_string(advisor) + "@0"), std::string::npos);
    EXPECT_NE(messages.entries[1].text.find("P" + std::to_string(Ruler(0)) + "@1"), std::string::npos);
    // One sound for the whole explanation, not one for each of its four lines.
    ASSERT_EQ(sound.calls.size(), 1u);
    EXPECT_EQ(sound.calls[0].a, 18);
    EXPECT_TRUE(IsExplained(*db, Explanation::FirstMonth));
    messages.entries.clear();
    // The month is still 0 and the advice still on, so only the flag set by the first call can
    // refuse this one.
    EXPECT_EQ(Explain(*db, 0, Explanation::FirstMonth), 0);
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(Explanations, GuardsOfEachExplanation) {
    enum Change { kNone, kSecondMonth, kAdviceOff, kComputerForce };
    struct Case {
        const char* name;
        Change change;
        Explanation e;
        int32_t given;
    };
    const Case cases[] = {
        {"the first month only while no month has passed", kSecondMonth, Explanation::FirstMonth, 0},
        {"the second month only in the second month", kSecondMonth, Explanation::SecondMonth, 1},
        {"not in the first", kNone, Explanation::SecondMonth, 0},
        {"advice off", kAdviceOff, Explanation::Sortie, 0},
        {"a computer force", kComputerForce, Explanation::Sortie, 0},
        {"the player's force", kNone, Explanation::Sortie, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sortie is tried in three rows, so a flag left from one row could decide the next. The
        // rebuild clears the flags; the option is not part of the world and is set again below.
        Rebuild();
        Prepare();
        SetMonths(0);
        SetSystemOption(SysOption::StrategyAdvice, 0);
        if (c.change == kSecondMonth) SetMonths(1);
        if (c.change == kAdviceOff) SetSystemOption(SysOption::StrategyAdvice, 1);
        if (c.change == kComputerForce) Force(0).Set(ForceField::isPlayer, 0);
        EXPECT_EQ(Explain(*db, 0, c.e), c.given);
        // A refused explanation must leave its flag unset, or it could not be given later when its
        // guard opens.
        EXPECT_EQ(IsExplained(*db, c.e), c.given == 1);
    }
}

TEST_F(Explanations, TheBasicsCloseAfterTheLastOfTheTenWhicheverItIs) {
    // Nine of the ten basics. SecondMonth is left for the end because it needs month 1, while
    // FirstMonth needs month 0.
    const Explanation basics[] = {Explanation::TurnStart, Explanation::CommandPanel, Explanation::ScreenA,
                                  Explanation::CityCommands, Explanation::Rewards, Explanation::ScreenB,
                                  Explanation::ScreenC, Explanation::TurnStartC, Explanation::FirstMonth};
    for (Explanation e : basics) {
        ASSERT_EQ(Explain(*db, 0, e), 1);
        EXPECT_FALSE(IsExplained(*db, Explanation::BasicsComplete));
    }
    EXPECT_EQ(Explain(*db, 0, Explanation::BasicsComplete), 0);  // one basic is still missing
    SetMonths(1);
    messages.entries.clear();
    // Nobody asks for BasicsComplete here: giving the last missing basic sets that flag in the
    // same call and says the closing lines in the same run of seven.
    EXPECT_EQ(Explain(*db, 0, Explanation::SecondMonth), 1);  // the tenth
    EXPECT_TRUE(IsExplained(*db, Explanation::BasicsComplete));
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[4], "m11557(-1)");
    EXPECT_EQ(lines[5], "m11558(20)");
    // Only once.
    messages.entries.clear();
    // A further explanation now brings its own single line; a repeated closing would show as extra
    // lines.
    EXPECT_EQ(Explain(*db, 0, Explanation::MainScreenEvent), 1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"m11543(-1)"}));
}

TEST_F(Explanations, TheTurnStartExplanationCarriesItsParameter) {
    // The parameter has to arrive as the first number of the rule lines, printed as n0=7.
    SetParam(446, 7);
    ASSERT_EQ(Explain(*db, 0, Explanation::TurnStartC), 1);
    for (const auto& e : messages.entries)
        if (e.kind == CRecordingMessageService::Kind::Rule) {
            EXPECT_NE(e.text.find("n0=7"), std::string::npos);
        }
}

TEST_F(Explanations, TheNegotiationIsExplainedByTheRightSpeaker) {
    const int32_t officer = OfficerOf(0);
    struct Case {
        const char* name;
        int32_t officer;
        int32_t speaker;
    };
    const Case cases[] = {
        {"no officer: the advisor", -1, GetForceAdvisorId(*db, 0)},
        {"a ruler: the aide", Ruler(1), 1350},
        {"an officer of trait 15: the aide", officer, 1350},
    };
    // Set once before the loop, which does not rebuild the world, so the trait is still there when
    // the last row uses this officer.
    Person(officer).Set(PersonField::trait56, 15);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The progress field is indexed by the explanation's enum value. Without clearing it, the
        // second and third rows would be refused as already explained.
        db->SetProgress(ProgressField::explained, 0, static_cast<int>(Explanation::Negotiation));
        messages.entries.clear();
        ASSERT_EQ(ExplainNegotiation(*db, 0, c.officer), 1);
        ASSERT_GE(messages.entries.size(), 2u);
        EXPECT_NE(messages.entries[1].text.find("P" + std::to_string(c.speaker) + "@0"), std::string::npos)
            << messages.entries[1].text;
    }
}

TEST_F(Explanations, AdviceOffAnswersEveryGuidanceQueryWithNo) {
    Explain(*db, 0, Explanation::FirstMonth);
    Explain(*db, 0, Explanation::TurnStart);
    EXPECT_EQ(IsFirstGuidancePending(*db), 1);
    EXPECT_EQ(IsSecondGuidancePending(*db), 1);
    EXPECT_EQ(IsFacilityGuidancePending(*db, 0), 0);  // the command panel is not explained yet
    Explain(*db, 0, Explanation::CommandPanel);
    EXPECT_EQ(IsFirstGuidancePending(*db), 0);
    EXPECT_EQ(IsSecondGuidancePending(*db), 0);
    SetSystemOption(SysOption::StrategyAdvice, 1);
    EXPECT_EQ(IsFacilityGuidancePending(*db, 0), 0);
    // Brings back the state in which both queries answered 1 above, with the command panel
    // unexplained. The 0 that follows therefore comes from the option alone.
    db->SetProgress(ProgressField::explained, 0, static_cast<int>(Explanation::CommandPanel));
    EXPECT_EQ(IsFirstGuidancePending(*db), 0);
    EXPECT_EQ(IsSecondGuidancePending(*db), 0);
}

TEST_F(Explanations, MemoryFieldsKeepTheirClamps) {
    struct Case {
        const FieldSpec* field;
        int32_t written, read;
    };
    // SetProgress returns the value it really stored. Months are held to 0..32767, cities and
    // forces to 0..39 and officers to 0..1499, so force 45 is kept as 39 and officer 1500 as 1499.
    const Case cases[] = {
        {&ProgressField::adviceSurrenderMonth, -5, 0},     {&ProgressField::adviceSurrenderMonth, 40000, 32767},
        {&ProgressField::adviceSurrenderForce, -3, 0},     {&ProgressField::adviceSurrenderForce, 45, 39},
        {&ProgressField::adviceTalentCity, 39, 39},        {&ProgressField::adviceAttackCity, 99, 39},
        {&ProgressField::adviceDefenceCity, -2, 0},        {&ProgressField::adviceLoyaltyOfficer, 1500, 1499},
        {&ProgressField::adviceLoyaltyOfficer, -7, 0},     {&ProgressField::adviceEnemyOfficer, 1499, 1499},
        {&ProgressField::adviceTechnologyMonth, 32767, 32767}, {&ProgressField::adviceFoodMonth, 32766, 32766},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field->name);
        EXPECT_EQ(db->SetProgress(*c.field, c.written), c.read);
    }
    // -1 for an officer means none.
    db->SetProgress(ProgressField::adviceLoyaltyOfficer, -1);
    EXPECT_TRUE(IsFieldNone(ProgressField::adviceLoyaltyOfficer, db->GetProgress(ProgressField::adviceLoyaltyOfficer)));
    // Neighbouring fields of one word stay apart.
    db->SetProgress(ProgressField::adviceAttackCity, 12);
    db->SetProgress(ProgressField::adviceAttackMonth, 30000);
    db->SetProgress(ProgressField::adviceDefenceCity, 7);
    // Read back only after all three writes, so that a later write spilling into an earlier field
    // would be seen.
    EXPECT_EQ(db->GetProgress(ProgressField::adviceAttackCity), 12);
    EXPECT_EQ(db->GetProgress(ProgressField::adviceAttackMonth), 30000);
    EXPECT_EQ(db->GetProgress(ProgressField::adviceDefenceCity), 7);
}

TEST_F(Explanations, FlagsAndMemoryTravelWithASavedGame) {
    CWorldFolders folders;
    Explain(*db, 0, Explanation::FirstMonth);
    Explain(*db, 0, Explanation::Sortie);
    db->SetProgress(ProgressField::adviceTalentCity, 5);
    db->SetProgress(ProgressField::adviceLoyaltyOfficer, 1234);
    db->SetProgress(ProgressField::adviceFacilityMonth, 321);
    {
        CSaveDataFile file;
        ASSERT_TRUE(CreateSaveFile("SaveDat_06.VXR", file));
        // The result is kept and not asserted at once, so that FinishSaveFile is still called on
        // the open file when a block fails.
        const bool blocks = db->SaveGameData(file);
        ASSERT_TRUE(FinishSaveFile(file) && blocks);
    }
    Rebuild();
    // Proves that the rebuilt world has lost the flag; what is found after loading can then only
    // come from the file.
    ASSERT_FALSE(IsExplained(*db, Explanation::FirstMonth));
    {
        CSaveDataFile file;
        ASSERT_TRUE(OpenSaveFile(file, "SaveDat_06.VXR"));
        const LoadResult r = db->LoadGameData(file);
        // Closed before the assertion, because a failing ASSERT leaves the test at once.
        CloseSaveFile(file);
        ASSERT_EQ(r, LoadResult::Ok);
    }
    EXPECT_TRUE(IsExplained(*db, Explanation::FirstMonth));
    EXPECT_TRUE(IsExplained(*db, Explanation::Sortie));
    // A flag that was not set when saving must stay unset, so loading restores single flags and
    // does not just set them all.
    EXPECT_FALSE(IsExplained(*db, Explanation::TurnStart));
    EXPECT_EQ(db->GetProgress(ProgressField::adviceTalentCity), 5);
    EXPECT_EQ(db->GetProgress(ProgressField::adviceLoyaltyOfficer), 1234);
    EXPECT_EQ(db->GetProgress(ProgressField::adviceFacilityMonth), 321);
}

}  // namespace
