// The deployment scene on the headless display over the war fixture's battle
// with the player defending: the panels and markers it opens with, choosing
// units for a position by clicks, back by its button, a right click or
// Escape, select all and none, automatic placement, the end by its decide
// button writing the positions, the battle standing on them afterwards, and
// the preview that changes nothing and gives the music back.
#include <gtest/gtest.h>

#include <memory>

#include "battle/ai/BtlAlgoManager.h"
#include "battle/scene/BattleHarness.h"
#include "battle/scene/BattleScene.h"
#include "battle/screen/BattleScreen.h"
#include "battle/screen/council/CouncilScenes.h"
#include "battle/screen/deploy/UnitLocateScene.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "data/files/StateHash.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/sprite/SpriteScreen.h"
#include "platform/KeyCodes.h"
#include "tests/battle/screen/ScreenKit.h"
#include "tests/battle/screen/deploy/DeployBattleKit.h"
#include "tests/graphics/test_resources_fixture.h"
#include "tests/ui/WidgetHarness.h"
#include "tools/resources/SamplePictures.h"
#include "ui/ListSelection.h"
#include "ui/info/InfoSeams.h"
#include "ui/widgets/controls/DigitStrip.h"
#include "ui/widgets/ModalWait.h"

using namespace battle;
using namespace battle::deploy;

namespace {

// Opens the harness's members to the scene tests, which hold it as an ordinary object beside their
// own fixture rather than deriving from it. The using declarations make ClickIn, KeyIn, Step and
// the others callable from outside the class.
class DeployWidgets final : public WidgetHarness {
public:
    DeployWidgets(int32_t w, int32_t h) : WidgetHarness(w, h) {}
    // The body stays empty because gtest does not run this class as a test. The override is there
    // so that the fixture can make an instance of it directly.
    void TestBody() override {}
    using WidgetHarness::ClickIn;
    using WidgetHarness::KeyIn;
    using WidgetHarness::MoveIn;
    using WidgetHarness::Step;
    using WidgetHarness::Sounds;
    using WidgetHarness::SetFrameBudget;
    // Hands out the recorder itself, not a copy, so a test can clear the calls before a step it
    // wants to observe, or set the tune that counts as already playing.
    CRecordingSoundService& Sound() { return sound_; }
};

// Built on the first call and kept for the whole run, so the tests share one set of pictures and
// pay for making it once. The map is const: a test that needs other resources must make its own.
const std::map<int32_t, restools::Bytes>& SampleResources() {
    static const std::map<int32_t, restools::Bytes> resources = restools::MakeSampleResources();
    return resources;
}

// Integer halves round down: a rectangle at x 10 with width 5 gives 12, which still lies inside
// it.
VxPoint Centre(const VxRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

// The headless council and the program's deployment scene.
class DeploymentOnlyScenes final : public IBattleScenes {
public:
    explicit DeploymentOnlyScenes(CGameData& db) : real(db) {}
    // Answers at once with a value-initialised result and shows nothing, so queued clicks are left
    // for the deployment that follows.
    CouncilAnswer RunCouncil(CBtlSceneManager&, BattleSetup&, int32_t) override { return {}; }
    bool RunDeployment(CBtlSceneManager& scene, BattleSetup& placed, const BtlAlgoManager& ai) override {
        // Counted before the real scene runs, so a deployment that ends without a decision still
        // shows as one run.
        ++runs;
        return real.RunDeployment(scene, placed, ai);
    }
    council::CCouncilScenes real;
    int runs = 0;
};

class UnitLocateSceneTest : public ScreenWorld {
protected:
    // The base runs first because the overview picture is added to its resources under its map
    // code. The previous list selection service is kept to be put back in TearDown.
    void SetUp() override {
        ScreenWorld::SetUp();
        AddTestOverview(resources, mapCode);
        oldLists = SetListSelectionService(&lists);
    }
    // Undoes the set-up in reverse. The scene works on the battle and on the display, so it goes
    // before Close ends both, and the service is put back while the scripted one is still alive.
    void TearDown() override {
        scene.reset();
        Close();
        SetListSelectionService(oldLists);
        ScreenWorld::TearDown();
    }
    // Needed before a scene can be opened by clicks: a test that skips it finds no display
    // manager. The size goes both to the widget harness and to the battle screen's parts, which
    // have to agree.
    void MakeScreen(int32_t w = 1024, int32_t h = 576) {
        widgets = std::make_unique<DeployWidgets>(w, h);
        images = std::make_unique<ResourceFolder>();
        ASSERT_TRUE(images->Start(SampleResources()));
        screen::BattleScreenParts parts;
        parts.db = db.get();
        parts.picker = &picker;
        parts.outputs = &outputs;
        parts.input = &input;
        parts.displayW = w;
        parts.displayH = h;
        parts.battleWindows = true;
        battleScreen = std::make_unique<screen::CBattleScreen>(*harness, parts);
        // The harness gets a raw pointer and the fixture keeps ownership, which is why Close takes
        // the presentation back before it destroys the screen.
        harness->SetPresentation(battleScreen.get());
    }
    // The player defends (side 1) with army slot 10. With the default null no deployment scene is
    // handed to Start, so the units keep the record's positions and the test opens the scene
    // itself.
    HarnessOptions Options(IBattleScenes* scenes = nullptr) const {
        HarnessOptions o;
        o.quick = 0;
        o.firstRulerSlot = 10;
        o.playerSide = 1;
        o.ai = 1;
        o.scenes = scenes;
        return o;
    }
    // The defenders of the table on the shown battle.
    void Begin(const std::vector<DefenderPlace>& places, int32_t w = 1024, int32_t h = 576) {
        // The defenders must be in the record before Start reads it. A failed ASSERT here leaves
        // this helper, not the test that called it.
        ASSERT_TRUE(SetDefenders(*setup, places));
        MakeScreen(w, h);
        ASSERT_EQ(harness->Start(*setup, Options()), 1);
    }
    // Can be called twice, as when a test closes for itself and TearDown follows. The battle is
    // released and the presentation detached before the screen dies, and the display in widgets
    // goes after the screen that draws on it.
    void Close() {
        if (!harness) return;
        harness->Release();
        harness->SetPresentation(nullptr);
        battleScreen.reset();
        widgets.reset();
        images.reset();
    }
    // The deployment scene over the battle, opened.
    CUnitLocateSceneManager& OpenScene() {
        // The battle, its deployment AI and its arena are lent to the scene. The final false asks
        // for the real deployment; the preview test passes true and null for these three.
        scene = std::make_unique<CUnitLocateSceneManager>(*db, resources, &Scene(), &harness->Ai(), Scene().SceneArena(),
                                                          false);
        // The parameters and the entries are set before Open, since the rows, panels and markers
        // it opens with are made from them. The returned reference is into the fixture's pointer,
        // so opening another scene or resetting it leaves an older reference dangling.
        scene->SetDeploymentParams(0, S().mapCode, 0, 0);
        scene->BuildDeploymentEntries(*setup);
        scene->Open();
        return *scene;
    }
    // Clicks the middle of the view where it now lies on the display, then runs three frames so
    // that the scene has handled the click when this returns. A null view fails the test but does
    // not stop the caller.
    void ClickOn(const CView* v, platform::MouseButton b = platform::MouseButton::Left) {
        ASSERT_NE(v, nullptr);
        const VxPoint c = Centre(v->GetAbsoluteRect());
        widgets->ClickIn(0, c.x, c.y, 0, b);
        widgets->Step(3);
    }
    // The first position from 2 on that can receive units and has a stronghold.
    int32_t Stronghold() {
        // Positions 0 and 1 are the two camps, so position 2 belongs to forts[0] and position p to
        // forts[p - 2]. The result is -1 when none fits, and callers assert p >= 2 before they use
        // it as an index.
        for (int32_t p = 2; p < kDeployPositions; ++p)
            if (scene->Selectable(p) && scene->MarkerOverlay(p) && harness->Objects().forts[static_cast<std::size_t>(p - 2)])
                return p;
        return -1;
    }
    // Null while there is no chooser, which ClickOn then reports as a failure instead of reading
    // through it.
    CImageListBtn* Picture(int i) { return scene->Chooser() ? scene->Chooser()->Button(i) : nullptr; }
    CVexorScreenEffect& Effect(int32_t i) { return GetDisplayManager()->CurrentScreen()->Effect(i); }

    CScriptedListSelectionService lists;
    IListSelectionService* oldLists = nullptr;
    std::unique_ptr<DeployWidgets> widgets;
    std::unique_ptr<ResourceFolder> images;
    std::unique_ptr<screen::CBattleScreen> battleScreen;
    std::unique_ptr<CUnitLocateSceneManager> scene;
};

// Slot 10 the player's main army (officer 7 leads two units), 12 another force's reinforcement.
const std::vector<DefenderPlace> kArmy = {{10, 0, 1, 7}, {10, 1, 1, 8}, {10, 2, 1, 7}, {12, 0, 1, 9}};

TEST_F(UnitLocateSceneTest, TheSceneOpensWithThePanelsRowsAndTargets) {
    Begin(kArmy);
    CUnitLocateSceneManager& s = OpenScene();
    ASSERT_EQ(s.Entries().count, 4);
    // Row 3 is the unit of slot 12. That slot lies outside the player's slot 10, so the unit is
    // listed but waits in the reserve.
    EXPECT_EQ(s.Entries().rows[3].position, kReservePosition);
    for (int k = 0; k < kLocateRowCount; ++k) {
        CLocatePersonView* row = s.Row(k);
        const bool unit = k < 4;
        // The first four rows must exist. Later ones may be absent, or present but hidden and
        // without a unit.
        ASSERT_TRUE(!unit || row) << k;
        if (!row) continue;
        EXPECT_EQ(row->IsShown(), unit) << "row " << k;
        EXPECT_EQ(row->Unit(), unit ? s.Entries().rows[static_cast<std::size_t>(k)].unit : nullptr) << k;
    }
    // Every player unit stands in the camp: its marker is disabled; the attackers' camp always.
    ASSERT_NE(s.Marker(1), nullptr);
    // A marker takes clicks when some unit of the player could move there. All three already stand
    // at position 1, so choosing it could change nothing.
    EXPECT_FALSE(s.Marker(1)->IsEnabled());
    ASSERT_NE(s.Marker(0), nullptr);
    EXPECT_FALSE(s.Marker(0)->IsEnabled());
    const int32_t p = Stronghold();
    ASSERT_GE(p, 2) << "the battlefield has a stronghold position";
    EXPECT_TRUE(s.Marker(p)->IsEnabled());
    // The camp's panel holds the three, the reserve panel the fourth.
    EXPECT_TRUE(s.Layout().panels[1].shown);
    EXPECT_EQ(s.Layout().panels[1].units, 3);
    EXPECT_TRUE(s.Layout().panels[kReservePanel].shown);
    EXPECT_EQ(s.Layout().panels[kReservePanel].units, 1);
    EXPECT_FALSE(s.Layout().panels[static_cast<std::size_t>(p)].shown);
    // Four action buttons; the chooser and its buttons hidden.
    for (int i = 0; i < kActionButtons; ++i) {
        ASSERT_NE(s.ActionButton(i), nullptr) << i;
        EXPECT_TRUE(s.ActionButton(i)->IsShown()) << i;
    }
    ASSERT_NE(s.Chooser(), nullptr);
    EXPECT_FALSE(s.Chooser()->IsShown());
    for (int i = 0; i < kChooserButtons; ++i) EXPECT_FALSE(s.ChooserButton(i)->IsShown()) << i;
    s.Close();
}

TEST_F(UnitLocateSceneTest, ChoosingByClicksMovesTheSelectedUnitAndTheOthersOfItsLeader) {
    Begin(kArmy);
    CUnitLocateSceneManager& s = OpenScene();
    const int32_t p = Stronghold();
    ASSERT_GE(p, 2);
    // Cleared so that the first recorded sound below is the one this click on the marker made.
    widgets->Sound().calls.clear();
    ClickOn(s.MarkerOverlay(p));
    ASSERT_EQ(s.Mode(), 1);
    EXPECT_EQ(s.ChosenPosition(), p);
    EXPECT_EQ(s.ChooserCount(), 3) << "the player's three units, not the reserve";
    EXPECT_TRUE(s.Chooser()->IsShown());
    ASSERT_NE(s.ChooserButton(0), nullptr);
    EXPECT_FALSE(s.ChooserButton(0)->IsEnabled()) << "nothing selected yet";
    EXPECT_FALSE(s.Marker(p)->IsEnabled()) << "the markers are off while choosing";
    // The -1 stands in when nothing was recorded, so silence fails the comparison instead of
    // calling front() on an empty list.
    EXPECT_EQ(widgets->Sounds().empty() ? -1 : widgets->Sounds().front(), kMarkerSound);
    EXPECT_EQ(Effect(kChooserEffect).NestCount(), 1) << "the screen darkens behind the chooser";
    // The first picture: the unit of officer 7.
    ClickOn(Picture(0));
    // Officer 7 leads rows 0 and 2 of kArmy. Selecting the picture of row 0 therefore tints both,
    // and deciding moves both, while row 1 under officer 8 stays.
    EXPECT_EQ(s.ChooserItems()[0].selected, 1);
    EXPECT_TRUE(s.ChooserButton(0)->IsEnabled());
    EXPECT_EQ(s.Row(0)->Tint(), kRowTintSelected);
    EXPECT_EQ(s.Row(1)->Tint(), kRowTintNeutral);
    EXPECT_EQ(s.Row(2)->Tint(), kRowTintSelected) << "the same leader's other unit";
    ClickOn(s.ChooserButton(0));
    EXPECT_EQ(s.Mode(), 0);
    EXPECT_FALSE(s.Chooser()->IsShown());
    // Rows 0 and 2 went to the stronghold together, row 1 is still in the camp at 1, and the
    // reserve unit was not among the choices.
    const int32_t expected[] = {p, 1, p, kReservePosition};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(s.Entries().rows[static_cast<std::size_t>(k)].position, expected[k]) << k;
    EXPECT_EQ(s.Row(0)->Tint(), kRowTintNeutral) << "the tints go with the chooser";
    EXPECT_TRUE(s.Marker(1)->IsEnabled()) << "units left the camp: it can take them back";
    EXPECT_TRUE(s.Marker(p)->IsEnabled()) << "one unit of the player is still elsewhere";
    EXPECT_EQ(s.Layout().panels[static_cast<std::size_t>(p)].units, 2);
    // The darkening fades out over several frames after the chooser has closed, so its nesting is
    // checked after 40 more steps and not at once.
    widgets->Step(40);
    EXPECT_EQ(Effect(kChooserEffect).NestCount(), 0);
    // Nothing reached the battle's set-up: the scene writes only when it ends.
    EXPECT_EQ(setup->entryPlacement[60], 1);
    s.Close();
}

TEST_F(UnitLocateSceneTest, BackRightClickAndEscapeEndTheChoiceWithoutMoving) {
    Begin(kArmy);
    CUnitLocateSceneManager& s = OpenScene();
    const int32_t p = Stronghold();
    ASSERT_GE(p, 2);
    struct Way {
        const char* name;
        int kind;  // 0 the back button, 1 a right click, 2 Escape
    };
    // Each way starts from the idle scene that the one before must have restored, so a marker left
    // disabled would already fail the next round.
    for (const Way way : {Way{"back", 0}, Way{"right click", 1}, Way{"Escape", 2}}) {
        ClickOn(s.MarkerOverlay(p));
        ASSERT_EQ(s.Mode(), 1) << way.name;
        // A picture is selected first, so that leaving has a pending move to drop. Without it the
        // unchanged positions below would prove little.
        ClickOn(Picture(1));
        // Cleared after the picture's click, so the back sound can come from nothing but the way
        // out.
        widgets->Sound().calls.clear();
        if (way.kind == 0) ClickOn(s.ChooserButton(1));
        else if (way.kind == 1) ClickOn(s.Chooser(), platform::MouseButton::Right);
        else {
            widgets->KeyIn(0, platform::vk::Escape);
            widgets->Step(3);
        }
        EXPECT_EQ(s.Mode(), 0) << way.name;
        EXPECT_FALSE(s.Chooser()->IsShown()) << way.name;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(s.Entries().rows[static_cast<std::size_t>(k)].position, 1) << way.name;
        if (way.kind == 1) {
            const auto sounds = widgets->Sounds();
            // The whole list is searched because the back sound need not be the first one
            // recorded.
            EXPECT_NE(std::find(sounds.begin(), sounds.end(), kBackSound), sounds.end()) << "a right click sounds back";
        }
        EXPECT_TRUE(s.Marker(p)->IsEnabled()) << way.name;
    }
    // Idle, a right click and Escape end nothing.
    ClickOn(s.Marker(p)->Parent(), platform::MouseButton::Right);
    widgets->KeyIn(0, platform::vk::Escape);
    widgets->Step(3);
    EXPECT_TRUE(s.IsOpen());
    // The values -1 and 0 mean that the modal loop was given neither a result nor an abort, so the
    // deployment would go on.
    EXPECT_EQ(ModalResult, -1);
    EXPECT_EQ(ModalAbort, 0);
    s.Close();
}

TEST_F(UnitLocateSceneTest, SelectAllAndNoneKeepTheScrollAndDecideFollowsTheSelection) {
    std::vector<DefenderPlace> many;
    // A slot holds six entries, so ten units need two slots: six in slot 10 and four in slot 11.
    // Their leaders all differ, so no row is tinted merely through a shared leader.
    for (int k = 0; k < 6; ++k) many.push_back({10, k, 1, 20 + k});
    for (int k = 0; k < 4; ++k) many.push_back({11, k, 1, 30 + k});
    ASSERT_TRUE(SetDefenders(*setup, many));
    MakeScreen();
    HarnessOptions o = Options();
    // Widens the player's armies to slots 10 to 11. With slot 10 alone the four units of slot 11
    // would not be among the ten offered.
    o.lastRulerSlot = 11;
    ASSERT_EQ(harness->Start(*setup, o), 1);
    CUnitLocateSceneManager& s = OpenScene();
    const int32_t p = Stronghold();
    ASSERT_GE(p, 2);
    ClickOn(s.MarkerOverlay(p));
    ASSERT_EQ(s.ChooserCount(), 10) << "ten units, the list scrolls";
    s.Chooser()->SetScrollValue(3);
    // Read back rather than taken as 3, because the list may limit the value to its range.
    const int32_t scroll = s.Chooser()->GetScrollValue();
    // From 0 the checks below could not tell a kept scroll from one that was reset.
    ASSERT_GT(scroll, 0);
    ClickOn(s.ChooserButton(2));
    EXPECT_EQ(s.Chooser()->GetScrollValue(), scroll) << "select all keeps the scroll";
    for (int i = 0; i < 10; ++i) EXPECT_EQ(s.ChooserItems()[static_cast<std::size_t>(i)].selected, 1) << i;
    EXPECT_TRUE(s.ChooserButton(0)->IsEnabled());
    for (int k = 0; k < 10; ++k) EXPECT_EQ(s.Row(k)->Tint(), kRowTintSelected) << k;
    ClickOn(s.ChooserButton(3));
    EXPECT_EQ(s.Chooser()->GetScrollValue(), scroll) << "select none keeps the scroll";
    for (int i = 0; i < 10; ++i) EXPECT_EQ(s.ChooserItems()[static_cast<std::size_t>(i)].selected, 0) << i;
    EXPECT_FALSE(s.ChooserButton(0)->IsEnabled()) << "decide stays off with nothing selected";
    // A disabled decide moves nothing.
    ClickOn(s.ChooserButton(0));
    EXPECT_EQ(s.Mode(), 1);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(s.Entries().rows[static_cast<std::size_t>(k)].position, 1) << k;
    s.Close();
}

TEST_F(UnitLocateSceneTest, AutomaticPlacementMovesOnlyThePlayersArmies) {
    Begin(kArmy);
    CUnitLocateSceneManager& s = OpenScene();
    // What the engine's automatic deployment gives the player's armies on the same record.
    BattleSetup expected = *setup;
    // The two flags choose whose armies are placed: true, false takes the player's, and false,
    // true the other forces', as the stronghold test uses it. It works on a copy, so the record
    // that the scene started from stays comparable.
    AutoDeployDefenders(expected, harness->Ai(), true, false);
    ClickOn(s.ActionButton(0));
    for (int k = 0; k < 3; ++k) {
        const DeploymentEntry& r = s.Entries().rows[static_cast<std::size_t>(k)];
        // The entry index is the army slot times the entries per slot plus the place in it: slot
        // 10, place 2 gives 10 x 6 + 2 = 62. The stored word goes through ReadStartPosition before
        // it compares with a row's position.
        EXPECT_EQ(r.position, ReadStartPosition(expected.entryPlacement[r.group * kEntriesPerArmySlot + r.slot])) << k;
    }
    EXPECT_EQ(s.Entries().rows[3].position, kReservePosition) << "another force's unit stays where it was";
    EXPECT_EQ(s.SetupCopy().entryPlacement[72], setup->entryPlacement[72]);
    EXPECT_EQ(setup->entryPlacement[60], 1) << "the battle's set-up is not touched";
    s.Close();
}

TEST_F(UnitLocateSceneTest, TheDialogStaysCentredOnEveryDisplay) {
    // The client is 1024 x 432. In an area of the full 1920 x 1200 it would start at (1920 - 1024)
    // / 2 = 448 and (1200 - 432) / 2 = 384.
    for (VxPoint size : {VxPoint{1024, 576}, VxPoint{1920, 1200}}) {
        Begin(kArmy, size.x, size.y);
        CUnitLocateSceneManager& s = OpenScene();
        const VxPoint o = s.Client()->GetAbsolutePosition();
        const VxRect area = s.AreaRect();
        EXPECT_EQ(o.x, area.x + (area.w - 1024) / 2) << size.x;
        EXPECT_EQ(o.y, area.y + (area.h - 432) / 2) << size.x;
        EXPECT_GE(area.w, size.x - 2) << "the dialog area is the display";
        const VxRect picture = s.Overview()->Sprite().Rect();
        EXPECT_EQ(picture.x, o.x + kOverviewRect.x) << size.x;
        EXPECT_EQ(picture.y, o.y + kOverviewRect.y) << size.x;
        s.Close();
        // The scene must be gone before Close takes the display away, and the next round builds
        // battle, screen and scene anew at the other size.
        scene.reset();
        Close();
    }
}

// ---- the end -------------------------------------------------------------------------------

TEST_F(UnitLocateSceneTest, ClicksSendTwoUnitsToAStrongholdAndTheBattleStandsThere) {
    // The player's three units have three different leaders, so the two pictures clicked move
    // exactly those two and no third unit along with them.
    const std::vector<DefenderPlace> army = {{10, 0, 1, 7}, {10, 1, 1, 8}, {10, 2, 1, 9}, {12, 0, 1, 11}, {12, 1, 1, 12}};
    ASSERT_TRUE(SetDefenders(*setup, army));
    MakeScreen();
    ASSERT_EQ(harness->Start(*setup, Options()), 1);
    // Where the clicks go: a probe scene over the same battle.
    CUnitLocateSceneManager& probe = OpenScene();
    const int32_t p = Stronghold();
    ASSERT_GE(p, 2);
    // The rectangles are copied while the probe is open, because its views go with it. The chooser
    // has to be opened as well, since the pictures and its decide button are measured there.
    const VxRect marker = probe.MarkerOverlay(p)->GetAbsoluteRect();
    ClickOn(probe.MarkerOverlay(p));
    ASSERT_NE(Picture(0), nullptr);
    ASSERT_NE(Picture(2), nullptr);
    const VxRect first = Picture(0)->GetAbsoluteRect(), third = Picture(2)->GetAbsoluteRect();
    const VxRect confirm = probe.ChooserButton(0)->GetAbsoluteRect();
    const VxRect end = probe.StandardButton(CVexorDialog::kDecide)->GetAbsoluteRect();
    probe.Close();
    scene.reset();
    // The probe's battle is ended before Start is called again on the same harness.
    harness->Release();
    // The battle again, with the program's deployment scene and the player's clicks.
    DeploymentOnlyScenes scenes(*db);
    // The clicks are queued with their times beforehand because Start does not return while the
    // deployment runs. They follow the player's order: marker, first picture, third picture, the
    // chooser's decide, then the dialog's decide, with gaps for the scene to react.
    for (const auto& [ms, r] : {std::pair{300u, marker}, {600u, first}, {900u, third}, {1200u, confirm}, {1700u, end}})
        widgets->ClickIn(ms, Centre(r).x, Centre(r).y);
    ASSERT_EQ(harness->Start(*setup, Options(&scenes)), 1);
    EXPECT_EQ(scenes.runs, 1);
    const CBtlObjFort* fort = harness->Objects().forts[static_cast<std::size_t>(p - 2)];
    ASSERT_NE(fort, nullptr);
    auto unitOf = [&](int e) -> CUnitFormation* {
        // Walks the defenders' list for the unit made from this set-up entry. A missing unit gives
        // null, which standsAt counts as not standing there.
        for (BtlNode* n = harness->Units().GetUnitList(1)->Head(); n; n = n->next)
            if (static_cast<CUnitFormation*>(n->item)->entryIndex == e) return static_cast<CUnitFormation*>(n->item);
        return nullptr;
    };
    // Whether a unit stands on one of the formation places of a start position (or,
    // on restricted ground, at its object's centre).
    auto standsAt = [&](const CUnitFormation* u, int32_t code) {
        if (!u) return false;
        const Vec2 at = u->placementPoint;
        const Vec2* places = nullptr;
        Vec2 centre{};
        // Code 1 is the defenders' camp, whose places surround their headquarters. Higher codes
        // are strongholds, so code 2 reads forts[0].
        if (code == 1) {
            const CBtlObjHeadQuarters* hq = harness->Objects().headquartersBySide[1];
            if (!hq) return false;
            places = hq->guard;
            centre = hq->position;
        } else {
            const CBtlObjFort* f = harness->Objects().forts[static_cast<std::size_t>(code - 2)];
            if (!f) return false;
            places = f->ring;
            centre = f->position;
        }
        if (at.x == centre.x && at.y == centre.y) return true;
        // Both kinds of object have ten places. The points are compared exactly, without
        // tolerance, so a unit counts only when it was put on the very point.
        for (int k = 0; k < 10; ++k)
            if (places[k].x == at.x && places[k].y == at.y) return true;
        return false;
    };
    // The first and third of the player's units went to the stronghold, the second stayed in the camp.
    EXPECT_TRUE(standsAt(unitOf(60), p));
    EXPECT_TRUE(standsAt(unitOf(61), 1));
    EXPECT_TRUE(standsAt(unitOf(62), p));
    // The other force's army stands where the computer's deployment sends it.
    BattleSetup computer = *setup;
    AutoDeployDefenders(computer, harness->Ai(), false, true);
    // Entries 72 and 73 are the two units of slot 12 (12 x 6 = 72), which the player could not
    // choose.
    for (int e : {72, 73}) {
        EXPECT_GE(computer.entryPlacement[e], 1) << e;
        EXPECT_TRUE(standsAt(unitOf(e), computer.entryPlacement[e])) << e;
    }
    EXPECT_EQ(setup->entryPlacement[60], 1) << "the caller's record keeps its words: the battle placed a copy";
}

TEST_F(UnitLocateSceneTest, AQuittingProgramEndsTheDeploymentWithoutABattle) {
    ASSERT_TRUE(SetDefenders(*setup, kArmy));
    MakeScreen();
    DeploymentOnlyScenes scenes(*db);
    // No click or key is queued, so running out of its 30 frames is what ends the scene here.
    widgets->SetFrameBudget(30);
    const BattleSetup before = *setup;
    EXPECT_EQ(harness->Start(*setup, Options(&scenes)), 0) << "no decision: no battle";
    EXPECT_EQ(scenes.runs, 1);
    // The whole record is compared byte by byte, so a change in any field would show, not just one
    // in the positions.
    EXPECT_EQ(std::memcmp(&before, setup.get(), sizeof(BattleSetup)), 0);
}

TEST_F(UnitLocateSceneTest, WithoutADisplayTheComputerPlacesAndThePreviewAnswersAtOnce) {
    // No display: the scene asks nobody.
    ASSERT_TRUE(SetDefenders(*setup, kArmy));
    ASSERT_EQ(harness->Start(*setup, Options()), 1);
    // Makes sure that the test really runs without a display. MakeScreen is deliberately absent
    // from this test.
    ASSERT_EQ(GetDisplayManager(), nullptr);
    BattleSetup placed = *setup, expected = *setup;
    AutoDeployDefenders(expected, harness->Ai(), true, false);
    // If the automatic placement moved nothing, the equality below would hold even for a
    // deployment that did nothing.
    ASSERT_NE(std::memcmp(&placed, &expected, sizeof(BattleSetup)), 0) << "the computer moves some unit";
    EXPECT_EQ(RunUnitDeployment(*db, Scene(), harness->Ai(), placed, Scene().SceneArena()), 1);
    EXPECT_EQ(std::memcmp(&placed, &expected, sizeof(BattleSetup)), 0) << "the computer's placement of his armies";
    const uint64_t hash = StateHash(*db);
    // Returns 0 at once, as there is nothing to draw on. The hash around it shows that the game
    // data was not touched.
    EXPECT_EQ(ShowBattlefieldPreview(*db, resources, nullptr, mapCode, 0, 0), 0);
    EXPECT_EQ(StateHash(*db), hash);
}

// ---- the preview ----------------------------------------------------------------------------

TEST_F(UnitLocateSceneTest, ThePreviewShowsTheFieldChangesNothingAndGivesTheMusicBack) {
    MakeScreen();
    // A tune that is playing beforehand, so there is something to come back to.
    widgets->Sound().bgm = 5;
    const uint64_t hash = StateHash(*db);
    // A right click ends the preview.
    widgets->ClickIn(400, 500, 300, 0, platform::MouseButton::Right);
    const bool fontsBefore = DigitFontsLoaded();
    EXPECT_EQ(ShowBattlefieldPreview(*db, resources, nullptr, mapCode, 0, 0), 0);
    EXPECT_EQ(StateHash(*db), hash);
    EXPECT_EQ(widgets->Sound().bgm, 5) << "the music before plays again";
    bool played = false;
    // The tune being 5 again would also hold if the preview had played nothing, so the recorded
    // calls are searched for the deployment tune as well.
    for (const auto& c : widgets->Sound().calls) played = played || (c.name == "PlayBgm" && c.a == kDeploymentTune);
    EXPECT_TRUE(played);
    EXPECT_EQ(DigitFontsLoaded(), fontsBefore) << "the fonts are as the caller had them";
    // Escape ends it too.
    widgets->KeyIn(300, platform::vk::Escape);
    EXPECT_EQ(ShowBattlefieldPreview(*db, resources, nullptr, mapCode, 1, 1), 0);
}

TEST_F(UnitLocateSceneTest, ThePreviewHasNoRowsNoSceneButtonsAndNoEnabledMarker) {
    MakeScreen();
    // The preview runs without a battle: scene, AI and arena are null, and the final true selects
    // this mode.
    CUnitLocateSceneManager preview(*db, resources, nullptr, nullptr, nullptr, true);
    preview.SetDeploymentParams(1, mapCode, 0, 0);
    // The stage's points are there before Open, once the parameters are set.
    EXPECT_GT(preview.PointCount(), 0u) << "the stage's point records";
    preview.Open();
    ASSERT_TRUE(preview.IsOpen());
    EXPECT_GE(preview.MarkerCount(), 2);
    for (int32_t p = 0; p < kDeployPositions; ++p)
        if (preview.Marker(p)) {
            EXPECT_FALSE(preview.Marker(p)->IsEnabled()) << p;
        }
    for (int i = 0; i < kActionButtons; ++i) EXPECT_EQ(preview.ActionButton(i), nullptr) << i;
    for (int k = 0; k < kLocateRowCount; ++k) EXPECT_EQ(preview.Row(k), nullptr) << k;
    EXPECT_EQ(preview.Chooser(), nullptr);
    // Cancel is the standard button that remains: with no placement to confirm there is no decide.
    EXPECT_NE(preview.StandardButton(CVexorDialog::kCancel), nullptr);
    EXPECT_EQ(preview.StandardButton(CVexorDialog::kDecide), nullptr);
    preview.Close();
}

TEST_F(UnitLocateSceneTest, ThePreviewIsInstalledBehindTheBattlefieldViews) {
    // The viewer is shared by the whole program. It has to be empty first, or the check after
    // installing would prove nothing, and removing it leaves the later tests the state they
    // expect.
    ASSERT_EQ(GetBattlefieldViewer(), nullptr);
    InstallBattlefieldPreview();
    EXPECT_NE(GetBattlefieldViewer(), nullptr);
    RemoveBattlefieldPreview();
    EXPECT_EQ(GetBattlefieldViewer(), nullptr);
}

}  // namespace
