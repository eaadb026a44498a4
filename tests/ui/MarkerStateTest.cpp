// The marker views' state: frames by marker character, the label text cut, the tooltip's
// subject and balloon kind, and the second view's active and shown requests.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ui/markers/MarkerState.h"

namespace {

TEST(MarkerGlyphs, TableOfFrames) {
    int32_t first = 497;
    for (char c = '!'; c <= '+'; ++c) {
        const marker::Glyph* g = marker::FindGlyph(c);
        ASSERT_NE(g, nullptr) << c;
        EXPECT_EQ(g->imageSet, static_cast<int32_t>(c));
        EXPECT_EQ(g->firstImage, first);
        EXPECT_EQ(g->textStyle, c == '*' ? 9 : 8);
        first += 9;
    }
    EXPECT_EQ(first, 596);  // the last frame ends at 595
    EXPECT_EQ(marker::FindGlyph(' '), nullptr);
    EXPECT_EQ(marker::FindGlyph(','), nullptr);
    EXPECT_TRUE(marker::DrawsMarkedText('*'));
    EXPECT_FALSE(marker::DrawsMarkedText('+'));
}

TEST(MarkerLabel, StarSwitchesTheTextStyle) {
    marker::Label l;
    EXPECT_FALSE(l.SetGlyph('!'));
    EXPECT_TRUE(l.SetGlyph('*'));
    EXPECT_EQ(l.TextStyle(), 9);
    EXPECT_TRUE(l.SetGlyph('!'));  // back to 8: the label is redrawn
    EXPECT_EQ(l.TextStyle(), 8);
    l.SetGlyph('~');
    EXPECT_EQ(l.CurrentGlyph(), nullptr);
}

TEST(MarkerLabel, TextKeepsAtMost127BytesWithoutSplitting) {
    marker::Label l;
    l.SetText(std::string(200, 'a').c_str());
    EXPECT_EQ(std::strlen(l.Text()), 127u);
    // 126 ASCII bytes and then a double-byte character: its lead byte would lose its trail.
    std::string s(126, 'b');
    s += "\x93\x8c";
    l.SetText(s.c_str());
    EXPECT_EQ(std::strlen(l.Text()), 126u);
    l.SetText(nullptr);
    EXPECT_STREQ(l.Text(), "");
}

TEST(MarkerTip, SubjectsAndBalloonKinds) {
    struct Case {
        marker::TipKind kind;
        int32_t balloon;
    } cases[] = {{marker::kTipSkill, 15},
                 {marker::kTipTechnology, 14},
                 {marker::kTipCity, 16},
                 {marker::kTipCityTech, 22},
                 {marker::kTipCityTechEntity, 23}};
    for (const Case& c : cases) {
        marker::Tip t;
        EXPECT_EQ(t.BalloonKind(), -1);
        t.Set(c.kind, 7);
        EXPECT_EQ(t.Kind(), c.kind);
        EXPECT_EQ(t.Subject(c.kind), 7);
        EXPECT_EQ(t.BalloonKind(), c.balloon);
        t.Set(c.kind, marker::Tip::kNone);  // removes the tooltip
        EXPECT_EQ(t.Kind(), marker::kTipNone);
        EXPECT_EQ(t.BalloonKind(), -1);
    }
    marker::Tip t;
    t.Set(static_cast<marker::TipKind>(9), 3);
    EXPECT_EQ(t.Kind(), marker::kTipNone);
}

TEST(MarkerVisibility, InactiveStaysHidden) {
    marker::Visibility v;
    EXPECT_FALSE(v.Visible());
    v.SetActive(false);
    v.RequestShown(true);
    EXPECT_FALSE(v.Visible());
    v.SetActive(true);
    EXPECT_TRUE(v.Visible());
}

}  // namespace
