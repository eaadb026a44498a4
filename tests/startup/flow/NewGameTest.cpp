// The start of a new game: only the ruler's force plays, the salt and the settings' options
// land in the progress record, refused pairs change nothing, and a given seed repeats the
// game's start exactly.
#include <algorithm>
#include <vector>

#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/Force.h"
#include "frame/Game.h"
#include "frame/system/SystemRecord.h"
#include "rules/officers/OfficerLists.h"
#include "startup/flow/NewGame.h"
#include "strategy/turn/StrategySession.h"
#include "tests/startup/flow/FlowHarness.h"

namespace {

// Rebuilds the shared world for each test and clears the new-game seed before and after, because
// the seed lives outside the fixture and a leftover one would fix the salt of the next test. The
// tests either hand PrepareNewGame a force, a salt and options directly or go through
// SetUpNewGame, which takes the options from the settings and the salt from the seed. They then
// judge the result by the player forces and the progress record.
class NewGameTest : public flow_test::FlowFixture {
protected:
    NewGameTest() {
        BuildWorld();
        SetNewGameSeed(-1);
    }
    ~NewGameTest() override { SetNewGameSeed(-1); }
    // Walks the 40 slots in ascending order, so the result can be compared with a literal list.
    // Empty slots and invalid forces are passed over, even with the player flag set.
    std::vector<int32_t> PlayerForces() {
        std::vector<int32_t> out;
        for (uint32_t f = 0; f < 40; ++f)
            if (const CForce* force = GetGameData().GetForceElement().GetForce(f);
                force && force->IsValid() && force->Get(ForceField::isPlayer) != 0)
                out.push_back(static_cast<int32_t>(f));
        return out;
    }
    // Appends the player forces to the 788 record bytes, one byte each (ids below 40 fit), so one
    // comparison notices a change in either.
    std::vector<uint8_t> Snapshot() {
        CGameData& db = GetGameData();
        std::vector<uint8_t> out(db.GetProgressRecord(), db.GetProgressRecord() + 788);
        for (int32_t f : PlayerForces()) out.push_back(static_cast<uint8_t>(f));
        return out;
    }
};

TEST_F(NewGameTest, OnlyTheRulersForcePlaysAndTheOptionsLandInTheProgressRecord) {
    CGameData& db = GetGameData();
    // Force 2 has to play beforehand: the later result {5} then shows that 5 gained the flag and
    // that 2 lost it.
    ASSERT_EQ(PlayerForces(), std::vector<int32_t>{2}) << "the world's player force before";
    NewGameOptions o;
    // Neighbouring options get different values, such as gold income 3 beside food income 1, so
    // two neighbours stored in each other's fields would fail below.
    o.difficulty = 2;
    o.lifespanMode = 1;
    o.deathInBattle = 2;
    o.goldIncome = 3;
    o.foodIncome = 1;
    o.recruitment = 2;
    o.promotionOff = true;
    ASSERT_TRUE(PrepareNewGame(db, 5, 1234, o));
    EXPECT_EQ(PlayerForces(), std::vector<int32_t>{5});
    EXPECT_EQ(GetPlayerForceId(db), 5);
    const CForce* five = db.GetForceElement().GetForce(5);
    const CPerson* ruler = GetPlayerRuler(db);
    ASSERT_TRUE(five && ruler);
    EXPECT_EQ(ruler->GetId(), five->Get(ForceField::ruler));
    EXPECT_EQ(GetPlayerCityId(db), ruler->GetCityId()) << "the player's city is the ruler's";
    EXPECT_EQ(db.GetProgress(ProgressField::gameSalt), 1234);
    EXPECT_EQ(db.GetProgress(ProgressField::difficulty), 2);
    EXPECT_EQ(db.GetProgress(ProgressField::lifespanMode), 1);
    EXPECT_EQ(db.GetProgress(ProgressField::deathInBattle), 2);
    EXPECT_EQ(db.GetProgress(ProgressField::goldIncomeLevel), 3);
    EXPECT_EQ(db.GetProgress(ProgressField::foodIncomeLevel), 1);
    EXPECT_EQ(db.GetProgress(ProgressField::recruitmentLevel), 2);
    EXPECT_EQ(db.GetProgress(ProgressField::talentPromotionOff), 1);
}

TEST_F(NewGameTest, ARefusedPairOrOptionChangesNothing) {
    CGameData& db = GetGameData();
    db.GetForceElement().GetForce(7)->Set(ForceField::ruler, -1);  // written as none
    ASSERT_FALSE(db.GetForceElement().GetForce(7)->IsValid());
    // Taken after force 7 lost its ruler, so that edit belongs to the baseline and a difference
    // can come only from PrepareNewGame.
    const std::vector<uint8_t> before = Snapshot();
    struct Case {
        const char* what;
        int32_t force, salt;
        NewGameOptions options;
    };
    NewGameOptions bad;
    std::vector<Case> cases = {{"force 40", 40, 1, {}}, {"force -1", -1, 1, {}}, {"a force without ruler", 7, 1, {}},
                               {"salt 32768", 5, 32768, {}}, {"salt -1", 5, -1, {}}};
    // Cleared before each case so that it carries a single wrong option; otherwise the gold income
    // case would still hold difficulty 3 and be refused for that.
    bad = {};
    bad.difficulty = 3;
    cases.push_back({"difficulty 3", 5, 1, bad});
    bad = {};
    bad.goldIncome = 4;
    cases.push_back({"gold income 4", 5, 1, bad});
    bad = {};
    bad.deathInBattle = -1;
    cases.push_back({"death in battle -1", 5, 1, bad});
    for (const Case& c : cases) {
        EXPECT_FALSE(PrepareNewGame(db, c.force, c.salt, c.options)) << c.what;
        EXPECT_EQ(Snapshot(), before) << c.what;
    }
}

TEST_F(NewGameTest, TheSettingsOptionsAreReadClamped) {
    SetSystemOption(SysOption::Difficulty, 1);
    SetSystemOption(SysOption::Lifespan, 2);
    SetSystemOption(SysOption::DeathInBattle, 0);
    // The one value out of range here. Read from the settings it is pulled back to 3, whereas
    // PrepareNewGame refuses a gold income of 4 handed to it directly.
    SetSystemOption(SysOption::GoldIncome, 9);
    SetSystemOption(SysOption::FoodIncome, 2);
    SetSystemOption(SysOption::Recruitment, 1);
    SetSystemOption(SysOption::OfficerPromotion, 1);
    const NewGameOptions o = NewGameOptionsFromSettings();
    EXPECT_EQ(o.difficulty, 1);
    EXPECT_EQ(o.lifespanMode, 2);
    EXPECT_EQ(o.deathInBattle, 0);
    EXPECT_EQ(o.goldIncome, 3) << "a stored value past the range reads as its end";
    EXPECT_EQ(o.foodIncome, 2);
    EXPECT_EQ(o.recruitment, 1);
    EXPECT_TRUE(o.promotionOff);
    SetSystemOption(SysOption::OfficerPromotion, 0);
    EXPECT_FALSE(NewGameOptionsFromSettings().promotionOff);
}

TEST_F(NewGameTest, SetUpNewGameStartsASessionAsANewGameWithTheGivenSeed) {
    CGameData& db = GetGameData();
    SetSystemOption(SysOption::Difficulty, 2);
    SetSystemOption(SysOption::GoldIncome, 1);
    // Any start other than NewGame serves here: a refused set-up must leave it alone, and the
    // accepted one must visibly replace it.
    SetSessionStart(SessionStart::LoadedInTurn);
    EXPECT_FALSE(SetUpNewGame(3, 1)) << "scenario 1 is not the one loaded";
    EXPECT_EQ(GetSessionStart(), SessionStart::LoadedInTurn);
    EXPECT_EQ(PlayerForces(), std::vector<int32_t>{2});
    // Scenario 0 is the loaded one, so here the force alone causes the refusal.
    EXPECT_FALSE(SetUpNewGame(45, 0));
    EXPECT_EQ(PlayerForces(), std::vector<int32_t>{2});

    SetNewGameSeed(77);
    ASSERT_TRUE(SetUpNewGame(3, 0));
    EXPECT_EQ(GetSessionStart(), SessionStart::NewGame);
    EXPECT_EQ(PlayerForces(), std::vector<int32_t>{3});
    EXPECT_EQ(db.GetProgress(ProgressField::gameSalt), 77);
    EXPECT_EQ(db.GetProgress(ProgressField::difficulty), 2);
    EXPECT_EQ(db.GetProgress(ProgressField::goldIncomeLevel), 1);
    const std::vector<uint8_t> first = Snapshot();
    // The same start again from the same world gives the same record, byte for byte.
    BuildWorld();
    // The seed is not set again: 77 must outlast the first start, or the second would draw another
    // salt and the records would differ.
    ASSERT_TRUE(SetUpNewGame(3, 0));
    EXPECT_EQ(Snapshot(), first);
}

TEST_F(NewGameTest, WithoutASeedTheSaltComesFromTheClockInRange) {
    for (int i = 0; i < 5; ++i) {
        const int32_t salt = NextNewGameSalt();
        EXPECT_GE(salt, 0);
        EXPECT_LE(salt, kMaxNewGameSalt);
    }
    SetNewGameSeed(40000);
    // 40000 lies above the largest salt, so a salt from the clock cannot equal it by chance.
    EXPECT_NE(NextNewGameSalt(), 40000) << "a seed out of range is not kept";
    // Zero is a real seed, unlike -1, and must come back as the salt.
    SetNewGameSeed(0);
    EXPECT_EQ(NextNewGameSalt(), 0);
}

}  // namespace
