// vexorqz: the game program.
//
//   vexorqz [--headless] [--data DIR] [--frames N] [--screenshot FILE]
//           [--spectate [--seed S] [--months N]]
//
// --headless runs without a window system; --data names the program's data
// folder; --frames N asks the program to quit after N frames (for tests and
// scripted runs); --screenshot FILE writes the last frame shown as a PNG file.
// --spectate plays a new game of computer forces only from the title (game salt S,
// 0-32767, default 0) for N months (1-12000; without --months until the game ends
// or the window closes); headless, each month's line goes to the log. Exit status: 0 after a normal end, 1 when start-up failed
// or the game's data could not be loaded (the error box has shown "ERROR nnnn"),
// 2 for a bad command line.
#include "app/ProgramServices.h"
#include "app/Screenshot.h"
#include "app/ComputerGameFlow.h"
#include "strategy/turn/StrategySession.h"
#include "frame/FrameStep.h"
#include "frame/GameFlow.h"
#include "sound/game/SoundManagerService.h"
#include "frame/Startup.h"
#include "graphics/display/DisplayManager.h"
#include "platform/Platform.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool ParseCount(const std::string& text, uint64_t& out) {
    if (text.empty() || text.size() > 18) return false;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    out = v;
    return true;
}

// A count within [lo, hi].
bool ParseBounded(const std::string& text, int32_t lo, int32_t hi, int32_t& out) {
    uint64_t v = 0;
    if (!ParseCount(text, v) || v < static_cast<uint64_t>(lo) || v > static_cast<uint64_t>(hi)) return false;
    out = static_cast<int32_t>(v);
    return true;
}

void Usage() {
    std::fprintf(stderr,
                 "usage: vexorqz [--headless] [--data DIR] [--frames N] [--screenshot FILE]\n"
                 "               [--spectate [--seed S] [--months N]]   (S 0-32767, N 1-12000)\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> rest;
    platform::StartOptions options = platform::ParseStartOptions(argc, argv, &rest);
    if (!options.error.empty()) {
        std::fprintf(stderr, "vexorqz: %s\n", options.error.c_str());
        Usage();
        return 2;
    }
    uint64_t frames = 0;
    std::string screenshot;
    bool spectate = false;
    bool spectatorValues = false;  // --seed or --months given
    SpectatorRun spectator;
    for (std::size_t k = 0; k < rest.size(); ++k) {
        const std::string& a = rest[k];
        if (a == "--frames" && k + 1 < rest.size()) {
            if (!ParseCount(rest[++k], frames)) {
                Usage();
                return 2;
            }
        } else if (a.rfind("--frames=", 0) == 0) {
            if (!ParseCount(a.substr(9), frames)) {
                Usage();
                return 2;
            }
        } else if (a == "--spectate") {
            spectate = true;
        } else if (a == "--seed" && k + 1 < rest.size()) {
            spectatorValues = true;
            if (!ParseBounded(rest[++k], 0, kMaxSpectatorSeed, spectator.seed)) {
                Usage();
                return 2;
            }
        } else if (a == "--months" && k + 1 < rest.size()) {
            spectatorValues = true;
            if (!ParseBounded(rest[++k], 1, kMaxSpectatorMonths, spectator.months)) {
                Usage();
                return 2;
            }
        } else if (a == "--screenshot" && k + 1 < rest.size()) {
            screenshot = rest[++k];
        } else if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else {
            std::fprintf(stderr, "vexorqz: unknown argument \"%s\"\n", a.c_str());
            Usage();
            return 2;
        }
    }

    if (spectatorValues && !spectate) {
        std::fprintf(stderr, "vexorqz: --seed and --months need --spectate\n");
        Usage();
        return 2;
    }

    // Screenshots come from the back buffer, so a headless run keeps no second copy.
    options.keepHeadlessFrames = false;
    platform::Start(options);
    InstallProgramServices(options.headless);
    if (spectate) {
        // Without a window system the program runs headless whatever was asked.
        spectator.headless = options.headless || platform::ActiveBackend() == platform::Backend::Headless;
        InstallSpectatorFlow(spectator);
    }
    if (frames != 0) SetQuitAfterFrames(frames);

    const int32_t error = RunStartup();
    if (error != 0) {
        StopSoundServices();
        StopProgramServices();
        RunStartupTeardown();
        platform::Stop();
        return 1;
    }
    ShowFirstScreen();
    if (StartUpGame() != 0) {
        // The game's data could not be loaded: the error box has said which.
        StopProgramServices();
        RunStartupTeardown();
        platform::Stop();
        return 1;
    }
    RunGameMain();
    int status = 0;
    if (!screenshot.empty()) {
        CVexorDisplayManager* display = GetDisplayManager();
        if (!display || !display->BackBuffer() || !WriteSurfacePng(*display->BackBuffer(), screenshot.c_str())) {
            std::fprintf(stderr, "vexorqz: could not write %s\n", screenshot.c_str());
            status = 1;
        }
    }
    StopProgramServices();
    RunShutdown();
    platform::Stop();
    return status;
}
