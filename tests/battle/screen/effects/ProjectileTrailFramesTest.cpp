// The projectiles' trails as the display shows them, frame after frame, against
// the plain way of drawing them: every shown segment a sprite of its own (its
// block of the texture at its place, alpha blended, in segment order) over the
// same backdrop and under the same panel, composed from scratch. The display
// draws only what the trails marked since its last frame, so a trail that
// draws a segment differently, or leaves a place it left or took unmarked,
// shows up as a pixel that differs. Flights of every size row and colour, pools
// 0 and 1, across the display's edges, through scrolls, a pause and a zoom
// change and back.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PlainProjectileWorld.h"
#include "battle/screen/effects/BattleProjectiles.h"
#include "graphics/Surface.h"
#include "graphics/sprite/SpriteScreen.h"
#include "platform/HeadlessVideo.h"
#include "tests/graphics/test_view_support.h"

namespace battle::screen::test {
namespace {

class ProjectileTrailFramesTest : public DisplayTest {
protected:
    ProjectileTrailFramesTest() : window_(platform::WindowDesc{"t", kW, kH}) {
        display_.SetPresentWindow(&window_);
        MakeSurface(backdrop_, kW, kH, [](int x, int y) {
            return 0xFF000000u | uint32_t(x * 5 & 255) << 16 | uint32_t(y * 7 & 255) << 8 | uint32_t((x ^ y) & 255);
        });
        MakeSurface(panel_, 60, 40, [](int x, int y) { return uint32_t((x * 3 + y * 4) & 255) << 24 | 0x0040C080u; });
        for (CVexorSprite* s : {&back_, &refBack_}) s->Create(&backdrop_, 0, nullptr, kSpriteOpCopy);
        for (CVexorSprite* s : {&panel, &refPanel_}) {
            s->Create(&panel_, 600, nullptr, kSpriteOpAlphaBlend);
            s->SetPosition(140, 70);
        }
        back_.AddToCurrentScreen();
        panel.AddToCurrentScreen();
        refBack_.AddToScreen(&ref_);
        refPanel_.AddToScreen(&ref_);
    }
    void SetUp() override {
        ASSERT_TRUE(pm.CreateProjectiles(&zngl::GetDefaultAllocator(), world, display_.CurrentScreen()));
    }
    void TearDown() override { pm.DestroyProjectiles(); }

    // The plain form of every trail: one sprite per shown segment, pools and
    // slots in order, then the whole picture composed at once.
    void ComposePlain(CVexorSurface& out) {
        plain_.clear();
        for (int32_t pool = 0; pool < 2; ++pool)
            for (int32_t slot = 0; slot < pm.PoolSize(pool); ++slot) {
                const ProjectileTrailSprite& t = pm.At(pool, slot).trail;
                for (int32_t i = 0; i < kTrailSprites; ++i) {
                    if (!t.SegmentShown(i)) continue;
                    auto s = std::make_unique<CVexorSprite>();
                    s->Create(const_cast<CVexorSurface*>(pm.Texture()), 512, nullptr, kSpriteOpAlphaBlend);
                    s->SetSourceRect(t.SegmentSource(i));
                    s->SetRect(t.SegmentRect(i));
                    s->AddToScreen(&ref_);
                    plain_.push_back(std::move(s));
                }
            }
        ASSERT_TRUE(out.CreateBuffer(&zngl::GetDefaultAllocator(), kW, kH, true));
        out.ClearDepth(0x00FFFFFFu);
        out.FillRect({0, 0, kW, kH}, 0xFF000000u, 0);
        CVexorSpriteManager::DrawSprites(ref_, out, {0, 0, kW, kH}, {0, 0});
    }

    // Draws the display's frame and compares what it presented with the plain picture.
    void ExpectFrameAsPlain(int frame) {
        display_.DrawFrame();
        CVexorSurface plain;
        ComposePlain(plain);
        int bad = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (window_.PixelAt(x, y) != *plain.PixelAt(x, y) && bad++ < 4)
                    ADD_FAILURE() << "frame " << frame << " pixel " << x << "," << y << ": shown " << std::hex
                                  << window_.PixelAt(x, y) << " plain " << *plain.PixelAt(x, y);
        EXPECT_EQ(bad, 0) << "frame " << frame;
    }

    int32_t ShownSegments() const {
        int32_t n = 0;
        for (int32_t pool = 0; pool < 2; ++pool)
            for (int32_t slot = 0; slot < pm.PoolSize(pool); ++slot)
                for (int32_t i = 0; i < kTrailSprites; ++i) n += pm.At(pool, slot).trail.SegmentShown(i) ? 1 : 0;
        return n;
    }

    platform::HeadlessWindow window_;
    CVexorSurface backdrop_, panel_;
    CVexorSprite back_, panel;
    CVexorSpriteScreen ref_{nullptr, kW, kH};
    CVexorSprite refBack_, refPanel_;
    std::vector<std::unique_ptr<CVexorSprite>> plain_;
    PlainProjectileWorld world;
    ProjectileManager pm;
};

TEST_F(ProjectileTrailFramesTest, EveryFrameShowsWhatTheSegmentSpritesWould) {
    // Kinds 0 and 1 (size row 0, two doubled segments), 2 and 4 (size row 1), 5
    // (size row 2) in the four colours, rising, falling, level and steep, some
    // leaving the display; route arrows on pool 1.
    const struct {
        int32_t kind;
        Vec2 from, to;
    } flights[] = {
        {0, Fx(10, 150), Fx(300, 120)},  {1, Fx(300, 20), Fx(20, 180)},   {2, Fx(40, 40), Fx(280, 40)},
        {4, Fx(160, 190), Fx(170, 10)},  {5, Fx(310, 100), Fx(10, 105)},  {0, Fx(-40, 100), Fx(200, 60)},
        {1, Fx(200, 10), Fx(360, 220)},  {2, Fx(150, 90), Fx(190, 160)},  {0, Fx(100, 100), Fx(101, 400)},
    };
    int32_t variant = 0;
    for (const auto& f : flights) pm.SpawnProjectile(f.kind, f.from, f.to, variant++ & 3, true);
    ASSERT_GE(pm.LaunchProjectile(1, Fx(20, 60), Fx(300, 70), 0, 50, INT32_MAX, 0, 2, 0), 0);
    ASSERT_GE(pm.LaunchProjectile(1, Fx(60, 190), Fx(250, 20), 0, 50, INT32_MAX, 1, 2, 0), 0);
    display_.InvalidateAll();
    int32_t mostShown = 0;
    for (int frame = 0; frame < 48; ++frame) {
        Vec2 delta{};
        if (frame >= 8 && frame < 12) delta = {3, -2};    // a scroll in flight
        if (frame >= 14 && frame < 18) world.paused = true, delta = {-5, 4};  // paused: only the scroll moves them
        if (frame == 18) world.paused = false;
        if (frame == 22 || frame == 34) {
            world.zoom = frame == 22 ? 1 : 0;  // the zoom toggled and back
            pm.SetProjectileZoom(world.zoom);
        }
        world.scroll = {world.scroll.x - delta.x, world.scroll.y - delta.y};
        pm.SetScrollDelta(delta);
        pm.StepProjectiles(40 + frame % 3 * 20, 16);
        mostShown = std::max(mostShown, ShownSegments());
        ExpectFrameAsPlain(frame);
        if (HasFailure()) break;
    }
    EXPECT_GE(mostShown, 8 * 8) << "the flights showed their trails";
    EXPECT_LT(display_.LastFrame().presentedArea, kW * kH) << "the frames drew only what changed";
}

TEST_F(ProjectileTrailFramesTest, EndedAndRestartedFlightsLeaveNoSegmentBehind) {
    for (int round = 0; round < 3; ++round) {
        for (int32_t i = 0; i < 6; ++i)
            pm.SpawnProjectile(i % 6, Fx(20 + i * 40, 180 - i * 20), Fx(300 - i * 30, 30 + i * 25), i & 3, true);
        display_.InvalidateAll();
        for (int frame = 0; frame < 6; ++frame) {
            pm.StepProjectiles(90, 0);
            ExpectFrameAsPlain(round * 10 + frame);
        }
        EXPECT_GT(ShownSegments(), 0);
        pm.StopPool(0);  // every flight ended mid-air
        EXPECT_EQ(ShownSegments(), 0);
        ExpectFrameAsPlain(round * 10 + 9);
        if (HasFailure()) break;
    }
}

TEST(ProjectileTrailBoxTest, ATrailCoversTheBoxRoundItsSegments) {
    CVexorSurface texture;
    ASSERT_TRUE(texture.Create(64, 64, &zngl::GetDefaultAllocator()));
    CVexorSprite stamp;
    stamp.Create(&texture, 0, nullptr, kSpriteOpAlphaBlend);
    ProjectileTrailSprite trail;
    trail.Setup(&texture, 512, &stamp);
    int32_t cases = 0;
    for (int32_t sizeRow = 0; sizeRow < 3; ++sizeRow)
        for (int32_t shown = 1; shown <= kTrailSprites; ++shown)
            for (int32_t ux = -256; ux <= 256; ux += 37)
                for (int32_t uy = -256; uy <= 256; uy += 41) {
                    trail.Place({{100, 80}, ux, uy, shown, sizeRow}, true);
                    VxRect box = trail.SegmentRect(0);
                    for (int32_t i = 1; i < shown; ++i) box = UnionRect(box, trail.SegmentRect(i));
                    const VxRect got = trail.CoveredRect();
                    ASSERT_TRUE(SameRect(got, box)) << "size row " << sizeRow << ", " << shown << " shown, direction " << ux
                                                    << "," << uy << ": " << got.x << "," << got.y << " " << got.w << "x"
                                                    << got.h << " for " << box.x << "," << box.y << " " << box.w << "x" << box.h;
                    ++cases;
                }
    EXPECT_EQ(cases, 3 * 16 * 14 * 13);
    trail.HideAll();
    EXPECT_FALSE(trail.IsVisible());
    EXPECT_FALSE(trail.SegmentShown(0));
}

}  // namespace
}  // namespace battle::screen::test
