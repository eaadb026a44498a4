// vexorqz: the game program.
//
//   vexorqz [--headless] [--data DIR] [--frames N] [--screenshot FILE] [--seed S]
//           [--spectate [--seed S] [--months N] [--save SLOT]]
//           [--load SAVE [--months N] [--save SLOT]]
//
// --headless runs without a window system; --data names the program's data
// folder; --frames N asks the program to quit after N frames (for tests and
// scripted runs); --screenshot FILE writes the last frame shown as a PNG file.
// --spectate plays a new game of computer forces only from the title (game salt S,
// 0-32767, default 0) for N months (1-12000; without --months until the game ends
// or the window closes); headless, each month's line goes to the log.
// --seed S alone gives a player's new game the salt S instead of one from the clock, so a
// scripted game repeats exactly.
// --load SAVE loads a save of the save folder instead (SAVE: a slot 0-29 or a
// bare file name there; no folders, no "..", no absolute path) and plays on.
// --save SLOT saves the game into slot 0-29 after the last of the N months.
// Exit status: 0 after a normal end, 1 when start-up failed, the game's data
// could not be loaded (the error box has shown "ERROR nnnn") or the asked load
// or save failed (the reason is in the log), 2 for a bad command line.
#include "app/ProgramServices.h"
#include "app/Screenshot.h"
#include "startup/flow/NewGame.h"
#include "app/ComputerGameFlow.h"
#include "startup/SaveSlots.h"
#include "strategy/turn/GameLoad.h"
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

// A count within [lo, hi].
bool ParseBounded(const std::string& text, int32_t lo, int32_t hi, int32_t& out) {
    uint64_t v = 0;
    if (!platform::ParseCountArgument(text, v) || v < static_cast<uint64_t>(lo) || v > static_cast<uint64_t>(hi)) return false;
    out = static_cast<int32_t>(v);
    return true;
}

void Usage() {
    std::fprintf(stderr,
                 "usage: vexorqz [--headless] [--data DIR] [--frames N] [--screenshot FILE] [--seed S]\n"
                 "               [--spectate [--seed S] [--months N] [--save SLOT]]   (S 0-32767, N 1-12000)\n"
                 "               [--load SAVE [--months N] [--save SLOT]]   (SAVE a slot 0-29 or a file name\n"
                 "               in the save folder, SLOT 0-29)\n");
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
    bool monthsGiven = false;
    bool seedGiven = false;
    SpectatorRun spectator;
    for (std::size_t k = 0; k < rest.size(); ++k) {
        const std::string& a = rest[k];
        if (a == "--frames" && k + 1 < rest.size()) {
            if (!platform::ParseCountArgument(rest[++k], frames)) {
                Usage();
                return 2;
            }
        } else if (a.rfind("--frames=", 0) == 0) {
            if (!platform::ParseCountArgument(a.substr(9), frames)) {
                Usage();
                return 2;
            }
        } else if (a == "--spectate") {
            spectate = true;
        } else if (a == "--seed" && k + 1 < rest.size()) {
            seedGiven = true;
            if (!ParseBounded(rest[++k], 0, kMaxSpectatorSeed, spectator.seed)) {
                Usage();
                return 2;
            }
        } else if (a == "--months" && k + 1 < rest.size()) {
            monthsGiven = true;
            if (!ParseBounded(rest[++k], 1, kMaxSpectatorMonths, spectator.months)) {
                Usage();
                return 2;
            }
        } else if (a == "--load" && k + 1 < rest.size()) {
            const std::string& save = rest[++k];
            int32_t slot = -1;
            if (ParseBounded(save, 0, kSaveSlotCount - 1, slot)) {
                spectator.load = SaveSlotFileName(slot);
            } else if (IsSaveFileNameAllowed(save)) {
                spectator.load = save;
            } else {
                std::fprintf(stderr, "vexorqz: --load \"%s\": %s\n", save.c_str(),
                             DescribeGameLoadResult(GameLoadResult::BadName));
                Usage();
                return 2;
            }
        } else if (a == "--save" && k + 1 < rest.size()) {
            if (!ParseBounded(rest[++k], 0, kSaveSlotCount - 1, spectator.saveSlot)) {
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

    const bool loading = !spectator.load.empty();
    if (spectate && loading) {
        std::fprintf(stderr, "vexorqz: --spectate starts a new game and --load a saved one: give one of them\n");
        Usage();
        return 2;
    }
    if (loading && seedGiven) {
        std::fprintf(stderr, "vexorqz: a loaded game keeps its own seed (no --seed with --load)\n");
        Usage();
        return 2;
    }
    if (monthsGiven && !spectate && !loading) {
        std::fprintf(stderr, "vexorqz: --months needs --spectate\n");
        Usage();
        return 2;
    }
    if (spectator.saveSlot >= 0 && spectator.months == 0) {
        std::fprintf(stderr, "vexorqz: --save needs --months (the save is taken after the last month)\n");
        Usage();
        return 2;
    }

    // Screenshots come from the back buffer, so a headless run keeps no second copy.
    options.keepHeadlessFrames = false;
    platform::Start(options);
    InstallProgramServices(options.headless);
    if (spectate || loading) {
        // Without a window system the program runs headless whatever was asked.
        spectator.headless = options.headless || platform::ActiveBackend() == platform::Backend::Headless;
        InstallSpectatorFlow(spectator);
    }
    // A player's new game with --seed takes that salt instead of the clock's.
    if (seedGiven && !spectate) SetNewGameSeed(spectator.seed);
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
    if ((spectate || loading) && SpectatorRunFailed()) {
        if (loading && GetLastGameLoadResult() != GameLoadResult::Ok)
            std::fprintf(stderr, "vexorqz: load %s: %s\n", spectator.load.c_str(),
                         DescribeGameLoadResult(GetLastGameLoadResult()));
        else
            std::fprintf(stderr, "vexorqz: the save after the last month failed (see the log)\n");
        status = 1;
    }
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
