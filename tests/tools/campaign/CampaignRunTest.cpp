// Whole campaigns on the standard world: the same seed gives the same
// hashes (also while the clock jumps on every read), a save between months
// loaded into a fresh database runs on to the straight run's hashes, and a
// ten-year game keeps every invariant.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "data/files/SaveDataFile.h"
#include "data/records/City.h"
#include "frame/text/FormatText.h"
#include "rules/core/SharedQueries.h"
#include "platform/Clock.h"
#include "tests/tools/campaign/CampaignWorld.h"
#include "data/files/StateHash.h"

namespace {

class CampaignRunTest : public CampaignWorld {};

TEST_F(CampaignRunTest, TheSameSeedGivesTheSameHashes) {
    std::vector<std::string> lines;
    const CampaignResult first = Run(11, 12, 0, false, &lines);
    ASSERT_EQ(first.exitCode, 0) << first.error;
    ASSERT_EQ(first.months, 12);
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines.back().rfind("summary 12 months ", 0), 0u) << lines.back();
    lines.pop_back();
    const std::regex form("month [0-9]+ -?[0-9]{4}-(0[1-9]|1[0-2]) [0-9a-f]{16}");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(std::regex_match(lines[i], form)) << lines[i];
        // The first month of a new game has no month end; every later one counts a month on.
        EXPECT_EQ(first.hashes[i].counter, static_cast<int32_t>(i)) << lines[i];
    }
    // The months move on: no two months of the game hash alike.
    for (std::size_t i = 1; i < first.hashes.size(); ++i) EXPECT_NE(first.hashes[i].hash, first.hashes[i - 1].hash);

    const CampaignResult second = Run(11, 12);
    EXPECT_EQ(Hashes(second), Hashes(first));

    // No decision reads the clock: a clock that jumps 50 ms at every read changes nothing.
    platform::VirtualClockScope clock(123456);
    platform::SetVirtualClockStep(50);
    const CampaignResult jumping = Run(11, 12);
    EXPECT_EQ(Hashes(jumping), Hashes(first));
    EXPECT_GT(platform::NowMs(), 123456u);
}

// The garrison figures count the cities a force holds and only them: an
// unheld city of any troops is left out, a city at the most troops counts at
// the cap, and the summary line ends with the figures of the game as it stands.
TEST_F(CampaignRunTest, GarrisonFiguresCountTheHeldCities) {
    NewGame(11);
    CGameData& db = GetGameData();
    std::vector<CCity*> held;
    for (int32_t c = 0; c < kCityCount; ++c)
        if (CCity* city = FindCity(db, c); city && city->GetForceId() >= 0) held.push_back(city);
    ASSERT_GE(held.size(), 4u);
    const int32_t cap = CityField::troops.maxValue;
    held[0]->Set(CityField::troops, cap);
    held[1]->Set(CityField::troops, 1000);
    held[2]->Set(CityField::district, -1);  // no longer held
    held[2]->Set(CityField::troops, cap);
    ASSERT_LT(held[2]->GetForceId(), 0);
    int64_t total = cap + 1000;
    for (std::size_t i = 3; i < held.size(); ++i) {
        held[i]->Set(CityField::troops, 5000 + static_cast<int32_t>(i));
        total += 5000 + static_cast<int32_t>(i);
    }
    const int32_t counted = static_cast<int32_t>(held.size()) - 1;
    const GarrisonFigures g = CountGarrisons(db);
    EXPECT_EQ(g.cities, counted);
    EXPECT_EQ(g.mean, static_cast<int32_t>(total / counted));
    EXPECT_EQ(g.largest, cap);
    EXPECT_EQ(g.atCap, 1);

    std::vector<std::string> lines;
    CampaignOptions o;
    o.months = 2;
    o.seed = 11;
    const CampaignResult r = RunCampaign(db, o, [&lines](const std::string& l) { lines.push_back(l); });
    ASSERT_EQ(r.exitCode, 0) << r.error;
    ASSERT_FALSE(lines.empty());
    const GarrisonFigures after = CountGarrisons(db);
    EXPECT_EQ(r.garrisons.cities, after.cities);
    EXPECT_EQ(r.garrisons.mean, after.mean);
    const std::string tail = FormatToString(" garrisons %d cities mean %d largest %d at cap %d", after.cities,
                                            after.mean, after.largest, after.atCap);
    ASSERT_GE(lines.back().size(), tail.size());
    EXPECT_EQ(lines.back().substr(lines.back().size() - tail.size()), tail) << lines.back();
}

// The invariant check reads and never repairs: a checked run hashes as an unchecked one.
TEST_F(CampaignRunTest, CheckingChangesNoHash) {
    const CampaignResult plain = Run(5, 6);
    std::vector<std::string> lines;
    const CampaignResult checked = Run(5, 6, 0, true, &lines);
    EXPECT_EQ(checked.exitCode, 0) << checked.error << "\n" << (lines.empty() ? "" : lines.back());
    EXPECT_EQ(Hashes(checked), Hashes(plain));
}

// Saves after months 1, 3 and 12, each loaded into a fresh database with the
// system record as it was at the save, run on to the straight run's hashes.
TEST_F(CampaignRunTest, SavesBetweenMonthsRunOnToTheStraightHashes) {
    constexpr int32_t kSeed = 21;
    constexpr int32_t kMonths = 24;
    const CampaignResult straight = Run(kSeed, kMonths);
    ASSERT_EQ(straight.exitCode, 0) << straight.error;
    ASSERT_EQ(straight.months, kMonths);

    for (const int32_t at : {1, 3, 12}) {
        SCOPED_TRACE("save after month " + std::to_string(at));
        const CampaignResult head = Run(kSeed, at);
        ASSERT_EQ(head.months, at);
        ASSERT_TRUE(WriteBetweenMonthsSave(GetGameData(), "Between.tmp"));
        const SystemRecord recordAtSave = GetGame().Record();

        // A fresh database holding only the scenario, and a system record changed since.
        GetGameData().Clear();
        GetGame().Record().SetWord(0, ~GetGame().Record().Word(0));
        ASSERT_TRUE(LoadScenario(0));
        GetGame().Record() = recordAtSave;
        uint32_t flags = 0;
        ASSERT_TRUE(ReadSaveInto(GetGameData(), "Between.tmp", &flags));
        EXPECT_EQ(flags & kSaveFlagBetweenMonths, kSaveFlagBetweenMonths);
        EXPECT_EQ(StateHash(GetGameData()), straight.hashes[static_cast<std::size_t>(at - 1)].hash);

        CampaignOptions o;
        o.months = kMonths - at;
        o.seed = kSeed;
        CCampaignObserver observer(o, nullptr);
        StrategySessionServices services;
        services.observer = &observer;
        const StrategySessionResult r = RunStrategySession(GetGameData(), SessionStartForSaveFlags(flags), services);
        GetGame().SetGameState(0);
        EXPECT_TRUE(r.stoppedByObserver);
        const std::vector<uint64_t> all = Hashes(straight);
        std::vector<uint64_t> rest;
        for (const CampaignMonth& m : observer.Months()) rest.push_back(m.hash);
        EXPECT_EQ(rest, std::vector<uint64_t>(all.begin() + at, all.end()));
    }

    // The runner's own saves between months (every fifth month, read back into the same database).
    const CampaignResult saving = Run(kSeed, kMonths, 5);
    EXPECT_EQ(saving.exitCode, 0) << saving.error;
    EXPECT_EQ(Hashes(saving), Hashes(straight));
}

// Ten years of a game of computer forces: every month keeps its invariants and
// no rule operation is missing.
TEST_F(CampaignRunTest, TenYearsKeepEveryInvariant) {
    std::vector<std::string> lines;
    const CampaignResult r = Run(3, 120, 0, true, &lines);
    std::string tail;
    for (std::size_t i = lines.size() > 20 ? lines.size() - 20 : 0; i < lines.size(); ++i) tail += lines[i] + "\n";
    EXPECT_EQ(r.exitCode, 0) << r.error << "\n" << tail;
    EXPECT_EQ(r.months, 120) << tail;
}

}  // namespace
