// The bench world's castle war on the program's battle screen at the bench size, over
// the sample data (its art, the dialogs' work surfaces and the face cache), with the
// battle windows installed as the program's factory asks. A bench's battle derives
// from it, sets up what it needs, then calls MakeSession.
#pragma once

#include <cstdint>
#include <memory>

#include "battle/scene/BattleHarness.h"
#include "battle/scene/BattleScene.h"
#include "battle/screen/BattleScreen.h"
#include "battle/screen/BattleScreenSession.h"
#include "bench/BenchScreen.h"
#include "bench/battle/BenchScreenParts.h"
#include "bench/battle/BenchWorld.h"
#include "bench/ui/SampleMount.h"
#include "engine/MemoryAllocator.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

struct WindowedBattle {
    static constexpr int32_t kWidth = 1920, kHeight = 1200;

    // The battle reads the world's own resources, or those named (the sample data's archives,
    // battle::GetBattleResources(), as the program reads them).
    explicit WindowedBattle(battle::IBattleResources* resources = nullptr)
        : mount(true, true), display(kWidth, kHeight, 1000),
          harness(*world.db, resources ? *resources : world.resources, 8u << 20) {
        CreateWorkSurfaces(&zngl::GetDefaultAllocator());
        if (faces.Initialise()) previousFaces = SetFrameBuffer(&faces);
    }
    ~WindowedBattle() {
        harness.Release();
        harness.SetDirectionPresentation(nullptr);
        harness.SetPresentation(nullptr);
        session.reset();
        DestroyWorkSurfaces();
        GetFrameSurfacePool() = FrameSurfacePool{};
        if (GetFrameBuffer() == &faces) SetFrameBuffer(previousFaces);
    }
    WindowedBattle(const WindowedBattle&) = delete;
    WindowedBattle& operator=(const WindowedBattle&) = delete;

    void MakeSession() {
        battle::screen::BattleScreenParts parts = BenchScreenParts(world.db.get(), &input, kWidth, kHeight, true);
        parts.battleWindows = true;  // as the program's factory asks
        session = std::make_unique<battle::screen::BattleScreenSession>(harness, parts);
    }
    // The harness presents through the session's screen.
    void Present() {
        harness.SetPresentation(&session->Presentation());
        harness.SetDirectionPresentation(session->DirectionPresentation());
    }
    battle::screen::CBattleScreen& Screen() { return session->Screen(); }
    battle::BattleState& S() { return harness.Scene().state; }

    SampleMount mount;
    CVexorFrameBuffer faces;
    CVexorFrameBuffer* previousFaces = nullptr;
    benchscreen::HeadlessScreen display;
    CastleWarWorld world;
    battle::BattleHarness harness;
    battle::screen::ScriptedBattleInput input;
    std::unique_ptr<battle::screen::BattleScreenSession> session;
};
