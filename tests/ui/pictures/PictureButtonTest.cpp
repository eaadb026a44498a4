// The picture button: its state images, redrawing only for a new record, the disabled
// look, the frame-only look while the strip flies, the value pairs, and the balloon's
// keep-out rule.
#include "tests/ui/pictures/PictureListFixture.h"

namespace {

using namespace pictest;

class PictureButtonTest : public PictureListFixture {
protected:
    // The button showing an item, null when none does.
    static CImageListBtn* ShowingItem(const CImageListBase& list, const ListItem* item) {
        for (int32_t i = 0; i < list.ButtonCount(); ++i)
            if (list.Button(i)->IsShown() && list.Button(i)->Item() == item) return list.Button(i);
        return nullptr;
    }
};

TEST_F(PictureButtonTest, StateIndexTable) {
    MakeItems(6);
    FlatStrip strip({100, 100}, 6, items.data(), 3, 4, &root);
    CImageListBtn* b = ShowingItem(strip, &items[0]);
    ASSERT_NE(b, nullptr);
    struct Case {
        int32_t enabled, selected, down;
        bool hovered;
        int32_t state;
    };
    const Case cases[] = {
        {1, 0, 0, false, 0}, {1, 0, 0, true, 1}, {1, 1, 0, false, 2}, {1, 1, 0, true, 3}, {1, 0, 1, false, 2},
        {1, 0, 1, true, 3},  {0, 0, 0, false, 4}, {0, 0, 0, true, 5}, {0, 1, 1, false, 4}, {0, 1, 0, true, 5},
    };
    for (const Case& c : cases) {
        items[0].enabled = c.enabled;
        items[0].selected = c.selected;
        b->SetFlags(kViewHovered, c.hovered);
        EXPECT_EQ(b->StateIndexFor(c.down), c.state) << c.enabled << c.selected << c.down << c.hovered;
        b->ShowState(c.down);
        EXPECT_EQ(b->LastState(), c.state);
        EXPECT_EQ(b->Sprite()->Surface(), b->StateImage(c.state)) << "the sprite shows state image " << c.state;
        EXPECT_EQ(b->IsEnabled(), c.enabled != 0);
    }
}

TEST_F(PictureButtonTest, TheSameRecordDrawsNothingUntilInvalidated) {
    MakeItems(6);
    FlatStrip strip({100, 100}, 6, items.data(), 1, 4, &root);
    FlatButton* b = static_cast<FlatButton*>(ShowingItem(strip, &items[0]));
    ASSERT_NE(b, nullptr);
    const uint64_t draws = b->RedrawCount();
    const int pictures = b->pictures;
    b->SetItem(&items[0]);
    strip.Relayout();
    ListItem copy = items[0];  // another row standing for the same record
    b->SetItem(&copy);
    EXPECT_EQ(b->RedrawCount(), draws);
    EXPECT_EQ(b->pictures, pictures);
    b->InvalidateItem();
    b->SetItem(&items[0]);
    EXPECT_EQ(b->RedrawCount(), draws + 1);
    EXPECT_EQ(b->pictures, pictures + 1);
    // A new record draws at once.
    b->SetItem(&items[5]);
    EXPECT_EQ(b->pictures, pictures + 2);
    EXPECT_EQ(b->ItemObject(), &records[5]);
}

TEST_F(PictureButtonTest, DisabledPictureAtHalfBrightness) {
    MakeItems(6);
    records[1].colour = 0xFF80C040u;
    records[2].colour = 0xFF80C040u;
    items[1].enabled = 0;
    FlatStrip strip({100, 100}, 6, items.data(), 1, 4, &root);
    Step(2);
    const CImageListBtn* disabled = ShowingItem(strip, &items[1]);
    const CImageListBtn* enabled = ShowingItem(strip, &items[2]);
    ASSERT_NE(disabled, nullptr);
    ASSERT_NE(enabled, nullptr);
    const VxPoint c = CentreOf(*disabled);
    EXPECT_TRUE(PixelIs(c.x, c.y, 0xFF406020u)) << std::hex << Pixel(c.x, c.y);
    const VxPoint e = CentreOf(*enabled);
    EXPECT_TRUE(PixelIs(e.x, e.y, 0xFF80C040u)) << std::hex << Pixel(e.x, e.y);
    EXPECT_FALSE(disabled->IsEnabled());
    EXPECT_EQ(disabled->LastState(), 4);
    // Its frame is dimmed as well.
    const VxRect r = disabled->GetAbsoluteRect();
    EXPECT_TRUE(PixelIs(r.x + 1, r.y + 1, 0xFF180000u)) << std::hex << Pixel(r.x + 1, r.y + 1);
    EXPECT_TRUE(PixelIs(e.x - enabled->Rect().w / 2 + 1, enabled->GetAbsoluteRect().y + 1, kStateFrame[0]));
}

TEST_F(PictureButtonTest, ASelectedPictureShowsItsFrame) {
    MakeItems(6);
    FlatStrip strip({100, 100}, 6, items.data(), 3, 4, &root);
    strip.SelectItem(0, true);
    Step(2);
    const CImageListBtn* b = ShowingItem(strip, &items[0]);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->LastState(), 2);
    const VxRect r = b->GetAbsoluteRect();
    EXPECT_TRUE(PixelIs(r.x + 1, r.y + 1, kStateFrame[2])) << std::hex << Pixel(r.x + 1, r.y + 1);
    EXPECT_TRUE(PixelIs(r.x + r.w / 2, r.y + r.h / 2, records[0].colour));
}

TEST_F(PictureButtonTest, AFramedPictureIsInsetInItsFrame) {
    MakeItems(6);
    FlatStrip strip({100, 100}, 6, items.data(), 1, 4, &root, 96, 96, true);
    const CImageListBtn* b = ShowingItem(strip, &items[0]);
    ASSERT_NE(b, nullptr);
    CVexorSurface* s = b->StateImage(0);
    // The state frame's border, then the picture frame's border inside the 3-pixel inset.
    EXPECT_TRUE(ColourNear(*s->PixelAt(1, 1), kStateFrame[0]));
    // The picture is added onto the frame's black panel.
    EXPECT_TRUE(ColourNear(*s->PixelAt(48, 48), records[0].colour)) << std::hex << *s->PixelAt(48, 48);
    // The same button without its frame draws the picture over nothing: an unframed kind.
    FlatStrip plain({100, 300}, 6, items.data(), 1, 4, &root);
    const CImageListBtn* p = ShowingItem(plain, &items[0]);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(ColourNear(*p->StateImage(0)->PixelAt(48, 48), records[0].colour));
    EXPECT_TRUE(ColourNear(*p->StateImage(0)->PixelAt(1, 1), kStateFrame[0]));
}

TEST_F(PictureButtonTest, AFastScrollShowsOnlyTheFrame) {
    MakeItems(100);
    FlatStrip strip({100, 100}, 100, items.data(), 1, 4, &root);
    FlatButton* b = static_cast<FlatButton*>(ShowingItem(strip, &items[1]));
    ASSERT_NE(b, nullptr);
    // More than 2V slots from the target: very fast.
    strip.SetTarget(strip.ScrollPos() - 9 * strip.Pitch());
    ASSERT_TRUE(strip.ScrollsVeryFast());
    const int pictures = b->pictures;
    b->SetItem(&items[50]);
    EXPECT_EQ(b->pictures, pictures) << "no picture is made";
    CVexorSurface* s = b->StateImage(b->LastState());
    EXPECT_TRUE(ColourNear(*s->PixelAt(1, 1), kStateFrame[0]));
    EXPECT_EQ(*s->PixelAt(48, 48) >> 24, 0u) << "only the frame: its centre stays empty";
    // Between V and 2V slots: fast; the picture is drawn with the cheap scale mode.
    strip.SetTarget(strip.ScrollPos() - 6 * strip.Pitch());
    ASSERT_TRUE(strip.ScrollsFast());
    ASSERT_FALSE(strip.ScrollsVeryFast());
    b->SetItem(&items[51]);
    EXPECT_EQ(b->pictures, pictures + 1);
    EXPECT_EQ(b->Sprite()->ScaleMode(), static_cast<int32_t>(ScaleMode::Nearest));
    EXPECT_TRUE(ColourNear(*b->StateImage(b->LastState())->PixelAt(48, 48), records[51].colour));
    // At rest: the smooth mode again.
    strip.SetTarget(strip.ScrollPos());
    b->SetItem(&items[52]);
    EXPECT_EQ(b->Sprite()->ScaleMode(), static_cast<int32_t>(ScaleMode::Bilinear));
}

TEST_F(PictureButtonTest, SettersRedrawOnlyOnAChange) {
    MakeItems(6);
    const int32_t a[2] = {15, -1}, bpair[2] = {116, 117};
    FlatStrip strip({100, 100}, 6, items.data(), 1, 4, &root);
    CImageListBtn* b = ShowingItem(strip, &items[0]);
    ASSERT_NE(b, nullptr);
    uint64_t draws = b->RedrawCount();
    strip.SetButtonsValuePairs(a, bpair);
    EXPECT_EQ(b->ValueA()[0], 15);
    EXPECT_EQ(b->ValueB()[1], 117);
    EXPECT_EQ(b->RedrawCount(), draws + 1);
    strip.SetButtonsValuePairs(a, nullptr);
    EXPECT_EQ(b->RedrawCount(), draws + 1) << "the same pairs draw nothing";
    const int32_t a2[2] = {16, -1};
    strip.SetButtonsValuePairs(a2, nullptr);
    EXPECT_EQ(b->ValueA()[0], 16);
    EXPECT_EQ(b->ValueB()[0], 116) << "a null pair is kept";
    EXPECT_EQ(strip.ValuePairA()[0], 16);
    draws = b->RedrawCount();
    strip.SetButtonsValue(7);
    strip.SetButtonsValue(7);
    EXPECT_EQ(b->Value(), 7);
    EXPECT_EQ(b->RedrawCount(), draws + 1);
    int target = 0;
    strip.SetButtonsTarget(&target);
    strip.SetButtonsTarget(&target);
    EXPECT_EQ(b->Target(), &target);
    EXPECT_EQ(b->RedrawCount(), draws + 2);
    strip.SetButtonsKeepOutRect({1, 2, 3, 4});
    strip.SetButtonsKeepOutRect({1, 2, 3, 4});
    EXPECT_EQ(b->RedrawCount(), draws + 3);
    strip.SetButtonsBalloonKind(3);
    strip.SetButtonsBalloonFlag();
    EXPECT_EQ(b->BalloonKind(), 3);
    EXPECT_EQ(b->BalloonFlag(), 1);
    EXPECT_EQ(b->RedrawCount(), draws + 3) << "the balloon setters draw nothing";
}

TEST_F(PictureButtonTest, TheButtonStartsWithTheDefaults) {
    const int32_t a[2] = {1, 2}, bpair[2] = {3, 4};
    FlatButton plain(nullptr, 40, 50, false);
    EXPECT_EQ(plain.NoValue(), CImageListBtn::kDefaultNoValue);
    EXPECT_EQ(plain.BalloonKind(), -1);
    EXPECT_EQ(plain.LastState(), CImageListBtn::kNoState);
    EXPECT_EQ(plain.ValueA()[0], 0);
    for (int32_t s = 0; s < 6; ++s) {
        ASSERT_NE(plain.StateImage(s), nullptr);
        EXPECT_EQ(plain.StateImage(s)->width, 40);
        EXPECT_EQ(*plain.StateImage(s)->PixelAt(20, 20), 0u);
    }
    class Paired : public CImageListBtn {
    public:
        Paired(const int32_t* a, const int32_t* b) : CImageListBtn(nullptr, a, b, 8, 8, 8, 8) {}
    };
    Paired both(a, bpair), one(a, nullptr);
    EXPECT_EQ(both.ValueA()[1], 2);
    EXPECT_EQ(both.ValueB()[0], 3);
    EXPECT_EQ(one.ValueA()[0], 0) << "the pairs are taken only together";
    // Without an item nothing is drawn.
    plain.Redraw(0);
    plain.ShowState(0);
    EXPECT_EQ(plain.RedrawCount(), 0u);
}

TEST_F(PictureButtonTest, KeepOutArithmetic) {
    // Keep-out (100, 50, 200, 100); a 96-wide button and a 300 x 120 balloon: l = -102.
    const VxRect keep{100, 50, 200, 100};
    struct Case {
        VxRect keep;
        int32_t x, y, want;
    };
    const Case cases[] = {
        {keep, 150, 200, 402},  // below the keep-out's bottom once raised by the balloon: moved right
        {keep, 450, 200, 450},  // already right of it
        {keep, 150, 300, 150},  // the balloon stays below it
        {keep, 150, 269, 402},  {keep, 150, 270, 150},  // the bottom edge
        {keep, 403, 200, 403},  {keep, 404, 200, 404},  {keep, 401, 200, 402},
        {{100, 50, 0, 100}, 150, 200, 150},  // an empty rectangle keeps nothing out
        {{100, 50, 200, -1}, 150, 200, 150},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CImageListBtn::KeepOutX(c.keep, c.x, c.y, 96, 300, 120), c.want) << c.x << "," << c.y;
}

}  // namespace

namespace {

TEST_F(PictureButtonTest, AfterAFlingEveryPictureIsDrawnProperly) {
    // Wheel steps of 15 and 150 slots: the glide passes through distances of 6 and 9.6
    // slots, where the buttons bound then draw the cheap way (fast: more than 4 slots to
    // go, very fast: more than 8), and comes to rest with some of them still shown.
    for (int32_t steps : {15, 150}) {
        MakeItems(200);
        FlatStrip strip({100, 100}, 200, items.data(), 1, 4, &root);
        strip.OnEvent(ViewNotification::Make(ViewNotify::Wheel, 0, Now(), {}, -steps));
        bool flew = false;
        for (int i = 0; i < 40; ++i) {
            flew = flew || strip.ScrollsFast();
            strip.Step();
        }
        ASSERT_TRUE(flew);
        ASSERT_EQ(strip.ScrollPos(), strip.ScrollTarget());
        ASSERT_EQ(strip.TopItem(), steps);
        for (int32_t i = 0; i < strip.ButtonCount(); ++i) {
            const CImageListBtn* b = strip.Button(i);
            if (!b->IsShown()) continue;
            const auto* record = static_cast<const FlatRecord*>(b->Item()->record);
            EXPECT_TRUE(ColourNear(*b->StateImage(b->LastState())->PixelAt(48, 48), record->colour))
                << steps << ": button " << i << " shows its picture, not a bare frame";
            EXPECT_FALSE(b->DrawnFast()) << steps << ": button " << i;
            EXPECT_EQ(b->Sprite()->ScaleMode(), static_cast<int32_t>(ScaleMode::Bilinear)) << steps << ": button " << i;
        }
    }
}

}  // namespace
