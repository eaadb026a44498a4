// A typical frame of play on the strategic main screen (the sample data and world, 1920 x
// 1200): the player's force map with the message window open saying a text and the
// system-function window over both, each case against one opaque copy of a 1920 x 1200
// surface, timed alternately in the same run (bench/BenchRatio.h); the goals are ratios to
// that copy:
//   BM_PlayIdleFrame   a frame where the map ticks and the windows stand still   <= 0.5
//   BM_PlayRedraw      the same screen composed whole (every part dirty)          <= 6
#include <benchmark/benchmark.h>

#include "bench/BenchScreen.h"

#include <memory>

#include "bench/BenchRatio.h"
#include "bench/strategy/MapBenchWorld.h"
#include "data/GameData.h"
#include "engine/MemoryAllocator.h"
#include "graphics/display/DisplayManager.h"
#include "platform/Clock.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/screen/ForceMap.h"
#include "strategy/screen/SystemWindow.h"
#include "ui/widgets/MessageWindow.h"

namespace {

using World = benchstrategy::MapBenchWorld;
World& TheWorld() {
    static World world;
    return world;
}

// "この町の様子を見てまわろう。" said in the message window.
constexpr const char kText[] = "\x82\xB1\x82\xCC\x92\xAC\x82\xCC\x97\x6C\x8E\x71\x82\xF0\x8C\xA9\x82\xC4\x82\xDC"
                               "\x82\xED\x82\xEB\x82\xA4\x81\x42";

// The map, the message window with its text and the system window, settled; the benchmark
// is skipped without the sample data.
struct PlayScreen {
    benchscreen::WindowScreen screen{1920, 1200};
    std::unique_ptr<CForceMap> map;
    CMesWin message;
    CTacKinouWin window;
    bool open = false;
    explicit PlayScreen(benchmark::State& state) {
        if (TheWorld().ok) {
            map = std::make_unique<CForceMap>(TheWorld().db);
            if (map->Setup(std::max(0, GetPlayerCityId(TheWorld().db)), 1, &zngl::GetDefaultAllocator())) {
                map->ReloadOwners(-1);
                map->Open();
                map->ShowPartsOf(1, 1, 1, 0, 1);
                map->SetInputWord(1);
                screen.display.DrawFrame();
            } else {
                map.reset();
            }
        }
        if (!map || !message.Create(&zngl::GetDefaultAllocator())) {
            state.SkipWithError(TheWorld().ok ? "no map or message window" : "no sample data");
            map.reset();
            return;
        }
        message.Open(kMessageWindowPriority, true);
        message.Say(kText, false, 0, false);
        window.Init({&zngl::GetDefaultAllocator(), &TheWorld().db, 4096, 0x50000, map.get()});
        window.Open();
        open = true;
        for (int i = 0; i < 90; ++i) {  // the dimming and the openings settle
            platform::AdvanceVirtualClock(16);
            map->Tick();
            screen.display.DrawFrame();
        }
    }
    ~PlayScreen() {
        if (open) {
            window.Close();
            message.Close();
        }
        message.Destroy();
    }
};

template <class Measured>
void TimeFrames(benchmark::State& state, const char* counter, Measured measured) {
    benchratio::TimeFramesAgainstCopy(state, counter, measured, [] { TheWorld().Copy(); });
}

void BM_PlayIdleFrame(benchmark::State& state) {
    PlayScreen s(state);
    if (!s.map) return;
    TimeFrames(state, "frame_ms", [&] {
        platform::AdvanceVirtualClock(16);
        s.map->Tick();
        s.screen.display.DrawFrame();
    });
}

void BM_PlayRedraw(benchmark::State& state) {
    PlayScreen s(state);
    if (!s.map) return;
    TimeFrames(state, "redraw_ms", [&] {
        s.screen.display.InvalidateAll();
        s.screen.display.DrawFrame();
    });
}

BENCHMARK(BM_PlayIdleFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlayRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(
        argc, argv,
        {{"play frame (map, message window, system window) / one 1920x1200 copy", "BM_PlayIdleFrame", 0.5},
         {"the same screen redrawn whole / copy", "BM_PlayRedraw", 6.0}});
}
