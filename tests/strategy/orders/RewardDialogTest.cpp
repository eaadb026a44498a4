// The reward dialog on the headless display over the sample world: the pulse of the
// changing skill icons, the decide button's narrations (5005, 10618), a give mode
// click-through with two treasures, a take costing 5 + worth, the runner reopening with
// the new ownership, and cancels that change nothing.
#include <algorithm>

#include "data/records/Force.h"
#include "data/records/Item.h"
#include "strategy/commands/personnel/Reward.h"
#include "strategy/dialogs/orders/OrderCommandServices.h"
#include "strategy/dialogs/orders/RewardDialog.h"
#include "strategy/screen/MainScreenBase.h"
#include "tests/strategy/orders/OrderDialogWorld.h"

namespace {

TEST(RewardPulse, RisesAndFallsWithinOnePointSixSeconds) {
    const std::pair<uint32_t, int32_t> cases[] = {{0, 40},    {400, 64},  {800, 88},   {1200, 64},         {1599, 40},
                                                  {1600, 40}, {2400, 88}, {100, 46},   {0xFFFFFFFFu, 82}};
    for (const auto& [ms, level] : cases) EXPECT_EQ(RewardPulseLevel(ms), level) << ms;
}

class RewardDialogTest : public OrderDialogWorld {
protected:
    void SetUp() override {
        OrderDialogWorld::SetUp();
        force = City(city)->GetForceId();
        // An empty store and nobody holding a treasure, then two treasures in the store.
        for (uint32_t i = 0; i < 300; ++i) {
            CItem* t = db->GetItemElement().GetItem(i);
            if (!t || !t->IsValid()) continue;
            t->SetOwner(-1);
            t->SetOwnerForceId(-1);
        }
        first = Stock(10, 1, 5, 3);
        second = Stock(11, 2, 4, 2);
    }
    CItem& Item(int32_t id) { return *db->GetItemElement().GetItem(static_cast<uint32_t>(id)); }
    int32_t Stock(int32_t id, int32_t kind, int32_t amount, int32_t worth) {
        CItem& t = Item(id);
        t.Set(ItemField::effectKind, kind);
        t.Set(ItemField::effectValue, amount);
        t.Set(ItemField::value, worth);
        t.Set(ItemField::grantedSkill, -1);
        t.Set(ItemField::itemKind, 1);
        t.SetOwner(-1);
        t.SetOwnerForceId(force);
        return id;
    }
    void Open(CHoubiCmdDialog& d) {
        OpenOrderDialog(d, CommandDialogShape{kRewardDialogWidth, kRewardDialogHeight, kRewardDialogScreen, kRewardHelpTopic},
                        city);
    }
    void Click(const VxRect& r) { ClickCentre(r); }
    // An officer whose loyalty applies (not the ruler), on offer in the dialog.
    int32_t Candidate(CHoubiCmdDialog& d) {
        for (int32_t id : d.Officers().Ids())
            if (id != Force(force)->Get(ForceField::ruler) && d.Officers().ButtonRectOf(id).w > 0) return id;
        return d.Officers().Ids().empty() ? -1 : d.Officers().Ids().front();
    }
    int32_t force = -1, first = -1, second = -1;
};

// Without an officer decide waits with 5005; with one but nothing chosen, 10618; the
// give mode is chosen when the store has treasures.
TEST_F(RewardDialogTest, TheDecideButtonNamesWhatIsMissing) {
    CHoubiCmdDialog d(*db);
    Open(d);
    ASSERT_GE(d.Officers().Count(), 1);
    EXPECT_EQ(Narration(d), "m5005");
    EXPECT_EQ(d.CurrentMode(), CHoubiCmdDialog::kNoMode);
    const int32_t officer = Candidate(d);
    Click(d.Officers().ButtonRectOf(officer));
    EXPECT_EQ(d.Officer(), officer);
    EXPECT_EQ(d.CurrentMode(), CHoubiCmdDialog::kGive);
    EXPECT_FALSE(d.ModeButton(1).IsEnabled()) << "he owns nothing to take";
    EXPECT_EQ(std::string(d.ModeButton(1).Narration(false)), "m10617");
    EXPECT_EQ(Narration(d), "m10618");
    EXPECT_EQ(d.Store().Count(), 2);
    Click(d.Store().ButtonRectOf(first));
    EXPECT_EQ(Narration(d), "enabled");
    EXPECT_EQ(d.Store().Selected(), std::vector<int32_t>{first});
    d.Destroy();
}

// Two treasures given (the changing skill icons pulse while they are chosen): he owns
// them afterwards, his loyalty rose by their worth, and the runner reopens with the new
// ownership: the store is empty and the take mode offers both.
TEST_F(RewardDialogTest, TwoTreasuresGivenAreOwnedAndTheRunnerReopens) {
    Item(first).Set(ItemField::grantedSkill, 3);
    int32_t officer = -1;
    VxRect officerRect{}, firstRect{}, secondRect{}, decide{};
    {
        CHoubiCmdDialog d(*db);
        Open(d);
        officer = Candidate(d);
        officerRect = d.Officers().ButtonRectOf(officer);
        Click(officerRect);
        firstRect = d.Store().ButtonRectOf(first);
        secondRect = d.Store().ButtonRectOf(second);
        decide = d.ButtonRect(CVexorDialog::kDecide);
        Click(firstRect);
        Click(secondRect);
        const bool held = Person(officer).HasSkill(3);
        EXPECT_EQ(d.SkillPulses(3), !held) << "a skill gained with a treasure pulses";
        EXPECT_FALSE(d.SkillPulses(4));
        if (!held) {
            const uint32_t level = static_cast<uint32_t>(RewardPulseLevel(GetDisplayManager()->Now()));
            d.OnTimer(kRewardTimerId, 1);
            EXPECT_EQ(d.SkillColour(3), 0x40000000u | level << 16 | level << 8 | level);
        }
        EXPECT_EQ(d.SkillColour(4), 0x40404040u);
        d.Destroy();
    }
    ASSERT_GE(officer, 0);
    const int32_t loyalty = Person(officer).Get(PersonField::loyalty);
    RewardDecision expected;
    ASSERT_TRUE(MakeRewardDecision(*db, officer, std::vector<int32_t>{first, second}, {}, expected));
    EXPECT_EQ(expected.worthBalance, 5);
    const VxPoint o = Centre(officerRect), a = Centre(firstRect), b = Centre(secondRect), ok = Centre(decide);
    ClickIn(100, o.x, o.y);
    ClickIn(300, a.x, a.y);
    ClickIn(500, b.x, b.y);
    ClickIn(700, ok.x, ok.y);
    ClickIn(720, ok.x, ok.y);  // a double click gives once
    // The fresh dialog: the officer again, then a cancel.
    ClickIn(1500, o.x, o.y);
    KeyIn(1800, platform::vk::Escape);
    EXPECT_EQ(RunHoubiCmdDialog(*db, nullptr, nullptr, city), 1);
    EXPECT_EQ(Item(first).GetOwnerId(), officer);
    EXPECT_EQ(Item(second).GetOwnerId(), officer);
    EXPECT_EQ(Person(officer).Get(PersonField::loyalty), std::clamp(loyalty + expected.loyaltyChange, 0, 255));
    if (expected.loyaltyChange == 0) {
        EXPECT_FALSE(PreviewReward(*db, officer, {}, {}).loyaltyApplies);
    }
    // The reopened dialog offers only taking now.
    CHoubiCmdDialog d(*db);
    Open(d);
    EXPECT_EQ(d.Officers().Ids(), std::vector<int32_t>{officer}) << "only officers holding a treasure";
    Step(10);
    Click(d.Officers().ButtonRectOf(officer));
    EXPECT_EQ(d.Store().Count(), 0);
    EXPECT_EQ(d.CurrentMode(), CHoubiCmdDialog::kTake);
    EXPECT_EQ(d.Owned().Count(), 2);
    EXPECT_FALSE(d.ModeButton(0).IsEnabled());
    EXPECT_EQ(std::string(d.ModeButton(0).Narration(false)), "m10616");
    d.Destroy();
}

// A taken treasure costs 5 + its worth in the decision, even at worth 0.
TEST_F(RewardDialogTest, ATakenTreasureCostsFivePlusItsWorth) {
    for (const int32_t worth : {0, 4}) {
        CHoubiCmdDialog probe(*db);
        Open(probe);
        const int32_t officer = Candidate(probe);
        probe.Destroy();
        Item(first).Set(ItemField::value, worth);
        Item(first).SetOwnerForceId(-1);
        Item(first).SetOwner(officer);
        CHoubiCmdDialog d(*db);
        Open(d);
        Click(d.Officers().ButtonRectOf(officer));
        ASSERT_EQ(d.Owned().Count(), 1) << worth;
        Click(d.ModeButton(1).GetAbsoluteRect());
        EXPECT_EQ(d.CurrentMode(), CHoubiCmdDialog::kTake);
        Click(d.Owned().ButtonRectOf(first));
        ASSERT_EQ(Narration(d), "enabled");
        d.OnDecide();
        EXPECT_EQ(d.Result(), 1);
        EXPECT_EQ(d.GetDecision().takeCount, 1);
        EXPECT_EQ(d.GetDecision().worthBalance, -(5 + worth)) << worth;
        EXPECT_EQ(Item(first).GetOwnerId(), officer) << "nothing changes before the dialog closed";
        d.Destroy();
        Item(first).SetOwner(-1);
        Item(first).SetOwnerForceId(force);
    }
}

// Cancel, Escape, a right click and the command table's row: nothing changes.
TEST_F(RewardDialogTest, CancelsChangeNothingAndTheRowRunsTheDialog) {
    InstallOrderCommands();
    CommandRunnerFn run = GetCommandRunner(33);
    ASSERT_NE(run, nullptr);
    const std::vector<uint8_t> before = SaveBody();
    KeyIn(200, platform::vk::Escape);
    run(*db, nullptr, nullptr, city);
    EXPECT_EQ(SaveBody(), before);
    ClickIn(200, 500, 300, 0, platform::MouseButton::Right);
    EXPECT_EQ(RunHoubiCmdDialog(*db, nullptr, nullptr, city), 0);
    EXPECT_EQ(SaveBody(), before);
    RemoveOrderCommands();
    EXPECT_EQ(GetCommandRunner(33), nullptr);
}

}  // namespace

namespace {

// Whether every double-byte character of the text is whole (a lead byte has its trail).
bool WholeCharacters(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<uint8_t>(text[i]);
        if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) {
            if (i + 1 >= text.size()) return false;
            ++i;
        }
    }
    return true;
}

// An officer named at the names' full byte length (two double-byte characters each),
// and one given longer names than the record holds, show in the target panel with whole
// characters only.
TEST_F(RewardDialogTest, ANameAtItsFullLengthShowsWithWholeCharacters) {
    struct Case {
        const char* family;
        const char* given;
    };
    const Case cases[] = {{"\x88\xA2\x88\xA3", "\x88\xA4\x88\xA5"}, {"\x88\xA2\x88\xA3\x88\xA4", "\x88\xA5\x88\xA6\x88\xA7"}};
    for (const Case& c : cases) {
        int32_t officer = -1;
        VxRect officerRect{};
        {
            CHoubiCmdDialog probe(*db);
            Open(probe);
            officer = Candidate(probe);
            ASSERT_GE(officer, 0);
            officerRect = probe.Officers().ButtonRectOf(officer);
            probe.Destroy();
        }
        Person(officer).SetText(PersonField::familyName, c.family);
        Person(officer).SetText(PersonField::givenName, c.given);
        CHoubiCmdDialog d(*db);
        Open(d);
        Click(d.Officers().ButtonRectOf(officer));
        const std::string shown = d.Panel(0).ItemText(CParamView2::kValue);
        EXPECT_EQ(shown, std::string(Person(officer).GetFullName())) << c.family;
        EXPECT_EQ(shown.size(), 8u) << "both names at their full length";
        EXPECT_TRUE(WholeCharacters(shown)) << c.family;
        d.OnCancel();
        d.Destroy();
        Step(30);
    }
}

}  // namespace
