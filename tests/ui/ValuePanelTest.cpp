// The value panel: the items of each layout, the text styles of signed texts, the bar's
// pieces and the drawn frame, extra items and their marks, and refused indexes.
#include <cstring>

#include "data/Object.h"
#include "engine/HeapAllocator.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/text/BitmapFont.h"
#include "tests/ui/WidgetHarness.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/lists/ColumnDescriptor.h"

namespace {

TEST(ValuePanelBar, Pieces) {
    const std::array<int32_t, 5> w{16, 24, 30, 40, 30};
    ValuePanelLayout layout;
    layout.captionX = 4;
    layout.captionWidth = 96;  // the caption part ends at 100
    layout.valueX = 110;
    layout.valueWidth = 120;
    // With a value: 16 + 24 x 3 + 12 (clipped) up to 100, B + 2, the middle slices, B + 4
    // closing at the view's width.
    std::vector<BarPiece> p = valuepanel::BarPieces(614, w, layout, 300, true, 120);
    ASSERT_EQ(p.size(), 5u + 1 + 14 + 1);
    EXPECT_EQ(p[0].x, 0);
    EXPECT_EQ(p[0].width, 16);
    EXPECT_EQ(p[3].x, 64);
    EXPECT_EQ(p[4].x, 88);
    EXPECT_EQ(p[4].width, 12);
    EXPECT_EQ(p[5].image, 616);
    EXPECT_EQ(p[5].x, 100);
    EXPECT_EQ(p[6].image, 617);
    EXPECT_EQ(p[6].srcX, 0);
    EXPECT_EQ(p[7].srcX, 10);
    EXPECT_EQ(p.back().image, 618);
    EXPECT_EQ(p.back().x + p.back().width, 300);
    // A wider value area than the view asks for grows the middle.
    p = valuepanel::BarPieces(614, w, layout, 300, true, 200);
    EXPECT_EQ(p.back().x, 100 + 30 + 10 + ((200 - 30 + 20 - 11) / 10 + 1) * 10);
    // A value area that B + 2 covers: no middle.
    p = valuepanel::BarPieces(614, {16, 24, 300, 40, 30}, layout, 300, true, 120);
    ASSERT_EQ(p.size(), 5u + 1 + 1);
    EXPECT_EQ(p.back().x, 400);
    // Without a value: B + 2 closes the bar, 10 pixels wide.
    p = valuepanel::BarPieces(633, w, layout, 300, false, 0);
    EXPECT_EQ(p.back().image, 635);
    EXPECT_EQ(p.back().x, 100);
    EXPECT_EQ(p.back().width, 10);
    // No caption: no caption part.
    layout.captionWidth = 0;
    layout.captionX = 0;
    p = valuepanel::BarPieces(614, w, layout, 300, false, 0);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].x, 0);
    // Bases by flags.
    int32_t set = 0;
    EXPECT_EQ(valuepanel::BarBase(0, true, &set), 614);
    EXPECT_EQ(set, 46);
    EXPECT_EQ(valuepanel::BarBase(kPanelAltBar, true, &set), 628);
    EXPECT_EQ(set, 48);
    EXPECT_EQ(valuepanel::BarBase(kPanelAltBar, false, &set), 633);
    EXPECT_EQ(set, 49);
}

TEST(ValuePanelBar, TextStyles) {
    struct Case { int32_t flags; const char* text; int want; };
    const Case cases[] = {
        {kPanelPlusStyle, "+5", 2},  {0, "+5", 6},  {kPanelMinusStyle, "-5", 1}, {kPanelPlusStyle, "-5", 6},
        {kPanelMinusStyle | kPanelPlusStyle, "5", 6}, {kPanelMinusStyle, "+5", 6}, {kPanelPlusStyle, nullptr, 6},
    };
    for (const Case& c : cases) EXPECT_EQ(valuepanel::TextStyleFor(c.flags, 6, c.text), c.want) << c.flags << " " << (c.text ? c.text : "null");
}

class ValuePanelTest : public WidgetHarness {
protected:
    ValuePanelTest() : owner({0, 0, kW, kH}, 0, nullptr, nullptr) {
        const uint32_t colours[5] = {0xFF100000u, 0xFF200000u, 0xFF300000u, 0xFF400000u, 0xFF500000u};
        std::vector<restools::Image> bar;
        for (uint32_t c : colours) bar.push_back(SolidPicture(20, 36, c));
        images.AddSet(46, 614, bar);
        images.AddSet(48, 628, bar);
        images.AddSet(49, 633, {bar[0], bar[1], bar[2]});
        images.AddSet(83, 893, {SolidPicture(16, 16, 0xFF00FF00u), SolidPicture(16, 16, 0xFF0000FFu)});
        EXPECT_TRUE(images.Start());
        display_.SetTopView(&owner);
    }
    ~ValuePanelTest() override { EXPECT_EQ(heap.GetUsedSize(), 0u); }
    CView owner;
    WidgetImageFolder images;
    zngl::CHeapAllocator heap;
};

TEST_F(ValuePanelTest, TwoValuesSplitTheValueWidth) {
    CParamView2 panel;
    ValuePanelLayout layout{0, 80, 0, 100, 120, 1, kPanelTwoValues | kPanelPlusStyle | kPanelMinusStyle};
    ASSERT_TRUE(panel.Create(&heap, {50, 60, 260, 36}, 7, 3, layout, &owner));
    EXPECT_EQ(panel.ItemRect(CParamView2::kValue).x, 100);
    EXPECT_EQ(panel.ItemRect(CParamView2::kValue).w, 50);
    EXPECT_EQ(panel.ItemRect(CParamView2::kArrow).x, 150);
    EXPECT_EQ(panel.ItemRect(CParamView2::kArrow).w, 20);
    EXPECT_EQ(panel.ItemRect(CParamView2::kSecondValue).x, 170);
    EXPECT_EQ(panel.ItemRect(CParamView2::kSecondValue).w, 50);
    EXPECT_EQ(panel.ItemAlignment(CParamView2::kValue), 0);
    EXPECT_EQ(panel.ItemAlignment(CParamView2::kSecondValue), 1);
    EXPECT_EQ(panel.ItemStyle(CParamView2::kCaption), 6);
    EXPECT_EQ(panel.TextTop(), 8);
    panel.SetTwoTexts("+12", "-3");
    EXPECT_EQ(panel.DrawnStyle(CParamView2::kValue), 2);
    EXPECT_EQ(panel.DrawnStyle(CParamView2::kSecondValue), 1);
    panel.SetTwoNumbers(5, 9);
    EXPECT_EQ(panel.DrawnStyle(CParamView2::kValue), 0);
    panel.SetValueText(nullptr);
    EXPECT_EQ(panel.DrawnStyle(CParamView2::kValue), -1);
    // The bar is drawn from its pieces: B at 0, B + 2 where the caption ends, B + 4 last.
    Step();
    EXPECT_TRUE(PixelIs(52, 62, 0xFF100000u));
    EXPECT_TRUE(PixelIs(50 + 85, 62, 0xFF300000u));
    EXPECT_TRUE(PixelIs(50 + 258, 62, 0xFF400000u));  // the two values' area runs past the view: clipped middle
    panel.Release();
}

TEST_F(ValuePanelTest, FramesCaptionsAndExtraItems) {
    CParamView2 plain;
    ASSERT_TRUE(plain.Create(&heap, {0, 0, 200, 36}, 1, 3, ValuePanelLayout{0, 0, 0, 10, 100, 0, kPanelThreeSlice}, &owner));
    EXPECT_FALSE(plain.HasItem(CParamView2::kCaption));
    plain.SetCaption("X");  // nothing to draw into
    EXPECT_EQ(plain.DrawnStyle(CParamView2::kCaption), -1);
    EXPECT_EQ(plain.TextTop(), 5);
    EXPECT_FALSE(plain.HasItem(CParamView2::kArrow));
    plain.Release();

    CParamView2 panel;
    ASSERT_TRUE(panel.Create(&heap, {100, 200, 400, 36}, 2, 3, ValuePanelLayout{0, 60, 0, 0, 0, 0, kPanelAltBar}, &owner));
    EXPECT_EQ(panel.ItemStyle(CParamView2::kCaption), 6);
    EXPECT_FALSE(panel.HasItem(CParamView2::kValue));
    ASSERT_FALSE(panel.LastBar().empty());
    EXPECT_EQ(panel.LastBar().back().image, 635);  // the alternative bar without a value
    const ValuePanelExtraItem extra[2] = {{100, 60, 0, 1}, {220, 60, 1, 0}};
    panel.CreateExtraItems(extra, 0);
    panel.CreateExtraItems(extra, 17);
    EXPECT_FALSE(panel.HasItem(CParamView2::kFirstExtra));
    panel.CreateExtraItems(extra, 2);
    EXPECT_TRUE(panel.HasItem(CParamView2::kFirstExtra + 1));
    EXPECT_EQ(panel.ItemRect(CParamView2::kFirstExtra + 1).x, 220);
    panel.SetExtraItemText(16, "no");
    panel.SetExtraItemText(-1, "no");
    panel.SetExtraItemNumber(1, 42);
    EXPECT_EQ(panel.DrawnStyle(CParamView2::kFirstExtra + 1), 0);
    panel.DrawExtraItemMarks();
    Step();
    // Mark 894 (blue) at x - 20 of extra item 0, blended over the frame; none before item 1.
    EXPECT_GE(Pixel(100 + 85, 205) & 0xFFu, 0xF0u);
    EXPECT_EQ(Pixel(100 + 85, 205) & 0xFFFF00u, 0u);
    EXPECT_EQ(Pixel(100 + 205, 205) & 0xFFu, 0u);
    panel.Release();
}

// A record with its name at byte 4 of its packed data, as the column sets read names,
// and a signed change at byte 0.
class NamedRecord final : public TRecordObject<RecordKind::City, 16> {
public:
    NamedRecord(const char* name, int32_t change) {
        std::memcpy(data_.data(), &change, 4);
        std::strncpy(reinterpret_cast<char*>(data_.data() + 4), name, 11);
        SetRecord(data_.data());
    }

private:
    std::array<uint8_t, 16> data_{};
};

const CObject* AsRecord(const void* r) { return static_cast<const CObject*>(r); }
const char* RecordName(const void* r) { return r ? reinterpret_cast<const char*>(AsRecord(r)->Record() + 4) : ""; }
int32_t RecordChange(const void* r) {
    int32_t v = -1;
    if (r) std::memcpy(&v, AsRecord(r)->Record(), 4);
    return v;
}
const char* RecordChangeText(const void* r) {
    const int32_t v = RecordChange(r);
    return r ? (v > 0 ? "+5" : v < 0 ? "-5" : "0") : "";
}
const char* BrokenProvider(const void*) { return nullptr; }

// Two panels given the same texts, one through the setters and one through the column,
// must hold the same pixels.
bool SamePixels(const CVexorSurface* a, const CVexorSurface* b) {
    if (!a || !b || a->width != b->width || a->height != b->height) return false;
    for (int32_t y = 0; y < a->height; ++y)
        for (int32_t x = 0; x < a->width; ++x)
            if (*a->PixelAt(x, y) != *b->PixelAt(x, y)) return false;
    return true;
}
bool Drawn(const CVexorSurface* s) {
    for (int32_t y = 0; s && y < s->height; ++y)
        for (int32_t x = 0; x < s->width; ++x)
            if (*s->PixelAt(x, y) != 0) return true;
    return false;
}

// A font in which every glyph the test draws has a pattern of its own, so that two
// different texts give different pixels.
struct PatternFont {
    PatternFont() {
        restools::FontSizeSource size;
        size.cellWidth = 10;
        size.cellHeight = 20;
        size.bitsPerPixel = 8;
        for (uint32_t c : {'A', 'B', '+', '-', '5', '0'}) {
            std::vector<uint8_t> g(200);
            for (size_t i = 0; i < g.size(); ++i) g[i] = static_cast<uint8_t>((i * c) | 0x80);
            size.glyphs[c] = g;
        }
        EXPECT_TRUE(LoadBitmapFontFromBytes(restools::BuildBitmapFont(std::span<const restools::FontSizeSource>(&size, 1))));
    }
    ~PatternFont() { UnloadBitmapFont(); }
};

TEST_F(ValuePanelTest, ColumnCaptionAndTextAreTheSettersTexts) {
    const PatternFont font;
    const ColumnDescriptor columns[] = {
        {0, 1, 120, "AB", RecordName, nullptr, nullptr, RecordChange, nullptr, 1},
        {2, 1, 60, "BA", RecordChangeText, nullptr, nullptr, RecordChange, nullptr, 0},
        {0, 0, 60, nullptr, BrokenProvider, nullptr, nullptr, nullptr, nullptr, 0},
        {0, 0, -1, "", nullptr, nullptr, nullptr, nullptr, nullptr, 0},
    };
    EXPECT_TRUE(IsColumnSetEnd(columns[3]));
    EXPECT_FALSE(IsColumnSetEnd(columns[0]));
    const NamedRecord city("BBA", 12);
    const NamedRecord loss("A", -3);
    EXPECT_EQ(ColumnKey(&columns[1], &loss), -3);
    EXPECT_EQ(ColumnKey(&columns[2], &loss), -1);
    EXPECT_EQ(ColumnKey(nullptr, &loss), -1);

    const ValuePanelLayout layout{0, 80, 0, 100, 120, 2, kPanelPlusStyle | kPanelMinusStyle};
    CParamView2 byColumn, bySetter;
    ASSERT_TRUE(byColumn.Create(&heap, {0, 0, 260, 36}, 1, 3, layout, &owner));
    ASSERT_TRUE(bySetter.Create(&heap, {0, 40, 260, 36}, 2, 3, layout, &owner));

    struct Case {
        const ColumnDescriptor* column;
        const void* record;
        const char* caption;  // what SetCaption is given
        const char* value;    // what SetValueText is given
        int valueStyle;       // the style the value is drawn in, -1 nothing drawn
    };
    const Case cases[] = {
        {&columns[0], &city, columns[0].caption, "BBA", 0},
        {&columns[1], &city, columns[1].caption, "+5", 2},   // the panel's sign styles apply
        {&columns[1], &loss, columns[1].caption, "-5", 1},
        {&columns[1], nullptr, columns[1].caption, "", -1},  // no record: the empty text
        {&columns[2], &city, "", "", -1},                    // no caption; a null text reads as empty
    };
    for (const Case& c : cases) {
        byColumn.SetCaptionFromObject(c.column);
        byColumn.SetValueFromObject(c.column, c.record);
        bySetter.SetCaption(c.caption);
        bySetter.SetValueText(c.value);
        EXPECT_TRUE(SamePixels(byColumn.ItemSurface(CParamView2::kCaption), bySetter.ItemSurface(CParamView2::kCaption)))
            << c.caption;
        EXPECT_TRUE(SamePixels(byColumn.ItemSurface(CParamView2::kValue), bySetter.ItemSurface(CParamView2::kValue)))
            << c.value;
        EXPECT_EQ(byColumn.DrawnStyle(CParamView2::kValue), c.valueStyle) << c.value;
        EXPECT_EQ(Drawn(byColumn.ItemSurface(CParamView2::kCaption)), *c.caption != 0) << c.caption;
        EXPECT_EQ(Drawn(byColumn.ItemSurface(CParamView2::kValue)), *c.value != 0) << c.value;
    }
    // A missing column changes nothing.
    byColumn.SetCaptionFromObject(&columns[0]);
    byColumn.SetValueFromObject(&columns[0], &city);
    byColumn.SetCaptionFromObject(nullptr);
    byColumn.SetValueFromObject(nullptr, &city);
    bySetter.SetCaption(columns[0].caption);
    bySetter.SetValueText("BBA");
    EXPECT_TRUE(SamePixels(byColumn.ItemSurface(CParamView2::kCaption), bySetter.ItemSurface(CParamView2::kCaption)));
    EXPECT_TRUE(SamePixels(byColumn.ItemSurface(CParamView2::kValue), bySetter.ItemSurface(CParamView2::kValue)));
    EXPECT_EQ(byColumn.DrawnStyle(CParamView2::kCaption), 6);
    byColumn.Release();
    bySetter.Release();
}

}  // namespace
