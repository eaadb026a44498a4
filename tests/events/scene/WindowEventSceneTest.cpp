// The event scene on the headless display: its own sprite screen, portraits drawn from
// the portrait layer, lines and questions in the message window, the dimming behind
// pictures, closing after an event, and a whole event played with the player's answer.
#include <gtest/gtest.h>

#include <memory>

#include "data/GameData.h"
#include "data/records/Force.h"
#include "data/files/StateHash.h"
#include "events/flow/EventManager.h"
#include "events/scene/WindowEventScene.h"
#include "events/script/ScriptPlayer.h"
#include "frame/Callback.h"
#include "graphics/sprite/SpriteScreen.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "tests/ui/WidgetHarness.h"
#include "tools/events/EventWriter.h"
#include "tools/world/World.h"
#include "tools/world/WorldFolders.h"
#include "ui/widgets/MessageWindow.h"

namespace {

restools::Image WindowPicture(int32_t id) {
    const uint32_t c = 0xFF000000u | static_cast<uint32_t>(id);
    if (id == 846) return SolidPicture(360, 88, c);
    if (id == kMessageFrameImage) return SolidPicture(972, 212, c);
    if (id == kNamePlateFrameImage) return SolidPicture(116, 40, c);
    if (id == kClickMarkerImage) return SolidPicture(96, 20, c);
    if (id >= kChoiceSkinImage && id < kChoiceSkinImage + 4) return SolidPicture(470, 36, c);
    if (id >= kAutoReadSkinImage && id < kAutoReadSkinImage + 4) return SolidPicture(104, 36, c);
    if (id >= 905) return SolidPicture(76, 56, c);
    return SolidPicture(8, 8, c);
}

constexpr uint32_t kStandInFace = 0xFF606060u;

template <int W, int H>
class SceneFixture : public WidgetHarness {
protected:
    SceneFixture() : WidgetHarness(W, H), root({0, 0, W, H}, 0, nullptr, nullptr) {
        std::vector<restools::Image> pics;
        for (int32_t id = 846; id <= 910; ++id) pics.push_back(WindowPicture(id));
        images.AddSet(83, 846, std::move(pics));
        EXPECT_TRUE(images.Start());
        display_.SetTopView(&root);
        CreateCallbackList(true);
        EXPECT_TRUE(window.Create());
        SetMessageWindow(&window);
        InstallGameRules();
        InstallStrategyRules();
        db = std::make_unique<CGameData>();
        CWorldBuilder(SmallWorldOptions(6, 3)).Build(*db);
        scene = std::make_unique<CWindowEventScene>(db.get());
    }
    ~SceneFixture() override {
        scene.reset();
        SetMessageWindow(nullptr);
        CreateCallbackList(false);
    }
    CVexorSpriteScreen& Front() { return *display_.CurrentScreen(); }

    CView root;
    WidgetImageFolder images;
    CMesWin window;
    std::unique_ptr<CGameData> db;
    std::unique_ptr<CWindowEventScene> scene;
};

using WindowScene = SceneFixture<1024, 576>;
using LargeWindowScene = SceneFixture<1920, 1200>;

TEST_F(WindowScene, TheWalkHasASpriteScreenOfItsOwn) {
    const int before = display_.ScreenCount();
    scene->BeginScene();
    EXPECT_EQ(display_.ScreenCount(), before + 1);
    EXPECT_TRUE(window.EventPlaying());
    scene->CreateLayers();
    scene->DestroyLayers();
    scene->EndScene(true);
    EXPECT_EQ(display_.ScreenCount(), before);
    EXPECT_FALSE(window.EventPlaying());
    EXPECT_EQ(display_.ModalView(), nullptr);
}

TEST_F(WindowScene, PortraitsAreDrawnWhereTheLayerPlacesThemAndTheSpeakerIsLit) {
    scene->BeginScene();
    scene->CreateLayers();
    const int32_t a[] = {2};
    scene->SceneCommand(39, a);
    const int32_t show1[] = {4, 1}, show2[] = {5, 2};
    scene->SceneCommand(40, show1);
    scene->SceneCommand(40, show2);
    const int32_t move1[] = {4, 1, 1}, move2[] = {5, 2, 0};  // at once: speaker, listener
    scene->SceneCommand(41, move1);
    scene->SceneCommand(41, move2);
    Step(2);
    // Layout 2 at 1024 x 576: the speaker at 332 (scale 1), the listener at 812 (0.8).
    EXPECT_TRUE(scene->PortraitSprite(1).IsVisible());
    EXPECT_TRUE(PixelIs(332, 256, kStandInFace));
    const uint32_t dim = Pixel(812, 286);
    EXPECT_LT(dim & 0xFF, 0x60u);  // the listener is darker
    EXPECT_GT(dim & 0xFF, 0x30u);
    // A line of officer 5 lights him and dims officer 4.
    ClickIn(600, 100, 100);
    scene->ShowLine(17, 0, 5, 4, "", "line");
    Step(40);
    EXPECT_TRUE(PixelIs(692, 256, kStandInFace));
    EXPECT_LT(Pixel(212, 286) & 0xFF, 0x60u);
    EXPECT_FALSE(window.IsOpen());
    scene->CloseLayers(1);
    EXPECT_FALSE(scene->Layers()->IsAnyBusy());
    EXPECT_FALSE(scene->PortraitSprite(1).IsVisible());
    scene->DestroyLayers();
    scene->EndScene(true);
    EXPECT_EQ(display_.ModalView(), nullptr);
}

TEST_F(WindowScene, ModeZeroWaitsForAClickAndModeOneDoesNot) {
    scene->BeginScene();
    scene->CreateLayers();
    uint32_t start = Now();
    scene->ShowLine(19, 1, -1, -1, "", "no wait");
    EXPECT_LT(Now() - start, 100u);
    ClickIn(1500, 100, 100);
    start = Now();
    scene->ShowLine(19, 0, -1, -1, "", "wait");
    EXPECT_GE(Now() - start, 1500u);
    // Right click and Escape advance a line as a click does.
    ClickIn(300, 100, 100, 0, platform::MouseButton::Right);
    start = Now();
    scene->ShowLine(18, 0, -1, -1, "", "narration");
    EXPECT_GE(Now() - start, 300u);
    EXPECT_LT(Now() - start, 1000u);
    KeyIn(300, platform::vk::Escape);
    start = Now();
    scene->ShowLine(19, 0, -1, -1, "", "escape");
    EXPECT_LT(Now() - start, 1000u);
    scene->DestroyLayers();
    scene->EndScene(true);
    EXPECT_EQ(display_.ModalView(), nullptr);
}

TEST_F(WindowScene, QuestionsAnswerByButtonAndEscapeSaysNo) {
    scene->BeginScene();
    scene->CreateLayers();
    const std::string three[] = {"which?", "first", "second"};
    const VxPoint o = window.GetAbsolutePosition();
    ClickIn(300, o.x + 251 + 100, o.y + 130 + 10);
    EXPECT_EQ(scene->AskChoice(three), 1);
    EXPECT_TRUE(window.EventPlaying());  // the flag comes back after the question
    KeyIn(300, 'Y');
    EXPECT_EQ(scene->AskLine(17, 4, "yes?"), 1);
    KeyIn(300, platform::vk::Escape);
    EXPECT_EQ(scene->AskLine(19, -1, "no?"), 0);
    scene->DestroyLayers();
    scene->EndScene(true);
    EXPECT_EQ(display_.ModalView(), nullptr);
}

TEST_F(WindowScene, ADimmedBackgroundFollowsNonOfficerPictures) {
    scene->BeginScene();
    scene->CreateLayers();
    const int32_t show[] = {0, 60, 0, 0};  // picture 60 is missing: its slot stays, invisible
    scene->SceneCommand(45, show);
    Step(3);
    EXPECT_GT(Front().Effect(0).NestCount(), 0);
    const int32_t hide[] = {0};
    scene->SceneCommand(46, hide);
    Step(80);
    EXPECT_EQ(Front().Effect(0).NestCount(), 0);
    scene->DestroyLayers();
    scene->EndScene(true);
}

TEST_F(LargeWindowScene, ThePortraitPlacesFollowTheDisplay) {
    scene->BeginScene();
    scene->CreateLayers();
    const int32_t layout[] = {3};
    scene->SceneCommand(39, layout);
    const int32_t show[] = {4, 2};
    scene->SceneCommand(40, show);
    const int32_t move[] = {4, 2, 3};  // fades in at the speaker place
    scene->SceneCommand(41, move);
    Step(40);
    EXPECT_TRUE(PixelIs(1260, 552, kStandInFace));
    scene->DestroyLayers();
    scene->EndScene(true);
}

}  // namespace

namespace {

// A whole event: a line, a choice whose answer picks the branch that changes the game,
// and a result line. Played on screen with the player's clicks, and with the recording
// scene given the same answer: the same database.
class WindowSceneFlow : public WindowScene {
protected:
    static ScriptBlock Bump(int counter) {
        ScriptBlock b;
        b.SetVariable(40, 0, ::Counter(static_cast<uint32_t>(counter)), Lit(1))
            .StoreOperand(Var(40), ::Counter(static_cast<uint32_t>(counter)));
        return b;
    }
    void LoadEvent(CGameData& world) {
        EventSource src(0x00F00000u);
        ScriptBlock s;
        s.Line(17, 0, 4, 5, "hello");
        s.Choice({"which?", "left", "right"});
        s.If(1, Bump(0)).Else(2, Bump(1));
        const uint32_t sceneScript = src.AddScene(s);
        ScriptBlock results;
        results.Line(19, 0, 0, 0, "done");
        src.AddEvent(3, EventDesc{0, sceneScript, 21, 0}, {}, {}, results);
        ASSERT_TRUE(folders.Ok());
        ASSERT_TRUE(src.Write(folders.ProgramFolder() + "/QZ/event"));
        GetEventInterface().LoadEvents(0, world.GetScenarioNumber());
    }
    std::unique_ptr<CGameData> FreshWorld() {
        auto w = std::make_unique<CGameData>();
        CWorldBuilder(SmallWorldOptions(6, 3)).Build(*w);
        w->ResetGameData();
        w->GetForceElement().GetForce(0)->Set(ForceField::isPlayer, 1);
        return w;
    }
    int Trigger(CGameData& world) {
        TriggerRecord r;
        InitTriggerRecordKind(r, 3);
        return GetEventInterface().TriggerEvents(world, r);
    }
    CWorldFolders folders;
};

TEST_F(WindowSceneFlow, TheAnswerReachesTheBranchAndTheDatabaseMatchesTheRecordingScene) {
    auto real = FreshWorld();
    CWindowEventScene onScreen(real.get());
    LoadEvent(*real);
    IEventScene* previous = GetEventInterface().SetScene(&onScreen);
    const int screens = display_.ScreenCount();
    const VxPoint o = window.GetAbsolutePosition();
    ClickIn(300, 100, 100);                          // the line
    ClickIn(900, o.x + 251 + 100, o.y + 130 + 10);   // "right"
    ClickIn(1500, 100, 100);                         // the results
    EXPECT_EQ(Trigger(*real), 1);
    GetEventInterface().SetScene(previous);
    EXPECT_EQ(GetEventCounter(*real, 0), 0);
    EXPECT_EQ(GetEventCounter(*real, 1), 1);
    EXPECT_EQ(display_.ScreenCount(), screens);  // the scene's layer is gone
    EXPECT_EQ(display_.ModalView(), nullptr);
    EXPECT_FALSE(window.IsOpen());
    EXPECT_FALSE(window.EventPlaying());

    auto recorded = FreshWorld();
    CRecordingEventScene recording;
    recording.answers = {1};
    LoadEvent(*recorded);
    previous = GetEventInterface().SetScene(&recording);
    EXPECT_EQ(Trigger(*recorded), 1);
    GetEventInterface().SetScene(previous);
    EXPECT_EQ(StateHash(*real), StateHash(*recorded));
    GetEventInterface().UnloadEvents();
}

}  // namespace
