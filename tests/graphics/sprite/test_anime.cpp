/*
 * Checks sprite animation from the arithmetic up: interpolation between timed keys, the table that
 * picks a clip's frame by elapsed time, then the effect and figure managers playing such frames.
 * FixtureSource takes the place of resource loading and feeds both managers small hand-built
 * sheets and clips. Time is passed in as explicit milliseconds, so the expected frames follow from
 * the end times in the fixture. The effect manager is global state, set up before an
 * EffectAnimeTest body runs and shut down after it.
 */
#include "graphics/sprite/AnimeManager.h"
#include "graphics/sprite/EffectAnime.h"
#include "graphics/sprite/Keyframes.h"
#include "graphics/sprite/SpriteScreen.h"
#include "graphics/Surface.h"
#include "tests/graphics/test_view_support.h"

namespace {

TEST(KeyframeTest, LinearBetweenKeysAndClampedAtBothEnds) {
    // Two keys share t = 200, which makes a jump: 199 still gives 10 + 20 * 99 / 100 = 29, while
    // 200 takes the later key's 50. On the falling stretch the division cuts toward zero: 399
    // gives 50 + (-100 * 199 / 200) = 50 - 99 = -49.
    const Keyframe keys[] = {{100, 10}, {200, 30}, {200, 50}, {400, -50}};
    struct Case { int32_t t, want; };
    const Case cases[] = {{-1000, 10}, {100, 10}, {150, 20}, {199, 29}, {200, 50},
                          {300, 0},    {399, -49}, {400, -50}, {100000, -50}};
    for (const Case& c : cases) EXPECT_EQ(InterpolateKeyframes(keys, c.t), c.want) << c.t;
    // The count limits the keys read: with one key, t = 500 holds its value 10 instead of reaching
    // the last key's -50. No keys at all give 0.
    EXPECT_EQ(InterpolateKeyframes(1, keys, 500), 10);
    EXPECT_EQ(InterpolateKeyframes(0, keys, 500), 0);
    EXPECT_EQ(InterpolateKeyframes(std::span<const Keyframe>{}, 5), 0);
    // Large values do not overflow.
    const Keyframe wide[] = {{0, INT32_MIN}, {INT32_MAX, INT32_MAX}};
    EXPECT_EQ(InterpolateKeyframes(wide, INT32_MAX / 2), -2);  // (2^32 - 1) * (2^30 - 1) / (2^31 - 1) = 2^31 - 2
    const Keyframe widest[] = {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}};
    EXPECT_EQ(InterpolateKeyframes(widest, 0), 0);
    // The time offset 2^32 - 2 times the value span 2^32 - 1 is just under 2^64, so a signed
    // 64-bit product would overflow here where an unsigned one still holds it.
    EXPECT_EQ(InterpolateKeyframes(widest, INT32_MAX - 1), INT32_MAX - 1);
}

TEST(KeyframeTest, PointsFollowThePath) {
    const KeyframePoint path[] = {{0, 0, 0}, {100, 100, 50}, {300, 100, 250}};
    EXPECT_TRUE(SamePoint(InterpolateKeyframePoints(path, -5), {0, 0}));
    EXPECT_TRUE(SamePoint(InterpolateKeyframePoints(path, 50), {50, 25}));
    // Halfway along the second leg: x stays at 100 and y is 50 + 200 * 100 / 200 = 150.
    EXPECT_TRUE(SamePoint(InterpolateKeyframePoints(path, 200), {100, 150}));
    EXPECT_TRUE(SamePoint(InterpolateKeyframePoints(path, 999), {100, 250}));
}

TEST(AnimeTableTest, ClipsAreValidatedAndFramesChosenByTime) {
    CAnimeTable t;
    t.SetRowCount(2);
    EXPECT_EQ(t.RowCount(), 2);
    // End times count from the start of the clip and are not durations: frame 0 covers 0 to 99 ms,
    // frame 1 covers 100 to 249.
    const std::vector<AnimeFrame> clip = {{100, {0, 0, 8, 8}, {4, 8}}, {250, {8, 0, 8, 8}, {4, 8}}};
    EXPECT_TRUE(t.SetClip(1, 11, clip));
    // With two rows set, row 2 is out of range; column 11 was accepted above and column 12 is
    // refused.
    EXPECT_FALSE(t.SetClip(2, 0, clip));
    EXPECT_FALSE(t.SetClip(0, 12, clip));
    EXPECT_FALSE(t.SetClip(0, 0, {}));
    EXPECT_FALSE(t.SetClip(0, 0, {{100, {0, 0, 8, 8}, {}}, {100, {0, 0, 8, 8}, {}}}));  // end times must rise
    EXPECT_FALSE(t.SetClip(0, 0, {{100, {0, 0, 0, 8}, {}}}));                           // empty frame
    EXPECT_TRUE(t.Clip(0, 0).empty());
    const auto c = t.Clip(1, 11);
    struct Case { uint32_t t; bool loop; int want; };
    // Without looping, the last end time already lies past the clip and gives -1. Looping takes
    // the time modulo 250: 360 becomes 110, in frame 1, and 5000 becomes 0.
    const Case cases[] = {{0, false, 0}, {99, false, 0}, {100, false, 1}, {249, false, 1},
                          {250, false, -1}, {250, true, 0}, {360, true, 1}, {5000, true, 0}};
    for (const Case& k : cases) EXPECT_EQ(CAnimeTable::FrameIndexAt(c, k.t, k.loop), k.want) << k.t;
}

// Built effect data: one sheet, kind 3 a two-frame track, kind 5 a looping one.
class FixtureSource : public IEffectAnimeSource, public IAnimeSource {
public:
    bool fail = false;
    int loads = 0;
    bool LoadEffectAnimes(int32_t, EffectAnimeData& out) override {
        ++loads;
        EffectAnimeSheet sheet;
        sheet.surface = NewSurface(&zngl::GetDefaultAllocator());
        if (!sheet.surface || !sheet.surface->Create(64, 16, &zngl::GetDefaultAllocator())) return false;
        out.sheets.push_back(std::move(sheet));
        if (fail) return false;  // the manager must free what was built so far
        out.tracks[3] = {0, {{50, {0, 0, 16, 16}, {8, 16}}, {100, {16, 0, 16, 16}, {8, 16}}}, false, kSpriteOpAlphaBlend};
        out.tracks[5] = {0, {{40, {32, 0, 8, 8}, {0, 0}}, {80, {40, 0, 8, 8}, {0, 0}}}, true, kSpriteOpAdd};
        return true;
    }
    // A failing load returns before it touches the caller's sheet pointer or table.
    bool LoadFigures(CVexorSurface*& sheet, CAnimeTable& table) override {
        if (fail) return false;
        sheet = NewSurface(&zngl::GetDefaultAllocator());
        sheet->Create(32, 32, &zngl::GetDefaultAllocator());
        table.SetRowCount(1);
        table.SetClip(0, 2, {{30, {0, 0, 10, 10}, {5, 10}}, {60, {10, 0, 10, 10}, {5, 10}}});
        return true;
    }
};

class EffectAnimeTest : public DisplayTest {
protected:
    // source_ is a member, so it exists before this body runs and is destroyed only after the
    // destructor's body has shut the manager down.
    EffectAnimeTest() { EXPECT_TRUE(InitEffectAnimeManager(source_, 0)); }
    ~EffectAnimeTest() override { ShutdownEffectAnimeManager(); }
    FixtureSource source_;
};

TEST_F(EffectAnimeTest, PlaysItsTrackAtTheHotSpotAndStopsAtTheEnd) {
    CEffectAnime* e = PlayEffectAnime(3, {100, 80});
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->IsRunning());
    EXPECT_EQ(e->StepCount(), 2);
    EXPECT_EQ(e->Sprite().Screen(), display_.CurrentScreen());
    // The rectangle is the position less the frame's hot spot {8, 16}: 100 - 8 = 92 and 80 - 16 =
    // 64.
    EXPECT_TRUE(SameRect(e->Sprite().Rect(), {92, 64, 16, 16}));
    // Frame 0 ends at 50 ms, so 60 ms lands in frame 1.
    UpdateEffectAnimes(60);
    EXPECT_EQ(e->Step(), 1);
    EXPECT_TRUE(SameRect(e->Sprite().SourceRect(), {16, 0, 16, 16}));
    e->SetPosition({10, 20});
    EXPECT_TRUE(SameRect(e->Sprite().Rect(), {2, 4, 16, 16}));
    UpdateEffectAnimes(40);  // 100 ms: played out
    EXPECT_FALSE(e->IsRunning());
    EXPECT_EQ(e->Advance(10), -1);
    EXPECT_EQ(e->Sprite().Screen(), nullptr);
    EXPECT_EQ(GetEffectAnimeManager()->RunningCount(), 0);
}

TEST_F(EffectAnimeTest, RefusesBadKindsQuickModeAndAFullPool) {
    EXPECT_EQ(PlayEffectAnime(97, {0, 0}), nullptr);
    EXPECT_EQ(PlayEffectAnime(-1, {0, 0}), nullptr);
    EXPECT_EQ(PlayEffectAnime(4, {0, 0}), nullptr);  // no frames for kind 4
    GetEffectAnimeManager()->SetQuickMode(true);
    EXPECT_EQ(PlayEffectAnime(3, {0, 0}), nullptr);
    GetEffectAnimeManager()->SetQuickMode(false);
    // Kind 5 loops, so no slot comes free by itself while the pool fills up.
    for (int i = 0; i < CEffectAnimeManager::kSlots; ++i) ASSERT_NE(PlayEffectAnime(5, {i, 0}), nullptr);
    EXPECT_EQ(PlayEffectAnime(5, {0, 0}), nullptr);
    // Looping effects run until stopped; a stopped one frees its slot.
    UpdateEffectAnimes(10000);
    // 10000 ms is far past the track's 80 ms, yet the slots are all still taken.
    EXPECT_EQ(GetEffectAnimeManager()->RunningCount(), CEffectAnimeManager::kSlots);
}

TEST_F(EffectAnimeTest, DepthTintAnchorAndRelease) {
    CEffectAnime* e = PlayEffectAnime(5, {50, 50}, 10, false, 3);
    ASSERT_NE(e, nullptr);
    // The depth is the third argument less the fifth, 10 - 3 = 7; it is unsigned, so the case
    // below has to stop at 0 instead of wrapping.
    EXPECT_EQ(e->Sprite().Depth(), 7u);
    CEffectAnime* low = PlayEffectAnime(5, {50, 50}, 3, false, 10);
    ASSERT_NE(low, nullptr);
    EXPECT_EQ(low->Sprite().Depth(), 0u);  // v < w: 0
    e->SetTint(2);
    EXPECT_EQ(e->Sprite().Colour(), CEffectAnime::kTints[2]);
    e->SetTint(9);  // ignored
    EXPECT_EQ(e->Sprite().Colour(), CEffectAnime::kTints[2]);
    // A digit anchored to another follows it and stops with it.
    CEffectAnime* digit = PlayEffectAnime(5, {60, 50});
    ASSERT_NE(digit, nullptr);
    // The offset between the two is fixed here, (60, 50) - (50, 50) = (10, 0), so the anchor must
    // be set before e moves. After the move to (150, 70) the next update puts the digit at (160,
    // 70).
    digit->SetAnchor(e);
    e->SetPosition({150, 70});
    UpdateEffectAnimes(10);
    EXPECT_TRUE(SamePoint(digit->Position(), {160, 70}));
    e->Stop();
    UpdateEffectAnimes(10);
    EXPECT_FALSE(digit->IsRunning());
    ReleaseEffectAnime(low);
    // The pointer is still read after the release: the slot outlives the effect and shows kind -1
    // while it is free.
    EXPECT_FALSE(low->IsRunning());
    EXPECT_EQ(low->Kind(), -1);
    EXPECT_EQ(low->Sprite().Screen(), nullptr);
}

TEST_F(EffectAnimeTest, FailedLoadKeepsNothing) {
    source_.fail = true;
    EXPECT_FALSE(LoadEffectAnimeData(1));
    // The fixture had already loaded good data, so this also shows that a failed load drops the
    // earlier data and kind 3 can no longer play.
    EXPECT_FALSE(GetEffectAnimeManager()->HasData());
    EXPECT_EQ(PlayEffectAnime(3, {0, 0}), nullptr);
    EXPECT_EQ(EffectAnimeSheets(0), nullptr);
    source_.fail = false;
    EXPECT_TRUE(LoadEffectAnimeData(1));
    ASSERT_NE(EffectAnimeSheets(0), nullptr);
    EXPECT_EQ(EffectAnimeSheets(0)->surface->width, 64);
}

TEST_F(EffectAnimeTest, AnimeManagerLoadsFiguresOrReportsFailure) {
    FixtureSource bad;
    bad.fail = true;
    EXPECT_FALSE(InitAnimeManager(bad));
    EXPECT_EQ(GetAnimeManager(), nullptr);
    EXPECT_STREQ(kAnimeManagerError, "ERROR 4004");
    EXPECT_STREQ(kEffectAnimeManagerError, "ERROR 4005");
    ASSERT_TRUE(InitAnimeManager(source_));
    CVexorAnimeManager* m = GetAnimeManager();
    ASSERT_TRUE(m->Ready());
    CVexorAnime a;
    a.Setup(&m->Table(), m->Sheet(), 3, kSpriteOpAlphaBlend);
    // The fixture fills only row 0, column 2, so a clip without frames refuses to play.
    EXPECT_FALSE(a.Play(0, 0, false));
    ASSERT_TRUE(a.Play(0, 2, false));
    a.SetPosition({40, 40});
    EXPECT_TRUE(SameRect(a.Sprite().Rect(), {35, 30, 10, 10}));
    EXPECT_TRUE(a.Advance(30));
    EXPECT_EQ(a.FrameIndex(), 1);
    // 30 + 30 reaches the last end time, 60; a clip that does not loop then reports its end and
    // hides its sprite.
    EXPECT_FALSE(a.Advance(30));
    EXPECT_FALSE(a.Sprite().IsVisible());
    // The fixture's destructor shuts down only the effect manager, so this one is closed here.
    ShutdownAnimeManager();
}

}  // namespace
