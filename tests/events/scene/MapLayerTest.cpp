// The event scene's map layer: picture requests with fades through black, and the map
// animations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/scene/MapLayer.h"

namespace {

// A darkening effect that runs on the test's clock: it reaches full darkness `ms` after
// a start and comes to rest `ms` after a stop.
class FakeHost final : public IMapLayerHost {
public:
    void StartDarkening(int32_t ms) override {
        log.push_back("dark " + std::to_string(ms));
        darkening = true;
        left = static_cast<float>(ms);
    }
    void StopDarkening(int32_t ms) override {
        log.push_back("bright " + std::to_string(ms));
        darkening = false;
        left = static_cast<float>(ms);
    }
    bool DarkeningAtRest() override { return !darkening && left <= 0.0f; }
    bool DarkeningFull() override { return darkening && left <= 0.0f; }
    bool LoadMap(int32_t code) override {
        loads.push_back(code);
        return code != 99;
    }
    void Tick(float ms) { left -= ms; }
    bool frozen = false;  // the effect never settles
    bool darkening = false;
    float left = 0.0f;
    std::vector<std::string> log;
    std::vector<int32_t> loads;
};

struct Fixture {
    FakeHost host;
    MapLayer layer{host};
    void Step(float ms = 16.0f) {
        if (!host.frozen) host.Tick(ms);
        layer.StepMapLayer(ms);
    }
    int RunIdle(int limit = 2000) {
        int n = 0;
        while (layer.IsMapLayerBusy() && n < limit) {
            Step();
            ++n;
        }
        return n;
    }
};

TEST(MapLayer, APlainRequestFadesInWithTheSquareOfTime) {
    Fixture f;
    f.layer.QueueMapPicture(20, false);
    f.Step();  // taken: fading in from the next step
    EXPECT_EQ(f.layer.StateNow(), MapLayer::kFadingIn);
    f.layer.StepMapLayer(450.0f);  // half of 900 ms
    EXPECT_EQ(f.layer.Alpha(), 63);  // floor(255 / 4)
    EXPECT_TRUE(f.layer.Visible());
    f.layer.StepMapLayer(450.0f);
    EXPECT_EQ(f.layer.Alpha(), 255);
    EXPECT_FALSE(f.layer.IsMapLayerBusy());
    EXPECT_EQ(f.host.loads, std::vector<int32_t>{20});
}

TEST(MapLayer, APlainRequestOverAShownPictureFadesOutThenIn) {
    Fixture f;
    f.layer.QueueMapPicture(20, false);
    f.RunIdle();
    f.layer.QueueMapPicture(21, false);
    f.Step();
    EXPECT_EQ(f.layer.StateNow(), MapLayer::kFadingOut);
    f.layer.StepMapLayer(450.0f);
    EXPECT_EQ(f.layer.Alpha(), 255 - 63);
    f.layer.StepMapLayer(450.0f);
    EXPECT_FALSE(f.layer.Visible());
    EXPECT_EQ(f.layer.ShownCode(), -1);
    f.Step();  // the new picture is taken
    f.layer.StepMapLayer(900.0f * 0.75f);
    EXPECT_EQ(f.layer.Alpha(), static_cast<int32_t>(255 * 0.5625f));
    EXPECT_EQ(f.layer.LoadedCode(), 21);
    EXPECT_TRUE(f.host.log.empty());  // no darkening on the way
}

TEST(MapLayer, AFadeRequestChangesThePictureInTheDark) {
    Fixture f;
    f.layer.QueueMapPicture(20, false);
    f.RunIdle();
    f.layer.QueueMapPicture(22, true);   // its own code is never shown
    f.layer.QueueMapPicture(21, false);
    f.Step();
    EXPECT_EQ(f.host.log, std::vector<std::string>{"dark 900"});
    EXPECT_TRUE(f.layer.Visible());  // the old picture stays until it is dark
    int frames = 0;
    while (f.layer.Visible() && frames < 200) {
        f.Step();
        ++frames;
    }
    EXPECT_NEAR(frames * 16, 900, 32);
    // The plain request behind is drawn at once while the screen brightens.
    f.Step();
    f.Step();
    EXPECT_EQ(f.layer.ShownCode(), 21);
    EXPECT_EQ(f.layer.Alpha(), 255);
    EXPECT_TRUE(f.layer.Visible());
    EXPECT_EQ((std::vector<std::string>{"dark 900", "bright 900"}), f.host.log);
    EXPECT_TRUE(f.layer.IsMapLayerBusy());  // until the screen has come back
    f.RunIdle();
    EXPECT_FALSE(f.layer.ShownFade());
    for (int32_t code : f.host.loads) EXPECT_NE(code, 22);
}

TEST(MapLayer, TheWaitForTheDarkeningEndsAfterTenSeconds) {
    Fixture f;
    f.layer.QueueMapPicture(20, false);
    f.RunIdle();
    f.host.frozen = true;  // the effect never reaches full darkness
    f.layer.QueueMapPicture(22, true);
    const int frames = f.RunIdle(5000);
    EXPECT_FALSE(f.layer.IsMapLayerBusy());
    EXPECT_NEAR(frames * 16, kMapEffectWaitLimitMs, 48);
}

TEST(MapLayer, RequestsBeyondSixtyFourAreDroppedAndUnloadablePicturesPassBy) {
    Fixture f;
    for (int i = 0; i < 70; ++i) f.layer.QueueMapPicture(-1, false);
    EXPECT_EQ(f.layer.QueuedRequests(), kMapRequestLimit);
    Fixture g;
    g.layer.QueueMapPicture(99, false);  // cannot be loaded
    g.RunIdle();
    EXPECT_EQ(g.layer.ShownCode(), -1);
    EXPECT_FALSE(g.layer.Visible());
    EXPECT_EQ(g.layer.DimCount(), 0);
}

TEST(MapLayer, StoppingTheDustTrailStopsItsCompanion) {
    Fixture f;
    f.layer.StartMapAnimation(kDustTrailKind);
    EXPECT_EQ(f.layer.Animation(0).kind, kDustTrailKind);
    EXPECT_EQ(f.layer.Animation(1).kind, kDustTrailCompanion);
    f.layer.StartMapAnimation(11);  // rain repeats
    f.layer.StopMapAnimation(kDustTrailKind);
    EXPECT_TRUE(f.layer.Animation(0).stopping);
    EXPECT_TRUE(f.layer.Animation(1).stopping);
    EXPECT_FALSE(f.layer.Animation(2).stopping);
    for (int i = 0; i < 40; ++i) f.Step();
    EXPECT_FALSE(f.layer.Animation(0).InUse());
    EXPECT_FALSE(f.layer.Animation(1).InUse());
    EXPECT_TRUE(f.layer.Animation(2).InUse());  // still raining
    EXPECT_FALSE(f.layer.IsMapLayerBusy());      // a repeating effect is not waited for
}

TEST(MapLayer, RepeatingKindsLoopTheirRepeatPartAndPlayOutWhenStopped) {
    Fixture f;
    f.layer.StartMapAnimation(15);  // run 1476-1495, repeat 1490-1495
    for (int i = 0; i < 20; ++i) f.layer.StepMapLayer(100.0f);
    EXPECT_EQ(f.layer.Animation(0).image, 1490);
    for (int i = 0; i < 5; ++i) f.layer.StepMapLayer(100.0f);
    EXPECT_EQ(f.layer.Animation(0).image, 1495);
    f.layer.StepMapLayer(100.0f);
    EXPECT_EQ(f.layer.Animation(0).image, 1490);
    f.layer.StopMapAnimation(15);
    for (int i = 0; i < 6; ++i) f.layer.StepMapLayer(100.0f);
    EXPECT_FALSE(f.layer.Animation(0).InUse());
}

TEST(MapLayer, SlotsRunOutAndTheSweepCrossesTheScreen) {
    Fixture f;
    f.layer.StartMapAnimation(kWhirlKind);  // two slots
    f.layer.StartMapAnimation(2);
    f.layer.StartMapAnimation(3);
    f.layer.StartMapAnimation(kWhirlKind);  // one slot left: not started
    f.layer.StartMapAnimation(4);
    f.layer.StartMapAnimation(5);           // a sixth: no slot
    int used = 0;
    for (int i = 0; i < kMapAnimationSlots; ++i) used += f.layer.Animation(i).InUse() ? 1 : 0;
    EXPECT_EQ(used, 5);
    EXPECT_EQ(f.layer.Animation(4).kind, 4);
    f.layer.StartMapAnimation(-1);
    f.layer.StartMapAnimation(18);
    Fixture g;
    g.layer.StartMapAnimation(kSweepKind);
    EXPECT_EQ(g.layer.SweepX(g.layer.Animation(0), 1024), 1024);
    g.layer.StepMapLayer(500.0f);
    EXPECT_EQ(g.layer.SweepX(g.layer.Animation(0), 1024), 1024 + (-512 - 1024) / 4);
    EXPECT_TRUE(g.layer.IsMapLayerBusy());
    g.layer.StepMapLayer(500.0f);
    EXPECT_FALSE(g.layer.Animation(0).InUse());
}

}  // namespace
