// The message window: placement, paging, click and automatic advance, touch, the
// questions, rule illustrations, fades and the notice plate, answered inside running
// waits on the virtual clock.
#include <cmath>
#include <span>
#include <string>

#include "frame/Game.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/SpriteScreen.h"
#include "tests/ui/WidgetHarness.h"
#include "ui/widgets/MessageWindow.h"
#include "ui/widgets/WindowMessageService.h"
#include "ui/widgets/Windows.h"

namespace {

// Runs the message window's blocking calls on a virtual clock: a test queues clicks, keys or a
// quit request with a delay, then calls Say, a question or a notice, which runs frames until
// something ends the wait. Input therefore has to be queued before the call that consumes it.
// Return values, elapsed time and recorded sounds show what ended the wait. Window pictures are
// filled with a colour made from their own image id, so one screen pixel identifies the picture on
// top. The fixture sets up the global window, the yes/no owner, the message speed and the
// remembered plate positions, and clears them again for the next test.
uint32_t PlateColour(int32_t id) { return 0xFF000000u | static_cast<uint32_t>(id); }

// Gives the pictures whose size matters their real proportions; ids that match no case become 8 x
// 8. The last range, from 905 up, holds the 76 x 56 pictures.
restools::Image WindowPicture(int32_t id) {
    if (id == 846) return SolidPicture(360, 88, PlateColour(id));
    if (id == kMessageFrameImage) return SolidPicture(972, 212, PlateColour(id));
    if (id == kNamePlateFrameImage) return SolidPicture(116, 40, PlateColour(id));
    if (id == kClickMarkerImage) return SolidPicture(96, 20, PlateColour(id));
    if (id >= kChoiceSkinImage && id < kChoiceSkinImage + 4) return SolidPicture(470, 36, PlateColour(id));
    if (id >= kAutoReadSkinImage && id < kAutoReadSkinImage + 4) return SolidPicture(104, 36, PlateColour(id));
    if (id >= 905) return SolidPicture(76, 56, PlateColour(id));
    return SolidPicture(8, 8, PlateColour(id));
}

// A text of `lines` lines of ten characters each.
std::string Lines(int lines) {
    // The last line has no newline, so Lines(9) is 8 * 11 + 10 = 98 bytes and ends in text, not in
    // an empty tenth line.
    std::string s;
    for (int i = 0; i < lines; ++i) s += i + 1 < lines ? "abcdefghij\n" : "abcdefghij";
    return s;
}

// The display size is a template parameter so that each size gets a fixture type of its own, as
// TEST_F needs a class name.
template <int W, int H>
class MessageWindowFixture : public WidgetHarness {
protected:
    MessageWindowFixture() : WidgetHarness(W, H), root({0, 0, W, H}, 0, nullptr, nullptr) {
        std::vector<restools::Image> pics;
        // The set numbers its pictures by position from 846, so they must be pushed in ascending
        // id order without gaps.
        for (int32_t id = 846; id <= 910; ++id) pics.push_back(WindowPicture(id));
        images.AddSet(83, 846, std::move(pics));
        const restools::Image illustration = SolidPicture(532, 400, 0xFF00C000u);
        // The only illustration in the folder; rule 70 maps to resource 713.
        images.AddResource(713, restools::BuildTextureContainer(std::span<const restools::Image>(&illustration, 1)));
        EXPECT_TRUE(images.Start());
        display_.SetTopView(&root);
        ResetQueryWindowPosition();
        ResetNoticeWindowPosition();
        // Speed 0 never advances by itself, so a test that does not change it ends its waits by
        // input, duration or quitting.
        SetSystemOption(SysOption::MessageSpeed, 0);
        EXPECT_TRUE(window.Create());
        SetMessageWindow(&window);
        // The owner is looked up when a question is asked, not stored, so it follows whichever
        // window is the global one.
        SetYesNoDefaultOwner([]() -> CView* { return GetMessageWindow(); });
    }
    ~MessageWindowFixture() override {
        SetYesNoDefaultOwner(nullptr);
        // The global pointer is cleared while the window still exists; the members are destroyed
        // only after this body.
        SetMessageWindow(nullptr);
        SetSystemOption(SysOption::MessageSpeed, 0);
        ResetQueryWindowPosition();
        ResetNoticeWindowPosition();
    }
    VxPoint Origin() const { return window.GetAbsolutePosition(); }

    // Members are destroyed in reverse order, so the window goes before the images and the root
    // view it was created with.
    CView root;
    WidgetImageFolder images;
    CMesWin window;
};

using MessageWindowTest = MessageWindowFixture<1024, 576>;
using LargeMessageWindowTest = MessageWindowFixture<1920, 1080>;

TEST(MessageWindowGeometry, DefaultRectangleFollowsTheDisplayHeight) {
    struct Case {
        int32_t w, h;
        VxRect want;
    };
    // x centres the 972-pixel window: (1280 - 972) / 2 = 154. The space left below is 0, 20 and
    // 200 pixels at 576, 720 and 1080 lines, but 62 at 700, so y is not simply proportional to the
    // height.
    const Case cases[] = {{1024, 576, {26, 364, 972, 212}},
                          {1280, 720, {154, 488, 972, 212}},
                          {1920, 1080, {474, 668, 972, 212}},
                          {1280, 700, {154, 426, 972, 212}}};
    for (const Case& c : cases) {
        const VxRect r = MessageWindowDefaultRect(c.w, c.h);
        EXPECT_TRUE(r.x == c.want.x && r.y == c.want.y && r.w == c.want.w && r.h == c.want.h) << c.w << "x" << c.h;
    }
}

// After the display changed size the window and its text stand where they belong on the new
// display (a window made for 1920 x 1080 lies below a 576-line display otherwise).
TEST_F(LargeMessageWindowTest, PlacedForASmallerDisplayTheWindowAndItsTextStandOnIt) {
    EXPECT_EQ(window.GetAbsoluteRect().y, 668);
    window.PlaceForDisplay(1024, 576);
    const VxRect r = window.GetAbsoluteRect();
    EXPECT_EQ(r.x, 26);
    EXPECT_EQ(r.y, 364);
    EXPECT_LE(r.y + r.h, 576);
    // The text sprite's rectangle is in screen coordinates, so it compares directly with the
    // window's absolute one; a sprite left at its old place would fall outside.
    const VxRect text = window.TextSprite().Rect();
    EXPECT_GE(text.x, r.x);
    EXPECT_GE(text.y, r.y);
    EXPECT_LE(text.y + text.h, r.y + r.h) << "the text moved with the window";
}

// Variants 0, 1 and 2 stand at the centre, left and right of the 972-pixel window: (972 - 360) / 2
// = 306, so variant 0 is at 26 + 306 = 332. Variants 3 to 5 are the smaller portraits, each
// centred across its larger counterpart: (360 - 252) / 2 = 54, so variant 3 is at 332 + 54 = 386,
// and 109 lines lower. Other variants give an empty rectangle.
TEST(MessageWindowGeometry, PortraitTableAt576And1080Lines) {
    struct Case {
        int32_t h, variant;
        VxRect want;
    };
    // 1024 x 576: the default x is 26, portraits stand at the top; 1920 x 1080: x 474,
    // y (1080 - 567) / 2 = 256.
    const Case cases[] = {
        {576, 0, {332, 0, 360, 512}},   {576, 1, {26, 0, 360, 512}},    {576, 2, {638, 0, 360, 512}},
        {576, 3, {386, 109, 252, 358}}, {576, 4, {80, 109, 252, 358}},  {576, 5, {692, 109, 252, 358}},
        {1080, 0, {780, 256, 360, 512}}, {1080, 1, {474, 256, 360, 512}}, {1080, 2, {1086, 256, 360, 512}},
        {1080, 3, {834, 365, 252, 358}}, {1080, 4, {528, 365, 252, 358}}, {1080, 5, {1140, 365, 252, 358}},
        {576, 6, {0, 0, 0, 0}},         {1080, -1, {0, 0, 0, 0}}};
    for (const Case& c : cases) {
        const VxRect r = MessagePortraitRect(c.variant, c.h == 576 ? 1024 : 1920, c.h);
        EXPECT_TRUE(r.x == c.want.x && r.y == c.want.y && r.w == c.want.w && r.h == c.want.h)
            << c.h << " lines, variant " << c.variant << ": " << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
}

// A full turn is 256 steps and the result is scaled by 256: angle 32 is 45 degrees, 256 * 0.7071 =
// 181.02, which rounds to 181. A null angle gives 0.
TEST(MessageWindowGeometry, SineOfEveryByteAngle) {
    for (int a = 0; a < 256; ++a) {
        const uint8_t angle = static_cast<uint8_t>(a);
        const double exact = 256.0 * std::sin(a * 2.0 * M_PI / 256.0);
        EXPECT_EQ(SineOfByteAngle(&angle), static_cast<int32_t>(std::lround(exact))) << "angle " << a;
    }
    EXPECT_EQ(SineOfByteAngle(nullptr), 0);
}

// The level runs between 0 and 64 but not in a straight line: halfway through it is 48 fading in
// and 16 fading out, where a linear fade would have 32. Both directions add up to 64 at equal
// times, and times past 500 ms stay at the end value.
TEST(MessageWindowGeometry, FadeLevelsAtTheStartMiddleAndEnd) {
    EXPECT_EQ(SpriteFadeLevel(0, true), 0);
    EXPECT_EQ(SpriteFadeLevel(250, true), 48);
    EXPECT_EQ(SpriteFadeLevel(500, true), 64);
    EXPECT_EQ(SpriteFadeLevel(0, false), 64);
    EXPECT_EQ(SpriteFadeLevel(250, false), 16);
    EXPECT_EQ(SpriteFadeLevel(500, false), 0);
    EXPECT_EQ(SpriteFadeLevel(9000, false), 0);
}

TEST(MessageWindowGeometry, AutomaticDelaysAndRuleIllustrations) {
    const int32_t delays[] = {-1, 6000, 3000, 1000, 200, 0};
    for (int s = 0; s < 6; ++s) EXPECT_EQ(MessageAutoDelay(s), delays[s]);
    // Speeds outside 0-5 take the nearest end: below it the -1 that means no automatic advance,
    // above it the zero delay.
    EXPECT_EQ(MessageAutoDelay(-3), -1);
    EXPECT_EQ(MessageAutoDelay(9), 0);
    // The points up to 29 fit one run from 1660 that passes over rules 1 and 10, which have
    // numbers of their own: 9 gives 1668 and 11 gives 1669. From 30 the resource is the rule plus
    // 643, so 70 gives 713; outside 0-70 there is none.
    const std::pair<int32_t, int32_t> rules[] = {{0, 1660}, {1, 1518}, {2, 1661}, {9, 1668}, {10, 1527},
                                                 {11, 1669}, {29, 1687}, {30, 673}, {70, 713}, {71, -1},
                                                 {-1, -1}};
    for (auto [n, res] : rules) EXPECT_EQ(RuleIllustrationResource(n), res) << n;
}

TEST_F(MessageWindowTest, CreatedAtTheDefaultRectangleAndHiddenUntilOpened) {
    EXPECT_TRUE(SamePoint(Origin(), {26, 364}));
    EXPECT_FALSE(window.IsOpen());
    window.Open();
    EXPECT_EQ(display_.ModalView(), &window);
    EXPECT_EQ(display_.ActiveWindow(), &window);
    EXPECT_EQ(window.Priority(), kMessageWindowPriority);
    // Read without a Step in between, so Open itself must have put the frame on the screen.
    EXPECT_TRUE(PixelIs(26 + 4, 364 + 200, PlateColour(kMessageFrameImage)));
    window.Close();
    EXPECT_EQ(display_.ModalView(), nullptr);
    EXPECT_EQ(display_.ActiveWindow(), nullptr);
    Step();
    EXPECT_FALSE(PixelIs(26 + 4, 364 + 200, PlateColour(kMessageFrameImage)));
}

TEST_F(MessageWindowTest, AClickAdvancesWithTheSoundAndKeysWithout) {
    window.Open();
    ClickIn(200, 100, 100);
    const uint32_t start = Now();
    EXPECT_EQ(window.Say("text", true, 0, false), 0);
    EXPECT_GE(Now() - start, 200u);
    EXPECT_EQ(Sounds(), (std::vector<int>{3}));
    const uint32_t keys[] = {platform::vk::Return, platform::vk::Space, platform::vk::Escape};
    for (uint32_t k : keys) {
        // The sound of the earlier click would otherwise still be in the list.
        ClearSounds();
        KeyIn(100, k);
        EXPECT_EQ(window.Say("text", true, 0, false), 0);
        EXPECT_TRUE(Sounds().empty()) << k;
    }
    ClickIn(100, 10, 10, 0, platform::MouseButton::Right);
    EXPECT_EQ(window.Say("text", true, 0, false), 0);
    EXPECT_EQ(Sounds(), (std::vector<int>{3}));
    window.Close();
}

// Speed 5 has a delay of 0, yet the advance waits for a timer tick, so the bound is 100 ms plus
// two frames. The automatic advance plays the same sound 3 as a click.
TEST_F(MessageWindowTest, SpeedFiveAdvancesAtTheFirstTickAndSpeedZeroNever) {
    window.Open();
    SetSystemOption(SysOption::MessageSpeed, 5);
    uint32_t start = Now();
    EXPECT_EQ(window.Say("text", true, 0, false), 0);
    EXPECT_LE(Now() - start, 100u + 2 * kFrameMs);
    EXPECT_EQ(Sounds(), (std::vector<int>{3}));
    SetSystemOption(SysOption::MessageSpeed, 0);
    // Only this click can end the second wait; the elapsed 20 seconds show that speed 0 did not.
    ClickIn(20000, 100, 100);
    start = Now();
    EXPECT_EQ(window.Say("text", true, 0, false), 0);
    EXPECT_GE(Now() - start, 20000u);
    window.Close();
}

TEST_F(MessageWindowTest, AVoiceHoldsTheAutomaticAdvance) {
    window.Open();
    SetSystemOption(SysOption::MessageSpeed, 4);  // 200 ms
    // Stays set during the whole wait, so the 200 ms delay passes without effect and the click at
    // 1500 ms ends the line.
    sound_.voicePlaying = true;
    ClickIn(1500, 100, 100);
    const uint32_t start = Now();
    window.Say("text", true, 0, false);
    EXPECT_GE(Now() - start, 1500u);
    sound_.voicePlaying = false;
    window.Close();
}

TEST_F(MessageWindowTest, ThreePagesWaitThreeTimes) {
    window.Open();
    // Three lines a page: nine lines make three pages, each waiting for its click.
    for (int i = 1; i <= 3; ++i) ClickIn(200u * static_cast<uint32_t>(i), 100, 100);
    const uint32_t start = Now();
    EXPECT_EQ(window.Say(Lines(9).c_str(), true, 0, false), 0);
    EXPECT_EQ(window.ClickWaits(), 3);
    EXPECT_GE(Now() - start, 600u);
    EXPECT_EQ(Sounds(), (std::vector<int>{3, 3, 3}));
    // A closed window draws the first page and does not wait.
    window.Close();
    // No input is queued here, so the call must return by itself; the wait count staying at 3
    // confirms it.
    EXPECT_EQ(window.Say(Lines(9).c_str(), true, 0, false), 0);
    EXPECT_EQ(window.ClickWaits(), 3);
}

TEST_F(MessageWindowTest, EmptyAndNullTextsStillWait) {
    window.Open();
    ClickIn(100, 100, 100);
    EXPECT_EQ(window.Say(nullptr, true, 0, false), 0);
    ClickIn(100, 100, 100);
    EXPECT_EQ(window.Say("", true, 0, false), 0);
    EXPECT_EQ(window.ClickWaits(), 2);
    window.Close();
}

TEST_F(MessageWindowTest, APageTooSmallForOneGlyphEndsTheText) {
    const std::string text = Lines(9);
    CVexorSurface tiny;
    ASSERT_TRUE(tiny.Create(8, 8, &zngl::GetDefaultAllocator()));
    // Nothing fits: the page stops where it started, so paging cannot go on.
    EXPECT_EQ(DrawMessagePage(&tiny, text.c_str()), text.c_str());
    // The window's page holds three of the nine lines.
    CVexorSurface page;
    ASSERT_TRUE(page.Create(kMessageTextRect.w, kMessageTextRect.h, &zngl::GetDefaultAllocator()));
    const char* stop = DrawMessagePage(&page, text.c_str());
    // Each line is ten characters and a newline, so the stop lies just past the third newline and
    // the next page begins with a letter.
    EXPECT_EQ(stop - text.c_str(), 3 * 11);
    EXPECT_EQ(*DrawMessagePage(&page, "abc"), '\0');
}

TEST_F(MessageWindowTest, AClickAfterATouchMoveIsSwallowedOnce) {
    window.Open();
    platform::Event move = MouseEvent(platform::EventType::MouseMove, 300, 400);
    // The mark of a touch move makes the next click count as part of the touch: the one at 200 ms
    // is dropped and the one at 400 ms advances, with a single sound.
    move.fromTouch = true;
    InjectIn(100, move);
    ClickIn(200, 300, 400);
    ClickIn(400, 300, 400);
    const uint32_t start = Now();
    window.Say("text", true, 0, false);
    EXPECT_GE(Now() - start, 400u);
    EXPECT_EQ(Sounds(), (std::vector<int>{3}));
    window.Close();
}

TEST_F(MessageWindowTest, DurationWaitsAndQuittingEndThem) {
    window.Open();
    uint32_t start = Now();
    // With the click wait off, the third argument is the time in milliseconds that the text
    // stands.
    EXPECT_EQ(window.Say("text", false, 300, false), 0);
    EXPECT_GE(Now() - start, 300u);
    EXPECT_LT(Now() - start, 300u + 2 * kFrameMs);
    platform::Event close;
    close.type = platform::EventType::CloseRequest;
    InjectIn(100, close);
    start = Now();
    // The quit request ends the minute-long wait early, and -1 tells the caller that the text did
    // not finish normally.
    EXPECT_EQ(window.Say("text", false, 60000, false), -1);
    EXPECT_LT(Now() - start, 1000u);
    window.Close();
}

TEST_F(MessageWindowTest, QuittingEndsAFadeAtItsEndValue) {
    CVexorSprite s;
    platform::Event close;
    close.type = platform::EventType::CloseRequest;
    InjectIn(100, close);
    const uint32_t start = Now();
    EXPECT_FALSE(FadeSprite(&s, true));
    EXPECT_LT(Now() - start, 300u);
    // A cut-short fade returns false but still sets the final level, 64 in the colour's top byte,
    // so the sprite is not left half faded.
    EXPECT_EQ(s.Colour() >> 24, 64u);
}

TEST_F(MessageWindowTest, AFadeRunsHalfASecond) {
    CVexorSprite s;
    const uint32_t start = Now();
    EXPECT_TRUE(FadeSprite(&s, false));
    EXPECT_GE(Now() - start, 500u);
    EXPECT_LT(Now() - start, 500u + 2 * kFrameMs);
    // After a completed fade-out the sprite is on no screen.
    EXPECT_EQ(s.Screen(), nullptr);
}

TEST_F(MessageWindowTest, TwoChoicesAnswerByButton) {
    // A closed window refuses at once; with no input queued, a wait here could not end.
    EXPECT_EQ(window.AskTwoChoices("which"), -1);  // not open
    window.Open();
    window.SetChoiceCaptions("first", "second");
    const VxPoint o = Origin();
    // The second button starts at (251, 130) in the window and the first at (251, 92); the answer
    // is the button's index.
    ClickIn(100, o.x + 251 + 100, o.y + 130 + 10);
    EXPECT_EQ(window.AskTwoChoices("which"), 1);
    EXPECT_FALSE(window.InChoiceMode());
    EXPECT_FALSE(window.ChoiceButton(0).HasFlag(kViewShown));
    // In a question a click off the buttons is ignored, unlike in Say, where it would advance the
    // text.
    ClickIn(100, 10, 10);  // elsewhere: nothing
    ClickIn(200, o.x + 251 + 100, o.y + 92 + 10);
    EXPECT_EQ(window.AskTwoChoices("which"), 0);
    EXPECT_STREQ(window.ChoiceButton(1).Caption(), "second");
    window.Close();
}

TEST_F(MessageWindowTest, TheAutoReadToggleAdvancesAfterItsDelay) {
    window.Open();
    const VxPoint o = Origin();
    // Switched on during the first wait: the shown time moves 600 ms back, so the text
    // advances about 100 ms later by itself.
    ClickIn(200, o.x + 765 + 50, o.y + 124 + 18);
    const uint32_t start = Now();
    window.Say("text", true, 0, false);
    EXPECT_TRUE(window.AutoReadOn());
    EXPECT_GE(Now() - start, 200u);
    EXPECT_LE(Now() - start, 200u + 100u + 200u + 2 * kFrameMs);
    // Sound 1 belongs to the toggle and sound 3 to the advance that follows, so the toggling click
    // did not advance the text itself.
    EXPECT_EQ(Sounds(), (std::vector<int>{1, 3}));
    // The next text advances 700 ms after it is shown.
    const uint32_t next = Now();
    window.Say("more", true, 0, false);
    EXPECT_GE(Now() - next, 700u);
    EXPECT_LE(Now() - next, 700u + 200u + 2 * kFrameMs);
    // The hold stops the automatic advance while the toggle stays on; a click still ends the line.
    window.SetHold(true);
    ClickIn(3000, 100, 100);
    const uint32_t held = Now();
    window.Say("held", true, 0, false);
    EXPECT_GE(Now() - held, 3000u);
    window.SetHold(false);
    window.Close();
}

TEST_F(MessageWindowTest, ASuspendedWindowIgnoresClicks) {
    window.Open();
    window.SetSuspended(true);
    ClickIn(100, 100, 100);
    KeyIn(150, platform::vk::Return);
    platform::Event close;
    close.type = platform::EventType::CloseRequest;
    // Something has to end the wait once the click and the key are ignored, and -1 shows that it
    // was this request and not one of them.
    InjectIn(1000, close);
    EXPECT_EQ(window.Say("text", true, 0, false), -1);
    window.SetSuspended(false);
    window.Close();
}

TEST_F(MessageWindowTest, AskYesNoAnswersAndLeavesTheWindowClosed) {
    CWindowMessageService service(&window);
    // The service is a local object, so the previous one is put back before the test returns;
    // otherwise the global pointer would outlive it.
    IMessageService* previous = SetMessageService(&service);
    KeyIn(100, 'Y');
    EXPECT_EQ(AskYesNo("question"), 1);
    EXPECT_FALSE(window.IsOpen());
    KeyIn(100, 'N');
    EXPECT_EQ(AskYesNo("question"), 0);
    EXPECT_FALSE(window.IsOpen());
    EXPECT_EQ(display_.ModalView(), nullptr);
    SetMessageService(previous);
}

TEST_F(LargeMessageWindowTest, TheProgramsYesNoOpensOverTheMessageWindow) {
    CWindowMessageService service(&window);
    IMessageService* previous = SetMessageService(&service);
    // The plate stands at (306, 146) in the message window, whose origin is (474, 668) on this
    // display. 306 centres a 360-pixel plate: (972 - 360) / 2.
    const VxPoint at{474 + 306, 668 + 146};
    // The yes button starts at (107, 7) of the plate; adding (38, 28) hits the middle of its 76 x
    // 56 picture.
    ClickIn(100, at.x + 107 + 38, at.y + 7 + 28);
    EXPECT_EQ(AskYesNo("question"), 1);
    EXPECT_TRUE(SamePoint(QueryWindowPosition(), at));
    KeyIn(100, 'N');
    EXPECT_EQ(AskYesNoBySpeaker("question", nullptr), 0);
    EXPECT_FALSE(window.IsOpen());
    SetMessageService(previous);
}

TEST_F(MessageWindowTest, ShowMessageWaitsForAClick) {
    CWindowMessageService service(&window);
    IMessageService* previous = SetMessageService(&service);
    ClickIn(500, 100, 100);
    const uint32_t start = Now();
    ShowMessage("hello", 1, 0);
    EXPECT_GE(Now() - start, 500u);
    // The message opened the closed window for itself and closed it again.
    EXPECT_FALSE(window.IsOpen());
    // A message said while the caller holds the window open leaves it open.
    window.Open();
    ClickIn(100, 100, 100);
    ShowMessageByPersonId(3, "hello");
    EXPECT_TRUE(window.IsOpen());
    window.Close();
    SetMessageService(previous);
}

// A portrait provider that serves one picture for officer 7.
CVexorSurface* g_face = nullptr;
// Hands out the test's own surface without copying it, so the face must live as long as the
// provider is installed. Any other person, or no face, returns false.
bool FaceOf(void*, int32_t person, int32_t, CVexorSurface** s, VxRect* r) {
    if (person != 7 || !g_face) return false;
    *s = g_face;
    *r = {0, 0, g_face->width, g_face->height};
    return true;
}

TEST_F(MessageWindowTest, SpeakersShowTheirPortraitAndName) {
    CVexorSurface face;
    // The face is far smaller than the 360 x 512 portrait, so finding its colour at (126, 300)
    // shows that it was stretched over the rectangle.
    ASSERT_TRUE(face.Create(36, 51, &zngl::GetDefaultAllocator()));
    face.FillRect({0, 0, 36, 51}, 0xFF1020F0u, 0);
    g_face = &face;
    SetPortraitProvider(&FaceOf, nullptr);
    window.Open();
    ClickIn(100, 100, 100);
    window.SayBy(7, 1, "name", "text");
    EXPECT_EQ(window.PortraitPerson(), 7);
    EXPECT_TRUE(window.PortraitSprite().IsVisible());
    EXPECT_TRUE(window.NameSprite().IsVisible());
    EXPECT_TRUE(PixelIs(26 + 100, 300, 0xFF1020F0u));  // portrait variant 1 stands at the window's left
    // Ids outside 0-1499 show no portrait; the given name still stands.
    ClickIn(100, 100, 100);
    // 1500 is the first id past the portrait range.
    window.SayBy(1500, 1, "name", "text");
    EXPECT_EQ(window.PortraitPerson(), -1);
    EXPECT_FALSE(window.PortraitSprite().IsVisible());
    EXPECT_TRUE(window.NameSprite().IsVisible());
    // Without a speaker neither shows.
    ClickIn(100, 100, 100);
    window.Say("text", true, 0, false);
    EXPECT_FALSE(window.NameSprite().IsVisible());
    window.Close();
    // Removed before the local face surface goes out of scope.
    SetPortraitProvider(nullptr, nullptr);
    g_face = nullptr;
}

// The speaker field of an officer record is read as a signed 12-bit number.
TEST(MessageSpeaker, TheIdFieldIsReadAsSignedTwelveBits) {
    // Bits above the low twelve are ignored, so 0x1007 gives 7. Bit 11 is the sign: 0xF801 keeps
    // 0x801 = 2049, and 2049 - 4096 = -2047.
    const struct {
        uint32_t field;
        int32_t id;
    } cases[] = {{0, 0}, {7, 7}, {1499, 1499}, {0x7FF, 2047}, {0x800, -2048}, {0xFFF, -1},
                 {0x1007, 7}, {0xFFFFFFFFu, -1}, {0xABC00005u, 5}, {0xF801u, -2047}};
    for (const auto& c : cases) EXPECT_EQ(SpeakerIdFromField(c.field), c.id) << std::hex << c.field;
}

TEST_F(MessageWindowTest, RuleMessageSeventyShowsItsIllustrationAndSeventyOneNone) {
    CWindowMessageService service(&window);
    IMessageService* previous = SetMessageService(&service);
    OpenRuleMessage();
    EXPECT_TRUE(window.IsOpen());
    // Opening for rules dims what lies behind by one level, and CloseRuleMessage has to take that
    // level off again.
    EXPECT_EQ(window.DimLevels(), 1);
    ClickIn(700, 100, 100);
    SayRuleMessage(70, "rule", nullptr);
    EXPECT_EQ(service.IllustrationResource(), 713);
    // Portrait variant 1's origin (26, 0) + (360, 6).
    EXPECT_TRUE(PixelIs(26 + 360 + 10, 6 + 10, 0xFF00C000u));
    ClickIn(700, 100, 100);
    SayRuleMessage(71, "rule", nullptr);
    // The new rule has no illustration, so the one shown for rule 70 must not stay behind.
    EXPECT_EQ(service.IllustrationResource(), -1);
    EXPECT_TRUE(window.IsOpen());
    // A missing illustration shows none and the text still waits.
    ClickIn(100, 100, 100);
    SayRuleMessage(3, "rule", nullptr);
    EXPECT_EQ(service.IllustrationResource(), -1);
    CloseRuleMessage();
    EXPECT_FALSE(window.IsOpen());
    EXPECT_EQ(window.DimLevels(), 0);
    SetMessageService(previous);
}

TEST_F(MessageWindowTest, ShowMessageWindowPartsHidesAndShows) {
    window.Open();
    Step();
    EXPECT_TRUE(PixelIs(26 + 4, 364 + 200, PlateColour(kMessageFrameImage)));
    ShowMessageWindowParts(false);
    Step();
    EXPECT_FALSE(PixelIs(26 + 4, 364 + 200, PlateColour(kMessageFrameImage)));
    ShowMessageWindowParts(true);
    Step();
    EXPECT_TRUE(PixelIs(26 + 4, 364 + 200, PlateColour(kMessageFrameImage)));
    // Showing the parts again does not bring up the auto-read button with them.
    EXPECT_FALSE(window.AutoReadButton().HasFlag(kViewShown));
    window.Close();
}

// The pixels of a surface, row by row without the padding (empty without a surface).
std::vector<uint32_t> PixelsOf(const CVexorSurface* s) {
    std::vector<uint32_t> v;
    if (!s || !s->pixels) return v;
    // The pitch counts pixels, not bytes, since it is added to a 32-bit pixel pointer. Copying
    // only the width of each row lets surfaces with different padding compare equal.
    for (int32_t y = 0; y < s->height; ++y)
        v.insert(v.end(), s->pixels + static_cast<std::size_t>(y) * s->pitch,
                 s->pixels + static_cast<std::size_t>(y) * s->pitch + s->width);
    return v;
}

// Create leaves the pictures undrawn (set 83's sheet stays packed: the title screen never
// shows the window); every way of showing the window or a part of it draws them first,
// the same as a window that drew them at once.
TEST_F(MessageWindowTest, ThePicturesAreDrawnWhenTheWindowIsFirstShown) {
    // These checks come before the eager window is made, because painting that one unpacks the
    // sheet both windows share.
    EXPECT_FALSE(window.PicturesPainted());
    EXPECT_FALSE(ImageSheetUnpacked(kMessageFrameImage)) << "Create unpacked the sheet";
    CMesWin eager;
    ASSERT_TRUE(eager.Create(nullptr, kMessageWindowId + 0x10));
    eager.PaintPictures();
    EXPECT_TRUE(ImageSheetUnpacked(kMessageFrameImage));
    ASSERT_EQ(PixelsOf(eager.FrameSurface()).front(), PlateColour(kMessageFrameImage));

    // Each way is a plain function pointer, which the lambdas below convert to because they
    // capture nothing.
    struct Way {
        const char* name;
        void (*show)(CMesWin&);
    };
    const Way ways[] = {
        {"Open", [](CMesWin& w) { w.Open(); }},
        {"SetVisible", [](CMesWin& w) { w.SetVisible(true); }},
        {"ShowParts", [](CMesWin& w) { w.ShowParts(true); }},
        {"SetChoiceCaptions", [](CMesWin& w) { w.SetChoiceCaptions("a", "b"); }},
        {"SetSpeaker", [](CMesWin& w) { w.SetSpeaker(-1, 0, "name", false); }},
    };
    // Each way gets a new window, since the pictures stay painted after the first showing and
    // would hide a way that forgets to draw them.
    for (const Way& way : ways) {
        CMesWin w;
        ASSERT_TRUE(w.Create(nullptr, kMessageWindowId + 0x20));
        EXPECT_FALSE(w.PicturesPainted()) << way.name;
        way.show(w);
        EXPECT_TRUE(w.PicturesPainted()) << way.name;
        EXPECT_EQ(PixelsOf(w.FrameSurface()), PixelsOf(eager.FrameSurface())) << way.name;
        EXPECT_EQ(PixelsOf(w.NamePlateFrameSurface()), PixelsOf(eager.NamePlateFrameSurface())) << way.name;
        EXPECT_EQ(PixelsOf(w.MarkerSurface()), PixelsOf(eager.MarkerSurface())) << way.name;
        for (int n = 0; n < kButtonStates; ++n) {
            EXPECT_EQ(PixelsOf(w.ChoiceButton(0).GetStateSurface(n)), PixelsOf(eager.ChoiceButton(0).GetStateSurface(n)))
                << way.name << " choice state " << n;
            EXPECT_EQ(PixelsOf(w.AutoReadButton().GetStateSurface(n)), PixelsOf(eager.AutoReadButton().GetStateSurface(n)))
                << way.name << " auto-read state " << n;
        }
        // Not every way opens the window, so it is closed only where it was opened.
        if (w.IsOpen()) w.Close();
    }
    // On screen: the fixture's window opened at last shows its frame.
    window.Open();
    EXPECT_TRUE(PixelIs(26 + 4, 364 + 200, PlateColour(kMessageFrameImage)));
    window.Close();
}

TEST_F(MessageWindowTest, NoFrameStepOpensAndClosesWithoutAFrame) {
    window.SetNoFrameStep(true);
    const uint64_t frames = GetFrameCount();
    window.Open();
    // Neither a click wait nor a duration is asked for, so the line is drawn and the call returns
    // with no frame run.
    window.Say("text", false, 0, false);
    window.Close();
    EXPECT_EQ(GetFrameCount(), frames);
    window.SetNoFrameStep(false);
}

// Opens a nested notice from a view timer and records the priority base inside each.
class NestingProbe : public CView {
public:
    // Timer 1 opens a nested notice, whose own wait lets timer 2 fire 50 ms later while both
    // notices stand. Timer 2 then records the priority of the inner one, which is the modal view
    // at that moment.
    void OnTimer(uint32_t id, uint32_t) override {
        // Stopped first: ShowNoticeWindow blocks and runs frames, and a timer still going would
        // enter this method again and open notice after notice.
        StopViewTimer(id, this);
        bases.push_back(MessagePriorityBase());
        if (id == 1) {
            SetViewTimer(this, 2, 50);
            ShowNoticeWindow(nullptr, "inner");
        } else if (CView* m = GetDisplayManager()->ModalView()) {
            priorities.push_back(m->Priority());
        }
    }
    std::vector<int32_t> bases;
    std::vector<int32_t> priorities;
};

TEST_F(LargeMessageWindowTest, NestedNoticesStackByTenAndEnterClosesThem) {
    NestingProbe probe;
    SetViewTimer(&probe, 1, 100);
    // The Return at 300 ms closes the inner notice and the one at 600 ms the outer, so the outer
    // call takes at least 600 ms.
    KeyIn(300, platform::vk::Return);
    KeyIn(600, platform::vk::Return);
    const uint32_t start = Now();
    ShowNoticeWindow(nullptr, "outer");
    EXPECT_GE(Now() - start, 600u);
    // Each open notice adds 10 to the base: 10 inside the outer, 20 inside the inner, and 0 again
    // when both are closed.
    EXPECT_EQ(probe.bases, (std::vector<int32_t>{10, 20}));
    EXPECT_EQ(probe.priorities, (std::vector<int32_t>{kMessageWindowPriority + 20 + 1}));
    EXPECT_EQ(MessagePriorityBase(), 0);
    EXPECT_EQ(display_.ModalView(), nullptr);
    // Each notice must give back its hold on the picture set when it closes.
    EXPECT_EQ(GetImageSetRefCount(83), 1);  // only the global window's
}

TEST_F(LargeMessageWindowTest, TheNoticeRemembersWhereItWasLeft) {
    // (-1, -1) stands for no remembered place, in which case the default offset is used.
    EXPECT_TRUE(SamePoint(NoticeWindowPosition(), {-1, -1}));
    KeyIn(100, platform::vk::Return);
    ShowNoticeWindow(nullptr, "first");
    EXPECT_TRUE(SamePoint(NoticeWindowPosition(), kQueryDefaultOffset));
    // A click outside moves the plate so that the point lands at (180, 64) of it.
    ClickIn(100, 600, 300);
    KeyIn(300, platform::vk::Return);
    ShowNoticeWindow(nullptr, "second");
    // Positions are kept relative to the message window at (474, 668): x is 600 - 180 - 474 = -54
    // and y is 300 - 64 - 668 = -432. Negative values are valid and only mean left of and above
    // its corner.
    const VxPoint moved{600 - 180 - 474, 300 - 64 - 668};
    EXPECT_TRUE(SamePoint(NoticeWindowPosition(), moved));
    KeyIn(100, platform::vk::Return);
    // A null text still opens the notice and waits for the key, and the remembered place is kept.
    ShowNoticeWindow(nullptr, nullptr);
    EXPECT_TRUE(SamePoint(NoticeWindowPosition(), moved));
}

}  // namespace

namespace {

// The window's event fields: with their defaults nothing changes; while an event plays
// they fast-forward, skip and hold lines.
TEST_F(MessageWindowTest, FastForwardMovesALineOnOnlyWhileAnEventPlays) {
    window.Open();
    window.SetEventSkipState(1);  // no event playing: the line waits for its click
    ClickIn(3000, 100, 100);
    uint32_t start = Now();
    EXPECT_EQ(window.Say("text", true, 0, false), 0);
    EXPECT_GE(Now() - start, 3000u);
    // The skip state set above takes effect now; no input is queued, so the line can move on only
    // by fast-forward.
    window.SetEventPlaying(true);
    start = Now();
    EXPECT_EQ(window.Say("text", true, 0, false), 0);
    EXPECT_LE(Now() - start, kFastForwardMs + 100u + 2 * kFrameMs);
    // The skip option off: the player's click again.
    window.SetSkipOption(false);
    ClickIn(3000, 100, 100);
    start = Now();
    EXPECT_EQ(window.Say("text", true, 0, false), 0);
    EXPECT_GE(Now() - start, 3000u);
    EXPECT_FALSE(window.FastForwarding());
    // The event fields go back to their defaults so that Close runs as it would outside an event.
    window.SetSkipOption(true);
    window.SetEventSkipState(0);
    window.SetEventPlaying(false);
    window.Close();
}

TEST_F(MessageWindowTest, ASkippedEventsLineEndsAtOnce) {
    window.Open();
    window.SetEventPlaying(true);
    // Together with a playing event this ends the line without input, within two frames and
    // without the fast-forward delay.
    window.SetSkippedMark(true);
    const uint32_t start = Now();
    EXPECT_EQ(window.Say("text", true, 0, false), 0);
    EXPECT_LE(Now() - start, 2 * kFrameMs);
    window.SetSkippedMark(false);
    window.SetEventPlaying(false);
    window.Close();
}

TEST_F(MessageWindowTest, NoInputPassesWhileTheSkipQuestionStands) {
    window.Open();
    window.SetQuestionMark(true);
    ClickIn(100, 100, 100);
    KeyIn(150, platform::vk::Return);
    platform::Event close;
    close.type = platform::EventType::CloseRequest;
    InjectIn(1000, close);
    // The click and the key come first and would give 0; -1 shows that both were held back and
    // only the quit request got through.
    EXPECT_EQ(window.Say("text", true, 0, false), -1);
    window.SetQuestionMark(false);
    window.Close();
}

TEST_F(MessageWindowTest, AClickOverTheSkipViewDoesNotAdvanceALine) {
    window.Open();
    // Over the skip view a click belongs to it; a key still advances the line.
    window.SetPointerOverSkipView(true);
    ClickIn(100, 100, 100);
    KeyIn(1000, platform::vk::Return);
    const uint32_t start = Now();
    EXPECT_EQ(window.Say("text", true, 0, false), 0);
    // A result near 100 ms would mean that the click had advanced the line; the wait lasts until
    // the key.
    EXPECT_GE(Now() - start, 1000u);
    window.SetPointerOverSkipView(false);
    window.Close();
}

TEST_F(MessageWindowTest, ModeWordOneOpensWithoutTakingTheModalViewOrWaiting) {
    CView other({0, 0, 100, 100}, 0, &root, nullptr);
    display_.SetModalView(&other);
    window.SetModeWord(1);
    window.Open();
    // In this mode Open leaves the modal view with its holder and does not become the active
    // window either.
    EXPECT_EQ(display_.ModalView(), &other);
    EXPECT_NE(display_.ActiveWindow(), &window);
    window.SetModeWord(0);
    window.Close();
    // The other view is local, so the display must let go of it before it is destroyed.
    display_.SetModalView(nullptr);
}

TEST_F(MessageWindowTest, EscapeAnswersNoToAYesNoQuestion) {
    CWindowMessageService service(&window);
    IMessageService* previous = SetMessageService(&service);
    KeyIn(100, platform::vk::Escape);
    KeyIn(5000, 'Y');  // reached only when Escape did not answer
    const uint32_t start = Now();
    EXPECT_EQ(AskYesNo("question"), 0);
    EXPECT_LT(Now() - start, 1000u);
    EXPECT_EQ(display_.ModalView(), nullptr);
    SetMessageService(previous);
}

}  // namespace

namespace {

// The question in a window of the caller's own: it stands over that window (not the
// global one), a closed window is opened for it and closed again, and a window never
// created answers no at once.
TEST_F(LargeMessageWindowTest, AskYesNoInAsksInTheCallersOwnWindow) {
    CMesWin own;
    ASSERT_TRUE(own.Create());
    // Moved away from the default rectangle, so a question placed over the global window would
    // miss the expected point.
    own.SetRect({100, 100, 972, 212});
    own.Open(kMessageWindowPriority + 0x1000, true);
    const VxPoint at{100 + 306, 100 + 146};
    ClickIn(100, at.x + 107 + 38, at.y + 7 + 28);  // its yes button
    EXPECT_EQ(own.AskYesNoIn("question"), 1);
    EXPECT_TRUE(SamePoint(QueryWindowPosition(), at));
    EXPECT_TRUE(own.IsOpen());  // it was open before: it stays open
    EXPECT_FALSE(window.IsOpen());
    own.Close();
    // The first question left its place behind; the next one starts without it.
    ResetQueryWindowPosition();
    KeyIn(100, platform::vk::Escape);
    EXPECT_EQ(own.AskYesNoIn("question"), 0);
    EXPECT_FALSE(own.IsOpen());  // opened for the question only
    EXPECT_EQ(display_.ModalView(), nullptr);
    own.Destroy();
    CMesWin never;
    const uint64_t frames = GetFrameCount();
    // With no input queued, this returns only because the window was never created; the unchanged
    // frame count shows that it did not wait at all.
    EXPECT_EQ(never.AskYesNoIn("question"), 0);
    EXPECT_EQ(GetFrameCount(), frames);
}

}  // namespace
