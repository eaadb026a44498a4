// The advisor's briefing: the first month only, for the player's force, after
// the player agrees; then the treasury, the ruler's standing, the threats and
// the outlook, in that order, in one message window.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "data/AdvisorProgress.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/diplomacy/AdvisorBriefing.h"
#include "tests/strategy/diplomacy/DiplomacyWorld.h"

namespace {

class BriefingTest : public DiplomacyWorld {
protected:
    void SetUp() override {
        DiplomacyWorld::SetUp();
        Quiet();
    }
    // Nothing to say but the outlook unless a test says so.
    void Quiet() {
        SetMonths(0);
        SetParam(378, INT_MIN);
        Person(Ruler(0)).Set(PersonField::courtRank, 0);
        for (int f : {0, 1}) {
            Force(f).SetState(ForceStateField::goalForce, -1);
            Force(f).SetState(ForceStateField::inCoalition, 0);
            for (int i = 0; i < 40; ++i) Force(f).SetState(ForceStateField::cityPerForce, -1, i);
        }
        db->SetProgress(ProgressField::coalitionTarget, -1);
        messages.answers = {1};
    }
    // The ids of the lines said in the window, between its opening and closing.
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        bool open = false;
        for (const auto& e : messages.entries) {
            if (e.kind == CRecordingMessageService::Kind::RuleOpen) open = true;
            if (e.kind == CRecordingMessageService::Kind::RuleClose) out.push_back("close");
            if (e.kind == CRecordingMessageService::Kind::Say && open) out.push_back(e.text.substr(0, e.text.find(' ')));
        }
        return out;
    }
    std::string Said(const std::string& id) const {
        for (const auto& e : messages.entries)
            if (e.kind == CRecordingMessageService::Kind::Say && e.text.rfind(id + " ", 0) == 0) return e.text;
        return {};
    }
    std::string Names() {
        return "P" + std::to_string(GetForceAdvisorId(*db, 0)) + "@0 P" + std::to_string(Ruler(0)) + "@1";
    }
};

TEST_F(BriefingTest, OfferedOnlyInTheFirstMonthToThePlayer) {
    SetMonths(1);
    EXPECT_EQ(RunAdvisorBriefing(*db, 0), 0);
    SetMonths(0);
    EXPECT_EQ(RunAdvisorBriefing(*db, 1), 0);
    EXPECT_EQ(RunAdvisorBriefing(*db, 40), 0);
    EXPECT_TRUE(messages.entries.empty());
    // The player declines: the question and nothing more.
    messages.answers = {0};
    EXPECT_EQ(RunAdvisorBriefing(*db, 0), 0);
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].kind, CRecordingMessageService::Kind::SpeakerQuestion);
    EXPECT_EQ(messages.entries[0].text, "m11042 " + Names());
    EXPECT_EQ(sound.SoundsPlayed(), (std::vector<int>{18}));
}

TEST_F(BriefingTest, TheHeadlessPlayerDeclines) {
    SetMessageService(nullptr);
    EXPECT_EQ(RunAdvisorBriefing(*db, 0), 0);
    SetMessageService(&messages);
}

TEST_F(BriefingTest, EveryPartInItsOrder) {
    SetParam(378, INT_MAX);  // the treasury is always worth a word
    Person(Ruler(0)).Set(PersonField::courtRank, 10);
    Overwhelm(1, 0);  // force 1 borders force 0 and may attack it
    Force(1).SetState(ForceStateField::goalForce, 0);
    ASSERT_EQ(RunAdvisorBriefing(*db, 0), 1);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(lines[0] == "m11043" || lines[0] == "m11044") << lines[0];
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
              (std::vector<std::string>{"m11045", "m11049", "m11054", "close"}));
    // The balance as a positive number.
    int64_t balance = 0;
    for (int i = 0; i < Force(0).GetDistrictCount(); ++i) balance += Force(0).GetDistricts()[i]->GetGoldBalance();
    const std::string treasury = Said(lines[0]);
    EXPECT_EQ(lines[0], balance < 0 ? "m11044" : "m11043");
    if (balance != 0) { EXPECT_NE(treasury.find(" n0=" + std::to_string(balance < 0 ? -balance : balance)), std::string::npos) << treasury; }
    // One threat: named twice, counted once.
    EXPECT_EQ(Said("m11049"), "m11049 " + Names() + " F1@0 F1@1" +
                                  (db->GetScenarioNumber() ? " n0=" + std::to_string(db->GetScenarioNumber()) : "") +
                                  " n1=1");
}

TEST_F(BriefingTest, TheRulersStanding) {
    struct Case {
        int32_t rank;  // -1: none
        bool imperial;
        std::string line;  // empty: nothing said
    };
    const Case cases[] = {{0, false, ""},      {1, false, "m11045"},  {56, false, "m11045"}, {57, false, ""},
                          {69, false, "m11046"}, {-1, false, "m11047"}, {10, true, "m11048"}, {0, true, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        Rebuild();
        Prepare();
        Quiet();
        Person(Ruler(0)).Set(PersonField::courtRank, c.rank);
        if (c.imperial) {
            Force(0).Set(ForceField::kingdom, 0x24);
            db->SetProgress(ProgressField::emperor, Ruler(1));
        }
        ASSERT_EQ(RunAdvisorBriefing(*db, 0), 1);
        std::vector<std::string> expected;
        if (!c.line.empty()) expected.push_back(c.line);
        expected.push_back("m11054");
        expected.push_back("close");
        EXPECT_EQ(Lines(), expected);
    }
}

TEST_F(BriefingTest, AThreatNeedsToAimAtTheRealm) {
    Overwhelm(1, 0);
    ASSERT_EQ(RunAdvisorBriefing(*db, 0), 1);
    EXPECT_EQ(Said("m11049"), "");  // borders, may attack, but aims elsewhere
    // Aiming at one of its cities is enough.
    Rebuild();
    Prepare();
    Quiet();
    Overwhelm(1, 0);
    Force(1).SetState(ForceStateField::cityPerForce, RulerCity(0).Get(CityField::id), 7);
    ASSERT_EQ(RunAdvisorBriefing(*db, 0), 1);
    EXPECT_NE(Said("m11049"), "");
    // Not while a ceasefire holds.
    Rebuild();
    Prepare();
    Quiet();
    Overwhelm(1, 0);
    Force(1).SetState(ForceStateField::goalForce, 0);
    Force(1).SetCeasefireMonths(5, 0);
    ASSERT_EQ(RunAdvisorBriefing(*db, 0), 1);
    EXPECT_EQ(Said("m11049"), "");
}

TEST_F(BriefingTest, TheCoalitionOutlook) {
    db->SetProgress(ProgressField::coalitionTarget, 0);
    ASSERT_EQ(RunAdvisorBriefing(*db, 0), 1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"m11050", "close"}));
    EXPECT_EQ(Said("m11050").rfind("m11050 " + Names() + " F0@0", 0), 0u) << Said("m11050");
}

}  // namespace
