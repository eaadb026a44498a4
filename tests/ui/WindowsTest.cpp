// The yes/no and notice windows and the error box, answered inside running waits.
#include <cstring>
#include <string>

#include "frame/MessagePump.h"
#include "graphics/view/Window.h"
#include "platform/Platform.h"
#include "tests/ui/WidgetHarness.h"
#include "ui/widgets/Windows.h"

namespace {

// Answers modal windows with input queued before the blocking call. A waiting case injects events
// at virtual times, then enters RunYesNoWindow or WaitModalResult, whose frames advance the clock
// until those events arrive. The fixture supplies a root view, an owner at priority 10 and the
// pictures of set 83. The place where a question was last left outlives its window, so the fixture
// resets it at both ends to keep the cases independent. The error box is tested apart, through the
// list kept by the headless video system.
class QueryWindowTest : public WidgetHarness {
protected:
    QueryWindowTest() : root({0, 0, kW, kH}, 0, nullptr, nullptr), owner({100, 50, 500, 300}, 10, nullptr, nullptr) {
        std::vector<restools::Image> pics;
        // Picture 846 is the 360 by 88 plate, the others are 76 by 56 buttons. The id is the
        // colour: 905 and 908 end in bytes 0x89 and 0x8C, which differ by 3, just beyond the
        // tolerance of PixelIs.
        for (int32_t id = 846; id <= 910; ++id) pics.push_back(SolidPicture(id == 846 ? 360 : 76, id == 846 ? 88 : 56,
                                                                             0xFF000000u | static_cast<uint32_t>(id)));
        images.AddSet(83, 846, std::move(pics));
        EXPECT_TRUE(images.Start());
        display_.SetTopView(&root);
        ResetQueryWindowPosition();
    }
    ~QueryWindowTest() override { ResetQueryWindowPosition(); }
    // Where the yes and no buttons of a window at p are.
    static VxPoint Yes(VxPoint p) { return {p.x + 107 + 38, p.y + 7 + 28}; }
    // The centre of a 76 by 56 picture placed at (177, 7). The yes picture covers columns 107 to
    // 182, so the two overlap by six columns; centres 145 and 215 stay clear of that strip.
    static VxPoint No(VxPoint p) { return {p.x + 177 + 38, p.y + 7 + 28}; }
    CView root;
    CWindow owner;
    WidgetImageFolder images;
};

TEST_F(QueryWindowTest, FirstQuestionByTheOwnerThenWhereItWasLeft) {
    const VxPoint first{100 + 306, 50 + 146};
    const VxPoint yes = Yes(first);
    ClickIn(100, yes.x, yes.y, 50);
    EXPECT_TRUE(RunYesNoWindow(&owner));
    EXPECT_TRUE(SamePoint(QueryWindowPosition(), first));
    EXPECT_EQ(Sounds(), (std::vector<int>{1}));
    EXPECT_EQ(GetImageSetRefCount(83), 0);  // released with the window
    // Dragged by its plate to the left, then answered no.
    MoveIn(100, first.x + 10, first.y + 70);
    // Offset (10, 70) is left of the buttons and below their last row, 62, so the press takes hold
    // of the plate. The pointer then travels (-200, -50), and the window with it, from (406, 196)
    // to (206, 146).
    InjectIn(100, MouseEvent(platform::EventType::MouseDown, first.x + 10, first.y + 70));
    MoveIn(150, first.x - 190, first.y + 20);
    InjectIn(200, MouseEvent(platform::EventType::MouseUp, first.x - 190, first.y + 20));
    const VxPoint moved{first.x - 200, first.y - 50};
    const VxPoint no = No(moved);
    ClearSounds();
    // Sent after the release at 200 ms. The point (421, 181) lies above the window's first place,
    // so it can only hit the button if the drag took effect.
    ClickIn(300, no.x, no.y);
    EXPECT_FALSE(RunYesNoWindow(&owner));
    EXPECT_EQ(Sounds(), (std::vector<int>{3}));
    EXPECT_TRUE(SamePoint(QueryWindowPosition(), moved));
    // The next question opens where the last was left.
    const VxPoint again = Yes(moved);
    ClickIn(100, again.x, again.y);
    EXPECT_TRUE(RunYesNoWindow(&owner));
}

TEST_F(QueryWindowTest, KeysAndTheRightButtonAnswer) {
    struct Case {
        const char* what;
        uint32_t key;  // 0: a right click instead
        bool answer;
        int sound;
    };
    const Case cases[] = {{"Y", 'Y', true, 1}, {"N", 'N', false, 3}, {"right click", 0, false, 3}};
    for (const Case& c : cases) {
        ClearSounds();
        // The right click at (10, 10) is far outside the window at (406, 196), yet it answers no;
        // a left click there would move the window instead.
        if (c.key) KeyIn(100, c.key);
        else ClickIn(100, 10, 10, 0, platform::MouseButton::Right);
        EXPECT_EQ(RunYesNoWindow(&owner), c.answer) << c.what;
        EXPECT_EQ(Sounds(), (std::vector<int>{c.sound})) << c.what;
    }
}

TEST_F(QueryWindowTest, DragsStayInsideTheLimits) {
    const VxPoint at{406, 196};
    MoveIn(100, at.x + 10, at.y + 70);
    InjectIn(100, MouseEvent(platform::EventType::MouseDown, at.x + 10, at.y + 70));
    MoveIn(150, -500, -500);
    InjectIn(200, MouseEvent(platform::EventType::MouseUp, -500, -500));
    // A key answers wherever the window ended up, so a wrong limit shows as a wrong position and
    // not as a missed button.
    KeyIn(300, 'Y');
    EXPECT_TRUE(RunYesNoWindow(&owner));
    // Unlimited, the drag would end at (-510, -570). The window may leave the screen by 64 columns
    // on the left but by nothing at the top.
    EXPECT_TRUE(SamePoint(QueryWindowPosition(), {-64, 0}));
    MoveIn(100, 20, 70);
    // With the window at (-64, 0) this is plate offset (84, 70), again below the buttons. The far
    // limit works out at (740, 510), so part of the window stays on screen.
    InjectIn(100, MouseEvent(platform::EventType::MouseDown, 20, 70));
    MoveIn(150, 5000, 5000);
    InjectIn(200, MouseEvent(platform::EventType::MouseUp, 5000, 5000));
    KeyIn(300, 'Y');
    EXPECT_TRUE(RunYesNoWindow(&owner));
    EXPECT_TRUE(SamePoint(QueryWindowPosition(), {kW - 360 + 76, kH - 88 + 22}));
}

TEST_F(QueryWindowTest, AClickOutsideMovesTheWindowWithoutAnswering) {
    ClickIn(100, 200, 100);
    // The click becomes the centre of the 360 by 88 plate: (200, 100) gives (20, 56). The second
    // click is aimed from there and answers.
    const VxPoint moved{200 - 180, 100 - 44};
    const VxPoint yes = Yes(moved);
    ClickIn(300, yes.x, yes.y);
    EXPECT_TRUE(RunYesNoWindow(&owner));
    EXPECT_TRUE(SamePoint(QueryWindowPosition(), moved));
}

TEST_F(QueryWindowTest, AHiddenOwnerOrNoneCentresTheWindow) {
    owner.SetVisible(false);
    KeyIn(100, 'Y');
    EXPECT_TRUE(RunYesNoWindow(&owner));
    EXPECT_TRUE(SamePoint(QueryWindowPosition(), {(kW - 360) / 2, (kH - 88) / 2}));
    // Without this the second question would reopen at the remembered place, which is the same
    // point, and the case without an owner would prove nothing.
    ResetQueryWindowPosition();
    KeyIn(100, 'N');
    EXPECT_FALSE(RunYesNoWindow(nullptr));
    EXPECT_TRUE(SamePoint(QueryWindowPosition(), {(kW - 360) / 2, (kH - 88) / 2}));
}

TEST_F(QueryWindowTest, QuittingAnswersNo) {
    platform::Event close;
    close.type = platform::EventType::CloseRequest;
    InjectIn(100, close);
    EXPECT_FALSE(RunYesNoWindow(&owner));
    EXPECT_EQ(display_.ModalView(), nullptr);
    EXPECT_EQ(display_.ActiveWindow(), nullptr);
}

TEST_F(QueryWindowTest, TheYesNoWindowIsShownOverItsOwner) {
    CYNWindow w;
    ASSERT_TRUE(w.Create({406, 196}, &owner));
    EXPECT_EQ(display_.ModalView(), &w);
    EXPECT_EQ(display_.ActiveWindow(), &w);
    EXPECT_EQ(w.Priority(), 11);
    EXPECT_EQ(w.YesButton().Priority(), 12);
    EXPECT_EQ(w.Id(), 0x300);
    // Pixels are read from the presented frame, so one must be drawn after Create.
    Step();
    EXPECT_TRUE(PixelIs(406 + 2, 196 + 2, 0xFF000000u | 846));  // the plate
    EXPECT_TRUE(PixelIs(406 + 107 + 5, 196 + 7 + 5, 0xFF000000u | 908));
    EXPECT_TRUE(PixelIs(406 + 177 + 5, 196 + 7 + 5, 0xFF000000u | 905));
    w.Close();
    EXPECT_EQ(display_.ModalView(), nullptr);
}

TEST_F(QueryWindowTest, TheNoticeWindowClosesWithItsButtonOrEnter) {
    const int32_t ownerPriority = 40;
    CNoticeWindow n;
    ASSERT_TRUE(n.Create({-1, -1}, &ownerPriority));
    EXPECT_EQ(n.Id(), 0xF01);
    EXPECT_EQ(n.Priority(), 41);
    const VxPoint at = n.Position();
    EXPECT_TRUE(SamePoint(at, {(kW - 360) / 2, (kH - 88) / 2}));
    // The button's corner is at (142, 7) of the plate; this point is 30 columns and 20 rows inside
    // it.
    ClickIn(100, at.x + 142 + 30, at.y + 7 + 20);
    EXPECT_EQ(WaitModalResult(1), 1);
    EXPECT_TRUE(n.Closed());
    n.Close();
    ASSERT_TRUE(n.Create({-1, -1}, nullptr));
    ClickIn(100, 30, 30);  // outside: the point lands at (180, 64) of the plate
    // Comes after the click, which only moves the window: the wait is still running at 200 ms and
    // Enter ends it.
    KeyIn(200, platform::vk::Return);
    EXPECT_EQ(WaitModalResult(1), 1);
    EXPECT_TRUE(SamePoint(n.Position(), {30 - 180, 30 - 64}));
    n.Close();
}

TEST(ErrorBoxTest, TextIsCutAt1023BytesWithoutSplittingACharacter) {
    auto& video = static_cast<platform::HeadlessVideoSystem&>(platform::Video());
    // The list may already hold boxes shown by earlier tests, so the new ones are counted from
    // here.
    const size_t before = video.ShownErrorBoxes().size();
    std::string text(2000, 'x');
    ShowErrorBox("%s", text.c_str());
    std::string sjis(1022, 'x');
    sjis += "\x88\xA0";  // a character over bytes 1022 and 1023
    // The text is 1025 bytes long. A plain cut at 1023 would keep the first byte of the pair
    // alone, so the whole character goes and 1022 bytes remain; the "!" must not move up into the
    // gap. The caption does not count towards the limit.
    ShowErrorBox("%s!", sjis.c_str());
    ShowErrorBox("code %d", 42);
    ASSERT_EQ(video.ShownErrorBoxes().size(), before + 3);
    const std::string caption = "Vexor 実行エラー: ";
    EXPECT_EQ(video.ShownErrorBoxes()[before], caption + std::string(1023, 'x'));
    EXPECT_EQ(video.ShownErrorBoxes()[before + 1], caption + std::string(1022, 'x'));
    EXPECT_EQ(video.ShownErrorBoxes()[before + 2], caption + "code 42");
}

}  // namespace
