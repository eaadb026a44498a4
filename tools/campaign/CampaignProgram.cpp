/*
 * Starts the whole program headless with its private folders under one temporary root, and takes
 * it down again. When a step of Start goes wrong it leaves through fail, which calls Stop, so a
 * half-finished start is cleaned up as far as it got; root_ and started_ record how far that is.
 */
#include "tools/campaign/CampaignProgram.h"

#include <cstdlib>
#include <filesystem>

#include "app/ProgramServices.h"
#include "frame/Game.h"
#include "frame/GameFlow.h"
#include "frame/Startup.h"
#include "frame/system/SystemRecord.h"
#include "platform/Platform.h"
#include "sound/game/SoundManagerService.h"
#include "ui/MessageService.h"
#include "ui/PictureService.h"

namespace {

// The folders a run keeps to itself: documents (saves), settings and the
// run-time folder of the single-instance lock. The state folder is the user's,
// as for every run of the program: the run's log stays there after it.
constexpr const char* kFolders[][2] = {
    {"VEXOR_DOCUMENTS", "docs"}, {"VEXOR_CONFIG", "config"}, {"XDG_RUNTIME_DIR", "run"}};

}  // namespace

CCampaignProgram::~CCampaignProgram() { Stop(); }

bool CCampaignProgram::Start(const std::string& dataFolder, std::string* error) {
    const auto fail = [&](const std::string& why) {
        if (error) *error = why;
        Stop();
        return false;
    };
    if (started_ || !root_.empty()) return fail("the program is already started");
    if (dataFolder.empty() || !std::filesystem::is_directory(dataFolder))
        return fail("the data folder \"" + dataFolder + "\" does not exist");
    std::string tmpl = (std::filesystem::temp_directory_path() / "vxcampaign-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return fail("no temporary folder for the saves");
    root_ = tmpl;
    // The variables must be in place before platform::Start and the services below, so that paths
    // taken from them during start-up lie under root_. Values already set are overwritten.
    for (const auto& f : kFolders) {
        const std::string folder = root_ + "/" + f[1];
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        setenv(f[0], folder.c_str(), 1);
    }

    platform::StartOptions start;
    start.headless = true;
    start.dataFolder = dataFolder;
    start.keepHeadlessFrames = false;
    platform::Start(start);
    InstallProgramServices(true);
    // started_ is still false here, so the Stop inside fail would only remove the folders; the
    // services and the platform are taken down by hand first.
    if (RunStartup() != 0) {
        StopSoundServices();
        StopProgramServices();
        RunStartupTeardown();
        platform::Stop();
        return fail("start-up failed (see the log)");
    }
    started_ = true;
    std::string failure;
    GameFlowHooks& flow = GetGameFlowHooks();
    if (flow.reloadBalanceTable && !flow.reloadBalanceTable(&failure)) return fail(failure);
    SetSystemOption(SysOption::OtherBattles, 2);
    // Each setter hands back the service it replaces, which Stop puts back before it stops the
    // program's services.
    messages_ = SetMessageService(nullptr);
    pictures_ = SetPictureService(nullptr);
    return true;
}

void CCampaignProgram::Stop() {
    if (started_) {
        SetPictureService(pictures_);
        SetMessageService(messages_);
        StopProgramServices();
        RunShutdown();
        platform::Stop();
        started_ = false;
    }
    // Tested apart from started_, because a start can fail after the folder was made. Clearing
    // root_ lets a second Stop, such as the destructor's, do nothing.
    if (!root_.empty()) {
        for (const auto& f : kFolders) unsetenv(f[0]);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
        root_.clear();
    }
}
