// The battle screen in the program's view tree: the scene window takes the
// headless window's clicks and keys from its input queue, and a display of
// another size is laid out again.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "ScreenKit.h"
#include "battle/core/BattlePresentation.h"
#include "battle/objects/BattlefieldObjects.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/driver/BattleDriver.h"
#include "battle/scene/BattleScene.h"
#include "battle/screen/BattleScreen.h"
#include "battle/screen/menus/FunctionMenu.h"
#include "frame/DisplayMode.h"
#include "graphics/sprite/SpriteScreen.h"
#include "platform/KeyCodes.h"
#include "graphics/surface/Blit.h"
#include "tests/ui/WidgetHarness.h"
#include "tools/resources/ResourceWriters.h"
#include "ui/widgets/controls/DigitStrip.h"

using namespace battle;
using namespace battle::screen;

namespace {

// The headless window, display and virtual clock of the widget tests, held by a battle test.
class ScreenWidgets final : public WidgetHarness {
public:
    ScreenWidgets(int32_t w, int32_t h) : WidgetHarness(w, h) {}
    void TestBody() override {}
    using WidgetHarness::ClickIn;
    using WidgetHarness::KeyIn;
    using WidgetHarness::MoveIn;
    using WidgetHarness::Step;
    using WidgetHarness::Pixel;
    using WidgetHarness::InjectIn;
    CVexorDisplayManager& Display() { return display_; }
};

class BattleScreenTest : public ScreenWorld {
protected:
    void Open(int32_t w = kW, int32_t h = kH, bool drawnPicker = false) {
        widgets = std::make_unique<ScreenWidgets>(w, h);
        BattleScreenParts parts;
        parts.db = db.get();
        if (!drawnPicker) parts.picker = &picker;
        parts.outputs = &outputs;
        parts.displayW = w;
        parts.displayH = h;
        screen = StartScreen(parts);
        ASSERT_NE(screen, nullptr);
        for (int32_t slot = 0; slot < 32; ++slot)
            if (Unit(slot)) picker.units[slot] = {40 + 30 * (slot % 16), slot < 16 ? 100 : 400};
    }
    // A screen that opens no window of its own and reads the test's scripted input (and
    // picker, and windows when given).
    BattleScreenParts ScriptedParts(IBattleWindows* windows = nullptr) {
        BattleScreenParts parts;
        parts.input = &input;
        parts.picker = &picker;
        parts.windows = windows;
        parts.openWindow = false;
        return parts;
    }
    void TearDown() override {
        harness->Release();
        harness->SetPresentation(nullptr);
        screen.reset();
        widgets.reset();
        ScreenWorld::TearDown();
    }
    std::unique_ptr<ScreenWidgets> widgets;
    std::unique_ptr<CBattleScreen> screen;
};

TEST_F(BattleScreenTest, TheSceneWindowTakesClicksFromTheInputQueue) {
    Open();
    const int32_t a = Slots(0, true).front();
    // The pointer rests on the unit for a frame (the hover), then clicks.
    widgets->MoveIn(0, At(a).x, At(a).y);
    widgets->Step(2);
    screen->FrameBeforeClock(S());
    widgets->ClickIn(0, At(a).x, At(a).y);
    widgets->Step(2);
    EXPECT_TRUE(IsSelected(a));
    EXPECT_EQ(outputs.sounds.back(), 1);
    // A right click on open ground orders the move.
    widgets->MoveIn(0, kOpenGround().x, kOpenGround().y);
    widgets->Step(2);
    screen->FrameBeforeClock(S());
    widgets->ClickIn(0, kOpenGround().x, kOpenGround().y, 0, platform::MouseButton::Right);
    widgets->Step(2);
    EXPECT_EQ(PostedOfKind(0, kCmdMove).size(), 1u);
    // Space asks for the pause.
    widgets->KeyIn(0, platform::vk::Space);
    widgets->Step(2);
    EXPECT_EQ(S().pauseAtNextStep, 1);
}

TEST_F(BattleScreenTest, ClicksDuringTheOpeningAreIgnored) {
    Open();
    const int32_t a = Slots(0, true).front();
    Scene().inputEnabled = 0;  // the opening plays
    widgets->ClickIn(0, At(a).x, At(a).y);
    widgets->KeyIn(0, platform::vk::Space);
    widgets->Step(3);
    EXPECT_FALSE(IsSelected(a));
    EXPECT_EQ(S().pauseAtNextStep, 0);
    EXPECT_TRUE(outputs.sounds.empty());
}

TEST_F(BattleScreenTest, EveryDisplaySizeIsLaidOutAndADisplayChangeTakesTheNewSize) {
    struct Size {
        int32_t w, h;
    } sizes[] = {{1024, 576}, {1920, 1200}, {1282, 723}};
    for (const Size& s : sizes) {
        SCOPED_TRACE(s.w);
        Open(s.w, s.h);
        EXPECT_EQ(harness->View().viewWidth, s.w);
        EXPECT_EQ(screen->ScreenSize(), (std::array<int32_t, 2>{s.w, s.h}));
        // A few frames of play with the pointer at the far corner.
        widgets->MoveIn(0, s.w - 1, s.h - 1);
        widgets->Step(1);
        for (int32_t i = 0; i < 5; ++i) {
            platform::AdvanceVirtualClock(100);
            harness->Frame();
        }
        screen->ChangeDisplaySize(1024, 576);
        EXPECT_EQ(harness->View().viewWidth, 1024);
        EXPECT_EQ(screen->ScreenSize(), (std::array<int32_t, 2>{1024, 576}));
        platform::AdvanceVirtualClock(100);
        EXPECT_EQ(harness->Frame(), 1);
        harness->Release();
        harness->SetPresentation(nullptr);
        screen.reset();
        widgets.reset();
    }
}

}  // namespace

namespace {

TEST_F(BattleScreenTest, EscapeGlidesTheCameraOntoTheCampInOneSecond) {
    Open();
    ScreenCamera& camera = screen->Camera();
    camera.ScrollBy({600, 400}, 0);  // away from the camp at once
    camera.Update(0);
    const Vec2 away = camera.Camera().position;
    const Vec2 campPos = harness->Objects().headquartersBySide[0]->position;
    widgets->KeyIn(0, platform::vk::Escape);
    widgets->Step(1);
    camera.Update(500);
    const Vec2 half = camera.Camera().position;
    EXPECT_NE(half, away);
    camera.Update(500);
    const Vec2 done = camera.Camera().position;
    // Where the camera stands when it is told to stand on the camp at once.
    camera.CentreOn(campPos, 0);
    EXPECT_EQ(done, camera.Camera().position);
    EXPECT_NE(half, done);
    // The map view follows the camera.
    EXPECT_EQ(harness->View().centre, done);
}

}  // namespace

namespace {

TEST_F(BattleScreenTest, EveryUnitGetsItsFiguresAndFocusWindowUntilTheRelease) {
    Open();
    int32_t units = 0;
    for (int32_t slot = 0; slot < 32; ++slot) {
        if (!Unit(slot)) continue;
        ++units;
        EXPECT_NE(screen->Figures().Window(slot), nullptr) << slot;
        EXPECT_NE(screen->Figures().Figures(slot), nullptr) << slot;
        EXPECT_TRUE(screen->AttachedUnits() >> slot & 1u);
    }
    ASSERT_GT(units, 0);
    EXPECT_TRUE(screen->Pictures().IsOpen());  // the ground, from its picture or the terrain's colours
    ASSERT_NE(screen->Sprites(), nullptr);
    EXPECT_GT(screen->Sprites()->Count(), units);
    for (int32_t i = 0; i < 5; ++i) {
        platform::AdvanceVirtualClock(100);
        harness->Frame();
    }
    harness->Release();
    EXPECT_FALSE(screen->Pictures().IsOpen());
    EXPECT_EQ(screen->Sprites(), nullptr);
    EXPECT_EQ(screen->AttachedUnits(), 0u);
    for (int32_t slot = 0; slot < 32; ++slot) EXPECT_EQ(screen->Figures().Window(slot), nullptr);
}

// The battle council opens right after the set-up, before the first frame: every
// focus window already stands at its leader (snapped when the unit was placed), none
// where it was made at the screen's top left corner.
TEST_F(BattleScreenTest, FocusWindowsStandAtTheirLeadersBeforeTheFirstFrame) {
    Open(1920, 1200);
    int32_t windows = 0;
    for (int32_t slot = 0; slot < 32; ++slot) {
        const CUnitFormation* u = Unit(slot);
        const UnitLabelWindow* w = screen->Figures().Window(slot);
        if (!u || !w || !u->leaderSoldier) continue;
        ++windows;
        const IFigureProjection* projection = screen->PassFrame().figures.projection;
        ASSERT_NE(projection, nullptr);
        const Vec2 at = u->leaderSoldier->figures[0].current;
        int32_t depth = 0;
        const VxPoint leader = projection->Place(projection->LayerAt(at), at, depth);
        EXPECT_EQ(w->current.x, leader.x - 16) << slot;
        EXPECT_EQ(w->current.y, leader.y - 78 - (screen->PassFrame().label.displayOption == 0 ? 20 : 0)) << slot;
        // Its sprites are drawn there (or hidden), not at the corner.
        if (w->frame.IsVisible()) {
            EXPECT_EQ(w->frame.CoveredRect().x, w->current.x - 30) << slot;
            EXPECT_EQ(w->frame.CoveredRect().y, w->current.y + 10) << slot;
        }
        if (w->face.IsVisible()) {
            EXPECT_EQ(w->face.CoveredRect().x, w->current.x - 29) << slot;
        }
        EXPECT_NE(w->current.x - 30, 0) << slot;
    }
    ASSERT_GT(windows, 0);
}

// Without a picker of its own the screen picks units where their focus windows
// are drawn: a click inside one own unit's window (and no other) selects it.
TEST_F(BattleScreenTest, AClickOnADrawnFocusWindowSelectsItsUnit) {
    Open(kW, kH, true);
    for (int32_t i = 0; i < 3; ++i) {
        platform::AdvanceVirtualClock(100);
        harness->Frame();
    }
    int32_t chosen = -1;
    VxPoint at{};
    // A point of one own unit's window that no other window covers.
    for (const int32_t a : Slots(0, true)) {
        const UnitLabelWindow* w = screen->Figures().Window(a);
        if (!w || chosen >= 0) continue;
        for (int32_t y = w->current.y + 10; y <= w->current.y + w->height + 9 && chosen < 0; y += 4)
            for (int32_t x = w->current.x - 30; x <= w->current.x + w->width - 31 && chosen < 0; x += 4) {
                const VxPoint p{x, y};
                if (x < 0 || y < 0 || x >= kW || y >= kH || !w->ContainsPoint(p, kW)) continue;
                bool alone = true;
                for (int32_t other = 0; other < 32; ++other)
                    if (const UnitLabelWindow* o = screen->Figures().Window(other);
                        other != a && o && o->ContainsPoint(p, kW))
                        alone = false;
                if (alone) {
                    chosen = a;
                    at = p;
                }
            }
    }
    ASSERT_GE(chosen, 0) << "no own unit's focus window stands alone on the display";
    EXPECT_FALSE(IsSelected(chosen));
    widgets->MoveIn(0, at.x, at.y);
    widgets->Step(2);
    screen->FrameBeforeClock(S());
    widgets->ClickIn(0, at.x, at.y);
    widgets->Step(2);
    EXPECT_TRUE(IsSelected(chosen));
    for (const int32_t other : Slots(0, true)) {
        if (other == chosen) continue;
        EXPECT_FALSE(IsSelected(other)) << other;
    }
}

// Outside the player's sight the ground is fogged; a plan brought to the battle
// changes nothing until it is in force, and the revealing plan in force lights all.
TEST_F(BattleScreenTest, TheOverlayFogsWhatThePlayerCannotSeeUnlessTheRevealingPlanIsInForce) {
    Open();
    ASSERT_TRUE(screen->Overlay().IsCreated());
    auto frames = [&] {
        for (int32_t i = 0; i < 2; ++i) {
            platform::AdvanceVirtualClock(100);
            harness->Frame();
        }
    };
    auto fogged = [&] {
        int32_t blocks = 0;
        for (int32_t y = 0; y < kH; y += 4)
            for (int32_t x = 0; x < kW; x += 4) blocks += screen->Overlay().FogFactorAt(x, y) > 0;
        return blocks;
    };
    S().secretPlan = {11, -1};
    S().activePlan = {-1, -1};
    frames();
    EXPECT_GT(fogged(), 0);
    S().activePlan = {11, -1};
    S().planTimer[0] = 100000;  // in force for the frames below
    frames();
    ASSERT_EQ(S().activePlan[0], 11);
    EXPECT_EQ(fogged(), 0);
}

// A click on the mini map sends the camera to the place it shows there: on the far corner
// of the field the camera goes there, on the near one it comes back.
TEST_F(BattleScreenTest, AClickOnTheMiniMapMovesTheCameraThere) {
    Open();
    ASSERT_TRUE(screen->MiniMap().Map().IsCreated());
    ScreenCamera& camera = screen->Camera();
    const Vec2 anchor = GetWindowAnchor(kAnchorMiniMap, kW, kH);
    const auto clickAt = [&](int32_t dx, int32_t dy) {
        widgets->ClickIn(0, anchor.x + CMiniMapHostView::kPictureX + dx, anchor.y + CMiniMapHostView::kPictureY + dy);
        for (int32_t i = 0; i < 3; ++i) {
            platform::AdvanceVirtualClock(600);
            harness->Frame();
            widgets->Step();
        }
        return camera.Camera().position;
    };
    const Vec2 nearCorner = clickAt(20, 20);
    const Vec2 farCorner = clickAt(kMiniMapSize - 20, kMiniMapSize - 20);
    EXPECT_GT(farCorner.x, nearCorner.x);
    EXPECT_GT(farCorner.y, nearCorner.y);
    EXPECT_EQ(clickAt(20, 20), nearCorner);
}

// The sight overlay fogs the scene under the windows: the mini map looks the
// same fogged or not, and every focus window sprite draws after the overlay.
TEST_F(BattleScreenTest, TheSightOverlayLiesUnderTheMiniMapAndTheFocusWindows) {
    Open();
    ASSERT_TRUE(screen->Overlay().IsCreated());
    ASSERT_TRUE(screen->MiniMap().Map().IsCreated());
    auto frames = [&] {
        for (int32_t i = 0; i < 2; ++i) {
            platform::AdvanceVirtualClock(100);
            harness->Frame();
            widgets->Step();
        }
    };
    // A corner of the mini map's (opaque) picture, away from its marks.
    const Vec2 anchor = GetWindowAnchor(kAnchorMiniMap, kW, kH);
    const int32_t x = anchor.x + CMiniMapHostView::kPictureX + 3, y = anchor.y + CMiniMapHostView::kPictureY + 3;
    S().secretPlan = {11, -1};
    S().activePlan = {-1, -1};
    frames();
    ASSERT_GT(screen->Overlay().FogFactorAt(x, y), 0) << "the test wants fog where the mini map stands";
    const uint32_t fogged = widgets->Pixel(x, y);
    S().activePlan = {11, -1};
    S().planTimer[0] = 100000;
    frames();
    ASSERT_EQ(screen->Overlay().FogFactorAt(x, y), 0);
    EXPECT_EQ(widgets->Pixel(x, y), fogged) << "the fog darkens the mini map";
    // In draw order the overlay comes before every focus window's sprites.
    const CVexorSpriteScreen* sprites = screen->Sprites();
    ASSERT_NE(sprites, nullptr);
    std::vector<const CVexorSprite*> windowSprites;
    for (int32_t slot = 0; slot < 32; ++slot)
        if (const UnitLabelWindow* w = screen->Figures().Window(slot)) {
            windowSprites.push_back(&w->frame);
            windowSprites.push_back(&w->face);
        }
    ASSERT_FALSE(windowSprites.empty());
    int32_t index = 0, overlayAt = -1, windowsSeen = 0;
    for (const CVexorSprite* s = sprites->First(); s; s = s->NextInScreen(), ++index) {
        if (s == &screen->Overlay()) overlayAt = index;
        if (std::find(windowSprites.begin(), windowSprites.end(), s) != windowSprites.end()) {
            EXPECT_GE(overlayAt, 0) << "a focus window sprite draws before the overlay";
            ++windowsSeen;
        }
    }
    EXPECT_GE(overlayAt, 0);
    EXPECT_EQ(windowsSeen, static_cast<int32_t>(windowSprites.size()));
}

// A focus window resting at its unit stands clear above the leader figure at
// zoom 0, and 20 px higher there than at zoom 1 (near figures stand taller).
TEST_F(BattleScreenTest, AFocusWindowRestsClearAboveItsLeaderFigureNear) {
    Open(kW, kH, true);
    std::map<int32_t, int32_t> restsAt[2];  // per zoom and unit: window y less the leader's foot y
    for (const int32_t zoom : {0, 1}) {
        if (harness->View().zoom != zoom) screen->Input().ToggleBattleZoom();
        for (int32_t i = 0; i < 3; ++i) {
            platform::AdvanceVirtualClock(100);
            harness->Frame();
        }
        ASSERT_EQ(harness->View().zoom, zoom);
        for (const int32_t slot : Slots(0, true)) {
            CUnitFormation* u = Unit(slot);
            UnitLabelWindow* w = screen->Figures().Window(slot);
            const UnitFigures* f = screen->Figures().Figures(slot);
            const SoldierFigures* leader = f ? f->Of(*u, u->leaderSoldier) : nullptr;
            if (!w || !leader) continue;
            const VxRect body = leader->body[0].CoveredRect();
            if (body.w <= 0 || body.h <= 0) continue;
            w->Snap(leader->screenPoint[0], screen->PassFrame().label);
            restsAt[zoom][slot] = w->current.y - leader->screenPoint[0].y;
            // Near, the window's box (its point test's rows) ends above the figure's top row.
            if (zoom == 0) {
                EXPECT_LT(w->current.y + w->height + 9, body.y) << "unit " << slot;
            }
        }
    }
    ASSERT_FALSE(restsAt[0].empty());
    for (const auto& [slot, y] : restsAt[0])
        if (restsAt[1].count(slot)) {
            EXPECT_EQ(restsAt[1][slot] - y, 20) << slot;
        }
}

// A headquarters' reserve of any length, up to the five places its number shows, stands
// on the bar's frame inside its border and clear of the gauge: no digit runs past the frame.
TEST_F(BattleScreenTest, TheReserveNumberStaysInsideItsBarsFrame) {
    // The battle's pictures, and digit fonts of the cell sizes the strips lay out by.
    auto images = std::make_unique<WidgetImageFolder>();
    for (const restools::SampleImageSet& set : SampleBattleImageSets())
        images->AddSet(set.setId, set.firstImageId, set.pictures);
    std::vector<restools::Image> fonts;
    for (const VxPoint cell : kDigitFontCells)
        fonts.emplace_back(static_cast<uint32_t>(cell.x * 10), static_cast<uint32_t>(cell.y), 0xFFFFFFFFu);
    images->AddResource(kDigitFontResource, restools::BuildTextureContainer(fonts));
    ASSERT_TRUE(images->Start());
    ReleaseDigitFonts();
    ASSERT_EQ(LoadDigitFonts(&zngl::GetDefaultAllocator()), 1);
    Open();
    platform::AdvanceVirtualClock(100);
    harness->Frame();
    const CBarWithNumber* shown = screen->Bars().Bar(0);
    ASSERT_NE(shown, nullptr);
    BattleState state = S();
    state.reservePool = {99999, 99999};
    BattleObjectBars bars;
    bars.Create(shown->Parent(), 100, &zngl::GetDefaultAllocator(), state, harness->Objects());
    struct Case {
        int32_t reserve;
        int32_t places;
    };
    for (const Case c : {Case{0, 1}, Case{7, 1}, Case{99, 2}, Case{650, 3}, Case{6514, 4}, Case{99999, 5}}) {
        SCOPED_TRACE(c.reserve);
        state.reservePool[0] = c.reserve;
        bars.Update(state, harness->Objects(), harness->View(), &harness->Grid());
        const CBarWithNumber* bar = bars.Bar(0);
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(bar->Number(), c.reserve);
        const VxRect frame = bar->GetAbsoluteRect();
        const int32_t gaugeEnd = frame.x + BattleObjectBars::kBarX + BattleObjectBars::kBarLength;
        int32_t places = 0;
        for (int32_t i = 0; i < bar->Digits().Count(); ++i) {
            const CVexorSprite* d = bar->Digits().Digit(i);
            ASSERT_NE(d, nullptr);
            if (!d->IsVisible()) continue;
            ++places;
            const VxRect r = d->Rect();
            EXPECT_GE(r.x, gaugeEnd) << "place " << i;
            EXPECT_LE(r.x + r.w, frame.x + BattleObjectBars::kWidth - 1) << "place " << i;
            EXPECT_GE(r.y, frame.y + 1) << "place " << i;
            EXPECT_LE(r.y + r.h, frame.y + BattleObjectBars::kHeight - 1) << "place " << i;
        }
        EXPECT_EQ(places, c.places);
    }
    bars.Release();
    ReleaseDigitFonts();
}

// Each headquarters' bar stands over it with its side's reserve; each gate's and
// stronghold's bar over its object with the durability, gone below 1; hiding the
// battle's windows hides them all.
TEST_F(BattleScreenTest, TheObjectBarsStandOverTheirObjectsWithTheirValues) {
    Open();
    auto frame = [&] {
        platform::AdvanceVirtualClock(100);
        harness->Frame();
    };
    frame();
    const CBtlObjManager& objects = harness->Objects();
    auto pointOf = [&](const IBtlFocusableObj* o) {
        Vec2 at;
        return UnitPosToMapPoint(harness->View(), &harness->Grid(), o->GetPosition(at));
    };
    for (int32_t side = 0; side < 2; ++side) {
        const IBtlFocusableObj* hq = objects.headquartersBySide[static_cast<std::size_t>(side)];
        ASSERT_NE(hq, nullptr);
        const CBarWithNumber* bar = screen->Bars().Bar(side);
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(screen->Bars().IsShown(side));
        const Vec2 p = pointOf(hq);
        EXPECT_EQ(bar->GetAbsoluteRect().x, p.x - 60) << side;
        EXPECT_EQ(bar->GetAbsoluteRect().y, p.y - 146) << side;
        EXPECT_EQ(bar->Number(), S().reservePool[static_cast<std::size_t>(side)]) << side;
    }
    // A gate's or fort's bar shows its durability while it stands.
    int32_t objectBars = 0;
    for (int32_t i = BattleObjectBars::kHeadquarters; i < BattleObjectBars::kCount; ++i) {
        const CBarWithNumber* bar = screen->Bars().Bar(i);
        if (!bar) continue;
        ++objectBars;
        const bool gate = i < BattleObjectBars::kHeadquarters + BattleObjectBars::kGates;
        const int32_t k = i - BattleObjectBars::kHeadquarters - (gate ? 0 : BattleObjectBars::kGates);
        const int32_t durability = gate ? objects.gates[static_cast<std::size_t>(k)]->durability
                                        : objects.forts[static_cast<std::size_t>(k)]->durability;
        EXPECT_EQ(screen->Bars().IsShown(i), durability >= 1) << i;
        if (durability >= 1) {
            EXPECT_EQ(bar->Number(), durability) << i;
        }
    }
    ASSERT_GT(objectBars, 0) << "the test wants gates or forts";
    {
        // The first standing one falls: its bar goes at the next frame.
        for (int32_t i = BattleObjectBars::kHeadquarters; i < BattleObjectBars::kCount; ++i) {
            if (!screen->Bars().IsShown(i)) continue;
            const bool gate = i < BattleObjectBars::kHeadquarters + BattleObjectBars::kGates;
            const int32_t k = i - BattleObjectBars::kHeadquarters - (gate ? 0 : BattleObjectBars::kGates);
            int32_t& durability = gate ? harness->Objects().gates[static_cast<std::size_t>(k)]->durability
                                       : harness->Objects().forts[static_cast<std::size_t>(k)]->durability;
            const int32_t kept = durability;
            durability = 0;
            frame();
            EXPECT_FALSE(screen->Bars().IsShown(i)) << i;
            durability = kept;
            break;
        }
    }
    // The focus windows are told where the bars stand.
    EXPECT_EQ(screen->PassFrame().obstacles.size(), screen->Bars().Obstacles().size());
    EXPECT_GE(screen->Bars().Obstacles().size(), 2u);
    screen->ShowBattleWindows(false);
    frame();
    for (int32_t i = 0; i < BattleObjectBars::kCount; ++i) EXPECT_FALSE(screen->Bars().IsShown(i)) << i;
    screen->ShowBattleWindows(true);
    frame();
    EXPECT_TRUE(screen->Bars().IsShown(0));
}

// The pause sprite stands centred while the battle is paused, pulsing with the
// battle's tick time, and goes when the battle goes on.
TEST_F(BattleScreenTest, ThePauseSpriteShowsAndPulsesWhilePaused) {
    Open();
    ASSERT_TRUE(screen->PauseSprite().IsCreated());
    auto frame = [&](uint32_t ms) {
        platform::AdvanceVirtualClock(ms);
        harness->Frame();
    };
    frame(100);
    EXPECT_FALSE(screen->PauseSprite().Sprite().IsVisible());
    Scene().TogglePause();
    frame(100);
    ASSERT_EQ(S().paused, 1);
    const CImageSprite& p = screen->PauseSprite().Sprite();
    EXPECT_TRUE(p.IsVisible());
    EXPECT_EQ(p.Rect().x + p.Rect().w / 2, kW / 2);
    EXPECT_EQ(p.Rect().y + p.Rect().h / 2, kH / 2);
    std::set<int32_t> alphas;
    for (int32_t i = 0; i < 10; ++i) {
        frame(100);
        EXPECT_EQ(p.Alpha(), PauseSpriteAlpha(S().lastTickTime));
        alphas.insert(p.Alpha());
    }
    EXPECT_GE(alphas.size(), 5u) << "the alpha pulses";
    Scene().TogglePause();
    frame(100);
    EXPECT_EQ(S().paused, 0);
    EXPECT_FALSE(p.IsVisible());
}

// With the game's pictures, where the pause picture is one of many in its set's sheet, the
// paused battle shows that picture at its own size, centred: not the whole sheet's size,
// which stretched it over most of the battlefield.
TEST_F(BattleScreenTest, ThePausePictureKeepsItsOwnSizeOutOfTheSharedSheet) {
    auto images = std::make_unique<WidgetImageFolder>();
    for (const restools::SampleImageSet& set : SampleBattleImageSets())
        images->AddSet(set.setId, set.firstImageId, set.pictures);
    ASSERT_TRUE(images->Start());
    Open();
    ASSERT_TRUE(screen->PauseSprite().IsCreated());
    Scene().TogglePause();
    platform::AdvanceVirtualClock(100);
    harness->Frame();
    ASSERT_EQ(S().paused, 1);
    const CImageSprite& p = screen->PauseSprite().Sprite();
    ASSERT_TRUE(p.IsVisible());
    ASSERT_EQ(p.OwnSurface(), nullptr) << "the game's picture is shown, not the stand-in panel";
    ASSERT_NE(p.Surface(), nullptr);
    EXPECT_GT(p.Surface()->width * p.Surface()->height, kPauseSpriteW * kPauseSpriteH)
        << "the picture shares its sheet with others";
    EXPECT_EQ(p.SourceRect().w, kPauseSpriteW);
    EXPECT_EQ(p.SourceRect().h, kPauseSpriteH);
    EXPECT_EQ(p.Rect().w, kPauseSpriteW);
    EXPECT_EQ(p.Rect().h, kPauseSpriteH);
    EXPECT_EQ(p.Rect().x, (kW - kPauseSpriteW) / 2);
    EXPECT_EQ(p.Rect().y, (kH - kPauseSpriteH) / 2);
}

// While the shown battle stands, the rules' mini-map mark of a fort pings the mini
// map at the fort, and every call goes on to the presentation installed before.
TEST_F(BattleScreenTest, AMiniMapMarkPingsTheMiniMapAtItsObject) {
    RecordingBattlePresentation recorded;
    SetBattlePresentation(&recorded);
    Open();
    ASSERT_EQ(&GetBattlePresentation(), &screen->Relay());
    int32_t fort = -1;
    for (int32_t i = 0; i < 6 && fort < 0; ++i)
        if (harness->Objects().forts[static_cast<std::size_t>(i)]) fort = i;
    ASSERT_GE(fort, 0) << "the test wants a fort";
    outputs.pings.clear();
    GetBattlePresentation().MarkMiniMap(kBtlObjFort, fort);
    GetBattlePresentation().PlayBattleSe(957);
    ASSERT_EQ(outputs.pings.size(), 1u);
    EXPECT_EQ(outputs.pings[0], harness->Objects().forts[static_cast<std::size_t>(fort)]->position);
    GetBattlePresentation().MarkMiniMap(kBtlObjFort, 17);  // no such fort: no ping
    EXPECT_EQ(outputs.pings.size(), 1u);
    ASSERT_EQ(recorded.calls.size(), 3u);
    EXPECT_EQ(recorded.calls[0].op, "miniMap");
    EXPECT_EQ(recorded.calls[1].op, "se");
    harness->Release();
    EXPECT_EQ(&GetBattlePresentation(), &recorded);
    SetBattlePresentation(nullptr);
}

// A finger's pan over the battlefield reaches the scene as a pan: the scroll it
// gathers runs against the finger's movement.
TEST_F(BattleScreenTest, APanGestureOfThePlatformScrollsTheScene) {
    Open();
    GetDisplayManager()->SetFlags(kDisplayTouch, true);
    auto touch = [&](platform::EventType t, int32_t x, int32_t y) {
        platform::Event e;
        e.type = t;
        e.x = x;
        e.y = y;
        e.touchId = 1;
        widgets->InjectIn(0, e);
        widgets->Step();
    };
    const Vec2 before = screen->Input().ScrollAccumulator();
    touch(platform::EventType::TouchDown, 500, 300);
    touch(platform::EventType::TouchMove, 460, 290);
    const Vec2 after = screen->Input().ScrollAccumulator();
    EXPECT_EQ(after.x - before.x, 40);
    EXPECT_EQ(after.y - before.y, 10);
    touch(platform::EventType::TouchUp, 460, 290);
    GetDisplayManager()->SetFlags(kDisplayTouch, false);
}

// Two fingers on the battlefield select as a box does: the platform's gesture of two
// fingers spans the box from one finger to the other, the units inside it are marked
// while it lasts (and it grows with the fingers), a finger lifted selects them; the
// pan of the first finger ends when the second comes down and the scene does not
// scroll while both are down.
TEST_F(BattleScreenTest, ATwoFingerGestureOfThePlatformSelectsTheUnitsInItsBox) {
    Open();
    GetDisplayManager()->SetFlags(kDisplayTouch, true);
    auto send = [&](platform::EventType t, int64_t finger, int32_t x, int32_t y) {
        platform::Event e;
        e.type = t;
        e.x = x;
        e.y = y;
        e.touchId = finger;
        e.fingers = 2;
        widgets->InjectIn(0, e);
        widgets->Step();
    };
    using T = platform::EventType;
    const std::vector<int32_t> own = Slots(0, true);
    ASSERT_GE(own.size(), 4u);
    const auto marked = [&](uint32_t flag, int32_t right) {
        for (const int32_t slot : own) {
            const bool inside = At(slot).x >= 20 && At(slot).x < right;
            EXPECT_EQ((Unit(slot)->displayFlags & flag) != 0, inside) << "unit " << slot << " box to x " << right;
        }
    };
    send(T::TouchDown, 1, 20, 80);
    send(T::TouchMove, 1, 22, 82);
    const Vec2 scrolled = screen->Input().ScrollAccumulator();
    send(T::TouchDown, 2, 100, 120);
    send(T::MultiGesture, 0, 60, 100);
    marked(kDisplayHighlighted, 100);
    send(T::TouchMove, 2, 140, 125);
    send(T::MultiGesture, 0, 80, 103);
    marked(kDisplayHighlighted, 140);
    EXPECT_EQ(screen->Input().ScrollAccumulator(), scrolled) << "no pan while two fingers are down";
    EXPECT_EQ(screen->Selection().SelectedMask(), 0u) << "nothing is selected before a finger lifts";
    send(T::TouchUp, 2, 140, 125);
    marked(kDisplaySelected, 140);
    send(T::TouchUp, 1, 22, 82);
    EXPECT_EQ(screen->Input().ScrollAccumulator(), scrolled);
    GetDisplayManager()->SetFlags(kDisplayTouch, false);
}

// Units the player's side has no sight of are not shown: their figures, shadows
// and focus windows fade out by a tick, and fade in once the side sees them.
TEST_F(BattleScreenTest, UnitsOutOfThePlayersSightAreNotShown) {
    Open();
    auto ticks = [&](int32_t n) {
        const int32_t until = S().tickCount + n;
        for (int32_t i = 0; i < 400 && S().tickCount < until; ++i) {
            platform::AdvanceVirtualClock(50);
            harness->Frame();
        }
        ASSERT_GE(S().tickCount, until);
    };
    auto shown = [&](int32_t slot) {
        const CUnitFormation* u = Unit(slot);
        const UnitFigures* f = screen->Figures().Figures(slot);
        const SoldierFigures* look = f ? f->Of(*u, u->leaderSoldier) : nullptr;
        return look && look->body[0].Alpha() > 0;
    };
    ticks(10);
    int32_t unseen = 0, seen = 0;
    for (int32_t slot = 0; slot < 32; ++slot) {
        if (!Unit(slot)) continue;
        if (harness->Units().IsUnitVisibleToPlayer(slot)) {
            ++seen;
            EXPECT_TRUE(shown(slot)) << slot;
            EXPECT_GT(screen->Fades().Alpha(slot), 0) << slot;
        } else {
            ++unseen;
            EXPECT_FALSE(shown(slot)) << "unit " << slot << " is drawn outside the player's sight";
            EXPECT_EQ(screen->Fades().Alpha(slot), 0) << slot;
            const UnitLabelWindow* w = screen->Figures().Window(slot);
            ASSERT_NE(w, nullptr);
            EXPECT_FALSE(w->IsVisible(kW)) << "unit " << slot << "'s focus window shows outside the player's sight";
        }
    }
    ASSERT_GT(seen, 0);
    ASSERT_GT(unseen, 0) << "the test wants enemy units out of sight at the start";
    // Once the player's side sees the other side too, its units fade in.
    S().visibleSideMask = 3;
    ticks(10);
    for (const int32_t slot : Slots(1, false)) {
        ASSERT_TRUE(harness->Units().IsUnitVisibleToPlayer(slot)) << slot;
        EXPECT_TRUE(shown(slot)) << slot;
        EXPECT_EQ(screen->Fades().Alpha(slot), 255) << slot;
    }
}

}  // namespace

namespace {

// The configuration dialog as the player works it: the function menu's own run, then the
// further runs after each mode the battle has taken.
struct ChosenModes {
    struct Choice {
        int32_t mode, w, h;
    };
    static inline std::vector<Choice> menu, further;
    static inline int menuRuns = 0, furtherRuns = 0;
    static int32_t FromMenu(CView*, zngl::IMemoryAllocator*, int32_t& full, int32_t& w, int32_t& h) {
        if (menuRuns++ >= static_cast<int>(menu.size())) return 0;
        const Choice c = menu[static_cast<size_t>(menuRuns - 1)];
        full = c.mode;
        w = c.w;
        h = c.h;
        return 2;
    }
    static bool Further(int32_t& mode, int32_t& w, int32_t& h) {
        if (furtherRuns++ >= static_cast<int>(further.size())) return false;
        const Choice c = further[static_cast<size_t>(furtherRuns - 1)];
        mode = c.mode;
        w = c.w;
        h = c.h;
        return true;
    }
};
BattleOptions NoStoredOptions() { return {}; }
void KeepNoOptions(const BattleOptions&) {}

TEST_F(BattleScreenTest, TheFunctionMenusScreenSettingsTakeEveryChosenModeAndOpenTheMenuAgain) {
    struct Case {
        const char* name;
        std::vector<ChosenModes::Choice> further;
        std::array<int32_t, 2> size;  // the battle's size at the end
    } cases[] = {
        {"the menu's mode only", {}, {1280, 720}},
        {"two further modes", {{1, 1920, 1200}, {1, 1600, 900}}, {1600, 900}},
        {"a further mode the display refuses", {{1, 5000, 300}}, {1280, 720}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        SetBattleOptionsHooks(&NoStoredOptions, &KeepNoOptions);
        const BtlSettingsRunner previousRunner = SetBtlSettingsRunner(&ChosenModes::FromMenu);
        const DisplayModeChooser previousChooser = SetDisplayModeChooser(&ChosenModes::Further);
        const ScreenSettings screenBefore = GetScreenSettings();
        ChosenModes::menu = {{1, 1280, 720}};
        ChosenModes::further = c.further;
        ChosenModes::menuRuns = ChosenModes::furtherRuns = 0;
        const uint64_t flags = S().battleFlags;
        CView* const modalBefore = widgets->Display().ModalView();
        // The menu sits in the middle of the display: settings, then in the menu opened again
        // settings once more (the dialog cancelled this time) and the right button to leave.
        constexpr int32_t mx = (kW - 294) / 2, my = (kH - 292) / 2;
        widgets->ClickIn(200, mx + 147, my + 110);
        widgets->ClickIn(800, mx + 147, my + 110);
        widgets->ClickIn(1400, mx + 10, my + 10, 0, platform::MouseButton::Right);
        EXPECT_EQ(screen->OpenFunctionMenu(Scene()), kBtlFunctionScreenSettings);
        EXPECT_EQ(ChosenModes::menuRuns, 2);  // the second run is in the reopened menu
        EXPECT_EQ(ChosenModes::furtherRuns, static_cast<int>(c.further.size()) + 1);
        EXPECT_EQ(screen->ScreenSize(), c.size);
        EXPECT_EQ(harness->View().viewWidth, c.size[0]);
        EXPECT_EQ(harness->View().viewHeight, c.size[1]);
        EXPECT_EQ(GetScreenSettings().width, c.size[0]);
        EXPECT_TRUE(GetScreenSettings().fullScreen);
        // The battle goes on as it was, and no menu is left open.
        EXPECT_EQ(S().battleFlags, flags);
        EXPECT_EQ(GetWarBattleResults().abandoned, 0);
        EXPECT_EQ(widgets->Display().ModalView(), modalBefore);
        platform::AdvanceVirtualClock(100);
        EXPECT_EQ(harness->Frame(), 1);
        SetScreenSettings(screenBefore);
        SetDisplayModeChooser(previousChooser);
        SetBtlSettingsRunner(previousRunner);
        SetBattleOptionsHooks(nullptr, nullptr);
        harness->Release();
        harness->SetPresentation(nullptr);
        screen.reset();
        widgets.reset();
    }
}

// The pause picture, in the middle of the display where the function menu opens, is hidden
// while the menu is up (seen from its configuration dialog) and shows again after it while
// the battle stays paused.
bool g_pauseShownInMenu = true;
CBattleScreen* g_menuScreen = nullptr;
int32_t PauseSeenFromSettings(CView*, zngl::IMemoryAllocator*, int32_t&, int32_t&, int32_t&) {
    g_pauseShownInMenu = g_menuScreen->PauseSprite().Sprite().IsVisible() || g_menuScreen->PauseShown();
    return 0;
}

TEST_F(BattleScreenTest, ThePausePictureHidesWhileTheFunctionMenuIsOpen) {
    Open();
    S().paused = 1;
    screen->ShowPauseSprite(true);
    ASSERT_TRUE(screen->PauseSprite().Sprite().IsVisible()) << "the paused battle shows its picture";
    g_menuScreen = screen.get();
    g_pauseShownInMenu = true;
    const BtlSettingsRunner previous = SetBtlSettingsRunner(&PauseSeenFromSettings);
    constexpr int32_t mx = (kW - 294) / 2, my = (kH - 292) / 2;
    widgets->ClickIn(200, mx + 147, my + 110);  // settings
    widgets->ClickIn(800, mx + 10, my + 10, 0, platform::MouseButton::Right);
    EXPECT_EQ(screen->OpenFunctionMenu(Scene()), kBtlFunctionBack);
    SetBtlSettingsRunner(previous);
    g_menuScreen = nullptr;
    EXPECT_FALSE(g_pauseShownInMenu) << "hidden under the open menu";
    EXPECT_TRUE(screen->PauseShown()) << "the battle is still paused: the picture is back";
    EXPECT_TRUE(screen->PauseSprite().Sprite().IsVisible());
}

TEST_F(BattleScreenTest, TheButtonTestsFollowTheMouseButtonsAndKeys) {
    BattleScreenParts parts;
    parts.input = &input;
    parts.openWindow = false;
    CBattleScreen shown(*harness, parts);
    EXPECT_FALSE(shown.IsMouseButtonDown());
    EXPECT_FALSE(shown.IsInputHeld());
    input.keys.insert(platform::vk::RButton);
    EXPECT_FALSE(shown.IsMouseButtonDown());
    EXPECT_TRUE(shown.IsMouseButtonHeld());
    input.keys = {platform::vk::LButton};
    EXPECT_TRUE(shown.IsMouseButtonDown());
    input.keys = {platform::vk::Space};
    EXPECT_FALSE(shown.IsMouseButtonHeld());
    EXPECT_TRUE(shown.IsInputHeld());
}

}  // namespace

namespace {

class ObjectWindows final : public IBattleWindows {
public:
    void ShowObjectWindow(int32_t window, Vec2 at) override { shown[window] = at; }
    void HideObjectWindow(int32_t window) override { shown.erase(window); }
    bool FocusWindowShown() const override { return focus; }
    std::map<int32_t, Vec2> shown;
    bool focus = false;
};

TEST_F(BattleScreenTest, TheHoveredCampOrFortShowsItsInformationWindow) {
    Begin();
    ObjectWindows windows;
    CBattleScreen shown(*harness, ScriptedParts(&windows));
    ASSERT_TRUE(shown.PrepareBattleMap(0, true));
    CBtlObjHeadQuarters* camp = harness->Objects().headquartersBySide[1];
    ASSERT_NE(camp, nullptr);
    picker.objects.push_back({camp, {600, 300}});
    CBtlObjFort* fort = nullptr;
    for (CBtlObjFort* f : harness->Objects().forts)
        if (f && f->fortType >= 0 && f->fortType <= 5) fort = f;
    ASSERT_NE(fort, nullptr);
    fort->durability = 100;
    picker.objects.push_back({fort, {800, 300}});
    input.cursor = {600, 300};
    shown.UpdateWindows(S());
    ASSERT_EQ(windows.shown.size(), 1u);
    EXPECT_EQ(windows.shown.count(2), 1u);  // side 1's headquarters
    input.cursor = {800, 300};
    shown.UpdateWindows(S());
    ASSERT_EQ(windows.shown.size(), 1u);
    ASSERT_EQ(windows.shown.count(0), 1u);
    EXPECT_EQ(windows.shown[0].x, PlacePopupWindow({800, 300}, kObjectWindowW, kObjectWindowH, kW, kH, {}).x + 30);
    // A broken fort, open ground or the unit focus window: none.
    fort->durability = 0;
    shown.UpdateWindows(S());
    EXPECT_TRUE(windows.shown.empty());
    fort->durability = 100;
    windows.focus = true;
    shown.UpdateWindows(S());
    EXPECT_TRUE(windows.shown.empty());
    windows.focus = false;
    input.cursor = kOpenGround();
    shown.UpdateWindows(S());
    EXPECT_TRUE(windows.shown.empty());
}

}  // namespace

namespace {

TEST_F(BattleScreenTest, APressOnTheMiniMapJumpsTheCameraAndSelectsNothing) {
    Open();
    ASSERT_TRUE(screen->MiniMap().Map().IsCreated());
    const Vec2 anchor = GetWindowAnchor(kAnchorMiniMap, kW, kH);
    const VxRect r = screen->MiniMap().Rect();
    EXPECT_EQ(r.x, anchor.x);
    EXPECT_EQ(r.y, anchor.y);
    const Vec2 before = screen->Camera().Camera().position;
    // A corner of the picture, far from where the camera stands.
    const int32_t x = anchor.x + CMiniMapHostView::kPictureX + 180, y = anchor.y + CMiniMapHostView::kPictureY + 180;
    widgets->ClickIn(0, x, y, 32);
    widgets->Step(4);
    screen->Camera().Update(16);  // the frame's camera step takes the jump
    EXPECT_NE(screen->Camera().Camera().position, before);
    EXPECT_EQ(harness->View().centre, screen->Camera().Camera().position);
    EXPECT_EQ(screen->Selection().SelectedMask(), 0u);
    EXPECT_TRUE(outputs.sounds.empty());
}

}  // namespace

namespace {

class FocusWindows final : public IBattleWindows {
public:
    void FillFocusWindow(int32_t unit, bool compact) override { filled = unit, this->compact = compact; }
    void PlaceFocusWindow(Vec2 at) override { placed = at, shown = true; }
    void HideFocusWindow() override { shown = false; }
    bool Expanded() const override { return expanded; }
    int32_t filled = -1;
    bool compact = false, shown = false, expanded = false;
    Vec2 placed{};
};

TEST_F(BattleScreenTest, TheFocusWindowFollowsTheUnitUnderThePointer) {
    Begin();
    FocusWindows windows;
    CBattleScreen shown(*harness, ScriptedParts(&windows));
    ASSERT_TRUE(shown.PrepareBattleMap(0, true));
    const int32_t enemy = Slots(1, false).front();
    input.cursor = At(enemy);
    shown.FrameBeforeClock(S());  // the hover
    shown.UpdateWindows(S());
    EXPECT_TRUE(windows.shown);
    EXPECT_EQ(windows.filled, enemy);
    EXPECT_TRUE(windows.compact);
    EXPECT_EQ(windows.placed, PlacePopupWindow(At(enemy), kFocusWindowW, kFocusWindowH, kW, kH, {}));
    windows.expanded = true;
    shown.UpdateWindows(S());
    EXPECT_FALSE(windows.compact);
    input.cursor = kOpenGround();
    shown.FrameBeforeClock(S());
    shown.UpdateWindows(S());
    EXPECT_FALSE(windows.shown);
    // A pointer off the display hides it too.
    input.cursor = At(enemy);
    shown.FrameBeforeClock(S());
    input.cursor = {-20, 5000};
    shown.UpdateWindows(S());
    EXPECT_FALSE(windows.shown);
}

TEST_F(BattleScreenTest, RightClicksEscapeAndWheelsEverywhereChangeNoRuleField) {
    Open();
    const uint64_t before = Scene().StateHash();
    const Vec2 points[] = {{-5, -5}, {0, 0}, {kW - 1, kH - 1}, {kW + 40, 10}, {10, kH + 300}, {kW / 2, kH / 2},
                           {1 << 30, -(1 << 30)}};
    for (const Vec2 p : points) {
        widgets->ClickIn(0, p.x, p.y, 0, platform::MouseButton::Right);
        widgets->KeyIn(0, platform::vk::Escape);
        widgets->Step(2);
        BattleNotify wheel;
        wheel.type = kNotifyWheel;
        wheel.point = p;
        for (int32_t d : {INT32_MIN, -1, 0, 1, INT32_MAX}) {
            wheel.delta = {d, 0};
            screen->Notify(wheel);
        }
    }
    EXPECT_EQ(Scene().StateHash(), before);
    EXPECT_TRUE(PostedOfKind(0, kCmdMove).empty());  // nothing selected: no order
    platform::AdvanceVirtualClock(100);
    EXPECT_EQ(harness->Frame(), 1);
}

}  // namespace

namespace {

TEST_F(BattleScreenTest, TheSightOverlayIsBuiltForTheDisplayAndRebuiltAtADisplayChange) {
    Open();
    ASSERT_TRUE(screen->Overlay().IsCreated());
    for (int32_t i = 0; i < 3; ++i) {
        platform::AdvanceVirtualClock(100);
        harness->Frame();
    }
    screen->ChangeDisplaySize(1920, 1200);
    EXPECT_TRUE(screen->Overlay().IsCreated());
    harness->Release();
    EXPECT_FALSE(screen->Overlay().IsCreated());
}

// With the battle standing still, the screen's frame with the clock step's
// presentation presents nothing new; a unit whose sight changed is shown at
// once, the display then showing what a whole redraw shows.
TEST_F(BattleScreenTest, AnIdleFrameAfterTheClockStepPresentsNothingAndASightChangeIsShown) {
    Open();
    ASSERT_TRUE(screen->Overlay().IsCreated());
    S().secretPlan = {11, -1};  // the overlay fogs what the player cannot see
    S().activePlan = {-1, -1};
    CVexorDisplayManager& display = widgets->Display();
    for (int32_t i = 0; i < 3; ++i) {
        platform::AdvanceVirtualClock(100);
        harness->Frame();
        widgets->Step();
    }
    // Frames between ticks: the clock stands, no tick is due.
    S().tickFlag = 0;
    auto screenFrame = [&] {
        screen->FrameBeforeClock(S());
        screen->FrameAfterClock(S());
        screen->UpdateWindows(S());
        return display.DrawFrame();
    };
    // The soldiers fade in over their first frames while the battle time runs.
    for (int32_t i = 0; i < 40 && screenFrame(); ++i) {
    }
    for (int32_t i = 0; i < 3; ++i) {
        const bool drew = screenFrame();
        std::string rects;
        for (const VxRect& r : display.LastPresentedRects())
            rects += " (" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h) + ")";
        EXPECT_FALSE(drew) << "idle frame " << i << " presented" << rects;
        EXPECT_TRUE(screen->Overlay().LastMarked().empty());
    }
    auto picture = [&] {
        std::vector<uint32_t> frame;
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x) frame.push_back(widgets->Pixel(x, y));
        return frame;
    };
    // A unit of the player's side sees farther: its blocks are marked, not the whole screen.
    CUnitFormation* seer = nullptr;
    for (int32_t slot = 0; slot < 32 && !seer; ++slot)
        if (CUnitFormation* u = Unit(slot); u && u->GetSide() == 0 && u->GetLeaderSoldier()) seer = u;
    ASSERT_NE(seer, nullptr);
    for (const int32_t sight : {seer->sightRange + 300, seer->sightRange - 300}) {
        SCOPED_TRACE(sight);
        seer->sightRange = sight;
        ASSERT_TRUE(screenFrame());
        int64_t marked = 0;
        for (const VxRect& r : screen->Overlay().LastMarked()) marked += int64_t{r.w} * r.h;
        EXPECT_GT(marked, 0);
        EXPECT_LT(marked, int64_t{kW} * kH);
        const std::vector<uint32_t> shown = picture();
        display.InvalidateAll();
        display.DrawFrame();
        const std::vector<uint32_t> whole = picture();
        int64_t differ = 0;
        for (std::size_t i = 0; i < shown.size(); ++i) differ += shown[i] != whole[i];
        EXPECT_EQ(differ, 0);
        EXPECT_FALSE(screenFrame()) << "and the frame after it is idle again";
    }
}

}  // namespace

namespace {

// A whole battle frame (ground with its depth, figures, focus windows, the
// tree and wall tops, the sight overlay, the mini map) drawn the quick way -
// the overlay layer passing over its clear tiles, the ground's depth copy
// dropping the frame's deferred depth fill - is, pixel for pixel, the frame
// drawn the plain way, at both zoom levels. The layers get tops in blots
// here and there (some tiles inked, most clear).
TEST_F(BattleScreenTest, AWholeFrameDrawnTheQuickWayIsTheFrameDrawnThePlainWay) {
    Open();
    ASSERT_TRUE(screen->Overlay().IsCreated());
    S().secretPlan = {11, -1};  // the overlay fogs what the player cannot see
    S().activePlan = {-1, -1};
    BattleMapPictures& pictures = screen->Pictures();
    for (int32_t z = 0; z < 2; ++z) {
        CVexorSurface& tops = pictures.Overlay(z);
        ASSERT_NE(tops.pixels, nullptr);
        for (int32_t y = 5; y + 7 <= tops.height; y += 57)
            for (int32_t x = 3; x + 9 <= tops.width; x += 83)
                for (int32_t dy = 0; dy < 7; ++dy)
                    for (int32_t dx = 0; dx < 9; ++dx)
                        *tops.PixelAt(x + dx, y + dy) = (static_cast<uint32_t>(40 + 30 * dx) << 24) | 0x2E6B2Eu;
    }
    pictures.OverlaySprite().Forget();
    auto frames = [&] {
        for (int32_t i = 0; i < 3; ++i) {
            platform::AdvanceVirtualClock(100);
            harness->Frame();
            widgets->Step();
        }
    };
    frames();
    CVexorDisplayManager& display = widgets->Display();
    auto draw = [&](bool quick) {
        SetDeferredFillDrops(quick);
        pictures.OverlaySprite().SetPassesOverClearTiles(quick);
        display.InvalidateAll();
        display.DrawFrame();
        std::vector<uint32_t> frame;
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x) frame.push_back(widgets->Pixel(x, y));
        return frame;
    };
    for (int32_t zoom = 0; zoom < 2; ++zoom) {
        if (zoom == 1) {
            screen->Input().ToggleBattleZoom();
            frames();
        }
        const std::vector<uint32_t> quick = draw(true), plain = draw(false);
        draw(true);  // back to the program's way
        ASSERT_EQ(quick.size(), plain.size());
        int32_t differ = 0;
        for (std::size_t i = 0; i < quick.size(); ++i) differ += quick[i] != plain[i];
        EXPECT_EQ(differ, 0) << "zoom " << zoom;
        // Not a blank frame: many colours, some tops drawn and some tiles passed over.
        EXPECT_GT(std::set<uint32_t>(quick.begin(), quick.end()).size(), 100u) << "zoom " << zoom;
        const OverlayLayerSprite& tops = pictures.OverlaySprite();
        EXPECT_GT(tops.TilesDrawn(), 20) << "zoom " << zoom;
        EXPECT_LT(tops.TilesDrawn(), tops.TilesSeen()) << "zoom " << zoom;
    }
    int32_t fogged = 0;
    for (int32_t y = 0; y < kH; y += 4)
        for (int32_t x = 0; x < kW; x += 4) fogged += screen->Overlay().FogFactorAt(x, y) > 0;
    EXPECT_GT(fogged, 0);
}

}  // namespace

// ---- battle panels ----
namespace {

// The panels are drawn with the windows; the pointer resting on a headquarters, a fort or a
// point shows that one's panel beside it (the fort's 30 pixels further right), and open ground,
// a broken fort or hidden windows show none.
TEST_F(BattleScreenTest, HoveringAnObjectShowsItsPanelBesideThePointer) {
    Open();
    const BattleObjectPanels& panels = screen->Panels();
    for (int32_t w : {1, 2, 3, 4, 5}) EXPECT_GT(panels.Size(w).x, 0) << w;
    CBtlObjFort* fort = nullptr;
    CBtlObjFort* point = nullptr;
    for (CBtlObjFort* f : harness->Objects().forts) {
        if (f && f->fortType >= 0 && f->fortType <= 5 && !fort) fort = f;
        if (f && f->fortType >= 6 && f->fortType <= 8 && !point) point = f;
    }
    ASSERT_NE(fort, nullptr);
    EXPECT_GT(panels.Size(0).x, 0) << "the battlefield has a fort";
    CBtlObjHeadQuarters* camp = harness->Objects().headquartersBySide[1];
    ASSERT_NE(camp, nullptr);
    picker.objects.push_back({camp, {600, 300}});
    picker.objects.push_back({fort, {800, 300}});
    fort->durability = 100;
    S().reservePool[1] = 4321;
    auto hover = [&](Vec2 p) {
        widgets->MoveIn(0, p.x, p.y);
        widgets->Step(2);
        platform::AdvanceVirtualClock(100);
        harness->Frame();
    };
    auto shownPanels = [&] {
        std::vector<int32_t> out;
        for (int32_t w = 0; w < BattleObjectPanels::kCount; ++w)
            if (panels.IsShown(w)) out.push_back(w);
        return out;
    };
    auto corner = [&](int32_t w) {
        const VxRect& r = panels.Panel(w)->Panel().CoveredRect();
        return Vec2{r.x, r.y};
    };
    hover({600, 300});
    EXPECT_EQ(shownPanels(), std::vector<int32_t>{2});
    const VxPoint hqSize = panels.Size(2);
    const Vec2 hqAt = PlacePopupWindow({600, 300}, hqSize.x, hqSize.y, kW, kH, {});
    EXPECT_EQ(corner(2).x, hqAt.x);
    EXPECT_EQ(corner(2).y, hqAt.y);
    const auto* hq = static_cast<const CHeadQurterInfo*>(panels.Panel(2));
    EXPECT_EQ(hq->Shown(0), 4321);
    hover({800, 300});
    EXPECT_EQ(shownPanels(), std::vector<int32_t>{0});
    const VxPoint fortSize = panels.Size(0);
    EXPECT_EQ(corner(0).x, PlacePopupWindow({800, 300}, fortSize.x, fortSize.y, kW, kH, {}).x + 30);
    // A broken fort shows nothing; open ground neither.
    fort->durability = 0;
    hover({800, 300});
    EXPECT_TRUE(shownPanels().empty());
    fort->durability = 100;
    hover(kOpenGround());
    EXPECT_TRUE(shownPanels().empty());
    // The sample battlefield has a point too: its panel by kind.
    ASSERT_NE(point, nullptr);
    picker.objects.push_back({point, {300, 300}});
    point->durability = 50;
    hover({300, 300});
    EXPECT_EQ(shownPanels(), std::vector<int32_t>{3 + point->fortType - 6});
    point->durability = 0;  // a point without durability suppresses every panel
    hover({300, 300});
    EXPECT_TRUE(shownPanels().empty());
    // The windows hidden (a presentation step): the panel goes too.
    hover({600, 300});
    ASSERT_EQ(shownPanels(), std::vector<int32_t>{2});
    screen->ShowBattleWindows(false);
    EXPECT_TRUE(shownPanels().empty());
}

// Without command windows of its own the screen carries both sides' tactic gauges at the
// stand-in windows' places: each reads its army's gauge and its side's held count from the
// battle, and a point changing hands plays the gain on one side and the loss on the other.
TEST_F(BattleScreenTest, TheGaugesReadTheBattleAndAChangeOfHandsFlashesThem) {
    Open();
    const SideGauges& gauges = screen->Gauges();
    ASSERT_TRUE(gauges.IsCreated());
    const TacticGauge& own = gauges.Gauge(0);
    const TacticGauge& other = gauges.Gauge(1);
    EXPECT_TRUE(own.IsVisible());
    // Full for the player's side, compact for the other, at their windows' places.
    for (int32_t side = 0; side < 2; ++side) {
        const Vec2 o = screen->CardWindows().Origin(side);
        const VxPoint at = side == 0 ? kGaugeFullAt : kGaugeCompactAt;
        const VxRect& r = gauges.Gauge(side).Background().CoveredRect();
        EXPECT_EQ(r.x, o.x + at.x) << side;
        EXPECT_EQ(r.y, o.y + at.y) << side;
    }
    auto frame = [&] {
        platform::AdvanceVirtualClock(100);
        harness->Frame();
    };
    frame();
    const int32_t army = screen->CardWindows().CurrentArmy(0);
    ASSERT_GE(army, 0);
    S().gauge[static_cast<std::size_t>(army)] = 73;
    frame();
    EXPECT_EQ(own.Value(), S().gauge[static_cast<std::size_t>(army)] / 10);
    // A point of the other side passes to side 0.
    CBtlObjFort* point = nullptr;
    for (CBtlObjFort* f : harness->Objects().forts)
        if (f && f->fortType >= 6 && f->fortType <= 8 && f->side == 1) point = f;
    ASSERT_NE(point, nullptr) << "the sample battlefield gives side 1 a point";
    const int32_t before = own.HeldCount();
    const int32_t otherBefore = other.HeldCount();
    point->side = 0;
    for (int32_t i = 0; i < 3 && own.State() != TacticGauge::kRising; ++i) frame();
    EXPECT_EQ(own.State(), TacticGauge::kRising);
    EXPECT_EQ(own.HeldCount(), before + 1);
    EXPECT_EQ(other.State(), TacticGauge::kFalling);
    EXPECT_EQ(other.HeldCount(), otherBefore - 1);
    // Two seconds of frames later the flash is over.
    for (int32_t i = 0; i < 30 && own.State() != TacticGauge::kIdle; ++i) frame();
    EXPECT_EQ(own.State(), TacticGauge::kIdle);
    // The side that holds the battlefield's fort marks it; once the fort changes hands the
    // mark goes and does not come back.
    CBtlObjFort* fort = nullptr;  // the first of kind 0-5
    for (CBtlObjFort* f : harness->Objects().forts)
        if (f && f->fortType >= 0 && f->fortType <= 5 && !fort) fort = f;
    ASSERT_NE(fort, nullptr);
    ASSERT_TRUE(fort->side == 0 || fort->side == 1);
    const int32_t holder = fort->side;
    EXPECT_TRUE(gauges.Gauge(holder).FortFlag());
    EXPECT_FALSE(gauges.Gauge(1 - holder).FortFlag());
    fort->side = 1 - holder;
    frame();
    EXPECT_FALSE(gauges.Gauge(holder).FortFlag());
    EXPECT_FALSE(gauges.Gauge(1 - holder).FortFlag());
    // Hidden with the windows.
    screen->ShowBattleWindows(false);
    EXPECT_FALSE(own.Background().IsVisible());
    EXPECT_FALSE(other.Background().IsVisible());
}

}  // namespace
// ---- end of battle panels ----
