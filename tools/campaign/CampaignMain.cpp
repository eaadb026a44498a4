// vexor-campaign: runs an AI-only game month after month and prints a state
// hash per month.
//
//   vexor-campaign --months N --seed S [--data DIR] [--save-after K] [--check] [--blocks]
//
// The game starts the way the program starts it (the same services, headless,
// the data read through the real readers: by default the build's sample
// data), as a new game of scenario 0 with every force computer-run and the
// seed as the game salt; other forces' battles are fought unseen (option 2).
// Saves and settings go to temporary folders that are removed at the end;
// the log is written into the data folder, as the program's is.
// Exit status: 0 done, 1 an invariant failed, a missing rule hook was called,
// a save failed or the game could not be set up, 2 a bad command line.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ProgramServices.h"
#include "data/GameData.h"
#include "frame/Game.h"
#include "frame/GameFlow.h"
#include "frame/Startup.h"
#include "frame/SystemRecord.h"
#include "platform/Platform.h"
#include "sound/game/SoundManagerService.h"
#include "strategy/turn/StrategySession.h"
#include "tools/campaign/CampaignOptions.h"
#include "tools/campaign/CampaignRunner.h"
#include "ui/MessageService.h"
#include "ui/PictureService.h"

#ifndef VEXOR_CAMPAIGN_DATA
#define VEXOR_CAMPAIGN_DATA ""
#endif

namespace {

// Fresh documents, settings, state and run-time folders for the run (saves,
// the settings a run starts from, the single-instance lock), removed at the
// end: a run never reads or changes the player's own, and runs side by side
// do not meet.
class TempDocuments {
public:
    TempDocuments() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vxcampaign-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) return;
        root_ = tmpl;
        for (const char* const* v = kVariables; *v; v += 2) {
            const std::string folder = root_ + "/" + v[1];
            std::error_code ec;
            std::filesystem::create_directories(folder, ec);
            setenv(v[0], folder.c_str(), 1);
        }
    }
    ~TempDocuments() {
        if (root_.empty()) return;
        for (const char* const* v = kVariables; *v; v += 2) unsetenv(v[0]);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    bool Ok() const { return !root_.empty(); }

private:
    static constexpr const char* kVariables[] = {"VEXOR_DOCUMENTS", "docs",  "VEXOR_CONFIG",    "config",
                                                 "VEXOR_STATE",     "state", "XDG_RUNTIME_DIR", "run",
                                                 nullptr};
    std::string root_;
};

}  // namespace

int main(int argc, char** argv) {
    CampaignOptions options;
    std::string error;
    if (!ParseCampaignOptions(std::vector<std::string>(argv + 1, argv + argc), options, &error)) {
        std::fprintf(stderr, "vexor-campaign: %s\n%s\n", error.c_str(), CampaignUsage());
        return 2;
    }
    if (options.dataFolder.empty()) options.dataFolder = VEXOR_CAMPAIGN_DATA;
    if (options.dataFolder.empty() || !std::filesystem::is_directory(options.dataFolder)) {
        std::fprintf(stderr, "vexor-campaign: the data folder \"%s\" does not exist\n", options.dataFolder.c_str());
        return 2;
    }
    TempDocuments documents;
    if (!documents.Ok()) {
        std::fprintf(stderr, "vexor-campaign: no temporary folder for the saves\n");
        return 1;
    }

    platform::StartOptions start;
    start.headless = true;
    start.dataFolder = options.dataFolder;
    start.keepHeadlessFrames = false;
    platform::Start(start);
    InstallProgramServices(true);
    int status = 0;
    if (RunStartup() != 0) {
        std::fprintf(stderr, "vexor-campaign: start-up failed (see the log)\n");
        StopSoundServices();
        StopProgramServices();
        RunStartupTeardown();
        platform::Stop();
        return 1;
    }
    std::string failure;
    GameFlowHooks& flow = GetGameFlowHooks();
    if (flow.reloadBalanceTable && !flow.reloadBalanceTable(&failure)) {
        std::fprintf(stderr, "vexor-campaign: %s\n", failure.c_str());
        status = 1;
    } else if (!StartSpectatorGame(0, options.seed, SpectatorGameOptions{})) {
        std::fprintf(stderr, "vexor-campaign: the game could not be set up from %s\n", options.dataFolder.c_str());
        status = 1;
    } else {
        // Other forces' battles are fought unseen; messages and pictures go
        // to the headless services (no window waits for a click).
        SetSystemOption(SysOption::OtherBattles, 2);
        IMessageService* messages = SetMessageService(nullptr);
        IPictureService* pictures = SetPictureService(nullptr);
        const CampaignResult r = RunCampaign(GetGameData(), options, [](const std::string& line) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        });
        status = r.exitCode;
        SetPictureService(pictures);
        SetMessageService(messages);
    }
    StopProgramServices();
    RunShutdown();
    platform::Stop();
    return status;
}
