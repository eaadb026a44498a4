#include "platform/Platform.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/Folders.h"
#include "platform/HeadlessVideo.h"
#include "platform/SdlVideo.h"
#include "platform/Signals.h"
#include "platform/VideoSystem.h"
#include "platform/Window.h"

namespace platform {

// The numbers start at 1, so 0 is never handed out. Relaxed order is enough because only their
// uniqueness matters, not the order of other memory.
uint64_t NextImageGeneration() {
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

namespace {

struct State {
    std::unique_ptr<IVideoSystem> video;
    std::unique_ptr<HeadlessVideoSystem> fallback;  // before Start / after Stop
    Backend backend = Backend::Headless;
    std::string reason = "not started";
    bool started = false;
    IWindow* mainWindow = nullptr;
};

// Built on first use, so it does not depend on the initialization order of other static objects.
State& S() {
    static State state;
    return state;
}

bool HeadlessAskedByEnvironment() {
    const char* v = std::getenv("VEXOR_HEADLESS");
    return v && v[0] != '\0' && std::strcmp(v, "0") != 0;
}

}  // namespace

StartOptions ParseStartOptions(int argc, const char* const* argv, std::vector<std::string>* rest) {
    StartOptions options;
    for (int i = 1; i < argc; ++i) {
        if (!argv[i]) continue;
        std::string_view arg = argv[i];
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--data") {
            // The next argument is consumed only when it can be a folder. In "--data --headless"
            // it is left for the next round, so the error is set and headless is turned on as
            // well.
            if (i + 1 < argc && argv[i + 1] && argv[i + 1][0] != '\0' && std::string_view(argv[i + 1]).substr(0, 2) != "--") {
                options.dataFolder = argv[++i];
            } else {
                options.error = "--data needs a folder";
            }
        } else if (arg.substr(0, 7) == "--data=") {
            if (arg.size() > 7) options.dataFolder = std::string(arg.substr(7));
            else options.error = "--data needs a folder";
        } else if (rest) {
            rest->emplace_back(arg);
        }
    }
    return options;
}

bool ParseCountArgument(std::string_view text, uint64_t& out) {
    // The largest 18-digit number is below 2^60, so the sum in the loop cannot overflow.
    if (text.empty() || text.size() > 18) return false;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    out = v;
    return true;
}

void Start(const StartOptions& options) {
    Stop();
    State& s = S();
    SetProgramFolderOverride(options.dataFolder);
    if (options.headless || HeadlessAskedByEnvironment()) {
        s.reason = "asked";
    } else {
        std::string error;
        s.video = CreateSdlVideoSystem(&error);
        if (s.video) {
            s.backend = Backend::Sdl;
            s.reason.clear();
            CloseWindowsOnTerminationSignals();
        } else {
            s.reason = error.empty() ? "no video driver" : error;
        }
    }
    // Reached both when headless was asked for and when SDL failed; reason already says which.
    if (!s.video) {
        auto headless = std::make_unique<HeadlessVideoSystem>(true);
        headless->CloseWindowsOnSignals();
        headless->SetKeepFrames(options.keepHeadlessFrames);
        s.video = std::move(headless);
        s.backend = Backend::Headless;
    }
    s.started = true;
}

void Stop() {
    State& s = S();
    // Cleared before the video system goes, so no window pointer outlives it here. The fallback is
    // kept for later Video() calls.
    s.mainWindow = nullptr;
    s.video.reset();
    s.backend = Backend::Headless;
    s.reason = "not started";
    s.started = false;
}

bool IsStarted() { return S().started; }

Backend ActiveBackend() { return S().backend; }

const std::string& BackendReason() { return S().reason; }

IVideoSystem& Video() {
    State& s = S();
    if (s.video) return *s.video;
    if (!s.fallback) s.fallback = std::make_unique<HeadlessVideoSystem>(false);
    return *s.fallback;
}

void SetMainWindow(IWindow* window) { S().mainWindow = window; }

IWindow* MainWindow() { return S().mainWindow; }

}  // namespace platform
