// The reward dialog on the headless display over the sample world: the pulse of the
// changing skill icons, the decide button's narrations (5005, 10618), a give mode
// click-through with two treasures, a take costing 5 + worth, the runner reopening with
// the new ownership (the screen clear again once it closed), and cancels that change
// nothing.
#include <algorithm>

#include "data/records/Force.h"
#include "data/records/Item.h"
#include "graphics/sprite/ScreenEffect.h"
#include "graphics/sprite/SpriteScreen.h"
#include "strategy/commands/personnel/Reward.h"
#include "strategy/dialogs/orders/OrderCommandServices.h"
#include "strategy/dialogs/orders/RewardDialog.h"
#include "strategy/screen/MainScreenBase.h"
#include "tests/strategy/orders/OrderDialogWorld.h"
#include "ui/widgets/Balloon.h"

namespace {

TEST(RewardPulse, RisesAndFallsWithinOnePointSixSeconds) {
    const std::pair<uint32_t, int32_t> cases[] = {{0, 40},    {400, 64},  {800, 88},   {1200, 64},         {1599, 40},
                                                  {1600, 40}, {2400, 88}, {100, 46},   {0xFFFFFFFFu, 82}};
    for (const auto& [ms, level] : cases) EXPECT_EQ(RewardPulseLevel(ms), level) << ms;
}

// Every pairing of holding a skill and its change in the preview: the frame, the text
// style and the pulse of the icon.
TEST(RewardSkillIcons, TheLookFollowsHoldingAndTheChange) {
    struct Case {
        bool held;
        int32_t change;
        char marker;
        int32_t style;
        bool pulses;
    };
    const Case cases[] = {
        {false, 0, '*', 9, false}, {false, 1, '&', 8, true}, {false, 2, '*', 9, false},
        {true, 0, '&', 8, false},  {true, 1, '&', 8, false}, {true, 2, '%', 8, true},
    };
    for (const Case& c : cases) {
        const RewardSkillLook look = RewardSkillIconLook(c.held, c.change);
        EXPECT_EQ(look.marker, c.marker) << c.held << " " << c.change;
        EXPECT_EQ(look.textStyle, c.style) << c.held << " " << c.change;
        EXPECT_EQ(look.pulses, c.pulses) << c.held << " " << c.change;
    }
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
    // The fresh dialog opened as the first one closed: once both are gone the screen is
    // clear again.
    Step(40);
    ASSERT_NE(display_.CurrentScreen(), nullptr);
    EXPECT_EQ(display_.CurrentScreen()->Effect(0).NestCount(), 0);
    EXPECT_EQ(display_.CurrentScreen()->Effect(0).Level(), 0) << "no dimming is left over";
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

// The skill grid: each icon carries its skill's name on a marker frame. A skill he lacks
// shows the lacking frame, one a chosen treasure would give him the held frame and
// pulses, one he would lose with a taken treasure the lost frame and pulses. The pointer
// resting on an icon shows the skill's balloon; moving off hides it.
TEST_F(RewardDialogTest, SkillIconsShowTheirFramesAndTheirBalloons) {
    BalloonHolder holder;
    ASSERT_TRUE(CreateBalloonInfo(holder, &zngl::GetDefaultAllocator()));
    InstallBalloonHooks(&holder);
    int32_t officer = -1;
    {
        CHoubiCmdDialog probe(*db);
        Open(probe);
        officer = Candidate(probe);
        probe.Destroy();
    }
    ASSERT_GE(officer, 0);
    // Two skills he lacks: one a store treasure gives, one a treasure of his carries.
    std::vector<int32_t> lacking;
    for (int32_t n = 0; n < kRewardSkillCount && lacking.size() < 2; ++n)
        if (!Person(officer).HasSkill(n)) lacking.push_back(n);
    ASSERT_EQ(lacking.size(), 2u);
    const int32_t gained = lacking[0], lost = lacking[1];
    Item(first).Set(ItemField::grantedSkill, gained);
    Item(second).Set(ItemField::grantedSkill, lost);
    Item(second).SetOwnerForceId(-1);
    Item(second).SetOwner(officer);
    ASSERT_TRUE(Person(officer).HasSkill(lost));
    ASSERT_EQ(Person(officer).GetSkill(lost), 0) << "held through the treasure only";

    CHoubiCmdDialog d(*db);
    Open(d);
    const auto glyph = [&](int32_t n) {
        const marker::Glyph* g = d.SkillIcon(n).Label().CurrentGlyph();
        return g ? g->character : '\0';
    };
    // The frame's inside near its left edge, half way down (the name stands on its own
    // sprite): each look has its own colour there.
    const auto edge = [&](int32_t n) {
        const CVexorSurface* s = d.SkillIcon(n).FrameSurface();
        return s ? *s->PixelAt(4, s->height / 2) : 0u;
    };
    for (int32_t n = 0; n < kRewardSkillCount; ++n) {
        EXPECT_EQ(d.SkillIcon(n).Id(), kRewardSkillIconId + n);
        const CSkill* skill = db->GetSkillElement().GetSkill(static_cast<uint32_t>(n));
        ASSERT_NE(skill, nullptr);
        EXPECT_EQ(std::string(d.SkillIcon(n).Label().Text()), std::string(skill->GetText(SkillField::name))) << n;
        EXPECT_EQ(glyph(n), '*') << "no officer yet: " << n;
    }
    const uint32_t lackingEdge = edge(gained);
    EXPECT_NE(lackingEdge >> 24, 0u) << "the lacking frame drew";

    Click(d.Officers().ButtonRectOf(officer));
    EXPECT_EQ(glyph(gained), '*');
    EXPECT_EQ(glyph(lost), '&') << "held through his treasure";
    EXPECT_EQ(d.SkillIcon(lost).Label().TextStyle(), 8);
    EXPECT_EQ(d.SkillIcon(gained).Label().TextStyle(), 9);
    const uint32_t heldEdge = edge(lost);
    EXPECT_NE(heldEdge >> 24, 0u);
    EXPECT_NE(heldEdge, lackingEdge) << "held and lacking frames differ";

    Click(d.Store().ButtonRectOf(first));
    EXPECT_EQ(glyph(gained), '&');
    EXPECT_TRUE(d.SkillPulses(gained));
    EXPECT_EQ(edge(gained), heldEdge);
    EXPECT_FALSE(d.SkillPulses(lost));

    Click(d.ModeButton(1).GetAbsoluteRect());
    ASSERT_EQ(d.CurrentMode(), CHoubiCmdDialog::kTake);
    Click(d.Owned().ButtonRectOf(second));
    EXPECT_EQ(glyph(lost), '%') << "lost with the taken treasure";
    EXPECT_TRUE(d.SkillPulses(lost));
    const uint32_t lostEdge = edge(lost);
    EXPECT_NE(lostEdge, heldEdge);
    EXPECT_NE(lostEdge, lackingEdge);
    const uint32_t level = static_cast<uint32_t>(RewardPulseLevel(GetDisplayManager()->Now()));
    d.OnTimer(kRewardTimerId, 1);
    EXPECT_EQ(d.SkillColour(lost), 0x40000000u | level << 16 | level << 8 | level);

    // The balloon over the icon of the gained skill, then away from the grid.
    const VxPoint at = Centre(d.SkillIcon(gained).GetAbsoluteRect());
    MoveIn(0, at.x - 3, at.y);
    MoveIn(20, at.x, at.y);
    Step(4);
    EXPECT_EQ(holder.balloon->Kind(), 15) << "the skill card";
    EXPECT_TRUE(holder.balloon->IsVisible());
    const VxPoint off = Centre(d.Panel(0).GetAbsoluteRect());
    MoveIn(0, off.x, off.y);
    Step(4);
    EXPECT_FALSE(holder.balloon->IsVisible());
    // Closing while the balloon shows hides it too.
    MoveIn(0, at.x, at.y);
    Step(4);
    EXPECT_TRUE(holder.balloon->IsVisible());
    d.OnCancel();
    d.Destroy();
    EXPECT_FALSE(holder.balloon->IsVisible());
    InstallBalloonHooks(nullptr);
    DestroyBalloonInfo(holder);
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
