// The event scene on the headless display: its own sprite screen, portraits drawn from
// the portrait layer, lines and questions in the message window, the dimming behind
// pictures, closing after an event, and a whole event played with the player's answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>

#include "data/GameData.h"
#include "data/records/Force.h"
#include "data/files/StateHash.h"
#include "events/flow/EventManager.h"
#include "events/scene/RecollectionWindow.h"
#include "events/scene/WindowEventScene.h"
#include "events/script/ScriptPlayer.h"
#include "frame/Callback.h"
#include "frame/FrameStep.h"
#include "frame/Game.h"
#include "data/GameProgress.h"
#include "rules/core/RuleRequest.h"
#include "rules/officers/Recollection.h"
#include "graphics/sprite/SpriteScreen.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "tests/ui/WidgetHarness.h"
#include "tools/events/EventWriter.h"
#include "tools/world/World.h"
#include "tools/world/WorldFolders.h"
#include "ui/widgets/MessageWindow.h"
#include "ui/widgets/SubCommandWindow.h"
#include "engine/System.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "rules/core/SharedQueries.h"
#include "data/records/Person.h"
#include "events/scene/SceneTables.h"
#include "graphics/Surface.h"
#include "tools/resources/ResourceWriters.h"

namespace {

// Paints each picture in one solid colour that carries its id in the low bits, so id 846 becomes
// 0xFF00034E and a pixel tells which image was drawn. The specific ids are tested before the broad
// id >= 905 case, and that order decides which size wins wherever the ranges meet.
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

// The grey a portrait shows at full brightness. All three colour channels are 0x60, so a test can
// judge dimming from the lowest byte alone.
constexpr uint32_t kStandInFace = 0xFF606060u;

// Sets up a display of the given size with the pictures, message window, rules, small world and
// scene that the tests below share. The size is a template argument because portrait places are
// checked as absolute pixels, and these change with the display.
template <int W, int H>
class SceneFixture : public WidgetHarness {
protected:
    // The order of the steps matters. The pictures are registered before the window is created,
    // and the window is installed as the message window before the scene exists. The world is
    // built before the scene, which is given a raw pointer to it.
    SceneFixture() : WidgetHarness(W, H), root({0, 0, W, H}, 0, nullptr, nullptr) {
        std::vector<restools::Image> pics;
        // Produces 65 pictures, ids 846 to 910 without a gap. The set is registered with first id
        // 846, so the place in the vector stands for the id and a skipped id would shift the
        // pictures after it.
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
    // Undoes the global installations. The scene goes first, while the message window and callback
    // list are still installed. The window pointer must be cleared as well, because the window is
    // a member and dies with the fixture.
    ~SceneFixture() override {
        scene.reset();
        SetMessageWindow(nullptr);
        CreateCallbackList(false);
    }
    // Looks up the current screen on each call, because BeginScene puts a new one on top and
    // EndScene takes it away. A reference kept across either call would name the wrong screen.
    CVexorSpriteScreen& Front() { return *display_.CurrentScreen(); }

    CView root;
    WidgetImageFolder images;
    CMesWin window;
    // Declared before the scene, which keeps a pointer into it: members are destroyed in reverse
    // order, so the world outlives the scene even without the explicit reset.
    std::unique_ptr<CGameData> db;
    std::unique_ptr<CWindowEventScene> scene;
};

using WindowScene = SceneFixture<1024, 576>;
using LargeWindowScene = SceneFixture<1920, 1200>;

// Fixes the nesting the other tests rely on: BeginScene, CreateLayers, DestroyLayers, EndScene.
// The screen count is compared with the value taken beforehand, so the test doesn't depend on how
// many screens the harness starts with.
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
    // Command 39 selects the layout, 40 puts an officer in a portrait slot (officer 4 in slot 1,
    // officer 5 in slot 2) and 41 moves that portrait. PortraitSprite takes the same slot number.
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
    // The dimmed level is checked as a range, above 0x30 and below 0x60, so the portrait must be
    // darker than the lit one yet still visible, without tying the test to an exact shade.
    const uint32_t dim = Pixel(812, 286);
    EXPECT_LT(dim & 0xFF, 0x60u);  // the listener is darker
    EXPECT_GT(dim & 0xFF, 0x30u);
    // A line of officer 5 lights him and dims officer 4.
    ClickIn(600, 100, 100);
    // Mode 0 blocks inside ShowLine until input arrives, which is why the click is scheduled
    // beforehand. With officer 5 speaking, the places are mirrored about the display: 1024 - 332 =
    // 692 for the speaker and 1024 - 812 = 212 for the listener.
    scene->ShowLine(17, 0, 5, 4, "", "line");
    Step(40);
    EXPECT_TRUE(PixelIs(692, 256, kStandInFace));
    EXPECT_LT(Pixel(212, 286) & 0xFF, 0x60u);
    EXPECT_FALSE(window.IsOpen());
    // No frame is stepped between this call and the checks, so closing with mode 1 has to take
    // effect at once and leave no movement or fade running.
    scene->CloseLayers(1);
    EXPECT_FALSE(scene->Layers()->IsAnyBusy());
    EXPECT_FALSE(scene->PortraitSprite(1).IsVisible());
    scene->DestroyLayers();
    scene->EndScene(true);
    EXPECT_EQ(display_.ModalView(), nullptr);
}

// Measures waiting on the harness clock. Each input is scheduled before the call that blocks on
// it, and its delay then shows up as the time the call took.
TEST_F(WindowScene, ModeZeroWaitsForAClickAndModeOneDoesNot) {
    scene->BeginScene();
    scene->CreateLayers();
    uint32_t start = Now();
    scene->ShowLine(19, 1, -1, -1, "", "no wait");
    EXPECT_LT(Now() - start, 100u);
    ClickIn(1500, 100, 100);
    start = Now();
    scene->ShowLine(19, 0, -1, -1, "", "wait");
    // The lower limit proves that the line really waited for the click at 1500 ms and didn't
    // return on its own, as the mode 1 line above does in under 100 ms.
    EXPECT_GE(Now() - start, 1500u);
    // Right click and Escape advance a line as a click does.
    ClickIn(300, 100, 100, 0, platform::MouseButton::Right);
    start = Now();
    scene->ShowLine(18, 0, -1, -1, "", "narration");
    EXPECT_GE(Now() - start, 300u);
    // The upper limit matters as much as the lower one: it shows that the right click scheduled at
    // 300 ms ended the wait, and not some later timeout.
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
    // The first text is the question and the rest are the answers.
    const std::string three[] = {"which?", "first", "second"};
    const VxPoint o = window.GetAbsolutePosition();
    ClickIn(300, o.x + 251 + 100, o.y + 130 + 10);
    // The answer is counted from 0, so the click on "second" returns 1. A script sees the same
    // answer as 2, as the branches in LoadEvent below show.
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
    // Effect 0 of the scene's screen is the dimming behind pictures. Its nest count rises with the
    // show command although no picture could be loaded, so the dimming follows the command and not
    // the image.
    EXPECT_GT(Front().Effect(0).NestCount(), 0);
    const int32_t hide[] = {0};
    scene->SceneCommand(46, hide);
    // Hiding isn't instant. The frames let the dimming run out before the count is expected to be
    // back at 0.
    Step(80);
    EXPECT_EQ(Front().Effect(0).NestCount(), 0);
    scene->DestroyLayers();
    scene->EndScene(true);
}

// All four clicks are scheduled first because ShowResults blocks until the window closes. The
// window is 524 x 508 in the middle of 1024 x 576, so it starts at (250, 34): the point (100, 100)
// lies outside it and (300, 300) inside it but off the button.
TEST_F(WindowScene, TheResultWindowTakesOnlyTheClickOnItsButton) {
    scene->BeginScene();
    scene->CreateLayers();
    const std::string lines[] = {"first", "second"};
    ClickIn(200, 100, 100);      // outside the window: nothing
    ClickIn(400, 300, 300);      // on the plate, not the button: nothing
    ClickIn(900, 511, 489);      // the button (centred 524 x 508: at 461-561, 471-507)
    ClickIn(950, 511, 489);      // a second click after it closed
    const uint32_t start = Now();
    // The title is 21 bytes long: nineteen letters and then a two-byte sequence in bytes 20 and
    // 21, so a cut after 20 bytes would split that pair.
    scene->ShowResults(std::string(19, 'a') + "\x93\x8c", lines);
    EXPECT_GE(Now() - start, 900u);
    // Closing within three frames of 900 ms rules out the clicks at 200 and 400 ms as well as the
    // one at 950 ms as the cause.
    EXPECT_LT(Now() - start, 900u + 3 * kFrameMs);
    EXPECT_EQ(display_.ModalView(), nullptr);
    EXPECT_EQ(Front().Effect(0).NestCount(), 0);
    // Runs past the click at 950 ms, which is still pending when the window closes. The modal view
    // is checked again afterwards to show that this click opened or held nothing.
    Step(10);  // the second click lands nowhere
    scene->DestroyLayers();
    scene->EndScene(true);
    EXPECT_EQ(display_.ModalView(), nullptr);
}

// The keys that move a message on (Enter, Space, Escape) confirm the result window as
// its button does; any other key leaves it waiting.
TEST_F(WindowScene, TheResultWindowTakesTheMessageWindowsKeys) {
    struct Case {
        uint32_t key;
        bool closes;
    };
    const Case cases[] = {{platform::vk::Return, true}, {platform::vk::Space, true}, {platform::vk::Escape, true},
                          {'A', false}, {'Y', false}};
    const std::string lines[] = {"first"};
    for (const Case& c : cases) {
        // Adds the key code to failure messages, since all rounds share the same checks.
        SCOPED_TRACE(c.key);
        scene->BeginScene();
        scene->CreateLayers();
        KeyIn(400, c.key);
        // This click also keeps the test from waiting for ever: with a key that is ignored, it is
        // what makes ShowResults return, at 1200 ms instead of 400.
        ClickIn(1200, 511, 489);  // the button, for a key that left the window open
        const uint32_t start = Now();
        scene->ShowResults("title", lines);
        const uint32_t waited = Now() - start;
        if (c.closes) {
            EXPECT_GE(waited, 400u);
            EXPECT_LT(waited, 400u + 3 * kFrameMs);
        } else {
            EXPECT_GE(waited, 1200u);
        }
        EXPECT_EQ(display_.ModalView(), nullptr);
        // After a key that closes the window at about 400 ms, the click due at 1200 ms is still to
        // come. It has to be used up here, or it would reach the scene of the next round.
        Step(80);  // the unused click lands nowhere
        scene->DestroyLayers();
        scene->EndScene(true);
    }
}

// Repeats the portrait check on a second display size, with layout 3. The expected column 1260 is
// 300 right of the centre at 960, so a place computed for the 1024 pixel display would miss it.
TEST_F(LargeWindowScene, ThePortraitPlacesFollowTheDisplay) {
    scene->BeginScene();
    scene->CreateLayers();
    const int32_t layout[] = {3};
    scene->SceneCommand(39, layout);
    const int32_t show[] = {4, 2};
    scene->SceneCommand(40, show);
    const int32_t move[] = {4, 2, 3};  // fades in at the speaker place
    scene->SceneCommand(41, move);
    // Move mode 3 fades the portrait in, so the exact colour can be compared only after enough
    // frames for the fade to end.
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
    // Builds a block that reads a counter, adds 1 in variable 40 and stores the sum back. Because
    // it adds instead of setting a fixed value, a counter of exactly 1 after an event shows that
    // its branch ran once, and 0 that it didn't run.
    static ScriptBlock Bump(int counter) {
        ScriptBlock b;
        b.SetVariable(40, 0, ::Counter(static_cast<uint32_t>(counter)), Lit(1))
            .StoreOperand(Var(40), ::Counter(static_cast<uint32_t>(counter)));
        return b;
    }
    // Writes the event files below the temporary program folder and then has the global event
    // interface read them back, so a test goes through the real file format. A failed ASSERT
    // leaves just this helper, and the calling test carries on.
    void LoadEvent(CGameData& world) {
        EventSource src(0x00F00000u);
        ScriptBlock s;
        s.Line(17, 0, 4, 5, "hello");
        s.Choice({"which?", "left", "right"});
        // The script compares the answer counted from 1: "left" is 1 and bumps counter 0, "right"
        // is 2 and bumps counter 1.
        s.If(1, Bump(0)).Else(2, Bump(1));
        const uint32_t sceneScript = src.AddScene(s);
        // The result line is a script block of its own, handed to AddEvent apart from the scene
        // script. On screen it appears in the result window, which needs a click of its own.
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
        // Without a player force the walk takes the first answer and opens no window, so the tests
        // that click need this mark. It is set as the last step, after the reset.
        w->GetForceElement().GetForce(0)->Set(ForceField::isPlayer, 1);
        return w;
    }
    // Raises a trigger of kind 3, the kind LoadEvent registers, and returns how many events were
    // played. On screen the call comes back after the whole event is over, so the player's input
    // must be scheduled before it.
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
    // The event interface is global and keeps a pointer to this local scene. The previous scene
    // has to be put back before the local one goes out of scope.
    IEventScene* previous = GetEventInterface().SetScene(&onScreen);
    const int screens = display_.ScreenCount();
    const VxPoint o = window.GetAbsolutePosition();
    ClickIn(300, 100, 100);                          // the line
    // The three delays all count from now, not from each other. They must follow the order in
    // which the event asks for input: the line at 300 ms, the choice at 900 and the result window
    // at 1500.
    ClickIn(900, o.x + 251 + 100, o.y + 130 + 10);   // "right"
    ClickIn(1500, 511, 489);                         // the result window's button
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
    // Stands for the click on "right", counted from 0 as AskChoice does it, so both runs take the
    // script's branch 2.
    recording.answers = {1};
    LoadEvent(*recorded);
    previous = GetEventInterface().SetScene(&recording);
    EXPECT_EQ(Trigger(*recorded), 1);
    GetEventInterface().SetScene(previous);
    // Both worlds are built by the same steps, so equal hashes show that playing on screen changes
    // the database exactly as the recording scene does.
    EXPECT_EQ(StateHash(*real), StateHash(*recorded));
    GetEventInterface().UnloadEvents();
}

}  // namespace

namespace {

// The recollection on the display: entries recorded for force 1 over the sample world.
class RecollectionRun : public WindowScene {
protected:
    // Clears the sample world's recollections and replaces their kinds with plain ones, so that
    // the entries a test adds with Put are the ones that get picked. The frame budget is raised
    // because a run covers more than a minute of frames.
    RecollectionRun() {
        SetFrameBudget(20000);
        SetFrameSkipping(true);  // a minute of frames: nothing is drawn
        CKaisouDataElement& list = db->GetKaisouDataElement();
        // Zeroing alone wouldn't empty the list, because it leaves kind 0 in each record. The loop
        // therefore sets the kind to -1, the mark of an unused record, and gives each of the 120
        // records its own index as slot.
        std::memset(list.Block().data(), 0, list.Block().size());
        for (uint32_t i = 0; i < 120; ++i) {
            list.GetKaisouData(i)->Set(RecollectionField::slot, static_cast<int32_t>(i));
            list.GetKaisouData(i)->Set(KaisouDataField::kaisouKind, -1);
        }
        CKaisouDataKindElement& kinds = db->GetKaisouDataKindElement();
        std::memset(kinds.Block().data(), 0, kinds.Block().size());
        for (int k = 1; k < 30; ++k) {
            CKaisouDataKind& kind = *kinds.GetKaisouDataKind(static_cast<uint32_t>(k));
            kind.SetText(KaisouDataKindField::name, "K");
            kind.Set(RecollectionKindField::code, k + 10);  // codes 11-39: no region or service tests
            kind.Set(RecollectionKindField::importance, 10);
            kind.Set(RecollectionKindField::portrait, 1);
            kind.Set(RecollectionKindField::picture, -1);
        }
    }
    // Frame skipping is switched back off so that it doesn't carry over to later tests, which read
    // pixels.
    ~RecollectionRun() override { SetFrameSkipping(false); }
    // Fills one record for force 1 and officer 4; the slot must be below 120. Kind and city follow
    // from the slot: slot 7 gets kind 8 and city 1. Kinds stay within 1 to 20, inside the 1 to 29
    // set up by the constructor.
    void Put(int slot, int month) {
        CKaisouData& e = *db->GetKaisouDataElement().GetKaisouData(static_cast<uint32_t>(slot));
        e.Set(KaisouDataField::kaisouKind, 1 + slot % 20);
        e.Set(RecollectionField::month, month);
        e.Set(RecollectionField::force, 1);
        e.Set(RecollectionField::flag, 1);
        e.Set(RecollectionField::officer, 4);
        e.Set(RecollectionField::city, slot % 6);
        e.Set(RecollectionField::cityWords, 1, slot % 6);
    }
};

TEST_F(RecollectionRun, EightEntriesCloseAfterSixtyFourSecondsWithTheMusic) {
    for (int i = 0; i < 8; ++i) Put(i, 10 * i);
    const int screens = display_.ScreenCount();
    const uint32_t start = Now();
    // Returns the number of entries played, after the whole run on the harness clock. Eight
    // entries take 65 seconds, and the limits below allow 100 ms on top.
    EXPECT_EQ(RunRecollection(*db), 8);
    const uint32_t took = Now() - start;
    EXPECT_GE(took, 65000u);
    EXPECT_LT(took, 65000u + 100u);
    EXPECT_EQ(display_.ScreenCount(), screens);
    EXPECT_EQ(display_.ModalView(), nullptr);
    EXPECT_FALSE(window.IsOpen());
    EXPECT_EQ(window.ModeWord(), 0);
    // Searches all recorded sound calls, so the test asks that the music was started and faded out
    // with the right arguments but not in which order or how often.
    bool played = false, faded = false;
    for (const auto& c : sound_.calls) {
        played = played || (c.name == "PlayBgm" && c.a == kRecollectionMusic);
        faded = faded || (c.name == "StopBgm" && c.a == kRecollectionMusicFadeMs);
    }
    EXPECT_TRUE(played);
    EXPECT_TRUE(faded);
}

TEST_F(RecollectionRun, ThreeEntriesSkipTheGapAndOneClosesAtOnce) {
    for (int i = 0; i < 3; ++i) Put(i, 10 * i);
    uint32_t start = Now();
    EXPECT_EQ(RunRecollection(*db), 3);
    // 15 s, then the last entry's slot from 46 s to the close after 64 s.
    EXPECT_GE(Now() - start, 15000u + 19000u - 100u);
    EXPECT_LT(Now() - start, 15000u + 19000u + 1100u);
    CKaisouData& e = *db->GetKaisouDataElement().GetKaisouData(1);
    // Setting the kind to -1 empties records 1 and 2 again. Record 0 remains, and a run with that
    // single entry still returns 1 but ends within two frames.
    e.Set(KaisouDataField::kaisouKind, -1);
    db->GetKaisouDataElement().GetKaisouData(2)->Set(KaisouDataField::kaisouKind, -1);
    start = Now();
    EXPECT_EQ(RunRecollection(*db), 1);
    EXPECT_LT(Now() - start, 2 * kFrameMs);
}

// Uses no fixture, so it installs the rules itself and has no display manager. The assertion
// states that precondition, since a display left over from another test would make the run wait
// for frames.
TEST(RecollectionHeadless, WithoutADisplayThePickRunsAndNothingWaits) {
    InstallGameRules();
    auto world = std::make_unique<CGameData>();
    CWorldBuilder(SmallWorldOptions(6, 3)).Build(*world);
    ASSERT_EQ(GetDisplayManager(), nullptr);
    const uint64_t frames = GetFrameCount();
    RunRecollection(*world);
    EXPECT_EQ(GetFrameCount(), frames);
}

// The text of an entry names the year; months before the start fall in the year before.
std::string YearOnly(const RuleRequest& r) { return r.GetText(3) ? r.GetText(3) : ""; }

TEST_F(RecollectionRun, TheTextNamesTheYearAndYearsBeforeZero) {
    uint8_t* header = db->ScenarioHeader().data();
    // The scenario starts three months before year 0 begins.
    WriteField(header, ScenarioHeaderField::startYear, 0);
    WriteField(header, ScenarioHeaderField::startMonthOffset, -3);
    Put(0, 2);
    // The formatter is global. YearOnly returns nothing but text 3 of the request, so the
    // comparisons don't depend on the wording around the year. The previous formatter is restored
    // at the end.
    const RuleRequestFormatter previous = SetRuleRequestFormatter(&YearOnly);
    EXPECT_EQ(RecollectionText(*db, 0), "\x8b\x49\x8c\xb3\x91\x4f" "1");  // 紀元前1
    db->GetKaisouDataElement().GetKaisouData(0)->Set(RecollectionField::month, 3);
    EXPECT_EQ(RecollectionText(*db, 0), "0");
    db->GetKaisouDataElement().GetKaisouData(0)->Set(RecollectionField::month, 15);
    EXPECT_EQ(RecollectionText(*db, 0), "1");
    // Record 5 was never filled, so it still has kind -1 from the constructor and yields an empty
    // text instead of a year.
    EXPECT_EQ(RecollectionText(*db, 5), "");  // an empty record
    SetRuleRequestFormatter(previous);
}

// The ending plays the kind-2 events although the game-state word marks the ending.
TEST_F(WindowSceneFlow, TheEndingPlaysItsEventsThenTheRecollection) {
    auto world = FreshWorld();
    EventSource src(0x00F00000u);
    const uint32_t plain = src.AddScene({});
    // The scene script is empty, and the counter is bumped in the results block. A value of 1
    // therefore shows that the results block ran.
    src.AddEvent(2, EventDesc{0, plain, 30, 0}, {}, {}, Bump(2));
    ASSERT_TRUE(folders.Ok());
    ASSERT_TRUE(src.Write(folders.ProgramFolder() + "/QZ/event"));
    GetEventInterface().LoadEvents(0, world->GetScenarioNumber());
    CRecordingEventScene recording;
    IEventScene* previous = GetEventInterface().SetScene(&recording);
    // The game state is global. The ending must play its events while this state is set, and the
    // test puts it to Play afterwards for the tests that follow.
    GetGame().SetGameState(GameStateCode::Ending);
    const uint32_t start = Now();
    EXPECT_EQ(PlayGameEnding(*world, false), 1);
    EXPECT_LT(Now() - start, 100u);  // headless: the recollection is only picked
    EXPECT_EQ(GetEventCounter(*world, 2), 1);
    // The work memory the event interface uses while playing must be released again by the time
    // the ending returns.
    EXPECT_FALSE(GetEventInterface().HasEventWorkMemory());
    GetEventInterface().SetScene(previous);
    GetGame().SetGameState(GameStateCode::Play);
    GetEventInterface().UnloadEvents();
}

}  // namespace

namespace {

// Events whose answers, voices and windows are checked through the walk on screen: a
// choice of two to four answers whose branch bumps one counter, the spoken line with a
// message-store text, and the same choices with nobody to ask.
class WindowSceneAnswers : public WindowSceneFlow {
protected:
    // Loads one event that asks the given question, with texts[0] as the question and the others
    // as answers. The script has three branches, and with only two answers the third is simply
    // never reached. The index identifies the event within its trigger kind.
    void LoadChoice(CGameData& world, const std::vector<std::string>& texts, uint32_t index = 21) {
        EventSource src(0x00F00000u);
        ScriptBlock s;
        s.Choice(texts);
        s.If(1, Bump(0)).Else(2, Bump(1)).Else(3, Bump(2));
        const uint32_t sceneScript = src.AddScene(s);
        ScriptBlock results;
        results.Line(19, 0, 0, 0, "done");
        src.AddEvent(3, EventDesc{0, sceneScript, index, 0}, {}, {}, results);
        ASSERT_TRUE(folders.Ok());
        ASSERT_TRUE(src.Write(folders.ProgramFolder() + "/QZ/event"));
        GetEventInterface().LoadEvents(0, world.GetScenarioNumber());
    }
    // Plays the loaded event on screen; the counters 0-2 it left.
    std::array<int, 3> Play(CGameData& world) {
        // The scene is local to one run and is taken out of the event interface before it dies.
        // The events are unloaded too, so a caller has to load them again, and must schedule its
        // clicks, before each Play.
        CWindowEventScene onScreen(&world);
        IEventScene* previous = GetEventInterface().SetScene(&onScreen);
        EXPECT_EQ(Trigger(world), 1);
        GetEventInterface().SetScene(previous);
        GetEventInterface().UnloadEvents();
        EXPECT_EQ(display_.ModalView(), nullptr);
        EXPECT_FALSE(window.IsOpen());
        return {GetEventCounter(world, 0), GetEventCounter(world, 1), GetEventCounter(world, 2)};
    }
    // The middle of a row of the list over the message window's default place.
    VxPoint ListRow(int rows, int row) const {
        // The list stands directly above the message window and is as high as its rows plus 32,
        // half of that as a border at the top. Its top is held at 0 if it would leave the display.
        // Rows count from 0, so row 1 has its middle at 16 plus one and a half row heights.
        const VxRect at = MessageWindowDefaultRect(1024, 576);
        const int32_t y = std::max(0, at.y - kMenuRowHeight * rows - 32);
        return {at.x + 8 + 20, y + 16 + row * kMenuRowHeight + kMenuRowHeight / 2};
    }
};

TEST_F(WindowSceneAnswers, ThreeTextsAnswerOneOrTwoByTheButtons) {
    for (int button = 0; button < 2; ++button) {
        // Each round needs a new world, because the counters add up and would keep the result of
        // the previous answer.
        auto world = FreshWorld();
        LoadChoice(*world, {"which?", "left", "right"});
        const VxPoint o = window.GetAbsolutePosition();
        ClickIn(300, o.x + kChoiceRects[button].x + 100, o.y + kChoiceRects[button].y + 10);
        ClickIn(1500, 511, 489);  // the result window's button
        const std::array<int, 3> counters = Play(*world);
        // The comparisons turn into 0 or 1, so button 1 expects {0, 1, 0}.
        EXPECT_EQ(counters, (std::array<int, 3>{button == 0, button == 1, 0})) << "button " << button;
    }
}

TEST_F(WindowSceneAnswers, FourTextsAnswerOneToThreeByTheList) {
    for (int row = 0; row < 3; ++row) {
        auto world = FreshWorld();
        LoadChoice(*world, {"where?", "north", "south", "east"});
        bool listShown = false;
        const VxPoint at = ListRow(3, row);
        ClickIn(400, at.x, at.y);
        ClickIn(1500, 511, 489);
        // While the list stands, the modal view is the list, not the message window.
        CWindowEventScene onScreen(world.get());
        IEventScene* previous = GetEventInterface().SetScene(&onScreen);
        // Trigger doesn't return until the event is over, so the list can be observed only from a
        // frame callback. The flag latches: one frame with the message window open and another
        // view modal is enough.
        struct Watch : CCallbackBase {
            CVexorDisplayManager* d;
            CMesWin* w;
            bool* seen;
            void OnFrame(uint32_t) override {
                *seen = *seen || (d->ModalView() != nullptr && d->ModalView() != w && w->IsOpen());
            }
        } watch;
        watch.d = &display_;
        watch.w = &window;
        watch.seen = &listShown;
        GetCallbackList()->Add(&watch);
        EXPECT_EQ(Trigger(*world), 1);
        // The watch lives on the stack, so it must leave the callback list before the round ends.
        GetCallbackList()->Remove(&watch);
        GetEventInterface().SetScene(previous);
        GetEventInterface().UnloadEvents();
        EXPECT_TRUE(listShown) << "row " << row;
        EXPECT_EQ(display_.ModalView(), nullptr);
        const std::array<int, 3> counters{GetEventCounter(*world, 0), GetEventCounter(*world, 1), GetEventCounter(*world, 2)};
        EXPECT_EQ(counters, (std::array<int, 3>{row == 0, row == 1, row == 2})) << "row " << row;
    }
}

TEST_F(WindowSceneAnswers, WithNobodyToAskTheFirstAnswerIsTakenWithoutAWindow) {
    for (const std::vector<std::string>& texts :
         {std::vector<std::string>{"which?", "left", "right"}, std::vector<std::string>{"where?", "north", "south", "east"}}) {
        auto world = std::make_unique<CGameData>();
        CWorldBuilder(SmallWorldOptions(6, 3)).Build(*world);
        // No force is marked as the player's here, unlike in FreshWorld.
        world->ResetGameData();  // no player force: spectator mode
        LoadChoice(*world, texts);
        bool windowSeen = false;
        struct Watch : CCallbackBase {
            CVexorDisplayManager* d;
            CMesWin* w;
            bool* seen;
            // Looks for more than the watch above: a modal view of whatever kind or an open
            // message window sets the flag, in whichever frame it shows up.
            void OnFrame(uint32_t) override { *seen = *seen || d->ModalView() != nullptr || w->IsOpen(); }
        } watch;
        watch.d = &display_;
        watch.w = &window;
        watch.seen = &windowSeen;
        GetCallbackList()->Add(&watch);
        const uint32_t start = Now();
        // No click or key is scheduled, so the event can finish only if nothing waits for input.
        // The first answer is script value 1, hence one bump of counter 0.
        const std::array<int, 3> counters = Play(*world);
        GetCallbackList()->Remove(&watch);
        EXPECT_EQ(counters, (std::array<int, 3>{1, 0, 0}));
        // No question and no result window: nothing waits for the player.
        EXPECT_FALSE(windowSeen);
        EXPECT_LT(Now() - start, 2000u);
    }
}

TEST_F(WindowSceneAnswers, ALineWithAMessageStoreTextPlaysItsVoice) {
    auto world = FreshWorld();
    EventSource src(0x00F00000u);
    ScriptBlock s;
    s.Line(17, 1, 4, 5, "\\%00a");  // message 25000 + 0x00a
    // Both lines use mode 1 and there is no result text, so the event runs through without input.
    // This second line is the counterexample, a literal text that has no voice to play.
    s.Line(17, 1, 4, 5, "plain");
    const uint32_t sceneScript = src.AddScene(s);
    src.AddEvent(3, EventDesc{0, sceneScript, 21, 0}, {}, {}, {});
    ASSERT_TRUE(folders.Ok());
    ASSERT_TRUE(src.Write(folders.ProgramFolder() + "/QZ/event"));
    GetEventInterface().LoadEvents(0, world->GetScenarioNumber());
    // Drops the sounds recorded so far, leaving just those of the event for the count below.
    ClearSounds();
    Play(*world);
    std::vector<int> voices;
    for (const auto& c : sound_.calls)
        if (c.name == std::string("PlaySound")) voices.push_back(c.a);
    // Counts sound 213 alone, so other sounds of the event don't disturb the test. Exactly one
    // shows that the first line played its voice once and the plain line didn't repeat it.
    EXPECT_EQ(std::count(voices.begin(), voices.end(), 213), 1);
}

}  // namespace

namespace {

// The walk's own layer, the fade behind an event and the officer pictures on screen.
class WindowSceneWalk : public WindowSceneAnswers {
protected:
    // An event of a trigger kind with one line the player clicks away.
    void LoadLine(CGameData& world, int kind, uint32_t index) {
        EventSource src(0x00F00000u);
        ScriptBlock s;
        // Mode 0 makes the line wait, so an event of a kind that is played needs one click. There
        // is no results block, so that click is enough.
        s.Line(19, 0, 0, 0, "line");
        const uint32_t sceneScript = src.AddScene(s);
        src.AddEvent(static_cast<uint32_t>(kind), EventDesc{0, sceneScript, index, 0}, {}, {}, {});
        ASSERT_TRUE(folders.Ok());
        ASSERT_TRUE(src.Write(folders.ProgramFolder() + "/QZ/event"));
        GetEventInterface().LoadEvents(0, world.GetScenarioNumber());
    }
    int TriggerKind(CGameData& world, int kind) {
        TriggerRecord r;
        InitTriggerRecordKind(r, kind);
        return GetEventInterface().TriggerEvents(world, r);
    }
};

// Samples every frame whether the fade behind an event stands on the scene's screen.
struct WalkWatch : CCallbackBase {
    CVexorDisplayManager* d = nullptr;
    // Tells whether a frame was observed at all. Without it, a faded flag that is still false
    // could just mean that the watch never ran.
    bool sampled = false;
    bool faded = false;
    void OnFrame(uint32_t) override {
        sampled = true;
        // The screen is fetched anew each frame because the walk puts its own on top and removes
        // it again. Effect 3 is the fade behind an event, separate from effect 0, the dimming
        // behind pictures.
        CVexorScreenEffect& e = d->CurrentScreen()->Effect(3);
        // A fade still in motion counts as well as one that is held, so the start and the end of
        // the effect are noticed too.
        faded = faded || e.NestCount() > 0 || e.IsFading();
    }
};

// The walk's calls handed to the real scene, with the display looked at once the walk's
// layer stands (a kind-1 walk plays no event, so no frame runs inside it).
struct LookingScene : IEventScene {
    // Refers to a scene it doesn't own, which must outlive this wrapper.
    CWindowEventScene& real;
    std::function<void()> look;
    explicit LookingScene(CWindowEventScene& r) : real(r) {}
    void BeginScene() override { real.BeginScene(); }
    void EndScene(bool release) override { real.EndScene(release); }
    void CreateLayers() override {
        real.CreateLayers();
        // Runs after the real layers exist and before the walk goes on. The function must be set
        // before the scene is used, since calling an empty std::function throws.
        look();
    }
    void DestroyLayers() override { real.DestroyLayers(); }
    void CloseLayers(int mode) override { real.CloseLayers(mode); }
    bool IsBusy() override { return real.IsBusy(); }
    void ShowLine(int op, int mode, int speaker, int listener, std::string_view name, std::string_view text) override {
        real.ShowLine(op, mode, speaker, listener, name, text);
    }
    int AskLine(int op, int speaker, std::string_view text) override { return real.AskLine(op, speaker, text); }
    int AskChoice(std::span<const std::string> texts) override { return real.AskChoice(texts); }
    void ShowChoiceText(std::string_view text) override { real.ShowChoiceText(text); }
    int GetChannelVolume(int channel) override { return real.GetChannelVolume(channel); }
    void SetChannelVolume(int channel, int volume) override { real.SetChannelVolume(channel, volume); }
};

TEST_F(WindowSceneWalk, AKindOneWalkLiftsTheBalloonWithItsLayerAndGivesItBack) {
    BalloonHolder holder;
    ASSERT_TRUE(CreateBalloonInfo(holder, &zngl::SystemAllocator()));
    InstallBalloonHooks(&holder);
    ASSERT_TRUE(holder.balloon->AddToCurrentScreen());
    // Taken before the walk starts, as the screen to which the balloon must return when the walk's
    // own layer is gone.
    CVexorSpriteScreen* below = display_.CurrentScreen();
    const int32_t ownPriority = holder.balloon->Priority();
    const int screens = display_.ScreenCount();
    auto world = FreshWorld();
    LoadLine(*world, 1, 21);
    CWindowEventScene onScreen(world.get());
    LookingScene looking(onScreen);
    bool looked = false;
    // The checks run inside the walk through captured references. The flag records that they were
    // reached, since a walk that never created its layer would otherwise pass without checking
    // anything.
    looking.look = [&] {
        looked = true;
        EXPECT_EQ(display_.ScreenCount(), screens + 1);
        EXPECT_NE(display_.CurrentScreen(), below);
        EXPECT_EQ(holder.balloon->Screen(), display_.CurrentScreen());
        EXPECT_EQ(holder.balloon->Priority(), kSceneBalloonPriority);
    };
    IEventScene* previous = GetEventInterface().SetScene(&looking);
    // The loaded line would wait for a click, but none is scheduled: the walk creates and removes
    // its layer without playing the line.
    EXPECT_EQ(TriggerKind(*world, 1), 0);  // kind 1 plays no event
    GetEventInterface().SetScene(previous);
    GetEventInterface().UnloadEvents();
    EXPECT_TRUE(looked);
    EXPECT_EQ(display_.ScreenCount(), screens);
    EXPECT_EQ(holder.balloon->Screen(), below);
    EXPECT_EQ(holder.balloon->Priority(), kBalloonBackPriority);
    // Makes sure the lift was a real change: if the balloon had started at the scene's priority,
    // the check inside the walk would prove nothing.
    EXPECT_NE(ownPriority, kSceneBalloonPriority);
    EXPECT_EQ(InstalledBalloon(), holder.balloon);
    // The hooks refer to the holder, so they are removed before it is destroyed.
    InstallBalloonHooks(nullptr);
    DestroyBalloonInfo(holder);
}

TEST_F(WindowScene, WithoutABalloonTheSceneMakesOneForItsLayerAndRemovesIt) {
    ASSERT_EQ(InstalledBalloon(), nullptr);
    scene->BeginScene();
    // This balloon belongs to the scene, and the pointer must not be used after EndScene, which
    // takes it away again.
    CBalloonInfo* made = InstalledBalloon();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Screen(), display_.CurrentScreen());
    EXPECT_EQ(made->Priority(), kSceneBalloonPriority);
    scene->EndScene(true);
    EXPECT_EQ(InstalledBalloon(), nullptr);
}

TEST_F(WindowSceneWalk, TheTalentPromotionEventPlaysWithoutTheFade) {
    // The same one-line event is played under two indices. Index 21 serves as the control that
    // shows the fade, so its absence for index 72 can't be put down to the watch or the setup.
    for (const uint32_t index : {21u, 72u}) {
        auto world = FreshWorld();
        LoadLine(*world, 3, index);
        CWindowEventScene onScreen(world.get());
        IEventScene* previous = GetEventInterface().SetScene(&onScreen);
        WalkWatch watch;
        watch.d = &display_;
        GetCallbackList()->Add(&watch);
        ClickIn(300, 100, 100);
        EXPECT_EQ(TriggerKind(*world, 3), 1);
        GetCallbackList()->Remove(&watch);
        GetEventInterface().SetScene(previous);
        GetEventInterface().UnloadEvents();
        EXPECT_TRUE(watch.sampled);
        EXPECT_EQ(watch.faded, index != 72u) << "event " << index;
        EXPECT_EQ(display_.ModalView(), nullptr);
    }
}

}  // namespace

namespace {

// A face bank of one 512 x 512 face (face 800) whose pixels name their own column and
// row, so the picture drawn from it tells where it was cut.
uint32_t FaceMark(uint32_t x, uint32_t y) { return 0xFF000000u | (x & 0x3FFu) << 10 | (y & 0x3FFu); }

// Adds the face bank and a frame buffer to the scene setup, so that a picture can be cut from a
// known face and compared pixel by pixel.
class OfficerPictureScene : public WindowScene {
protected:
    OfficerPictureScene() {
        restools::Image face(512, 512);
        // The mark holds the column in bits 10 to 19 and the row in bits 0 to 9, and 512 fits into
        // both. Column 108, row 0 becomes 0xFF01B000, so a colour read back gives its exact source
        // place.
        for (uint32_t y = 0; y < 512; ++y)
            for (uint32_t x = 0; x < 512; ++x) face.At(x, y) = FaceMark(x, y);
        const faces::BankSlot& slot = faces::kBankSlotTable[5];  // face 800's bank
        const std::vector<restools::Image> pics{face};
        images.AddResource(slot.resource, restools::BuildFaceBank(pics, static_cast<uint32_t>(slot.firstId)));
        // The base fixture has already started the images before this bank was added, so they are
        // started once more with it.
        EXPECT_TRUE(images.Start());
        frames_ = std::make_unique<CVexorFrameBuffer>();
        frames_->Initialise();
        SetFrameBuffer(frames_.get());
    }
    ~OfficerPictureScene() override {
        // The scene is released while the frame buffer is still installed. The base destructor
        // resets the scene again, which does nothing on an empty pointer.
        scene.reset();
        SetFrameBuffer(nullptr);
    }
    std::unique_ptr<CVexorFrameBuffer> frames_;
};

TEST_F(OfficerPictureScene, AnOfficerPictureWhoseFaceChangedShowsThePresentFaceCut) {
    // The first officer picture whose officer the sample world holds; he now has face 800.
    int32_t picture = kFirstOfficerPicture;
    CPerson* officer = nullptr;
    for (; picture <= kLastOfficerPicture && !officer; ++picture)
        if (OfficerPictureOf(picture).officer >= 0) officer = FindPerson(*db, OfficerPictureOf(picture).officer);
    // The loop steps on once more before it notices that an officer was found, so picture is one
    // too high here. If none was found it ends on the last officer picture, and the next assertion
    // stops the test.
    --picture;
    ASSERT_NE(officer, nullptr);
    // The officer's face in the picture table has to differ from 800, or setting face 800 wouldn't
    // count as a change and the cut from the present face wouldn't be tested.
    ASSERT_NE(OfficerPictureOf(picture).face, 800);
    officer->Set(PersonField::face, 800);
    FacePicture probe;
    // Checks on its own that face 800 can be loaded from the added bank, so a failure further down
    // points to the scene and not to the bank.
    ASSERT_TRUE(LoadFacePicture(800, 0, &probe));
    scene->BeginScene();
    scene->CreateLayers();
    // The first value is the picture slot, the same number that PictureSprite takes, and the
    // second is the picture found above.
    const int32_t show[] = {1, picture, 0, 0};
    scene->SceneCommand(45, show);
    Step(60);  // the fade-in is done
    const CImageSprite& sprite = scene->PictureSprite(1);
    ASSERT_NE(sprite.OwnSurface(), nullptr);
    const CVexorSurface& s = *sprite.OwnSurface();
    EXPECT_EQ(s.width, kPortraitSurfaceWidth);
    EXPECT_EQ(s.height, kOfficerPictureHeight);
    // The cut's corners are the face's columns 108 and 467, rows 0 and 431.
    const struct { int32_t x, y; uint32_t want; } corners[] = {
        {0, 0, FaceMark(108, 0)}, {359, 0, FaceMark(467, 0)}, {0, 431, FaceMark(108, 431)}, {359, 431, FaceMark(467, 431)},
        {180, 200, FaceMark(288, 200)}};
    // The cut is 360 x 432 and starts at column 108, so picture point (180, 200) must show face
    // column 288, row 200. Exact marks at the corners and inside also rule out scaling. The mask
    // leaves the alpha byte out of the comparison.
    for (const auto& c : corners) {
        const uint32_t* p = s.PixelAt(c.x, c.y);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(*p & 0xFFFFFFu, c.want & 0xFFFFFFu) << c.x << "," << c.y;
    }
    // On screen: the picture stands at the display's centre, as drawn.
    EXPECT_TRUE(sprite.IsVisible());
    // Centred on (512, 288), the picture has its top left corner at (332, 72). The point 10 right
    // and 20 down from there shows face column 108 + 10 = 118, row 20.
    EXPECT_TRUE(PixelIs(512 - 180 + 10, 288 - 216 + 20, FaceMark(118, 20)));
    scene->DestroyLayers();
    scene->EndScene(true);
}

}  // namespace
