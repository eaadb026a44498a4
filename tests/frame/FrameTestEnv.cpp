/*
 * Gives each frame test its own folder tree and resets the program's global state around it. SetUp
 * creates the folders, points the environment variables and the program folder at them, and then
 * clears hooks, slots, handlers and the game object. TearDown stops whatever the test started
 * before it deletes the tree. The hooks for game flow and system data are cleared only in SetUp,
 * so they stay installed until the next test begins.
 */
#include "tests/frame/FrameTestEnv.h"

#include "engine/FileSystem.h"
#include "engine/System.h"
#include "frame/Callback.h"
#include "frame/DisplayMode.h"
#include "frame/FrameStep.h"
#include "frame/Game.h"
#include "frame/GameFlow.h"
#include "frame/Input.h"
#include "frame/system/Log.h"
#include "frame/MainWindow.h"
#include "frame/MessagePump.h"
#include "frame/Startup.h"
#include "platform/Folders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

void FrameTest::SetUp() {
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/vx_frame_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    data = root + "/data";
    docs = root + "/docs";
    config = root + "/config";
    state = root + "/state";
    for (const std::string& d : {data, docs, config, state}) fs::create_directories(d);
    setenv("VEXOR_DOCUMENTS", docs.c_str(), 1);
    setenv("VEXOR_CONFIG", config.c_str(), 1);
    setenv("VEXOR_STATE", state.c_str(), 1);
    // Only the path is set; this folder is not among those created above.
    setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
    platform::SetProgramFolderOverride(data);

    ResetMessagePump();
    ClearFrameSlots();
    ResetStartupSteps();
    SetGameFlowHooks({});
    SetSystemDataHooks({});
    SetLogTimeSource(nullptr);
    CreateCallbackList(false);
    SetMainWindowUnowned(nullptr);
    SetInputRouter(nullptr, nullptr);
    SetTextInputSlot({});
    SetOnlineMessageHandler(nullptr, nullptr);
    SetCloseRequestHandler(nullptr, nullptr);
    SetQueueDrainedHook(nullptr, nullptr);
    SetExposeHook(nullptr, nullptr);
    SetMouseButtonsEnabled(true);
    SetChosenDisplay(0, "");
    SetDisplayModeRejectedHandler(nullptr);
    SetDisplayModeChangedHook(nullptr);
    GetGame().Reset();
}

void FrameTest::TearDown() {
    RunStartupTeardown();  // window, engine, log, lock of a start-up run
    SetMainWindowUnowned(nullptr);
    // The log lies in the test's folders, so it is closed before they are removed.
    GetErrLog().Close();
    zngl::StopEngine();
    CreateCallbackList(false);
    ResetMessagePump();
    ClearFrameSlots();
    SetLogTimeSource(nullptr);
    platform::SetProgramFolderOverride("");
    std::error_code ec;
    // A test may have taken rights away from the root folder; without them the removal could fail.
    // Both calls report through the error code, so a failed cleanup does not throw.
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root, ec);
}

std::string FrameTest::ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void FrameTest::WriteFile(const std::string& path, const std::string& bytes) {
    // Creates missing parent folders first, because an output stream creates the file but not its
    // folder.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

bool FrameTest::Exists(const std::string& path) { return fs::exists(path); }

void FrameTest::StartEngine() {
    zngl::EngineConfig cfg;
    cfg.programRoot = data;
    cfg.userRoot = docs;
    ASSERT_TRUE(zngl::StartEngine(cfg));
}

LogTime FixedLogTime() {
    // Five different values, so that two swapped fields would show in the log text.
    LogTime t;
    t.month = 1;
    t.day = 2;
    t.hour = 3;
    t.minute = 4;
    t.second = 5;
    return t;
}
