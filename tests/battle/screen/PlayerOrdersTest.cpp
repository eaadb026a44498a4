// The player's orders on the battle screen as the program shows it: the screen session
// the program's factory makes (the real picker, the main window's keys and pointer, the
// installed windows and unit cards), the battle AI deciding as in a war, the river
// battlefield with its bridge, 1920 x 1200. Clicks come from the headless input queue and
// the battle runs on the virtual clock.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "ScreenKit.h"
#include "battle/ai/BtlAlgoManager.h"
#include "battle/commands/CommandLog.h"
#include "battle/objects/BattlefieldObjects.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/scene/BattleScene.h"
#include "battle/screen/BattleScreenSession.h"
#include "battle/screen/menus/DelegationMenu.h"
#include "battle/screen/windows/BattleWindowSet.h"
#include "battle/screen/windows/CommandWindow.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitMovement.h"
#include "tests/ui/WidgetHarness.h"
#include "tools/resources/SamplePictures.h"
#include "tools/world/BattleMaps.h"

using namespace battle;
using namespace battle::screen;

namespace {

class OrderWidgets final : public WidgetHarness {
public:
    OrderWidgets(int32_t w, int32_t h) : WidgetHarness(w, h) {}
    void TestBody() override {}
    using WidgetHarness::ClickIn;
    using WidgetHarness::MoveIn;
    using WidgetHarness::Step;
};

// The first map code drawn as the river with its bridge.
int32_t RiverMapCode() {
    for (int32_t code = 0; code < 45; ++code)
        if (world::DesignOfTerrain(GetTerrainNumber(code)) == world::BattleDesign::River) return code;
    return -1;
}

// The river runs through cells 120-123 of the battlefield's height; the bridge spans
// columns 124-131; the player's camp lies south of it (cell row 176), the enemy's north
// (cell row 72).
constexpr int32_t kBridgeColumn = 128, kRiverNear = 124, kRiverFar = 119;

class PlayerOrdersTest : public ScreenWorld {
protected:
    static constexpr int32_t kDisplayW = 1920, kDisplayH = 1200;

    void SetUp() override {
        ScreenWorld::SetUp();
        UseBattleBalance();
        mapCode = RiverMapCode();
        ASSERT_GE(mapCode, 0);
        resources.data = BattlefieldResourcesOf(mapCode, true);
        resources.data[663] = FormationGridTable();
        resources.data[664] = FormationCountTable();
        BuildWarBattleSetup(*db, *setup, war.armySlots, war.plans, mapCode, 0);
    }
    void TearDown() override {
        Close();
        ScreenWorld::TearDown();
    }
    // The battle begun for the ruler of army slot 0 (the attacker) behind the program's
    // screen session, the AI deciding; frames run until the player may give orders.
    void Open() {
        widgets = std::make_unique<OrderWidgets>(kDisplayW, kDisplayH);
        // The battle's sets and the text buttons' skins of the shared sets (the delegation
        // menu's choices and its close button are drawn on them).
        images = std::make_unique<WidgetImageFolder>();
        for (const restools::SampleImageSet& set : SampleBattleImageSets())
            images->AddSet(set.setId, set.firstImageId, set.pictures);
        for (restools::SampleImageSet& set : restools::MakeSampleImageSets())
            if (set.setId == 80 || set.setId == 96) images->AddSet(set.setId, set.firstImageId, std::move(set.pictures));
        ASSERT_TRUE(images->Start());
        BattleScreenParts parts;
        parts.db = db.get();
        parts.displayW = kDisplayW;
        parts.displayH = kDisplayH;
        parts.battleWindows = true;
        session = std::make_unique<BattleScreenSession>(*harness, parts);
        harness->SetPresentation(&session->Presentation());
        harness->SetDirectionPresentation(session->DirectionPresentation());
        HarnessOptions o;
        o.quick = 0;
        o.firstRulerSlot = 0;
        o.ai = 1;
        ASSERT_EQ(harness->Start(*setup, o), 1);
        ASSERT_NE(Screen().InstalledWindows(), nullptr);
        for (int32_t f = 0; f < 2000 && Scene().IsPlayerInputBlocked(); ++f) ASSERT_TRUE(Frame());
        ASSERT_FALSE(Scene().IsPlayerInputBlocked());
    }
    CBattleScreen& Screen() { return session->Screen(); }
    // One program frame: the battle's frame, then the program's (16 ms of the clock, the queued input).
    bool Frame() {
        const int32_t going = Scene().StepBattleFrame(0);
        session->StepProgramFrame();
        return going != 0;
    }
    void Frames(int32_t n) {
        for (int32_t i = 0; i < n; ++i)
            if (!Frame()) return;
    }
    // Runs frames until the battle's tick count has grown by `ticks`.
    void Ticks(int32_t ticks) {
        const int32_t until = S().tickCount + ticks;
        for (int32_t f = 0; f < 100000 && S().tickCount < until; ++f)
            if (!Frame()) return;
    }
    // The display point of a battlefield cell's centre (absolute cell numbers).
    Vec2 CellPoint(int32_t ax, int32_t ay) {
        return UnitPosToMapPoint(harness->View(), &harness->Grid(), CellCentre(harness->Grid().CellAt(ax, ay)));
    }
    VxPoint CardCentre(int32_t unit) {
        BtlUnitCard* card = Screen().Cards().Card(unit);
        if (!card) return {-1, -1};
        const VxRect r = card->Button().GetAbsoluteRect();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    // The pointer goes to the point, rests there a few frames, and the button clicks.
    void ClickAt(Vec2 p, platform::MouseButton b = platform::MouseButton::Left) {
        widgets->MoveIn(0, p.x, p.y);
        Frames(4);
        widgets->ClickIn(0, p.x, p.y, 0, b);
        Frames(4);
    }
    void ClickView(const CView& v) {
        const VxRect r = v.GetAbsoluteRect();
        ClickAt({r.x + r.w / 2, r.y + r.h / 2});
    }
    // The order button of the player's option: the right one, or the left one with the
    // left button dragging the map.
    platform::MouseButton OrderButton() {
        return S().dragScroll ? platform::MouseButton::Left : platform::MouseButton::Right;
    }
    // The unit's card clicked (it selects the unit alone), then the ground point clicked
    // with the order button; answers how many move commands the click posted.
    std::size_t OrderByCard(int32_t unit, Vec2 ground) {
        const VxPoint card = CardCentre(unit);
        ClickAt({card.x, card.y});
        EXPECT_TRUE(IsSelected(unit)) << "the card selects its unit";
        const std::size_t before = PostedOfKind(0, kCmdMove).size();
        ClickAt(ground, OrderButton());
        return PostedOfKind(0, kCmdMove).size() - before;
    }
    // The camera over a cell at once (as a click on the mini map puts it there).
    void LookAt(int32_t ax, int32_t ay) {
        Screen().Camera().CentreOn(CellCentre(harness->Grid().CellAt(ax, ay)), 0);
        Frames(4);
    }
    static int32_t CellY(const CUnitFormation& u) { return (u.position.y >> 10) / 50; }
    // From the start across the bridge: the card clicked and the order button on the
    // ground beyond it; the unit arrives within 400 ticks.
    void CrossBridge(int32_t unit) {
        CUnitFormation& u = *Unit(unit);
        ASSERT_GT(CellY(u), kRiverNear) << "the unit starts south of the river";
        LookAt(kBridgeColumn, 130);
        ASSERT_EQ(OrderByCard(unit, CellPoint(kBridgeColumn, 115)), 1u);
        const BattleCommand first = PostedOfKind(0, kCmdMove).back();
        EXPECT_EQ(static_cast<uint32_t>(first.args[0]), 1u << unit);
        EXPECT_EQ((first.args[2] >> 10) / 50, 115) << "the order goes to the clicked ground";
        Ticks(400);
        ASSERT_LE(CellY(u), kRiverFar) << "the unit crossed the bridge";
    }
    void Close() {
        harness->Release();
        harness->SetPresentation(nullptr);
        harness->SetDirectionPresentation(nullptr);
        session.reset();
        widgets.reset();
        images.reset();
    }
    std::unique_ptr<OrderWidgets> widgets;
    std::unique_ptr<WidgetImageFolder> images;
    std::unique_ptr<BattleScreenSession> session;
};


// For both order buttons of the options (the right button, or the left one where it drags
// the map): a card click and a click on the ground beyond the bridge send the unit across,
// and once it has arrived the next order sends it on.
TEST_F(PlayerOrdersTest, AUnitCrossesTheBridgeAndTakesTheNextOrderOnceArrived) {
    for (const int32_t dragScroll : {0, 1}) {
        SCOPED_TRACE(dragScroll);
        TestOptions().dragScroll = dragScroll;
        ASSERT_NO_FATAL_FAILURE(Open());
        const int32_t a = Slots(0, true).front();
        CUnitFormation& u = *Unit(a);
        ASSERT_NO_FATAL_FAILURE(CrossBridge(a));
        const int32_t stoppedAt = CellY(u);
        const Vec2 next = CellPoint(kBridgeColumn, 104);
        widgets->MoveIn(0, next.x, next.y);
        Frames(2);
        ASSERT_EQ(harness->Units().focusUnit, nullptr) << "open ground";
        ASSERT_EQ(OrderByCard(a, next), 1u) << "the second order was posted";
        Ticks(300);
        EXPECT_LT(CellY(u), stoppedAt) << "the unit went on";
        EXPECT_LE(CellY(u), 105);
        Close();
    }
}

// Where the unit stopped the pointer rests on it (its figure or its label just above it),
// so its focus window is up: a right click on that ground ahead of it still orders the
// move (the focus window that follows the pointer goes with it).
TEST_F(PlayerOrdersTest, ARightClickOrdersWhileThePointerRestsOnTheUnit) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_EQ(S().dragScroll, 0);
    const int32_t a = Slots(0, true).front();
    CUnitFormation& u = *Unit(a);
    ASSERT_NO_FATAL_FAILURE(CrossBridge(a));
    const int32_t stoppedAt = CellY(u);
    int32_t ahead = -1;
    for (int32_t y = stoppedAt - 1; y >= stoppedAt - 8 && ahead < 0; --y) {
        const Vec2 p = CellPoint(kBridgeColumn, y);
        widgets->MoveIn(0, p.x, p.y);
        Frames(2);
        if (harness->Units().focusUnit == &u) ahead = y;
    }
    ASSERT_GE(ahead, 0) << "the pointer rests on the unit ahead of it";
    ASSERT_TRUE(Screen().InstalledWindows()->FocusWindowShown());
    ASSERT_EQ(OrderByCard(a, CellPoint(kBridgeColumn, ahead)), 1u) << "the order was posted";
    Ticks(300);
    EXPECT_LT(CellY(u), stoppedAt) << "the unit went on";
    EXPECT_LE(CellY(u), ahead + 1);
}

// A click on the enemy's camp, unlit as it stands far beyond the player's sight, orders
// the selected unit to attack it (target 32 + the camp's side); the camp's information
// panel is what the pointer resting there shows.
TEST_F(PlayerOrdersTest, AnOrderOnTheEnemyCampInTheDarkAttacksIt) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const int32_t a = Slots(0, true).front();
    const CBtlObjHeadQuarters* hq = harness->Objects().headquartersBySide[1];
    ASSERT_NE(hq, nullptr);
    Vec2 at;
    hq->GetPosition(at);
    LookAt(kBridgeColumn, 100);
    const Vec2 p = UnitPosToMapPoint(harness->View(), &harness->Grid(), at);
    const VxPoint card = CardCentre(a);
    ClickAt({card.x, card.y});
    widgets->MoveIn(0, p.x, p.y);
    Frames(4);
    EXPECT_EQ(Screen().Selection().ObjectUnderPointer(p), hq);
    ClickAt(p, OrderButton());
    const std::vector<BattleCommand> attacks = PostedOfKind(0, kCmdAttack);
    ASSERT_EQ(attacks.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(attacks[0].args[0]), 1u << a);
    EXPECT_EQ(attacks[0].args[1], 33);
    const int32_t startY = CellY(*Unit(a));
    Ticks(200);
    EXPECT_LT(CellY(*Unit(a)), startY - 10) << "the unit set out for the camp";
}

// With the default option a left click on open ground is no order: it lets the selection
// go (the order button is the right one).
TEST_F(PlayerOrdersTest, ALeftClickOnTheGroundLetsTheSelectionGoWhereTheRightButtonOrders) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_EQ(S().dragScroll, 0);
    const int32_t a = Slots(0, true).front();
    const VxPoint card = CardCentre(a);
    ClickAt({card.x, card.y});
    ASSERT_TRUE(IsSelected(a));
    ClickAt(CellPoint(kBridgeColumn, 150));
    EXPECT_FALSE(IsSelected(a));
    EXPECT_TRUE(PostedOfKind(0, kCmdMove).empty());
}

// The delegation menu hands the movement of the player's army to the battle AI: before,
// the AI orders none of the ruler's units; after 自動 in the first row and 閉, it orders
// them within a few seconds of battle time and they leave where they stood.
TEST_F(PlayerOrdersTest, DelegatedMovementIsDecidedByTheBattleAi) {
    ASSERT_NO_FATAL_FAILURE(Open());
    BattleWindowSet& windows = *Screen().InstalledWindows();
    CBtlIninMenu* menu = windows.Delegation();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(S().delegation[0][0], 1) << "the player moves his army himself at the start";
    struct Posts {
        std::vector<AiPost> list;
    } posts;
    harness->Ai().SetPostObserver([](void* user, const AiPost& p) { static_cast<Posts*>(user)->list.push_back(p); },
                                  &posts);
    auto rulerUnitsOrdered = [&] {
        uint32_t mask = 0;
        for (const AiPost& p : posts.list)
            if (p.side == 0 && (p.kind == kCmdMove || p.kind == kCmdRush || p.kind == kCmdAttack || p.kind == kCmdCharge))
                for (int32_t i = 0; i < 32; ++i)
                    if (const CUnitFormation* u = (static_cast<uint32_t>(p.args[0]) >> i) & 1u ? Unit(i) : nullptr;
                        u && u->armySlot == 0)
                        mask |= 1u << i;
        return mask;
    };
    Ticks(60);
    EXPECT_EQ(rulerUnitsOrdered(), 0u) << "no AI order for the ruler's army while he moves it";
    std::map<int32_t, Vec2> before;
    for (const int32_t slot : Slots(0, true))
        if (Unit(slot)->armySlot == 0) before[slot] = Unit(slot)->position;
    ASSERT_FALSE(before.empty());
    ClickView(*windows.CommandWindow(0)->CommandButton(2));
    ASSERT_TRUE(menu->HasFlag(kViewShown));
    EXPECT_EQ(menu->Group(0)->Current(), menu->ChoiceButton(0, 1)) << "the menu shows 手動 as the table holds it";
    ClickView(*menu->ChoiceButton(0, 0));
    EXPECT_EQ(S().delegation[0][0], 0);
    ClickView(*menu->CloseButton());
    EXPECT_FALSE(menu->HasFlag(kViewShown));
    posts.list.clear();
    Ticks(100);  // ten of the AI's decisions
    harness->Ai().SetPostObserver(nullptr, nullptr);
    const uint32_t ordered = rulerUnitsOrdered();
    int32_t moved = 0;
    for (const auto& [slot, at] : before) {
        EXPECT_NE(ordered & (1u << slot), 0u) << "unit " << slot << " got an AI order";
        moved += Unit(slot)->position == at ? 0 : 1;
    }
    EXPECT_EQ(moved, static_cast<int32_t>(before.size())) << "every unit of the ruler's army left where it stood";
}

}  // namespace

// The river battlefield has no gate and nobody takes anything in the first ticks: the
// presentation of the defender's lost first line (the broken gate's movie) is not played
// at the start; once the defender really holds no more than its innermost phase, it is
// played, and only once.
TEST_F(PlayerOrdersTest, TheLostFirstLineIsShownOnlyWhenTheDefenderLostIt) {
    ASSERT_NO_FATAL_FAILURE(Open());
    CBtlAlgoMapInfo& map = *harness->Ai().mapInfo;
    ASSERT_EQ(S().kind, 0);
    ASSERT_EQ(map.mainGatePresent, 0);
    ASSERT_GE(map.phaseCount, 2);
    const auto lostLineShown = [&] {
        int32_t n = 0;
        for (const PlayedDirection& d : harness->Played()) n += d.request.kind == kDirGateBroken ? 1 : 0;
        return n;
    };
    Ticks(300);
    EXPECT_EQ(lostLineShown(), 0) << "nothing was lost at the start";
    EXPECT_FALSE(map.firstLineLost);
    EXPECT_GT(map.phase[1], 0) << "the defender holds its outer phases";
    // The attacker holds every point of phase 1: the defender is back in phase 0.
    for (AiPoint& pt : map.points)
        if (pt.valid && pt.InPhase(1)) pt.flags |= kPointHeldBySide0;
    map.UpdateSide(1, harness->Ai().type[1]);
    EXPECT_EQ(map.phase[1], 0);
    EXPECT_TRUE(map.firstLineLost);
    Frames(200);
    EXPECT_EQ(lostLineShown(), 1);
    for (AiPoint& pt : map.points)
        if (pt.valid && pt.InPhase(1)) pt.flags |= kPointHeldBySide0;
    map.UpdateSide(1, harness->Ai().type[1]);
    Frames(200);
    EXPECT_EQ(lostLineShown(), 1) << "once per battle";
}

// Every unit of the player ordered at the enemy's camp does not stand still below the
// first obstacle on its way (a level of the pass, the river, a castle wall) until the
// battle runs out: within 3000 ticks one of them is within 20 cell rows of the camp (past
// every level, over the river, inside the wall's ring) or attacks the camp or a gate. One
// battlefield of each design and terrain drawing, with the fields of cities 11 and 33.
TEST_F(PlayerOrdersTest, UnitsOrderedAtTheEnemyCampGetThereOnEveryDesign) {
    std::vector<int32_t> codes{11, 33};
    std::set<std::pair<int, bool>> drawn;
    for (int32_t code = 0; code < 45; ++code) {
        const int32_t terrain = GetTerrainNumber(code);
        if (code != 14 && drawn.insert({static_cast<int>(world::DesignOfTerrain(terrain)), terrain == 22}).second)
            codes.push_back(code);
    }
    ASSERT_EQ(drawn.size(), 5u) << "four designs and the mirrored castle";
    for (const int32_t code : codes) {
        SCOPED_TRACE(code);
        mapCode = code;
        resources.data = BattlefieldResourcesOf(mapCode, true);
        resources.data[663] = FormationGridTable();
        resources.data[664] = FormationCountTable();
        BuildWarBattleSetup(*db, *setup, war.armySlots, war.plans, mapCode, 0);
        ASSERT_NO_FATAL_FAILURE(Open());
        const CBtlObjHeadQuarters* hq = harness->Objects().headquartersBySide[1];
        ASSERT_NE(hq, nullptr);
        std::array<int32_t, 4> gateDurability{};
        for (std::size_t k = 0; k < gateDurability.size(); ++k)
            if (const CBtlObjDoor* g = harness->Objects().gates[k]) gateDurability[k] = g->durability;
        Vec2 at;
        hq->GetPosition(at);
        const int32_t campRow = (at.y >> 10) / 50;
        LookAt(127, 100);
        const Vec2 p = UnitPosToMapPoint(harness->View(), &harness->Grid(), at);
        const std::vector<int32_t> units = Slots(0, true);
        ASSERT_FALSE(units.empty());
        for (const int32_t a : units) {
            ASSERT_GT(std::abs(CellY(*Unit(a)) - campRow), 20) << "the unit starts far from the camp";
            const VxPoint card = CardCentre(a);
            ClickAt({card.x, card.y});
            widgets->MoveIn(0, p.x, p.y);
            Frames(4);
            ASSERT_EQ(Screen().Selection().ObjectUnderPointer(p), hq);
            ClickAt(p, OrderButton());
        }
        ASSERT_EQ(PostedOfKind(0, kCmdAttack).size(), units.size());
        bool arrived = false;
        for (int32_t t = 0; t < 30 && !arrived; ++t) {
            Ticks(100);
            for (const int32_t a : units)
                if (Unit(a) && std::abs(CellY(*Unit(a)) - campRow) < 20) arrived = true;
            if (hq->underAttack) arrived = true;
            for (std::size_t k = 0; k < gateDurability.size(); ++k)
                if (const CBtlObjDoor* g = harness->Objects().gates[k]; g && g->durability < gateDurability[k]) arrived = true;
        }
        EXPECT_TRUE(arrived) << "the units stand on their way until the battle runs out";
        Close();
    }
}
