// The projectiles on a plain test world (a map point is the world point, halved
// at zoom 1): full pools, near targets, the one-step kind, the resting kind,
// zoom changes, pauses and scrolls, impacts off the display, quick battles,
// the trail's layout, long flights and the allocator's count after a release.
#include <gtest/gtest.h>

#include <vector>

#include "battle/screen/effects/BattleProjectiles.h"
#include "PlainProjectileWorld.h"
#include "engine/HeapAllocator.h"
#include "graphics/Surface.h"
#include "graphics/sprite/SpriteScreen.h"

namespace battle::screen::test {
namespace {

class BattleProjectilesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pm.CreateProjectiles(&heap, world, &screen)); }
    zngl::CHeapAllocator heap;
    PlainProjectileWorld world;
    CVexorSpriteScreen screen{nullptr, 1024, 576};
    ProjectileManager pm;
};

TEST_F(BattleProjectilesTest, TextureHoldsTheColourTable) {
    const CVexorSurface* t = pm.Texture();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 64);
    EXPECT_EQ(t->height, 64);
    // Block (column 4, row 0): segment 4 of the bluish row; (4, 2): the reddish row.
    EXPECT_EQ(*t->PixelAt(4 * 4 + 1, 0 * 4 + 2), 0xA04060E0u);
    EXPECT_EQ(*t->PixelAt(4 * 4, 2 * 4), 0xA0E06040u);
    EXPECT_EQ(*t->PixelAt(3 * 4 + 3, 2 * 4 + 3), 0xB0F0F0F0u);
    EXPECT_EQ(pm.PoolSize(0), 512);
    EXPECT_EQ(pm.PoolSize(1), 64);
    // Each projectile's trail of 16 segments is one sprite of the screen.
    EXPECT_EQ(kTrailSprites, 16);
    EXPECT_EQ(screen.Count(), 512 + 64);
}

TEST_F(BattleProjectilesTest, The513thProjectileIsDropped) {
    for (int32_t i = 0; i < 512; ++i) EXPECT_GE(pm.LaunchProjectile(0, Fx(100, 100), Fx(600, 100), 0, 512, 5, 0, 0, 0), 0);
    EXPECT_EQ(pm.ActiveCount(0), 512);
    EXPECT_EQ(pm.LaunchProjectile(0, Fx(100, 100), Fx(600, 100), 0, 512, 5, 0, 0, 0), -1);
    EXPECT_EQ(pm.ActiveCount(0), 512);
    EXPECT_EQ(pm.ActiveCount(1), 0);  // the other pool is its own
    EXPECT_GE(pm.LaunchProjectile(1, Fx(100, 100), Fx(600, 100), 0, 50, INT32_MAX, 0, 2, 0), 0);
}

TEST_F(BattleProjectilesTest, ANearTargetGivesOnlyTheImpact) {
    // Kind 6: speed divisor 384, impact effect 11 and sound 169.
    pm.SpawnProjectile(6, Fx(200, 200), {200 * 1024 + 300, 200 * 1024}, 0, false);
    EXPECT_EQ(pm.ActiveCount(0), 0);
    ASSERT_EQ(world.effects.size(), 1u);
    EXPECT_EQ(world.effects[0].kind, 11);
    EXPECT_EQ(world.effects[0].at.x, 200);
    ASSERT_EQ(world.sounds.size(), 1u);
    EXPECT_EQ(world.sounds[0].id, 169);
    EXPECT_EQ(world.sounds[0].at, (Vec2{200, 200}));
    // Quiet: the same flight without its effects.
    pm.SpawnProjectile(6, Fx(200, 200), {200 * 1024 + 300, 200 * 1024}, 0, true);
    EXPECT_EQ(world.effects.size(), 1u);
    EXPECT_EQ(pm.ImpactCount(), 2);
}

TEST_F(BattleProjectilesTest, KindEightLandsAtItsFirstStepAndEndsAHundredLater) {
    pm.SpawnProjectile(8, Fx(100, 100), Fx(400, 100), 0, false);
    ASSERT_EQ(pm.ActiveCount(0), 1);
    EXPECT_EQ(pm.At(0, 0).duration, 1);
    EXPECT_TRUE(world.effects.empty());
    pm.StepProjectiles(16, 0);
    ASSERT_EQ(world.effects.size(), 1u);
    EXPECT_EQ(world.effects[0].kind, 10);
    EXPECT_EQ(world.effects[0].at.x, 400);  // at the end's point
    EXPECT_EQ(world.sounds.size(), 1u);
    pm.StepProjectiles(85, 0);  // elapsed 101: still on
    EXPECT_EQ(pm.ActiveCount(0), 1);
    pm.StepProjectiles(1, 0);
    EXPECT_EQ(pm.ActiveCount(0), 0);
    EXPECT_EQ(pm.ImpactCount(), 1);
}

TEST_F(BattleProjectilesTest, StrikeKindsElevenAndTwelveFlyAsZeroAndOne) {
    pm.SpawnProjectile(11, Fx(100, 100), Fx(612, 100), 0, false);
    pm.SpawnProjectile(12, Fx(100, 100), Fx(868, 100), 0, false);
    ASSERT_EQ(pm.ActiveCount(0), 2);
    EXPECT_EQ(pm.At(0, 0).duration, 1024);  // 512 * 1024 / 512
    EXPECT_EQ(pm.At(0, 0).gravity, 5);
    EXPECT_EQ(pm.At(0, 1).duration, 1024);  // 768 * 1024 / 768
    EXPECT_EQ(pm.At(0, 1).gravity, 8);
    pm.SpawnProjectile(13, Fx(100, 100), Fx(612, 100), 0, false);
    pm.SpawnProjectile(-1, Fx(100, 100), Fx(612, 100), 0, false);
    EXPECT_EQ(pm.ActiveCount(0), 2);
}

TEST_F(BattleProjectilesTest, ASizeRowOneProjectileRestsThenSlidesBackAThird) {
    // Kind 2: divisor 512, size row 1, impact effect 8. 500 world units: duration 1000.
    pm.SpawnProjectile(2, Fx(100, 100), Fx(600, 100), 0, false);
    const Projectile& p = pm.At(0, 0);
    ASSERT_EQ(p.duration, 1000);
    pm.StepProjectiles(500, 0);
    EXPECT_EQ(p.mapNow.x, 350);
    pm.StepProjectiles(500, 0);  // elapsed 1000: not past the end yet
    EXPECT_TRUE(world.effects.empty());
    pm.StepProjectiles(1, 0);
    ASSERT_EQ(world.effects.size(), 1u);
    EXPECT_EQ(world.effects[0].kind, 8);
    pm.StepProjectiles(299, 0);  // 1300: resting at the end
    EXPECT_EQ(p.mapNow.x, 600);
    pm.StepProjectiles(150, 0);  // 1450: 150 beyond the rest, 50 back
    EXPECT_EQ(p.mapNow.x, 100 + 500 * 950 / 1000);
    pm.StepProjectiles(50, 0);  // 1500: still on
    EXPECT_EQ(pm.ActiveCount(0), 1);
    pm.StepProjectiles(1, 0);
    EXPECT_EQ(pm.ActiveCount(0), 0);
    for (int32_t i = 0; i < kTrailSprites; ++i) EXPECT_FALSE(p.trail.SegmentShown(i));
}

TEST_F(BattleProjectilesTest, AZoomChangeRescalesFlights) {
    pm.SpawnProjectile(2, Fx(400, 200), Fx(900, 200), 1, false);
    pm.StepProjectiles(500, 0);
    const Projectile& p = pm.At(0, 0);
    EXPECT_EQ(p.mapNow.x, 650);
    EXPECT_EQ(p.sizeRow, 1);
    EXPECT_EQ(p.trail.SegmentRect(2).w, 8);  // segment 2 drawn twice as large
    world.zoom = 1;
    pm.SetProjectileZoom(1);
    EXPECT_EQ(p.mapStart.x, 200);
    EXPECT_EQ(p.mapEnd.x, 450);
    EXPECT_EQ(p.mapNow.x, 325);
    EXPECT_EQ(p.sizeRow, 2);
    EXPECT_EQ(p.trail.SegmentRect(2).w, 4);
    pm.StepProjectiles(100, 0);
    EXPECT_EQ(p.mapNow.x, 200 + 250 * 600 / 1000);
    world.zoom = 0;
    pm.SetProjectileZoom(0);
    EXPECT_EQ(p.sizeRow, 1);
    EXPECT_EQ(p.mapEnd.x, 900);
}

TEST_F(BattleProjectilesTest, PausedFlightsStandWhileTheScrollMovesThem) {
    pm.SpawnProjectile(2, Fx(100, 100), Fx(600, 100), 0, false);
    pm.StepProjectiles(200, 0);
    pm.StepProjectiles(200, 0);
    const Projectile& p = pm.At(0, 0);
    const Vec2 before = p.screen;
    const VxRect head = p.trail.SegmentRect(0);
    world.paused = true;
    pm.SetScrollDelta({10, -4});
    pm.StepProjectiles(300, 0);
    EXPECT_EQ(p.elapsed, 400);
    EXPECT_EQ(p.screen, (Vec2{before.x - 10, before.y + 4}));
    EXPECT_EQ(p.trail.SegmentRect(0).x, head.x - 10);
    EXPECT_EQ(p.trail.SegmentRect(0).y, head.y + 4);
    world.paused = false;
    world.scroll = {-10, 4};
    pm.SetScrollDelta({10, -4});
    pm.StepProjectiles(100, 0);
    EXPECT_EQ(p.elapsed, 500);
    EXPECT_EQ(p.screen.x, 350 - 10);
}

TEST_F(BattleProjectilesTest, ImpactsOffTheDisplayPlayNothing) {
    world.scroll = {-2000, 0};  // the whole flight lies left of the display
    pm.SpawnProjectile(6, Fx(300, 100), Fx(800, 100), 0, false);
    for (int32_t i = 0; i < 20; ++i) pm.StepProjectiles(100, 0);
    EXPECT_EQ(pm.ActiveCount(0), 0);
    EXPECT_EQ(pm.ImpactCount(), 1);
    ASSERT_EQ(world.effects.size(), 1u);  // only the launch flash, no impact effect
    EXPECT_EQ(world.effects[0].kind, 26);
    EXPECT_TRUE(world.sounds.empty());
}

TEST_F(BattleProjectilesTest, LaunchEffectsCarryTheirOption) {
    pm.SpawnProjectile(5, Fx(100, 100), Fx(900, 100), 0, false);  // row 3: launch 14, no option
    pm.SpawnProjectile(6, Fx(100, 100), Fx(900, 100), 0, false);  // row 4: launch 26, option
    ASSERT_EQ(world.effects.size(), 2u);
    EXPECT_EQ(world.effects[0].kind, 14);
    EXPECT_FALSE(world.effects[0].option);
    EXPECT_EQ(world.effects[1].kind, 26);
    EXPECT_TRUE(world.effects[1].option);
    // Start height 64 plus 4 above the launch point.
    EXPECT_EQ(pm.At(0, 1).screen.y, 100 - 68);
}

TEST_F(BattleProjectilesTest, AQuickBattleLaunchesNothing) {
    world.quick = true;
    pm.SpawnProjectile(0, Fx(100, 100), Fx(600, 100), 0, false);
    pm.SpawnProjectile(6, Fx(100, 100), Fx(100, 100), 0, false);  // not even an impact
    EXPECT_EQ(pm.LaunchProjectile(1, Fx(100, 100), Fx(600, 100), 0, 50, INT32_MAX, 0, 2, 0), -1);
    EXPECT_EQ(pm.ActiveCount(0) + pm.ActiveCount(1), 0);
    EXPECT_TRUE(world.effects.empty());
    EXPECT_EQ(pm.ImpactCount(), 0);
}

TEST_F(BattleProjectilesTest, TheTrailLiesBehindTheHead) {
    // A flat flight to the right (route arrow form), size row 2: all 16 segments, 4 px apart.
    ASSERT_EQ(pm.LaunchProjectile(1, Fx(100, 300), Fx(600, 300), 0, 50, INT32_MAX, 2, 2, 0), 0);
    pm.StepProjectiles(0, 1000);
    pm.StepProjectiles(0, 1000);
    const Projectile& p = pm.At(1, 0);
    EXPECT_EQ(p.shownSegments, 16);
    for (int32_t i = 1; i < kTrailSprites; ++i) {
        EXPECT_EQ(p.trail.SegmentRect(i).x, p.trail.SegmentRect(i - 1).x - 4) << i;
        EXPECT_EQ(p.trail.SegmentRect(i).y, p.trail.SegmentRect(0).y);
        EXPECT_TRUE(p.trail.SegmentShown(i));
    }
    // A young projectile of size row 0 shows half its trail.
    ASSERT_GE(pm.LaunchProjectile(0, Fx(100, 300), Fx(900, 300), 0, 512, 5, 0, 0, 0), 0);
    pm.StepProjectiles(50, 0);
    pm.StepProjectiles(50, 0);
    EXPECT_EQ(pm.At(0, 0).shownSegments, 8);
    for (int32_t i = 0; i < 6; ++i) pm.StepProjectiles(50, 0);
    EXPECT_EQ(pm.At(0, 0).shownSegments, 16);
}

TEST_F(BattleProjectilesTest, LongFlightsKeepTheirArc) {
    // Kind 7 (divisor 128, gravity 32) across 12,000 world units: the squared
    // duration is past 32 bits; the arc still rises above the ground line and lands.
    pm.SpawnProjectile(7, Fx(100, 2000), Fx(12100, 2000), 0, true);
    const Projectile& p = pm.At(0, 0);
    ASSERT_EQ(p.duration, 96000);
    pm.StepProjectiles(48000, 0);
    EXPECT_LT(p.screen.y, 2000 - 1000);
    EXPECT_EQ(p.mapNow.x, 6100);
    pm.StepProjectiles(47999, 0);
    EXPECT_GT(p.screen.y, 2000 - 200);
    EXPECT_LT(p.screen.y, 2000 + 200);
}

TEST(BattleProjectilesLifeTest, AReleaseMidFlightLeavesNothingBehind) {
    zngl::CHeapAllocator heap;
    PlainProjectileWorld world;
    CVexorSpriteScreen screen(nullptr, 1024, 576);
    const size_t before = heap.GetLiveCount();
    {
        ProjectileManager pm;
        ASSERT_TRUE(pm.CreateProjectiles(&heap, world, &screen));
        EXPECT_GT(heap.GetLiveCount(), before);
        for (int32_t i = 0; i < 40; ++i) pm.SpawnProjectile(i % 8, Fx(100, 100), Fx(900, 300), i % 4, false);
        pm.StepProjectiles(100, 16);
        pm.DestroyProjectiles();
        EXPECT_EQ(heap.GetLiveCount(), before);
        EXPECT_EQ(screen.Count(), 0);
        EXPECT_FALSE(pm.Created());
        pm.SpawnProjectile(0, Fx(100, 100), Fx(900, 300), 0, false);  // after the release: nothing
        EXPECT_EQ(pm.ActiveCount(0), 0);
        ASSERT_TRUE(pm.CreateProjectiles(&heap, world, &screen));
        pm.SpawnProjectile(0, Fx(100, 100), Fx(900, 300), 0, false);
    }  // the destructor releases a second life too
    EXPECT_EQ(heap.GetLiveCount(), before);
    EXPECT_EQ(screen.Count(), 0);
}

TEST(BattleProjectilesLifeTest, AFailedAllocationMakesNothing) {
    zngl::CHeapAllocator tiny(64);
    PlainProjectileWorld world;
    ProjectileManager pm;
    EXPECT_FALSE(pm.CreateProjectiles(&tiny, world, nullptr));
    EXPECT_FALSE(pm.Created());
    EXPECT_EQ(tiny.GetLiveCount(), 0u);
}

}  // namespace
}  // namespace battle::screen::test
