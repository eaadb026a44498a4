/*
 * Runs the foreign tribes' bargaining in a small world and checks what each deal moves: gold from
 * the envoy's district to the tribe, food or troops back, and standing lost. Chances are set to 0
 * or 100 so the outcome is fixed, and queued answers stand for the player's choices. A deal
 * function returns 1 when it goes through and 0 when refused, and a refusal must leave gold and
 * standing as they were. Later tests cover how a tribe is picked, what it proposes and how its
 * army is redirected, and the last one covers the negotiation background's geometry.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "data/records/District.h"
#include "data/records/Person.h"
#include "strategy/month/TribeCommon.h"
#include "strategy/month/TribeDeals.h"
#include "tests/strategy/month/TribeWorld.h"

namespace {

// In these tests the envoy is the ruler himself, so the helpers find the paying district through
// his record.
class TribeDeals : public TribeWorld {
protected:
    // The base world must be built first, since the skills are written into its records. With
    // haggling at 0 and no bargaining skill, a deal costs the offered price unless a test changes
    // that.
    void SetUp() override {
        TribeWorld::SetUp();
        SetMonths(30);
        SetParams(1102, 1113, 0);  // no haggle unless a test says so
        SetParams(824, 827, 4);    // standing lost per deal
        for (int f = 0; f < 2; ++f) Person(Ruler(f)).SetSkill(kBargainSkill, 0);
    }
    int32_t Ruler(int f) { return Force(f).Get(ForceField::ruler); }
    // Returns the record itself, so a test sets the envoy's money through it and reads it back
    // with Gold.
    CDistrict& EnvoyDistrict(int f) { return District(Person(Ruler(f)).Get(PersonField::district)); }
    int32_t Gold(int f) { return EnvoyDistrict(f).Get(DistrictField::gold); }
    int32_t TribeGold(int t) { return ForeignDistrict(t).Get(ForeignerDistrictField::gold); }
};

TEST_F(TribeDeals, HaggleChanceBandsFollowTheStanding) {
    struct Case {
        int32_t standing;
        bool skill;
        int param;  // the one chance parameter set to 100
        bool passes;
    };
    // One chance is 100 and the rest are 0, so a pass proves that exactly this parameter was
    // consulted. Standing 85 without the skill reads 1109 and not 1108; standing 10 reads 1113
    // without the skill and 1107 with it.
    for (const Case k : {Case{100, false, 1108, true}, Case{85, false, 1108, false}, Case{85, false, 1109, true},
                         Case{10, false, 1113, true}, Case{10, false, 1112, false}, Case{100, true, 1102, true},
                         Case{10, true, 1107, true}, Case{10, true, 1113, false}}) {
        SCOPED_TRACE(std::to_string(k.standing) + " " + std::to_string(k.param));
        SetParams(1102, 1113, 0);
        SetParam(k.param, 100);
        Person(Ruler(0)).SetSkill(kBargainSkill, k.skill ? 1 : 0);
        // Standing is kept per force; index 0 is the player's, whose ruler is the envoy here.
        Tribe(2).Set(ForeignerField::standing, k.standing, 0);
        EXPECT_EQ(PassesHaggle(*db, 2, Ruler(0), 100), k.passes);
    }
    // A price above the envoy's money is never haggled over.
    EXPECT_FALSE(PassesHaggle(*db, 2, Ruler(0), Gold(0) + 1));
}

TEST_F(TribeDeals, PriceFactorsByStandingAndAbility) {
    SetParam(756, 100);
    SetParam(757, 90);
    SetParam(758, 80);
    SetParam(759, 70);
    // The price factor is in percent: standing 60 still earns the first band, 59 falls to 90
    // percent and pays 900, and 19 falls to 70 percent and pays 700.
    EXPECT_EQ(TribePriceFactor(1000, 60), 1000);
    EXPECT_EQ(TribePriceFactor(1000, 59), 900);
    EXPECT_EQ(TribePriceFactor(1000, 19), 700);
    SetParam(760, 700);
    SetParam(763, 1000);
    // The skill discount is in thousandths: ability 95 gives 1000 x 700 / 1000 = 700, while
    // ability 65 uses the factor 1000 and leaves the price alone.
    EXPECT_EQ(SkillDiscountPrice(1000, 95), 700);
    EXPECT_EQ(SkillDiscountPrice(1000, 65), 1000);
}

TEST_F(TribeDeals, AComputersDealIsRefusedWhenItsMoneyFallsShort) {
    // The price of 501 is one more than the district holds, the smallest shortfall there can be.
    // Food, tribe gold and standing are noted first to show that a refusal changes none of them.
    EnvoyDistrict(1).Set(DistrictField::gold, 500);
    const int32_t food = EnvoyDistrict(1).Get(DistrictField::food), tribeGold = TribeGold(3);
    const int32_t standing = Standing(3, 1);
    EXPECT_EQ(SellFoodDeal(*db, Ruler(1), 3, 501, 9000), 0);
    EXPECT_EQ(Gold(1), 500);
    EXPECT_EQ(EnvoyDistrict(1).Get(DistrictField::food), food);
    EXPECT_EQ(TribeGold(3), tribeGold);
    EXPECT_EQ(Standing(3, 1), standing);
    EXPECT_TRUE(messages.entries.empty());
    // With the money it goes through, silently for the player.
    EnvoyDistrict(1).Set(DistrictField::gold, 600);
    EXPECT_EQ(SellFoodDeal(*db, Ruler(1), 3, 501, 9000), 1);
    // 600 - 501 = 99.
    EXPECT_EQ(Gold(1), 99);
    EXPECT_EQ(TribeGold(3), tribeGold + 501);
    EXPECT_EQ(EnvoyDistrict(1).Get(DistrictField::food), food + 9000);
    // The deal costs 4 standing, as set in SetUp, and the result stops at 0 instead of going
    // negative.
    EXPECT_EQ(Standing(3, 1), std::max(standing - 4, 0));
}

TEST_F(TribeDeals, ThePlayerIsAskedAndPays) {
    EnvoyDistrict(0).Set(DistrictField::gold, 5000);
    const int32_t food = EnvoyDistrict(0).Get(DistrictField::food), tribeGold = TribeGold(3);
    // The queued 1 is the player's yes. Unlike a computer force's deal, this one goes through
    // messages and a sound.
    messages.answers = {1};
    EXPECT_EQ(SellFoodDeal(*db, Ruler(0), 3, 1200, 700), 1);
    EXPECT_EQ(Gold(0), 3800);
    EXPECT_EQ(TribeGold(3), tribeGold + 1200);
    EXPECT_EQ(EnvoyDistrict(0).Get(DistrictField::food), food + 700);
    EXPECT_EQ(Ids(), (std::vector<std::string>{"m11398", "m11402", "m11403", "m11414"}));
    // The second message carries the price and the money held before payment, 1200 and 5000.
    EXPECT_EQ(messages.entries[1].text.find("n0=1200 n1=5000") != std::string::npos, true);
    EXPECT_EQ(sound.SoundsPlayed(), std::vector<int>{19});
}

TEST_F(TribeDeals, TheSkillDiscountAppliesAfterTheHaggle) {
    EnvoyDistrict(0).Set(DistrictField::gold, 5000);
    Person(Ruler(0)).SetSkill(kBargainSkill, 1);
    SetParams(1102, 1107, 100);  // the haggle passes
    // Whole parameter ranges get one value, so neither the standing nor the ruler's ability
    // affects the sum: 1000 x 50 / 100 = 500 after the haggle, then 500 x 800 / 1000 = 400.
    SetParams(756, 759, 50);
    SetParams(760, 763, 800);
    // Two yes answers are queued, where a sale without a haggle needs one.
    messages.answers = {1, 1};
    EXPECT_EQ(SellTroopsDeal(*db, Ruler(0), 3, 1000, 300), 1);
    EXPECT_EQ(Gold(0), 5000 - 400);
    const std::vector<std::string> ids = Ids();
    EXPECT_EQ(ids, (std::vector<std::string>{"m11397", "m11401", "m11403", "m11407", "m11401", "m11409", "m11410",
                                             "m11413"}));
}

TEST_F(TribeDeals, AFailedHaggleKeepsTheOfferedPrice) {
    EnvoyDistrict(0).Set(DistrictField::gold, 5000);
    // A factor of 50 is ready, but the chances from SetUp are still 0, so the price stays 1000 and
    // 4000 remains. A haggle that wrongly passed would leave 4500.
    SetParams(756, 759, 50);
    messages.answers = {1};
    EXPECT_EQ(SellTroopsDeal(*db, Ruler(0), 3, 1000, 300), 1);
    EXPECT_EQ(Gold(0), 4000);
}

// The ruler who went to the tribe himself is under way in his diplomacy unit: the troops
// he pays for join the city his unit left.
TEST_F(TribeDeals, HiredTroopsJoinTheCityTheTravellingRulerLeft) {
    EnvoyDistrict(0).Set(DistrictField::gold, 5000);
    SetParams(756, 759, 50);
    const int32_t ruler = Ruler(0);
    // City and troop count are read while he is still at home, as the reference for the checks
    // after he has left.
    const int32_t home = Person(ruler).GetCityId();
    ASSERT_GE(home, 0);
    const int32_t troops = City(home).Get(CityField::troops);
    CActionUnit& unit = *db->GetActionUnitElement().GetActionUnit(30);
    unit.Set(ActionUnitField::command, 10);
    unit.Set(ActionUnitField::homeCity, home);
    // The unit number has to agree with the unit prepared above: place code plus 30 leads to
    // action unit 30, and its home city leads back to the city he left.
    Person(ruler).Set(PersonField::location, PlaceCode::kActionUnit + 30);
    db->RelinkGameData();
    messages.answers = {1};
    EXPECT_EQ(SellTroopsDeal(*db, ruler, 3, 1000, 300), 1);
    EXPECT_EQ(Gold(0), 4000);
    EXPECT_EQ(City(home).Get(CityField::troops), troops + 300);
}

// The proposal reads the ruler's city through his place: a ruler under way in his
// diplomacy unit is offered what his home city and its district lack, as at home.
TEST_F(TribeDeals, TheProposalFitsTheCityOfARulerUnderWay) {
    SetParam(452, 100000000);  // always short of food
    EnvoyDistrict(0).Set(DistrictField::gold, 9000000);
    const int32_t ruler = Ruler(0);
    const int32_t home = Person(ruler).GetCityId();
    ASSERT_GE(home, 0);
    // The offer made at home is the yardstick; the same world with the ruler under way must give
    // the same kind, price and amount.
    const TribeProposal atHome = ChooseTribeProposal(*db, 3, 0);
    ASSERT_EQ(atHome.kind, kTribeDealFood);
    CActionUnit& unit = *db->GetActionUnitElement().GetActionUnit(30);
    unit.Set(ActionUnitField::command, 10);
    unit.Set(ActionUnitField::homeCity, home);
    Person(ruler).Set(PersonField::location, PlaceCode::kActionUnit + 30);
    db->RelinkGameData();
    // Confirms that his city is still resolved through the unit, without which the comparison
    // below would mean nothing.
    ASSERT_EQ(Person(ruler).GetCityId(), home);
    const TribeProposal underWay = ChooseTribeProposal(*db, 3, 0);
    EXPECT_EQ(underWay.kind, kTribeDealFood);
    EXPECT_EQ(underWay.price, atHome.price);
    EXPECT_EQ(underWay.food, atHome.food);
    // Without food to want, the troops offer reads the troops of that same city.
    SetParam(452, 0);
    // The comparison is strict: with the limit one above the city's troops they are offered, and
    // with the limit equal to them they are not.
    SetParam(455, City(home).Get(CityField::troops) + 1);
    EXPECT_EQ(ChooseTribeProposal(*db, 3, 0).kind, kTribeDealTroops);
    SetParam(455, City(home).Get(CityField::troops));
    EXPECT_NE(ChooseTribeProposal(*db, 3, 0).kind, kTribeDealTroops);
}

TEST_F(TribeDeals, PaymentsNeverCreateMoney) {
    EnvoyDistrict(0).Set(DistrictField::gold, 300);
    const int32_t tribeGold = TribeGold(3), standing = Standing(3, 0);
    // The player agrees to pay 1000 with 300 in hand, so it is the money and not the answer that
    // stops the deal.
    messages.answers = {1};
    EXPECT_EQ(SellFoodDeal(*db, Ruler(0), 3, 1000, 700), 0);
    EXPECT_EQ(Gold(0), 300);
    EXPECT_EQ(TribeGold(3), tribeGold);
    EXPECT_EQ(Standing(3, 0), standing);
    EXPECT_EQ(Ids().back(), "m11404");
    // A "no" refuses as well.
    EnvoyDistrict(0).Set(DistrictField::gold, 3000);
    messages.entries.clear();
    // Now the district can afford the price, and the no alone refuses. The messages were cleared
    // so that the list below holds this second deal only.
    messages.answers = {0};
    EXPECT_EQ(ArmyWithdrawalDeal(*db, Ruler(0), 3, 1000), 0);
    EXPECT_EQ(Gold(0), 3000);
    EXPECT_EQ(Ids(), (std::vector<std::string>{"m11396", "m11400", "m11404"}));
}

TEST_F(TribeDeals, AnAttackDealRedirectsTheArmyInTheField) {
    // The army has to be in the field before the deal, because the point is that a running
    // campaign takes the new target at once.
    ASSERT_TRUE(LaunchForeignArmy(*db, 3, 3));
    EnvoyDistrict(1).Set(DistrictField::gold, 5000);
    const int32_t target = CityOf(0);
    // The price is 100. The target is written to the tribe's force as a request and to the army
    // itself, and the move afterwards shows that the army acts on it.
    EXPECT_EQ(HireTribeAttackDeal(*db, Ruler(1), 3, 100, target), 1);
    EXPECT_EQ(Tribe(3).Get(ForeignerField::callBlocked), 1);
    EXPECT_EQ(ForeignForce(3).GetState(ForceStateField::requestForce), 1);
    EXPECT_EQ(ForeignForce(3).GetState(ForceStateField::requestTargetCity), target);
    EXPECT_EQ(Army(3).Get(ForeignerGunzeiField::targetCityId), target);
    MoveForeignArmy(*db, 3, nullptr);
    EXPECT_EQ(tribe::ArmyCity(Army(3)), target);
    // A target that is no city is refused outright.
    EXPECT_EQ(HireTribeAttackDeal(*db, Ruler(1), 3, 100, 40), 0);
    EXPECT_EQ(Gold(1), 4900);
}

TEST_F(TribeDeals, ATribeWithLowStandingNeverApproaches) {
    // The limit lies between 9 and 10: six tribes at 9 give -1, and raising tribe 4 to 10 makes it
    // the one choice.
    for (int t = 0; t < 6; ++t) Tribe(t).Set(ForeignerField::standing, 9, 0);
    EXPECT_EQ(PickApproachingTribe(*db, 0), -1);
    Tribe(4).Set(ForeignerField::standing, 10, 0);
    EXPECT_EQ(PickApproachingTribe(*db, 0), 4);
    Tribe(4).Set(ForeignerField::requiredValue, 3);  // still on its way home
    EXPECT_EQ(PickApproachingTribe(*db, 0), -1);
}

TEST_F(TribeDeals, AnApproachSetsTheCooldownWhateverThePlayerSays) {
    SetParam(378, 0);
    SetParam(452, 100000000);  // the player is always short of food
    SetParam(1021, 6);
    EnvoyDistrict(0).Set(DistrictField::gold, 9000000);
    // Tribe 5 is the only one with enough standing, so the approach cannot come from another.
    for (int t = 0; t < 6; ++t) Tribe(t).Set(ForeignerField::standing, t == 5 ? 60 : 0, 0);
    messages.answers = {0};
    ApproachPlayer(*db, &map);
    // The cooldown is taken from parameter 1021 even though the offer is declined and no gold
    // moves.
    EXPECT_EQ(db->GetProgress(ProgressField::tribeApproachCooldown), 6);
    const std::vector<std::string> ids = Ids();
    ASSERT_GE(ids.size(), 4u);
    EXPECT_EQ(ids[0], "m11418");
    EXPECT_EQ(ids[1], "m11419");
    EXPECT_EQ(ids[2], "m11398");  // a food offer
    EXPECT_EQ(ids.back(), "m11421");
    EXPECT_EQ(Gold(0), 9000000);
}

TEST(NegotiationBackground, CoversTheScreenWithItsProportionsKept) {
    struct Case {
        int32_t w, h;
        BackgroundRect r;
    };
    // The 1024 x 768 picture is scaled by the larger of the two ratios and centred. At 1280 x 720
    // that is 1.25, giving a height of 960 and an offset of (720 - 960) / 2 = -120. At 1280 x 1024
    // the height decides: the width becomes 1365 and the offset -42, the half dropped.
    for (const Case c : {Case{1024, 768, {0, 0, 1024, 768}}, Case{1280, 720, {0, -120, 1280, 960}},
                         Case{1920, 1200, {0, -120, 1920, 1440}}, Case{1280, 1024, {-42, 0, 1365, 1024}}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(NegotiationBackgroundRect(c.w, c.h), c.r);
    }
}

}  // namespace
