// The layers of a walk together: dimming that follows the non-officer pictures and the
// map, and closing after an event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/scene/SceneLayers.h"
#include "sound/SoundService.h"

namespace {

// Plays both the dimmer and the map's host. Only StartDim and StopDim write to the log, so a test
// can compare the whole log with the exact dim changes; the darkening answers are fixed at true
// and LoadMap succeeds without loading a map.
class Recorder final : public ISceneDimmer, public IMapLayerHost {
public:
    void StartDim(int32_t ms, int32_t level) override { log.push_back("dim " + std::to_string(ms) + " " + std::to_string(level)); }
    void StopDim(int32_t ms) override { log.push_back("undim " + std::to_string(ms)); }
    void StartDarkening(int32_t) override {}
    void StopDarkening(int32_t) override {}
    bool DarkeningAtRest() override { return true; }
    bool DarkeningFull() override { return true; }
    bool LoadMap(int32_t) override { return true; }
    std::vector<std::string> log;
};

std::function<bool()> Loads() {
    return [] { return true; };
}

TEST(SceneLayers, DimmingFollowsNonOfficerPicturesAndTheMap) {
    Recorder r;
    SceneLayers l(1024, 576, r, r);
    l.pictures.ShowPicture(0, 140, 0, 0, -1, Loads());  // an officer picture: no dimming
    l.Step(16, false);
    EXPECT_TRUE(r.log.empty());
    l.pictures.ShowPicture(1, 60, 0, 0, -1, Loads());
    l.Step(16, false);
    l.Step(16, false);
    // Two frames with the picture shown give a single entry: dimming is requested when the state
    // changes, not on each frame.
    EXPECT_EQ(r.log, std::vector<std::string>{"dim 500 80"});
    l.pictures.HidePicture(1, 100);  // behind its 800 ms fade-in
    // With the two frames above this makes 42 x 16 = 672 ms, still inside the fade-in, so the
    // queued hide has not ended and nothing is undimmed. The next 30 frames reach 1152 ms, past
    // 800 + 100.
    for (int i = 0; i < 40; ++i) l.Step(16, false);
    EXPECT_EQ(r.log.size(), 1u);
    for (int i = 0; i < 30; ++i) l.Step(16, false);
    EXPECT_EQ(r.log, (std::vector<std::string>{"dim 500 80", "undim 500"}));
    l.map.QueueMapPicture(20, false);
    for (int i = 0; i < 5; ++i) l.Step(16, false);
    EXPECT_EQ(r.log.back(), "dim 500 80");
    EXPECT_TRUE(l.Dimmed());
}

TEST(SceneLayers, ClosingStopsTheChannelsAndWaitsForTheLayers) {
    Recorder r;
    CRecordingSoundService sound;
    ISoundService* previous = SetSoundService(&sound);
    {
        // The inner block destroys the layers while r and sound still exist, so the log can be
        // read afterwards for what the destructor sent.
        SceneLayers l(1024, 576, r, r);
        l.portraits.ShowPortrait(10, 0);
        l.portraits.MovePortrait(10, 0, 1);
        l.pictures.ShowPicture(0, 60, 0, 0, -1, Loads());
        l.map.QueueMapPicture(20, false);
        // 1600 ms, enough for the picture's fade-in to end, so that closing starts from idle
        // layers.
        for (int i = 0; i < 100; ++i) l.Step(16, false);
        ASSERT_FALSE(l.IsAnyBusy());
        l.Close(0);
        int stops = 0;
        for (const auto& c : sound.calls) stops += c.name == "StopSoundChannel" ? 1 : 0;
        EXPECT_EQ(stops, 0);  // mode 0 leaves the sounds
        EXPECT_TRUE(l.IsAnyBusy());
        EXPECT_FALSE(l.map.Visible());
        int frames = 0;
        // The frame limit ends the loop even if a layer stays busy.
        while (l.IsAnyBusy() && frames < 1000) {
            l.Step(16, false);
            ++frames;
        }
        EXPECT_NEAR(frames * 16, kPictureCloseMs, 32);  // the pictures' fade is the longest
        EXPECT_FALSE(l.portraits.Slot(0).inUse);
        EXPECT_FALSE(l.pictures.Slot(0).inUse);
        l.Close(1);
        std::vector<int> channels;
        for (const auto& c : sound.calls)
            if (c.name == "StopSoundChannel") channels.push_back(c.a);
        EXPECT_EQ(channels, (std::vector<int>{6, 7, 8, 9}));
        EXPECT_FALSE(l.IsAnyBusy());
    }
    // Destroyed while dimmed: the background comes back.
    EXPECT_EQ(r.log.back(), "undim 500");
    SetSoundService(previous);
}

}  // namespace
