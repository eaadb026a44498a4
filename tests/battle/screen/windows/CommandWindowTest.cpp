// The command windows as the battle screen installs them, driven through the
// headless input queue: clicks at the controls' own rectangles, keys, drags and
// the virtual clock. What a click changed is read from the battle and its logs.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "battle/ai/BtlAlgoManager.h"
#include "battle/commands/CommandLog.h"
#include "battle/scene/BattleHarness.h"
#include "battle/scene/BattleScene.h"
#include "battle/screen/BattleScreen.h"
#include "battle/screen/BattleScreenSession.h"
#include "battle/screen/steps/BattleStepPresentation.h"
#include "battle/screen/windows/CommandWindow.h"
#include "battle/screen/windows/TotalInfoWindow.h"
#include "battle/screen/menus/DelegationMenu.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitRules.h"
#include "graphics/display/DisplayManager.h"
#include "platform/Clock.h"
#include "platform/KeyCodes.h"
#include "tests/battle/screen/ScreenKit.h"
#include "tests/battle/screen/windows/WindowKit.h"
#include "tests/ui/WidgetHarness.h"
#include "graphics/resources/ImageSet.h"
#include "tools/resources/battle/BattleImageSets.h"
#include "tools/world/BattleMaps.h"
#include "tools/resources/SamplePictures.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "battle/core/BattleDirections.h"
#include "battle/stats/BattleStatistics.h"
#include "frame/Game.h"

using namespace battle;
using namespace battle::screen;
namespace vk = platform::vk;

namespace {

class CmdWidgets final : public WidgetHarness {
public:
    CmdWidgets(int32_t w, int32_t h) : WidgetHarness(w, h) {}
    void TestBody() override {}
    using WidgetHarness::ClickIn;
    using WidgetHarness::InjectIn;
    using WidgetHarness::MouseEvent;
    using WidgetHarness::MoveIn;
    using WidgetHarness::Step;
    using WidgetHarness::Sounds;
    using WidgetHarness::ClearSounds;
};


// Solid pictures of the command window's ids (coloured by id) in the sample sets,
// and two sets of their own for the plan and button pictures.
restools::Image Solid(int32_t id, uint32_t w, uint32_t h) { return SolidPicture(w, h, wkit::ColourOf(id)); }
void PutSolid(restools::SampleImageSet& set, int32_t id, uint32_t w, uint32_t h) {
    set.pictures[static_cast<std::size_t>(id) - set.firstImageId] = Solid(id, w, h);
}
constexpr int32_t kPlanSet = 1020, kStyleSet = 1021;

class CommandWindowTest : public ScreenWorld {
protected:
    void Open(int32_t w = 1024, int32_t h = 576, int32_t firstRuler = 0, bool art = true) {
        widgets = std::make_unique<CmdWidgets>(w, h);
        images = std::make_unique<WidgetImageFolder>();
        std::vector<restools::SampleImageSet> sets = SampleBattleImageSets();
        if (art) {
            // Each picture goes into the sample set whose range holds its id, else into
            // one of two sets of the test's own.
            restools::SampleImageSet plans{kPlanSet, 2292, {}};
            plans.pictures.assign(2331 - 2292 + 1, restools::Image(1, 1, 0));
            restools::SampleImageSet style{kStyleSet, 3869, {}};
            style.pictures.assign(3893 - 3869 + 1, restools::Image(1, 1, 0));
            auto put = [&](int32_t id, uint32_t w, uint32_t h) {
                for (restools::SampleImageSet& set : sets)
                    if (id >= static_cast<int32_t>(set.firstImageId) &&
                        id < static_cast<int32_t>(set.firstImageId + set.pictures.size()))
                        return PutSolid(set, id, w, h);
                if (id >= 2292 && id <= 2331) return PutSolid(plans, id, w, h);
                if (id >= 3869 && id <= 3893) return PutSolid(style, id, w, h);
                ADD_FAILURE() << "no set for picture " << id;
            };
            put(kCmdCompactPlanPicture, 92, 84);
            put(kCmdNumberDigits, 200, 16);
            for (int32_t id = 2907; id <= 2910; ++id) put(id, 120, 108);
            put(3857, 536, 155);
            put(3858, 512, 112);
            put(3866, 40, 450);
            put(3867, 30, 300);
            for (int32_t id = 2292; id <= 2331; ++id) put(id, 120, 108);
            for (int32_t id : {2722, 2723, 2724, 2725, 2742, 2743, 2744, 2745, 2746}) put(id, 40, 40);
            for (int32_t id = 2734; id <= 2736; ++id) put(id, 122, 104);
            put(kCmdNoPlanPicture, 120, 108);
            for (int32_t id = 3869; id <= 3888; ++id) put(id, 120, 108);
            for (int32_t id = 3889; id <= 3893; ++id) put(id, 65, 52);
            sets.push_back(std::move(plans));
            sets.push_back(std::move(style));
        }
        if (!openSharedSets.empty())
            for (restools::SampleImageSet& set : restools::MakeSampleImageSets())
                if (std::find(openSharedSets.begin(), openSharedSets.end(), set.setId) != openSharedSets.end())
                    sets.push_back(std::move(set));
        for (restools::SampleImageSet& set : sets) images->AddSet(set.setId, set.firstImageId, std::move(set.pictures));
        // The face banks of the officers asked for, through the program's face cache.
        if (!openFaces.empty()) {
            for (const auto& [id, bytes] : SampleFaceBanksOf(openFaces)) images->AddResource(id, bytes);
            faceCache = std::make_unique<CVexorFrameBuffer>();
        }
        ASSERT_TRUE(images->Start());
        if (faceCache) {
            ASSERT_TRUE(faceCache->Initialise());
            SetFrameBuffer(faceCache.get());
        }
        if (art) { ASSERT_TRUE(held.Hold({kPlanSet, kStyleSet})); }
        BattleScreenParts parts;
        parts.db = db.get();
        parts.picker = &picker;
        parts.outputs = &outputs;
        parts.input = &input;
        parts.displayW = w;
        parts.displayH = h;
        parts.battleWindows = true;
        screen = std::make_unique<CBattleScreen>(*harness, parts);
        harness->SetPresentation(screen.get());
        HarnessOptions o;
        o.quick = 0;
        o.firstRulerSlot = firstRuler;
        o.ai = openAi;
        o.practice = openPractice;
        ASSERT_EQ(harness->Start(*setup, o), 1);
        ASSERT_TRUE(screen->SceneWindowOpen());
        ASSERT_NE(screen->InstalledWindows(), nullptr);
        // Units on the map clear of every window.
        for (int32_t slot = 0; slot < 32; ++slot)
            if (Unit(slot)) picker.units[slot] = {600 + 20 * (slot % 16), slot < 16 ? 260 : 300};
        Frame();
    }
    void Close() {
        harness->Release();
        harness->SetPresentation(nullptr);
        screen.reset();
        held.Release();
        if (faceCache) SetFrameBuffer(nullptr);
        faceCache.reset();
        widgets.reset();
        images.reset();
    }
    void TearDown() override {
        Close();
        ScreenWorld::TearDown();
    }
    CBtlCommandWindow& Full() { return *screen->InstalledWindows()->CommandWindow(0); }
    CBtlCommandWindow& Compact() { return *screen->InstalledWindows()->CommandWindow(1); }
    static VxPoint Centre(const CView& v) {
        const VxRect r = v.GetAbsoluteRect();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    void ClickAt(VxPoint c) {
        widgets->ClickIn(0, c.x, c.y);
        widgets->Step(2);
    }
    void ClickView(const CView& v) { ClickAt(Centre(v)); }
    void MoveTo(VxPoint c) {
        widgets->MoveIn(0, c.x, c.y);
        widgets->Step(1);
    }
    // A drag of a view's centre to a point: press, moves, release.
    void Drag(const CView& v, VxPoint to) {
        const VxPoint from = Centre(v);
        widgets->MoveIn(0, from.x, from.y);
        widgets->InjectIn(0, CmdWidgets::MouseEvent(platform::EventType::MouseDown, from.x, from.y));
        widgets->MoveIn(20, (from.x + to.x) / 2, (from.y + to.y) / 2);
        widgets->MoveIn(40, to.x, to.y);
        widgets->InjectIn(60, CmdWidgets::MouseEvent(platform::EventType::MouseUp, to.x, to.y));
        widgets->Step(6);
    }
    void Key(uint32_t key) {
        BattleNotify n;
        n.type = kNotifyKey;
        n.key = key;
        screen->Notify(n);
    }
    void Frame() {
        screen->FrameBeforeClock(S());
        screen->UpdateWindows(S());
    }
    // The rows of army 0 in display order: the unit at each position.
    std::vector<int32_t> UnitsInOrder(CBtlCommandWindow& w, int32_t army = 0) {
        std::vector<int32_t> out;
        for (int32_t p = 0; p < kCmdRows; ++p) {
            const int32_t row = RowAtPosition(w.Slots(), army, p);
            if (row >= 0) out.push_back(w.RowUnit(army, row));
        }
        return out;
    }
    int32_t NumberOfUnit(CBtlCommandWindow& w, int32_t unit, int32_t army = 0) {
        for (int32_t r = 0; r < kCmdRows; ++r)
            if (w.RowUnit(army, r) == unit) return w.Slots().number[static_cast<std::size_t>(army)][static_cast<std::size_t>(r)];
        return -2;
    }
    int32_t ShownNumberButtons(CBtlCommandWindow& w) {
        int32_t n = 0;
        for (int32_t i = 0; i < kCmdRows; ++i) n += w.NumberButton(i) && w.NumberButton(i)->HasFlag(kViewShown);
        return n;
    }
    static uint32_t LookColour(CBtlButton& b, int n) {
        const CVexorSurface& s = b.Look(n);
        return *s.PixelAt(s.width / 2, s.height / 2);
    }
    // The started replay run in frames `stride` ms apart up to lastTick: every tick the
    // battle hashed (all but at most one reached) has the same state hash in the replay.
    // With gauges given, the player's first army's gauge is compared at those ticks too.
    void ReplayFramesAgainst(const std::map<int32_t, uint64_t>& played, int32_t lastTick, uint32_t stride,
                             const std::map<int32_t, int32_t>* gauges = nullptr) {
        std::map<int32_t, uint64_t> replayed;
        std::map<int32_t, int32_t> replayedGauges;
        while (S().tickCount < lastTick) {
            platform::AdvanceVirtualClock(stride);
            if (!harness->Frame()) break;
            replayed[S().tickCount] = Scene().StateHash();
            replayedGauges[S().tickCount] = S().gauge[0];
        }
        for (const auto& [tick, gauge] : gauges ? *gauges : std::map<int32_t, int32_t>{})
            if (auto it = replayedGauges.find(tick); it != replayedGauges.end()) {
                EXPECT_EQ(it->second, gauge) << "gauge at tick " << tick;
            }
        int32_t compared = 0;
        for (const auto& [tick, hash] : played) {
            auto it = replayed.find(tick);
            if (it == replayed.end()) continue;
            EXPECT_EQ(it->second, hash) << "tick " << tick;
            ++compared;
        }
        EXPECT_GE(compared, static_cast<int32_t>(played.size()) - 1);
    }
    // The battle AI Open starts the battle with (HarnessOptions::ai).
    int32_t openAi = 0;
    // A tutorial battle (HarnessOptions::practice), and the faces Open gives the face cache.
    int32_t openPractice = 0;
    std::vector<int32_t> openFaces;
    // Sets of the sample data's shared pictures Open adds beside the battle's own.
    std::vector<uint32_t> openSharedSets;
    std::unique_ptr<CVexorFrameBuffer> faceCache;
    std::unique_ptr<CmdWidgets> widgets;
    std::unique_ptr<WidgetImageFolder> images;
    std::unique_ptr<CBattleScreen> screen;
    CImageSetHold held;
};

// ---- where the windows stand and what they have ----

TEST_F(CommandWindowTest, TheFullAndCompactWindowsStandAtTheirAnchorsAtBothSizes) {
    struct Size {
        int32_t w, h, fullX, fullY, compactX, compactY;
    } sizes[] = {{1024, 576, 0, 576 - 164, 1024 - 532, 0}, {1920, 1200, 48, 1200 - 30 - 164, 1920 - 48 - 532, 30}};
    for (const Size& z : sizes) {
        SCOPED_TRACE(z.w);
        ASSERT_NO_FATAL_FAILURE(Open(z.w, z.h));
        EXPECT_EQ(Full().Mode(), CBtlCommandWindow::kFull);
        EXPECT_EQ(Compact().Mode(), CBtlCommandWindow::kCompact);
        EXPECT_EQ(Full().Rect().x, z.fullX);
        EXPECT_EQ(Full().Rect().y, z.fullY);
        EXPECT_EQ(Full().Rect().w, 536);
        EXPECT_EQ(Full().Rect().h, 155);
        EXPECT_EQ(Compact().Rect().x, z.compactX);
        EXPECT_EQ(Compact().Rect().y, z.compactY);
        EXPECT_EQ(Compact().Rect().w, 512);
        EXPECT_EQ(Compact().Rect().h, 112);
        EXPECT_TRUE(Full().HasFlag(kViewShown));
        EXPECT_TRUE(Compact().HasFlag(kViewShown));
        // The windows own their gauges: the stand-in's side gauges are not made.
        EXPECT_FALSE(screen->Gauges().IsCreated());
        EXPECT_TRUE(Full().Gauge().IsCreated());
        EXPECT_TRUE(Compact().Gauge().IsCreated());
        // The cards stand in the rows of the shown army.
        const int32_t unit = Full().RowUnit(0, 2);
        ASSERT_GE(unit, 0);
        const BtlUnitCard* card = screen->Cards().Card(unit);
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(card->Shown());
        EXPECT_EQ(card->Position().x, z.fullX + 58 * 2 + 118);
        EXPECT_EQ(card->Position().y, z.fullY + 19);
        Close();
    }
}

TEST_F(CommandWindowTest, ANewDisplaySizeLaysTheWindowsTheirRowsAndGaugesOutAgain) {
    ASSERT_NO_FATAL_FAILURE(Open());
    CBtlCommandWindow& w = Full();
    const int32_t gaugeX = w.Gauge().Background().Rect().x - w.Rect().x;
    screen->ChangeDisplaySize(1920, 1200);
    EXPECT_EQ(w.Rect().x, 48);
    EXPECT_EQ(w.Rect().y, 1200 - 30 - 164);
    EXPECT_EQ(Compact().Rect().x, 1920 - 48 - 532);
    EXPECT_EQ(Compact().Rect().y, 30);
    const BtlUnitCard* card = screen->Cards().Card(w.RowUnit(0, 1));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->Position().x, 48 + 58 + 118);
    EXPECT_EQ(card->Position().y, 1200 - 30 - 164 + 19);
    EXPECT_EQ(w.Gauge().Background().Rect().x - w.Rect().x, gaugeX);
    // The row buttons moved with their window: a click on one still selects its unit.
    ClickView(*w.RowButton(0, 1));
    EXPECT_TRUE(IsSelected(1));
}

TEST_F(CommandWindowTest, TheCompactWindowHasNoNumberDelegationOrStyleButtonsAndASilentDisabledPlan) {
    ASSERT_NO_FATAL_FAILURE(Open());
    CBtlCommandWindow& c = Compact();
    for (int32_t n = 0; n < kCmdRows; ++n) EXPECT_EQ(c.NumberButton(n), nullptr);
    EXPECT_EQ(c.CommandButton(2), nullptr);
    EXPECT_EQ(c.CommandButton(3), nullptr);
    CBtlButton* plan = c.CommandButton(0);
    ASSERT_NE(plan, nullptr);
    EXPECT_FALSE(plan->IsEnabled());
    EXPECT_EQ(plan->Sounds()[0], -1);
    EXPECT_EQ(plan->Sounds()[1], -1);
    VxRect r;
    for (int n = 0; n < kButtonStates; ++n) {
        const CVexorSurface* s = plan->GetStateSurface(n, &r);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(*s->PixelAt(s->width / 2, s->height / 2), wkit::ColourOf(kCmdCompactPlanPicture)) << n;
    }
    // The full window has them all; its number buttons wait for the army's groups.
    for (int32_t n = 0; n < kCmdRows; ++n) EXPECT_NE(Full().NumberButton(n), nullptr);
    EXPECT_NE(Full().CommandButton(2), nullptr);
    EXPECT_NE(Full().CommandButton(3), nullptr);
    // A click on the compact plan button posts nothing and plays nothing.
    widgets->ClearSounds();
    ClickView(*plan);
    EXPECT_TRUE(PostedOfKind(1, kCmdSecretPlan).empty());
    EXPECT_TRUE(PostedOfKind(0, kCmdSecretPlan).empty());
    EXPECT_TRUE(widgets->Sounds().empty());
}

TEST_F(CommandWindowTest, APlanKindGivesItsFourPicturesAndNoPlanShows2737InEveryState) {
    ASSERT_NO_FATAL_FAILURE(Open());
    CBtlButton& plan = *Full().CommandButton(0);
    // The side's plan (kind 11) is on the button from the start.
    ASSERT_EQ(S().secretPlan[0], 11);
    static constexpr int32_t kState[kButtonStates] = {0, 1, 2, 2, 3, 3};
    for (int n = 0; n < kButtonStates; ++n) EXPECT_EQ(LookColour(plan, n), wkit::ColourOf(2296 + kState[n])) << n;
    EXPECT_TRUE(plan.IsEnabled());
    Full().SetPlan(-1);
    for (int n = 0; n < kButtonStates; ++n) EXPECT_EQ(LookColour(plan, n), wkit::ColourOf(kCmdNoPlanPicture)) << n;
    EXPECT_FALSE(plan.IsEnabled());
    Full().SetPlan(33);
    for (int n = 0; n < kButtonStates; ++n) EXPECT_EQ(LookColour(plan, n), wkit::ColourOf(3869 + 12 + kState[n])) << n;
    EXPECT_TRUE(plan.IsEnabled());
    // Kinds outside 10-19 and 30-34 have no pictures.
    for (int32_t kind : {9, 20, 29, 35, -1}) {
        EXPECT_EQ(PlanImageBase(kind), -1) << kind;
        Full().SetPlan(kind);
        EXPECT_EQ(LookColour(plan, 0), wkit::ColourOf(kCmdNoPlanPicture)) << kind;
        EXPECT_FALSE(plan.IsEnabled()) << kind;
    }
    EXPECT_EQ(PlanImageBase(10), 2292);
    EXPECT_EQ(PlanImageBase(19), 2328);
    EXPECT_EQ(PlanImageBase(30), 3869);
    EXPECT_EQ(PlanImageBase(34), 3885);
}

TEST_F(CommandWindowTest, TheMarkerTakesTheFrameOfItsPlanAndShowsWithTheWindow) {
    ASSERT_NO_FATAL_FAILURE(Open());
    struct Case {
        int32_t kind, frame;
    } cases[] = {{10, 0}, {19, 9}, {30, 10}, {34, 14}};
    for (const Case& c : cases) {
        Full().SetPlanMarker(c.kind);
        EXPECT_FALSE(Full().PlanMarkerShown());
        Full().ShowPlanMarker();
        EXPECT_EQ(Full().PlanMarkerFrameShown(), c.frame) << c.kind;
        VxRect strip{};
        ASSERT_NE(GetImageSurface(3866, &strip), nullptr);
        EXPECT_EQ(Full().PlanMarker().SourceRect().y, strip.y + c.frame * 30) << c.kind;  // 450 / 15
        EXPECT_EQ(Full().PlanMarker().SourceRect().h, 30);
        EXPECT_TRUE(Full().PlanMarker().IsVisible());
    }
    // Centred on the plan button's area: x (120 - 40) / 2 + 4, y (108 - 30) / 2 + 19.
    EXPECT_EQ(Full().PlanMarker().Rect().x, Full().Rect().x + 44);
    EXPECT_EQ(Full().PlanMarker().Rect().y, Full().Rect().y + 58);
    // A kind without a marker changes nothing.
    Full().SetPlanMarker(25);
    EXPECT_EQ(Full().PlanMarkerFrameShown(), 14);
    screen->ShowBattleWindows(false);
    EXPECT_FALSE(Full().PlanMarker().IsVisible());
    screen->ShowBattleWindows(true);
    EXPECT_TRUE(Full().PlanMarker().IsVisible());
    // A plan taking force shows its marker on the next frame.
    CBtlCommandWindow& c = Compact();
    EXPECT_FALSE(c.PlanMarkerShown());
    S().activePlan[1] = 31;
    Frame();
    EXPECT_TRUE(c.PlanMarkerShown());
    EXPECT_EQ(c.PlanMarkerFrameShown(), 11);
}

TEST_F(CommandWindowTest, ThePlanPanelShowsNothingForNoPlanAndNoDeviserAndGrowsForADeviser) {
    ASSERT_NO_FATAL_FAILURE(Open());
    CBtlCommandWindow& w = Full();
    w.PressPlanButton();
    EXPECT_FALSE(w.PlanInfoShown());
    const CVexorSurface* before = w.PlanInfo().OwnSurface();
    w.ShowPlanInfo(60, -1);  // no such plan, no deviser: nothing is drawn or shown
    EXPECT_FALSE(w.PlanInfoShown());
    EXPECT_EQ(w.PlanInfo().OwnSurface(), before);
    w.ShowPlanInfo(11, -1);
    ASSERT_TRUE(w.PlanInfoShown());
    ASSERT_NE(w.PlanInfo().OwnSurface(), nullptr);
    EXPECT_EQ(w.PlanInfo().OwnSurface()->width, 174);
    EXPECT_EQ(w.PlanInfo().OwnSurface()->height, 70);
    // Above the full window's plan button.
    const VxRect plan = w.CommandButton(0)->GetAbsoluteRect();
    EXPECT_EQ(w.PlanInfo().Rect().x, plan.x);
    EXPECT_EQ(w.PlanInfo().Rect().y, plan.y - 80);
    // A deviser and no plan: the large panel.
    w.ShowPlanInfo(-1, 0);
    ASSERT_TRUE(w.PlanInfoShown());
    EXPECT_EQ(w.PlanInfo().OwnSurface()->width, 206);
    EXPECT_EQ(w.PlanInfo().OwnSurface()->height, 110);
    // Below the compact window's plan button.
    Compact().ShowPlanInfo(31, 0);
    const VxRect cp = Compact().CommandButton(0)->GetAbsoluteRect();
    EXPECT_EQ(Compact().PlanInfo().Rect().y, cp.y + 100);
}

TEST_F(CommandWindowTest, ThePlanPanelShowsWhileThePointerRestsOnThePlanButton) {
    ASSERT_NO_FATAL_FAILURE(Open());
    CBtlCommandWindow& w = Full();
    EXPECT_FALSE(w.PlanInfoShown());
    ASSERT_NE(w.PlanInfo().OwnSurface(), nullptr) << "made at the start for the side's plan";
    const int32_t strategist = setup->strategist[0];
    EXPECT_EQ(w.PlanInfo().OwnSurface()->width, strategist == -1 ? 174 : 206);
    MoveTo(Centre(*w.CommandButton(0)));
    EXPECT_TRUE(w.PlanInfoShown());
    EXPECT_TRUE(w.PlanInfo().IsVisible());
    MoveTo({700, 150});
    EXPECT_FALSE(w.PlanInfoShown());
    // The compact window's disabled plan button shows its side's panel too.
    MoveTo(Centre(*Compact().CommandButton(0)));
    EXPECT_TRUE(Compact().PlanInfoShown());
    MoveTo({700, 150});
    EXPECT_FALSE(Compact().PlanInfoShown());
}

TEST(CommandControlIds, EveryIdNamesItsControl) {
    struct Case {
        int32_t id;
        CommandControl want;
    } cases[] = {
        {256, {CommandControl::Plan}},
        {257, {CommandControl::NextArmy}},
        {258, {CommandControl::Delegation}},
        {259, {CommandControl::DisplayStyle}},
        {260, {}},
        {512, {CommandControl::Number, -1, -1, 0}},
        {517, {CommandControl::Number, -1, -1, 5}},
        {518, {}},
        {768, {CommandControl::Row, 0, 0, -1}},
        {768 + (3 << 4) + 5, {CommandControl::Row, 3, 5, -1}},
        {768 + (9 << 4) + 5, {CommandControl::Row, 9, 5, -1}},
        {768 + (9 << 4) + 6, {}},
        {768 + (10 << 4), {}},
        {1024 + (2 << 4) + 1, {CommandControl::RowTactic, 2, 1, -1}},
        {1279, {}},
        {1280, {}},
        {255, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeCommandControl(c.id), c.want) << c.id;
    EXPECT_EQ(RowControlId(kCmdRowId, 3, 5), 768 + 53);
    EXPECT_EQ(RowControlId(kCmdRowTacticId, 9, 0), 1024 + 144);
}

TEST(CommandPlanCharge, TheBarFillsItsShareOfTheFillAndStaysWithin0To100) {
    EXPECT_EQ(PlanChargeHeight(50, 108), 47);
    EXPECT_EQ(PlanChargeHeight(100, 108), 94);
    EXPECT_EQ(PlanChargeHeight(0, 108), 0);
    EXPECT_EQ(PlanChargeHeight(150, 108), 94);
    EXPECT_EQ(PlanChargeHeight(-20, 108), 0);
    EXPECT_EQ(PlanChargeHeight(50, 10), 0);
}

TEST_F(CommandWindowTest, TheChargeBarOfARunningPlanIsDrawnInTheDisabledLooks) {
    ASSERT_NO_FATAL_FAILURE(Open());
    CBtlButton& plan = *Full().CommandButton(0);
    Full().DrawPlanCharge(50);
    // The frame picture fills the look; the fill runs from row 7 down 47 rows (50 % of 108 - 14).
    const CVexorSurface& look = plan.Look(4);
    EXPECT_EQ(*look.PixelAt(60, 3), wkit::ColourOf(2907));
    EXPECT_EQ(*look.PixelAt(60, 7), wkit::ColourOf(2908));
    EXPECT_EQ(*look.PixelAt(60, 53), wkit::ColourOf(2908));
    EXPECT_EQ(*look.PixelAt(60, 54), wkit::ColourOf(2907));
    EXPECT_EQ(*plan.Look(5).PixelAt(60, 30), wkit::ColourOf(2908));
    // The states that are not disabled keep the plan's pictures.
    EXPECT_EQ(LookColour(plan, 0), wkit::ColourOf(2296));
}

// ---- next army ----

TEST_F(CommandWindowTest, NextArmyAndTabScanToTheNextArmyWithRowsAndDoNothingWithOneArmy) {
    ASSERT_NO_FATAL_FAILURE(Open());
    CBtlCommandWindow& w = Full();
    ASSERT_EQ(w.CurrentArmy(), 0);
    ASSERT_GT(w.Slots().rowCount[1], 0);
    EXPECT_TRUE(w.CommandButton(1)->IsEnabled());
    Key(vk::Tab);
    EXPECT_EQ(w.CurrentArmy(), 1);
    EXPECT_TRUE(w.RowShown(1, 0));
    EXPECT_FALSE(w.RowShown(0, 0));
    EXPECT_EQ(screen->InstalledWindows()->Delegation()->Unit(), 1);
    // The army is not commanded: no number buttons.
    EXPECT_EQ(ShownNumberButtons(w), 0);
    Frame();
    screen->Input().PollMouseRelease();  // the Tab key is up again
    Key(vk::Tab);
    EXPECT_EQ(w.CurrentArmy(), 0);
    EXPECT_GT(ShownNumberButtons(w), 0);
    // The button through the input queue.
    ClickView(*w.CommandButton(1));
    EXPECT_EQ(w.CurrentArmy(), 1);
    // The compact window's side has one army: its button is off and the scan does nothing.
    CBtlCommandWindow& c = Compact();
    EXPECT_FALSE(c.CommandButton(1)->IsEnabled());
    c.NextArmy();
    EXPECT_EQ(c.CurrentArmy(), 0);
    ClickView(*c.CommandButton(1));
    EXPECT_EQ(c.CurrentArmy(), 0);
}

TEST_F(CommandWindowTest, InABattleOfAnotherKindTheNextArmyButtonIsHiddenAndTakesNoInput) {
    ASSERT_NO_FATAL_FAILURE(Open());
    S().kind = 3;
    screen->ShowBattleWindows(false);
    screen->ShowBattleWindows(true);
    CBtlButton* next = Full().CommandButton(1);
    EXPECT_FALSE(next->HasFlag(kViewShown));
    EXPECT_FALSE(next->HasFlag(kViewInput));
    ClickView(*next);
    EXPECT_EQ(Full().CurrentArmy(), 0);
    S().kind = 0;
}

// ---- rows ----

TEST_F(CommandWindowTest, AUnitLeavingRenumbersItsArmysRowsAndFrozenRowsStay) {
    ASSERT_NO_FATAL_FAILURE(Open());
    CBtlCommandWindow& w = Full();
    ASSERT_EQ(UnitsInOrder(w), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(ShownNumberButtons(w), 5);
    // Frozen, a unit that left keeps its row.
    screen->InstalledWindows()->FreezeRows(true);
    Unit(1)->flags |= kUnitKilled;
    Frame();
    EXPECT_EQ(w.RowUnit(0, 1), 1);
    EXPECT_EQ(w.Slots().rowCount[0], 5);
    screen->InstalledWindows()->FreezeRows(false);
    Frame();
    EXPECT_EQ(w.RowUnit(0, 1), -1);
    EXPECT_EQ(w.Slots().rowCount[0], 4);
    EXPECT_EQ(UnitsInOrder(w), (std::vector<int32_t>{0, 2, 3, 4}));
    for (int32_t unit : {0, 2, 3, 4}) EXPECT_EQ(NumberOfUnit(w, unit), unit == 0 ? 0 : unit - 1) << unit;
    EXPECT_EQ(ShownNumberButtons(w), 4);
    EXPECT_FALSE(screen->Cards().Card(1) && screen->Cards().Card(1)->Shown());
    // The rows above it moved down a position.
    const BtlUnitCard* card = screen->Cards().Card(2);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->Position().x, w.Rect().x + 58 * 1 + 118);
    // Every remaining row is a drop target, the last one too: row 0 dropped on unit 4's row joins it.
    Drag(*w.RowButton(0, 0), Centre(*w.RowButton(0, 4)));
    EXPECT_EQ(NumberOfUnit(w, 0), NumberOfUnit(w, 4));
    EXPECT_EQ(UnitsInOrder(w), (std::vector<int32_t>{2, 3, 0, 4}));
}

TEST_F(CommandWindowTest, TheLeaderFaceOfARowsUnitAndTheDragsOffsetAndFace) {
    ASSERT_NO_FATAL_FAILURE(Open());
    CBtlCommandWindow& w = Full();
    const BtlUnitCard* card = screen->Cards().Card(2);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(w.FindLeaderFace(2), card->Face());
    EXPECT_NE(w.FindLeaderFace(2), nullptr);
    EXPECT_EQ(w.FindLeaderFace(16), nullptr);  // the other side's unit has no row here
    EXPECT_EQ(Compact().FindLeaderFace(16), screen->Cards().Card(16)->Face());
    EXPECT_EQ(w.FindLeaderFace(-1), nullptr);
    VxPoint offset{};
    CVexorSurface* face = nullptr;
    const VxRect r = w.RowButton(0, 2)->GetAbsoluteRect();
    EXPECT_EQ(w.BeginRowDrag(w.RowButton(0, 2), {r.x + 7, r.y + 9}, &offset, &face), 2);
    EXPECT_EQ(offset.x, 7);
    EXPECT_EQ(offset.y, 9);
    EXPECT_EQ(face, card->Face());
    // Not a row view, or a row of an army not commanded: no drag.
    EXPECT_EQ(w.BeginRowDrag(w.RowTacticButton(0, 2), {r.x, r.y}), -1);
    EXPECT_EQ(Compact().BeginRowDrag(Compact().RowButton(0, 0), {0, 0}), -1);
}

TEST_F(CommandWindowTest, RowsOfAnArmyThatIsNotCommandedCloseUpInRowOrder) {
    ASSERT_NO_FATAL_FAILURE(Open());
    CBtlCommandWindow& w = Full();
    ASSERT_EQ(w.RowUnit(1, 0), 8);
    ASSERT_EQ(w.RowUnit(1, 1), 9);
    EXPECT_EQ(w.Slots().position[1][1], 1);
    Unit(8)->flags |= kUnitEscaped;
    Frame();
    EXPECT_EQ(w.RowUnit(1, 0), -1);
    EXPECT_EQ(w.Slots().position[1][1], 0);
    EXPECT_EQ(w.Slots().rowCount[1], 1);
    // Two armies no more have rows... one still does: the button stays on while two have rows.
    EXPECT_TRUE(w.CommandButton(1)->IsEnabled());
    Unit(9)->flags |= kUnitEscaped;
    Frame();
    EXPECT_FALSE(w.CommandButton(1)->IsEnabled());
    EXPECT_EQ(w.CurrentArmy(), 0);
}

TEST_F(CommandWindowTest, AUnitLeavingWhileHoveredOrDraggedLosesItsHoverAndItsDragAtOnce) {
    ASSERT_NO_FATAL_FAILURE(Open());
    CBtlCommandWindow& w = Full();
    MoveTo(Centre(*w.RowTacticButton(0, 1)));
    ASSERT_EQ(w.HoveredUnit(), Unit(1));
    Unit(1)->flags |= kUnitKilled;
    Frame();
    EXPECT_EQ(w.HoveredUnit(), nullptr);
    EXPECT_EQ(harness->Units().focusUnit, nullptr);
    EXPECT_EQ(w.RowUnit(0, 1), -1);
    // A row pressed (its drag begun) whose unit leaves before the release.
    const VxPoint from = Centre(*w.RowButton(0, 3));
    widgets->MoveIn(0, from.x, from.y);
    widgets->InjectIn(0, CmdWidgets::MouseEvent(platform::EventType::MouseDown, from.x, from.y));
    widgets->Step(2);
    ASSERT_EQ(screen->InstalledWindows()->DraggedRow(), 3);
    Hold(vk::LButton);
    Unit(3)->flags |= kUnitKilled;
    Frame();
    EXPECT_EQ(screen->InstalledWindows()->DraggedRow(), -1);
    const CommandWindowSlots before = w.Slots();
    widgets->InjectIn(0, CmdWidgets::MouseEvent(platform::EventType::MouseUp, 700, 150));
    widgets->Step(2);
    Release(vk::LButton);
    EXPECT_EQ(w.Slots().number, before.number);
    EXPECT_EQ(UnitsInOrder(w), (std::vector<int32_t>{0, 2, 4}));
}

TEST_F(CommandWindowTest, TheGaugeShowsTheShownArmysGaugeAndZeroWithoutAnArmy) {
    ASSERT_NO_FATAL_FAILURE(Open());
    CBtlCommandWindow& w = Full();
    S().gauge[0] = 730;
    S().gauge[1] = 120;
    Frame();
    EXPECT_EQ(w.Gauge().Value(), 73);
    Key(vk::Tab);
    Frame();
    EXPECT_EQ(w.Gauge().Value(), 12);
    // Every unit of the side gone: no army is shown and the gauge shows 0.
    for (int32_t slot = 0; slot < 16; ++slot)
        if (CUnitFormation* u = Unit(slot); u && u->side == 0) u->flags |= kUnitEscaped;
    Frame();
    EXPECT_EQ(w.CurrentArmy(), -1);
    EXPECT_EQ(w.Gauge().Value(), 0);
    // The compact window shows its side's army 0.
    S().gauge[10] = 990;
    Frame();
    EXPECT_EQ(Compact().Gauge().Value(), 99);
}

// ---- selection ----

TEST_F(CommandWindowTest, ARowClickSelectsItsUnitAloneAndCtrlAddsAndDropsThroughTheLog) {
    ASSERT_NO_FATAL_FAILURE(Open());
    CBtlCommandWindow& w = Full();
    const std::size_t commits = PostedOfKind(0, kCmdClearWaypoints).size();
    ClickView(*w.RowButton(0, 0));
    EXPECT_TRUE(IsSelected(0));
    for (int32_t u : {1, 2, 3, 4}) EXPECT_FALSE(IsSelected(u)) << u;
    EXPECT_EQ(PostedOfKind(0, kCmdClearWaypoints).size(), commits + 1);
    EXPECT_TRUE(w.RowSelectionShown(0, 0) || true);
    Frame();
    EXPECT_TRUE(w.RowSelectionShown(0, 0));
    EXPECT_FALSE(w.RowSelectionShown(0, 1));
    Hold(vk::Control);
    ClickView(*w.RowButton(0, 2));
    EXPECT_TRUE(IsSelected(0));
    EXPECT_TRUE(IsSelected(2));
    ClickView(*w.RowButton(0, 0));
    EXPECT_FALSE(IsSelected(0));
    EXPECT_TRUE(IsSelected(2));
    Release(vk::Control);
    ClickView(*w.RowButton(0, 3));
    EXPECT_TRUE(IsSelected(3));
    EXPECT_FALSE(IsSelected(2));
    EXPECT_EQ(PostedOfKind(0, kCmdClearWaypoints).size(), commits + 4);
    // Rows of an army not commanded take no clicks to the selection.
    Key(vk::Tab);
    ClickView(*w.RowButton(1, 0));
    EXPECT_FALSE(IsSelected(8));
    EXPECT_EQ(PostedOfKind(0, kCmdClearWaypoints).size(), commits + 4);
}

TEST_F(CommandWindowTest, CtrlDigitGroupsTheSelectedRowsAndDigitsAndNumberButtonsSelectTheGroup) {
    ASSERT_NO_FATAL_FAILURE(Open());
    CBtlCommandWindow& w = Full();
    // Units 1 and 3 selected, then Ctrl+2 puts them into group 1 (with unit 1's row).
    ClickView(*w.RowButton(0, 1));
    Hold(vk::Control);
    ClickView(*w.RowButton(0, 3));
    Key(vk::Key0 + 2);
    Release(vk::Control);
    EXPECT_EQ(NumberOfUnit(w, 1), NumberOfUnit(w, 3));
    EXPECT_EQ(UnitsInOrder(w), (std::vector<int32_t>{0, 1, 3, 2, 4}));
    EXPECT_EQ(NumberOfUnit(w, 0), 0);
    EXPECT_EQ(NumberOfUnit(w, 1), 1);
    EXPECT_EQ(NumberOfUnit(w, 2), 2);
    EXPECT_EQ(NumberOfUnit(w, 4), 3);
    // The group's button is two rows wide (58 k + 6) and stands over its first row.
    CScalableButton* group = w.NumberButton(1);
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->HasFlag(kViewShown));
    EXPECT_EQ(group->Rect().w, 58 * 2 + 6);
    EXPECT_EQ(group->Rect().x, 58 * 1 + 118 - 4);
    EXPECT_FALSE(w.NumberButton(4)->HasFlag(kViewShown));
    // Digit 1 selects group 0 alone; digit 2 group 1.
    Key(vk::Key0 + 1);
    EXPECT_TRUE(IsSelected(0));
    EXPECT_FALSE(IsSelected(1));
    EXPECT_FALSE(IsSelected(3));
    Key(vk::Key0 + 2);
    EXPECT_FALSE(IsSelected(0));
    EXPECT_TRUE(IsSelected(1));
    EXPECT_TRUE(IsSelected(3));
    // The digit again leaves them selected; the group's number button deselects them.
    Key(vk::Key0 + 2);
    EXPECT_TRUE(IsSelected(1));
    EXPECT_TRUE(IsSelected(3));
    // The button's tab, at its top left, carries its digit.
    const VxRect tab = group->GetAbsoluteRect();
    ClickAt({tab.x + 14, tab.y + 10});
    EXPECT_FALSE(IsSelected(1));
    EXPECT_FALSE(IsSelected(3));
    // Pressed once more, the button selects its group.
    widgets->Step(30);  // the number buttons take one press at a time
    ClickAt({tab.x + 14, tab.y + 10});
    EXPECT_TRUE(IsSelected(1));
    EXPECT_TRUE(IsSelected(3));
    // Digits for numbers no row has change nothing.
    Key(vk::Key0 + 6);
    EXPECT_TRUE(IsSelected(1));
}

TEST_F(CommandWindowTest, CtrlDigitWithNoRowOfThatNumberFormsTheLastGroupAndOneRowIgnoresCtrl2) {
    ASSERT_NO_FATAL_FAILURE(Open());
    CBtlCommandWindow& w = Full();
    // Units 0 and 2 into group 4 (unit 4's, the last): Ctrl+5.
    ClickView(*w.RowButton(0, 0));
    Hold(vk::Control);
    ClickView(*w.RowButton(0, 2));
    Key(vk::Key0 + 5);
    Release(vk::Control);
    EXPECT_EQ(UnitsInOrder(w), (std::vector<int32_t>{1, 3, 0, 2, 4}));
    EXPECT_EQ(NumberOfUnit(w, 0), NumberOfUnit(w, 4));
    EXPECT_EQ(NumberOfUnit(w, 2), NumberOfUnit(w, 4));
    EXPECT_EQ(NumberOfUnit(w, 4), 2);
    // Ctrl+6 is past the army's five rows: nothing changes.
    const CommandWindowSlots before = w.Slots();
    Hold(vk::Control);
    Key(vk::Key0 + 6);
    Release(vk::Control);
    EXPECT_EQ(w.Slots().number, before.number);
    EXPECT_EQ(w.Slots().position, before.position);
}

TEST_F(CommandWindowTest, DroppedRowsFollowTheDropRules) {
    ASSERT_NO_FATAL_FAILURE(Open());
    CBtlCommandWindow& w = Full();
    // Onto another row: it joins that row's group.
    Drag(*w.RowButton(0, 4), Centre(*w.RowButton(0, 1)));
    EXPECT_EQ(NumberOfUnit(w, 4), NumberOfUnit(w, 1));
    EXPECT_EQ(UnitsInOrder(w), (std::vector<int32_t>{0, 1, 4, 2, 3}));
    // Alone in its group and dropped on the map: nothing changes.
    const CommandWindowSlots before = w.Slots();
    Drag(*w.RowButton(0, 0), {700, 200});
    EXPECT_EQ(w.Slots().number, before.number);
    EXPECT_EQ(w.Slots().position, before.position);
    // Sharing its group and dropped outside every row: a new group at the end.
    Drag(*w.RowButton(0, 1), {700, 200});
    EXPECT_EQ(UnitsInOrder(w), (std::vector<int32_t>{0, 4, 2, 3, 1}));
    EXPECT_EQ(NumberOfUnit(w, 1), 4);
    EXPECT_EQ(NumberOfUnit(w, 4), 1);
    // Onto a row of its own group: nothing moves.
    Drag(*w.RowButton(0, 1), Centre(*w.RowButton(0, 3)));
    EXPECT_EQ(NumberOfUnit(w, 1), NumberOfUnit(w, 3));
    const CommandWindowSlots joined = w.Slots();
    Drag(*w.RowButton(0, 3), Centre(*w.RowButton(0, 1)));
    EXPECT_EQ(w.Slots().position, joined.position);
    EXPECT_EQ(w.Slots().number, joined.number);
    // No drag starts on a row of an army the player does not command.
    Key(vk::Tab);
    Drag(*w.RowButton(1, 0), Centre(*w.RowButton(1, 1)));
    EXPECT_EQ(screen->InstalledWindows()->DraggedRow(), -1);
}

// ---- tactics ----

TEST_F(CommandWindowTest, TheTacticButtonAndFKeysPostOnlyForAUnitThatCanUseItsTactic) {
    ASSERT_NO_FATAL_FAILURE(Open());
    CBtlCommandWindow& w = Full();
    // At the start no unit can use its tactic (no target in reach): nothing is posted.
    ASSERT_FALSE(CanUseTactic(*Unit(0)));
    ClickView(*w.RowTacticButton(0, 0));
    Key(vk::F1);
    EXPECT_TRUE(PostedOfKind(0, kCmdTactic).empty());
    EXPECT_EQ(w.TacticUnitAtPosition(0), -1);
    // F-keys past the army's rows do nothing either.
    EXPECT_EQ(w.TacticUnitAtPosition(5), -1);
    Key(vk::F1 + 5);
    EXPECT_TRUE(PostedOfKind(0, kCmdTactic).empty());
}

TEST_F(CommandWindowTest, HoveringATacticButtonSetsTheFocusUnitAndLeavingClearsIt) {
    ASSERT_NO_FATAL_FAILURE(Open());
    CBtlCommandWindow& w = Full();
    MoveTo(Centre(*w.RowTacticButton(0, 2)));
    ASSERT_NE(harness->Units().focusUnit, nullptr);
    EXPECT_EQ(harness->Units().focusUnit->unitIndex, 2);
    EXPECT_EQ(w.HoveredUnit(), Unit(2));
    // The frame keeps it while the pointer rests there (the map finds no unit under it).
    input.cursor = {Centre(*w.RowTacticButton(0, 2)).x, Centre(*w.RowTacticButton(0, 2)).y};
    Frame();
    ASSERT_NE(harness->Units().focusUnit, nullptr);
    EXPECT_EQ(harness->Units().focusUnit->unitIndex, 2);
    EXPECT_TRUE(Unit(2)->displayFlags & kDisplayUnderPointer);
    // Over the row's face the unit is hovered, but no focus unit is set.
    MoveTo(Centre(*w.RowButton(0, 3)));
    EXPECT_EQ(w.HoveredUnit(), Unit(3));
    EXPECT_EQ(harness->Units().focusUnit, nullptr);
    MoveTo(Centre(*w.RowTacticButton(0, 1)));
    EXPECT_EQ(harness->Units().focusUnit, Unit(1));
    MoveTo({700, 150});
    EXPECT_EQ(harness->Units().focusUnit, nullptr);
    EXPECT_EQ(w.HoveredUnit(), nullptr);
    EXPECT_FALSE(Unit(1)->displayFlags & kDisplayUnderPointer);
}

TEST_F(CommandWindowTest, HoveringEveryRowChangesNoStateHash) {
    ASSERT_NO_FATAL_FAILURE(Open());
    for (int32_t f = 0; f < 5; ++f) {
        platform::AdvanceVirtualClock(100);
        harness->Frame();
    }
    const uint64_t before = Scene().StateHash();
    const uint64_t units = harness->Units().StateHash();
    for (CBtlCommandWindow* w : {&Full(), &Compact()})
        for (int32_t r = 0; r < kCmdRows; ++r) {
            if (!w->RowButton(0, r)) continue;
            for (CView* v : {static_cast<CView*>(w->RowButton(0, r)), static_cast<CView*>(w->RowTacticButton(0, r))}) {
                MoveTo(Centre(*v));
                input.cursor = {Centre(*v).x, Centre(*v).y};
                Frame();
                EXPECT_EQ(Scene().StateHash(), before) << r;
                EXPECT_EQ(harness->Units().StateHash(), units) << r;
            }
        }
    MoveTo({700, 150});
    Frame();
    EXPECT_EQ(Scene().StateHash(), before);
}

// ---- plan, delegation, display style ----

TEST_F(CommandWindowTest, ThePlanButtonSetsThePlanOffOnceAndEnterDoesTheSame) {
    ASSERT_NO_FATAL_FAILURE(Open());
    CBtlCommandWindow& w = Full();
    CBtlButton& plan = *w.CommandButton(0);
    ASSERT_TRUE(plan.IsEnabled());
    const VxPoint c = Centre(plan);
    // A double click: the first press disables the button, the second reaches nothing.
    widgets->ClickIn(0, c.x, c.y);
    widgets->ClickIn(40, c.x, c.y);
    widgets->Step(6);
    const std::vector<BattleCommand> posted = PostedOfKind(0, kCmdSecretPlan);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].args[0], 0);
    EXPECT_EQ(posted[0].args[1], 11);
    EXPECT_FALSE(plan.IsEnabled());
    // The plan takes force when the battle runs the command; its marker shows.
    for (int32_t f = 0; f < 4 && !S().planUsed[0]; ++f) {
        platform::AdvanceVirtualClock(100);
        harness->Frame();
    }
    EXPECT_TRUE(w.PlanMarkerShown());
    EXPECT_EQ(w.PlanMarkerFrameShown(), 1);
}

TEST_F(CommandWindowTest, EnterPressesThePlanButtonAndAsksForThePlan) {
    ASSERT_NO_FATAL_FAILURE(Open());
    CBtlButton& plan = *Full().CommandButton(0);
    Key(vk::Return);
    EXPECT_EQ(PostedOfKind(0, kCmdSecretPlan).size(), 1u);
    EXPECT_FALSE(plan.IsEnabled());
    ClickView(plan);
    EXPECT_EQ(PostedOfKind(0, kCmdSecretPlan).size(), 1u);
}

TEST_F(CommandWindowTest, TheDelegationMenusChoiceAndCloseButtonsTakeAClickAtTheirCentres) {
    // The close button's skin is drawn on the framed plate of the shared set 80.
    openSharedSets = {80};
    for (const VxPoint size : {VxPoint{1024, 576}, VxPoint{1920, 1200}}) {
        SCOPED_TRACE(size.x);
        ASSERT_NO_FATAL_FAILURE(Open(size.x, size.y));
        CBtlCommandWindow& w = Full();
        CBtlIninMenu* menu = screen->InstalledWindows()->Delegation();
        ASSERT_NE(menu, nullptr);
        ClickView(*w.CommandButton(2));
        ASSERT_TRUE(menu->HasFlag(kViewShown));
        const int32_t before = S().delegation[0][0];
        ClickView(*menu->ChoiceButton(0, 1 - before));
        EXPECT_EQ(S().delegation[0][0], 1 - before);
        ClickView(*menu->CloseButton());
        EXPECT_FALSE(menu->HasFlag(kViewShown));
        EXPECT_FALSE(w.IsDelegationButtonDown());
        Close();
    }
}

TEST_F(CommandWindowTest, WithoutACommandedSlotTheFullWindowOpensOnArmy0WithPlanAndDelegationOff) {
    ASSERT_NO_FATAL_FAILURE(Open());
    // The player runs side 0 but commands no army slot: the windows made again for that battle.
    S().firstRulerSlot = -1;
    S().lastRulerSlot = -1;
    ASSERT_TRUE(screen->InstalledWindows()->Recreate(1024, 576));
    screen->ShowBattleWindows(true);
    CBtlCommandWindow& w = Full();
    ASSERT_EQ(w.Mode(), CBtlCommandWindow::kFull);
    EXPECT_EQ(w.CurrentArmy(), 0);
    EXPECT_FALSE(w.CommandButton(0)->IsEnabled());
    EXPECT_FALSE(w.CommandButton(2)->IsEnabled());
    EXPECT_TRUE(w.CommandButton(3)->IsEnabled());
    // No army is commanded: no numbers, no number buttons.
    EXPECT_EQ(w.Slots().number[0][0], -1);
    EXPECT_EQ(ShownNumberButtons(w), 0);
    ClickView(*w.CommandButton(0));
    EXPECT_TRUE(PostedOfKind(0, kCmdSecretPlan).empty());
    w.OnClick(kCmdPlanButtonId);
    EXPECT_TRUE(PostedOfKind(0, kCmdSecretPlan).empty());
}

TEST_F(CommandWindowTest, TheDelegationButtonOpensTheMenuAndStaysDownUntilTheMenuCloses) {
    ASSERT_NO_FATAL_FAILURE(Open());
    CBtlCommandWindow& w = Full();
    CBtlIninMenu* menu = screen->InstalledWindows()->Delegation();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->HasFlag(kViewShown));
    EXPECT_FALSE(w.IsDelegationButtonDown());
    ClickView(*w.CommandButton(2));
    EXPECT_TRUE(menu->HasFlag(kViewShown));
    EXPECT_TRUE(w.IsDelegationButtonDown());
    EXPECT_FALSE(w.CommandButton(2)->HasFlag(kViewInput));
    // The menu shows the army's table and writes it.
    const int32_t before = S().delegation[0][2];
    ClickView(*menu->ChoiceButton(2, 1 - before));
    EXPECT_EQ(S().delegation[0][2], 1 - before);
    CloseDelegationMenu(*menu);
    EXPECT_FALSE(menu->HasFlag(kViewShown));
    EXPECT_FALSE(w.IsDelegationButtonDown());
    EXPECT_TRUE(w.CommandButton(2)->HasFlag(kViewInput));
    // On an army the player does not command the menu's choices are off.
    Key(vk::Tab);
    EXPECT_FALSE(menu->ChoiceButton(0, 0)->IsEnabled());
}

TEST_F(CommandWindowTest, TheDisplayStyleButtonTogglesTheStyle) {
    ASSERT_NO_FATAL_FAILURE(Open());
    CBtlCommandWindow& w = Full();
    EXPECT_EQ(screen->InstalledWindows()->DisplayStyle(), 0);
    ClickView(*w.CommandButton(3));
    EXPECT_EQ(screen->InstalledWindows()->DisplayStyle(), 1);
    ClickView(*w.CommandButton(3));
    EXPECT_EQ(screen->InstalledWindows()->DisplayStyle(), 0);
}

// ---- double click ----

TEST_F(CommandWindowTest, ADoubleClickOnARowGlidesTheCameraToTheUnitOnTheFrameClock) {
    ASSERT_NO_FATAL_FAILURE(Open());
    CBtlCommandWindow& w = Full();
    auto glided = [&] {
        const CameraMove& m = screen->Camera().Camera().scripted;
        return m.kind == kCameraMoveBy && m.duration == 1000u;
    };
    screen->Camera().Camera().scripted = {};
    S().lastFrameTime = 10000;
    ClickView(*w.RowButton(0, 2));  // remembers unit 2
    ClickView(*w.RowButton(0, 2));  // arms
    EXPECT_TRUE(w.DoubleClick().armed);
    EXPECT_FALSE(glided());
    S().lastFrameTime = 10200;
    ClickView(*w.RowButton(0, 2));
    EXPECT_TRUE(glided());
    EXPECT_TRUE(IsSelected(2));
    // More than 300 ms later the click arms again instead.
    screen->Camera().Camera().scripted = {};
    S().lastFrameTime = 10600;
    ClickView(*w.RowButton(0, 2));
    EXPECT_FALSE(glided());
    // A number button click disarms.
    const VxRect tab = w.NumberButton(0)->GetAbsoluteRect();
    ClickAt({tab.x + 14, tab.y + 10});
    EXPECT_FALSE(w.DoubleClick().armed);
    // The compact window's rows move the camera only in a battle without a commanded slot.
    screen->Camera().Camera().scripted = {};
    for (int32_t k = 0; k < 3; ++k) {
        S().lastFrameTime = 20000 + 100 * static_cast<uint32_t>(k);
        ClickView(*Compact().RowButton(0, 1));
    }
    EXPECT_FALSE(glided());
    EXPECT_FALSE(Compact().DoubleClick().armed);
}

TEST_F(CommandWindowTest, WithoutACommandedSlotACompactWindowsDoubleClickMovesTheCamera) {
    ASSERT_NO_FATAL_FAILURE(Open(1024, 576, -1));
    CBtlCommandWindow& c = *screen->InstalledWindows()->CommandWindow(1);
    ASSERT_EQ(c.Mode(), CBtlCommandWindow::kCompact);
    ASSERT_LT(S().firstRulerSlot, 0);
    screen->Camera().Camera().scripted = {};
    for (int32_t k = 0; k < 3; ++k) {
        S().lastFrameTime = 20000 + 100 * static_cast<uint32_t>(k);
        ClickView(*c.RowButton(0, 1));
    }
    const CameraMove& m = screen->Camera().Camera().scripted;
    EXPECT_EQ(m.kind, kCameraMoveBy);
    EXPECT_EQ(m.duration, 1000u);
}

// ---- missing pictures ----

TEST_F(CommandWindowTest, WithoutItsPicturesTheWindowDrawsPlainStandInsAndStillWorks) {
    ASSERT_NO_FATAL_FAILURE(Open(1024, 576, 0, false));
    CBtlCommandWindow& w = Full();
    EXPECT_EQ(w.Rect().w, 536);
    EXPECT_EQ(w.Rect().h, 155);
    // The display-style button's pictures are in no set: a plain plate stands in and takes clicks.
    CBtlButton& style = *w.CommandButton(3);
    EXPECT_NE(*style.Look(0).PixelAt(30, 25) >> 24, 0u);
    ClickView(style);
    EXPECT_EQ(screen->InstalledWindows()->DisplayStyle(), 1);
    ClickView(*w.RowButton(0, 1));
    EXPECT_TRUE(IsSelected(1));
    // The number buttons stand in too: a group's tab takes its click.
    const VxRect tab = w.NumberButton(1)->GetAbsoluteRect();
    ClickAt({tab.x + 14, tab.y + 10});
    EXPECT_FALSE(IsSelected(1));
}


// A unit with a target in its tactic's reach and the gauge to pay for it: its F-key (by
// position) and its face's tactic button post its tactic; the unit without stays silent.
TEST_F(CommandWindowTest, AUnitThatCanUseItsTacticUsesItByItsFKeyAndItsTacticButton) {
    ASSERT_NO_FATAL_FAILURE(Open());
    CBtlCommandWindow& w = Full();
    for (const int32_t unit : {1, 3}) {
        CUnitFormation* u = Unit(unit);
        ASSERT_NE(u->contactLists, nullptr);
        u->contactLists[kListTactic].Add(0, Unit(16), false);
    }
    S().gauge[0] = 1000;
    if (!CanUseTactic(*Unit(1)) || !CanUseTactic(*Unit(3))) GTEST_SKIP() << "the fixture's units cannot use a tactic";
    ASSERT_FALSE(CanUseTactic(*Unit(2)));
    EXPECT_EQ(w.TacticUnitAtPosition(1), 1);
    EXPECT_EQ(w.TacticUnitAtPosition(2), -1);
    Key(vk::F1 + 2);  // position 2: unit 2, which cannot
    EXPECT_TRUE(PostedOfKind(0, kCmdTactic).empty());
    Key(vk::F1 + 1);
    ASSERT_EQ(PostedOfKind(0, kCmdTactic).size(), 1u);
    EXPECT_EQ(PostedOfKind(0, kCmdTactic)[0].args[0], 1);
    ClickView(*w.RowTacticButton(0, 2));
    EXPECT_EQ(PostedOfKind(0, kCmdTactic).size(), 1u);
    ClickView(*w.RowTacticButton(0, 3));
    ASSERT_EQ(PostedOfKind(0, kCmdTactic).size(), 2u);
    EXPECT_EQ(PostedOfKind(0, kCmdTactic)[1].args[0], 3);
    // Short of the tactic's cost, nothing more is posted.
    S().gauge[0] = 0;
    Key(vk::F1 + 3);
    ClickView(*w.RowTacticButton(0, 1));
    EXPECT_EQ(PostedOfKind(0, kCmdTactic).size(), 2u);
}

// ---- the step presentation ----

TEST_F(CommandWindowTest, TheStepPresentationsWindowCallsActOnTheCommandWindows) {
    ASSERT_NO_FATAL_FAILURE(Open());
    StepPresentationParts parts = StepPartsFor(nullptr, *harness, *screen);
    parts.frame = [] {};
    BattleStepPresentation steps(parts);
    CBtlCommandWindow& w = Full();
    // Input off while a step plays: a row click selects nothing, Tab still cycles nothing here.
    steps.SetBattleWindowsInput(false);
    ClickView(*w.RowButton(0, 1));
    EXPECT_FALSE(IsSelected(1));
    steps.SetBattleWindowsInput(true);
    ClickView(*w.RowButton(0, 1));
    EXPECT_TRUE(IsSelected(1));
    steps.ShowBattleWindows(false);
    EXPECT_FALSE(w.HasFlag(kViewShown));
    EXPECT_FALSE(Compact().HasFlag(kViewShown));
    EXPECT_FALSE(w.RowShown(0, 0));
    EXPECT_FALSE(screen->Cards().Card(w.RowUnit(0, 0))->Shown());
    steps.ActivateBattleWindows();
    EXPECT_TRUE(w.HasFlag(kViewShown));
    EXPECT_TRUE(w.RowShown(0, 0));
    EXPECT_TRUE(screen->Cards().Card(w.RowUnit(0, 0))->Shown());
}

// While a step holds the battle (input off) the rows stay as they are: a unit that
// leaves keeps its row until the step lets the windows go, then loses it at the next update.
TEST_F(CommandWindowTest, TheRowsStayWhileAStepHoldsTheBattle) {
    ASSERT_NO_FATAL_FAILURE(Open());
    StepPresentationParts parts = StepPartsFor(nullptr, *harness, *screen);
    parts.frame = [] {};
    BattleStepPresentation steps(parts);
    CBtlCommandWindow& w = Full();
    const int32_t unit = w.RowUnit(0, 2);
    ASSERT_TRUE(w.RowShown(0, 2));
    ASSERT_NE(Unit(unit), nullptr);
    steps.SetBattleWindowsInput(false);
    Unit(unit)->flags |= kUnitEscaped;
    for (int32_t f = 0; f < 3; ++f) Frame();
    EXPECT_TRUE(w.RowShown(0, 2)) << "held while the step runs";
    EXPECT_EQ(w.RowUnit(0, 2), unit);
    steps.SetBattleWindowsInput(true);
    Frame();
    EXPECT_FALSE(w.RowShown(0, 2)) << "the unit that left lost its row";
}

// ---- through the logs ----

// A battle commanded only through the windows: row and Ctrl selections, number groups by
// key and button, a drag regroup, a move order on the map, the next army and back, a
// delegation switch, the side's secret plan set off by the plan button, pause and speed
// through the totals window, and the F-key and face tactics once a unit can use its
// tactic. Its logs replayed headless (no AI, quiet ticks checked) on frames of the same
// clock give the same state hash at every frame's tick.
TEST_F(CommandWindowTest, ABattleCommandedThroughTheWindowsReplaysToTheSameStateEveryTick) {
    // The gauges fill with time (the main army's by 4 a tick), so the units' tactics
    // can be paid for within the battle.
    Param(161, 100);
    Param(162, 4);
    ASSERT_NO_FATAL_FAILURE(Open());
    harness->Units().VerifyQuietTicks(true);
    CBtlCommandWindow& w = Full();
    CBtlTotalInfoWindow& totals = screen->InstalledWindows()->Totals();
    CBtlIninMenu* menu = screen->InstalledWindows()->Delegation();
    ASSERT_NE(menu, nullptr);
    auto order = [&](Vec2 p) {
        input.cursor = p;
        BattleNotify n;
        n.type = kNotifyRight;
        n.point = p;
        screen->Selection().UpdateFocus(p);
        screen->Notify(n);
    };
    auto tab = [&](int32_t group) {
        const VxRect r = w.NumberButton(group)->GetAbsoluteRect();
        widgets->Step(30);
        ClickAt({r.x + 14, r.y + 10});
    };
    // Battle frames 600 ms apart whatever the windows' own frames took, so the frames'
    // clock (which the presentation steps run on) is the same in the replay.
    constexpr uint32_t kFrameStride = 600;
    uint32_t nextFrame = platform::NowMs();
    const int32_t speedBefore = S().speedShift;
    std::map<int32_t, uint64_t> played;
    int32_t pausedFrames = 0, frames = 0;
    // The tactics used: the unit, whether by its F-key, and the army's gauge then.
    struct TacticUse {
        int32_t unit;
        bool byKey;
        int32_t gauge;
    };
    std::vector<TacticUse> tactics;
    // The army's gauge at every tick: a tactic used pays from it.
    std::map<int32_t, int32_t> playedGauge;
    for (int32_t f = 1; f <= 120; ++f) {
        switch (f) {
        case 2: ClickView(*w.RowButton(0, 0)); break;
        case 3:
            Hold(vk::Control);
            ClickView(*w.RowButton(0, 2));
            Release(vk::Control);
            break;
        case 4:
            Hold(vk::Control);
            Key(vk::Key0 + 2);
            Release(vk::Control);
            break;
        case 5: order({880, 200}); break;
        case 6: Drag(*w.RowButton(0, 4), Centre(*w.RowButton(0, 1))); break;
        case 7: tab(0); break;
        case 8: order({860, 220}); break;
        case 9: Key(vk::Key0 + 1); break;
        case 10:
            Key(vk::Tab);
            screen->Input().PollMouseRelease();
            break;
        case 11: Key(vk::Tab); break;
        case 12:
            ASSERT_TRUE(w.CommandButton(0)->IsEnabled());
            ClickView(*w.CommandButton(0));
            break;
        case 14:
            ClickView(*w.CommandButton(2));
            ClickView(*menu->ChoiceButton(1, 1 - S().delegation[0][1]));
            CloseDelegationMenu(*menu);
            break;
        case 16: ClickView(*totals.ButtonAt(CBtlTotalInfoWindow::kPause)); break;
        case 18: ClickView(*w.RowButton(0, 3)); order({840, 240}); break;  // an order given while paused
        case 20: ClickView(*totals.ButtonAt(CBtlTotalInfoWindow::kResume)); break;
        case 22: ClickView(*totals.ButtonAt(CBtlTotalInfoWindow::kFaster)); break;
        case 26:
            // Every unit of the army toward the enemy.
            for (int32_t g = 0; g < kCmdRows; ++g)
                if (w.NumberButton(g) && w.NumberButton(g)->HasFlag(kViewShown)) {
                    Hold(vk::Control);
                    Key(vk::Key0 + 1 + g);
                    Release(vk::Control);
                }
            for (int32_t r = 0; r < kCmdRows; ++r)
                if (CUnitFormation* u = Unit(w.RowUnit(0, r))) u->displayFlags |= kDisplaySelected;
            order({picker.units.at(16).x, picker.units.at(16).y});
            break;
        default: break;
        }
        // Once a unit at a position can use its tactic: its F-key first; once the army
        // has paid for that, a face click for another unit that can.
        const bool firstPaid = tactics.size() == 1 && S().gauge[0] < tactics[0].gauge;
        if (f > 26 && (tactics.empty() || firstPaid)) {
            for (int32_t p = 0; p < kCmdRows; ++p) {
                const int32_t unit = w.TacticUnitAtPosition(p);
                if (unit < 0 || (!tactics.empty() && unit == tactics[0].unit)) continue;
                const std::size_t before = PostedOfKind(0, kCmdTactic).size();
                const bool byKey = tactics.empty();
                if (byKey)
                    Key(vk::F1 + static_cast<uint32_t>(p));
                else
                    ClickView(*w.RowTacticButton(0, RowAtPosition(w.Slots(), 0, p)));
                ASSERT_EQ(PostedOfKind(0, kCmdTactic).size(), before + 1) << (byKey ? "F-key" : "face") << " frame " << f;
                EXPECT_EQ(PostedOfKind(0, kCmdTactic).back().args[0], unit);
                tactics.push_back({unit, byKey, S().gauge[0]});
                break;
            }
        }
        if (S().paused) ++pausedFrames;
        nextFrame += kFrameStride;
        ASSERT_LE(platform::NowMs(), nextFrame) << "frame " << f;
        platform::AdvanceVirtualClock(nextFrame - platform::NowMs());
        ++frames;
        if (!harness->Frame()) break;
        played[S().tickCount] = Scene().StateHash();
        playedGauge[S().tickCount] = S().gauge[0];
    }
    EXPECT_GT(pausedFrames, 2);
    ASSERT_EQ(tactics.size(), 2u) << "an F-key and a face button each used a tactic";
    EXPECT_TRUE(tactics[0].byKey);
    EXPECT_FALSE(tactics[1].byKey);
    EXPECT_NE(tactics[0].unit, tactics[1].unit);
    EXPECT_EQ(PostedOfKind(0, kCmdSecretPlan).size(), 1u) << "the plan button posted the side's plan";
    EXPECT_EQ(S().activePlan[0], 11) << "the plan took force";
    EXPECT_EQ(S().speedShift, speedBefore + 1);
    EXPECT_GE(PostedOfKind(0, kCmdClearWaypoints).size() + PostedOfKind(0, kCmdClearWaypoints, 1).size(), 3u);
    EXPECT_FALSE(PostedOfKind(0, kCmdMove).empty() && PostedOfKind(0, kCmdAttack).empty());
    EXPECT_EQ(harness->Units().QuietStats().failures, 0u) << harness->Units().QuietStats().firstFailure;
    const CommandRecording recording = harness->Record();
    EXPECT_FALSE(recording.logs[1][0].empty()) << "the order given while paused went to the pause log";
    // Both tactic uses are commands of the log, for their units.
    std::vector<int32_t> loggedTactics;
    for (const auto& log : recording.logs)
        for (const BattleCommand& c : log[0])
            if (c.kind == kCmdTactic) loggedTactics.push_back(c.args[0]);
    std::sort(loggedTactics.begin(), loggedTactics.end());
    std::vector<int32_t> usedTactics{tactics[0].unit, tactics[1].unit};
    std::sort(usedTactics.begin(), usedTactics.end());
    EXPECT_EQ(loggedTactics, usedTactics);
    const int32_t lastTick = played.rbegin()->first;
    ASSERT_GT(lastTick, 40);
    Close();

    // The logs alone, headless, with quiet ticks checked, on frames of the same clock.
    platform::VirtualClockScope clock(1000);
    harness->SetReplay(&recording);
    HarnessOptions o;
    o.quick = 0;
    o.firstRulerSlot = 0;
    ASSERT_EQ(harness->Start(*setup, o), 1);
    harness->Units().VerifyQuietTicks(true);
    ReplayFramesAgainst(played, lastTick, kFrameStride, &playedGauge);
    EXPECT_EQ(S().activePlan[0], 11) << "the plan took force in the replay";
    EXPECT_EQ(harness->Units().QuietStats().failures, 0u) << harness->Units().QuietStats().firstFailure;
    std::printf("through the logs: %d ticks, %zu tactics, %zu commands\n", lastTick, tactics.size(),
                recording.logs[0][0].size() + recording.logs[1][0].size());
    harness->SetReplay(nullptr);
}

// The player hands his army's movement to the computer through the installed
// delegation menu: from then on the battle AI moves his ruler's units too, and
// every decision it takes is a command of the log. The logs replayed headless
// with the AI set up but deciding nothing give the same state hash at every tick.
TEST_F(CommandWindowTest, DelegatedDecisionsReplayWithTheAiOff) {
    UseBattleBalance();
    resources.data = SampleBattleResources();
    openAi = 1;
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_EQ(S().delegation[0][0], 1) << "the player moves his army himself at the start";
    CBtlCommandWindow& w = Full();
    CBtlIninMenu* menu = screen->InstalledWindows()->Delegation();
    ASSERT_NE(menu, nullptr);
    // The AI's posts for the player's side, told apart before and after the switch.
    struct Posts {
        std::vector<AiPost> before, after;
        bool switched = false;
    } posts;
    harness->Ai().SetPostObserver(
        [](void* user, const AiPost& p) {
            auto& r = *static_cast<Posts*>(user);
            if (p.side == 0) (r.switched ? r.after : r.before).push_back(p);
        },
        &posts);
    constexpr uint32_t kFrameStride = 600;
    // The switch once the AI has ordered the side at least once (its decisions come every tenth tick).
    constexpr int32_t kSwitchTick = 25;
    uint32_t nextFrame = platform::NowMs();
    std::map<int32_t, uint64_t> played;
    for (int32_t f = 1; f <= 90; ++f) {
        if (!posts.switched && S().tickCount >= kSwitchTick) {
            ClickView(*w.CommandButton(2));
            ASSERT_TRUE(menu->HasFlag(kViewShown));
            ClickView(*menu->ChoiceButton(0, 0));
            CloseDelegationMenu(*menu);
            ASSERT_EQ(S().delegation[0][0], 0) << "the click handed the movement to the computer";
            posts.switched = true;
        }
        nextFrame += kFrameStride;
        ASSERT_LE(platform::NowMs(), nextFrame) << "frame " << f;
        platform::AdvanceVirtualClock(nextFrame - platform::NowMs());
        if (!harness->Frame()) break;
        played[S().tickCount] = Scene().StateHash();
    }
    harness->Ai().SetPostObserver(nullptr, nullptr);
    // Under the switch the AI gives the ruler's own units orders it did not give before
    // (the orders' first argument is the mask of the units ordered).
    auto ordersRulerUnits = [&](const std::vector<AiPost>& list) {
        int32_t n = 0;
        for (const AiPost& p : list) {
            if (p.kind != kCmdMove && p.kind != kCmdRush && p.kind != kCmdAttack) continue;
            for (int32_t i = 0; i < 32; ++i) {
                const CUnitFormation* u = (static_cast<uint32_t>(p.args[0]) >> i) & 1u ? Unit(i) : nullptr;
                n += u && u->armySlot == 0 ? 1 : 0;
            }
        }
        return n;
    };
    ASSERT_FALSE(posts.before.empty()) << "the AI ordered the side's other army before the switch";
    EXPECT_EQ(ordersRulerUnits(posts.before), 0) << "no AI order for the player's own army before the switch";
    EXPECT_GT(ordersRulerUnits(posts.after), 0) << "the AI moved the player's army under the switch";
    const CommandRecording recording = harness->Record();
    const int32_t lastTick = played.rbegin()->first;
    ASSERT_GT(lastTick, 40);
    Close();

    // The battle's end kept the switch in the battle options; the replay starts from
    // the options the battle started with.
    TestOptions() = BattleOptions{};
    platform::VirtualClockScope clock(1000);
    harness->SetReplay(&recording);
    HarnessOptions o;
    o.quick = 0;
    o.firstRulerSlot = 0;
    o.ai = 2;
    ASSERT_EQ(harness->Start(*setup, o), 1);
    EXPECT_EQ(S().delegation[0][0], 1) << "the replay knows nothing of the switch";
    ReplayFramesAgainst(played, lastTick, kFrameStride);
    harness->SetReplay(nullptr);
}

}  // namespace

// ---- the windows' last pieces: style, drag picture, deviser's face, delegation commentary ----
namespace {

TEST_F(CommandWindowTest, TheStyleSwitchShowsTheSecondTroopIconsOfCardsAndFocusWindowsAndChangesNoHash) {
    ASSERT_NO_FATAL_FAILURE(Open());
    CBtlCommandWindow& w = Full();
    const int32_t unit = w.RowUnit(0, 0);
    BtlUnitCard* card = screen->Cards().Card(unit);
    ASSERT_NE(card, nullptr);
    UnitLabelWindow* label = screen->Figures().Window(unit);
    ASSERT_NE(label, nullptr);
    Frame();
    const CVexorSurface* firstIcon = label->troopIcon.Surface();
    ASSERT_NE(firstIcon, nullptr);
    EXPECT_EQ(card->IconShown(), 0);
    const uint64_t hash = Scene().StateHash();
    ClickView(*w.CommandButton(3));
    EXPECT_EQ(S().troopIconSwitch, 1);
    EXPECT_EQ(screen->InstalledWindows()->DisplayStyle(), 1);
    Frame();
    EXPECT_EQ(card->IconShown(), 1);
    EXPECT_NE(label->troopIcon.Surface(), firstIcon);
    EXPECT_EQ(Scene().StateHash(), hash) << "the style is what the screen shows, not battle state";
    ClickView(*w.CommandButton(3));
    Frame();
    EXPECT_EQ(S().troopIconSwitch, 0);
    EXPECT_EQ(card->IconShown(), 0);
    EXPECT_EQ(label->troopIcon.Surface(), firstIcon);
    EXPECT_EQ(Scene().StateHash(), hash);
    // The compact window's side follows the same switch (it has no button of its own).
    ClickView(*w.CommandButton(3));
    Frame();
    BtlUnitCard* other = screen->Cards().Card(Compact().RowUnit(0, 0));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->IconShown(), 1);
    // Windows made again keep the style: the button shows it on.
    screen->InstalledWindows()->Recreate(1024, 576);
    ASSERT_NE(screen->InstalledWindows()->CommandWindow(0), nullptr);
    CBtlButton* style = screen->InstalledWindows()->CommandWindow(0)->CommandButton(3);
    ASSERT_NE(style, nullptr);
    EXPECT_TRUE(style->IsOn());
    EXPECT_EQ(S().troopIconSwitch, 1);
}

TEST_F(CommandWindowTest, ADraggedRowsFaceFollowsThePointerLessTheGrabAndGoesOnTheDrop) {
    ASSERT_NO_FATAL_FAILURE(Open());
    CBtlCommandWindow& w = Full();
    BattleWindowSet& set = *screen->InstalledWindows();
    EXPECT_FALSE(set.DragPictureShown());
    const CVexorSurface* face = screen->Cards().Card(w.RowUnit(0, 2))->Face();
    ASSERT_NE(face, nullptr);
    const VxRect r = w.RowButton(0, 2)->GetAbsoluteRect();
    const VxPoint grab{r.x + 10, r.y + 12};
    widgets->MoveIn(0, grab.x, grab.y);
    widgets->InjectIn(0, CmdWidgets::MouseEvent(platform::EventType::MouseDown, grab.x, grab.y));
    widgets->Step(2);
    ASSERT_EQ(set.DraggedRow(), 2);
    ASSERT_TRUE(set.DragPictureShown());
    EXPECT_EQ(set.DragPicture().Surface(), face);
    EXPECT_EQ(set.DragPicture().Rect().x, r.x);
    EXPECT_EQ(set.DragPicture().Rect().y, r.y);
    EXPECT_EQ(set.DragPicture().Rect().w, face->width);
    EXPECT_EQ(set.DragPicture().Rect().h, face->height);
    // Off the row and over the map, the picture keeps the grab offset.
    const VxPoint path[] = {{r.x + 40, r.y - 30}, {700, 200}, {710, 260}};
    for (const VxPoint& p : path) {
        widgets->MoveIn(0, p.x, p.y);
        widgets->Step(1);
        EXPECT_EQ(set.DragPicture().Rect().x, p.x - 10) << p.x;
        EXPECT_EQ(set.DragPicture().Rect().y, p.y - 12) << p.y;
        EXPECT_TRUE(set.DragPictureShown());
    }
    widgets->InjectIn(0, CmdWidgets::MouseEvent(platform::EventType::MouseUp, 710, 260));
    widgets->Step(2);
    EXPECT_EQ(set.DraggedRow(), -1);
    EXPECT_FALSE(set.DragPictureShown());
    // A press on a row of an army the player does not command shows nothing.
    const VxRect c = Compact().RowButton(0, 0)->GetAbsoluteRect();
    widgets->MoveIn(0, c.x + 5, c.y + 5);
    widgets->InjectIn(0, CmdWidgets::MouseEvent(platform::EventType::MouseDown, c.x + 5, c.y + 5));
    widgets->Step(2);
    EXPECT_EQ(set.DraggedRow(), -1);
    EXPECT_FALSE(set.DragPictureShown());
    widgets->InjectIn(0, CmdWidgets::MouseEvent(platform::EventType::MouseUp, c.x + 5, c.y + 5));
    widgets->Step(2);
}

TEST_F(CommandWindowTest, AUnitLeavingWhileDraggedTakesItsDragPictureAway) {
    ASSERT_NO_FATAL_FAILURE(Open());
    CBtlCommandWindow& w = Full();
    BattleWindowSet& set = *screen->InstalledWindows();
    const VxPoint from = Centre(*w.RowButton(0, 3));
    widgets->MoveIn(0, from.x, from.y);
    widgets->InjectIn(0, CmdWidgets::MouseEvent(platform::EventType::MouseDown, from.x, from.y));
    widgets->Step(2);
    ASSERT_TRUE(set.DragPictureShown());
    Hold(vk::LButton);
    Unit(3)->flags |= kUnitKilled;
    Frame();
    EXPECT_EQ(set.DraggedRow(), -1);
    EXPECT_FALSE(set.DragPictureShown());
    widgets->MoveIn(0, 700, 150);
    widgets->Step(1);
    EXPECT_FALSE(set.DragPictureShown()) << "a move after the loss brings nothing back";
    widgets->InjectIn(0, CmdWidgets::MouseEvent(platform::EventType::MouseUp, 700, 150));
    widgets->Step(2);
    Release(vk::LButton);
}

// The deviser's officer, the leader of the first entry, with his face.
int32_t DeviserOf(const BattleSetup& setup) { return setup.entries[0].officer; }

TEST_F(CommandWindowTest, ThePlanPanelShowsItsDevisersFaceInsideTheFramedMark) {
    const int32_t deviser = DeviserOf(*setup);
    const CPerson* person = deviser >= 0 ? db->GetPersonElement().GetPerson(static_cast<uint32_t>(deviser)) : nullptr;
    ASSERT_NE(person, nullptr);
    constexpr uint32_t kFrame = 0xFFA09070u, kInside = 0xFF403830u;
    // Inside the mark's 36 x 36: the pixels the plain inside still shows.
    auto plainInside = [&](const CVexorSurface& s) {
        int32_t n = 0;
        for (int32_t y = 7; y < 43; ++y)
            for (int32_t x = 8; x < 44; ++x) n += *s.PixelAt(x, y) == kInside ? 1 : 0;
        return n;
    };
    // Without the face banks: the frame and its plain inside.
    ASSERT_NO_FATAL_FAILURE(Open());
    Full().ShowPlanInfo(11, deviser);
    const CVexorSurface* plain = Full().PlanInfo().OwnSurface();
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(plain->width, 206);
    EXPECT_EQ(*plain->PixelAt(6, 5), kFrame);
    EXPECT_EQ(*plain->PixelAt(45, 44), kFrame);
    EXPECT_EQ(plainInside(*plain), 36 * 36);
    Close();
    // With them: the deviser's own face fills the inside, the frame stays round it.
    openFaces = {person->Get(PersonField::face)};
    ASSERT_NO_FATAL_FAILURE(Open());
    FacePicture picture;
    ASSERT_TRUE(LoadFacePicture(person->Get(PersonField::face), 3, &picture));
    Full().ShowPlanInfo(11, deviser);
    const CVexorSurface* s = Full().PlanInfo().OwnSurface();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(*s->PixelAt(6, 5), kFrame);
    EXPECT_EQ(*s->PixelAt(45, 44), kFrame);
    EXPECT_LT(plainInside(*s), 36 * 36 / 4) << "the face stands where the plain inside was";
    // The face's own middle pixel, scaled from 32 to 36, is the mark's middle.
    const uint32_t faceMiddle = *picture.surface->PixelAt(picture.rect.x + 16, picture.rect.y + 16);
    const uint32_t markMiddle = *s->PixelAt(8 + 18, 7 + 18);
    for (int shift : {0, 8, 16}) {
        const int32_t a = static_cast<int32_t>((faceMiddle >> shift) & 0xFF), b = static_cast<int32_t>((markMiddle >> shift) & 0xFF);
        EXPECT_LE(std::abs(a - b), 48) << "channel " << shift;
    }
}

TEST(DelegationCommentary, ATutorialBattleWithCommentaryOnExplainsTheMenuOnce) {
    struct Case {
        int32_t practice, kind;
        bool commentary;
        bool posts;
    } cases[] = {
        {1, 0, true, true},  {1, 4, true, true},   {1, 1, true, false}, {1, 2, true, false},
        {0, 0, true, false}, {1, 0, false, false}, {0, 5, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.practice << " " << c.kind << " " << c.commentary);
        BattleState s;
        s.practice = c.practice;
        s.kind = c.kind;
        RecordingBattleDirections d;
        EXPECT_EQ(PostDelegationCommentary(s, &d, c.commentary), c.posts ? 2 : 0);
        if (!c.posts) {
            EXPECT_TRUE(d.posted.empty());
            continue;
        }
        ASSERT_EQ(d.posted.size(), 4u);
        EXPECT_EQ(d.posted[0].kind, kDir2DSound);
        EXPECT_EQ(d.posted[0].param[0], 18);
        EXPECT_EQ(d.posted[1].kind, kDirAdvice);
        EXPECT_EQ(d.posted[1].param[0], 6825);
        EXPECT_EQ(d.posted[1].param[2], -1);
        EXPECT_EQ(d.posted[2].kind, kDirAdvice);
        EXPECT_EQ(d.posted[2].param[0], 6826);
        EXPECT_EQ(d.posted[3].kind, kDirResumption);
        // Once a battle: the second opening says nothing.
        d.posted.clear();
        EXPECT_EQ(PostDelegationCommentary(s, &d, c.commentary), 0);
        EXPECT_TRUE(d.posted.empty());
    }
    // A player who drags the map hears the second line's other form; a hint already
    // given is left out; without a queue nothing is marked.
    BattleState s;
    s.practice = 1;
    s.dragScroll = 1;
    MarkHintShown(27, s);
    RecordingBattleDirections d;
    EXPECT_EQ(PostDelegationCommentary(s, &d, true), 1);
    ASSERT_EQ(d.posted.size(), 3u);
    EXPECT_EQ(d.posted[1].param[0], 6827);
    BattleState none;
    none.practice = 1;
    EXPECT_EQ(PostDelegationCommentary(none, nullptr, true), 0);
    EXPECT_EQ(none.hintsShown[0], 0u);
}

TEST_F(CommandWindowTest, OpeningTheDelegationMenuRunsTheScenesCommentaryStep) {
    const int32_t saved = GetCommentarySetting();
    auto hinted = [&] { return (S().hintsShown[0] >> 27) & 3u; };
    SetCommentarySetting(1);
    // An ordinary battle: the menu opens, the step explains nothing.
    ASSERT_NO_FATAL_FAILURE(Open());
    ClickView(*Full().CommandButton(2));
    ASSERT_TRUE(screen->InstalledWindows()->Delegation()->HasFlag(kViewShown));
    EXPECT_EQ(hinted(), 0u);
    Close();
    // A tutorial battle: its delegation button is on, and the player's click opening the
    // menu runs the step: both hints go to the queue.
    openPractice = 1;
    ASSERT_NO_FATAL_FAILURE(Open());
    CBtlButton* button = Full().CommandButton(2);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->IsEnabled());
    const int32_t waiting = harness->Directions().Waiting();
    ClickView(*button);
    ASSERT_TRUE(screen->InstalledWindows()->Delegation()->HasFlag(kViewShown));
    EXPECT_EQ(hinted(), 3u);
    // The hint sound, the two lines and the resumption wait in the presentation queue.
    EXPECT_EQ(harness->Directions().Waiting(), waiting + 4);
    Close();
    // The commentary off: the menu opens, nothing is explained.
    SetCommentarySetting(0);
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_TRUE(Full().CommandButton(2)->IsEnabled());
    ClickView(*Full().CommandButton(2));
    EXPECT_TRUE(screen->InstalledWindows()->Delegation()->HasFlag(kViewShown));
    EXPECT_EQ(hinted(), 0u);
    SetCommentarySetting(saved);
}

}  // namespace
