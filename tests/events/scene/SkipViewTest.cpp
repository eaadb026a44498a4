// The skip view and the scene's host window on the headless display: the view's place
// and when it shows, fast-forward on and off, the skip question answered yes, no and by
// Escape inside a playing event, input handed on by the host, and the modal stack and
// the top view given back afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "data/GameData.h"
#include "data/files/StateHash.h"
#include "data/records/Force.h"
#include "events/flow/EventManager.h"
#include "events/scene/ResultText.h"
#include "events/scene/SkipView.h"
#include "events/scene/WindowEventScene.h"
#include "events/script/ScriptPlayer.h"
#include "frame/Callback.h"
#include "frame/FrameStep.h"
#include "frame/Game.h"
#include "graphics/sprite/SpriteScreen.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "tests/ui/WidgetHarness.h"
#include "tools/events/EventWriter.h"
#include "tools/world/World.h"
#include "tools/world/WorldFolders.h"
#include "ui/widgets/MessageWindow.h"
#include "ui/widgets/Windows.h"

namespace {

restools::Image MessagePicture(int32_t id) {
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

// Each skin look in a colour of its own: the presented pixel names the picture.
constexpr uint32_t SkinColour(int32_t id) { return 0xFF000000u | static_cast<uint32_t>(id) << 4; }

template <int W, int H>
class SkipFixture : public WidgetHarness {
protected:
    SkipFixture() : WidgetHarness(W, H), root({0, 0, W, H}, 0, nullptr, nullptr) {
        std::vector<restools::Image> pics;
        for (int32_t id = 846; id <= 910; ++id) pics.push_back(MessagePicture(id));
        images.AddSet(83, 846, std::move(pics));
        std::vector<restools::Image> skins;
        for (int32_t id = kFastForwardSkin; id < kSkipSkin + 4; ++id) skins.push_back(SolidPicture(64, 36, SkinColour(id)));
        images.AddSet(kSkipViewImageSet, kFastForwardSkin, std::move(skins));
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
        GetEventInterface().State().flags = 0;
    }
    ~SkipFixture() override {
        ResetQueryWindowPosition();
        scene.reset();
        SetMessageWindow(nullptr);
        CreateCallbackList(false);
    }
    // The centres of the two buttons where the view stands.
    VxPoint FastForwardAt() const { return {W - kSkipViewRightGap + 32, H - kSkipViewBottomGap + 18}; }
    VxPoint SkipAt() const { return {W - kSkipViewRightGap + 70 + 32, H - kSkipViewBottomGap + 18}; }
    void Open() {
        scene->BeginScene();
        scene->CreateLayers();
        scene->OpenHost();
    }
    void Close() {
        scene->CloseHost();
        scene->DestroyLayers();
        scene->EndScene(true);
    }

    void CheckPlacementAndShowing() {
        Open();
        CEvSkipView* v = scene->SkipView();
        ASSERT_NE(v, nullptr);
        ASSERT_NE(scene->Host(), nullptr);
        EXPECT_EQ(display_.TopView(), scene->Host());
        EXPECT_EQ(display_.ModalView(), scene->Host());
        const VxRect r = v->GetAbsoluteRect();
        EXPECT_EQ(r.x, display_.Width() - 160);
        EXPECT_EQ(r.y, display_.Height() - 46);
        EXPECT_EQ(r.w, 134);
        EXPECT_EQ(r.h, 36);
        EXPECT_EQ(v->SkipButton().GetAbsoluteRect().x, r.x + 70);
        EXPECT_EQ(v->FastForwardButton().GetAbsoluteRect().w, 64);
        // Hidden until the scene's first text.
        EXPECT_FALSE(v->IsShown());
        scene->ShowLine(19, 1, -1, -1, "", "first");
        EXPECT_TRUE(v->IsShown());
        Step(2);
        const VxPoint ff = FastForwardAt();
        EXPECT_TRUE(PixelIs(ff.x, ff.y, SkinColour(kFastForwardSkin)));
        const VxPoint sk = SkipAt();
        EXPECT_TRUE(PixelIs(sk.x, sk.y, SkinColour(kSkipSkin)));
        Close();
        EXPECT_EQ(display_.TopView(), &root);
        EXPECT_EQ(display_.ModalView(), nullptr);
    }

    CView root;
    WidgetImageFolder images;
    CMesWin window;
    std::unique_ptr<CGameData> db;
    std::unique_ptr<CWindowEventScene> scene;
};

using SkipView = SkipFixture<1024, 576>;
using LargeSkipView = SkipFixture<1920, 1200>;

TEST_F(SkipView, StandsAtTheLowerRightAndComesWithTheFirstText) { CheckPlacementAndShowing(); }
TEST_F(LargeSkipView, StandsAtTheLowerRightAndComesWithTheFirstText) { CheckPlacementAndShowing(); }

TEST_F(SkipView, TheSkipViewCommandShowsAndHidesItForGood) {
    Open();
    CEvSkipView* v = scene->SkipView();
    const int32_t hide[] = {0}, show[] = {1};
    scene->SceneCommand(54, hide);
    scene->ShowLine(19, 1, -1, -1, "", "line");
    EXPECT_FALSE(v->IsShown());  // hidden by the script: a text does not bring it back
    scene->SceneCommand(54, show);
    EXPECT_TRUE(v->IsShown());
    // A question puts it away and brings it back.
    scene->BeginModalQuestion();
    EXPECT_FALSE(v->IsShown());
    EXPECT_FALSE(window.EventPlaying());
    scene->EndModalQuestion();
    EXPECT_TRUE(v->IsShown());
    EXPECT_TRUE(window.EventPlaying());
    // A hidden view stays hidden after a question.
    scene->SceneCommand(54, hide);
    scene->BeginModalQuestion();
    scene->EndModalQuestion();
    EXPECT_FALSE(v->IsShown());
    Close();
}

// Whether the skip view showed in any frame while it is watched.
class ShownWatch final : public CCallbackBase {
public:
    explicit ShownWatch(CWindowEventScene& scene) : scene_(scene) {}
    void OnFrame(uint32_t) override { shown = shown || (scene_.SkipView() && scene_.SkipView()->IsShown()); }
    bool shown = false;

private:
    CWindowEventScene& scene_;
};

TEST_F(SkipView, AChoiceAsTheFirstTextDoesNotBringTheViewBack) {
    Open();
    ShownWatch watch(*scene);
    GetCallbackList()->Add(&watch);
    const std::string three[] = {"which?", "first", "second"};
    const VxPoint o = window.GetAbsolutePosition();
    ClickIn(300, o.x + 251 + 100, o.y + 92 + 10);
    scene->BeginModalQuestion();
    EXPECT_EQ(scene->AskChoice(three), 0);
    scene->EndModalQuestion();
    ClickIn(300, 100, 100);
    scene->ShowChoiceText("a choice of one");  // not a line either
    GetCallbackList()->Remove(&watch);
    EXPECT_FALSE(watch.shown);
    EXPECT_FALSE(scene->SkipView()->IsShown());
    EXPECT_TRUE(scene->SkipView()->Reappear());
    scene->ShowLine(19, 1, -1, -1, "", "the first line");
    EXPECT_TRUE(scene->SkipView()->IsShown());
    Close();
}

TEST_F(SkipView, FastForwardTurnsOnAndOffAndTheNextEventStartsWithItOff) {
    Open();
    scene->ShowLine(19, 1, -1, -1, "", "line");
    CEvSkipView* v = scene->SkipView();
    const VxPoint ff = FastForwardAt();
    ClickIn(0, ff.x, ff.y);
    MoveIn(50, 100, 100);
    Step(8);
    EXPECT_EQ(window.EventSkipState(), 1);
    EXPECT_EQ(GetEventSkipState(), 1);
    EXPECT_TRUE(v->FastForwardLooksPressed());
    EXPECT_TRUE(PixelIs(ff.x, ff.y, SkinColour(kFastForwardSkin + 2)));
    // A line waiting for its click moves on by itself.
    uint32_t start = Now();
    scene->ShowLine(19, 0, -1, -1, "", "fast");
    EXPECT_LT(Now() - start, 400u);
    // Off again with a second click.
    ClickIn(0, ff.x, ff.y);
    MoveIn(50, 100, 100);
    Step(8);
    EXPECT_EQ(GetEventSkipState(), 0);
    EXPECT_FALSE(v->FastForwardLooksPressed());
    EXPECT_TRUE(PixelIs(ff.x, ff.y, SkinColour(kFastForwardSkin)));
    // On, then the next event: off, and its lines wait for the click.
    ClickIn(0, ff.x, ff.y);
    MoveIn(50, 100, 100);
    Step(8);
    EXPECT_EQ(GetEventSkipState(), 1);
    scene->BeginEvent();
    Step(2);
    EXPECT_EQ(GetEventSkipState(), 0);
    EXPECT_FALSE(v->FastForwardLooksPressed());
    ClickIn(1000, 100, 100);
    start = Now();
    scene->ShowLine(19, 0, -1, -1, "", "waits");
    EXPECT_GE(Now() - start, 1000u);
    Close();
}

TEST_F(SkipView, WithoutTheSkipOptionFastForwardStaysOff) {
    Open();
    window.SetSkipOption(false);
    scene->ShowLine(19, 1, -1, -1, "", "line");
    const VxPoint ff = FastForwardAt();
    ClickIn(0, ff.x, ff.y);
    Step(8);
    EXPECT_EQ(window.EventSkipState(), 0);
    EXPECT_FALSE(scene->SkipView()->FastForwardLooksPressed());
    window.SetSkipOption(true);
    Close();
}

TEST_F(SkipView, TheButtonsDoNothingWhileTheQuestionBitIsSet) {
    Open();
    scene->ShowLine(19, 1, -1, -1, "", "line");
    GetEventInterface().State().flags |= kScriptSkipQuestion;
    const VxPoint ff = FastForwardAt(), sk = SkipAt();
    ClickIn(0, ff.x, ff.y);
    ClickIn(100, sk.x, sk.y);
    Step(12);
    EXPECT_EQ(window.EventSkipState(), 0);
    EXPECT_FALSE(scene->SkipView()->QuestionOpen());
    EXPECT_EQ(display_.ModalView(), scene->Host());  // no question was opened
    GetEventInterface().State().flags = 0;
    Close();
}

TEST_F(SkipView, ThePointerOverTheViewKeepsClicksFromTheLine) {
    Open();
    scene->ShowLine(19, 1, -1, -1, "", "line");
    const VxPoint ff = FastForwardAt();
    MoveIn(0, ff.x, ff.y);
    Step(2);
    EXPECT_TRUE(window.PointerOverSkipView());
    MoveIn(0, 100, 100);
    Step(2);
    EXPECT_FALSE(window.PointerOverSkipView());
    // Hiding the view under the pointer gives the clicks back to the line.
    MoveIn(0, ff.x, ff.y);
    Step(2);
    const int32_t hide[] = {0}, show[] = {1};
    scene->SceneCommand(54, hide);
    EXPECT_FALSE(window.PointerOverSkipView());
    // Shown again under the pointer that has not moved: it stands over the view.
    scene->SceneCommand(54, show);
    EXPECT_TRUE(window.PointerOverSkipView());
    Close();
}

TEST_F(SkipView, TheHostHandsClicksRightClicksAndKeysToTheOpenLine) {
    Open();
    // The line's window sits under the host, which stays the modal view.
    ClickIn(300, 100, 100);
    uint32_t start = Now();
    scene->ShowLine(19, 0, -1, -1, "", "click");
    EXPECT_GE(Now() - start, 300u);
    EXPECT_LT(Now() - start, 600u);
    ClickIn(300, 100, 100, 0, platform::MouseButton::Right);
    start = Now();
    scene->ShowLine(18, 0, -1, -1, "", "right");
    EXPECT_GE(Now() - start, 300u);
    EXPECT_LT(Now() - start, 600u);
    KeyIn(300, platform::vk::Return);
    start = Now();
    scene->ShowLine(17, 0, 4, 5, "", "key");
    EXPECT_GE(Now() - start, 300u);
    EXPECT_LT(Now() - start, 600u);
    // A double click advances one line: the second click lands between the lines.
    ClickIn(300, 100, 100);
    ClickIn(340, 100, 100);
    ClickIn(1200, 100, 100);
    start = Now();
    scene->ShowLine(19, 0, -1, -1, "", "double");
    scene->ShowLine(19, 0, -1, -1, "", "next");
    EXPECT_GE(Now() - start, 1200u);
    EXPECT_EQ(display_.ModalView(), scene->Host());
    EXPECT_EQ(window.Parent(), nullptr);  // given back when the line closed
    Close();
    EXPECT_EQ(display_.ModalView(), nullptr);
    EXPECT_EQ(display_.ModalStack().Depth(), 0);
}

// Runs a check on every frame while a line waits.
struct FrameWatch : CCallbackBase {
    std::function<void()> check;
    void OnFrame(uint32_t) override { check(); }
};

TEST_F(SkipView, ALineUnderTheHostIsOnTheScreenWhileItWaits) {
    Open();
    const VxRect at = MessageWindowDefaultRect(display_.Width(), display_.Height());
    int frames = 0, textOnScreen = 0, frameShown = 0;
    FrameWatch watch;
    watch.check = [&] {
        if (!window.IsOpen()) return;
        ++frames;
        if (window.TextSprite().Screen()) ++textOnScreen;
        if (PixelIs(at.x + 20, at.y + at.h - 20, 0xFF000000u | kMessageFrameImage)) ++frameShown;
    };
    ASSERT_TRUE(GetCallbackList()->Add(&watch));
    ClickIn(500, 100, 100);
    scene->ShowLine(19, 0, -1, -1, "", "waits");
    GetCallbackList()->Remove(&watch);
    ASSERT_GT(frames, 20);
    // Every frame while the window is open has it on the screen; the first one or two may
    // still show the picture from before it opened.
    EXPECT_EQ(textOnScreen, frames);
    EXPECT_GE(frameShown, frames - 2);
    Close();
}

TEST_F(SkipView, TheQuestionHidesTheOpenLineAndGivesItBackAndIsNotAskedTwice) {
    Open();
    CEvSkipView* v = scene->SkipView();
    window.Open();
    window.Say("line", false, 0, false);
    ASSERT_TRUE(window.TextSprite().IsVisible());
    CVexorSpriteScreen& front = *display_.CurrentScreen();
    ASSERT_TRUE(v->ShowQuestion());
    EXPECT_TRUE(v->QuestionOpen());
    EXPECT_TRUE(window.QuestionMark());
    EXPECT_FALSE(window.TextSprite().IsVisible());  // out of the way of the question
    EXPECT_NE(GetEventInterface().State().flags & kScriptSkipQuestion, 0);
    EXPECT_GT(front.Effect(kSkipQuestionEffect).NestCount(), 0);
    EXPECT_FALSE(scene->Host()->PassesInput());
    // A second question while one stands is refused at once: no frame runs.
    const uint64_t frames = GetFrameCount();
    v->AskSkip();
    EXPECT_EQ(GetFrameCount(), frames);
    EXPECT_FALSE(v->ShowQuestion());
    v->CloseShownQuestion();
    EXPECT_FALSE(v->QuestionOpen());
    EXPECT_FALSE(window.QuestionMark());
    EXPECT_TRUE(window.TextSprite().IsVisible());
    EXPECT_EQ(GetEventInterface().State().flags, 0);  // "no": nothing aborted
    EXPECT_TRUE(window.IsOpen());
    Step(40);
    EXPECT_EQ(front.Effect(kSkipQuestionEffect).NestCount(), 0);
    window.Close();
    Close();
    EXPECT_EQ(display_.ModalStack().Depth(), 0);
}

TEST_F(SkipView, TheHostPassesNothingWhileTheQuestionBitIsSet) {
    Open();
    CMesWin* w = &window;
    scene->ShowLine(19, 1, -1, -1, "", "line");
    scene->Host()->AddChild(w);
    w->Open();
    EXPECT_TRUE(scene->Host()->PassesInput());
    GetEventInterface().State().flags |= kScriptSkipQuestion;
    EXPECT_FALSE(scene->Host()->PassesInput());
    GetEventInterface().State().flags = 0;
    w->Close();
    scene->Host()->RemoveChild(w);
    EXPECT_FALSE(scene->Host()->PassesInput());  // closed: nothing to pass to
    Close();
}

}  // namespace

namespace {

// Whole events on screen: three lines (each followed by a counter step) and an effect
// block that bumps a counter of its own; the skip question is asked during the first line.
template <int W, int H>
class SkipFlowAt : public SkipFixture<W, H> {
protected:
    static ScriptBlock Bump(int counter) {
        ScriptBlock b;
        b.SetVariable(40, 0, ::Counter(static_cast<uint32_t>(counter)), Lit(1))
            .StoreOperand(Var(40), ::Counter(static_cast<uint32_t>(counter)));
        return b;
    }
    static ScriptBlock Lines(int first) {
        ScriptBlock s;
        for (int i = 0; i < 3; ++i) {
            s.Line(19, 0, 0, 0, "line");
            s.If(1023, Bump(first + i));
        }
        return s;
    }
    void Load(CGameData& world, int kind, bool withChoice) {
        EventSource src(0x00F00000u);
        ScriptBlock s = Lines(0);
        if (withChoice) {
            s.Choice({"which?", "left", "right"});
            s.If(1, Bump(5)).Else(2, Bump(6));
        }
        const uint32_t first = src.AddScene(s);
        src.AddEvent(kind, EventDesc{0, first, 21, 0}, {}, {}, Bump(3));
        // A second event of the walk: one line that waits for its click, then a counter.
        ScriptBlock second;
        second.Line(19, 0, 0, 0, "second");
        second.If(1023, Bump(7));
        const uint32_t next = src.AddScene(second);
        src.AddEvent(kind, EventDesc{0, next, 22, 0}, {}, {}, {});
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
    int Trigger(CGameData& world, int kind = 3) {
        TriggerRecord r;
        InitTriggerRecordKind(r, kind);
        return GetEventInterface().TriggerEvents(world, r);
    }
    // Plays on screen with the input already queued.
    int PlayOnScreen(CGameData& world, int kind = 3) {
        CWindowEventScene onScreen(&world);
        IEventScene* previous = GetEventInterface().SetScene(&onScreen);
        const int played = Trigger(world, kind);
        GetEventInterface().SetScene(previous);
        return played;
    }
    void ExpectUnwound() {
        EXPECT_EQ(this->display_.ModalView(), nullptr);
        EXPECT_EQ(this->display_.ModalStack().Depth(), 0);
        EXPECT_EQ(this->display_.TopView(), &this->root);
        EXPECT_FALSE(this->window.IsOpen());
        EXPECT_FALSE(this->window.EventPlaying());
        EXPECT_EQ(GetEventInterface().State().flags & kScriptSkipQuestion, 0);
        EXPECT_EQ(Front().Effect(kSkipQuestionEffect).NestCount(), 0);
    }
    CVexorSpriteScreen& Front() { return *this->display_.CurrentScreen(); }
    // Yes during the first line: the scene stops there, its effect block runs, the next
    // event plays in full.
    void CheckYesEndsTheScene() {
        auto world = FreshWorld();
        Load(*world, 3, false);
        const VxPoint sk = this->SkipAt();
        this->ClickIn(300, sk.x, sk.y);
        this->KeyIn(900, 'Y');
        this->ClickIn(1800, 100, 100);  // the second event's line
        EXPECT_EQ(PlayOnScreen(*world), 1);
        EXPECT_EQ(GetEventCounter(*world, 0), 0);  // the scene stopped in its first line
        EXPECT_EQ(GetEventCounter(*world, 1), 0);
        EXPECT_EQ(GetEventCounter(*world, 3), 1);  // the effect block ran
        EXPECT_EQ(GetEventFlag(*world, 21), 1);    // and the event counts as played
        EXPECT_EQ(GetEventCounter(*world, 7), 1);  // the next event plays in full
        EXPECT_FALSE(this->window.SkippedMark());
        ExpectUnwound();
    }
    ~SkipFlowAt() override { GetEventInterface().UnloadEvents(); }
    CWorldFolders folders;
};

using SkipFlow = SkipFlowAt<1024, 576>;
using LargeSkipFlow = SkipFlowAt<1920, 1200>;

TEST_F(SkipFlow, YesEndsTheSceneAndTheEffectBlockStillRuns) { CheckYesEndsTheScene(); }
TEST_F(LargeSkipFlow, YesEndsTheSceneAndTheEffectBlockStillRuns) { CheckYesEndsTheScene(); }

TEST_F(SkipFlow, NoGoesOnWithTheLineAndEscapeAnswersNo) {
    for (const uint32_t answer : {static_cast<uint32_t>('N'), static_cast<uint32_t>(platform::vk::Escape)}) {
        auto world = FreshWorld();
        Load(*world, 3, false);
        const VxPoint sk = SkipAt();
        ClickIn(300, sk.x, sk.y);
        ClickIn(330, sk.x, sk.y);  // a double click: one question
        KeyIn(900, answer);
        MoveIn(1000, 100, 100);
        // The first line still waits after the question: three clicks for the three lines,
        // one for the second event.
        for (uint32_t t : {1400u, 1900u, 2400u, 2900u}) ClickIn(t, 100, 100);
        const uint32_t start = Now();
        EXPECT_EQ(PlayOnScreen(*world), 1);
        EXPECT_GE(Now() - start, 2900u);
        for (int c : {0, 1, 2, 3, 7}) EXPECT_EQ(GetEventCounter(*world, c), 1) << c;
        ExpectUnwound();
        GetEventInterface().UnloadEvents();
    }
}

// With the automatic advance on, the line under the question does not move on (and so
// cannot answer the question) until the question is answered.
TEST_F(SkipFlow, TheAutomaticAdvanceWaitsWhileTheQuestionStands) {
    SetSystemOption(SysOption::MessageSpeed, 2);  // 3 s a line
    auto world = FreshWorld();
    Load(*world, 3, false);
    const VxPoint sk = SkipAt();
    ClickIn(300, sk.x, sk.y);
    KeyIn(4000, 'N');
    MoveIn(4100, 100, 100);
    const uint32_t start = Now();
    EXPECT_EQ(PlayOnScreen(*world), 1);
    SetSystemOption(SysOption::MessageSpeed, 0);
    EXPECT_GE(Now() - start, 4000u + 3 * 3000u);
    for (int c : {0, 1, 2, 3, 7}) EXPECT_EQ(GetEventCounter(*world, c), 1) << c;
    ExpectUnwound();
}

TEST_F(SkipFlow, TheOpeningAsksItsOwnQuestionAndClicksDuringItsFadeAreIgnored) {
    auto world = FreshWorld();
    Load(*world, 0, false);
    const VxPoint sk = SkipAt();
    ClickIn(300, sk.x, sk.y);
    // While the darkening comes in: clicks beside the question, on the skip view again.
    ClickIn(400, 100, 100);
    ClickIn(450, sk.x, sk.y);
    KeyIn(1200, 'Y');
    ClickIn(2000, 100, 100);
    EXPECT_EQ(PlayOnScreen(*world, 0), 1);
    EXPECT_EQ(GetEventCounter(*world, 0), 0);
    EXPECT_EQ(GetEventCounter(*world, 3), 1);
    EXPECT_EQ(GetEventCounter(*world, 7), 1);
    ExpectUnwound();
}

TEST_F(SkipFlow, FastForwardReachesTheEndWithTheDatabaseOfAPlainRun) {
    auto fast = FreshWorld();
    Load(*fast, 3, true);
    const VxPoint ff = FastForwardAt();
    ClickIn(300, ff.x, ff.y);
    MoveIn(400, 100, 100);
    // The lines go by themselves; the choice waits for the player ("right").
    const VxPoint o = window.GetAbsolutePosition();
    ClickIn(2500, o.x + 251 + 100, o.y + 130 + 10);
    // The next event starts with fast-forward off: its line waits for this click.
    ClickIn(4000, 100, 100);
    const uint32_t start = Now();
    EXPECT_EQ(PlayOnScreen(*fast), 1);
    EXPECT_GE(Now() - start, 4000u);
    EXPECT_LT(Now() - start, 4500u);
    EXPECT_EQ(GetEventCounter(*fast, 6), 1);
    EXPECT_EQ(GetEventCounter(*fast, 5), 0);
    ExpectUnwound();
    GetEventInterface().UnloadEvents();

    auto plain = FreshWorld();
    Load(*plain, 3, true);
    CRecordingEventScene recording;
    recording.answers = {1};
    IEventScene* previous = GetEventInterface().SetScene(&recording);
    EXPECT_EQ(Trigger(*plain), 1);
    GetEventInterface().SetScene(previous);
    EXPECT_EQ(StateHash(*fast), StateHash(*plain));
}

// A trigger raised while a walk plays (here from a frame of the first line) is refused.
class Reentry final : public CCallbackBase {
public:
    explicit Reentry(CGameData& db) : db_(db) {}
    void OnFrame(uint32_t) override {
        if (tried_) return;
        tried_ = true;
        TriggerRecord r;
        InitTriggerRecordKind(r, 3);
        result_ = GetEventInterface().TriggerEvents(db_, r);
    }
    bool tried_ = false;
    int result_ = -1;

private:
    CGameData& db_;
};

TEST_F(SkipFlow, ATriggerDuringAWalkIsRefused) {
    auto world = FreshWorld();
    Load(*world, 3, false);
    Reentry reentry(*world);
    GetCallbackList()->Add(&reentry);
    for (uint32_t t : {400u, 900u, 1400u, 1900u}) ClickIn(t, 100, 100);
    EXPECT_EQ(PlayOnScreen(*world), 1);
    GetCallbackList()->Remove(&reentry);
    EXPECT_TRUE(reentry.tried_);
    EXPECT_EQ(reentry.result_, 0);
    for (int c : {0, 1, 2, 3, 7}) EXPECT_EQ(GetEventCounter(*world, c), 1) << c;  // each once
    ExpectUnwound();
}

}  // namespace
