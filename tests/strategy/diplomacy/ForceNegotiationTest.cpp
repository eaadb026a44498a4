// The negotiation of an envoy with another force: reception, rounds, the
// computer's answers, surrender, the player's steps and the helpers.
#include <gtest/gtest.h>

#include <utility>

#include "data/AdjustParam.h"
#include "rules/diplomacy/DiplomacyChecks.h"
#include "strategy/diplomacy/ForceNegotiation.h"
#include "strategy/diplomacy/NegotiationHelpers.h"
#include "strategy/turn/NegotiationOperations.h"
#include "tests/strategy/diplomacy/DiplomacyWorld.h"
#include "tests/rules/SampleMessages.h"

namespace {

class ForceNegotiation : public DiplomacyWorld {
protected:
    void SetUp() override {
        DiplomacyWorld::SetUp();
        envoy = OfficerOf(0);
        ASSERT_GE(envoy, 0);
    }
    // The session of force 0's envoy at force 1, ready for a step.
    void Fill(NegotiationSession& s, CActionUnit& unit) {
        s.unit = &unit;
        s.proposer = 0;
        s.target = 1;
        s.envoy = unit.GetMemberId(0);
        s.proposerRuler = Ruler(0);
        s.targetRuler = Ruler(1);
        s.roundsLeft = s.roundsAtStart = 1;
        s.playerProposer = Force(0).Get(ForceField::isPlayer) != 0;
        s.playerTarget = Force(1).Get(ForceField::isPlayer) != 0;
    }
    void ComputerOnly() { Force(0).Set(ForceField::isPlayer, 0); }
    // A fresh world of computer forces in which force 0, rich in gold and out
    // of food (no income counted), sends an able envoy with two requests on a
    // goods mission to force 1, rich in food, whose favour towards it is given.
    // Every balance value is 50 but the force's food rate of one food a
    // soldier, with stores and tributes large enough for any goods and no
    // envoy mishap.
    CActionUnit& FoodShortProposer(int32_t favour) {
        Rebuild();
        Prepare();
        ComputerOnly();
        PlainNegotiationBalance();
        Force(0).SetRelationValue(90, 1);
        Force(1).SetRelationValue(favour, 0);
        RulerDistrict(0).Set(DistrictField::gold, 3000000);
        RulerDistrict(0).Set(DistrictField::food, 100);
        RulerDistrict(1).Set(DistrictField::gold, 0);
        RulerDistrict(1).Set(DistrictField::food, 2000000);
        const int32_t e = OfficerOf(0);
        Person(e).SetSkill(9, 1);
        return Mission(e, 1, kIntentGoods);
    }
    int32_t envoy = -1;
};

TEST(NegotiationHelpers, RequiredFavourByKind) {
    struct Case {
        int32_t kind;
        int param;  // -1: always met
    };
    const Case cases[] = {{0, -1},  {1, 530},  {2, 529},  {3, 535},  {4, 531},  {5, 534}, {6, 532}, {7, 533},
                          {8, 524}, {9, 528},  {10, 526}, {11, -1},  {12, 525}, {13, 527}, {14, -1}, {15, -1},
                          {-1, -1}, {99, -1}};
    for (const Case c : cases) {
        SCOPED_TRACE(c.kind);
        if (c.param < 0) {
            EXPECT_EQ(GetRequiredFavour(c.kind), -1);
            continue;
        }
        ParamScope p(c.param, 40 + c.kind);
        EXPECT_EQ(GetRequiredFavour(c.kind), 40 + c.kind);
    }
}

TEST(NegotiationHelpers, HistoriesHoldThirty) {
    NegotiationHistory h;
    for (int i = 0; i < 31; ++i) h.Add(1, i);
    EXPECT_EQ(h.count, 30);
    EXPECT_TRUE(h.Holds(1, 29));
    EXPECT_FALSE(h.Holds(1, 30));
}

TEST_F(ForceNegotiation, PoliticsBonusNeedsPlanSevenWithBothFlags) {
    SetParam(545, 20);
    const int32_t plain = GetOfficerPoliticsWithBonus(*db, envoy);
    EXPECT_EQ(GetOfficerPoliticsWithBonus(*db, -1), 0);
    EXPECT_FALSE(HasPoliticsBonus(*db, 0));
    Force(0).Set(ForceField::activeHisaku, 7);
    Force(0).Set(ForceField::hisakuProposed, 1);
    EXPECT_FALSE(HasPoliticsBonus(*db, 0));  // bit 15 only
    EXPECT_EQ(GetOfficerPoliticsWithBonus(*db, envoy), plain);
    Force(0).Set(ForceField::hisakuBoosted, 1);
    EXPECT_TRUE(HasPoliticsBonus(*db, 0));
    EXPECT_EQ(GetOfficerPoliticsWithBonus(*db, envoy), plain + 20);
    Force(0).Set(ForceField::hisakuProposed, 0);
    EXPECT_FALSE(HasPoliticsBonus(*db, 0));  // bit 16 only
    EXPECT_FALSE(HasPoliticsBonus(*db, 9));
}

TEST_F(ForceNegotiation, TheEnvoysMishapNeedsAnOutcomeAndLowIntelligence) {
    const int32_t intelligence = Person(envoy).GetRawAbility(2);
    struct Case {
        int32_t outcome;
        int32_t param449;  // intelligence threshold
        int32_t param477;  // chance
        bool dies;
    };
    const Case cases[] = {{0, intelligence + 1, 100, false},
                          {1, intelligence, 100, false},  // at the threshold: never
                          {1, intelligence + 1, 0, false},
                          {1, intelligence + 1, 100, true}};
    for (const Case c : cases) {
        SCOPED_TRACE(std::to_string(c.outcome) + " " + std::to_string(c.param449) + " " + std::to_string(c.param477));
        Rebuild();
        Prepare();
        envoy = OfficerOf(0);
        SetParam(449, c.param449);
        SetParam(477, c.param477);
        EXPECT_EQ(RollEnvoyMishap(*db, 0, envoy, c.outcome, true), c.dies ? 1 : 0);
        EXPECT_EQ(Person(envoy).IsValid() && Person(envoy).GetForceId() == 0, !c.dies);
    }
}

TEST_F(ForceNegotiation, TheIntentReadsUnknownValuesAsGoods) {
    CActionUnit& unit = Mission(envoy, 1, 0);
    struct Case {
        int32_t stored, read;
    };
    for (const Case c : {Case{0, 0}, Case{4, 4}, Case{6, 6}, Case{13, 13}, Case{7, 5}, Case{12, 5}, Case{-1, 5}}) {
        SCOPED_TRACE(c.stored);
        SetNegotiationIntent(unit, c.stored);
        EXPECT_EQ(GetNegotiationIntent(unit), c.read);
    }
}

TEST_F(ForceNegotiation, TheProgramInstallsTheNegotiations) {
    const NegotiationOperations& ops = GetNegotiationOperations();
    EXPECT_NE(ops.negotiateWithForce, nullptr);
    EXPECT_NE(ops.negotiateWithForeignTribe, nullptr);
}

TEST_F(ForceNegotiation, AComputerTargetNeverConsidersARequestBelowItsFavour) {
    ComputerOnly();
    SetParam(530, 60);
    CActionUnit& unit = Mission(envoy, 1, kIntentAlliance);
    RulerDistrict(1).Set(DistrictField::gold, 100000);
    Force(1).SetRelationValue(59, 0);
    NegotiationSession s;
        Fill(s, unit);
    s.requestKind = kTermGold;
    s.requestValue = 1000;
    s.agreed = true;
    AnswerRequest(*db, s);
    // Refused: the history holds the request, the intent falls back to goods.
    EXPECT_EQ(s.refusals.count, 1);
    EXPECT_TRUE(s.refusals.Holds(kTermGold, 1000));
    EXPECT_EQ(s.demandKind, 0);
    EXPECT_FALSE(s.agreed);
    EXPECT_EQ(GetNegotiationIntent(unit), kIntentGoods);
}

TEST_F(ForceNegotiation, AComputerEnvoyAsksForGoodsWhenTheFavourEqualsTheRequiredOne) {
    // Food requires the favour of parameter 529 (50 here): at 50 the envoy asks
    // for food itself; one below, only for what the goods of an offer are worth.
    struct Row {
        int32_t favour, request;
    };
    for (const Row r : {Row{50, kTermFood}, Row{49, kTermPricedByGoods}}) {
        SCOPED_TRACE(r.favour);
        CActionUnit& unit = FoodShortProposer(r.favour);
        ASSERT_EQ(GetRequiredFavour(kTermFood), 50);
        NegotiationSession s;
        Fill(s, unit);
        s.roundsLeft = s.roundsAtStart = 2;
        const bool chosen = ChooseAiRequest(*db, s);
        if (r.request == kTermFood) {
            ASSERT_TRUE(chosen);
            EXPECT_EQ(s.requestKind, kTermFood);
            EXPECT_GT(s.requestValue, 0);
        } else {
            EXPECT_TRUE(!chosen || s.requestKind == 0) << s.requestKind;
        }
    }
}

TEST_F(ForceNegotiation, SurrenderAdviceIsRolledAgainstTheSubmissionChance) {
    ComputerOnly();
    Overwhelm(0, 1);
    CActionUnit& unit = Mission(envoy, 1, kIntentSurrender);
    for (const int32_t threshold : {100, -1}) {
        SCOPED_TRACE(threshold);
        SetParam(445, threshold);  // the advice convinces only above the threshold
        NegotiationSession s;
        Fill(s, unit);
        s.requestKind = kTermSurrenderAdvice;
        int32_t reason = 0, available = 0;
        CheckNegotiationTerm(*db, kTermSurrenderAdvice, &reason, &available, 0, 1, 0);
        ASSERT_EQ(available, 1);
        AnswerRequest(*db, s);
        EXPECT_EQ(s.agreed, threshold < 0);
        EXPECT_EQ(s.demandKind, 0);
    }
}

TEST_F(ForceNegotiation, AgreedSurrenderMergesTheTargetAfterTheClosingSteps) {
    ComputerOnly();
    CActionUnit& unit = Mission(envoy, 1, kIntentSurrender);
    NegotiationSession s;
        Fill(s, unit);
    s.map = &map;
    s.requestKind = kTermSurrenderAdvice;
    s.agreed = true;
    const int32_t relation = Force(0).Get(ForceField::relation, 1);
    ConcludeAgreement(*db, s);
    EXPECT_TRUE(s.ended);
    EXPECT_EQ(GetNegotiationIntent(unit), kIntentGoods);
    EXPECT_TRUE(Force(1).IsValid());  // not yet merged
    EXPECT_EQ(Force(0).Get(ForceField::relation, 1), relation);  // no agreement operation
    std::vector<int32_t> targetCities;
    for (int c = 0; c < 6; ++c)
        if (City(c).GetForceId() == 1) targetCities.push_back(c);
    ASSERT_FALSE(targetCities.empty());
    EXPECT_FALSE(NextNegotiationRound(*db, s));
    EndNegotiation(*db, s);
    EXPECT_FALSE(Force(1).IsValid());
    for (int32_t c : targetCities) EXPECT_EQ(City(c).GetForceId(), 0);
    // The target's cities were marked in the proposer's colour before the merge.
    const auto names = map.Names();
    const auto mark = std::find(names.begin(), names.end(), "MarkCities");
    ASSERT_NE(mark, names.end());
    const auto& call = map.calls[static_cast<std::size_t>(mark - names.begin())];
    EXPECT_EQ(call.args, (std::vector<int32_t>{5}));
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(call.flags[static_cast<std::size_t>(c)] != 0,
                  std::find(targetCities.begin(), targetCities.end(), c) != targetCities.end());
    EXPECT_TRUE(Shown("m10987"));
}

TEST_F(ForceNegotiation, APlayerTargetThatTurnsTheEnvoyAwayLocksTheProposer) {
    // Force 1's envoy visits the player's force 0; the player says no.
    SetParam(344, 99);
    const int32_t theirs = OfficerOf(1);
    CActionUnit& unit = Mission(theirs, 0, kIntentSurrender);
    messages.answers.push_back(0);
    RunForceNegotiation(*db, 1, unit, 0, &map);
    EXPECT_TRUE(Shown("m10729"));
    EXPECT_EQ(Force(1).GetState(ForceStateField::diplomacyLockMonths), 60);
    EXPECT_EQ(unit.GetCommand(), kCommandReturn);
    EXPECT_TRUE(ui.sent.empty());
}

TEST_F(ForceNegotiation, TheProposalStepIsAskedOncePerRequestOfTheEnvoy) {
    SetParam(524, 101);  // no alliance can be had: every request is refused
    for (const bool skill : {false, true}) {
        SCOPED_TRACE(skill);
        Rebuild();
        Prepare();
        SetParam(524, 101);
        envoy = OfficerOf(0);
        Person(envoy).SetSkill(9, skill ? 1 : 0);
        ui.sent.clear();
        ui.steps.clear();
        NegotiationProposal alliance;
        alliance.contentKind = kTermAlliance;
        alliance.attempts = skill ? 2 : 1;
        ui.steps.push_back({1, alliance});
        alliance.attempts = 1;
        ui.steps.push_back({1, alliance});
        CActionUnit& unit = Mission(envoy, 1, kIntentGoods);
        RunForceNegotiation(*db, 0, unit, 1, &map);
        std::vector<int32_t> proposals;
        for (int32_t m : StepModes())
            if (m == kStepPropose) proposals.push_back(m);
        EXPECT_EQ(proposals.size(), skill ? 2u : 1u);
        EXPECT_EQ(Shown("m10757"), skill);
        EXPECT_TRUE(Shown("m10831"));  // the refusal
    }
}

TEST_F(ForceNegotiation, AGoodwillVisitCarriesNoRequestAndStillUpdatesTheRelations) {
    ComputerOnly();
    Force(1).SetRelationValue(50, 0);
    CActionUnit& unit = Mission(envoy, 1, kIntentGoodwill);
    NegotiationSession s;
        Fill(s, unit);
    ASSERT_TRUE(ChooseAiRequest(*db, s));
    EXPECT_EQ(s.requestKind, 0);
    EXPECT_EQ(s.demandKind, kTermSurrenderAdvice);
    RunForceNegotiation(*db, 0, unit, 1, &map);
    EXPECT_EQ(GetNegotiationIntent(unit), kIntentGoods);
    EXPECT_EQ(unit.GetCommand(), kCommandDiplomacy);  // the command action sends it home
    EXPECT_TRUE(messages.entries.empty());           // no player's force takes part
}

TEST_F(ForceNegotiation, AGoodwillVisitToThePlayerAsksForTheFinalAnswer) {
    const int32_t theirs = OfficerOf(1);
    CActionUnit& unit = Mission(theirs, 0, kIntentGoodwill);
    messages.answers.push_back(1);  // receive the envoy
    NegotiationProposal yes;
    ui.steps.push_back({1, yes});
    RunForceNegotiation(*db, 1, unit, 0, &map);
    EXPECT_EQ(StepModes(), (std::vector<int32_t>{kStepFinalAnswer}));
    ASSERT_FALSE(ui.sent.empty());
    EXPECT_EQ(ui.sent[0].replyFlag, 1);
    EXPECT_EQ(ui.sent[0].envoy, theirs);
    EXPECT_EQ(ui.sent[0].targetForce, 0);
    // The scene opened and closed around it.
    const auto names = ui.Names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "PushNegotiationScreen"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "PopNegotiationScreen"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "ShowBackdrop"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "ReleaseBackdrop"), 1);
}

TEST_F(ForceNegotiation, TheHeadlessInterfaceNeverBlocks) {
    SetNegotiationPlayerUi(nullptr);
    CActionUnit& unit = Mission(envoy, 1, kIntentGoods);
    RunForceNegotiation(*db, 0, unit, 1, &map);  // the proposal is cancelled
    EXPECT_EQ(unit.GetCommand(), kCommandReturn);
    EXPECT_TRUE(Shown("m10733") || Shown("m10712"));
    SetNegotiationPlayerUi(&ui);
}

TEST_F(ForceNegotiation, TheSameStateGivesTheSameCourse) {
    // Force 0, rich in gold and out of food (no income counts), sends an able
    // envoy with two requests to force 1, rich in food: each round buys food.
    struct Course {
        std::vector<std::string> transcript;
        int32_t goldPaid = 0, foodBought = 0, goldTaken = 0, foodGiven = 0;
    };
    auto run = [&] {
        CActionUnit& unit = FoodShortProposer(90);
        Course c;
        const int32_t gold0 = RulerDistrict(0).Get(DistrictField::gold), food0 = RulerDistrict(0).Get(DistrictField::food);
        const int32_t gold1 = RulerDistrict(1).Get(DistrictField::gold), food1 = RulerDistrict(1).Get(DistrictField::food);
        RunForceNegotiation(*db, 0, unit, 1, &map);
        c.goldPaid = gold0 - RulerDistrict(0).Get(DistrictField::gold);
        c.foodBought = RulerDistrict(0).Get(DistrictField::food) - food0;
        c.goldTaken = RulerDistrict(1).Get(DistrictField::gold) - gold1;
        c.foodGiven = food1 - RulerDistrict(1).Get(DistrictField::food);
        for (const auto& m : messages.entries) c.transcript.push_back(m.text);
        for (const auto& call : sound.calls) c.transcript.push_back(call.name + std::to_string(call.a));
        for (int f = 0; f < 2; ++f) c.transcript.push_back(std::to_string(Force(f).Get(ForceField::relation, 1 - f)));
        c.transcript.push_back(std::to_string(unit.Get(ActionUnitField::dealValueA)));
        return c;
    };
    const Course first = run();
    const Course second = run();
    for (const Course* c : {&first, &second}) {
        // The deal was carried out: gold went one way, food the other, nothing lost.
        EXPECT_GT(c->goldPaid, 0);
        EXPECT_GT(c->foodBought, 0);
        EXPECT_EQ(c->goldTaken, c->goldPaid);
        EXPECT_EQ(c->foodGiven, c->foodBought);
        EXPECT_EQ(c->transcript.back(), std::to_string(kIntentGoods)) << "an agreement leaves the goods intent";
    }
    EXPECT_EQ(second.goldPaid, first.goldPaid);
    EXPECT_EQ(second.foodBought, first.foodBought);
    EXPECT_EQ(second.transcript, first.transcript);
}

// Every line a negotiation with a force says (the reception, the scene, the request, the
// demand, the offer, the refusal and the agreement, and what the agreement carried out) and
// the end of a force has a text in the sample messages: none is shown as an empty window
// or an empty question.
TEST(NegotiationMessages, EveryLineOfANegotiationHasASampleText) {
    std::map<uint32_t, std::string> messages;
    std::string why;
    ASSERT_TRUE(samplemessages::Compile("diplomacy.txt", messages, &why)) << why;
    std::vector<uint32_t> ids = {10712, 10728, 10729, 10730, 10731, 10732, 10733, 10738, 10739, 10740, 10741,
                                 10757, 10758, 10759, 10760, 10761, 10762, 10771, 10772, 10773, 10776, 10779,
                                 10782, 10831, 10857, 10861, 10863, 10864, 10865, 10866, 10869, 10981, 10982,
                                 10983, 10984, 10985, 10986, 10987, 10995, 10996, 5069,  5070,  5071};
    // The goods carried out: 10974 + kind - 1 (the other side gives), 10988 + kind - 1 (the proposer).
    for (uint32_t kind = 1; kind <= 7; ++kind) {
        ids.push_back(10974 + kind - 1);
        ids.push_back(10988 + kind - 1);
    }
    for (uint32_t id : ids) EXPECT_TRUE(messages.count(id) && !messages[id].empty()) << id;
}

}  // namespace
