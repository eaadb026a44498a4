// The menu view and its tweens: LerpValue, the tweens' timing, the state machine's commands,
// clicks during the first fade, the highlights of the entries and the entries' gating.
#include <fstream>

#include "graphics/resources/ImageSet.h"
#include "startup/screens/StartupAnime.h"
#include "startup/screens/StartupAnimeView.h"
#include "tests/startup/screens/StartupScreensHarness.h"

namespace {

// Integer interpolation over an elapsed time in the order duration, elapsed, start, end. Halfway
// through 250 ms, 255 x 125 / 250 is 127.5 and gives 127; an elapsed time past the duration is
// held at the end value.
TEST(StartupTween, LerpValue) {
    EXPECT_EQ(LerpValue(250, 125, 0, 255), 127);
    EXPECT_EQ(LerpValue(250, 0, 0, 255), 0);
    EXPECT_EQ(LerpValue(250, 250, 0, 255), 255) << "elapsed at the duration: the end";
    EXPECT_EQ(LerpValue(250, 400, 0, 255), 255);
    EXPECT_EQ(LerpValue(0, 0, 10, 20), 20) << "no duration: the end";
    EXPECT_EQ(LerpValue(250, 125, 255, 0), 128) << "255 - 255 x 125 / 250, truncated toward zero";
    // Tells truncation from rounding down: -10 x 1 / 3 is -3.33, which gives -3 here, where a
    // floor would give -4.
    EXPECT_EQ(LerpValue(3, 1, 0, -10), -3);
    int32_t out = 0;
    // The overload with an output pointer takes it between the start and the end value, and must
    // give the same 127 as the returning form above.
    LerpValue(250, 125, 0, &out, 255);
    EXPECT_EQ(out, 127);
}

class TweenTest : public ::testing::Test {
protected:
    // Time moves only when a test advances this clock, so elapsed times are exact and two updates
    // in a row see the same instant.
    platform::VirtualClockScope clock_{1000};
};

TEST_F(TweenTest, TheValueTweenStopsOnTheUpdateAfterItsEnd) {
    CStartupAnimeManager t;
    t.Setup(-5, 10, 0);
    EXPECT_EQ(t.Duration(), 0) << "a negative duration becomes 0";
    t.Start();
    EXPECT_FALSE(t.IsRunning()) << "a tween of 0 ms never runs";
    EXPECT_EQ(t.Update(), 0);
    // The end value comes before the start value: this runs from 0 up to 255. Read the other way
    // round, the value after 125 ms would be 128 instead of 127.
    t.Setup(250, 255, 0);
    t.Start();
    platform::AdvanceVirtualClock(125);
    EXPECT_EQ(t.Update(), 1);
    EXPECT_EQ(t.Value(), 127);
    platform::AdvanceVirtualClock(125);
    EXPECT_EQ(t.Update(), 1);
    EXPECT_EQ(t.Value(), 255);
    EXPECT_TRUE(t.IsRunning()) << "the update that reaches the end still runs";
    // No time has passed since the last update, yet this one ends the tween. It still returns 1,
    // so a caller sees the final value for one update before the tween stops.
    EXPECT_EQ(t.Update(), 1);
    EXPECT_FALSE(t.IsRunning());
    EXPECT_TRUE(t.IsFinished());
    // Swaps the direction without a new Setup: the value stands at 255 at once, and 50 ms after
    // the start it is 255 - 51 = 204.
    t.RewindReversed();
    EXPECT_EQ(t.Value(), 255);
    t.Start();
    platform::AdvanceVirtualClock(50);
    t.Update();
    EXPECT_EQ(t.Value(), 255 - 255 * 50 / 250);
}

TEST_F(TweenTest, ThePointTweenMovesAndFadesItsAlpha) {
    CStartupAnimePointManager p;
    int32_t alpha = -1;
    // Target first, then origin, with no duration given: reaching (50, 100) after 125 ms shows
    // that the tween takes 250 ms.
    p.Setup({100, 200}, {0, 0});
    p.SetFadeIn();
    p.SetAlphaOutput(&alpha);
    p.Start();
    platform::AdvanceVirtualClock(125);
    p.Update();
    EXPECT_EQ(p.Current().x, 50);
    EXPECT_EQ(p.Current().y, 100);
    EXPECT_EQ(alpha, 0) << "the alpha follows the elapsed time of the previous update";
    platform::AdvanceVirtualClock(200);
    p.Update();
    EXPECT_EQ(p.Current().x, 100) << "elapsed is held at the duration";
    EXPECT_EQ(alpha, 127);
    // Position and alpha end on different updates. The second update already holds the point at
    // its target but writes the alpha for 125 ms, 127; this third one brings it to 255 and
    // finishes the tween.
    p.Update();
    EXPECT_TRUE(p.IsFinished());
    EXPECT_EQ(alpha, 255);
}

class MenuViewTest : public startup_test::StartupScreenFixture<1024, 576> {
protected:
    MenuViewTest() { LoadImageSet(kStartupOpenImageSet); }
    // The view member outlives this body, so it is released by hand while its image set is still
    // loaded. Release also runs here for tests that never called Init on this view.
    ~MenuViewTest() override {
        view.Release();
        ReleaseImageSet(kStartupOpenImageSet);
    }
    void Build() {
        view.Init(nullptr, 0x100, 10, {0, 0, kW, kH}, &root);
        view.AttachSprites();
    }
    VxPoint EntryPoint(int i) { return Centre(view.Entry(i).GetAbsoluteRect()); }
    // Frames past the 250 ms of a fade or layer.
    void PastFade() { Step(20); }
    CStartupAnimeView view;
};

// Uses entry 1 because entry 0 is disabled without a save file, so a click on it could not show
// whether the fade was the reason for ignoring it.
TEST_F(MenuViewTest, AClickDuringTheFirstFadeIsIgnored) {
    Build();
    EXPECT_TRUE(view.MainFade().IsRunning());
    ClickAt(EntryPoint(1));
    EXPECT_EQ(view.GetState(), -1) << "the click came within 250 ms";
    PastFade();
    ClickAt(EntryPoint(1));
    EXPECT_EQ(view.GetState(), 0) << "entry 1 chooses the new game";
    EXPECT_EQ(view.GetCommand(), -1) << "not before the menu layer has run";
    // Two frames are still within the layer's run, so the state is already 0 while the command
    // stays -1. Callers have to poll the command, not the state.
    Step(2);
    EXPECT_EQ(view.GetCommand(), -1);
    PastFade();
    EXPECT_EQ(view.GetCommand(), 0);
}

TEST_F(MenuViewTest, EachEntrySetsItsState) {
    GetGame().gameFlowNoContinue = 0;
    // The save file and the cleared flag enable entries 0 and 1, which would otherwise ignore
    // their clicks. The temporary stream closes at the end of the statement, so the file exists
    // before a view is set up.
    std::ofstream(folders.SaveFolder() + "/SaveDat_00.vxr") << "x";
    const int32_t states[kMenuEntries] = {16, 0, 18, 17, 19, 20};
    for (int i = 0; i < kMenuEntries; ++i) {
        // A new view for each entry begins without a pending state from the previous click, but it
        // has its own first fade to wait out.
        CStartupAnimeView v;
        v.Init(nullptr, 0x200, 10, {0, 0, kW, kH}, &root);
        v.AttachSprites();
        PastFade();
        ClickAt(Centre(v.Entry(i).GetAbsoluteRect()));
        EXPECT_EQ(v.GetState(), states[i]) << "entry " << i;
        v.Release();
    }
}

// The command each state gives once its animation has run, and what it leaves as the state.
TEST_F(MenuViewTest, TheStateToCommandTable) {
    Build();
    PastFade();
    struct Case {
        int32_t state, command, stateAfter;
    };
    // Most states give their own number. 6 and 14 give 4, 10 to 12 give 0 to 2, and 13 gives 11,
    // with the state changed to match; 9 and 15 give no command and stay as they are.
    const Case cases[] = {{0, 0, 0},   {1, 1, 1},   {2, 2, 2},   {3, 3, 3},   {4, 4, 4},   {5, 5, 5},   {6, 4, 4},
                          {7, 7, 7},   {8, 8, 8},   {10, 0, 0},  {11, 1, 1},  {12, 2, 2},  {13, 11, 11}, {14, 4, 4},
                          {16, 16, 16}, {17, 17, 17}, {18, 18, 18}, {19, 19, 19}, {20, 20, 20}, {9, -1, 9}, {15, -1, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // One view serves all rows, so the previous row's state is cleared before the next is set.
        view.ClearState();
        view.SetState(c.state);
        PastFade();
        EXPECT_EQ(view.GetCommand(), c.command);
        EXPECT_EQ(view.GetState(), c.stateAfter);
    }
}

TEST_F(MenuViewTest, CommandsWaitForTheirLayersAndStatesThirteenAndFourteen) {
    Build();
    PastFade();
    view.SetState(13);
    EXPECT_EQ(view.GetCommand(), -1) << "the officer-to-ruler layer plays backwards first";
    EXPECT_EQ(view.GetState(), 13);
    PastFade();
    EXPECT_EQ(view.GetCommand(), 11);
    EXPECT_EQ(view.GetState(), 11);
    view.ClearState();
    view.SetState(14);
    EXPECT_EQ(view.GetCommand(), 4) << "at once";
    EXPECT_EQ(view.GetState(), 4);
    view.ClearState();
    // State 6 reads back as 4 before any frame has run, unlike 13, which keeps its number until
    // its layer is done. Two layers are skipped to their ends, leaving one to delay the command.
    view.SetState(6);
    EXPECT_EQ(view.GetPreviousState(), 2);
    EXPECT_EQ(view.GetState(), 4);
    EXPECT_TRUE(view.MenuLayer().IsFinished()) << "jumped to its end";
    EXPECT_TRUE(view.RulerLayer().IsFinished());
    EXPECT_EQ(view.GetCommand(), -1) << "the configuration layer still runs";
    PastFade();
    EXPECT_EQ(view.GetCommand(), 4);
}

TEST_F(MenuViewTest, EntryOffsetsTwoAndThreeSwapTheirHighlights) {
    Build();
    PastFade();
    const int32_t want[kMenuEntries] = {0, 1, 3, 2, 4, 5};
    for (int i = 0; i < kMenuEntries; ++i) {
        view.MarkEntry(view.Id() + kMenuEntryIdOffset + i);
        EXPECT_EQ(view.HighlightIndex(), want[i]) << "offset " << i;
    }
    // The first id past the six entries clears the highlight, so the 2 expected after the hover
    // below cannot be left over from the loop.
    view.MarkEntry(view.Id() + kMenuEntryIdOffset + 6);
    EXPECT_EQ(view.HighlightIndex(), -1);
    // Hovering entry 3 shows illustration 2, fading in.
    view.Entry(3).OnMouseEnter();
    EXPECT_EQ(view.HighlightIndex(), 2);
    EXPECT_TRUE(view.Illustration(2).IsVisible());
    EXPECT_FALSE(view.Illustration(3).IsVisible());
    EXPECT_TRUE(view.HoverMarker().IsVisible());
    PastFade();
    EXPECT_EQ(view.Illustration(2).Alpha(), 255);
    // While a state is pending nothing is highlighted anew.
    view.SetState(16);
    // Offset 0 would normally give highlight 0; the 2 kept from the hover shows that the call
    // changed nothing.
    view.MarkEntry(view.Id() + kMenuEntryIdOffset + 0);
    EXPECT_EQ(view.HighlightIndex(), 2);
}

TEST(MenuEntryGating, TheNoContinueFlagAndTheSaveCount) {
    struct Case {
        int32_t noContinue;
        int saves;
        bool want[kMenuEntries];
    };
    // Entry 0 needs both a clear flag and at least one save, entry 1 only the clear flag, and the
    // rest need neither. With the flag set, even three saves leave entry 0 disabled.
    const Case cases[] = {{0, 1, {true, true, true, true, true, true}},
                          {0, 0, {false, true, true, true, true, true}},
                          {1, 3, {false, false, true, true, true, true}},
                          {1, 0, {false, false, true, true, true, true}}};
    for (const Case& c : cases)
        for (int i = 0; i < kMenuEntries; ++i)
            EXPECT_EQ(IsMenuEntryEnabled(i, c.noContinue, c.saves), c.want[i]) << c.noContinue << " " << c.saves << " " << i;
}

TEST_F(MenuViewTest, TheViewGatesItsEntriesByTheFlagAndTheSaveFiles) {
    Build();
    EXPECT_FALSE(view.Entry(0).IsEnabled()) << "no save file";
    EXPECT_TRUE(view.Entry(1).IsEnabled());
    view.Release();
    // The flag and the files change only while the view is released, and the next Build picks them
    // up. This lone file has number 03, so saves need not start at 00.
    std::ofstream(folders.SaveFolder() + "/SaveDat_03.vxr") << "x";
    GetGame().gameFlowNoContinue = 1;
    Build();
    EXPECT_FALSE(view.Entry(0).IsEnabled());
    EXPECT_FALSE(view.Entry(1).IsEnabled());
    EXPECT_TRUE(view.Entry(2).IsEnabled());
    view.Release();
    GetGame().gameFlowNoContinue = 0;
    Build();
    EXPECT_TRUE(view.Entry(0).IsEnabled()) << "one save file counts";
    // A disabled entry's click sets nothing.
}

// Each entry's skin is a run of four pictures (normal, hovered, pressed, disabled): a
// disabled entry shows the fourth of its own run, not a picture that follows it.
TEST_F(MenuViewTest, ADisabledEntryShowsTheDisabledLookOfItsOwnSkin) {
    Build();
    PastFade();
    ASSERT_FALSE(view.Entry(0).IsEnabled()) << "no save file";
    for (int i = 0; i < kMenuEntries; ++i) {
        CButton& b = view.Entry(i);
        // Gating disables only entry 0 here, so the others are disabled by hand to check all six
        // skins.
        b.SetEnabled(false);
        VxRect shown{}, want{};
        CVexorSurface* surface = b.LookSurface(b.CurrentLook(), &shown);
        CVexorSurface* disabled = GetImageSurface(kMenuEntrySkins[static_cast<size_t>(i)] + 3, &want);
        // Without this stop, a missing picture could pass unnoticed, since two null surfaces
        // compare equal.
        ASSERT_NE(disabled, nullptr);
        EXPECT_EQ(surface, disabled) << "entry " << i;
        // Equal surfaces do not prove equal pictures when several lie on one surface, so the
        // position within it is compared too.
        EXPECT_EQ(shown.x, want.x) << "entry " << i;
        EXPECT_EQ(shown.y, want.y) << "entry " << i;
    }
}

}  // namespace
