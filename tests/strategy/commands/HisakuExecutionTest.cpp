// Carrying out secret plans on a small synthetic world: the counter attempt
// and its roll, both payments, kind-0 plans, the duration clamp, the target
// rewrite, the point clamps, what the player sees and hears, the headless and
// recording seams, and bad orders that change nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/core/BattleState.h"
#include "battle/driver/BattleDriver.h"
#include "battle/setup/BattleSetup.h"
#include "data/records/ActionUnit.h"
#include "data/GameData.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "data/RuleTables.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SeededRandom.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/CommandQueue.h"
#include "ui/ForceMapService.h"
#include "strategy/MapPresentation.h"
#include "strategy/commands/plans/HisakuExecution.h"
#include "tests/strategy/commands/CommandWorld.h"

namespace {

// "id k<kind>.<slot>=<id> ... #n0,n1,n2"
std::string FormatTags(const RuleRequest& r) {
    // Flattens a request into one line that tests can compare whole. A request with one tag of
    // kind 2, slot 0, id 7 and the numbers 1, 0, 0 after message 10510 reads "10510 k2.0=7
    // #1,0,0". The three numbers are printed even when they are zero.
    std::string s = std::to_string(r.messageId);
    for (int i = 0; i < r.tagCount; ++i)
        s += " k" + std::to_string(static_cast<int>(r.tags[static_cast<std::size_t>(i)].kind)) + "." +
             std::to_string(r.tags[static_cast<std::size_t>(i)].slot) + "=" +
             std::to_string(r.tags[static_cast<std::size_t>(i)].id);
    s += " #" + std::to_string(r.numbers[0]) + "," + std::to_string(r.numbers[1]) + "," + std::to_string(r.numbers[2]);
    return s;
}


constexpr int32_t kPlan = 1;      // against another force
constexpr int32_t kCounter = 31;  // the plan that counters it
constexpr int32_t kOwnPlan = 3;   // on the own side

// Sets up force 0 as the acting side and force 1 as the target, with exactly one officer able to
// counter. Messages, sounds and presentation calls go to recorders that outlive a single world, so
// a test that runs several cases must call Reset between them.
class HisakuExecution : public CommandWorld {
protected:
    HisakuExecution() : CommandWorld(&FormatTags) {}
    void SetUp() override {
        CommandWorld::SetUp();
        // The previous presentation is kept for TearDown. Reset must not repeat this step, or
        // oldView would end up pointing at the fixture's own recorder.
        oldView = SetSecretPlanPresentation(&view);
        Prepare();
    }
    // A fresh world for the next case of a table.
    void Reset() {
        BuildWorld(SmallWorldOptions(6, 3), true);
        // The cached city id belongs to the old world and has to be read again from the new one.
        city = Force(0).GetDistricts()[0]->GetCity(0)->Get(CityField::id);
        // The recorders are not part of the world, so rebuilding it leaves their contents in
        // place. Without these lines a case would see the calls of the one before.
        sound.calls.clear();
        messages.entries.clear();
        messages.answers.clear();
        view.calls.clear();
        Prepare();
    }
    void Prepare() {
        // The last plan record is kept outside the world, so it has to be cleared by hand.
        ClearLastHisakuRecord();
        // Takes all known plans from all officers, so nobody can counter by chance of the world's
        // data. The one defender is added at the end.
        for (uint32_t p = 0; p < CPersonElement::kCapacity; ++p)
            for (int i = 0; i < PersonField::hisaku.count; ++i) Person(static_cast<int>(p)).Set(PersonField::hisaku, -1, i);
        Plan(kPlan).Set(HisakuField::hisakuCategory, 1);
        Plan(kPlan).Set(HisakuField::counterPlanId, kCounter);
        Plan(kPlan).Set(HisakuField::duration, 5);
        Plan(kOwnPlan).Set(HisakuField::hisakuCategory, 0);
        // 20 turns lies above the limit of 12, so that the clamp on the duration can be seen.
        Plan(kOwnPlan).Set(HisakuField::duration, 20);
        planCost = Plan(kPlan).GetCost();  // 30 x parameter 727 / 100
        // The cost must be positive, because some tests give the target planCost - 1 points to
        // make it exactly one short.
        ASSERT_GT(planCost, 0);
        Force(0).SetState(ForceStateField::hisakuPoints, 500);
        Force(1).SetState(ForceStateField::hisakuPoints, 400);
        // The target's ruler knows the counter plan: he is the defender.
        Person(Ruler(1)).Set(PersonField::hisaku, kCounter, 0);
    }
    void TearDown() override {
        // The recorder is a member of this fixture, so it has to be taken out of use before the
        // fixture is destroyed.
        SetSecretPlanPresentation(oldView);
        ClearLastHisakuRecord();
        CommandWorld::TearDown();
    }
    CHisaku& Plan(int32_t id) { return *db->GetHisakuElement().GetHisaku(static_cast<uint32_t>(id)); }
    int32_t Ruler(int f) { return Force(f).Get(ForceField::ruler); }
    int32_t Points(int f) { return Force(f).GetState(ForceStateField::hisakuPoints); }
    int32_t Running(int f) { return Force(f).Get(ForceField::activeHisaku); }
    // Repeats the draw the counter attempt will make. The points of both forces are part of the
    // seed, so this must be called after they are set and before the order is carried out, since
    // paying changes them.
    int32_t Roll() { return SeededRandom(*db, 99, 0, kPlan, Points(0), Points(1)); }
    // The fields are the plan, the acting force, the target, the officer and the price the acting
    // force pays, here 60 points.
    HisakuOrder Order(int32_t plan = kPlan, int32_t target = 1) { return {plan, 0, target, Ruler(0), 60}; }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& e : messages.entries) out.push_back(e.text);
        return out;
    }
    // Joins the main and state records of all 40 forces, so a refused call can be shown to have
    // changed no force at all.
    std::vector<uint8_t> ForceBytes() {
        std::vector<uint8_t> b;
        for (int f = 0; f < 40; ++f) {
            b.insert(b.end(), Force(f).Record(), Force(f).Record() + kForceRecordBytes);
            b.insert(b.end(), Force(f).StateRecord(), Force(f).StateRecord() + kForceStateRecordBytes);
        }
        return b;
    }

    CRecordingSecretPlanPresentation view;
    ISecretPlanPresentation* oldView = nullptr;
    int32_t planCost = 0;
    // Holds parameter 727 at 150 for the life of the fixture, so it is already in force when
    // Prepare reads the cost. By the formula noted there, the plan costs 30 x 150 / 100 = 45.
    ParamScope costRate{727, 150};
};

TEST_F(HisakuExecution, CounterOutcomesAndPayments) {
    // chance: forced through the contest rate's limits (parameters 754, 755);
    // -1 in the table means "exactly the roll", -2 "one above the roll".
    struct Case {
        const char* name;
        int32_t chance;
        bool defender;
        int32_t targetPoints;
        bool attempted, countered;
    };
    const Case cases[] = {
        {"sure counter", 100, true, 400, true, true},
        {"hopeless counter", 0, true, 400, true, false},
        {"chance equal to the roll", -1, true, 400, true, false},
        {"chance one above the roll", -2, true, 400, true, true},
        {"no defender", 100, false, 400, false, false},
        {"target cannot pay", 100, true, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        if (!c.defender) Person(Ruler(1)).Set(PersonField::hisaku, -1, 0);
        // A 0 in the table stands for one point less than the cost. That tests the exact edge of
        // being able to pay.
        Force(1).SetState(ForceStateField::hisakuPoints, c.targetPoints == 0 ? planCost - 1 : c.targetPoints);
        const int32_t target0 = Points(1);
        const int32_t roll = Roll();
        // The counter works only when the roll is below the chance. With a roll of 37, a chance of
        // 37 fails and 38 succeeds, which is what the two marker rows check.
        const int32_t chance = c.chance == -1 ? roll : (c.chance == -2 ? roll + 1 : c.chance);
        // Setting the lower and upper limit to the same number leaves the rate no room, so the
        // officers' abilities can't affect the outcome.
        ParamScope lo(754, chance), hi(755, chance);
        HisakuOrder order = Order();
        ExecuteHisaku(*db, order, nullptr);
        // The acting force pays its 60 in each case, even when the plan is countered.
        EXPECT_EQ(Points(0), 500 - 60);
        // The target pays for the attempt, not for success: a failed counter costs the same as one
        // that works. Without a defender, or one point short, nothing is taken.
        EXPECT_EQ(Points(1), c.attempted ? target0 - planCost : target0);
        const bool through = !c.countered;
        // 127 is how "no plan" and "no target" are stored. The setters turn -1 into it.
        EXPECT_EQ(Running(0), through ? kPlan : 127);
        EXPECT_EQ(Force(0).Get(ForceField::hisakuTurns), through ? 5 : 0);
        EXPECT_EQ(Force(0).GetState(ForceStateField::hisakuTargetForce), through ? 1 : 127);
        // Computer forces only: no animation, no movie, nothing said or played.
        EXPECT_TRUE(view.calls.empty());
        EXPECT_TRUE(messages.entries.empty());
        EXPECT_TRUE(sound.calls.empty());
    }
}

TEST_F(HisakuExecution, OwnSidePlansRewriteTheTargetAndClampTheDuration) {
    // For a plan on the own side the given target does not matter, not even one out of range. It
    // is replaced by the acting force.
    for (const int32_t target : {-1, 40, 77}) {
        SCOPED_TRACE(target);
        Reset();
        HisakuOrder order = Order(kOwnPlan, target);
        ExecuteHisaku(*db, order, nullptr);
        // The order is passed by reference and rewritten in place, so the caller sees the new
        // target afterwards.
        EXPECT_EQ(order.target, 0);
        EXPECT_EQ(Running(0), kOwnPlan);
        EXPECT_EQ(Force(0).Get(ForceField::hisakuTurns), 12);
        EXPECT_EQ(Force(0).GetState(ForceStateField::hisakuTargetForce), 0);
        EXPECT_EQ(Points(1), 400);  // no counter step
        EXPECT_TRUE(view.calls.empty());
    }
}

TEST_F(HisakuExecution, PointsStayWithinZeroTo2000) {
    struct Case {
        int32_t stored, amount, expected;
    };
    // Results are held within 0 to 2000: 10 - 30 gives 0 and 1990 + 30 gives 2000. A stored 3000
    // is brought down even when the amount is 0. Taking the lowest int32 from 0 has a result that
    // does not fit in 32 bits, so a plain 32-bit subtraction can't be relied on for that row.
    const Case cases[] = {{100, 30, 70}, {10, 30, 0}, {1990, -30, 2000}, {100, -50, 150},
                          {3000, 0, 2000}, {0, -2147483647 - 1, 2000}, {500, 2147483647, 0}};
    for (const Case& c : cases) {
        Force(2).SetState(ForceStateField::hisakuPoints, c.stored);
        SubtractForceHisakuPoints(*db, 2, c.amount);
        EXPECT_EQ(Points(2), c.expected) << c.stored << " - " << c.amount;
    }
    // Force ids outside 0 to 39 must be ignored by the subtraction and by both setters.
    const std::vector<uint8_t> before = ForceBytes();
    SubtractForceHisakuPoints(*db, 40, 10);
    SubtractForceHisakuPoints(*db, -1, 10);
    SetForceRunningHisaku(*db, 40, 3);
    SetForceHisakuTarget(*db, -5, 3);
    EXPECT_EQ(ForceBytes(), before);
}

TEST_F(HisakuExecution, SettersStoreNoneAndClamp) {
    // Only -1 means none and is stored as 127. Other values are clamped into the valid range, so
    // -7 becomes plan 0 and 60 becomes plan 59.
    const std::pair<int32_t, int32_t> plans[] = {{-1, 127}, {0, 0}, {59, 59}, {60, 59}, {-7, 0}};
    for (const auto& [in, out] : plans) {
        SetForceRunningHisaku(*db, 2, in);
        EXPECT_EQ(Running(2), out) << in;
    }
    const std::pair<int32_t, int32_t> targets[] = {{-1, 127}, {5, 5}, {39, 39}, {40, 39}, {-3, 0}};
    for (const auto& [in, out] : targets) {
        SetForceHisakuTarget(*db, 2, in);
        EXPECT_EQ(Force(2).GetState(ForceStateField::hisakuTargetForce), out) << in;
    }
}

TEST_F(HisakuExecution, BadOrdersChangeNothing) {
    const std::vector<uint8_t> before = ForceBytes();
    // One field at a time is put out of range: the plan, the acting force, the target, then the
    // officer. Target 40 is refused here because plan 1 is aimed at another force, whereas a plan
    // on the own side would replace it.
    const HisakuOrder orders[] = {{60, 0, 1, Ruler(0), 60}, {-1, 0, 1, Ruler(0), 60}, {kPlan, 40, 1, Ruler(0), 60},
                                  {kPlan, -1, 1, Ruler(0), 60}, {kPlan, 0, 40, Ruler(0), 60},
                                  {kPlan, 0, 1, -1, 60},        {kPlan, 0, 1, 1500, 60}};
    // Each order is copied, since ExecuteHisaku takes it by reference and may rewrite it.
    for (HisakuOrder o : orders) ExecuteHisaku(*db, o, nullptr);
    EXPECT_EQ(ForceBytes(), before);
    EXPECT_TRUE(view.calls.empty());
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(HisakuExecution, PlayersPlanAnimatesPlaysTheMovieAndKeepsTheRecord) {
    Force(0).Set(ForceField::isPlayer, 1);
    ParamScope lo(754, 0), hi(755, 0);  // the counter fails
    HisakuOrder order = Order();
    ExecuteHisaku(*db, order, nullptr);
    const int32_t defender = Ruler(1);
    ASSERT_EQ(view.calls.size(), 5u);
    EXPECT_EQ(view.calls[0].name, "BeginActivation");
    // The second argument is the defender. It is still -1 when the activation opens and is filled
    // in only for the result call below.
    EXPECT_EQ(view.calls[0].args, (std::vector<int32_t>{Ruler(0), -1, kPlan, 0, 1, 0, 0}));
    EXPECT_EQ(view.calls[1].name, "PlayActivationResult");
    // The last argument is 1 when the plan goes through. The countered case in the next test
    // expects 0 there.
    EXPECT_EQ(view.calls[1].args, (std::vector<int32_t>{Ruler(0), defender, kPlan, 0, 1, 1, 1}));
    EXPECT_EQ(view.calls[2].name, "EndActivation");
    EXPECT_EQ(view.calls[3].name, "PlayPlanMovie");
    EXPECT_EQ(view.calls[3].args, (std::vector<int32_t>{kPlan}));
    EXPECT_EQ(view.calls[3].text, Person(Ruler(0)).GetFullName());
    EXPECT_EQ(view.calls[4].name, "FocusPlayerCity");
    EXPECT_EQ(sound.SoundsPlayed(), (std::vector<int>{129}));
    EXPECT_EQ(GetLastHisakuRecord(), (LastHisakuRecord{1, kPlan, Ruler(0), defender, 1, 0, true}));
}

TEST_F(HisakuExecution, PlayersCounteredPlanHasNoMovie) {
    Force(0).Set(ForceField::isPlayer, 1);
    ParamScope lo(754, 100), hi(755, 100);
    HisakuOrder order = Order();
    ExecuteHisaku(*db, order, nullptr);
    // The only difference from a plan that goes through is the missing PlayPlanMovie. The view
    // still returns to the player's city.
    EXPECT_EQ(view.Names(), (std::vector<std::string>{"BeginActivation", "PlayActivationResult", "EndActivation",
                                                      "FocusPlayerCity"}));
    EXPECT_EQ(view.calls[1].args.back(), 0);
    EXPECT_TRUE(sound.SoundsPlayed().empty());
    EXPECT_EQ(Running(0), 127);
    EXPECT_EQ(GetLastHisakuRecord().countered, 1);
}

TEST_F(HisakuExecution, PlayerAsTargetDecidesOnTheCounter) {
    Force(1).Set(ForceField::isPlayer, 1);
    ParamScope lo(754, 100), hi(755, 100);
    // Answers the question that is about to come with yes. It has to be queued first, because the
    // order runs to its end in a single call.
    messages.answers = {1};
    HisakuOrder order = Order();
    ExecuteHisaku(*db, order, nullptr);
    const int32_t defender = Ruler(1);
    const std::string who = "k2.0=" + std::to_string(defender) + " k2.1=" + std::to_string(Ruler(0));
    ASSERT_EQ(messages.entries.size(), 2u);
    EXPECT_EQ(messages.entries[0].text, "10212 " + who + " k18.0=1 #0,0,0");
    EXPECT_EQ(messages.entries[1].kind, CRecordingMessageService::Kind::Question);
    // The question shows the player the chance, the price and the points he has: 100, planCost and
    // 400.
    EXPECT_EQ(messages.entries[1].text, "10520 k2.0=" + std::to_string(defender) + " k18.0=1 #100," +
                                            std::to_string(planCost) + ",400");
    // The activation is hidden while the player is asked, then resumes with its result. This is
    // why the view goes back to the player's city twice.
    EXPECT_EQ(view.Names(), (std::vector<std::string>{"BeginActivation", "HideActivation", "FocusPlayerCity",
                                                      "PlayActivationResult", "EndActivation", "FocusPlayerCity"}));
    EXPECT_EQ(Points(1), 400 - planCost);
    EXPECT_EQ(Running(0), 127);
}

TEST_F(HisakuExecution, PlayerAsTargetWhoDeclinesOrCannotPay) {
    Force(1).Set(ForceField::isPlayer, 1);
    ParamScope lo(754, 100), hi(755, 100);
    // With the chance fixed at 100 a counter would be certain, so the plan can only go through
    // because the player said no.
    messages.answers = {0};
    HisakuOrder order = Order();
    ExecuteHisaku(*db, order, nullptr);
    EXPECT_EQ(Points(1), 400);  // no attempt, nothing paid
    EXPECT_EQ(Running(0), kPlan);

    Reset();
    // Reset builds a new world, so the player flag has to be set again. The parameters stay fixed,
    // as their scopes last to the end of the test.
    Force(1).Set(ForceField::isPlayer, 1);
    Force(1).SetState(ForceStateField::hisakuPoints, planCost - 1);
    // The order is made again because it holds the ruler's id, which is read from the current
    // world.
    order = Order();
    ExecuteHisaku(*db, order, nullptr);
    // A player who is one point short gets a single notice and is never asked, so no answer is
    // needed here.
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].text.substr(0, 5), "10211");
    EXPECT_EQ(sound.SoundsPlayed(), (std::vector<int>{21}));
    EXPECT_EQ(Points(1), planCost - 1);
}

TEST_F(HisakuExecution, OtherForcesPlansAreAnnouncedOnTheMap) {
    // The player is a third force, neither acting nor target. The plan is then announced on the
    // map instead of being shown as an activation.
    Force(2).Set(ForceField::isPlayer, 1);
    ParamScope lo(754, 0), hi(755, 0);
    CNullForceMap map;
    HisakuOrder order = Order();
    ExecuteHisaku(*db, order, &map);
    ASSERT_EQ(view.calls.size(), 1u);
    EXPECT_EQ(view.calls[0].name, "AnnounceOnMap");
    EXPECT_EQ(view.calls[0].args, (std::vector<int32_t>{1, kPlan, 0, Ruler(0), Ruler(1), 1, 0}));
    // 10521, then the notices: the effect (10528), the counter of neither side (10527).
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].substr(0, 5), "10521");
    EXPECT_EQ(texts[1], "10528 k2.0=" + std::to_string(Ruler(0)) + " k2.1=" + std::to_string(Ruler(1)) +
                            " k18.0=1 #1,0,0");
    EXPECT_EQ(texts[2].substr(0, 5), "10527");
    EXPECT_EQ(messages.entries[2].officerId, kNoAdvisor);
}

TEST_F(HisakuExecution, AiOnlyGameSaysNothingThroughTheHeadlessSeams) {
    // Null selects the headless presentation. Since no force belongs to a player, the orders must
    // take effect without any message or sound.
    SetSecretPlanPresentation(nullptr);
    CNullForceMap map;
    HisakuOrder order = Order();
    ExecuteHisaku(*db, order, &map);
    HisakuOrder own = {kOwnPlan, 2, -1, Ruler(2), 10};
    ExecuteHisaku(*db, own, &map);
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_TRUE(sound.calls.empty());
    EXPECT_EQ(Running(2), kOwnPlan);
    // No record is kept when no player is involved, though both plans were carried out.
    EXPECT_FALSE(GetLastHisakuRecord().valid);
}

TEST_F(HisakuExecution, Plan4HurriesTransportsAndMovesOfTheActingForce) {
    Plan(4).Set(HisakuField::hisakuCategory, 0);
    const int32_t officer = Person(Ruler(0)).GetId();
    const int32_t otherCity = Force(1).GetDistricts()[0]->GetCity(0)->Get(CityField::id);
    CActionUnit* move = CreateMoveCommand(*db, {officer, City(city).Get(CityField::district), city, otherCity, 7});
    ASSERT_NE(move, nullptr);
    // 6 turns leaves room for the drop to 1 to show. The move belongs to the acting force, which
    // is what plan 4 acts on.
    move->Set(ActionUnitField::turnsLeft, 6);
    HisakuOrder order = {4, 0, -1, officer, 10};
    ExecuteHisaku(*db, order, nullptr);
    EXPECT_EQ(move->Get(ActionUnitField::turnsLeft), 1);
}

TEST_F(HisakuExecution, CounterNoticeBySide) {
    // player: 0 the acting force, 1 the target, 2 a third force, -1 none.
    struct Case {
        int player;
        int32_t attempted, countered;
        std::vector<int> sounds;  // -1: an officer's voice line
        int32_t message;          // -1: nothing said
        bool byNoAdvisor;
    };
    // Each cue has two sounds in a row, counted from cue 47 at 1532. Cue 52 is therefore 1532 + 2
    // x 5 = 1542, with 1543 as its second variant.
    const int cue = 1532 + 2 * (52 - 47);
    const Case cases[] = {
        {1, 1, 1, {19}, 10522, false}, {1, 1, 0, {-1}, 10523, false},  {0, 1, 1, {-1}, 10524, false},
        {0, 1, 0, {19}, 10525, false}, {2, 1, 1, {cue}, 10526, true}, {2, 1, 0, {cue}, 10527, true},
        {-1, 1, 1, {}, -1, false},     {1, 0, 0, {}, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.player) + " " + std::to_string(c.countered));
        Reset();
        if (c.player >= 0) Force(c.player).Set(ForceField::isPlayer, 1);
        ShowHisakuCounterNotice(*db, Ruler(0), 1, Ruler(1), kPlan, 0, c.attempted, c.countered);
        std::vector<int> played = sound.SoundsPlayed();
        // Brings the played ids to values that can be compared. 1543 becomes 1542, 19 stays as it
        // is, and anything else counts as a voice line and becomes -1, because that id depends on
        // the officer. The order matters: the variant must be folded first, or it would be taken
        // for a voice.
        for (int& id : played) {
            if (id == cue + 1) id = cue;  // the cue's second variant
            if (id != 19 && id != cue) id = -1;
        }
        EXPECT_EQ(played, c.sounds);
        // The third force's notice asks for cue 52 (whose variant the sound
        // module draws), never for one of its sounds directly.
        int cues = 0;
        for (const auto& call : sound.calls)
            if (call.name == "PlaySoundCue") {
                // SoundsPlayed gives only the resulting sound, so the recorded call itself is
                // checked for the cue number.
                EXPECT_EQ(call.a, 52);
                ++cues;
            }
        EXPECT_EQ(cues, c.byNoAdvisor ? 1 : 0);
        if (c.message < 0) {
            EXPECT_TRUE(messages.entries.empty());
            continue;
        }
        ASSERT_EQ(messages.entries.size(), 1u);
        EXPECT_EQ(messages.entries[0].text.substr(0, 5), std::to_string(c.message));
        if (c.byNoAdvisor) {
            EXPECT_EQ(messages.entries[0].officerId, kNoAdvisor);
        }
    }
}

TEST_F(HisakuExecution, ResultNoticeForThePlayer) {
    Force(0).Set(ForceField::isPlayer, 1);
    ShowHisakuResultNotice(*db, Ruler(0), 1, kPlan, 0, Ruler(1), 0);
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].text, "10510 k2.0=" + std::to_string(Ruler(1)) + " #1,0,0");
    messages.entries.clear();
    ShowHisakuResultNotice(*db, Ruler(0), 0, kOwnPlan, 0, -1, 0);
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].text.substr(0, 5), "10512");
    // The officer's id varies in length, so only the last six characters are compared, which are
    // exactly the numbers.
    EXPECT_EQ(messages.entries[0].text.substr(messages.entries[0].text.size() - 6), "#2,0,0");

    Reset();
    Force(1).Set(ForceField::isPlayer, 1);
    ShowHisakuResultNotice(*db, Ruler(0), 1, kPlan, 0, -1, 0);
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].text.substr(0, 5), "10514");
    // The list is not cleared before this call, so a size that stays at 1 shows that a defender
    // silences this notice for the target's player.
    ShowHisakuResultNotice(*db, Ruler(0), 1, kPlan, 0, Ruler(1), 1);  // a defender: nothing
    EXPECT_EQ(messages.entries.size(), 1u);
}

TEST(MapPresentationSeams, AQuickBattleOpensAndReleasesTheMapBanner) {
    CRecordingMapBattleBanner recording;
    IMapBattleBanner* old = SetMapBattleBanner(&recording);
    // Taking the hooks out first gives back the ones in use, so they can be restored at the end
    // whatever was installed.
    const battle::QuickBattleBannerHooks* before = battle::SetQuickBattleBannerHooks(nullptr);
    InstallQuickBattleBanner();
    auto db = std::make_unique<CGameData>();
    auto setup = std::make_unique<BattleSetup>();
    InitBattleSetup(*setup);
    setup->leader[0] = -1;
    setup->leader[1] = -1;
    setup->mapCode = 12;
    battle::BattleState scene;
    scene.setup = setup.get();
    scene.fieldTroops = {1000, 700};
    scene.reservePool = {50, 200};
    // The banner shows field troops and reserves together: 1000 + 50 = 1050 for the attacker and
    // 700 + 200 = 900 for the defender.
    battle::StartQuickBattleBanner(*db, scene);
    EXPECT_EQ(recording.calls, (std::vector<std::string>{"Setup"}));
    EXPECT_EQ(recording.setup.attacker, -1);
    EXPECT_EQ(recording.setup.attackerTroops, 1050);
    EXPECT_EQ(recording.setup.defenderTroops, 900);
    EXPECT_EQ(recording.setup.battlefield, 12);
    EXPECT_EQ(recording.setup.playerSide, -1);
    // Putting the old hooks back returns those that InstallQuickBattleBanner had set, which gives
    // the test access to their close function. It must be called while the recorder is still the
    // current banner, or the release would go elsewhere.
    const battle::QuickBattleBannerHooks* installed = battle::SetQuickBattleBannerHooks(before);
    ASSERT_TRUE(installed && installed->close);
    installed->close();
    EXPECT_EQ(recording.calls.back(), "Release");
    SetMapBattleBanner(old);
}

TEST(MapPresentationSeams, HeadlessBannerTakesTheSamePathAndRecordersRecord) {
    // The headless banner accepts the setup but ends at the first Play. A caller's frame loop then
    // runs the same code and finishes at once, without special handling.
    IMapBattleBanner& banner = GetMapBattleBanner();
    EXPECT_EQ(banner.Setup({3, 1000, 4, 900, 2, 0}), 1);
    EXPECT_EQ(banner.Play(-1, 1000, 0, 900, 0), 0);
    banner.Release();

    CRecordingMapBattleBanner recording;
    // Play returns non-zero twice and then 0, so it is called three times for two frames. The
    // result passed is -1 on the first call and 1 on the next two, which gives the recorded -1, 1,
    // 1.
    recording.framesToPlay = 2;
    IMapBattleBanner* old = SetMapBattleBanner(&recording);
    EXPECT_EQ(&GetMapBattleBanner(), &recording);
    int frames = 0;
    if (GetMapBattleBanner().Setup({3, 1000, 4, 900, 2, 1}))
        while (GetMapBattleBanner().Play(frames == 0 ? -1 : 1, 10, 0, 9, 0)) ++frames;
    GetMapBattleBanner().Release();
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(recording.setup.playerSide, 1);
    EXPECT_EQ(recording.results, (std::vector<int32_t>{-1, 1, 1}));
    EXPECT_EQ(recording.calls.back(), "Release");
    SetMapBattleBanner(old);

    CRecordingInvasionEffect marches;
    IInvasionEffect* oldEffect = SetInvasionEffect(&marches);
    PlayInvasionEffect(3, 7);
    // The effect is put back between the two marches, so only the first, from 3 to 7, may reach
    // the recorder.
    SetInvasionEffect(oldEffect);
    PlayInvasionEffect(1, 2);  // headless again: not recorded
    EXPECT_EQ(marches.marches, (std::vector<std::array<int32_t, 2>>{{3, 7}}));
}

TEST(HisakuPlanIndexTest, ChoiceListPositions) {
    // Plans 2 and 3 swap places in the list, and 20 and 24 land at 10 and 14, ten below their ids.
    // Plans without a place, such as 10 and 59, give 0, the same as plan 0, so a 0 alone does not
    // show that the plan is in the list.
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {1, 1}, {3, 2}, {2, 3}, {4, 4}, {9, 9}, {20, 10},
                                                  {24, 14}, {10, 0}, {-1, 0}, {59, 0}};
    for (const auto& [plan, index] : cases) EXPECT_EQ(HisakuPlanIndex(plan), index) << plan;
}

}  // namespace
