// The button family and the button group, driven through the headless input queue.
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/HeapAllocator.h"
#include "graphics/Surface.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/text/BitmapFont.h"
#include "graphics/view/ButtonSkin.h"
#include "tests/ui/WidgetHarness.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/controls/GroupButton.h"

namespace {

// A solid colour per image id, so a sprite's picture tells its id.
uint32_t ColourOf(int32_t id) { return 0xFF000000u | static_cast<uint32_t>(id & 0xFF) << 16 | 0x4000u | 0x20u; }

std::vector<restools::Image> ImageRun(int32_t first, int32_t last, uint32_t w = 40, uint32_t h = 20) {
    std::vector<restools::Image> v;
    for (int32_t id = first; id <= last; ++id) v.push_back(SolidPicture(w, h, ColourOf(id)));
    return v;
}

// The root of a screen: records the hint line.
class HintRoot : public CView {
public:
    using CView::CView;
    std::vector<std::string> hints;
    std::vector<ViewNotification> events;
    void SetHint(const char* text) override { hints.emplace_back(text ? text : "(null)"); }
    void OnEvent(const ViewNotification& n) override { events.push_back(n); }
    int Clicks(int32_t id) const {
        int k = 0;
        for (const auto& e : events) k += e.Is(ViewNotify::Click) && e.id == id;
        return k;
    }
};

class ButtonsTest : public WidgetHarness {
protected:
    ButtonsTest() : root({0, 0, kW, kH}, 0, nullptr, nullptr) {
        images.AddSet(80, 783, ImageRun(783, 791, 8, 8));
        images.AddSet(83, 820, ImageRun(820, 910));
        EXPECT_TRUE(images.Start());
        EXPECT_EQ(LoadImageSet(80), 1);
        EXPECT_EQ(LoadImageSet(83), 1);
        display_.SetTopView(&root);
        // A font with one solid glyph, 'A' (10 x 20 at size 0).
        restools::FontSizeSource size;
        size.cellWidth = 10;
        size.cellHeight = 20;
        size.bitsPerPixel = 1;
        size.glyphs['A'] = std::vector<uint8_t>(200, 255);
        EXPECT_TRUE(LoadBitmapFontFromBytes(restools::BuildBitmapFont(std::span<const restools::FontSizeSource>(&size, 1))));
    }
    ~ButtonsTest() override {
        UnloadBitmapFont();
        ReleaseImageSet(83);
        ReleaseImageSet(80);
    }
    uint32_t ShownColour(const CButton& b) const {
        const CVexorSprite* s = b.Sprite();
        if (!s || !s->Surface()) return 0;
        return *s->Surface()->PixelAt(s->SourceRect().x + 1, s->SourceRect().y + 1);
    }
    HintRoot root;
    WidgetImageFolder images;
    zngl::CHeapAllocator heap;
};

TEST_F(ButtonsTest, StatesFollowTheFlagsTable) {
    CVexorButton b;
    b.SetAllocator(&heap);
    InitViewInParent(&b, 7, 1, &root, {100, 100, 40, 20});
    b.SetImages({900, 901, 902, 903, 904, 905});
    struct Case {
        uint32_t set;
        bool enabled;
        int state;
    };
    const Case cases[] = {
        {0, true, 0},
        {kViewHovered, true, 1},
        {kViewPressed, true, 2},
        {kViewPressed | kViewHovered, true, 3},
        {0, false, 4},
        {kViewHovered, false, 5},
        {kViewToggle | kViewChecked, true, 2},  // a checked toggle, not hovered
        {kViewToggle | kViewChecked | kViewHovered, true, 3},
        {kViewToggle | kViewPressed, true, 0},  // toggles show their checked state only
    };
    for (const Case& c : cases) {
        b.SetFlags(kViewHovered | kViewPressed | kViewChecked | kViewToggle, false);
        b.SetFlags(c.set, true);
        b.SetEnabled(c.enabled);
        b.Refresh();
        EXPECT_EQ(CVexorButton::StateIndex(b.CurrentLook()), c.state) << std::hex << c.set;
        EXPECT_EQ(ShownColour(b), ColourOf(900 + c.state)) << std::hex << c.set;
    }
    // The list skin shares pictures: disabled shows 835, no longer the pressed 834.
    CButton plain({200, 100, 40, 20}, 1, &root, &heap);
    plain.CreateSprite({0, 0, 40, 20});
    EXPECT_EQ(SetPlainButtonSkin(&plain, 832), 6);
    plain.SetEnabled(false);
    EXPECT_EQ(ShownColour(plain), ColourOf(835));
    b.Release();
}

TEST_F(ButtonsTest, PressesSoundAndClick) {
    CVexorButton b;
    InitViewInParent(&b, 7, 1, &root, {100, 100, 40, 20});
    ClickNow(110, 110);
    EXPECT_EQ(Sounds(), (std::vector<int>{1}));
    EXPECT_EQ(root.Clicks(7), 1);
    ClearSounds();
    b.SetEnabled(false);  // a disabled press: the refusal sound, no click
    ClickNow(110, 110);
    EXPECT_EQ(Sounds(), (std::vector<int>{5}));
    EXPECT_EQ(root.Clicks(7), 1);
    ClearSounds();
    b.SetEnabled(true);  // a silent press lasts one press
    b.SetFlags(kViewSilentPress, true);
    ClickNow(110, 110);
    ClickNow(110, 110);
    EXPECT_EQ(Sounds(), (std::vector<int>{1}));
    EXPECT_EQ(root.Clicks(7), 3);
    EXPECT_FALSE(b.HasFlag(kViewSilentPress));
    EXPECT_EQ(b.AutoRepeatDelay(), 500u);
    EXPECT_EQ(b.AutoRepeatInterval(), 100u);
    b.Release();
}

TEST_F(ButtonsTest, MissingImagesLeaveTheStateAndIgnoreBadIndexes) {
    CVexorButton b;
    InitViewInParent(&b, 7, 1, &root, {100, 100, 40, 20});
    b.SetImages({900, 4000, -1, 902, 903, 904});
    EXPECT_NE(b.GetStateSurface(0), nullptr);
    EXPECT_EQ(b.GetStateSurface(1), nullptr);  // no loaded set holds 4000
    EXPECT_EQ(b.GetStateSurface(2), nullptr);
    EXPECT_EQ(b.StateImageId(1), 4000);
    b.SetStateSurface(6, b.GetStateSurface(0), nullptr);  // ignored
    b.ShowState(9);
    EXPECT_EQ(b.GetStateSurface(6), nullptr);
    VxRect r;
    b.SetStateSurface(2, b.GetStateSurface(0, &r), nullptr);  // the whole surface
    b.GetStateSurface(2, &r);
    EXPECT_EQ(r.w, b.GetStateSurface(0)->width);
    b.Release();
}

TEST_F(ButtonsTest, CaptionsAreCutWithoutSplittingACharacter) {
    CVexorStrButton b;
    ASSERT_TRUE(b.Create(&root, 9, 1, {10, 10, 200, 36}, &heap));
    std::string longText(300, 'A');
    b.SetText(longText.c_str());
    EXPECT_EQ(std::strlen(b.Caption()), 256u);
    std::string kanji(255, 'A');
    kanji += "\x88\xA0";  // a double-byte character at bytes 255 and 256
    kanji += "AAAA";
    b.SetText(kanji.c_str());
    EXPECT_EQ(std::strlen(b.Caption()), 255u);
    b.SetText(nullptr);
    EXPECT_STREQ(b.Caption(), "");
    std::string lone(10, 'A');
    lone += '\x88';  // a lone lead byte at the end
    b.SetText(lone.c_str());
    EXPECT_EQ(std::strlen(b.Caption()), 11u);
    b.Release();
}

TEST_F(ButtonsTest, PressedCaptionMovesByItsOffset) {
    CVexorStrButton b;
    ASSERT_TRUE(b.Create(&root, 9, 1, {10, 10, 100, 36}, &heap));
    b.SetTextColours({0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u});
    b.SetText("A", nullptr, 0);  // left, centred vertically: rows 8 to 27
    auto inked = [&](int state, int x, int y) {
        const uint32_t p = *b.GetStateSurface(state)->PixelAt(x, y);
        return (p & 0x00FFFFFFu) == 0x00FF0000u;
    };
    EXPECT_TRUE(inked(0, 0, 8));
    EXPECT_FALSE(inked(0, 0, 7));
    EXPECT_FALSE(inked(2, 1, 8));  // pressed: moved by (2, 1)
    EXPECT_TRUE(inked(2, 2, 9));
    EXPECT_TRUE(inked(3, 2, 9));
    EXPECT_TRUE(inked(1, 0, 8));  // hovered: no offset by default
    b.SetHoveredOffset({1, 0});
    b.SetText("A", nullptr, 0);
    EXPECT_TRUE(inked(1, 1, 8));
    EXPECT_FALSE(inked(1, 0, 8));
    // Shown on the display: hovering and pressing show the drawn states.
    MoveIn(0, 15, 20);
    Step();
    InjectIn(0, MouseEvent(platform::EventType::MouseDown, 15, 20));
    Step(2);
    EXPECT_TRUE(PixelIs(12, 19, 0xFFFF0000u));  // (2, 9) of state 3
    b.Release();
}

// A centred caption of two lines ("新武将\n登録" of the title's edit menu) centres each line
// across the button and the pair of lines in its height; one line stays centred as before.
TEST_F(ButtonsTest, EachLineOfACentredCaptionIsCentred) {
    CVexorStrButton b;
    ASSERT_TRUE(b.Create(&root, 9, 1, {10, 10, 100, 60}, &heap));
    b.SetTextColours({0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u});
    auto inked = [&](int x, int y) { return (*b.GetStateSurface(0)->PixelAt(x, y) & 0x00FFFFFFu) == 0x00FF0000u; };
    b.SetText("AA\nA");  // 20 and 10 pixels wide, 40 high in all: rows 10-29 and 30-49
    EXPECT_TRUE(inked(40, 10));
    EXPECT_TRUE(inked(59, 29));
    EXPECT_FALSE(inked(40, 9));
    EXPECT_FALSE(inked(39, 20));
    EXPECT_TRUE(inked(45, 30));
    EXPECT_TRUE(inked(54, 49));
    EXPECT_FALSE(inked(44, 40));
    EXPECT_FALSE(inked(55, 40));
    EXPECT_FALSE(inked(0, 45)) << "the second line does not start at the left edge";
    b.SetText("A");  // rows 20-39, columns 45-54
    EXPECT_TRUE(inked(45, 20));
    EXPECT_TRUE(inked(54, 39));
    EXPECT_FALSE(inked(45, 19));
    EXPECT_FALSE(inked(44, 30));
    b.Release();
}

// A caption in the large font size: 16 x 32 cells, centred both ways on a 110 x 36 button
// (the after-battle and council buttons' size); back at size 0 it is 10 x 20 again.
TEST_F(ButtonsTest, TheCaptionTakesItsFontSize) {
    std::vector<restools::FontSizeSource> sizes(3);
    const int cells[3][2] = {{10, 20}, {12, 24}, {16, 32}};
    for (std::size_t k = 0; k < sizes.size(); ++k) {
        sizes[k].cellWidth = static_cast<uint8_t>(cells[k][0]);
        sizes[k].cellHeight = static_cast<uint8_t>(cells[k][1]);
        sizes[k].bitsPerPixel = 1;
        sizes[k].glyphs['A'] = std::vector<uint8_t>(static_cast<std::size_t>(cells[k][0] * cells[k][1]), 255);
    }
    ASSERT_TRUE(LoadBitmapFontFromBytes(restools::BuildBitmapFont(sizes)));
    CVexorStrButton b;
    ASSERT_TRUE(b.Create(&root, 9, 1, {10, 10, 110, 36}, &heap));
    b.SetTextColours({0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u});
    auto inked = [&](int x, int y) { return (*b.GetStateSurface(0)->PixelAt(x, y) & 0x00FFFFFFu) == 0x00FF0000u; };
    EXPECT_EQ(b.TextSize(), 0);
    b.SetText("AAAA");
    b.SetTextSize(2);  // redraws: four cells, columns 23-86, rows 2-33
    EXPECT_EQ(b.TextSize(), 2);
    const struct {
        int x, y;
        bool ink;
    } large[] = {{23, 2, true}, {86, 33, true}, {22, 17, false}, {87, 17, false}, {50, 1, false}, {50, 34, false}};
    for (const auto& c : large) EXPECT_EQ(inked(c.x, c.y), c.ink) << c.x << ", " << c.y;
    b.SetTextSize(7);  // out of range reads as 0: columns 35-74, rows 8-27
    EXPECT_EQ(b.TextSize(), 0);
    EXPECT_TRUE(inked(35, 8));
    EXPECT_TRUE(inked(74, 27));
    EXPECT_FALSE(inked(23, 17));
    EXPECT_FALSE(inked(50, 2));
    b.Release();
    // Four large cells (64 pixels) on a 60-pixel button (the council's group buttons): the
    // centred line overhangs 2 pixels on each side and keeps all four cells, cut at the edges.
    CVexorStrButton narrow;
    ASSERT_TRUE(narrow.Create(&root, 10, 1, {10, 10, 60, 36}, &heap));
    narrow.SetTextColours({0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u});
    narrow.SetTextSize(2);
    narrow.SetText("AAAA");
    int columns = 0;
    for (int x = 0; x < 60; ++x) columns += (*narrow.GetStateSurface(0)->PixelAt(x, 17) & 0x00FFFFFFu) == 0x00FF0000u;
    EXPECT_EQ(columns, 60) << "every column inked: no cell left out";
    narrow.Release();
}

TEST_F(ButtonsTest, SkinsOfTextButtons) {
    const size_t before = heap.GetUsedSize();
    {
        CVexorStrButton framed, overlay, plain;
        ASSERT_TRUE(framed.Create(&root, 1, 1, {0, 0, 60, 40}, &heap));
        ASSERT_TRUE(overlay.Create(&root, 2, 1, {0, 50, 60, 40}, &heap));
        ASSERT_TRUE(plain.Create(&root, 3, 1, {0, 100, 60, 40}, &heap));
        framed.SetSkin({350, 351, 352, 352, 350, 351}, 2);
        overlay.SetSkin({882, 883, 884, 884, 885, 885}, 0);
        plain.SetSkin({900, 901, 902, 902, 900, 901}, 0);
        const CVexorSurface* f = framed.GetStateSurface(0);
        EXPECT_TRUE(ColourNear(*f->PixelAt(0, 0), ColourOf(783)));   // the plate's corner
        EXPECT_TRUE(ColourNear(*f->PixelAt(5, 0), ColourOf(783)));   // the inner frame's corner at x 5
        EXPECT_TRUE(ColourNear(*f->PixelAt(59, 39), ColourOf(791)));
        EXPECT_TRUE(ColourNear(*f->PixelAt(54, 39), ColourOf(791)));
        EXPECT_TRUE(ColourNear(*f->PixelAt(30, 20), ColourOf(787)));  // the centre
        EXPECT_TRUE(ColourNear(*overlay.GetStateSurface(4)->PixelAt(30, 20), ColourOf(885)));  // the state's image over the plate
        EXPECT_TRUE(ColourNear(*overlay.GetStateSurface(0)->PixelAt(30, 20), ColourOf(882)));
        EXPECT_TRUE(ColourNear(*plain.GetStateSurface(0)->PixelAt(30, 20), 0xFF806040u));
        EXPECT_NE(*plain.GetStateSurface(0)->PixelAt(0, 0), 0u);  // a frame
        for (CVexorStrButton* b : {&framed, &overlay, &plain}) b->Release();
    }
    EXPECT_EQ(heap.GetUsedSize(), before);
}

// The plain skin keeps the plate's colour in every state and frames each state its own way:
// a switch's chosen button (the pressed looks) is lit, with a gold rim and a lamp bar down
// its left edge, so it reads as chosen whatever its caption's style; the other looks have none.
TEST_F(ButtonsTest, ThePlainSkinsPressedLooksAreLitAndTheOthersAreNot) {
    CVexorStrButton b;
    ASSERT_TRUE(b.Create(&root, 1, 1, {0, 0, 80, 36}, &heap));
    b.SetSkin({374, 375, 376, 377, 378, 379}, 2);
    struct Case {
        int state;
        bool lit;
    };
    const Case cases[] = {{0, false}, {1, false}, {2, true}, {3, true}, {4, false}, {5, false}};
    for (const Case& c : cases) {
        const CVexorSurface* s = b.GetStateSurface(c.state);
        ASSERT_NE(s, nullptr) << c.state;
        EXPECT_EQ(*s->PixelAt(40, 18), kPlainSkinColour) << c.state;  // the plate's middle
        const auto isLit = [](uint32_t px) { return (px >> 16 & 0xFF) >= 0xF0 && (px >> 8 & 0xFF) >= 0xC0; };
        EXPECT_EQ(isLit(*s->PixelAt(40, 2)), c.lit) << c.state;   // the rim's top
        EXPECT_EQ(isLit(*s->PixelAt(77, 18)), c.lit) << c.state;  // the rim's right
        EXPECT_EQ(isLit(*s->PixelAt(6, 18)), c.lit) << c.state;   // the lamp bar
    }
    // Each look apart from the others: normal, hovered, pressed, pressed and hovered, disabled.
    for (int a = 0; a < 5; ++a)
        for (int k = a + 1; k < 5; ++k) {
            const CVexorSurface* x = b.GetStateSurface(a);
            const CVexorSurface* y = b.GetStateSurface(k);
            bool differ = false;
            for (int32_t yy = 0; yy < 36 && !differ; ++yy)
                for (int32_t xx = 0; xx < 80 && !differ; ++xx) differ = *x->PixelAt(xx, yy) != *y->PixelAt(xx, yy);
            EXPECT_TRUE(differ) << a << " and " << k;
        }
    b.Release();
}

// SetStrButtonImageIds hands the mode to the skin: the same ids give the framed plate,
// the overlay or the plain plate by mode.
TEST_F(ButtonsTest, StrButtonImageIdsTakeTheSkinMode) {
    struct Case {
        std::array<int32_t, kButtonStates> ids;
        int mode;
        uint32_t centre0, centre4;  // state 0 and state 4 at the middle
    };
    const Case cases[] = {
        {{350, 351, 352, 352, 350, 351}, 2, ColourOf(787), ColourOf(787)},
        {{350, 351, 352, 352, 350, 351}, 9, ColourOf(787), ColourOf(787)},
        {{350, 351, 352, 352, 350, 351}, 1, 0xFF806040u, 0xFF806040u},
        {{882, 883, 884, 884, 885, 885}, 0, ColourOf(882), ColourOf(885)},
        {{882, 883, 884, 884, 885, 885}, 9, 0xFF806040u, 0xFF806040u},
        {{3732, 3732, 3732, 3732, 3723, 3723}, 9, 0xFF806040u, 0xFF806040u},  // the number field's
    };
    for (const Case& c : cases) {
        CVexorStrButton b;
        ASSERT_TRUE(b.Create(&root, 1, 1, {0, 0, 60, 40}, &heap));
        SetStrButtonImageIds(&b, c.ids, c.mode);
        EXPECT_TRUE(ColourNear(*b.GetStateSurface(0)->PixelAt(30, 20), c.centre0)) << c.ids[0] << " mode " << c.mode;
        EXPECT_TRUE(ColourNear(*b.GetStateSurface(4)->PixelAt(30, 20), c.centre4)) << c.ids[0] << " mode " << c.mode;
        b.Release();
    }
    SetStrButtonImageIds(nullptr, {350, 351, 352, 352, 350, 351}, 2);  // nothing to set
}

TEST_F(ButtonsTest, NarrationsFillTheHintLine) {
    CVexorNarButton b;
    InitViewInParent(&b, 4, 1, &root, {100, 100, 40, 20});
    b.SetNarrations("enabled", "");
    MoveIn(0, 110, 110);
    Step();
    ASSERT_FALSE(root.hints.empty());
    EXPECT_EQ(root.hints.back(), "enabled");
    MoveIn(0, 500, 500);
    Step();
    EXPECT_EQ(root.hints.back(), "");
    b.SetEnabled(false);
    root.hints.clear();
    MoveIn(0, 110, 110);
    Step();
    ASSERT_FALSE(root.hints.empty());
    EXPECT_EQ(root.hints.back(), "");  // an empty disabled narration clears the line
    std::string longText(100, 'B');
    b.SetNarrations(longText.c_str(), longText.c_str());
    EXPECT_EQ(std::strlen(b.Narration(true)), 80u);
    b.Release();
}

struct BalloonLog {
    std::vector<std::string> calls;
    VxRect rect{};
};

TEST_F(ButtonsTest, TheBalloonButtonUsesTheBalloonSeam) {
    BalloonLog log;
    TooltipBalloonHooks hooks;
    hooks.user = &log;
    hooks.show = [](void* u, const VxRect& r, VxPoint, int32_t kind, const char* text) {
        auto* l = static_cast<BalloonLog*>(u);
        l->calls.push_back(std::string("show ") + std::to_string(kind) + " " + text);
        l->rect = r;
    };
    hooks.hide = [](void* u) { static_cast<BalloonLog*>(u)->calls.push_back("hide"); };
    SetTooltipBalloonHooks(hooks);
    CVexorBalloonButton b;
    InitViewInParent(&b, 4, 1, &root, {100, 100, 40, 20});
    b.SetBalloonText("tip");
    b.SetBalloon({3, 4}, 2);
    MoveIn(0, 110, 110);
    Step();
    MoveIn(0, 600, 300);
    Step();
    ASSERT_GE(log.calls.size(), 2u);
    EXPECT_EQ(log.calls.front(), "show 2 tip");
    EXPECT_EQ(log.calls.back(), "hide");
    EXPECT_TRUE(SameRect(log.rect, {100, 100, 40, 20}));
    SetTooltipBalloonHooks({});
    HideTooltipBalloon();  // nothing installed: nothing happens
    b.Release();
}

// A balloon button without a text puts up no empty balloon, and a button hidden while the
// pointer rests on it (its window closed under the pointer: no leave comes) takes its
// balloon away with it.
TEST_F(ButtonsTest, TheBalloonGoesWithItsButtonAndNeedsAText) {
    BalloonLog log;
    TooltipBalloonHooks hooks;
    hooks.user = &log;
    hooks.show = [](void* u, const VxRect&, VxPoint, int32_t, const char* text) {
        static_cast<BalloonLog*>(u)->calls.push_back(std::string("show ") + text);
    };
    hooks.hide = [](void* u) { static_cast<BalloonLog*>(u)->calls.push_back("hide"); };
    SetTooltipBalloonHooks(hooks);
    const struct {
        const char* text;
        std::vector<std::string> whileOver;  // the calls once the pointer rests on the button
    } cases[] = {
        {"tip", {"show tip"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        log.calls.clear();
        CVexorBalloonButton b;
        InitViewInParent(&b, 4, 1, &root, {100, 100, 40, 20});
        b.SetBalloonText(c.text);
        MoveIn(0, 110, 110);
        Step();
        MoveIn(0, 112, 111);
        Step();
        std::vector<std::string> over = log.calls;
        over.erase(std::unique(over.begin(), over.end()), over.end());
        EXPECT_EQ(over, c.whileOver) << "text \"" << c.text << "\"";
        log.calls.clear();
        b.SetVisible(false);
        const std::vector<std::string> hidden = log.calls;
        EXPECT_EQ(hidden, c.whileOver.empty() ? std::vector<std::string>{} : std::vector<std::string>{"hide"})
            << "text \"" << c.text << "\": hidden under the pointer";
        log.calls.clear();
        b.SetVisible(false);
        EXPECT_TRUE(log.calls.empty()) << "a balloon taken away once is not taken away again";
        b.Release();
        MoveIn(0, 600, 300);
        Step();
    }
    SetTooltipBalloonHooks({});
}

TEST_F(ButtonsTest, ScalableButtonsCutTheirStatesFromAStrip) {
    CVexorSurface strip;
    ASSERT_TRUE(strip.Create(50, 160, &heap));
    for (int row = 0; row < 4; ++row) strip.FillRect({0, row * 40, 50, 40}, 0xFF000000u | static_cast<uint32_t>(row + 1), 0);
    CScalableButton b;
    ASSERT_TRUE(b.Create(&strip, {0, 0}, {100, 100, 50, 40}, &root));
    b.SetEnabled(false);
    EXPECT_EQ(b.Sprite()->SourceRect().y, 120);  // the disabled picture from y 120
    b.SetEnabled(true);
    EXPECT_EQ(b.Sprite()->SourceRect().y, 0);
    b.SetStripOrigin(0, 0);
    b.SetShownSize(100, 80);
    EXPECT_EQ(b.Sprite()->Rect().w, 100);
    struct Scene {
        std::vector<int> kinds;
    } scene;
    CScalableButton::SetSceneInputHandler([](void* u, int kind, VxPoint) { static_cast<Scene*>(u)->kinds.push_back(kind); },
                                          &scene);
    ClickNow(110, 110);
    CScalableButton::SetSceneInputHandler(nullptr, nullptr);
    EXPECT_FALSE(scene.kinds.empty());
    EXPECT_EQ(scene.kinds.back(), 2);
    EXPECT_EQ(root.Clicks(b.Id()), 1);
    b.Release();
}

TEST_F(ButtonsTest, LinksRedrawTheirCaptionPerState) {
    const size_t before = heap.GetUsedSize();
    {
        CVexorLinkButton link;
        ASSERT_TRUE(link.Create(&heap, 12, 1, &root, {300, 300, 100, 24}));
        link.SetText("AA", 0);
        EXPECT_EQ(link.DrawnState(), 0);
        MoveIn(0, 305, 305);
        Step();
        EXPECT_EQ(link.DrawnState(), 1);
        ClickNow(305, 305);
        EXPECT_EQ(root.Clicks(12), 1);
        link.Release();
    }
    EXPECT_EQ(heap.GetUsedSize(), before);
}

// ---- the button group --------------------------------------------------------------

class GroupTest : public ButtonsTest {
protected:
    GroupTest() {
        group.Init(4, &heap, 1, {0, 0, 400, 100}, &root);
        for (int i = 0; i < 4; ++i) {
            members[i].SetAllocator(&heap);
            InitViewInParent(&members[i], 50 + i, 2, nullptr, {i * 100, 0, 80, 40});
            group.AddButton(&members[i]);
        }
    }
    ~GroupTest() override {
        for (CVexorButton& b : members) b.Release();
        group.Release();
    }
    void Click(int i) { ClickNow(members[i].GetAbsoluteRect().x + 5, 5); }
    std::string Checked() const {
        std::string s;
        for (const CVexorButton& b : members) s += b.HasFlag(kViewChecked) ? 'x' : '.';
        return s;
    }
    std::string Enabled() const {
        std::string s;
        for (const CVexorButton& b : members) s += b.IsEnabled() ? 'e' : '-';
        return s;
    }
    CGroupButton group;
    CVexorButton members[4];
};

TEST_F(GroupTest, SelectionRules) {
    struct Case {
        const char* what;
        int32_t kind, maximum, minimum;
        std::vector<int> clicks;
        std::string checked;
        int32_t count;
        std::string enabled;
    };
    const Case cases[] = {
        {"single, the checked member clicked again", CGroupButton::kSingle, 1, 1, {0, 0}, "x...", 1, "eeee"},
        {"single, B after A", CGroupButton::kSingle, 1, 1, {0, 1}, ".x..", 1, "eeee"},
        {"single, minimum 0 unchecks", CGroupButton::kSingle, 1, 0, {2, 2}, "....", 0, "eeee"},
        {"multiple up to the maximum", CGroupButton::kMultiple, 2, 0, {0, 1, 2}, "xx..", 2, "eeee"},
        {"multiple, unchecking", CGroupButton::kMultiple, 2, 0, {0, 1, 0}, ".x..", 1, "eeee"},
        {"multiple, not below the minimum", CGroupButton::kMultiple, 2, 1, {0, 0}, "x...", 1, "eeee"},
        {"limited: the rest disabled at the maximum", CGroupButton::kMultipleLimited, 2, 0, {0, 1}, "xx..", 2, "ee--"},
        {"limited: unchecking re-enables", CGroupButton::kMultipleLimited, 2, 0, {0, 1, 1}, "x...", 1, "eeee"},
    };
    for (const Case& c : cases) {
        group.ClearSelection();
        for (CVexorButton& b : members) {
            b.SetEnabled(true);
            b.SetFlags(kViewToggle | kViewLatched, false);
            b.SetFlags((c.kind & 1) ? kViewLatched : kViewToggle, true);
        }
        group.SetKind(c.kind);
        group.SetLimits(c.maximum, c.minimum);
        for (int i : c.clicks) Click(i);
        MoveIn(0, 900, 500);  // away, so no member stays hovered
        Step();
        EXPECT_EQ(Checked(), c.checked) << c.what;
        EXPECT_EQ(group.CheckedCount(), c.count) << c.what;
        EXPECT_EQ(Enabled(), c.enabled) << c.what;
    }
}

TEST_F(GroupTest, MembershipEdges) {
    CVexorButton extra;
    InitViewInParent(&extra, 99, 2, &root, {500, 0, 40, 40});
    EXPECT_FALSE(group.AddButton(&extra));  // full
    EXPECT_EQ(group.MemberCount(), 4);
    EXPECT_EQ(group.IndexOf(&members[2]), 2);
    EXPECT_EQ(group.MemberWithId(51), &members[1]);
    EXPECT_EQ(group.MemberWithId(7), nullptr);
    EXPECT_EQ(group.MemberAt(9), nullptr);
    Click(1);
    EXPECT_EQ(group.Current(), &members[1]);
    group.RemoveButton(&members[1]);  // the current member
    EXPECT_EQ(group.Current(), nullptr);
    EXPECT_EQ(group.CheckedCount(), 0);
    EXPECT_EQ(group.MemberAt(1), &members[2]);  // the gap closes
    EXPECT_EQ(group.MemberCount(), 3);
    CGroupButton none;
    EXPECT_FALSE(none.Init(0, &heap, 1, {0, 0, 10, 10}, &root));
    EXPECT_FALSE(none.AddButton(&extra));
    // Code selects as a click would; press-change notifications touch the current member.
    group.SelectButton(&members[0], false);
    EXPECT_EQ(group.Current(), &members[0]);
    EXPECT_TRUE(members[0].HasFlag(kViewChecked));
    group.OnEvent(ViewNotification::Make(ViewNotify::GroupPressFlip, 0, 0));
    EXPECT_FALSE(members[0].HasFlag(kViewChecked));
    group.OnEvent(ViewNotification::Make(ViewNotify::GroupPressFlip, 0, 0));
    EXPECT_TRUE(members[0].HasFlag(kViewChecked));
    group.OnEvent(ViewNotification::Make(ViewNotify::GroupPressClear, 0, 0));
    EXPECT_FALSE(members[0].HasFlag(kViewChecked));
    // Clicks go on to the group's parent.
    EXPECT_GE(root.Clicks(51), 1);
    extra.Release();
    none.Release();
}

}  // namespace
