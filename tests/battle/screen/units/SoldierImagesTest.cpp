/*
 * Checks how the soldiers' image sets and shadows are built and looked up, without a battle. A
 * fake source hands sheets to the table's Load, which builds a set for each scheme and colour of
 * the kinds asked for and falls back to plain figures where the source has none. Sets are then
 * fetched through the index computed from kind, scheme and colour, and their pixels and animation
 * frames are compared. Shadows take a separate path through LoadShadows, with round ones as the
 * fallback.
 */
#include <gtest/gtest.h>

#include <map>

#include "battle/screen/units/SoldierImages.h"
#include "engine/MemoryAllocator.h"
#include "graphics/sprite/AnimeTable.h"

namespace battle::screen {
namespace {

zngl::IMemoryAllocator* Heap() { return &zngl::GetDefaultAllocator(); }

// A source with sheets for some kinds: a 4 x 2 sheet whose pixel (1, 0) is
// bright key purple, and one clip per direction of row 3.
class FakeSheets final : public ISoldierSheetSource {
public:
    // EXPECT is used because gtest's ASSERT returns from the function, which does not compile in a
    // constructor.
    explicit FakeSheets(std::initializer_list<int32_t> kinds) {
        for (int32_t k : kinds) {
            auto& e = entries[k];
            e.sheet = std::make_unique<CVexorSurface>();
            EXPECT_TRUE(e.sheet->Create(4, 2, Heap()));
            *e.sheet->PixelAt(0, 0) = 0xFF102030u;
            *e.sheet->PixelAt(1, 0) = 0xFFF000F0u;
            e.anime.SetRowCount(8);
            for (int d = 0; d < CAnimeTable::kDirections; ++d)
                EXPECT_TRUE(e.anime.SetClip(3, d, {{100, {0, 0, 2, 2}, {1, 2}}, {200, {2, 0, 2, 2}, {1, 2}}}));
        }
    }
    // A kind without an entry answers false and leaves both outputs untouched. The pointers given
    // out belong to this source and stay valid while it lives, since map nodes do not move.
    bool Sheet(int32_t kind, const CVexorSurface*& sheet, const CAnimeTable*& anime) override {
        auto it = entries.find(kind);
        if (it == entries.end()) return false;
        sheet = it->second.sheet.get();
        anime = &it->second.anime;
        return true;
    }
    struct Entry {
        std::unique_ptr<CVexorSurface> sheet;
        CAnimeTable anime;
    };
    std::map<int32_t, Entry> entries;
};

// Packs the first component into the lowest byte and sets the top byte to 0xFF: {1, 2, 3} becomes
// 0xFF030201.
uint32_t Rgb(std::array<uint8_t, 3> c) { return 0xFF000000u | (uint32_t{c[2]} << 16) | (uint32_t{c[1]} << 8) | c[0]; }

TEST(SoldierImages, SetIndexByKindSchemeAndColour) {
    struct Case {
        int32_t kind, scheme, colour, index;
    } cases[] = {{0, 0, 0, 0}, {2, 1, 3, 23}, {14, 1, 3, 119}, {3, 0, 9, 27},
                 {-1, 0, 0, -1}, {15, 0, 0, -1}, {0, 2, 0, -1}, {0, 0, -1, -1}};
    // The index is kind x 8 + scheme x 4 + colour, so (2, 1, 3) gives 16 + 4 + 3 = 23. Colour 9 is
    // held to 3, hence 24 + 3 = 27, while a negative colour or an unknown kind or scheme gives -1.
    for (const Case& c : cases) EXPECT_EQ(SoldierImageSetIndex(c.kind, c.scheme, c.colour), c.index);
}

TEST(SoldierImages, SheetsAreRecolouredIntoEverySchemeAndColour) {
    FakeSheets src{2};
    SoldierImageTable table;
    // The mask has one bit per kind, here kind 2 alone.
    ASSERT_TRUE(table.Load(&src, 1u << 2, Heap()));
    EXPECT_EQ(table.PlainKinds(), 0u);
    for (int32_t scheme = 0; scheme < kColourSchemes; ++scheme)
        for (int32_t colour = 0; colour < kSideColours; ++colour) {
            const SoldierImageSet* set = table.Set(SoldierImageSetIndex(2, scheme, colour));
            ASSERT_NE(set, nullptr);
            EXPECT_FALSE(set->plain);
            EXPECT_EQ(*set->surface.PixelAt(0, 0), 0xFF102030u);  // not in the key range: kept
            EXPECT_EQ(*set->surface.PixelAt(1, 0), Rgb(SideColour(scheme, colour)));
            AnimationFrame f;
            // The clip's first frame lasts 100, so time 150 falls into the second, whose source
            // starts at x 2.
            ASSERT_TRUE(FindAnimationFrame(5, set->Table(), 3, 150, true, f));
            EXPECT_EQ(f.sx, 2);
            EXPECT_EQ(f.ox, 1);
            EXPECT_EQ(f.oy, 2);
        }
    // Colours differ between the sides.
    EXPECT_NE(Rgb(SideColour(0, 0)), Rgb(SideColour(0, 2)));
    // Kinds the battle does not use are not built.
    EXPECT_EQ(table.Set(SoldierImageSetIndex(0, 0, 0)), nullptr);
    // -1 is also what SoldierImageSetIndex answers for values outside the table, so its result can
    // be passed on unchecked and yields null.
    EXPECT_EQ(table.Set(-1), nullptr);
    EXPECT_EQ(table.Set(kSoldierImageSets), nullptr);
}

TEST(SoldierImages, MissingSheetsGivePlainFiguresInTheSideColour) {
    FakeSheets src{2};
    SoldierImageTable table;
    ASSERT_TRUE(table.Load(&src, (1u << 2) | (1u << 9), Heap()));
    // Only the kind without a sheet is reported; kind 2 was asked for as well but found its sheet.
    EXPECT_EQ(table.PlainKinds(), 1u << 9);
    const SoldierImageSet* set = table.Set(SoldierImageSetIndex(9, 0, 2));
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->plain);
    // Every animation row of every direction has a frame.
    for (int32_t row = 0; row < 8; ++row)
        for (int32_t d = 0; d < 12; ++d) {
            AnimationFrame f;
            ASSERT_TRUE(FindAnimationFrame(d, set->Table(), row, 0, true, f));
            EXPECT_GT(f.sw, 0);
        }
    // The body is painted in the side colour.
    EXPECT_EQ(*set->surface.PixelAt(12, 12), Rgb(SideColour(0, 2)));
    // Without any source every kind asked for is plain.
    ASSERT_TRUE(table.Load(nullptr, 1u, Heap()));
    EXPECT_EQ(table.PlainKinds(), 1u);
    // Kind 2 had a set after the first Load, but the second did not ask for it.
    EXPECT_EQ(table.Set(SoldierImageSetIndex(2, 0, 0)), nullptr);  // the earlier sets were dropped
}

TEST(SoldierImages, ShadowsAreScaledToThreeFifthsOrDrawnRound) {
    EXPECT_EQ(ScaledShadowSide(20), 12);
    // Three fifths of 10 would be 6, yet the side comes out as 8.
    EXPECT_EQ(ScaledShadowSide(10), 8);
    EXPECT_EQ(ScaledShadowSide(40), 24);
    std::array<CVexorSurface, 5> pictures;
    std::array<const CVexorSurface*, 5> ptrs{};
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(pictures[i].Create(20, 10, Heap()));
        // Each pixel stores its own place as y x 100 + x, so a scaled pixel tells which source
        // pixel it was read from.
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x) *pictures[i].PixelAt(x, y) = static_cast<uint32_t>(y * 100 + x);
        ptrs[i] = &pictures[i];
    }
    SoldierImageTable table;
    ASSERT_TRUE(table.LoadShadows(ptrs, Heap()));
    EXPECT_FALSE(table.ShadowsPlain());
    CVexorSurface* s = table.Shadow(4);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width, 12);
    EXPECT_EQ(s->height, 8);
    // Nearest sampling: (c, r) from (c x 20 / 12, r x 10 / 8).
    EXPECT_EQ(*s->PixelAt(7, 5), static_cast<uint32_t>(6 * 100 + 11));
    EXPECT_EQ(table.Shadow(5), nullptr);
    // Four pictures, or a missing one, give round shadows with a dark centre.
    ASSERT_TRUE(table.LoadShadows(std::span(ptrs).first(4), Heap()));
    EXPECT_TRUE(table.ShadowsPlain());
    // A single missing picture turns the whole set round, not just its own shadow: index 0 is
    // checked below although its picture is still there.
    ptrs[2] = nullptr;
    ASSERT_TRUE(table.LoadShadows(ptrs, Heap()));
    EXPECT_TRUE(table.ShadowsPlain());
    s = table.Shadow(0);
    ASSERT_NE(s, nullptr);
    // The top byte is the alpha, dense in the middle and fully clear in the corner.
    EXPECT_GT(*s->PixelAt(s->width / 2, s->height / 2) >> 24, 100u);
    EXPECT_EQ(*s->PixelAt(0, 0) >> 24, 0u);
}

}  // namespace
}  // namespace battle::screen
