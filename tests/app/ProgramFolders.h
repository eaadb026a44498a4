// The windowed program's services on the headless backend, as the program walks start them:
// a data folder of links to the sample data set and the user's folders (the log among them, in
// the state folder) in a temporary folder named for the walk, the virtual clock from 10 s, then
// the program's services with scripted input.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "app/ProgramServices.h"
#include "frame/GameFlow.h"
#include "frame/MessagePump.h"
#include "platform/Clock.h"
#include "platform/Platform.h"

namespace programwalk {

inline std::filesystem::path StartProgramInFolders(const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(root, ec);
    for (const char* d : {"data", "docs", "config", "state", "run"}) fs::create_directories(root / d);
    for (const fs::directory_entry& e : fs::directory_iterator(VEXOR_SAMPLE_DATA)) {
        if (e.path().filename() == "Vexor.log") continue;
        fs::create_symlink(e.path(), root / "data" / e.path().filename());
    }
    ::setenv("VEXOR_DOCUMENTS", (root / "docs").c_str(), 1);
    ::setenv("VEXOR_CONFIG", (root / "config").c_str(), 1);
    ::setenv("VEXOR_STATE", (root / "state").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    ::setenv("VEXOR_HEADLESS", "1", 1);
    ::setenv("VEXOR_AUDIO", "null", 1);
    platform::StartOptions options;
    options.dataFolder = (root / "data").string();
    options.keepHeadlessFrames = false;
    platform::Start(options);
    platform::UseVirtualClock(10000);
    InstallProgramServices(ProgramServiceOptions{false, true});
    return root;
}

// Takes down what StartProgramInFolders started and the game's start-up made (the
// services, the shutdown, the backend, the message pump's state) and the folders.
inline void StopProgramInFolders(const std::filesystem::path& root) {
    StopProgramServices();
    RunShutdown();
    platform::Stop();
    ResetMessagePump();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

}  // namespace programwalk
