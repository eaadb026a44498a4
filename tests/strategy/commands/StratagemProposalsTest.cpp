// Stratagem proposals on a small synthetic world: who proposes what, the
// check's refusals, the roll (a chance equal to it fails), the 12-turn cap,
// every plan-specific handler on a fixture, the warnings another force's
// stratagem gives the player, the card places and the amount setters.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "data/RuleTables.h"
#include "rules/cities/CityEconomy.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SeededRandom.h"
#include "rules/forces/Stratagems.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/CommandDialogService.h"
#include "strategy/commands/CommandReason.h"
#include "strategy/commands/plans/HisakuExecution.h"
#include "strategy/commands/RecordSetters.h"
#include "strategy/commands/plans/StratagemProposals.h"
#include "tests/strategy/commands/CommandWorld.h"

namespace {

// Turns a message request into its id and its first number, such as "10449 #2000", so the tests
// can compare both exactly without any real message text. The fixture hands it to CommandWorld as
// the formatter.
std::string FormatNumbered(const RuleRequest& r) {
    return std::to_string(r.messageId) + " #" + std::to_string(r.numbers[0]);
}

// Fixture for the stratagem proposal tests. Force 0 runs a plan against force 1, and its ruler
// makes the proposal. Tests of the outcome skip the computation of proposals: One builds a state
// with a single card, and ExecuteStratagemProposal runs it with a chance of 101 for sure success
// or 0 for sure failure. Reset builds the world anew, so a test can run several cases that do not
// influence each other.
class Stratagems : public CommandWorld {
protected:
    Stratagems() : CommandWorld(&FormatNumbered) {}
    // Six forces of one city each in a ring: force 0 borders forces 1 and 5.
    void SetUp() override {
        CommandWorld::SetUp();
        Reset();
    }
    // Kept apart from SetUp because tests call it between cases. The recorders are cleared only
    // after building, and city and proposer are read again from the new world. Flags such as
    // isPlayer have to be set again afterwards.
    void Reset() {
        BuildWorld(SmallWorldOptions(6, 6), true);
        city = Force(0).GetDistricts()[0]->GetCity(0)->Get(CityField::id);
        sound.calls.clear();
        messages.entries.clear();
        Prepare();
    }
    void Prepare() {
        Run(4);
        Force(0).SetState(ForceStateField::hisakuPoints, 500);
        proposer = Force(0).Get(ForceField::ruler);
    }
    // Force 0 runs the plan against force 1 with 6 turns left.
    void Run(int32_t plan) {
        Force(0).Set(ForceField::activeHisaku, plan);
        Force(0).Set(ForceField::hisakuTurns, 6);
        Force(0).SetState(ForceStateField::hisakuTargetForce, 1);
    }
    CHisaku& Plan(int32_t id) { return *db->GetHisakuElement().GetHisaku(static_cast<uint32_t>(id)); }
    int32_t DistrictOf(int32_t c) { return City(c).Get(CityField::district); }
    // Fills the first of the three slots and chooses it; -1 marks the other two as empty. The
    // chance is taken as given, which lets a test decide the outcome.
    StratagemProposalState One(int32_t kind, int32_t chance, int32_t cost = 40, int32_t amount = 0) {
        StratagemProposalState s;
        s.city = city;
        s.chosen = 0;
        s.proposals.count = 1;
        s.proposals.proposers = {proposer, -1, -1};
        s.proposals.kinds = {kind, -1, -1};
        s.proposals.chances = {chance, 0, 0};
        s.proposals.costs = {cost, 0, 0};
        s.proposals.amounts = {amount, 0, 0};
        return s;
    }
    // Repeats the roll that the execution makes for this proposer, from the same seed values, so a
    // test can place the chance right beside it. The proposer is one of those values, so call this
    // only after Reset has set him.
    int32_t Roll() { return SeededRandom(*db, 100, proposer, 0, 0, 0); }
    // Lists the cities a plan can hit. Tests read it before executing, because the plan changes
    // the cities. A negative count from the list function gives an empty result.
    std::vector<int32_t> TargetCities(bool defence) {
        std::array<int32_t, 40> ids{};
        const int32_t n = defence ? ListTargetDefenceCities(*db, ids, 0) : ListTargetBorderCities(*db, ids, 0);
        return {ids.begin(), ids.begin() + std::max(n, 0)};
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& e : messages.entries) out.push_back(e.text);
        return out;
    }
    // Raw snapshot of the records of forces, their state, cities, districts and persons, so that
    // comparing two of them catches a change in any of their fields. Only cities 0 to 5 are
    // covered, the ones this world has.
    std::vector<uint8_t> Bytes() {
        std::vector<uint8_t> b;
        for (int f = 0; f < 40; ++f) {
            b.insert(b.end(), Force(f).Record(), Force(f).Record() + kForceRecordBytes);
            b.insert(b.end(), Force(f).StateRecord(), Force(f).StateRecord() + kForceStateRecordBytes);
        }
        for (int c = 0; c < 6; ++c) b.insert(b.end(), City(c).Record(), City(c).Record() + 248);
        for (int d = 0; d < 40; ++d) b.insert(b.end(), District(d).Record(), District(d).Record() + 84);
        for (int p = 0; p < 1500; ++p) b.insert(b.end(), Person(p).Record(), Person(p).Record() + 64);
        return b;
    }

    int32_t proposer = -1;
};

TEST_F(Stratagems, RollEqualToTheChanceFailsAndTheCostIsPaidEitherWay) {
    struct Case {
        const char* name;
        int32_t chanceOverRoll;
        bool success;
    };
    // With a roll of 37, a chance of 37 fails, 38 succeeds and 36 fails, so the roll has to be
    // strictly below the chance.
    const Case cases[] = {{"equal", 0, false}, {"one above", 1, true}, {"below", -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        const int32_t turns = Force(0).Get(ForceField::hisakuTurns);
        const int32_t result = ExecuteStratagemProposal(*db, One(kStratagemExtend, Roll() + c.chanceOverRoll, 40, 2));
        EXPECT_EQ(result, c.success ? 1 : 0);
        EXPECT_EQ(Force(0).Get(ForceField::hisakuTurns), c.success ? turns + 2 : turns);
        // 500 - 40 = 460 in all three cases, and hisakuProposed is set too. CheckKensakuCommand
        // refuses while that flag is 1, so a failed proposal also uses up the chance to propose
        // again.
        EXPECT_EQ(Force(0).GetState(ForceStateField::hisakuPoints), 460);
        EXPECT_EQ(Force(0).Get(ForceField::hisakuProposed), 1);
    }
}

TEST_F(Stratagems, ExtensionNeverPassesTwelveTurns) {
    Force(0).Set(ForceField::hisakuTurns, 10);
    ExecuteStratagemProposal(*db, One(kStratagemExtend, 101, 10, 5));
    EXPECT_EQ(Force(0).Get(ForceField::hisakuTurns), 12);
}

// The target's plan effect follows the extended turns at once, as a load
// rebuilds it from the records.
TEST_F(Stratagems, ExtensionReachesTheTargetsPlanEffect) {
    // Run writes the records directly, so the effect on force 1 has to be derived from them once
    // before the 6 can be expected. After that the execution alone has to keep it in step, going
    // from 6 to 8.
    db->RelinkGameData();
    ASSERT_EQ(Force(1).GetHisakuEffect(4)->longestTurns, 6);
    ExecuteStratagemProposal(*db, One(kStratagemExtend, 101, 10, 2));
    EXPECT_EQ(Force(0).Get(ForceField::hisakuTurns), 8);
    EXPECT_EQ(Force(1).GetHisakuEffect(4)->longestTurns, 8);
}

TEST_F(Stratagems, BadChoicesChangeNothing) {
    const std::vector<uint8_t> before = Bytes();
    for (const int32_t chosen : {-1, 3, 1, 7}) {
        StratagemProposalState s = One(kStratagemSupport, 101);
        s.chosen = chosen;  // 1: no proposal there
        EXPECT_EQ(ExecuteStratagemProposal(*db, s), 0);
    }
    StratagemProposalState noCity = One(kStratagemSupport, 101);
    noCity.city = 40;
    ExecuteStratagemProposal(*db, noCity);
    StratagemProposalState noProposer = One(kStratagemSupport, 101);
    noProposer.proposals.proposers[0] = 1500;
    ExecuteStratagemProposal(*db, noProposer);
    Force(0).Set(ForceField::activeHisaku, -1);
    // Clearing the plan is itself a change, so this part needs its own snapshot. Anything the
    // earlier calls had altered would be in it too; that is caught by the last comparison, which
    // puts plan 4 back and expects the first snapshot.
    const std::vector<uint8_t> withoutPlan = Bytes();
    ExecuteStratagemProposal(*db, One(kStratagemSupport, 101));
    EXPECT_EQ(Bytes(), withoutPlan);
    Force(0).Set(ForceField::activeHisaku, 4);
    EXPECT_EQ(Bytes(), before);
}

TEST_F(Stratagems, PlanHandlersOnFixtures) {
    // The amounts expected below hold only for these parameter values, which all the blocks share.
    // Each block starts with Reset and Run, so it can be read and changed on its own.
    ParamScope p329(329, 10), p331(331, 20), p332(332, 5), p333(333, 200), p508(508, 30), p330(330, 50);
    ParamScope p854(854, 10), p855(855, 5), p856(856, 10);

    // Plans that raise the stratagem flag.
    for (const int32_t plan : {4, 7, 8, 22, 23, 24}) {
        SCOPED_TRACE(plan);
        Reset();
        Run(plan);
        EXPECT_EQ(ExecuteStratagemProposal(*db, One(kStratagemOwn, 101)), 1);
        EXPECT_EQ(Force(0).Get(ForceField::hisakuBoosted), 1);
    }

    {  // 2: defence values of the bordering target cities, present structures only.
        Reset();
        Run(2);
        // Structure A is present with 3 and structure B absent with -1. Each present value above 0
        // loses a tenth: 500 becomes 450, 400 becomes 360 and 300 becomes 270, while an entry of 0
        // stays 0.
        for (int c = 0; c < 6; ++c) {
            if (City(c).GetForceId() != 1) continue;
            City(c).Set(CityField::battlefieldA, 3);
            City(c).Set(CityField::battlefieldB, -1);
            City(c).Set(CityField::gateDefenceA, 500, 0);
            City(c).Set(CityField::gateDefenceA, 400, 1);
            City(c).Set(CityField::gateDefenceA, 0, 2);
            City(c).Set(CityField::passDefenceA, 300);
            City(c).Set(CityField::gateDefenceB, 700, 0);
        }
        const std::vector<int32_t> targets = TargetCities(true);
        ASSERT_FALSE(targets.empty());
        EXPECT_EQ(ExecuteStratagemProposal(*db, One(kStratagemOwn, 101)), 1);
        for (const int32_t c : targets) {
            EXPECT_EQ(City(c).Get(CityField::gateDefenceA, 0), 450);
            EXPECT_EQ(City(c).Get(CityField::gateDefenceA, 1), 360);
            EXPECT_EQ(City(c).Get(CityField::gateDefenceA, 2), 0);
            EXPECT_EQ(City(c).Get(CityField::passDefenceA), 270);
            EXPECT_EQ(City(c).Get(CityField::gateDefenceB, 0), 700);  // no second structure
        }
    }

    {  // 3: second troops to troops, never more than there are.
        Reset();
        Run(3);
        const int32_t a = Force(0).GetDistricts()[0]->GetCity(0)->GetId();
        // Of the 1000 in wounded, 300 move: 1000 becomes 700 and 5000 becomes 5300, so the sum of
        // both fields is unchanged.
        City(a).Set(CityField::wounded, 1000);
        City(a).Set(CityField::troops, 5000);
        std::vector<int32_t> empty;
        for (int c = 0; c < 6; ++c)
            if (c != a && City(c).GetForceId() == 0) {
                City(c).Set(CityField::wounded, 0);
                City(c).Set(CityField::troops, 70);
                empty.push_back(c);
            }
        ExecuteStratagemProposal(*db, One(kStratagemOwn, 101));
        EXPECT_EQ(City(a).Get(CityField::wounded), 700);
        EXPECT_EQ(City(a).Get(CityField::troops), 5300);
        for (const int32_t c : empty) {
            EXPECT_EQ(City(c).Get(CityField::wounded), 0);
            EXPECT_EQ(City(c).Get(CityField::troops), 70);
        }
    }

    {  // 5: gold buys food; a full granary buys nothing.
        // 100000 gold buys 50000 food here, one for one. The limit of 10000000 food comes on top:
        // from 9990000 only 10000 fit, so only 10000 gold is spent.
        for (const auto& [food, bought] : {std::pair{5000, 50000}, std::pair{10000000, 0}, std::pair{9990000, 10000}}) {
            SCOPED_TRACE(food);
            Reset();
            Run(5);
            const int32_t d = DistrictOf(city);
            District(d).Set(DistrictField::gold, 100000);
            District(d).Set(DistrictField::food, food);
            EXPECT_EQ(GetFoodPurchaseAmount(*db, d), bought);
            ExecuteStratagemProposal(*db, One(kStratagemOwn, 101));
            EXPECT_EQ(District(d).Get(DistrictField::food), food + bought);
            EXPECT_EQ(District(d).Get(DistrictField::gold), 100000 - bought);
        }
    }

    {  // 6: a share of the troops of each bordering target city.
        Reset();
        Run(6);
        for (int c = 0; c < 6; ++c)
            if (City(c).GetForceId() == 1) City(c).Set(CityField::troops, 10000);
        const std::vector<int32_t> targets = TargetCities(false);
        ASSERT_FALSE(targets.empty());
        // The report is expected with force 0 as the player's force. Its number is the sum over
        // all the cities hit: each loses 2000 of 10000, so a single city gives "10449 #2000".
        Force(0).Set(ForceField::isPlayer, 1);
        ExecuteStratagemProposal(*db, One(kStratagemOwn, 101));
        for (const int32_t c : targets) EXPECT_EQ(City(c).Get(CityField::troops), 8000);
        ASSERT_FALSE(messages.entries.empty());
        EXPECT_EQ(messages.entries[0].text, "10449 #" + std::to_string(2000 * static_cast<int>(targets.size())));
    }

    {  // 9: loyalty of every officer of the force.
        Reset();
        Run(9);
        std::vector<int32_t> officers;
        for (int p = 0; p < 1300; ++p)
            if (Person(p).IsValid() && Person(p).IsServing() && Person(p).GetForceId() == 0) {
                Person(p).Set(PersonField::loyalty, 50);
                officers.push_back(p);
            }
        ASSERT_FALSE(officers.empty());
        // This officer shows the limit and the rest show the usual gain. The gain shrinks with the
        // loyalty already held: 10 at 250, cut off at 255, against 20 at 50.
        Person(officers[0]).Set(PersonField::loyalty, 250);
        ExecuteStratagemProposal(*db, One(kStratagemOwn, 101));
        EXPECT_EQ(Person(officers[0]).Get(PersonField::loyalty), 255);  // (5 + 0) x 2 = 10, clamped
        for (std::size_t i = 1; i < officers.size(); ++i) EXPECT_EQ(Person(officers[i]).Get(PersonField::loyalty), 70);
    }

    {  // 20: troops of the bordering target cities become second troops.
        Reset();
        Run(20);
        for (int c = 0; c < 6; ++c)
            if (City(c).GetForceId() == 1) {
                City(c).Set(CityField::troops, 10000);
                City(c).Set(CityField::wounded, 100);
            }
        const std::vector<int32_t> targets = TargetCities(false);
        ASSERT_FALSE(targets.empty());
        // cut 1000 has 4 digits; moved = min(500 + b, 1000 + a, 10000) = 500 + b.
        const int32_t b = SeededRandom(*db, 10, 10000, 0, 0, 0);
        // The random part depends on the 10000 troops and not on the city, so one b serves every
        // target. With b = 3, 503 move: 10000 becomes 9497 and 100 becomes 603.
        ExecuteStratagemProposal(*db, One(kStratagemOwn, 101));
        for (const int32_t c : targets) {
            EXPECT_EQ(City(c).Get(CityField::troops), 10000 - 500 - b);
            EXPECT_EQ(City(c).Get(CityField::wounded), 100 + 500 + b);
        }
    }

    {  // 21: present gate entries above 0 of every own city rise toward capacity 0.
        Reset();
        Run(21);
        for (int c = 0; c < 6; ++c) {
            if (City(c).GetForceId() != 0) continue;
            City(c).Set(CityField::battlefieldA, 2);
            City(c).Set(CityField::battlefieldB, -1);
            City(c).Set(CityField::gateDefenceA, 100, 0);
            City(c).Set(CityField::gateDefenceA, 0, 1);
            // One below the maximum, to meet the limit: a tenth of the maximum is added to each
            // entry above 0. With a maximum of 2000, 100 becomes 300, 1999 stops at 2000 and 0
            // stays 0. The pass defence is left at 10.
            City(c).Set(CityField::gateDefenceA, CityGateMaximum(*db, City(c)) - 1, 2);
            City(c).Set(CityField::passDefenceA, 10);
        }
        ExecuteStratagemProposal(*db, One(kStratagemOwn, 101));
        for (int c = 0; c < 6; ++c) {
            if (City(c).GetForceId() != 0) continue;
            const int32_t cap = CityGateMaximum(*db, City(c));
            EXPECT_EQ(City(c).Get(CityField::gateDefenceA, 0), 100 + cap / 10);
            EXPECT_EQ(City(c).Get(CityField::gateDefenceA, 1), 0);
            EXPECT_EQ(City(c).Get(CityField::gateDefenceA, 2), cap);
            EXPECT_EQ(City(c).Get(CityField::passDefenceA), 10);
        }
    }
}

TEST_F(Stratagems, PlayersRulerDistrictHearsTheOutcome) {
    // Three runs for the same player: plan 22 succeeding gives 10426 with sound 19, the same plan
    // failing gives 10428 with sound 22, and a support proposal, made under the plan 4 that Reset
    // sets, gives 10423.
    Force(0).Set(ForceField::isPlayer, 1);
    Run(22);
    ExecuteStratagemProposal(*db, One(kStratagemOwn, 101));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"10426 #0"}));
    EXPECT_EQ(sound.SoundsPlayed(), (std::vector<int>{19}));

    Reset();
    Force(0).Set(ForceField::isPlayer, 1);
    Run(22);
    ExecuteStratagemProposal(*db, One(kStratagemOwn, 0));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"10428 #0"}));
    EXPECT_EQ(sound.SoundsPlayed(), (std::vector<int>{22}));

    Reset();
    Force(0).Set(ForceField::isPlayer, 1);
    ExecuteStratagemProposal(*db, One(kStratagemSupport, 101));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"10423 #0"}));
}

TEST_F(Stratagems, ComputerForcesWarnOnlyThePlayerTheyTouch) {
    struct Case {
        int32_t plan;
        int player;  // the player's force
        int32_t chance;
        std::vector<std::string> texts;
    };
    // Force 1 is the target throughout. It is warned when a player runs it, the plan is 22, 23 or
    // 24 and the stratagem succeeds; changing one of these, with player 2, chance 0 or plan 4,
    // gives silence. Player -1 leaves the world without a player.
    const Case cases[] = {
        {22, 1, 101, {"10427 #0"}}, {23, 1, 101, {"10430 #0"}}, {24, 1, 101, {"10433 #0"}},
        {22, 2, 101, {}},           {22, 1, 0, {}},             {4, 1, 101, {}},
        {20, -1, 101, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.plan) + " player " + std::to_string(c.player));
        Reset();
        Run(c.plan);
        for (int cc = 0; cc < 6; ++cc)
            if (City(cc).GetForceId() == 1) City(cc).Set(CityField::troops, 1000);
        if (c.player >= 0) Force(c.player).Set(ForceField::isPlayer, 1);
        ExecuteStratagemProposal(*db, One(kStratagemOwn, c.chance));
        EXPECT_EQ(Texts(), c.texts);
        if (!c.texts.empty()) {
            EXPECT_EQ(sound.SoundsPlayed(), (std::vector<int>{22}));
            EXPECT_EQ(messages.entries[0].officerId, GetForceAdvisorId(*db, c.player));
        } else {
            EXPECT_TRUE(sound.calls.empty());
        }
    }
}

TEST_F(Stratagems, CheckRefusesWithItsReasons) {
    StratagemProposalState state;
    CommandReason reason;
    // Each cause of refusal is removed before the next one is set up, so every answer has a single
    // cause. A plan without turns left is refused with no text at all.
    Force(0).Set(ForceField::hisakuTurns, 0);
    EXPECT_EQ(CheckKensakuCommand(*db, 0, city, state, &reason), 0);
    EXPECT_STREQ(reason.text.data(), "");

    Force(0).Set(ForceField::hisakuTurns, 3);
    Force(0).Set(ForceField::hisakuProposed, 1);
    EXPECT_EQ(CheckKensakuCommand(*db, 0, city, state, &reason), 0);
    EXPECT_STREQ(reason.text.data(), "10216 #0");

    Force(0).Set(ForceField::hisakuProposed, 0);
    Force(1).Set(ForceField::activeHisaku, 8);
    Force(1).SetState(ForceStateField::hisakuTargetForce, 0);
    EXPECT_EQ(CheckKensakuCommand(*db, 0, city, state, &reason), 0);
    EXPECT_STREQ(reason.text.data(), "10220 #0");

    Force(1).Set(ForceField::activeHisaku, -1);
    // The reason pointer may be null. Only force 0 owns the city and gets through, and then the
    // state is filled: city and proposals are set, and chosen is -1 because no card is picked yet.
    EXPECT_EQ(CheckKensakuCommand(*db, 1, city, state, nullptr), 0);  // not its city
    EXPECT_EQ(CheckKensakuCommand(*db, 0, city, state, nullptr), 1);
    EXPECT_EQ(state.city, city);
    EXPECT_GT(state.proposals.count, 0);
    EXPECT_EQ(state.chosen, -1);
}

TEST_F(Stratagems, ProposalsFollowTheOrderAndAreDistinct) {
    // Parameter 517 is the bonus for skill 18, which is why 30 appears again in the ability
    // computed below.
    ParamScope strategist(517, 30), sharp(518, 0);
    Run(4);
    const int32_t d = DistrictOf(city);
    const StratagemProposals p = ComputeStratagemProposals(*db, d, 12345);
    ASSERT_GT(p.count, 0);
    // Proposer 1 has the best proposal ability of the district's officers.
    int32_t best = -1;
    for (int i = 0; i < District(d).GetCityCount(); ++i) {
        std::vector<int32_t> ids(1500);
        const int32_t n = ListCityOfficers(*db, District(d).GetCity(i)->GetId(), ids, 1, 0, 0);
        for (int k = 0; k < n; ++k) {
            const CPerson& q = Person(ids[static_cast<std::size_t>(k)]);
            best = std::max(best, q.GetIntelligence() + (q.HasSkill(18) ? 30 : 0));
        }
    }
    const CPerson& first = Person(p.proposers[0]);
    // Abilities are compared, not ids, since two officers may tie for the best.
    EXPECT_EQ(first.GetIntelligence() + (first.HasSkill(18) ? 30 : 0), best);
    std::set<int32_t> people, kinds;
    for (int i = 0; i < p.count; ++i) {
        people.insert(p.proposers[static_cast<std::size_t>(i)]);
        EXPECT_GE(p.costs[static_cast<std::size_t>(i)], 10);
        EXPECT_LE(p.chances[static_cast<std::size_t>(i)], 100);
    }
    EXPECT_EQ(people.size(), static_cast<std::size_t>(p.count));
    // The same round gives the same proposals.
    const StratagemProposals again = ComputeStratagemProposals(*db, d, 12345);
    EXPECT_EQ(again.proposers, p.proposers);
    EXPECT_EQ(again.kinds, p.kinds);
    // No running plan, no district: nothing.
    EXPECT_EQ(ComputeStratagemProposals(*db, 40, 1).count, 0);
    Force(0).Set(ForceField::activeHisaku, -1);
    EXPECT_EQ(ComputeStratagemProposals(*db, d, 1).count, 0);
}

TEST_F(Stratagems, ChanceCostAndAmountFollowEachProposer) {
    ParamScope p517(517, 20), p821(821, 50), p822(822, 100), p40(40, 2), p41(41, 60), p42(42, 85);
    // Plan 3 has no support and no skill for its own stratagem: every proposal extends it.
    Run(3);
    Plan(3).Set(HisakuField::baseCost, 60);
    Plan(3).Set(HisakuField::duration, 7);
    Plan(3).Set(HisakuField::hisakuFlag, 0);
    Plan(3).Set(HisakuField::stratagemSkill, -1);
    const StratagemProposals p = ComputeStratagemProposals(*db, DistrictOf(city), 7);
    ASSERT_GT(p.count, 0);
    for (int i = 0; i < p.count; ++i) {
        const std::size_t s = static_cast<std::size_t>(i);
        const CPerson& r = Person(p.proposers[s]);
        const int32_t intel = r.GetIntelligence();
        // Intelligence below 69 counts as 69 for the chance. At 60 that gives 69 * 69 / 95 = 50,
        // or 70 with skill 18; at 98 it gives 3 + 101 = 104, cut to 100.
        const int32_t a = std::max(intel, 69);
        EXPECT_EQ(p.kinds[s], kStratagemExtend);
        EXPECT_EQ(p.chances[s], std::min(100, std::max(0, a - 95) + a * a / 95 + (r.HasSkill(18) ? 20 : 0)));
        // The cost falls as intelligence rises: 60 at 80, 60 - 5 = 55 at 90, but 60 + 10 = 70 at
        // 60. It stops at 10.
        EXPECT_EQ(p.costs[s], std::max(10, 100 * 60 / 100 - (intel - 80) * 50 / 100));
        // From 7 / 2 = 3 turns, one is taken off below 60 and one added from 85 up: 2 at 50, 3 at
        // 70, 4 at 90.
        EXPECT_EQ(p.amounts[s], std::max(1, 7 / 2 - (intel < 60 ? 1 : 0) + (intel >= 85 ? 1 : 0)));
    }
}

// Needs no world, so it is a plain TEST. The places for three cards are 280 and 290 apart, so they
// cannot be computed with one fixed step; places without a card are -1.
TEST(StratagemLayout, CardPlaces) {
    EXPECT_EQ(StratagemCardPlaces(1), (std::array<int32_t, 3>{387, -1, -1}));
    EXPECT_EQ(StratagemCardPlaces(2), (std::array<int32_t, 3>{247, 527, -1}));
    EXPECT_EQ(StratagemCardPlaces(3), (std::array<int32_t, 3>{107, 387, 677}));
    EXPECT_EQ(StratagemCardPlaces(0), (std::array<int32_t, 3>{-1, -1, -1}));
}

TEST_F(Stratagems, ProspectMarksAndRates) {
    ParamScope p37(37, 80), p38(38, 50), p39(39, 20), p329(329, 10);
    // The thresholds 80, 50 and 20 belong to the better mark: 80 reads like 100, while 79 already
    // reads like 50.
    const std::pair<int32_t, const char*> marks[] = {
        {100, "\x81\x9d"}, {80, "\x81\x9d"}, {79, "\x81\x9b"}, {50, "\x81\x9b"}, {20, "\x81\xa2"}, {19, "\x81\x7e"}};
    for (const auto& [chance, mark] : marks) EXPECT_STREQ(StratagemProspectMark(chance), mark) << chance;
    // A cut of 10 percent, rounded down: 5 becomes 4 and 2 becomes 1. The value 1 stays 1 rather
    // than falling to 0, and 0 and the negative value come back unchanged.
    const std::pair<int32_t, int32_t> rates[] = {{500, 450}, {5, 4}, {1, 1}, {2, 1}, {0, 0}, {-7, -7}};
    for (const auto& [in, out] : rates) EXPECT_EQ(ReduceByStratagemRate(in), out) << in;
}

// The officers force 0 may win over from its target are marked and picked by
// the place they were found at: an officer record whose id lies beyond the
// officers (a database no load check passed) marks nothing outside the marks
// and changes no pick.
TEST_F(Stratagems, TheOfficersToWinOverAreMarkedByTheirPlace) {
    ParamScope p334(334, 100);
    for (int32_t id = 0; id < 1300; ++id)
        if (Person(id).IsValid() && Person(id).GetForceId() == 1 && !Person(id).IsRuler())
            Person(id).Set(PersonField::loyalty, 50);
    const int32_t found = GetStratagemTargetOfficer2(*db, 0);
    ASSERT_GE(found, 0);
    // The found officer's record names the place of an officer of no force;
    // that officer's record then names a place beyond the officers.
    int32_t far = -1;
    for (int32_t id = 0; id < 1300 && far < 0; ++id)
        if (Person(id).IsValid() && Person(id).GetForceId() < 0) far = id;
    ASSERT_GE(far, 0);
    Person(found).SetRaw(PersonField::id, static_cast<uint32_t>(far));
    // The pick is taken again after the first change, so that the last comparison shows the effect
    // of the second one alone.
    const int32_t straight = GetStratagemTargetOfficer2(*db, 0);
    Person(far).SetRaw(PersonField::id, 1540);
    EXPECT_EQ(GetStratagemTargetOfficer2(*db, 0), straight);
}

// Winning an officer over shows him on the recruitment dialog's notice, with the proposer
// and the city each stood in; a failure shows nothing.
TEST_F(Stratagems, AnOfficerWonOverIsShownOnTheRecruitmentNotice) {
    ParamScope p334(334, 100);
    for (int32_t id = 0; id < 1300; ++id)
        if (Person(id).IsValid() && Person(id).GetForceId() == 1 && !Person(id).IsRuler())
            Person(id).Set(PersonField::loyalty, 50);
    for (const bool success : {true, false}) {
        SCOPED_TRACE(success);
        Force(0).Set(ForceField::isPlayer, 1);
        Run(1);
        const int32_t target = GetStratagemTargetOfficer2(*db, 0);
        ASSERT_GE(target, 0);
        // Copied before the execution, because the officer joins force 0 and the notice has to
        // name the city he stood in until then.
        const std::string before(Person(target).GetCity()->GetText(CityField::name));
        CScriptedCommandDialogService dialogs;
        ICommandDialogService* old = SetCommandDialogService(&dialogs);
        ExecuteStratagemProposal(*db, One(kStratagemOwn, success ? 101 : 0));
        // The old service goes back before any assertion, because a failing ASSERT leaves the test
        // at once and would leave the installed pointer on the local dialogs object.
        SetCommandDialogService(old);
        if (!success) {
            EXPECT_TRUE(dialogs.calls.empty());
            continue;
        }
        ASSERT_EQ(dialogs.calls.size(), 1u);
        EXPECT_EQ(dialogs.calls[0].form, RecruitmentDialogForm::Notice);
        EXPECT_EQ(dialogs.calls[0].record.recruiter, proposer);
        EXPECT_EQ(dialogs.calls[0].record.officer, target);
        EXPECT_EQ(dialogs.calls[0].record.officerCity, before);
        EXPECT_EQ(dialogs.calls[0].record.recruiterCity, std::string(Person(proposer).GetCity()->GetText(CityField::name)));
        EXPECT_EQ(Person(target).GetForceId(), 0) << "he came over";
        // The officer has changed sides, so the failing run needs a new world with the loyalties
        // set again.
        Reset();
        for (int32_t id = 0; id < 1300; ++id)
            if (Person(id).IsValid() && Person(id).GetForceId() == 1 && !Person(id).IsRuler())
                Person(id).Set(PersonField::loyalty, 50);
    }
}

TEST_F(Stratagems, AmountSettersClamp) {
    const int32_t d = DistrictOf(city);
    SetDistrictGold(*db, d, 20000000);
    EXPECT_EQ(District(d).Get(DistrictField::gold), 10000000);
    SubtractDistrictGold(*db, d, 10000001);
    EXPECT_EQ(District(d).Get(DistrictField::gold), 0);
    SetDistrictFood(*db, d, 5);
    // The huge amount has to be added in 64 bits: cut down to 32 bits it would be -1, and the food
    // would end at 4 instead of the limit.
    AddDistrictFood(*db, d, INT64_MAX / 2);
    EXPECT_EQ(District(d).Get(DistrictField::food), 10000000);
    SetCityTroops(*db, city, 2000000);
    EXPECT_EQ(City(city).Get(CityField::troops), 999999);
    SubtractCityTroops(*db, city, 1000000);
    EXPECT_EQ(City(city).Get(CityField::troops), 0);
    SetCitySecondTroops(*db, city, -5);
    // The result shows that -5 was stored as 0: from -5 the sum would be 999995, under the limit,
    // but from 0 it is 1000000 and stops at 999999.
    AddCitySecondTroops(*db, city, 1000000);
    EXPECT_EQ(City(city).Get(CityField::wounded), 999999);
    Force(0).Set(ForceField::hisakuTurns, 3);
    AddForceHisakuTurns(*db, 0, -10);
    EXPECT_EQ(Force(0).Get(ForceField::hisakuTurns), 0);
    AddForceHisakuTurns(*db, 0, 40);
    EXPECT_EQ(Force(0).Get(ForceField::hisakuTurns), 12);
    Person(proposer).Set(PersonField::loyalty, 100);
    AddOfficerLoyalty(*db, proposer, 500);
    EXPECT_EQ(Person(proposer).Get(PersonField::loyalty), 255);
    SubtractOfficerLoyalty(*db, proposer, 300);
    EXPECT_EQ(Person(proposer).Get(PersonField::loyalty), 0);
    SubtractOfficerLoyalty(*db, proposer, -20);
    EXPECT_EQ(Person(proposer).Get(PersonField::loyalty), 20);
    // Ids outside the records are ignored by the setters, so the snapshot has to stay the same.
    const std::vector<uint8_t> before = Bytes();
    SetDistrictGold(*db, 40, 5);
    SetCityTroops(*db, -1, 5);
    AddOfficerLoyalty(*db, 1500, 5);
    AddForceHisakuTurns(*db, 40, 1);
    EXPECT_EQ(Bytes(), before);
}

}  // namespace
