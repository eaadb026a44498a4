/*
 * Runs the program's start-up as a table of steps and undoes it at the end. RunStartup walks
 * kSteps in order and runs for each step either the function installed in g_overrides or the
 * frame's own one, picked by RunOwn. Later steps build on what earlier ones stored: the chosen
 * display feeds the colour check, the window settings and the window itself. A failed step with an
 * error code stops the walk, but what was built before it stays until RunStartupTeardown is
 * called.
 */
#include "frame/Startup.h"

#include "engine/FileSystem.h"
#include "engine/System.h"
#include "frame/Callback.h"
#include "frame/DisplayMode.h"
#include "frame/Game.h"
#include "frame/system/Log.h"
#include "frame/MainWindow.h"
#include "frame/MessagePump.h"
#include "frame/system/Paths.h"
#include "frame/system/Settings.h"
#include "frame/text/SystemInfoText.h"
#include "platform/Folders.h"
#include "platform/InstanceLock.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "platform/VideoSystem.h"

#include <cstdio>
#include <memory>

namespace {

constexpr int32_t kMinColourBits = 16;
constexpr int32_t kMinScreenWidth = 1024;
constexpr int32_t kMinScreenHeight = 576;

// The order of the rows is the order of execution. OpenLog has to stay ahead of steps whose
// failures should reach the log, because entries written before it are dropped. The assertion
// below compares only the number of rows with the enum, so a repeated or misplaced row would still
// compile.
constexpr StartupStepInfo kSteps[] = {
    {StartupStep::Caption, "Caption", 0},
    {StartupStep::InstanceGuard, "InstanceGuard", 1003},
    {StartupStep::ChooseDisplay, "ChooseDisplay", 0},
    {StartupStep::ColourDepth, "ColourDepth", 1004},
    {StartupStep::WindowSettings, "WindowSettings", 0},
    {StartupStep::RegisterWindow, "RegisterWindow", 1001},
    {StartupStep::CreateWindow, "CreateWindow", 1002},
    {StartupStep::EngineServices, "EngineServices", 4001},
    {StartupStep::Display, "Display", 0},
    {StartupStep::OpenLog, "OpenLog", 0},
    {StartupStep::CpuCheck, "CpuCheck", 0},
    {StartupStep::ResourceArchives, "ResourceArchives", 4002},
    {StartupStep::ImageSets, "ImageSets", 4003},
    {StartupStep::SoundManager, "SoundManager", 0},
    {StartupStep::PreloadCache, "PreloadCache", 0},
    {StartupStep::MessageStore, "MessageStore", 0},
    {StartupStep::CallbackList, "CallbackList", 0},
    {StartupStep::EventManager, "EventManager", 0},
    {StartupStep::PenInput, "PenInput", 0},
    {StartupStep::OnlineClient, "OnlineClient", 0},
    {StartupStep::AnimationManager, "AnimationManager", 4004},
    {StartupStep::EffectManager, "EffectManager", 4005},
    {StartupStep::BattleManagers, "BattleManagers", 0},
    {StartupStep::AiManager, "AiManager", 0},
    {StartupStep::UserFolders, "UserFolders", 4006},
    {StartupStep::ScreenSize, "ScreenSize", 4000},
    {StartupStep::SystemData, "SystemData", 0},
    {StartupStep::Widgets, "Widgets", 0},
};
static_assert(std::size(kSteps) == static_cast<std::size_t>(StartupStep::Count));

struct Override {
    StartupStepFn fn = nullptr;
    void* user = nullptr;
};
Override g_overrides[static_cast<int>(StartupStep::Count)];

std::unique_ptr<platform::InstanceLock> g_lock;
// Set only when StepEngineServices started the engine itself, so that teardown leaves a host's
// engine running.
bool g_engineStartedHere = false;

// --- the frame's own steps ---------------------------------------------------

bool StepInstanceGuard() {
    g_lock = std::make_unique<platform::InstanceLock>();
    switch (g_lock->Acquire()) {
        case platform::LockResult::Acquired:
            return true;
        case platform::LockResult::AlreadyRunning:
            // The running instance cannot be raised from here on this platform;
            // the new one stops.
            g_lock.reset();
            return false;
        // Failing to make the lock is no proof of a second instance, so start-up continues without
        // the guard.
        case platform::LockResult::Error:
        default:
            std::fprintf(stderr, "vexorqz: the single-instance lock file cannot be made; going on without it\n");
            g_lock.reset();
            return true;
    }
}

bool StepChooseDisplay() {
    std::string name = ReadDisplayName();
    // An empty name skips the search and takes display 0; a negative search result becomes 0 on
    // the next line. The name is stored as it was read in either case.
    int32_t index = name.empty() ? 0 : platform::Video().FindDisplay(name);
    SetChosenDisplay(index < 0 ? 0 : index, name);
    return true;
}

bool StepColourDepth() {
    std::vector<platform::DisplayInfo> displays = platform::Video().Displays();
    std::size_t k = static_cast<std::size_t>(GetChosenDisplayIndex());
    // The list is read anew here and may be shorter than the stored index, so display 0 stands in.
    // With no display at all the step fails, which gives error 1004.
    if (k >= displays.size()) k = 0;
    return !displays.empty() && displays[k].desktopMode.bitsPerPixel >= kMinColourBits;
}

bool StepWindowSettings() {
    int32_t dw = kMinScreenWidth, dh = kMinScreenHeight;
    GetChosenDisplaySize(dw, dh);
    WindowSettings ws = ReadWindowSettings(dw, dh);
    SetScreenSettings({ws.width, ws.height, ws.fullScreen});
    GetGame().SetSoundOn(ReadSoundModeOn());
    return true;
}

bool StepCreateWindow() {
    // Uses the size and mode that StepWindowSettings stored, so that step has to come first.
    const ScreenSettings& s = GetScreenSettings();
    platform::WindowDesc desc;
    desc.titleUtf8 = kWindowCaption;
    desc.width = s.width;
    desc.height = s.height;
    desc.mode = s.fullScreen ? platform::ScreenMode::FullScreen : platform::ScreenMode::Windowed;
    desc.displayIndex = GetChosenDisplayIndex();
    std::unique_ptr<platform::IWindow> window = platform::Video().CreateWindow(desc);
    if (!window) {
        std::fprintf(stderr, "vexorqz: window creation failed: %s\n", platform::Video().LastError().c_str());
        return false;
    }
    SetMainWindow(std::move(window));
    return true;
}

bool StepEngineServices() {
    if (zngl::GetDX9System()) return true;  // already running (a host that started it)
    zngl::EngineConfig cfg;
    cfg.programRoot = platform::ProgramFolder();
    g_engineStartedHere = zngl::StartEngine(cfg);
    if (!g_engineStartedHere) {
        std::fprintf(stderr, "vexorqz: the engine cannot start on the program folder \"%s\"\n", cfg.programRoot.c_str());
    }
    return g_engineStartedHere;
}

bool StepScreenSize() {
    int32_t w = 0, h = 0;
    // Both sides must reach the minimum: 1280 x 560 fails on its height, and 1024 x 576 just
    // passes.
    return GetChosenDisplaySize(w, h) && w >= kMinScreenWidth && h >= kMinScreenHeight;
}

bool StepOpenLog() {
    // The log is the program's own state: it goes to the user's state folder, never to the
    // program's data folder, which may be shared or read-only.
    CErrLogFile& log = GetErrLog();
    const std::string stateFolder = platform::StateFolder();
    if (stateFolder.empty()) {
        std::fprintf(stderr, "vexorqz: no log could be opened: no state folder (set VEXOR_STATE or HOME)\n");
        return true;  // the program runs on without its log
    }
    // The folder must exist before the log is opened in it. If either call fails, only standard
    // error hears of it and start-up goes on.
    if (!platform::CreateDirectories(stateFolder) || !log.Open(stateFolder, "")) {
        std::fprintf(stderr, "vexorqz: no log could be opened in the state folder \"%s\"\n", stateFolder.c_str());
        return true;
    }
    WriteMachineDescription();
    return true;
}

bool StepCpuCheck() {
    if (CpuHasSse2()) return true;
    GetErrLog().Write("not supported CPU\n");
    platform::ShowErrorBox(kErrorCaption, "not supported CPU");
    return true;  // the plain kernels serve
}

bool StepCallbackList() {
    CreateCallbackList(true);
    return GetCallbackList() != nullptr;
}

bool StepUserFolders() {
    std::string failed;
    bool notWritable = false;
    // notWritable tells apart two failures that both end in error 4006, so the log names the cause
    // as well as the folder.
    if (!CreateUserDataFolders(&failed, &notWritable)) {
        GetErrLog().Writef(notWritable ? "the user data folder %s is not writable\n"
                                       : "failed to create the user data folder %s\n",
                           failed.c_str());
        return false;
    }
    if (zngl::CDX9System* sys = zngl::GetDX9System()) {
        if (zngl::CFileSystem* fs = sys->GetFileSystem()) {
            std::string docs = platform::DocumentsFolder();
            // An existing "user" mount is kept, so a host or test may set its own beforehand.
            // Without an engine or a file system the mount is skipped and the step still succeeds.
            if (fs->GetMountRoot("user").empty() && fs->Mount("user", docs) != 0) {
                GetErrLog().Writef("failed to mount the documents folder %s\n", docs.c_str());
                return false;
            }
        }
    }
    return true;
}

bool StepSystemData() {
    LoadSystemData();  // without a file the defaults stand
    return true;
}

bool RunOwn(StartupStep step) {
    switch (step) {
        case StartupStep::InstanceGuard: return StepInstanceGuard();
        case StartupStep::ChooseDisplay: return StepChooseDisplay();
        case StartupStep::ColourDepth: return StepColourDepth();
        case StartupStep::WindowSettings: return StepWindowSettings();
        case StartupStep::CreateWindow: return StepCreateWindow();
        case StartupStep::EngineServices: return StepEngineServices();
        case StartupStep::ScreenSize: return StepScreenSize();
        case StartupStep::OpenLog: return StepOpenLog();
        case StartupStep::CpuCheck: return StepCpuCheck();
        case StartupStep::CallbackList: return StepCallbackList();
        case StartupStep::UserFolders: return StepUserFolders();
        case StartupStep::SystemData: return StepSystemData();
        // Caption, RegisterWindow and Display, among others, succeed here, so a code such as 1001
        // can arise only from an installed function.
        default: return true;  // steps later parts of the program fill
    }
}

}  // namespace

std::span<const StartupStepInfo> StartupStepTable() { return kSteps; }

void SetStartupStep(StartupStep step, StartupStepFn fn, void* user) {
    auto k = static_cast<std::size_t>(step);
    // StartupStep::Count and values above it fall outside the array and are ignored. The user
    // pointer is kept as given and must stay valid until the step has run.
    if (k < std::size(g_overrides)) g_overrides[k] = {fn, user};
}

void ResetStartupSteps() {
    for (Override& o : g_overrides) o = {};
}

// Pads to four digits: 1003 gives "ERROR 1003" and 7 gives "ERROR 0007".
std::string FormatStartupError(int32_t code) { return FormatToString("ERROR %04d", code); }

void ShowStartupError(int32_t code) { ShowStartupError(code, std::string()); }

void ShowStartupError(int32_t code, const std::string& detail) {
    const std::string codeText = FormatStartupError(code);
    CErrLogFile& log = GetErrLog();
    log.Writef("%s\n", codeText.c_str());
    if (!detail.empty()) log.Writef("%s\n", detail.c_str());
    const std::string text = detail.empty() ? codeText : codeText + "\n" + detail;
    platform::ShowErrorBox(kErrorCaption, text.c_str());
    // A failure ahead of OpenLog, such as 1003, finds the log closed and its entries dropped, so
    // standard error is then the only written trace.
    if (log.IsOpen()) {
        std::fprintf(stderr, "vexorqz: %s; the log is %s\n", codeText.c_str(), log.GetPath().c_str());
    } else {
        std::fprintf(stderr, "vexorqz: %s; no log could be written\n", codeText.c_str());
    }
    std::fflush(stderr);
}

int32_t RunStartup() {
    for (const StartupStepInfo& info : kSteps) {
        const Override& o = g_overrides[static_cast<std::size_t>(info.step)];
        bool ok = o.fn ? o.fn(o.user) : RunOwn(info.step);
        if (ok) continue;
        // A failing ImageSets returns 4003 and leaves the later steps unrun; a failing
        // CallbackList has code 0, so it is only logged and EventManager runs next.
        if (info.errorCode != 0) {
            ShowStartupError(info.errorCode);
            return info.errorCode;
        }
        GetErrLog().Writef("start-up step %s failed\n", info.name);
    }
    return 0;
}

void RunStartupTeardown() {
    // The log closes after the engine has stopped, so entries written during that shutdown are
    // still kept. The instance lock goes last, so a new instance does not get past the guard while
    // this one is still closing.
    CreateCallbackList(false);
    DestroyMainWindow();
    if (g_engineStartedHere) {
        zngl::StopEngine();
        // Cleared so that a second teardown does not stop the engine again.
        g_engineStartedHere = false;
    }
    GetErrLog().Close();
    g_lock.reset();
}
