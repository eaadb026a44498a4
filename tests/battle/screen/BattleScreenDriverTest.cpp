// The driver and the battle screen: a battle that is not quick runs frame by
// frame behind the screen the program's factory gives, the player's orders
// reach the command logs through it, and raising quick hands the rest to the
// computer; without a screen, and for quick battles, today's paths stay.
#include <gtest/gtest.h>

#include "ScreenKit.h"
#include "battle/commands/ReplayFile.h"
#include "battle/directions/RecordingDirectionPresentation.h"
#include "battle/driver/BattleDriver.h"
#include "battle/screen/BattleScreen.h"
#include "battle/screen/BattleScreenSession.h"
#include "frame/Game.h"
#include "platform/Clock.h"

using namespace battle;
using namespace battle::screen;

namespace {

class DroppedReplays final : public IReplaySink {
public:
    int Open(const char*) override { return 0; }
    bool Write(const void*, std::size_t) override { return true; }
    int Close() override { return 0; }
    void Discard() override {}
};

// What the scripted screen of a test does each program frame.
struct ScreenScript {
    int32_t asked = 0;           // factory calls
    bool answerNull = false;     // the factory has no screen to give
    int32_t frames = 0;          // program frames run
    int32_t handOverAt = 40;     // the frame that raises quick
    int32_t orderAt = 5;         // the frame of the player's move order
    int32_t ticksAtHandOver = -1;
    uint32_t attached = 0;
    // ---- step presentation ----
    int32_t cutInOptionSeen = -1;        // the unit manager's option in the first frame
    bool stepsShownOnScreen = false;     // a step posted in frame 2 played through the session's form
    battle::RecordingDirectionPresentation steps;
    // ---- end of step presentation ----
    ScriptedBattleInput input;
    PlacedPicker picker;
    RecordingScreenOutputs outputs;
};
ScreenScript* g_script = nullptr;

class ScriptedSession final : public IBattleScreenSession {
public:
    ScriptedSession(CGameData& db, BattleHarness& harness) : harness_(harness), screen_(harness, Parts(db)) {}
    IBattleScenePresentation& Presentation() override { return screen_; }
    IBtlDirectionPresentation* DirectionPresentation() override { return &g_script->steps; }
    bool StepProgramFrame() override {
        ScreenScript& s = *g_script;
        ++s.frames;
        platform::AdvanceVirtualClock(100);
        BattleState& st = harness_.Scene().state;
        // ---- step presentation ----
        if (s.frames == 1) s.cutInOptionSeen = harness_.Units().cutInOption;
        if (s.frames == 2) harness_.Directions().PostBtlDirection(kDir2DSound, 77, 0, 0);
        if (s.frames > 2 && !s.steps.Of("se 77").empty()) s.stepsShownOnScreen = true;
        // ---- end of step presentation ----
        if (s.frames == 1) {
            s.attached = screen_.AttachedUnits();
            for (int32_t slot = 0; slot < 32; ++slot)
                if (harness_.Units().GetActiveUnit(slot))
                    s.picker.units[slot] = {40 + 30 * (slot % 16), slot < 16 ? 100 : 400};
        }
        if (s.frames == s.orderAt) {
            // The first own unit is clicked and sent to open ground.
            for (int32_t slot = 0; slot < 16; ++slot)
                if (CUnitFormation* u = harness_.Units().GetActiveUnit(slot); u && (u->displayFlags & kDisplaySelectable)) {
                    Click(kNotifyLeftDown, s.picker.units[slot]);
                    Click(kNotifyLeftUp, s.picker.units[slot]);
                    break;
                }
            Click(kNotifyRight, kOpenGround());
        }
        if (s.frames == s.handOverAt) {
            s.ticksAtHandOver = st.tickCount;
            st.quick = 1;
        }
        return true;
    }

private:
    static BattleScreenParts Parts(CGameData& db) {
        BattleScreenParts p;
        p.db = &db;
        p.input = &g_script->input;
        p.picker = &g_script->picker;
        p.outputs = &g_script->outputs;
        p.openWindow = false;
        return p;
    }
    void Click(int32_t type, Vec2 p) {
        g_script->input.cursor = p;
        BattleNotify n;
        n.type = type;
        n.point = p;
        screen_.Selection().UpdateFocus(p);
        screen_.Notify(n);
    }
    BattleHarness& harness_;
    CBattleScreen screen_;
};

std::unique_ptr<IBattleScreenSession> ScriptedFactory(CGameData& db, BattleHarness& harness) {
    ++g_script->asked;
    if (g_script->answerNull) return nullptr;
    return std::make_unique<ScriptedSession>(db, harness);
}

class BattleScreenDriverTest : public SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        g_script = &script;
        previous_ = SetBattleScreenFactory(&ScriptedFactory);
        SetBattleReplaySink(&replays_);
        BattleReplayCounter() = 99;  // no replay is written
    }
    void TearDown() override {
        SetBattleScreenFactory(previous_);
        SetBattleReplaySink(nullptr);
        g_script = nullptr;
        SceneWorld::TearDown();
    }
    HarnessOptions Options(bool quick) {
        HarnessOptions o;
        o.quick = quick ? 1 : 0;
        o.firstRulerSlot = 0;
        return o;
    }
    ScreenScript script;
    platform::VirtualClockScope clock_{1000};

private:
    BattleScreenFactory previous_ = nullptr;
    DroppedReplays replays_;
};

TEST_F(BattleScreenDriverTest, ABattleThatIsNotQuickIsFoughtOnTheScreenUntilHandedOver) {
    BattleDriver driver(*db, resources, kArena);
    driver.RunBattle(*setup, Options(false));
    EXPECT_FALSE(driver.SetupFailed());
    EXPECT_EQ(script.asked, 1);
    EXPECT_EQ(script.frames, script.handOverAt);
    EXPECT_NE(script.attached, 0u);  // the units were given to the screen
    EXPECT_GT(script.ticksAtHandOver, 0);
    const BattleState& s = driver.Harness().Scene().state;
    EXPECT_TRUE(TestBattleFlag(s, kBattleOver));
    EXPECT_GT(s.tickCount, script.ticksAtHandOver);
    // The player's order reached the log through the screen.
    const CommandRecording rec = driver.Harness().Record();
    bool moved = false;
    for (const BattleCommand& c : rec.logs[0][0]) moved = moved || c.kind == kCmdMove;
    EXPECT_TRUE(moved);
}

TEST_F(BattleScreenDriverTest, WithoutAScreenTheBattleIsHandedOverAtOnce) {
    script.answerNull = true;
    BattleDriver driver(*db, resources, kArena);
    driver.RunBattle(*setup, Options(false));
    EXPECT_EQ(script.asked, 1);
    EXPECT_EQ(script.frames, 0);
    EXPECT_TRUE(TestBattleFlag(driver.Harness().Scene().state, kBattleOver));
}

TEST_F(BattleScreenDriverTest, QuickBattlesNeverAskForTheScreen) {
    BattleDriver driver(*db, resources, kArena);
    driver.RunBattle(*setup, Options(true));
    EXPECT_EQ(script.asked, 0);
    EXPECT_TRUE(TestBattleFlag(driver.Harness().Scene().state, kBattleOver));
}

// ---- step presentation ----
TEST_F(BattleScreenDriverTest, AShownBattlePlaysItsStepsOnTheScreenWithThePlayersCutInOption) {
    for (int32_t option : {0, 1}) {
        const int32_t before = GetSystemOption(SysOption::TacticCutIn);
        SetSystemOption(SysOption::TacticCutIn, option);
        script = ScreenScript{};
        script.handOverAt = 8;
        {
            BattleDriver driver(*db, resources, kArena);
            driver.RunBattle(*setup, Options(false));
            EXPECT_FALSE(driver.SetupFailed());
            EXPECT_EQ(script.cutInOptionSeen, option);
            EXPECT_TRUE(script.stepsShownOnScreen) << "the queue played through the session's presentation";
            driver.FreeBattleMemory();
        }
        SetSystemOption(SysOption::TacticCutIn, before);
    }
}

TEST_F(BattleScreenDriverTest, QuickBattlesKeepTheHeadlessSteps) {
    BattleDriver driver(*db, resources, kArena);
    driver.RunBattle(*setup, Options(true));
    EXPECT_EQ(script.asked, 0);
    EXPECT_TRUE(script.steps.calls.empty());
}
// ---- end of step presentation ----

}  // namespace
