// A figure draws only the part of its frame that holds pixels: the parts a set
// finds for its frames; the body sprite covers that part while the soldier's
// screen rectangle (its hit test) stays the whole frame; and the whole war
// fixture drawn on the sample art, faded, tinted and depth tested, gives the
// same pixels as its figures drawn with their whole frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "battle/screen/units/SoldierSheetResources.h"
#include "graphics/surface/Geometry.h"
#include "graphics/sprite/SpriteScreen.h"
#include "tests/battle/screen/units/FigureKit.h"

namespace battle::screen::test {
namespace {

zngl::IMemoryAllocator* Heap() { return &zngl::GetDefaultAllocator(); }

TEST(FigureDrawnParts, EachFrameKeepsTheBoxOfItsPixels) {
    SoldierImageSet set;
    ASSERT_TRUE(set.surface.Create(16, 8, Heap()));
    // Pixels at (5, 2), (9, 6) with alpha 1, and (12, 0); all else transparent.
    *set.surface.PixelAt(5, 2) = 0xFF204060u;
    *set.surface.PixelAt(9, 6) = 0x01FFFFFFu;
    *set.surface.PixelAt(12, 0) = 0x80000000u;
    // A colour without alpha counts as transparent.
    *set.surface.PixelAt(1, 1) = 0x00FFFFFFu;
    struct Case {
        VxRect frame, drawn;
    } cases[] = {
        {{0, 0, 8, 8}, {5, 2, 1, 1}},      // one pixel in a margin of every side
        {{4, 0, 8, 8}, {5, 2, 5, 5}},      // two pixels, one of alpha 1
        {{0, 0, 16, 8}, {5, 0, 8, 7}},     // the whole sheet
        {{0, 3, 4, 5}, {0, 3, 0, 0}},      // nothing but transparent pixels: empty at the frame
        {{12, 0, 1, 1}, {12, 0, 1, 1}},    // a one-pixel frame on its pixel
        {{10, 4, 8, 8}, {10, 4, 8, 8}},    // reaching outside the surface: whole
        {{-1, 0, 4, 4}, {-1, 0, 4, 4}},
        {{2, 2, 0, 3}, {2, 2, 0, 3}},      // an empty frame stays as it is
    };
    for (const Case& c : cases) set.frames.push_back({100, c.frame.x, c.frame.y, c.frame.w, c.frame.h, 1, 1});
    FindDrawnParts(set);
    ASSERT_EQ(set.drawn.size(), set.frames.size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const VxRect& e = cases[i].drawn;
        const VxRect& d = set.drawn[i];
        EXPECT_TRUE(d.x == e.x && d.y == e.y && d.w == e.w && d.h == e.h)
            << "frame " << i << ": " << d.x << "," << d.y << " " << d.w << "x" << d.h;
    }
    // Found again from scratch: the parts of an earlier table are dropped.
    set.frames.resize(2);
    FindDrawnParts(set);
    EXPECT_EQ(set.drawn.size(), 2u);
}

TEST(FigureDrawnParts, TheSetsOfTheSampleArtFindThePartsOfEveryFrame) {
    ResourceSoldierSheets sheets(SampleSoldierResources(), Heap());
    SoldierImageTable table;
    ASSERT_TRUE(table.Load(&sheets, 1u << 0, Heap()));
    const SoldierImageSet* set = table.Set(SoldierImageSetIndex(0, 0, 1));
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->drawn.size(), set->frames.size());
    int64_t whole = 0, drawn = 0;
    for (std::size_t i = 0; i < set->frames.size(); ++i) {
        const AnimationFrame& f = set->frames[i];
        const VxRect& d = set->drawn[i];
        whole += int64_t{f.sw} * f.sh;
        drawn += int64_t{d.w} * d.h;
        // Within the frame, and no pixel with alpha outside it.
        ASSERT_TRUE(d.x >= f.sx && d.y >= f.sy && d.x + d.w <= f.sx + f.sw && d.y + d.h <= f.sy + f.sh) << i;
        for (int32_t y = f.sy; y < f.sy + f.sh; ++y)
            for (int32_t x = f.sx; x < f.sx + f.sw; ++x) {
                const bool inside = x >= d.x && x < d.x + d.w && y >= d.y && y < d.y + d.h;
                if (!inside) {
                    ASSERT_EQ(*set->surface.PixelAt(x, y) >> 24, 0u) << "frame " << i << " at " << x << "," << y;
                }
            }
    }
    // The art's frames have margins worth leaving out.
    EXPECT_LT(drawn, whole * 9 / 10);
    // The plain stand-ins find theirs too.
    const SoldierImageSet* plain = table.PlainSet(0, 0);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->drawn.size(), plain->frames.size());
}

// The parts a set holds are those of its own pixels, found afresh on a copy of it, for every
// scheme and colour of every kind: from the sample art, then from the plain stand-ins the
// same table loads next.
TEST(FigureDrawnParts, EverySetOfEveryKindHoldsThePartsOfItsOwnPixels) {
    ResourceSoldierSheets sheets(SampleSoldierResources(), Heap());
    SoldierImageTable table;
    for (ISoldierSheetSource* source : {static_cast<ISoldierSheetSource*>(&sheets), static_cast<ISoldierSheetSource*>(nullptr)}) {
        ASSERT_TRUE(table.Load(source, 0x7FFF, Heap()));
        int32_t checked = 0;
        for (int32_t kind = 0; kind < kImageKinds; ++kind)
            for (int32_t scheme = 0; scheme < kColourSchemes; ++scheme)
                for (int32_t colour = 0; colour < kSideColours; ++colour) {
                    const SoldierImageSet* set = table.Set(SoldierImageSetIndex(kind, scheme, colour));
                    ASSERT_NE(set, nullptr) << kind;
                    SoldierImageSet fresh;
                    ASSERT_TRUE(fresh.surface.Create(set->surface.width, set->surface.height, Heap()));
                    for (int32_t y = 0; y < set->surface.height; ++y)
                        std::copy_n(set->surface.PixelAt(0, y), set->surface.width, fresh.surface.PixelAt(0, y));
                    fresh.frames = set->frames;
                    FindDrawnParts(fresh);
                    ASSERT_EQ(set->drawn.size(), fresh.drawn.size()) << kind;
                    for (std::size_t i = 0; i < fresh.drawn.size(); ++i) {
                        const VxRect& d = set->drawn[i];
                        const VxRect& e = fresh.drawn[i];
                        ASSERT_TRUE(d.x == e.x && d.y == e.y && d.w == e.w && d.h == e.h)
                            << (source ? "art" : "plain") << " kind " << kind << " scheme " << scheme << " colour "
                            << colour << " frame " << i;
                    }
                    ++checked;
                }
        EXPECT_EQ(checked, kImageKinds * kColourSchemes * kSideColours);
    }
}

// The war fixture's units drawn from the sample art twice: figures whose sets know their
// drawn parts, and figures whose sets have them dropped (every frame drawn whole).
class FigureDrawnPartsWorld : public FigureWorld {
protected:
    void SetUp() override {
        FigureWorld::SetUp();
        sheets = std::make_unique<ResourceSoldierSheets>(SampleSoldierResources(), Heap());
        for (SoldierImageTable* t : {&parts, &whole}) {
            ASSERT_TRUE(t->Load(sheets.get(), 0x7FFF, Heap()));
            ASSERT_TRUE(t->LoadShadows(sheets->Shadows(), Heap()));
        }
        for (int32_t i = 0; i < kSoldierImageSets; ++i)
            if (const SoldierImageSet* s = whole.Set(i)) const_cast<SoldierImageSet*>(s)->drawn.clear();
        for (int32_t i = 0; i < kColourSchemes * kSideColours; ++i)
            const_cast<SoldierImageSet*>(whole.PlainSet(i / kSideColours, i % kSideColours))->drawn.clear();
        for (BtlNode* n = m->GetAllUnits()->Head(); n; n = n->next) units.push_back(static_cast<CUnitFormation*>(n->item));
        ASSERT_FALSE(units.empty());
        for (CUnitFormation* u : units) {
            auto a = std::make_unique<UnitFigures>(), b = std::make_unique<UnitFigures>();
            ASSERT_TRUE(a->Attach(*u, &screenParts, With(parts)));
            ASSERT_TRUE(b->Attach(*u, &screenWhole, With(whole)));
            withParts.push_back(std::move(a));
            withWhole.push_back(std::move(b));
        }
    }
    void TearDown() override {
        withParts.clear();
        withWhole.clear();
        FigureWorld::TearDown();
    }
    FigureFrame With(const SoldierImageTable& t) const {
        FigureFrame f = frame;
        f.images = &t;
        return f;
    }
    void Frame() {
        for (std::size_t i = 0; i < units.size(); ++i) {
            withParts[i]->Update(*units[i], With(parts));
            withWhole[i]->Update(*units[i], With(whole));
        }
    }
    // The screen drawn around the first unit onto a ground of changing colours, over a
    // depth plane of near, far and half-seen words.
    std::vector<uint32_t> Drawn(const CVexorSpriteScreen& s, VxPoint origin) const {
        CVexorSurface target;
        EXPECT_TRUE(target.CreateBuffer(Heap(), kSize, kSize, true));
        for (int32_t y = 0; y < kSize; ++y)
            for (int32_t x = 0; x < kSize; ++x) {
                *target.PixelAt(x, y) = 0xFF000000u | static_cast<uint32_t>(x * 0x010305 + y * 0x070100);
                static constexpr uint32_t kDepths[] = {0, 0x40000000u | 9000, 0xC0000000u | 2000, 0xFF000000u | 9999,
                                                       0x80000000u | 4500};
                target.depthPlane[static_cast<std::size_t>(y) * target.pitch + x] = kDepths[(x / 3 + y / 5) % 5];
            }
        CVexorSpriteManager::DrawSprites(s, target, {origin.x, origin.y, kSize, kSize}, origin);
        std::vector<uint32_t> out;
        for (int32_t y = 0; y < kSize; ++y)
            for (int32_t x = 0; x < kSize; ++x) out.push_back(*target.PixelAt(x, y));
        return out;
    }
    static int64_t BodyArea(const CVexorSpriteScreen& s) {
        int64_t a = 0;
        for (const CVexorSprite* p = s.First(); p; p = p->NextInScreen())
            if (p->Priority() == kFigureBodyPriority && p->Alpha() > 0) a += int64_t{p->CoveredRect().w} * p->CoveredRect().h;
        return a;
    }
    static constexpr int32_t kSize = 160;
    std::unique_ptr<ResourceSoldierSheets> sheets;
    SoldierImageTable parts, whole;
    std::vector<CUnitFormation*> units;
    std::vector<std::unique_ptr<UnitFigures>> withParts, withWhole;
    CVexorSpriteScreen screenParts{nullptr, 1024, 576}, screenWhole{nullptr, 1024, 576};
};

TEST_F(FigureDrawnPartsWorld, FiguresDrawnByTheirPartsGiveThePixelsOfWholeFrames) {
    // Some units selected, highlighted or under the pointer, one flashing: their tints differ.
    units[0]->displayFlags |= kDisplayUnderPointer;
    if (units.size() > 1) units[1]->displayFlags |= kDisplaySelected;
    if (units.size() > 2) units[2]->displayFlags |= kDisplayHighlighted;
    frame.flashLevel = 40;
    frame.arcHeight = 60;
    const Vec2 at = units[0]->position;
    const VxPoint origin{(at.x >> 12) - kSize / 2, (at.y >> 12) - kSize / 2};
    int compared = 0;
    // The fade-in (alphas below 255), the tints moving, then standing.
    for (int f = 1; f <= 24; ++f) {
        Frame();
        if (f != 2 && f != 5 && f != 9 && f != 24) continue;
        SCOPED_TRACE(testing::Message() << "frame " << f);
        EXPECT_LT(BodyArea(screenParts), BodyArea(screenWhole)) << "the parts leave margins out";
        const std::vector<uint32_t> a = Drawn(screenParts, origin), b = Drawn(screenWhole, origin);
        ASSERT_EQ(a.size(), b.size());
        int64_t differ = 0, figures = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            differ += a[i] != b[i];
            const int32_t x = static_cast<int32_t>(i % kSize), y = static_cast<int32_t>(i / kSize);
            figures += b[i] != (0xFF000000u | static_cast<uint32_t>(x * 0x010305 + y * 0x070100));
        }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(figures, 200) << "figures are drawn in the compared square";
        ++compared;
        // The soldiers' screen rectangles (what the pointer hits) are the whole frames'.
        for (std::size_t u = 0; u < units.size(); ++u)
            for (BtlNode* n = units[u]->soldierList.Head(); n; n = n->next) {
                const auto* s = static_cast<const CUnitSoldier*>(n->item);
                const VxRect ra = withParts[u]->Of(*units[u], s)->screenRect, rb = withWhole[u]->Of(*units[u], s)->screenRect;
                ASSERT_TRUE(ra.x == rb.x && ra.y == rb.y && ra.w == rb.w && ra.h == rb.h);
            }
    }
    EXPECT_EQ(compared, 4);
}

TEST_F(FigureDrawnPartsWorld, APointInAFramesMarginStillHitsItsSoldier) {
    for (int f = 0; f < 20; ++f) Frame();
    // A soldier whose frame has a margin: a point of the margin is in its screen rectangle
    // though its body sprite does not cover it.
    bool found = false;
    for (std::size_t u = 0; u < units.size() && !found; ++u)
        for (BtlNode* n = units[u]->soldierList.Head(); n && !found; n = n->next) {
            const auto* s = static_cast<const CUnitSoldier*>(n->item);
            const SoldierFigures* look = withParts[u]->Of(*units[u], s);
            if (!look || look->figures != 1) continue;
            const VxRect body = look->body[0].CoveredRect(), whole = look->screenRect;
            if (body.w <= 0 || whole.x >= body.x) continue;
            const VxPoint margin{whole.x, body.y + body.h / 2};
            EXPECT_TRUE(look->ContainsPoint(*s, margin));
            EXPECT_FALSE(RectHoldsPixel(body, margin));
            EXPECT_EQ(withParts[u]->HitTestPoint(*units[u], margin), withWhole[u]->HitTestPoint(*units[u], margin));
            found = true;
        }
    EXPECT_TRUE(found) << "a one-figure soldier with a left margin";
}

}  // namespace
}  // namespace battle::screen::test
