// The start-up flow's test harness: the start-up screens' fixture with the set-up's steps
// scripted (each step takes its answer from a queue and notes that it ran), a per-frame script
// run inside the modal waits, and the menu host's entry points.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "tests/strategy/screen/FrameScript.h"
#include "frame/FrameStep.h"
#include "startup/flow/MenuHost.h"
#include "startup/flow/SetUpSteps.h"
#include "tests/startup/screens/StartupScreensHarness.h"

namespace flow_test {

// A function run once every frame: the test's part of a modal wait, which looks at the open
// screens and queues the next input.
using ::FrameScript;

// The scripted steps: answers in order, every run noted as "S250" (scenario, fade), "P0"/"P1"
// (placement, back flag), "R" (ruler), "C0" (configuration, mode), "F2" (confirmation, force).
struct ScriptedSteps {
    std::deque<int32_t> scenario, placement, ruler, configuration, confirmation;
    std::vector<std::string> ran;

    static ScriptedSteps*& Current() {
        static ScriptedSteps* current = nullptr;
        return current;
    }
    static int32_t Next(std::deque<int32_t>& q, int32_t fallback) {
        if (q.empty()) return fallback;
        const int32_t v = q.front();
        q.pop_front();
        return v;
    }
    static int32_t Scenario(int32_t fade) {
        Current()->ran.push_back("S" + std::to_string(fade));
        return Next(Current()->scenario, -1);
    }
    static int32_t Placement(bool back) {
        Current()->ran.push_back(back ? "P1" : "P0");
        return Next(Current()->placement, 0);
    }
    static int32_t Ruler() {
        Current()->ran.push_back("R");
        return Next(Current()->ruler, -1);
    }
    static int32_t Configure(int32_t mode) {
        Current()->ran.push_back("C" + std::to_string(mode));
        return Next(Current()->configuration, 2);
    }
    static bool Confirm(int32_t force) {
        Current()->ran.push_back("F" + std::to_string(force));
        return Next(Current()->confirmation, 0) != 0;
    }
};

class FlowFixture : public startup_test::StartupScreenFixture<1024, 576> {
protected:
    FlowFixture() {
        LoadImageSet(kStartupOpenImageSet);
        ScriptedSteps::Current() = &steps;
        SetUpStepRunners r;
        r.chooseScenario = &ScriptedSteps::Scenario;
        r.placeNewOfficers = &ScriptedSteps::Placement;
        r.chooseRuler = &ScriptedSteps::Ruler;
        r.configure = &ScriptedSteps::Configure;
        r.confirm = &ScriptedSteps::Confirm;
        previousRunners = SetSetUpStepRunners(r);
        SetFrameBudget(6000);
    }
    ~FlowFixture() override {
        SetSetUpStepRunners(previousRunners);
        ScriptedSteps::Current() = nullptr;
        ReleaseImageSet(kStartupOpenImageSet);
    }
    static DialogCreateRecord HostRecord() {
        DialogCreateRecord record;
        record.priority = 15;
        record.width = kW;
        record.height = kH;
        record.clientId = 0x1000;
        record.screenId = -1;
        return record;
    }
    static constexpr int kW = 1024;
    static constexpr int kH = 576;

    ScriptedSteps steps;
    SetUpStepRunners previousRunners;
};

}  // namespace flow_test
