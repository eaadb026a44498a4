// The units' marching and fighting sounds: one looped sound at a time per
// unit, started and stopped in the frame the unit starts or stops, a fighting
// sound kept for 3000 ms and then moved on to its next variant, silence off
// the display and for units the player cannot see; and on the screen, the
// sounds of a shown battle's moving units through the battle sound manager.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "EffectsKit.h"
#include "battle/screen/effects/AmbientSounds.h"
#include "battle/units/UnitFormation.h"
#include "platform/Clock.h"

using namespace battle;
using namespace battle::screen;

namespace {

class RecordingAmbientOut final : public IAmbientSoundOut {
public:
    int32_t Start(int32_t id, Vec2 at) override {
        starts.push_back(id);
        playing[next] = {id, 0, at};
        return next++;
    }
    void Move(int32_t sound, Vec2 at) override {
        if (auto it = playing.find(sound); it != playing.end()) it->second.at = at;
    }
    bool Playing(int32_t sound) const override { return playing.count(sound) != 0; }
    int32_t PlayedMs(int32_t sound) const override {
        const auto it = playing.find(sound);
        return it == playing.end() ? 0 : it->second.ms;
    }
    void Release(int32_t sound) override {
        releases.push_back(sound);
        playing.erase(sound);
    }
    void Age(int32_t ms) {
        for (auto& [h, p] : playing) p.ms += ms;
    }
    struct Playing_ {
        int32_t id = 0, ms = 0;
        Vec2 at{};
    };
    std::map<int32_t, Playing_> playing;
    std::vector<int32_t> starts, releases;
    int32_t next = 1;
};

AmbientUnit Walker() {
    AmbientUnit u;
    u.unit = 3;
    u.visible = true;
    u.moving = true;
    u.marchSound = 172;
    u.fightBase = 155;
    u.leader = {1000 << 10, 1000 << 10};
    return u;
}

TEST(AmbientSoundIds, ByTroopKindStateAndGround) {
    const struct {
        int32_t kind, type;
        bool leaderOnly, marked;
        int32_t march;
    } marches[] = {{0, 0, false, false, 172}, {0, 0, false, true, 174}, {0, 0, true, false, 176}, {0, 1, false, false, 176},
                   {16, 0, false, false, 176}, {17, 0, false, true, 178}, {15, 0, false, false, 193}, {15, 0, true, true, 194}};
    for (const auto& c : marches) EXPECT_EQ(MarchingSound(c.kind, c.type, c.leaderOnly, c.marked), c.march) << c.kind;
    const struct {
        int32_t kind, type;
        bool missile;
        int32_t fight;
    } fights[] = {{10, 0, false, 196}, {14, 2, true, 196}, {11, 0, false, 197}, {15, 0, false, 200},
                  {0, 2, true, 158}, {0, 2, false, 155}, {0, 1, true, 155}, {3, 0, false, 155}};
    for (const auto& c : fights) EXPECT_EQ(FightingSound(c.kind, c.type, c.missile), c.fight) << c.kind;
}

TEST(AmbientSounds, MarchingStartsAndStopsInTheFrameTheUnitDoes) {
    UnitAmbientSounds a;
    RecordingAmbientOut out;
    AmbientUnit u = Walker();
    a.Step(u, 50, 0, out);
    ASSERT_EQ(out.starts, (std::vector<int32_t>{172}));
    EXPECT_TRUE(a.Marching(3));
    a.Step(u, 50, 0, out);
    EXPECT_EQ(out.starts.size(), 1u) << "a running marching sound is kept";
    // It follows the leader.
    u.leader = {2000 << 10, 1500 << 10};
    a.Step(u, 50, 0, out);
    EXPECT_EQ(out.playing.at(a.Sound(3)).at, u.leader);
    // On marked ground the other marching sound takes over.
    u.marchSound = 174;
    a.Step(u, 50, 0, out);
    EXPECT_EQ(out.starts.back(), 174);
    EXPECT_EQ(out.playing.size(), 1u);
    // Stopped: silent at once.
    u.moving = false;
    a.Step(u, 50, 0, out);
    EXPECT_TRUE(out.playing.empty());
    EXPECT_EQ(a.Sound(3), 0);
    EXPECT_FALSE(a.Marching(3));
}

TEST(AmbientSounds, AFightingSoundIsKeptThreeSecondsThenTakesTheNextVariant) {
    UnitAmbientSounds a;
    RecordingAmbientOut out;
    AmbientUnit u = Walker();
    u.moving = false;
    u.fighting = true;
    u.randomVariant = false;
    a.Step(u, 50, 0, out);
    ASSERT_EQ(out.starts, (std::vector<int32_t>{155}));
    out.Age(3000);
    a.Step(u, 50, 0, out);
    EXPECT_EQ(out.starts.size(), 1u) << "not restarted at 3000 ms";
    out.Age(1);
    a.Step(u, 50, 0, out);
    EXPECT_EQ(out.starts, (std::vector<int32_t>{155, 156}));
    out.Age(3001);
    a.Step(u, 50, 0, out);
    out.Age(3001);
    a.Step(u, 50, 0, out);
    EXPECT_EQ(out.starts, (std::vector<int32_t>{155, 156, 157, 155})) << "the variants go round";
    EXPECT_EQ(out.playing.size(), 1u);
    // Moving again: the march replaces the fight, never over it.
    u.moving = true;
    a.Step(u, 50, 0, out);
    EXPECT_EQ(out.starts.back(), 172);
    EXPECT_EQ(out.playing.size(), 1u);
    // No active order: the fighting sound ends.
    u.moving = false;
    a.Step(u, 50, 0, out);
    u.fighting = false;
    a.Step(u, 50, 0, out);
    EXPECT_TRUE(out.playing.empty());
}

TEST(AmbientSounds, ARandomVariantIsOneOfTheThree) {
    for (uint32_t now : {0u, 17u, 123456u, 99999999u}) {
        UnitAmbientSounds a;
        RecordingAmbientOut out;
        AmbientUnit u = Walker();
        u.moving = false;
        u.fighting = true;
        u.fightBase = 197;
        a.Step(u, 50, now, out);
        ASSERT_EQ(out.starts.size(), 1u);
        EXPECT_GE(out.starts[0], 197);
        EXPECT_LE(out.starts[0], 199);
    }
}

TEST(AmbientSounds, OffTheDisplayForOverASecondOrUnseenFallsSilent) {
    UnitAmbientSounds a;
    RecordingAmbientOut out;
    AmbientUnit u = Walker();
    a.Step(u, 50, 0, out);
    u.onDisplay = false;
    for (int32_t i = 0; i < 10; ++i) a.Step(u, 100, 0, out);
    EXPECT_EQ(out.playing.size(), 1u) << "1000 ms off the display is still heard";
    a.Step(u, 100, 0, out);
    EXPECT_TRUE(out.playing.empty());
    // Back on the display, it sounds again; a unit the player cannot see does not.
    u.onDisplay = true;
    a.Step(u, 50, 0, out);
    EXPECT_EQ(out.playing.size(), 1u);
    u.visible = false;
    a.Step(u, 50, 0, out);
    EXPECT_TRUE(out.playing.empty());
    a.Step(u, 50, 0, out);
    EXPECT_TRUE(out.playing.empty());
    // A unit outside the slots is left alone.
    u.unit = 32;
    u.visible = true;
    a.Step(u, 50, 0, out);
    EXPECT_TRUE(out.playing.empty());
}

class ScreenAmbientTest : public ScreenEffectsWorld {};

// On the screen: a moving unit the player sees marches audibly, it stops with the
// unit and the battle's end leaves nothing playing.
TEST_F(ScreenAmbientTest, AShownBattlesMovingUnitsMarch) {
    Open(false);
    std::vector<int32_t> seen;
    for (int32_t k = 0; k < 32; ++k)
        if (Unit(k) && harness->Units().IsUnitVisibleToPlayer(k)) seen.push_back(k);
    ASSERT_GE(seen.size(), 2u);
    CUnitFormation* u = Unit(seen[0]);
    CUnitFormation* w = Unit(seen[1]);
    u->flags |= kUnitMoved;
    w->flags |= kUnitMoved;
    screen->Effects().Frame(S());
    const UnitAmbientSounds& a = screen->Effects().Ambient();
    ASSERT_NE(a.Sound(seen[0]), 0);
    EXPECT_TRUE(a.Marching(seen[0]));
    EXPECT_TRUE(screen->Effects().IsSoundPlaying(a.Sound(seen[0])));
    // Paused: nothing changes.
    u->flags &= ~kUnitMoved;
    S().paused = 1;
    screen->Effects().Frame(S());
    EXPECT_TRUE(a.Marching(seen[0]));
    // Running again, the stopped unit falls silent in that frame; the other marches on.
    const int32_t h = a.Sound(seen[0]);
    S().paused = 0;
    screen->Effects().Frame(S());
    EXPECT_FALSE(a.Marching(seen[0]));
    EXPECT_FALSE(screen->Effects().IsSoundPlaying(h));
    const int32_t other = a.Sound(seen[1]);
    ASSERT_NE(other, 0);
    EXPECT_TRUE(screen->Effects().IsSoundPlaying(other));
    // The battle's end leaves nothing playing.
    harness->Release();
    EXPECT_FALSE(screen->Effects().IsSoundPlaying(other));
    EXPECT_EQ(a.Sound(seen[1]), 0);
}

}  // namespace
