// Rewards on a small synthetic world: the check's reasons, the candidates,
// the preview (best item of a kind, effect kinds 4 and 6, skills, worth and
// loyalty clamps), the enabling reasons, the decision's refusals and what the
// player's ruler district hears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/commands/CommandReason.h"
#include "strategy/commands/personnel/Reward.h"
#include "tests/strategy/TestMessages.h"
#include "tests/strategy/commands/CommandWorld.h"

namespace {

// Drives the reward command's check, preview, decision and apply functions against a small world
// whose treasures are first stripped of every owner. Reset rebuilds that world before each test
// and picks one officer of force 0; a test then puts items in the force's store with Stock or, by
// wrapping it in Hand, in an officer's possession. Previews are computed from lists of item ids to
// give and take, while MakeRewardDecision turns the same lists into a RewardDecision that
// ApplyRewardDecision carries out. Some tests fill that struct by hand to reach the apply step
// directly. Messages and sounds are recorded, not judged by ear.
class Reward : public CommandWorld {
protected:
    // The formatter passed here shapes the recorded texts: the tests compare them with bare
    // message numbers such as "10614".
    Reward() : CommandWorld(&FormatId) {}
    void SetUp() override {
        CommandWorld::SetUp();
        InstallGameRules();
        InstallStrategyRules();
        Reset();
    }
    void Reset() {
        BuildWorld(SmallWorldOptions(6, 3), true);
        // The city is read from force 0's first district, so the tests do not depend on which id
        // the world builder gives it. Force 0 must therefore own at least one district with a
        // city.
        city = Force(0).GetDistricts()[0]->GetCity(0)->Get(CityField::id);
        // Clearing after the build keeps anything recorded during setup out of the tests' counts.
        sound.calls.clear();
        messages.entries.clear();
        // Nothing in any store, nobody holds a treasure.
        for (uint32_t i = 0; i < 300; ++i) {
            CItem& t = *db->GetItemElement().GetItem(i);
            if (!t.IsValid()) continue;
            // A treasure can belong to a person or to a force's store, so both owners are cleared.
            // One left over would make the empty-handed case in CheckReasons fail.
            t.SetOwner(-1);
            t.SetOwnerForceId(-1);
        }
        officer = -1;
        // Takes the lowest id that matches and stops there. The ruler is passed over, and officer
        // stays -1 if nobody qualifies.
        for (int p = 0; p < 1300 && officer < 0; ++p)
            if (Person(p).IsValid() && Person(p).IsServing() && Person(p).GetForceId() == 0 && p != Ruler())
                officer = p;
    }
    int32_t Ruler() { return Force(0).Get(ForceField::ruler); }
    CItem& Item(int32_t id) { return *db->GetItemElement().GetItem(static_cast<uint32_t>(id)); }
    // An item of the effect kind and amount, worth and skill, in force 0's store.
    int32_t Stock(int32_t id, int32_t kind, int32_t amount, int32_t worth = 0, int32_t skill = -1) {
        CItem& t = Item(id);
        t.Set(ItemField::effectKind, kind);
        t.Set(ItemField::effectValue, amount);
        t.Set(ItemField::value, worth);
        t.Set(ItemField::grantedSkill, skill);
        t.Set(ItemField::itemKind, 1);
        t.SetOwner(-1);
        t.SetOwnerForceId(0);
        return id;
    }
    // Moves an item from the store to a person. The force owner is cleared first, so the item is
    // never counted both as stock and as a possession.
    int32_t Hand(int32_t id, int32_t to) {
        Item(id).SetOwnerForceId(-1);
        Item(id).SetOwner(to);
        return id;
    }

    int32_t officer = -1;
};

TEST_F(Reward, CheckReasons) {
    CommandReason reason;
    EXPECT_EQ(CheckHoubiCommand(*db, city, &reason), 0);
    EXPECT_STREQ(reason.text.data(), "10614");
    // Without store items but with an equipped officer: available, only he is offered.
    Hand(Stock(0, 1, 5), officer);
    EXPECT_EQ(CheckHoubiCommand(*db, city, &reason), 1);
    EXPECT_EQ(ListRewardCandidates(*db, city), (std::vector<int32_t>{officer}));
    // The second argument is the number of items in the store. It is 0 here because the only item
    // is in the officer's hands, so giving is refused while taking is allowed.
    EXPECT_EQ(RewardGiveReason(officer, static_cast<int32_t>(ListStoreItemsSorted(*db, 0).size())), 10616);
    EXPECT_EQ(RewardTakeReason(officer, 1), 0);
    // A store item: every officer present in the force's cities.
    Stock(1, 1, 5);
    EXPECT_EQ(CheckHoubiCommand(*db, city, nullptr), 1);
    EXPECT_GT(ListRewardCandidates(*db, city).size(), 1u);
    EXPECT_EQ(CheckHoubiCommand(*db, 40, &reason), 0);
    // A missing officer is reported even though three changes are pending; with an officer chosen,
    // zero changes is the reason.
    EXPECT_EQ(RewardDecideReason(-1, 3), 5005);
    EXPECT_EQ(RewardDecideReason(officer, 0), 10618);
    EXPECT_EQ(RewardGiveReason(-1, 3), 5005);
}

TEST_F(Reward, PreviewCountsOnlyTheBestItemOfAKind) {
    const int32_t war = Person(officer).GetAbility(1);
    Hand(Stock(0, 1, 5), officer);
    const int32_t withFive = Person(officer).GetAbility(1);
    Stock(1, 1, 3);
    Stock(2, 1, 9);
    struct Case {
        std::vector<int32_t> give, take;
        int32_t after;
    };
    // Abilities count the best item, not the sum. If war is 70 bare, withFive is 75 and the four
    // rows expect 75, 79, 70 and 73. The rows share one world, so abilityBefore also shows that a
    // preview leaves the officer unchanged.
    const Case cases[] = {
        {{1}, {}, withFive},         // a smaller one adds nothing
        {{2}, {}, withFive - 5 + 9}, // a larger one replaces the best
        {{}, {0}, withFive - 5},     // taking the only one
        {{1}, {0}, withFive - 5 + 3},
    };
    (void)war;
    for (const Case& c : cases) {
        const RewardPreview p = PreviewReward(*db, officer, c.give, c.take);
        EXPECT_EQ(p.abilityBefore[1], withFive);
        EXPECT_EQ(p.abilityAfter[1], c.after);
    }
}

TEST_F(Reward, PreviewMarksSkillsAndEffectsAndLoyalty) {
    // Skills 3 and 4 are cleared on the person, so the items alone decide whether he has them.
    Person(officer).Set(PersonField::skills, 0, 3);
    Person(officer).Set(PersonField::skills, 0, 4);
    Hand(Stock(0, 4, 0, 10, 3), officer);  // sure retreat, skill 3
    Stock(1, 6, 0, 20, 4);                 // longer life, skill 4
    Person(officer).Set(PersonField::loyalty, 95);
    const RewardPreview p = PreviewReward(*db, officer, std::vector<int32_t>{1}, std::vector<int32_t>{0});
    EXPECT_TRUE(p.retreatBefore);
    EXPECT_FALSE(p.retreatAfter);
    EXPECT_FALSE(p.longevityBefore);
    EXPECT_TRUE(p.longevityAfter);
    EXPECT_EQ(p.skillChange[3], 2);  // lost with the item
    EXPECT_EQ(p.skillChange[4], 1);  // gained
    // Worth given, minus 5 for the item taken, minus that item's worth: 20 - 5 - 10 = 5.
    EXPECT_EQ(p.worthBalance, 20 - 5 - 10);
    EXPECT_EQ(p.ownedBefore, 1);
    EXPECT_EQ(p.ownedAfter, 1);
    ASSERT_TRUE(p.loyaltyApplies);
    EXPECT_EQ(p.loyaltyChange, 5);
    EXPECT_EQ(p.loyaltyBefore, 95);
    EXPECT_EQ(p.loyaltyAfter, 100);  // shown within 0..100
}

TEST_F(Reward, TakingCostsFiveEvenWithoutWorth) {
    Hand(Stock(0, 1, 5, 0), officer);
    // With nothing given and a worth of 0, the balance is 0 - 5 - 0 = -5.
    EXPECT_EQ(PreviewReward(*db, officer, {}, std::vector<int32_t>{0}).worthBalance, -5);
}

TEST_F(Reward, ApplyMovesItemsAndLoyaltyWithinTheStoredRange) {
    Hand(Stock(0, 1, 5, 10), officer);
    Stock(1, 2, 4, 100);
    // Stored loyalty may exceed the 100 shown in a preview. Starting at 250, a gain of 5 or more
    // must stop at 255.
    Person(officer).Set(PersonField::loyalty, 250);
    RewardDecision d;
    ASSERT_TRUE(MakeRewardDecision(*db, officer, std::vector<int32_t>{1, 1}, std::vector<int32_t>{0}, d));
    EXPECT_EQ(d.giveCount, 1);  // listed twice: once
    EXPECT_EQ(d.worthBalance, 100 - 5 - 10);
    ApplyRewardDecision(*db, d);
    EXPECT_EQ(Item(1).Get(ItemField::ownerPersonId), officer);
    EXPECT_TRUE(IsFieldNone(ItemField::ownerPersonId, Item(0).Get(ItemField::ownerPersonId)));
    // The item taken goes back to force 0's store instead of becoming ownerless.
    EXPECT_EQ(Item(0).Get(ItemField::ownerForceId), 0);
    EXPECT_EQ(Person(officer).Get(PersonField::loyalty), 255);
    // A computer district: nothing said.
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(Reward, AnItemInBothListsRefusesAndChangesNothing) {
    Hand(Stock(0, 1, 5, 10), officer);
    RewardDecision d;
    EXPECT_FALSE(MakeRewardDecision(*db, officer, std::vector<int32_t>{0}, std::vector<int32_t>{0}, d));
    // The same conflict is now built by hand, because applying must refuse it without relying on
    // MakeRewardDecision. The -50 would show in the loyalty if any part were carried out.
    d.officer = officer;
    d.give[0] = 0;
    d.giveCount = 1;
    d.take[0] = 0;
    d.takeCount = 1;
    d.loyaltyChange = -50;
    const int32_t loyalty = Person(officer).Get(PersonField::loyalty);
    ApplyRewardDecision(*db, d);
    EXPECT_EQ(Person(officer).Get(PersonField::loyalty), loyalty);
    EXPECT_EQ(Item(0).Get(ItemField::ownerPersonId), officer);
    // Counts beyond the lists are clamped; ids naming nothing are skipped.
    RewardDecision wild;
    wild.officer = officer;
    wild.give.fill(999);
    wild.giveCount = 100000;
    wild.takeCount = -3;
    ApplyRewardDecision(*db, wild);
    EXPECT_EQ(Item(0).Get(ItemField::ownerPersonId), officer);
}

TEST_F(Reward, PlayersDistrictHearsTheOfficer) {
    Force(0).Set(ForceField::isPlayer, 1);
    // The officer speaks only for the player's district, so this must hold before silence or
    // speech can be tested.
    ASSERT_EQ(Person(officer).Get(PersonField::district), GetPlayerDistrictId(*db));
    struct Case {
        int32_t balance, change, loyalty;
        int sound;
        const char* message;
    };
    // A positive balance, an even one and a loss each have their own reaction, but a loss from
    // loyalty 120 still gets the even one: 120 - 5 = 115 stays high, whereas 60 - 5 = 55 brings
    // the complaint.
    const Case cases[] = {{10, 10, 50, 19, "10619"}, {0, 0, 50, 18, "10622"}, {-5, -5, 120, 18, "10622"},
                          {-5, -5, 60, 22, "10625"}};
    for (const Case& c : cases) {
        sound.calls.clear();
        messages.entries.clear();
        Person(officer).Set(PersonField::loyalty, c.loyalty);
        RewardDecision d;
        // Only the figures are set and no items are listed, so each row tests the choice of
        // reaction by itself.
        d.officer = officer;
        d.worthBalance = c.balance;
        d.loyaltyChange = c.change;
        d.receivingForce = 0;
        ApplyRewardDecision(*db, d);
        ASSERT_FALSE(sound.SoundsPlayed().empty());
        EXPECT_EQ(sound.SoundsPlayed().front(), c.sound);
        ASSERT_EQ(messages.entries.size(), 1u);
        EXPECT_EQ(messages.entries[0].text, c.message);
    }
}

}  // namespace
