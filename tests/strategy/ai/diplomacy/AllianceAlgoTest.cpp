// Alliances, their extension and surrender demands of force 0 on the ring of
// three forces, with the real diplomacy command: each case lists the envoys
// the run leaves under way (proposal kind 0 alliance, 6 extension, 3
// surrender demand; the target force).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/records/City.h"
#include "data/records/District.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/diplomacy/Treaties.h"
#include "tests/strategy/ai/diplomacy/AiDiplomacyWorld.h"

namespace {

class AllianceAlgo : public AiDiplomacyWorld {
protected:
    void SetUp() override {
        AiDiplomacyWorld::SetUp();
        // Force 0's ruler likes force 1's, the force is rich and persuasive.
        Likes(Ruler(0), Ruler(1));
        Persuasive();
        District(0).Set(DistrictField::gold, 1000000);
        District(0).Set(DistrictField::food, 1000000);
        Param(546, 6);
    }
    std::vector<std::string> RunAlliance(bool extension) {
        CStrategyDoumeiAlgo alliance;
        CStrategyDoumeiEnchouAlgo extend;
        if (extension) Run(extend);
        else Run(alliance);
        return Envoys();
    }
};

const std::string kAllianceTo1 = "kind 0 to 1 goods 255 city 127";
const std::string kExtensionTo1 = "kind 6 to 1 goods 255 city 127";

struct AllianceCase {
    const char* name;
    std::function<void()> setup;
    bool extension;
    std::vector<std::string> envoys;
};

TEST_F(AllianceAlgo, EdgeCases) {
    const std::vector<AllianceCase> cases = {
        {"no ally: an alliance with the liked ruler's force", [] {}, false, {kAllianceTo1}},
        {"no ally: nothing to extend", [] {}, true, {}},
        {"an ally blocks a new alliance", [this] { Alliance(0, 2, 20); }, false, {}},
        {"only one border that may be attacked", [this] { Treaty(0, 2, 10); }, false, {}},
        {"no motive: no liked ruler, no player, AI level below 3",
         [this] { ClearRulerTies(Ruler(0)); }, false, {}},
        {"a force whose ruler is disliked is passed over", [this] { Dislikes(Ruler(0), Ruler(1)); }, false,
         {"kind 0 to 2 goods 255 city 127"}},
        {"an extension at exactly the extension months", [this] { Alliance(0, 1, 6); }, true,
         {kExtensionTo1}},
        {"an alliance with longer to run is not extended", [this] { Alliance(0, 1, 7); }, true, {}},
        {"an envoy under way blocks the proposal",
         [this] {
             CStrategyKankokuAlgo demand;
             Force(0).Set(ForceField::credit, 9999);
             for (int c = 0; c < 3; ++c) City(c).Set(CityField::troops, 999999);
             ASSERT_EQ(Run(demand), 1);
         },
         false, {"kind 3 to 2 goods 255 city 127"}},
        {"before the opening months no alliance",
         [] { Param(124, 3 * (kMonths + 1)); }, false, {}},
    };
    const std::vector<uint8_t> start = SaveBody();
    for (const AllianceCase& c : cases) {
        SCOPED_TRACE(c.name);
        RestoreBody(start);
        Param(124, 0);
        c.setup();
        EXPECT_EQ(RunAlliance(c.extension), c.envoys);
    }
}

// With the AI option 0 a player force among the candidates keeps every
// candidate (class 1); with option 2 only computer forces stay (class 3).
TEST_F(AllianceAlgo, AiOptionAndPlayerCandidate) {
    ClearRulerTies(Ruler(0));
    SetPlayer(1, true);
    Dislikes(Ruler(0), Ruler(2));  // force 2 borders force 0 but is no candidate
    for (int c = 0; c < 3; ++c) City(c).Set(CityField::troops, 999999);  // force 0 is not the weaker
    const std::vector<uint8_t> start = SaveBody();
    Option(0);
    EXPECT_EQ(RunAlliance(false), std::vector<std::string>{kAllianceTo1});
    RestoreBody(start);
    Option(2);
    EXPECT_EQ(RunAlliance(false), std::vector<std::string>{});
}

// Surrender demands: at most one per run, to the last force that qualifies.
TEST_F(AllianceAlgo, SurrenderDemandGoesToOneForce) {
    Force(0).Set(ForceField::credit, 9999);
    for (int c = 0; c < 3; ++c) City(c).Set(CityField::troops, 999999);
    for (int c = 3; c < 8; ++c) City(c).Set(CityField::troops, 100);
    CStrategyKankokuAlgo demand;
    EXPECT_EQ(Run(demand), 1);
    EXPECT_EQ(Envoys(), std::vector<std::string>{"kind 3 to 2 goods 255 city 127"});
    // The envoy under way blocks a second demand.
    EXPECT_EQ(Run(demand), 0);
    EXPECT_EQ(Envoys().size(), 1u);
}

TEST_F(AllianceAlgo, SurrenderNeedsOverwhelmingTroops) {
    Force(0).Set(ForceField::credit, 9999);
    for (int c = 0; c < 8; ++c) City(c).Set(CityField::troops, 1000);
    CStrategyKankokuAlgo demand;
    EXPECT_EQ(Run(demand), 0);
    EXPECT_TRUE(Envoys().empty());
}

TEST_F(AllianceAlgo, SecondTreatyCounter) {
    Treaty(0, 2, 9);
    struct Row {
        int32_t other;
        int32_t months;
    };
    for (const Row& r : {Row{2, 9}, Row{1, 0}, Row{-1, 0}, Row{40, 0}, Row{12345, 0}}) {
        SCOPED_TRACE(r.other);
        EXPECT_EQ(GetForceTreatyCounter2(Force(0), r.other), r.months);
    }
}

// On the standard world: a force of 20 cities proposes neither an alliance
// nor an extension; with 19 it proposes.
class AllianceCityLimit : public AiDiplomacyWorld {
protected:
    AllianceCityLimit() : AiDiplomacyWorld(40) {}
};

TEST_F(AllianceCityLimit, TwentyCitiesBlockBoth) {
    Persuasive();
    Param(546, 6);
    ASSERT_GT(Force(0).GetDistrictCount(), 0);
    const int32_t home = Force(0).GetDistricts()[0]->GetId();
    const std::vector<uint8_t> start = SaveBody();
    struct Row {
        int32_t cities;
        bool extension;
        size_t envoys;
    };
    for (const Row& r : {Row{19, false, 1}, Row{20, false, 0}, Row{19, true, 1}, Row{20, true, 0}}) {
        SCOPED_TRACE(std::to_string(r.cities) + (r.extension ? " extension" : " alliance"));
        RestoreBody(start);
        // The force's district holds its own cities and the lowest others up to the count.
        int32_t held = 0;
        for (int c = 0; c < 40; ++c) held += City(c).GetForceId() == 0;
        for (int c = 0; c < 40 && held < r.cities; ++c)
            if (City(c).GetForceId() != 0) {
                Hold(c, home);
                ++held;
            }
        Relink();
        ASSERT_EQ(NegotiationQuery::CountForceCities(*db, 0), r.cities);
        std::array<int32_t, 40> bordering{};
        ASSERT_GE(ListBorderingForces(*db, 0, true, bordering), 3);
        const int32_t friendOf = bordering[0];
        Likes(Ruler(0), Ruler(friendOf));
        District(home).Set(DistrictField::gold, 1000000);
        District(home).Set(DistrictField::food, 1000000);
        if (r.extension) Alliance(0, friendOf, 6);
        CStrategyDoumeiAlgo alliance;
        CStrategyDoumeiEnchouAlgo extend;
        Run(r.extension ? static_cast<CStrategyBaseAlgo&>(extend) : alliance, home);
        EXPECT_EQ(Envoys().size(), r.envoys);
    }
}

}  // namespace
