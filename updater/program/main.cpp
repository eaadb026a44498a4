// renovix: the update program. It carries its package appended to its own
// file, unpacks it into a private work folder, applies it to the installed
// game, restarts the game and removes itself.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/Screenshot.h"
#include "graphics/text/BitmapFont.h"
#include "platform/Platform.h"
#include "platform/VideoSystem.h"
#include "updater/program/WindowPresenter.h"

#include "frame/system/Log.h"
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

// Loads the game's bitmap font from the data folder; false with the reason.
bool LoadFont(std::string& why) {
    const std::string path = platform::JoinPath(platform::JoinPath(platform::ProgramFolder(), "Font"), "F_FONTJ.bin");
    std::FILE* f = std::fopen(path.c_str(), "rbe");
    if (!f) {
        why = "no font at " + path;
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0 && bytes.size() < (64u << 20))
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    if (!LoadBitmapFontFromBytes(bytes)) {
        why = "the font " + path + " cannot be read";
        return false;
    }
    return true;
}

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

    // The window when there is a display and a font, else the console.
    platform::StartOptions startOptions;
    startOptions.headless = cl.headless;
    startOptions.dataFolder = cl.dataFolder;
    platform::Start(startOptions);
    std::unique_ptr<platform::IWindow> window;
    std::unique_ptr<renovix::WindowPresenter> windowPresenter;
    std::string why;
    if (platform::ActiveBackend() != platform::Backend::Sdl) {
        why = "no display (" + platform::BackendReason() + ")";
    } else if (LoadFont(why)) {
        platform::WindowDesc desc;
        desc.titleUtf8 = "renovix";
        desc.width = renovix::WindowLayout::kWidth;
        desc.height = renovix::WindowLayout::kHeight;
        window = platform::Video().CreateWindow(desc);
        if (window) {
            int maxHeight = 0;
            const auto displays = platform::Video().Displays();
            if (!displays.empty()) maxHeight = displays.front().usableBounds.h;
            windowPresenter = std::make_unique<renovix::WindowPresenter>(*window, maxHeight);
        } else {
            why = "no window (" + platform::Video().LastError() + ")";
        }
    }
    if (!windowPresenter) {
        std::fprintf(stderr, "renovix: console mode: %s\n", why.c_str());
        updater::UpdLog("renovix: console mode: %s", why.c_str());
    }

    platform::SetFlagOnTerminationSignals(&ctx.cancel);
    renovix::ConsolePresenter console(stdout, stderr, cl.answer, platform::StdinIsTerminal());
    renovix::IDialogPresenter& presenter =
        windowPresenter ? static_cast<renovix::IDialogPresenter&>(*windowPresenter) : console;
    renovix::UpdaterDialog dialog(ctx, presenter);
    if (windowPresenter) windowPresenter->SetDialog(&dialog);
    int status = dialog.Run();
    if (!cl.screenshot.empty()) {
        if (!windowPresenter || !WriteSurfacePng(windowPresenter->Frame(), cl.screenshot.c_str())) {
            std::fprintf(stderr, "renovix: could not write %s (no window frame)\n", cl.screenshot.c_str());
        }
    }
    windowPresenter.reset();
    window.reset();
    UnloadBitmapFont();
    platform::Stop();
    updater::RemoveTree(files, ctx.workFolder);
    updater::UpdLog("renovix: exit status %d", status);
    GetErrLog().Close();
    return status;
}
