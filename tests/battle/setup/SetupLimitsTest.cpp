// A set-up record from outside at the edges of what it may hold: every
// numeric field the battle computes with, at its least and greatest value,
// starts and runs a battle (under the sanitizers no sum or product may
// overflow), and one step beyond is refused with a log line naming it.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

#include "tests/battle/SceneKit.h"
#include "frame/system/Log.h"

namespace {

using namespace battle;

class SetupLimitsTest : public SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        UseBattleBalance();
        std::string why;
        ASSERT_TRUE(ValidateBattleSetup(*setup, &why)) << why;
        logDir = std::filesystem::temp_directory_path() / ("vexor-limits-" + std::to_string(getpid()));
        std::filesystem::create_directories(logDir);
        ASSERT_TRUE(GetErrLog().Open(logDir.string(), logDir.string()));
    }
    void TearDown() override {
        GetErrLog().Close();
        std::filesystem::remove_all(logDir);
        SceneWorld::TearDown();
    }

    // Every value of the field (in every used entry for an entry field) set to v.
    static void SetAll(BattleSetup& s, const BattleSetupFieldLimit& f, int32_t v) {
        auto put = [&](void* base) {
            for (int32_t k = 0; k < f.count; ++k)
                std::memcpy(static_cast<uint8_t*>(base) + f.offset + static_cast<std::size_t>(k) * sizeof v, &v,
                            sizeof v);
        };
        if (!f.inEntry) return put(&s);
        for (BattleUnitEntry& e : s.entries)
            if (e.used == 1) put(&e);
    }
    // The last value of the field (of the last used entry for an entry field) set to v.
    static void SetLast(BattleSetup& s, const BattleSetupFieldLimit& f, int32_t v) {
        void* base = &s;
        if (f.inEntry)
            for (BattleUnitEntry& e : s.entries)
                if (e.used == 1) base = &e;
        std::memcpy(static_cast<uint8_t*>(base) + f.offset + static_cast<std::size_t>(f.count - 1) * sizeof v, &v,
                    sizeof v);
    }

    // Starts the battle with the battle AI on both sides and runs it a while
    // (with a clock, from that clock to its end): false when the start was refused.
    bool Runs(const BattleSetup& s, int32_t ticks, int32_t clock = -1) {
        if (s.mapCode != mapCode) resources.data = world::MakeBattlefieldResources(s.mapCode, false);
        resources.data[663] = world::MakeFormationGridTable();
        resources.data[664] = world::MakeFormationCountTable();
        HarnessOptions o;
        o.ai = 1;
        const bool started = harness->Start(s, o) == 1;
        if (started && clock >= 0) S().clock = clock;
        for (int32_t t = 0; started && t < ticks && harness->Tick(); ++t) {
        }
        if (started && clock >= 0) {
            EXPECT_TRUE(TestBattleFlag(S(), kBattleOver));
        }
        harness->Release();
        if (s.mapCode != mapCode) resources.data = world::MakeBattlefieldResources(mapCode, false);
        return started;
    }
    std::string Log() {
        GetErrLog().Close();
        std::ifstream in(logDir / "Vexor.log");
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_TRUE(GetErrLog().Open(logDir.string(), logDir.string()));
        return text.str();
    }

    std::filesystem::path logDir;
};

TEST_F(SetupLimitsTest, EveryFieldRunsAtItsLimitsAndIsRefusedJustBeyond) {
    for (const BattleSetupFieldLimit& f : BattleSetupLimits()) {
        SCOPED_TRACE(f.name);
        ASSERT_LE(f.min, f.max);
        for (const int32_t v : {f.min, f.max}) {
            SCOPED_TRACE(v);
            BattleSetup s = *setup;
            SetAll(s, f, v);
            std::string why;
            EXPECT_TRUE(ValidateBattleSetup(s, &why)) << why;
            // The sample data draws the city battlefields but 14; a field it
            // does not draw fails to open, and the start says so cleanly.
            const bool drawn = std::string(f.name) != "mapCode" || !world::MakeBattlefieldResources(v, false).empty();
            EXPECT_EQ(Runs(s, 40), drawn);
        }
        for (const int64_t beyond : {int64_t{f.min} - 1, int64_t{f.max} + 1}) {
            if (beyond < INT32_MIN || beyond > INT32_MAX) continue;
            SCOPED_TRACE(beyond);
            BattleSetup s = *setup;
            SetLast(s, f, static_cast<int32_t>(beyond));
            std::string why;
            EXPECT_FALSE(ValidateBattleSetup(s, &why));
            EXPECT_NE(why.find(f.name), std::string::npos) << why;
            EXPECT_FALSE(Runs(s, 1));
            EXPECT_NE(Log().find("battle set-up refused: " + why), std::string::npos);
        }
    }
}

// The far ends of the int32 range in every field at once are refused, and
// every field at its greatest (or least) value at once runs a whole battle.
TEST_F(SetupLimitsTest, AllFieldsAtTheirLimitsAtOnce) {
    for (const int32_t far : {INT32_MAX, INT32_MIN}) {
        BattleSetup s = *setup;
        for (const BattleSetupFieldLimit& f : BattleSetupLimits()) SetAll(s, f, far);
        EXPECT_FALSE(ValidateBattleSetup(s, nullptr));
        EXPECT_FALSE(Runs(s, 1));
    }
    for (const bool greatest : {true, false}) {
        SCOPED_TRACE(greatest ? "greatest" : "least");
        BattleSetup s = *setup;
        for (const BattleSetupFieldLimit& f : BattleSetupLimits())
            if (std::string(f.name) != "mapCode") SetAll(s, f, greatest ? f.max : f.min);
        std::string why;
        ASSERT_TRUE(ValidateBattleSetup(s, &why)) << why;
        EXPECT_TRUE(Runs(s, 4000, 100000));
    }
}

// The fields the battle computes with or looks up by are all in the table,
// in the record and in each unit entry.
TEST(SetupLimits, TheTableHoldsEveryFieldTheBattleComputesWith) {
    const std::set<std::string> record = {"secretPlan", "leader",        "strategist", "forceValues",   "reserveTroops",
                                          "mapCode",    "practiceType",  "fieldValue", "entryPlacement"};
    const std::set<std::string> entry = {"officer", "linkedId12", "secondTroopClass", "troopClass",
                                         "troops",  "troopsAux",  "morale",           "leadership",
                                         "war",     "intelligence", "personCode",     "injury",
                                         "skills"};
    std::set<std::string> inRecord, inEntry;
    for (const BattleSetupFieldLimit& f : BattleSetupLimits()) {
        (f.inEntry ? inEntry : inRecord).insert(f.name);
        const std::size_t size = f.inEntry ? sizeof(BattleUnitEntry) : sizeof(BattleSetup);
        EXPECT_LE(f.offset + static_cast<std::size_t>(f.count) * 4u, size) << f.name;
        EXPECT_GE(f.count, 1) << f.name;
    }
    EXPECT_EQ(inRecord, record);
    EXPECT_EQ(inEntry, entry);
    // The reserve near the int32 limit, the value that once passed and
    // overflowed the side's troop total.
    for (const BattleSetupFieldLimit& f : BattleSetupLimits()) {
        if (std::string(f.name) == "reserveTroops") {
            EXPECT_LT(f.max, INT32_MAX - 14 * 32767);
        }
    }
}

}  // namespace
