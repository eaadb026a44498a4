// The player's secret-plan uses: the counts of the game, the best counts kept
// across games and the two milestones that unlock special officers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/GameProgress.h"
#include "frame/Game.h"
#include "frame/system/Settings.h"
#include "rules/forces/SecretPlanUse.h"
#include "tests/rules/Rules4Fixture.h"

namespace {

class SecretPlanUse : public Rules4World {
protected:
    std::filesystem::path config;
    int player = -1, computer = -1;

    void SetUp() override {
        Rules4World::SetUp();
        config = std::filesystem::temp_directory_path() / ("vx-planuse-" + std::to_string(::getpid()));
        std::filesystem::remove_all(config);
        setenv("VEXOR_CONFIG", config.c_str(), 1);
        GetGame().Record().ResetToDefaults();
        for (int f = 0; f < 40; ++f) {
            if (!Force(f).IsValid()) continue;
            if (player < 0) player = f;
            else if (computer < 0) computer = f;
        }
        for (int f = 0; f < 40; ++f) Force(f).Set(ForceField::isPlayer, f == player ? 1 : 0);
        Param(428, 5);
        // Plans 0-59 are counted unless of category 3; here plans 2-59 are of category 3.
        for (int p = 0; p < 60; ++p)
            db->GetHisakuElement().GetHisaku(static_cast<uint32_t>(p))->Set(HisakuField::hisakuCategory, p < 2 ? 0 : 3);
        // The special officers of both milestones exist.
        for (int id : {1159, 1160, 1161, 1162, 1163, 1164}) Officer(id, 3, -1, -1);
    }
    void TearDown() override {
        unsetenv("VEXOR_CONFIG");
        std::filesystem::remove_all(config);
        GetGame().Record().ResetToDefaults();
        Rules4World::TearDown();
    }
    int32_t Count(int plan) { return db->GetProgress(ProgressField::hisakuUseCounts, plan); }
    int Shows(int id) {
        int n = 0;
        for (const std::string& s : Shown()) n += s.rfind("show:m" + std::to_string(id), 0) == 0 ? 1 : 0;
        return n;
    }
};

TEST_F(SecretPlanUse, ComputerUsesChangeNothingAMissingForceCounts) {
    RecordSecretPlanUse(*db, 0, computer);
    EXPECT_EQ(Count(0), 0);
    EXPECT_EQ(GetSecretPlanUseCount(0), 0);
    RecordSecretPlanUse(*db, 0, 45);
    RecordSecretPlanUse(*db, 0, -1);
    EXPECT_EQ(Count(0), 2);
    RecordSecretPlanUse(*db, 0, player);
    EXPECT_EQ(Count(0), 3);
    EXPECT_EQ(GetSecretPlanUseCount(0), 3);
    EXPECT_EQ(db->GetProgress(ProgressField::hisakuUseTotal), 3);
    // A plan id outside 0-59 counts nothing.
    RecordSecretPlanUse(*db, 60, player);
    EXPECT_EQ(db->GetProgress(ProgressField::hisakuUseTotal), 3);
}

TEST_F(SecretPlanUse, CountsStopAtOneHundred) {
    Param(428, 100000);
    for (int i = 0; i < 101; ++i) RecordSecretPlanUse(*db, 7, player);
    EXPECT_EQ(Count(7), 100);
    EXPECT_EQ(GetSecretPlanUseCount(7), 100);
    EXPECT_EQ(GetBestHisakuTotal(), 100);
}

TEST_F(SecretPlanUse, TotalMilestoneUnlocksOnce) {
    for (int i = 0; i < 4; ++i) RecordSecretPlanUse(*db, 9, player);
    EXPECT_FALSE(IsSpecialPersonUnlocked(1162));
    RecordSecretPlanUse(*db, 9, player);  // the fifth use reaches parameter 428
    EXPECT_TRUE(IsSpecialPersonUnlocked(1162) && IsSpecialPersonUnlocked(1163) && IsSpecialPersonUnlocked(1164));
    EXPECT_TRUE(IsContentUnlocked(980));
    EXPECT_EQ(Shows(5028), 1);
    EXPECT_NE(Shown().back().find("n0=5"), std::string::npos);
    RecordSecretPlanUse(*db, 9, player);
    EXPECT_EQ(Shows(5028), 1);
    // A new game whose total does not beat the best never unlocks again.
    GetGame().Record().ResetToDefaults();
    SetBestHisakuTotal(50);
    for (int p = 0; p < 60; ++p) db->SetProgress(ProgressField::hisakuUseCounts, 0, p);
    for (int i = 0; i < 10; ++i) RecordSecretPlanUse(*db, 9, player);
    EXPECT_FALSE(IsSpecialPersonUnlocked(1162));
}

TEST_F(SecretPlanUse, EveryCountedPlanUsedOnceUnlocksAlone) {
    Param(428, 1000);
    RecordSecretPlanUse(*db, 0, player);
    EXPECT_FALSE(IsSpecialPersonUnlocked(1159));
    RecordSecretPlanUse(*db, 1, player);
    EXPECT_TRUE(IsSpecialPersonUnlocked(1159) && IsSpecialPersonUnlocked(1160) && IsSpecialPersonUnlocked(1161));
    EXPECT_FALSE(IsSpecialPersonUnlocked(1162));
    EXPECT_TRUE(IsContentUnlocked(981));
    EXPECT_EQ(Shows(5150), 1);
    EXPECT_EQ(SoundsPlayed(), (std::vector<int>{20}));
    RecordSecretPlanUse(*db, 1, player);
    EXPECT_EQ(Shows(5150), 1);
}

TEST_F(SecretPlanUse, MissingOfficersOfAGroup) {
    Person(1163).SetText(PersonField::givenName, "");
    Person(1163).SetText(PersonField::familyName, "");
    // The fifth use reaches the total and both plans have been used: the
    // total group is unlocked without a message, and the every-plan check
    // waits for the next use.
    for (int i = 0; i < 4; ++i) RecordSecretPlanUse(*db, 0, player);
    RecordSecretPlanUse(*db, 1, player);
    EXPECT_TRUE(IsSpecialPersonUnlocked(1162));
    EXPECT_EQ(Shows(5028), 0);
    EXPECT_FALSE(IsSpecialPersonUnlocked(1159));
    RecordSecretPlanUse(*db, 1, player);
    EXPECT_TRUE(IsSpecialPersonUnlocked(1159));
    EXPECT_EQ(Shows(5150), 1);
}

}  // namespace
