// The configuration tests' harness: the start-up screens' harness at a chosen display size,
// a settings folder of its own, a system-data writer that counts its writes, the headless
// video system's display and modes, and the edit state back at program start.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "data/GameData.h"
#include "data/GameProgress.h"
#include "frame/DisplayMode.h"
#include "frame/Game.h"
#include "frame/system/Settings.h"
#include "platform/HeadlessVideo.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "startup/flow/ConfigEditManager.h"
#include "tests/startup/screens/StartupScreensHarness.h"

namespace config_test {

// Writes of the system-data file, with the bytes of the last one.
struct SystemDataWrites {
    int count = 0;
    std::array<uint8_t, sysrec::kSize> last{};
};
inline SystemDataWrites& Writes() {
    static SystemDataWrites w;
    return w;
}

template <int W, int H>
class ConfigFixture : public startup_test::StartupScreenFixture<W, H> {
protected:
    ConfigFixture() {
        char tmpl[] = "/tmp/vx_config_XXXXXX";
        if (mkdtemp(tmpl)) configDir = tmpl;
        setenv("VEXOR_CONFIG", configDir.c_str(), 1);
        video = dynamic_cast<platform::HeadlessVideoSystem*>(&platform::Video());
        EXPECT_NE(video, nullptr);
        if (video) video->SetDisplay(W, H);
        SetChosenDisplay(0, "");
        Writes() = {};
        SystemDataHooks hooks;
        hooks.write = [](std::span<const uint8_t, sysrec::kSize> record) {
            ++Writes().count;
            std::copy(record.begin(), record.end(), Writes().last.begin());
        };
        SetSystemDataHooks(hooks);
        CConfigEditManager::Reset();
    }
    ~ConfigFixture() override {
        SetSystemDataHooks({});
        if (video) {
            video->SetWindowFrame({});
            video->SetDisplay(1920, 1200);
        }
        unsetenv("VEXOR_CONFIG");
        std::error_code ec;
        if (!configDir.empty()) std::filesystem::remove_all(configDir, ec);
        CConfigEditManager::Reset();
    }
    static bool ReadDword(const char* name, uint32_t& v) { return ReadRegistryDword(name, v); }
    static bool Absent(const char* name) {
        uint32_t v = 0;
        return !ReadRegistryDword(name, v);
    }

    std::string configDir;
    platform::HeadlessVideoSystem* video = nullptr;
};

}  // namespace config_test

namespace config_test {

// A function run once every frame (the frame step's peer slot, free in the tests): the test's
// part of a modal wait.
class FrameScript {
public:
    explicit FrameScript(std::function<void()> step) : step_(std::move(step)) {
        SetFrameSlot(FrameSlot::PeerToPeer, &Run, this);
    }
    ~FrameScript() { SetFrameSlot(FrameSlot::PeerToPeer, nullptr, nullptr); }

private:
    static void Run(void* user, uint32_t) { static_cast<FrameScript*>(user)->step_(); }
    std::function<void()> step_;
};

}  // namespace config_test
