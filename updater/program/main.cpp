// renovix: the update program. It carries its package appended to its own
// file, unpacks it into a private work folder, applies it to the installed
// game, restarts the game and removes itself.
#include <cstdio>
#include <string>
#include <vector>

#include "frame/Log.h"
#include "platform/FileOps.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "updater/Context.h"
#include "updater/program/CommandLine.h"
#include "updater/program/ConsolePresenter.h"
#include "updater/program/UpdaterDialog.h"

namespace {

constexpr const char* kUsage =
    "usage: renovix [-w FOLDER] [-i INSTALL-INFO] [-a ARGUMENTS] [FOLDER]\n"
    "               [--headless] [--data DIR] [--answer=yes|no] [--allow-unsigned] [--screenshot FILE]\n"
    "  -w  work folder (a private folder is made inside it; default: the temporary folder)\n"
    "  -i  install-info file holding the installed version\n"
    "  -a  arguments added to the game's command line when it is restarted\n"
    "  --allow-unsigned  accept a package without a signature (signed ones are always checked)\n";

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> words(argv + 1, argv + argc);
    renovix::CommandLine cl = renovix::ParseCommandLine(words);
    if (cl.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!cl.error.empty()) {
        std::fprintf(stderr, "renovix: %s\n%s", cl.error.c_str(), kUsage);
        return 2;
    }
    if (platform::RunsWithChangedIdentity()) {
        std::fprintf(stderr, "renovix: refusing to run with changed user or group rights\n");
        return 2;
    }
    platform::FileOps& files = platform::SystemFileOps();
    updater::UpdaterContext ctx;
    platform::FileInfo self;
    if (!platform::RunningProgramFile(ctx.packageFile, self)) {
        std::fprintf(stderr, "renovix: the program's own file cannot be found\n");
        return 2;
    }
    ctx.packageFolder = ctx.packageFile.substr(0, ctx.packageFile.rfind('/'));
    ctx.installInfoPath = cl.installInfoPath;
    ctx.restartArguments = cl.restartArguments;
    ctx.allowUnsigned = cl.allowUnsigned;
    if (!cl.workFolder.empty()) {
        platform::FileInfo info;
        files.Inspect(cl.workFolder, info);
        if (!info.exists && files.MakeDir(cl.workFolder, 0700) != 0) {
            std::fprintf(stderr, "renovix: the work folder %s cannot be made\n", cl.workFolder.c_str());
            return 2;
        }
    }
    if (int e = updater::MakePrivateWorkFolder(files, cl.workFolder, ctx.workFolder)) {
        std::fprintf(stderr, "renovix: no work folder can be made (system error %d)\n", e);
        return 2;
    }
    SetLogFileName("Renovix.log");
    const std::string state = platform::StateFolder();
    platform::CreateDirectories(state);
    GetErrLog().Open(state, ctx.workFolder);
    updater::UpdLog("renovix: %s, work folder %s", ctx.packageFile.c_str(), ctx.workFolder.c_str());
    if (!cl.headless) updater::UpdLog("renovix: no window presenter; the console shows the update");

    platform::SetFlagOnTerminationSignals(&ctx.cancel);
    renovix::ConsolePresenter console(stdout, stderr, cl.answer, platform::StdinIsTerminal());
    renovix::UpdaterDialog dialog(ctx, console);
    const int status = dialog.Run();
    updater::RemoveTree(files, ctx.workFolder);
    updater::UpdLog("renovix: exit status %d", status);
    GetErrLog().Close();
    return status;
}
