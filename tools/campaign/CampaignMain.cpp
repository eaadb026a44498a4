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
#include <string>
#include <vector>

#include "data/GameData.h"
#include "strategy/turn/StrategySession.h"
#include "tools/campaign/CampaignOptions.h"
#include "tools/campaign/CampaignProgram.h"
#include "tools/campaign/CampaignRunner.h"

#ifndef VEXOR_CAMPAIGN_DATA
#define VEXOR_CAMPAIGN_DATA ""
#endif

int main(int argc, char** argv) {
    CampaignOptions options;
    std::string error;
    if (!ParseCampaignOptions(std::vector<std::string>(argv + 1, argv + argc), options, &error)) {
        std::fprintf(stderr, "vexor-campaign: %s\n%s\n", error.c_str(), CampaignUsage());
        return 2;
    }
    if (options.dataFolder.empty()) options.dataFolder = VEXOR_CAMPAIGN_DATA;
    CCampaignProgram program;
    if (!program.Start(options.dataFolder, &error)) {
        std::fprintf(stderr, "vexor-campaign: %s\n", error.c_str());
        return error.find("does not exist") != std::string::npos ? 2 : 1;
    }
    if (!StartSpectatorGame(0, options.seed, SpectatorGameOptions{})) {
        std::fprintf(stderr, "vexor-campaign: the game could not be set up from %s\n", options.dataFolder.c_str());
        return 1;
    }
    const CampaignResult r = RunCampaign(GetGameData(), options, [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });
    return r.exitCode;
}
