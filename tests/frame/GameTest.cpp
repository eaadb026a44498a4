/*
 * Checks the game object, the system data record behind it and the game flow that loads scenarios
 * and runs sessions. The tests replace file access, volumes, scenario loading and play sessions
 * with small functions that count or record their calls in globals. A test installs hooks, drives
 * the public functions, then compares the recorded calls with the game's state. These globals
 * outlive a single test, so each test has to set the ones it uses.
 */
#include "frame/Game.h"
#include "frame/GameFlow.h"
#include "frame/system/Log.h"
#include "frame/Startup.h"
#include "platform/Clock.h"
#include "tests/frame/FrameTestEnv.h"

#include <string>
#include <vector>

namespace {

int g_writes = 0;
uint32_t g_writtenPlayTime = 0;
bool g_readResult = true;
std::vector<int32_t> g_volumes;

// Rebuilds the play time from four bytes of the record, lowest byte first: 1500 is 0x05DC, so byte
// 284 holds 0xDC and byte 285 holds 0x05. Each byte is widened before the shift, because shifting
// a promoted int by 24 could reach its sign bit.
void CountWrite(std::span<const uint8_t, sysrec::kSize> r) {
    ++g_writes;
    g_writtenPlayTime = static_cast<uint32_t>(r[284]) | static_cast<uint32_t>(r[285]) << 8 |
                        static_cast<uint32_t>(r[286]) << 16 | static_cast<uint32_t>(r[287]) << 24;
}
// Fills in the volumes even when it reports failure. That lets a test show that the contents of a
// failed read are not taken over.
bool FakeRead(std::span<uint8_t, sysrec::kSize> r) {
    r[sysrec::kMusicVolume] = 40;
    r[sysrec::kEffectVolume] = 50;
    r[sysrec::kVoiceVolume] = 60;
    return g_readResult;
}
void RecordVolumes(int32_t m, int32_t e, int32_t v) { g_volumes = {m, e, v}; }

class FrameGameTest : public FrameTest {
protected:
    // The base SetUp empties the system data hooks, so these are installed after it.
    void SetUp() override {
        FrameTest::SetUp();
        g_writes = 0;
        g_writtenPlayTime = 0;
        g_readResult = true;
        g_volumes.clear();
        SystemDataHooks hooks;
        hooks.read = FakeRead;
        hooks.write = CountWrite;
        hooks.applyVolumes = RecordVolumes;
        SetSystemDataHooks(hooks);
    }
};

TEST_F(FrameGameTest, FreshGameObject) {
    CGame& g = GetGame();
    // 255 stands for no scenario; 0 cannot, since it is a number that gets loaded at start-up.
    EXPECT_EQ(g.GetScenarioNumber(), 255);
    EXPECT_FALSE(g.IsScenarioLoaded());
    EXPECT_EQ(GetGameState(), 0);
    EXPECT_TRUE(g.IsSoundOn());
}

TEST_F(FrameGameTest, GameStateSetters) {
    RequestReturnToTitle();
    EXPECT_EQ(GetGameState(), 1);
    SetGameStateRestart(7);
    EXPECT_EQ(GetGameState(), 4);
    EXPECT_EQ(GetGame().GetRestartValue(), 7);
    // The two arguments must come back separately as ending kind and officer, besides setting the
    // state to 2.
    EndGame(2, 33);
    EXPECT_EQ(GetGameState(), 2);
    EXPECT_EQ(GetGame().GetEndingKind(), 2);
    EXPECT_EQ(GetGame().GetEndingOfficer(), 33);
}

TEST_F(FrameGameTest, EndingMarksUnifiedScenariosTable) {
    struct Case {
        int scenario, kind;
        bool flagged;
    };
    // Only kind 0 sets a flag, and only for some scenarios: 1, 7, 9 and 15 do, while 0, 8 and 16
    // do not. Scenario 3 is given with kinds 1 and 2 to show that the kind alone can prevent it.
    const std::vector<Case> cases = {
        {1, 0, true},   {7, 0, true},  {8, 0, false}, {9, 0, true}, {15, 0, true},
        {16, 0, false}, {0, 0, false}, {3, 1, false}, {3, 2, false},
    };
    for (const Case& c : cases) {
        // Removes the flags of earlier rows; a flag that is already set would not count as new and
        // would cause no write.
        GetGame().Reset();
        g_writes = 0;
        GetGame().SetScenarioNumber(static_cast<uint8_t>(c.scenario));
        EndGame(c.kind, 10);
        EXPECT_EQ(GetGameState(), 2);
        // The state becomes 2 in every row, so only the flag and the write count tell the rows
        // apart.
        EXPECT_EQ(GetGame().TestSystemFlag(c.scenario), c.flagged) << "scenario " << c.scenario << " kind " << c.kind;
        EXPECT_EQ(g_writes, c.flagged ? 1 : 0) << "the system data are saved only with a new flag";
    }
}

TEST_F(FrameGameTest, SaveSystemDataAddsPlayTime) {
    platform::VirtualClockScope clock(10000);
    GetGame().Reset();  // takes the start tick from the clock
    platform::AdvanceVirtualClock(1500);
    SaveSystemData();
    EXPECT_EQ(g_writes, 1);
    EXPECT_EQ(g_writtenPlayTime, 1500u);
    platform::AdvanceVirtualClock(500);
    SaveSystemData();
    // A save adds the time since the previous save: 1500 + 500 = 2000. If the start tick did not
    // move on with each save, the second one would add 2000 again and give 3500.
    EXPECT_EQ(g_writtenPlayTime, 2000u);
}

TEST_F(FrameGameTest, LoadSystemDataAppliesVolumesOnlyOnSuccess) {
    EXPECT_TRUE(LoadSystemData());
    EXPECT_EQ(g_volumes, (std::vector<int32_t>{40, 50, 60}));
    EXPECT_EQ(GetMusicVolumeSetting(), 40);
    g_volumes.clear();
    // Puts the volumes back to their defaults, so the 40 from the successful read cannot be
    // mistaken for a result of the next one.
    GetGame().Reset();
    g_readResult = false;
    EXPECT_FALSE(LoadSystemData());
    EXPECT_TRUE(g_volumes.empty());
    EXPECT_EQ(GetMusicVolumeSetting(), 100) << "a failed read keeps the defaults";
    // With no read hook installed, loading must report failure instead of calling an empty
    // function.
    SetSystemDataHooks({});
    EXPECT_FALSE(LoadSystemData());
}

TEST_F(FrameGameTest, FreeAccessorsReachTheRecord) {
    RevealPerson(10);
    EXPECT_EQ(IsPersonRevealed(10), 1);
    UnlockSpecialPerson(1162);
    EXPECT_EQ(IsSpecialPersonUnlocked(1162), 1);
    MarkSecretPlanDeveloped(3);
    EXPECT_EQ(IsSecretPlanDeveloped(3), 1);
    SetSecretPlanUseCount(4, 12);
    EXPECT_EQ(GetSystemPlanValue(4), 12);
    SetBestHisakuTotal(88);
    EXPECT_EQ(GetSystemBestPlanCount(), 88);
    SetSystemFlagBit(12);
    EXPECT_TRUE(GetGame().TestSystemFlag(12));
    SetSystemRecordBit(103);
    EXPECT_TRUE(IsSystemRecordBitSet(103));
    // The neighbouring bit is checked too, since a wrong shift or byte index could set more than
    // the one asked for.
    EXPECT_FALSE(IsSystemRecordBitSet(102));
    EXPECT_EQ(IsOnceNoticeShown(2), 0);
    MarkOnceNoticeShown(2);
    EXPECT_EQ(IsOnceNoticeShown(2), 1);
    EXPECT_EQ(IsOnceNoticeShown(4), 0);
    EXPECT_EQ(IsOfficerRecordsNoticeShown(), 0);
    MarkOfficerRecordsNoticeShown();
    EXPECT_EQ(IsOfficerRecordsNoticeShown(), 1);
    // 63 and 64 lie on either side of the limit: the first is remembered, the second is ignored
    // and reads back as 0.
    MarkOnlineTutorialSeen(63);
    MarkOnlineTutorialSeen(64);
    EXPECT_EQ(IsOnlineTutorialSeen(63), 1);
    EXPECT_EQ(IsOnlineTutorialSeen(64), 0);
    SetStoredLoginId("player");
    EXPECT_STREQ(GetStoredLoginId(), "player");
    // Callers that want these changes kept must call the save themselves.
    EXPECT_EQ(g_writes, 0) << "none of these saves by itself";
}

TEST_F(FrameGameTest, OptionAccessorsTable) {
    struct Case {
        SysOption option;
        int32_t stored;
        // Each option has its own reader, so the row carries a pointer to it and one loop can
        // check them all.
        int32_t (*get)();
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {SysOption::StrategyAdvice, 1, GetStrategyAdviceSetting, 1},
        {SysOption::MessageSpeed, 3, GetMessageSpeedSetting, 3},
        {SysOption::MessageSpeed, 9, GetMessageSpeedSetting, 5},   // readers clamp 0-5
        {SysOption::MessageSpeed, -2, GetMessageSpeedSetting, 0},
        {SysOption::BattleAiLevel, 2, GetBattleAiLevelSetting, 2},
        {SysOption::TroopInformation, 1, GetTroopDisplayOption, 1},
        {SysOption::TacticCutIn, 0, GetTacticCutInOption, 0},
        {SysOption::Commentary, 0, GetCommentarySetting, 0},
        {SysOption::InfoWinPage, 2, GetInfoWinPage, 2},
        {SysOption::ViewMode, 1, GetViewModeOption, 1},
        {SysOption::EditReflection, 3, EditDataOption, 3},
        {SysOption::NewItems, 1, GetNewItemOption, 1},
        {SysOption::InGameEditing, 1, GetInGameEditOption, 1},
    };
    for (const Case& c : cases) {
        // Starts each row from the defaults, so no value stored by an earlier row can make a later
        // one pass.
        GetGame().Reset();
        SetSystemOption(c.option, c.stored);
        EXPECT_EQ(c.get(), c.expected) << GetSysOptionInfo(c.option).name << " " << c.stored;
    }
    struct EditCase {
        int32_t option;
        bool tactics, officers;
    };
    // The option works like two switches that turn data off: 1 turns off tactics, 2 turns off
    // officers and 3 turns off both. With 0 both are used.
    for (const EditCase& c : std::vector<EditCase>{{0, true, true}, {1, false, true}, {2, true, false}, {3, false, false}}) {
        SetSystemOption(SysOption::EditReflection, c.option);
        EXPECT_EQ(UsesTacticsEditData(), c.tactics) << c.option;
        EXPECT_EQ(UsesOfficerEditData(), c.officers) << c.option;
    }
}

TEST_F(FrameGameTest, ScenarioAvailabilityAndNewOfficers) {
    EXPECT_EQ(IsScenarioAvailable(1), 1);
    EXPECT_EQ(IsScenarioAvailable(8), 0);
    // Scenario 8 is refused until this flag is set; scenario 1 needs no flag.
    GetGame().extraScenarioFlag = 1;
    EXPECT_EQ(IsScenarioAvailable(8), 1);
    for (int32_t mode : {0, 1}) {
        GetGame().newOfficerMode = mode;
        EXPECT_TRUE(NewOfficersEnabled());
    }
    // Modes 0 and 1 both allow new officers; 2 is the value that turns them off.
    GetGame().newOfficerMode = 2;
    EXPECT_FALSE(NewOfficersEnabled());
    EXPECT_EQ(SetStoredViewMode(2), 2);
    EXPECT_EQ(GetStoredViewMode(), 2);
}

// --- the game flow's scenario load ---
std::vector<std::string> g_flow;
bool g_failScenario = false;
// Records the call before deciding the result, so a failed load shows in the trace too. Only
// number 3 can fail, because file 0 is loaded first and has to succeed for 3 to be reached.
bool LoadFile(int32_t n) {
    g_flow.push_back("file" + std::to_string(n));
    return !(g_failScenario && n == 3);
}
void ResetData() { g_flow.push_back("reset"); }
void Links() { g_flow.push_back("links"); }
void UserData() { g_flow.push_back("user"); }
bool g_balanceMissing = false;
// Returns the reason through the pointer when there is one. The text is fixed, so the log can be
// compared with it word for word.
bool Balance(std::string* failure) {
    g_flow.push_back("balance");
    if (!g_balanceMissing) return true;
    if (failure) *failure = "The balance file B.dat is missing or damaged in the program folder /x.";
    return false;
}

// Opens the log in the folder at a fixed time and installs game-flow hooks that record
// their calls in g_flow.
bool InstallRecordingFlow(const std::string& folder) {
    // Set before the log is opened, so that its lines carry the fixed time 01/02 03:04:05.
    SetLogTimeSource(FixedLogTime);
    if (!GetErrLog().Open(folder, "")) return false;
    GameFlowHooks h;
    h.loadScenarioFile = LoadFile;
    h.resetGameData = ResetData;
    h.refreshCityLinks = Links;
    h.userDataAtStartUp = UserData;
    h.reloadBalanceTable = Balance;
    SetGameFlowHooks(h);
    g_flow.clear();
    return true;
}

TEST_F(FrameGameTest, LoadScenarioSequenceAndFailureLog) {
    ASSERT_TRUE(InstallRecordingFlow(data));

    // Returns 0 for success, unlike LoadScenario, which returns 1 for success and 0 for failure.
    EXPECT_EQ(StartUpGame(), 0);
    // The user's data come in after the first scenario load, once.
    EXPECT_EQ(g_flow, (std::vector<std::string>{"balance", "file0", "reset", "links", "user"}));
    EXPECT_EQ(GetGame().GetScenarioNumber(), 0);

    g_flow.clear();
    EXPECT_EQ(LoadScenario(3), 1);
    // Loading scenario 3 reads file 0 first and then file 3 over it. The reset and the links
    // follow once both are in, and "user" does not appear again.
    EXPECT_EQ(g_flow, (std::vector<std::string>{"file0", "file3", "reset", "links"}));
    EXPECT_EQ(GetGame().GetScenarioNumber(), 3);

    g_failScenario = true;
    EXPECT_EQ(LoadScenario(3), 0);
    // The switch is a global and would otherwise make later tests fail to load scenario 3.
    g_failScenario = false;
    // Closed before reading, so that everything written has reached the file.
    GetErrLog().Close();
    EXPECT_NE(ReadFile(data + "/Vexor.log").find("01/02 03:04:05\tfailed to load scenario 3\n"), std::string::npos);
}

// A balance table that cannot be loaded stops the start of the game before any
// scenario is loaded, through the start-up error path with the file and folder.
TEST_F(FrameGameTest, AMissingBalanceFileStopsTheStartOfTheGame) {
    ASSERT_TRUE(InstallRecordingFlow(data));
    g_balanceMissing = true;
    EXPECT_EQ(StartUpGame(), kStartupErrorGameData);
    g_balanceMissing = false;
    // No "file0" entry: the start stopped before the first scenario file was touched.
    EXPECT_EQ(g_flow, std::vector<std::string>{"balance"});
    GetErrLog().Close();
    const std::string log = ReadFile(data + "/Vexor.log");
    // Code and reason are searched as one string, so the reason must stand on the line directly
    // after the error code.
    EXPECT_NE(log.find("\tERROR 4007\n01/02 03:04:05\tThe balance file B.dat is missing or damaged in the program "
                       "folder /x.\n"),
              std::string::npos)
        << log;
}

// --- strategic play and the game-state word ---
int g_sessions = 0;
std::vector<int32_t> g_restarts;
int g_endings = 0;
// Changes the state from inside the session, as play itself would: the first session asks for a
// restart with value 5, the second ends the game. Without the second branch the restarts would go
// on and RunStrategicPlay would not return.
void SessionThenEnd() {
    ++g_sessions;
    if (g_sessions == 1) {
        SetGameStateRestart(5);
    } else {
        EndGame(1, 3);
    }
}
bool Restart(int32_t v) {
    g_restarts.push_back(v);
    return true;
}
void Ending(int32_t, int32_t) { ++g_endings; }

TEST_F(FrameGameTest, StrategicPlayFollowsTheGameStateWord) {
    GameFlowHooks h;
    h.strategicPlay = SessionThenEnd;
    h.restartFromLoad = Restart;
    h.ending = Ending;
    SetGameFlowHooks(h);
    g_sessions = 0;
    g_restarts.clear();
    g_endings = 0;
    // Runs session 1, the restart with 5, session 2 and then the ending, all within this one call.
    RunStrategicPlay();
    EXPECT_EQ(g_sessions, 2);
    EXPECT_EQ(g_restarts, (std::vector<int32_t>{5}));
    EXPECT_EQ(g_endings, 1);
    EXPECT_EQ(GetGameState(), 0) << "the word is cleared for the title";
}

}  // namespace
