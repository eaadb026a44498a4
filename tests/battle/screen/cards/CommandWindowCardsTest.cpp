// The command windows' cards on the battle screen: each side's window shows
// one army's cards in its rows (the player's side full at the lower corner,
// the other compact at the upper one), the rest stay hidden; the cards follow
// a display change, the windows' hiding, a unit leaving the battle and an army
// left without rows.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "../effects/EffectsKit.h"
#include "battle/screen/BattleScreen.h"
#include "battle/screen/cards/CommandWindowCards.h"
#include "battle/units/UnitFormation.h"
#include "platform/Clock.h"

using namespace battle;
using namespace battle::screen;

namespace {

class CommandWindowCardsTest : public ScreenEffectsWorld {
protected:
    // The units of a side's army in slot order (the order their cards were handed over).
    std::vector<int32_t> Army(int32_t side, int32_t army) {
        std::vector<int32_t> out;
        for (int32_t slot = 0; slot < 32; ++slot)
            if (const CUnitFormation* u = Unit(slot); u && u->side == side && u->armySlot % 10 == army) out.push_back(slot);
        return out;
    }
    std::map<int32_t, int32_t> ArmySizes(int32_t side) {
        std::map<int32_t, int32_t> out;
        for (int32_t slot = 0; slot < 32; ++slot)
            if (const CUnitFormation* u = Unit(slot); u && u->side == side) ++out[u->armySlot % 10];
        return out;
    }
    const CommandWindowCards& W() { return screen->CardWindows(); }
    BtlUnitCard* Card(int32_t slot) { return screen->Cards().Card(slot); }
    void Frame() {
        platform::AdvanceVirtualClock(50);
        harness->Frame();
    }
    // Every card of a side stands in its row when its army is the window's, hidden otherwise.
    void ExpectRows(int32_t side, Vec2 origin, bool full) {
        const int32_t current = W().CurrentArmy(side);
        for (auto [army, n] : ArmySizes(side)) {
            const std::vector<int32_t> slots = Army(side, army);
            for (size_t i = 0; i < slots.size(); ++i) {
                BtlUnitCard* c = Card(slots[i]);
                ASSERT_NE(c, nullptr) << slots[i];
                if (army != current) {
                    EXPECT_FALSE(c->Shown()) << "slot " << slots[i] << " of army " << army;
                    EXPECT_EQ(W().RowOf(slots[i]), -1);
                    continue;
                }
                const int32_t row = static_cast<int32_t>(i);
                EXPECT_EQ(W().RowOf(slots[i]), row);
                EXPECT_TRUE(c->Shown()) << slots[i];
                const int32_t x = origin.x + 58 * row + (full ? 118 : 102), y = origin.y + (full ? 19 : 4);
                EXPECT_EQ(c->Position().x, x) << "slot " << slots[i] << " row " << row;
                EXPECT_EQ(c->Position().y, y) << "slot " << slots[i] << " row " << row;
                EXPECT_EQ(c->Background()->Priority(), 1281);
            }
        }
    }
};

TEST_F(CommandWindowCardsTest, RowPositionsOfBothModes) {
    const struct {
        bool full;
        int32_t n, x, y;
    } cases[] = {{true, 0, 118, 19}, {true, 5, 408, 19}, {false, 0, 102, 4}, {false, 3, 276, 4}};
    for (const auto& c : cases) {
        const Vec2 p = CardRowPosition(c.full, c.n);
        EXPECT_EQ(p.x, c.x) << c.full << " " << c.n;
        EXPECT_EQ(p.y, c.y) << c.full << " " << c.n;
    }
}

TEST_F(CommandWindowCardsTest, EachWindowShowsOneArmysCardsInItsRows) {
    Open(false);
    ASSERT_EQ(S().playerSideMask, 1);
    EXPECT_TRUE(W().FullMode(0));
    EXPECT_FALSE(W().FullMode(1));
    // The player's window opens on his first commanded army, the other window on army 0.
    EXPECT_EQ(W().CurrentArmy(0), S().firstRulerSlot % 10);
    ASSERT_FALSE(Army(0, W().CurrentArmy(0)).empty());
    // 1024 x 576 has no margins: the full window at (0, 576 - 164), the compact one at (1024 - 532, 0).
    EXPECT_EQ(W().Origin(0).x, 0);
    EXPECT_EQ(W().Origin(0).y, 412);
    EXPECT_EQ(W().Origin(1).x, 492);
    EXPECT_EQ(W().Origin(1).y, 0);
    ExpectRows(0, {0, 412}, true);
    ExpectRows(1, {492, 0}, false);
}

TEST_F(CommandWindowCardsTest, TheCardsFollowADisplayChangeAndTheWindowsHiding) {
    Open(false);
    screen->ChangeDisplaySize(1920, 1200);
    // Margins of 2.5 %: 48 and 30.
    ExpectRows(0, {48, 1200 - 30 - 164}, true);
    ExpectRows(1, {1920 - 48 - 532, 30}, false);
    screen->ShowBattleWindows(false);
    for (int32_t slot = 0; slot < 32; ++slot)
        if (BtlUnitCard* c = Card(slot)) {
            EXPECT_FALSE(c->Shown()) << slot;
        }
    screen->ShowBattleWindows(true);
    ExpectRows(0, {48, 1006}, true);
    // Frames keep the rows where they are.
    Frame();
    Frame();
    ExpectRows(0, {48, 1006}, true);
    ExpectRows(1, {1340, 30}, false);
}

TEST_F(CommandWindowCardsTest, AUnitLeavingTheBattleGivesUpItsRowAndTheRowsCloseUp) {
    Open(false);
    // The side and army with the most units.
    int32_t side = -1, army = -1;
    size_t most = 0;
    for (int32_t s = 0; s < 2; ++s)
        for (auto [a, n] : ArmySizes(s))
            if (a == W().CurrentArmy(s) && static_cast<size_t>(n) > most) side = s, army = a, most = n;
    ASSERT_GE(most, 2u) << "an army of two units or more";
    const std::vector<int32_t> slots = Army(side, army);
    const VxPoint first = Card(slots[0])->Position();
    Unit(slots[0])->flags |= 0x80;  // gone from the battle
    Frame();
    EXPECT_EQ(W().RowOf(slots[0]), -1);
    if (BtlUnitCard* gone = Card(slots[0])) {
        EXPECT_FALSE(gone->Shown());
    }
    EXPECT_EQ(W().RowOf(slots[1]), 0);
    EXPECT_EQ(Card(slots[1])->Position().x, first.x);
    EXPECT_EQ(Card(slots[1])->Position().y, first.y);
    for (size_t i = 2; i < slots.size(); ++i) EXPECT_EQ(W().RowOf(slots[i]), static_cast<int32_t>(i) - 1);
}

TEST_F(CommandWindowCardsTest, AnArmyLeftWithoutRowsGivesWayAndTheNextArmyButtonFollows) {
    Open(false);
    int32_t side = -1;
    for (int32_t s = 0; s < 2 && side < 0; ++s)
        if (ArmySizes(s).size() >= 2) side = s;
    if (side < 0) GTEST_SKIP() << "no side of two armies in this battle";
    ASSERT_TRUE(W().NextArmyEnabled(side));
    const int32_t before = W().CurrentArmy(side);
    // Every unit of the current army leaves.
    for (int32_t slot : Army(side, before)) Unit(slot)->flags |= 0x80;
    Frame();
    const int32_t now = W().CurrentArmy(side);
    EXPECT_NE(now, before);
    EXPECT_FALSE(Army(side, now).empty());
    const Vec2 o = W().Origin(side);
    ExpectRows(side, o, W().FullMode(side));
}

TEST_F(CommandWindowCardsTest, AQuickBattlePlacesNothingAndTheEndForgetsTheCards) {
    Open(true);
    EXPECT_EQ(screen->Cards().Count(), 0);
    for (int32_t slot = 0; slot < 32; ++slot) EXPECT_EQ(W().RowOf(slot), -1);
    harness->Release();
    harness->SetPresentation(nullptr);
    screen.reset();
    Open(false);
    int32_t rows = 0;
    for (int32_t slot = 0; slot < 32; ++slot) rows += W().RowOf(slot) >= 0 ? 1 : 0;
    EXPECT_GT(rows, 0);
    harness->Release();
    for (int32_t slot = 0; slot < 32; ++slot) EXPECT_EQ(W().RowOf(slot), -1) << slot;
}

// The rules' stronghold counts and side panel values reach the command windows through
// the screen's presentation relay while a shown battle stands; the presentation
// behind still hears them, and a quick battle leaves the windows alone.
TEST_F(CommandWindowCardsTest, TheRulesCountsAndPanelValuesReachTheWindows) {
    RecordingBattlePresentation behind;
    SetBattlePresentation(&behind);
    Open(false);
    IBattlePresentation& p = GetBattlePresentation();
    ASSERT_NE(&p, &behind) << "the screen's relay stands in front";
    p.AddCommandWindowCount(0, 1);
    p.AddCommandWindowCount(0, 1);
    p.AddCommandWindowCount(1, -1);
    p.AddCommandWindowCount(2, 5);  // no such side
    p.SetSidePanelValue(1, 7);
    p.SetSidePanelValue(-1, 9);
    EXPECT_EQ(W().Count(0), 2);
    EXPECT_EQ(W().Count(1), -1);
    EXPECT_EQ(W().SidePanelValue(0), 0);
    EXPECT_EQ(W().SidePanelValue(1), 7);
    EXPECT_EQ(behind.Of("count").size(), 4u);
    EXPECT_EQ(behind.Of("panel").size(), 2u);
    harness->Release();
    EXPECT_EQ(W().Count(0), 0);
    EXPECT_EQ(W().SidePanelValue(1), 0);
    harness->SetPresentation(nullptr);
    screen.reset();
    SetBattlePresentation(&behind);
    Open(true);
    GetBattlePresentation().AddCommandWindowCount(0, 3);
    EXPECT_EQ(W().Count(0), 0) << "a quick battle's counts stay with the rules";
    harness->Release();
    SetBattlePresentation(nullptr);
}

}  // namespace
