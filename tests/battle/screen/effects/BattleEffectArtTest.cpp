// The battle's effect animations in the sample data: a track for every effect
// kind in display modes 1 and 2 over the battle's own sheet, the status marks
// looping, and every look drawn (no empty row); and the shown battle loading
// the battle's mode and putting the strategic one back.
#include <gtest/gtest.h>

#include <set>

#include "EffectsKit.h"
#include "battle/screen/BattleScreen.h"
#include "battle/screen/ScreenPoints.h"
#include "battle/units/UnitFormation.h"
#include "graphics/Surface.h"
#include "graphics/resources/EffectAnimeResources.h"
#include "graphics/resources/ResourceFormats.h"
#include "tools/resources/SampleMap.h"
#include "tools/resources/battle/BattleEffectArt.h"

using namespace battle;
using namespace battle::screen;

namespace {

TEST(BattleEffectArtTest, EveryKindHasATrackInBothBattleModes) {
    const std::map<int32_t, restools::Bytes> res = restools::MakeSampleEffectAnimes();
    ASSERT_TRUE(res.count(restools::kSampleEffectTableResource));
    ASSERT_TRUE(res.count(restools::kBattleEffectSheetsResource));
    EffectTable table;
    ASSERT_EQ(ParseEffectAnimeTable(res.at(restools::kSampleEffectTableResource), table), FormatError::None);
    EXPECT_EQ(table.sheetResources[0], restools::kSampleEffectSheetsResource);
    EXPECT_EQ(table.sheetResources[1], restools::kBattleEffectSheetsResource);
    EXPECT_EQ(table.sheetResources[2], restools::kBattleEffectSheetsResource);
    std::set<std::pair<int32_t, int32_t>> seen;
    for (const EffectTableTrack& t : table.tracks) {
        if (t.mode == 0) continue;
        seen.insert({t.mode, t.kind});
        EXPECT_EQ(t.loop, t.kind == 2 || t.kind == 4 || t.kind == 7 || t.kind == 55 || t.kind == 57 || t.kind == 58 ||
                              t.kind == 59)
            << t.kind;
        ASSERT_EQ(t.frames.size(), restools::kBattleEffectFrames);
        EXPECT_EQ(t.frames[0].source.y, restools::BattleEffectLook(t.kind) * static_cast<int32_t>(restools::kBattleEffectCell));
    }
    EXPECT_EQ(seen.size(), 2u * 97u);
    // The strategic mode keeps its own kinds.
    EXPECT_TRUE(std::any_of(table.tracks.begin(), table.tracks.end(), [](const EffectTableTrack& t) { return t.mode == 0 && t.kind == 79; }));
}

TEST(BattleEffectArtTest, EveryLookIsDrawn) {
    const restools::Image sheet = restools::DrawBattleEffectSheet();
    const uint32_t cell = restools::kBattleEffectCell;
    ASSERT_EQ(sheet.width, cell * restools::kBattleEffectFrames);
    std::set<int32_t> looks;
    for (int32_t k = 0; k < 97; ++k) looks.insert(restools::BattleEffectLook(k));
    EXPECT_GE(looks.size(), 14u);
    for (int32_t look : looks) {
        // The first frame of every look holds visible pixels of more than one colour.
        std::set<uint32_t> colours;
        for (uint32_t y = 0; y < cell; ++y)
            for (uint32_t x = 0; x < cell; ++x) {
                const uint32_t p = sheet.At(x, static_cast<uint32_t>(look) * cell + y);
                if ((p >> 24) > 64) colours.insert(p);
            }
        EXPECT_GT(colours.size(), 1u) << look;
    }
    // Distinct kinds look distinct: an impact is not the order ping.
    EXPECT_NE(restools::BattleEffectLook(9), restools::BattleEffectLook(40));
    EXPECT_NE(restools::BattleEffectLook(8), restools::BattleEffectLook(59));
}

// One small sheet and a one-frame track for every kind; counts the loads by mode.
class ModeCountingSource final : public IEffectAnimeSource {
public:
    bool LoadEffectAnimes(int32_t mode, EffectAnimeData& out) override {
        modes.push_back(mode);
        EffectAnimeSheet sheet;
        sheet.surface = NewSurface(&zngl::GetDefaultAllocator());
        if (!sheet.surface || !sheet.surface->Create(16, 16, &zngl::GetDefaultAllocator())) return false;
        out.sheets.push_back(std::move(sheet));
        for (int32_t k = 0; k < kEffectKindCount; ++k)
            out.tracks[static_cast<size_t>(k)] = {0, {{200, {0, 0, 16, 16}, {8, 8}}}, k == 7, kSpriteOpAlphaBlend};
        return true;
    }
    std::vector<int32_t> modes;
};

class BattleEffectModesTest : public ScreenEffectsWorld {
protected:
    void TearDown() override {
        ScreenEffectsWorld::TearDown();
        ShutdownEffectAnimeManager();
    }
    ModeCountingSource source;  // outlives the screen and the manager
};

TEST_F(BattleEffectModesTest, AShownBattleLoadsItsModeAndPlaysTheCuesEffects) {
    ASSERT_TRUE(InitEffectAnimeManager(source, 0));
    Open(false);
    ASSERT_EQ(source.modes, (std::vector<int32_t>{0, 1}));
    CEffectAnimeManager* m = GetEffectAnimeManager();
    const int32_t a = Slots(0, false).front();
    // The effect cue at the leader, tinted by side colour 1 (tint 2).
    screen->UnitCue(kCueEffect, a, 7, 1);
    ASSERT_EQ(m->RunningCount(), 1);
    // A tracked effect of the rules: running until released.
    const int32_t h = GetBattlePresentation().StartEffect(9, Unit(a)->position);
    EXPECT_NE(h, 0);
    EXPECT_TRUE(GetBattlePresentation().IsEffectRunning(h));
    EXPECT_EQ(m->RunningCount(), 2);
    GetBattlePresentation().ReleaseEffect(h);
    EXPECT_FALSE(GetBattlePresentation().IsEffectRunning(h));
    EXPECT_EQ(m->RunningCount(), 1);
    // The battle's end stops every effect and loads the strategic mode again.
    harness->Release();
    EXPECT_EQ(m->RunningCount(), 0);
    EXPECT_EQ(source.modes, (std::vector<int32_t>{0, 1, 0}));
}

TEST_F(BattleEffectModesTest, StatusMarksStandOverTheLeaderAndStopWithTheirState) {
    ASSERT_TRUE(InitEffectAnimeManager(source, 0));
    Open(false);
    BattleEffects& fx = screen->Effects();
    const int32_t a = Slots(0, false).front();
    CUnitFormation& u = *Unit(a);
    ASSERT_TRUE(harness->Units().IsUnitVisibleToPlayer(a));
    const uint32_t flags = u.flags;
    const int32_t support = u.support, frenzy = u.frenzyTime, stun = u.stunTime;
    BattleState st = S();
    st.frameDelta = 16;
    st.battleTimeDelta = 16;
    fx.Frame(st);
    EXPECT_EQ(fx.Icons().Shown(a, 0), -1);
    EXPECT_EQ(fx.Icons().Shown(a, 1), -1);
    struct Case {
        uint32_t flags;
        int32_t support, frenzy, stun, a, b;
    };
    const Case cases[] = {
        {kUnitConfused, 0, 0, 0, -1, kIconConfused},
        {0, 0, 0, 40, -1, kIconStunned},
        {kUnitConfused, 0, 30, 40, -1, kIconFrenzy},  // frenzy first, then confusion, then stun
        {kUnitConfused, 0, 0, 40, -1, kIconConfused},
        {0, 1, 0, 0, kIconSupport, -1},
        {kUnitStatusIcon2, 0, 0, 0, kIconSupport, -1},
        {kUnitStatusIcon4 | kUnitStatusIcon2, 0, 0, 0, kIconGuard, -1},
        {0, 0, 0, 0, -1, -1},
    };
    for (const Case& c : cases) {
        u.flags = (flags & ~(kUnitConfused | kUnitStatusIcon2 | kUnitStatusIcon4)) | c.flags;
        u.support = c.support, u.frenzyTime = c.frenzy, u.stunTime = c.stun;
        fx.Frame(st);
        EXPECT_EQ(fx.Icons().Shown(a, 0), c.a) << c.flags << " " << c.support;
        EXPECT_EQ(fx.Icons().Shown(a, 1), c.b) << c.flags << " " << c.stun;
    }
    // Mark B stands 18 px over mark A, both on the leader.
    u.flags |= kUnitConfused | kUnitStatusIcon4;
    fx.Frame(st);
    ASSERT_NE(fx.Icons().Effect(a, 0), nullptr);
    ASSERT_NE(fx.Icons().Effect(a, 1), nullptr);
    EXPECT_EQ(fx.Icons().Effect(a, 1)->Position().y, fx.Icons().Effect(a, 0)->Position().y - 18);
    EXPECT_EQ(fx.Icons().Effect(a, 1)->Position().x, fx.Icons().Effect(a, 0)->Position().x);
    EXPECT_EQ(GetEffectAnimeManager()->RunningCount(), 2);
    // Hidden icons start nothing new; what runs goes on.
    u.flags |= kUnitIconsHidden;
    u.flags &= ~kUnitStatusIcon4;
    u.support = 1;
    fx.Frame(st);
    EXPECT_EQ(fx.Icons().Shown(a, 0), -1);
    EXPECT_EQ(fx.Icons().Shown(a, 1), kIconConfused);
    u.flags = flags;
    u.support = support, u.frenzyTime = frenzy, u.stunTime = stun;
    fx.Frame(st);
    EXPECT_EQ(GetEffectAnimeManager()->RunningCount(), 0);
}

// The fort's markers: the rules' battle effect untinted or in the second side colour,
// the given pixels above the point, through the screen's relay.
TEST_F(BattleEffectModesTest, TheMarkerBattleEffectsStandAboveTheirPoint) {
    ASSERT_TRUE(InitEffectAnimeManager(source, 0));
    Open(false);
    CEffectAnimeManager* m = GetEffectAnimeManager();
    const Vec2 at = Unit(Slots(0, false).front())->position;
    const Vec2 p = UnitPosToMapPoint(harness->View(), &harness->Grid(), at);
    struct Case {
        int32_t op, above;
        uint32_t colour;
    };
    const Case cases[] = {{kSpawnTint0, 40, CEffectAnime::kTints[0]}, {kSpawnTint2, 72, CEffectAnime::kTints[2]}};
    int32_t running = 0;
    for (const Case& c : cases) {
        BattleEffectSpawn s;
        s.op = c.op;
        s.at = at;
        s.pixelsAbove = c.above;
        CEffectAnime* e = nullptr;
        EXPECT_EQ(screen->Effects().Spawn(s, &e), 1) << c.op;
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(m->RunningCount(), ++running);
        EXPECT_EQ(e->Kind(), kSpawnMarkerEffect);
        EXPECT_EQ(e->Sprite().Colour(), c.colour) << c.op;
        EXPECT_EQ(e->Position().x, p.x);
        EXPECT_EQ(e->Position().y, p.y - c.above) << c.op;
    }
    // An operation outside the six starts nothing.
    BattleEffectSpawn bad;
    bad.op = 6;
    EXPECT_EQ(screen->Effects().Spawn(bad), 0);
    bad.op = -1;
    EXPECT_EQ(screen->Effects().Spawn(bad), 0);
    EXPECT_EQ(m->RunningCount(), running);
}

TEST_F(BattleEffectModesTest, AQuickBattleLeavesTheStrategicMode) {
    ASSERT_TRUE(InitEffectAnimeManager(source, 0));
    Open(true);
    harness->Release();
    EXPECT_EQ(source.modes, (std::vector<int32_t>{0}));
}

// ---- tactic steps ----
TEST_F(BattleEffectModesTest, MarksHeldForTheTacticsTargetEffectsStopAndStartAgainWithoutTheFlag) {
    ASSERT_TRUE(InitEffectAnimeManager(source, 0));
    Open(false);
    BattleEffects& fx = screen->Effects();
    const int32_t a = Slots(0, false).front();
    CUnitFormation& u = *Unit(a);
    BattleState st = S();
    st.frameDelta = 16;
    st.battleTimeDelta = 16;
    u.flags |= kUnitConfused | kUnitStatusIcon4;
    fx.Frame(st);
    ASSERT_EQ(fx.Icons().Shown(a, 0), kIconGuard);
    ASSERT_EQ(fx.Icons().Shown(a, 1), kIconConfused);
    const uint32_t flags = u.flags;
    screen->ShowUnitMarkers(false);
    fx.Frame(st);
    EXPECT_EQ(fx.Icons().Shown(a, 0), -1);
    EXPECT_EQ(fx.Icons().Shown(a, 1), -1);
    EXPECT_EQ(GetEffectAnimeManager()->RunningCount(), 0);
    // The unit's flags are the engine's: nothing written.
    EXPECT_EQ(u.flags, flags);
    screen->ShowUnitMarkers(true);
    fx.Frame(st);
    EXPECT_EQ(fx.Icons().Shown(a, 0), kIconGuard);
    EXPECT_EQ(fx.Icons().Shown(a, 1), kIconConfused);
    harness->Release();
}
// ---- end of tactic steps ----

}  // namespace
