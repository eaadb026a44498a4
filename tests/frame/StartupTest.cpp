/*
 * The tests drive RunStartup through its table of steps and check the returned code, the error
 * boxes, the log and the state left behind. Some replace the steps with stubs that record their
 * names, which isolates the order and the error handling; others run the frame's own steps against
 * a headless video system with a chosen display size. Settings, environment variables and step
 * replacements must be in place before RunStartup is called. The log is closed before its file is
 * read.
 */
#include "engine/System.h"
#include "frame/Callback.h"
#include "frame/DisplayMode.h"
#include "frame/Game.h"
#include "frame/GameFlow.h"
#include "frame/system/Log.h"
#include "frame/MainWindow.h"
#include "frame/system/Paths.h"
#include "frame/system/Settings.h"
#include "frame/Startup.h"
#include "platform/FileOps.h"
#include "platform/Folders.h"
#include "platform/HeadlessVideo.h"
#include "platform/InstanceLock.h"
#include "platform/Platform.h"
#include "tests/frame/FrameTestEnv.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Names of the stubbed steps in the order they ran. The list is shared by all tests here, so SetUp
// clears it, and a test that runs several startups and looks at it clears it between them.
std::vector<std::string> g_ran;

// The stubs receive the step's name through the user pointer and copy it into g_ran before they
// give their result, so a failing step is recorded as well.
bool Succeed(void* user) {
    g_ran.push_back(static_cast<const char*>(user));
    return true;
}
bool Fail(void* user) {
    g_ran.push_back(static_cast<const char*>(user));
    return false;
}

// Fixture that adds the headless display, the step stubs and a count of error boxes to FrameTest.
// The base SetUp runs first and the base TearDown last, so the video settings are changed only
// while the base environment exists.
class FrameStartupTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        g_ran.clear();
        video_ = dynamic_cast<platform::HeadlessVideoSystem*>(&platform::Video());
        // A fatal check, because the next lines and the tests use the pointer without testing it
        // again.
        ASSERT_NE(video_, nullptr);
        video_->SetDisplay(1920, 1200);
        // The video system outlives a single test and may already list boxes, so a test looks only
        // at those added after this count.
        boxesBefore_ = video_->ShownErrorBoxes().size();
    }
    void TearDown() override {
        video_->SetDisplay(1920, 1200);
        // The failure switch sits in the shared video system; left on, it would make window
        // creation fail in later tests as well.
        video_->SetFailWindowCreation(false);
        FrameTest::TearDown();
    }
    // Every step succeeds without doing anything, except `failing`.
    void StubAllExcept(StartupStep failing) {
        // Passing StartupStep::Count matches no table entry, so then every step succeeds. The cast
        // only fits the name to the void pointer of the callback; the stubs read it and never
        // write through it.
        for (const StartupStepInfo& s : StartupStepTable()) {
            SetStartupStep(s.step, s.step == failing ? Fail : Succeed, const_cast<char*>(s.name));
        }
    }
    // Copies the boxes shown since boxesBefore_ was last set. The list must not have shrunk below
    // that count in the meantime.
    std::vector<std::string> NewBoxes() const {
        const auto& all = video_->ShownErrorBoxes();
        return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(boxesBefore_), all.end());
    }
    platform::HeadlessVideoSystem* video_ = nullptr;
    std::size_t boxesBefore_ = 0;
};

TEST_F(FrameStartupTest, ErrorCodesOfFailingStepsTable) {
    struct Case {
        StartupStep step;
        int32_t code;
    };
    const std::vector<Case> cases = {
        {StartupStep::InstanceGuard, 1003},    {StartupStep::ColourDepth, 1004},
        {StartupStep::RegisterWindow, 1001},   {StartupStep::CreateWindow, 1002},
        {StartupStep::EngineServices, 4001},   {StartupStep::ScreenSize, 4000},
        {StartupStep::ResourceArchives, 4002}, {StartupStep::ImageSets, 4003},
        {StartupStep::AnimationManager, 4004}, {StartupStep::EffectManager, 4005},
        {StartupStep::UserFolders, 4006},
    };
    for (const Case& c : cases) {
        // Each case takes a new baseline, so the comparison below expects exactly one box for this
        // run and none from the cases before it.
        boxesBefore_ = video_->ShownErrorBoxes().size();
        g_ran.clear();
        StubAllExcept(c.step);
        EXPECT_EQ(RunStartup(), c.code);
        ASSERT_FALSE(g_ran.empty());
        // The enum value serves as an index into the table, so the table must list the steps in
        // enum order. The last recorded name equals the failing one only if no later step ran.
        EXPECT_EQ(g_ran.back(), StartupStepTable()[static_cast<std::size_t>(c.step)].name) << "stops at the failing step";
        EXPECT_EQ(NewBoxes(), (std::vector<std::string>{"VEXOR ERROR: " + FormatStartupError(c.code)}));
    }
    // The number is padded with zeros to four digits.
    EXPECT_EQ(FormatStartupError(1003), "ERROR 1003");
    EXPECT_EQ(FormatStartupError(42), "ERROR 0042");
}

TEST_F(FrameStartupTest, StepsWithoutACodeLogAndGoOn) {
    SetLogTimeSource(FixedLogTime);
    // The OpenLog step is only a stub in this test, so the log is opened by hand, here in the data
    // folder.
    ASSERT_TRUE(GetErrLog().Open(data, ""));
    StubAllExcept(StartupStep::SoundManager);
    // A failing SoundManager has no error code: startup still returns 0, shows no box and leaves
    // only a line in the log.
    EXPECT_EQ(RunStartup(), 0);
    EXPECT_EQ(g_ran.size(), StartupStepTable().size()) << "every step ran";
    EXPECT_TRUE(NewBoxes().empty());
    GetErrLog().Close();
    EXPECT_NE(ReadFile(data + "/Vexor.log").find("01/02 03:04:05\tstart-up step SoundManager failed\n"),
              std::string::npos);
}

TEST_F(FrameStartupTest, StepOrderFollowsTheTable) {
    StubAllExcept(StartupStep::Count);
    EXPECT_EQ(RunStartup(), 0);
    // Only the first ten and the last four steps are pinned, so steps in between can be added or
    // moved without touching this test. Display selection must come before the colour check, and
    // the window class before the window.
    const std::vector<std::string> firstSteps(g_ran.begin(), g_ran.begin() + 10);
    EXPECT_EQ(firstSteps, (std::vector<std::string>{"Caption", "InstanceGuard", "ChooseDisplay", "ColourDepth",
                                                    "WindowSettings", "RegisterWindow", "CreateWindow",
                                                    "EngineServices", "Display", "OpenLog"}));
    EXPECT_EQ(g_ran[g_ran.size() - 4], "UserFolders");
    EXPECT_EQ(g_ran[g_ran.size() - 3], "ScreenSize") << "the screen check runs with the log open";
    EXPECT_EQ(g_ran[g_ran.size() - 2], "SystemData");
    EXPECT_EQ(g_ran.back(), "Widgets") << "the widgets start after the image sets and the system data";
}

TEST_F(FrameStartupTest, TheLogIsKeptInTheStateFolderNeverInTheDataFolder) {
    // A folder below a plain file can neither be written nor made, even by root.
    const std::string plain = root + "/plainfile";
    WriteFile(plain, "x");
    struct Case {
        std::string program, state;  // the folders the step is given
        std::string logAt;           // "" none
        std::string errors;          // the whole error output of the step
    };
    const std::string lockedProgram = plain + "/data";
    const std::string lockedState = plain + "/state";
    const std::string newState = root + "/new/state";  // made by the step
    const std::vector<Case> cases = {
        {data, state, state + "/Vexor.log", ""},
        {lockedProgram, state, state + "/Vexor.log", ""},
        {data, newState, newState + "/Vexor.log", ""},
        {data, lockedState, "",
         "vexorqz: no log could be opened in the state folder \"" + lockedState + "\"\n"},
        {data, "", "", "vexorqz: no log could be opened: no state folder (set VEXOR_STATE or HOME)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program + " " + c.state);
        // Removes any leftover, so that the check at the end of the pass speaks of this run alone.
        std::remove((data + "/Vexor.log").c_str());
        StubAllExcept(StartupStep::Count);
        // Null hands the step back to the frame. All the other steps stay stubs, which lets the
        // error output be compared as a whole.
        SetStartupStep(StartupStep::OpenLog, nullptr, nullptr);  // the frame's own step
        platform::SetProgramFolderOverride(c.program);
        const char* home = std::getenv("HOME");
        // HOME is copied before it is unset, because the pointer from getenv need not stay valid
        // after the environment changes. Later the pointer serves only to tell whether HOME was
        // set.
        const std::string savedHome = home ? home : "";
        if (c.state.empty()) {
            // All three variables have to go, or a state folder could still be found and the
            // message about a missing one would not appear.
            unsetenv("VEXOR_STATE");
            unsetenv("XDG_STATE_HOME");
            unsetenv("HOME");
        } else {
            setenv("VEXOR_STATE", c.state.c_str(), 1);
        }
        // The capture encloses RunStartup alone and ends before the checks, so their own failure
        // messages cannot mix with the captured text.
        testing::internal::CaptureStderr();
        const int32_t code = RunStartup();
        const std::string errors = testing::internal::GetCapturedStderr();
        if (home) setenv("HOME", savedHome.c_str(), 1);
        EXPECT_EQ(code, 0) << "the program runs on";
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(GetErrLog().IsOpen(), !c.logAt.empty());
        EXPECT_EQ(GetErrLog().GetPath(), c.logAt);
        // The log is one shared object, so it is closed before its file is read and before the
        // next pass opens it elsewhere.
        GetErrLog().Close();
        EXPECT_FALSE(Exists(data + "/Vexor.log")) << "the data folder keeps no log, writable or not";
        if (!c.logAt.empty()) {
            // rfind with position 0 can match only at the start, so a result of 0 means the file
            // begins with this line.
            EXPECT_EQ(ReadFile(c.logAt).rfind("Opend\n", 0), 0u);
        }
    }
    // Puts back the folder and the variable that the cases changed; the last case left VEXOR_STATE
    // unset.
    platform::SetProgramFolderOverride(data);
    setenv("VEXOR_STATE", state.c_str(), 1);
}

TEST_F(FrameStartupTest, TheFramesOwnStepsStartTheProgram) {
    // The settings are written first because the startup steps read them. ScreenMode 0 leads to a
    // window and SoundMode 1 to sound being off, as the checks below show.
    WriteRegistryDword("WindowSizeX", 1280);
    WriteRegistryDword("WindowSizeY", 720);
    WriteRegistryDword("ScreenMode", 0);
    WriteRegistryDword("SoundMode", 1);
    ASSERT_EQ(RunStartup(), 0);
    ASSERT_NE(GetMainWindow(), nullptr);
    EXPECT_EQ(GetMainWindow()->ClientWidth(), 1280);
    EXPECT_EQ(GetMainWindow()->Mode(), platform::ScreenMode::Windowed);
    EXPECT_FALSE(GetGame().IsSoundOn());
    EXPECT_NE(zngl::GetDX9System(), nullptr);
    EXPECT_NE(GetCallbackList(), nullptr);
    EXPECT_TRUE(Exists(docs + "/Marbledun/Vexor/SAVEDATAQZ"));
    EXPECT_TRUE(GetErrLog().IsOpen());
    // Shutdown must remove the window and the engine system and also finish the log, which is why
    // the file can be read without a separate Close.
    RunShutdown();
    EXPECT_EQ(GetMainWindow(), nullptr);
    EXPECT_EQ(zngl::GetDX9System(), nullptr);
    const std::string log = ReadFile(state + "/Vexor.log");
    EXPECT_EQ(log.rfind("Opend\n", 0), 0u);
    EXPECT_NE(log.find("\tDisplay 0 HEADLESS 1920x1200 32bpp (chosen)\n"), std::string::npos) << log;
    // The closing line is six characters long with its newline, so this compares the very end of
    // the file.
    EXPECT_EQ(log.substr(log.size() - 6), "Close\n");
}

TEST_F(FrameStartupTest, RealChecksOfTheDisplay) {
    struct Case {
        int32_t w, h, bits;
        int32_t code;
    };
    const std::vector<Case> cases = {
        {1920, 1200, 8, 1004},  // below high colour
        {1000, 700, 32, 4000},  // too small
        {1024, 576, 16, 0},
    };
    for (const Case& c : cases) {
        // Each pass starts from a torn-down state, since the pass before may have stopped halfway
        // or started everything. On the first pass the teardown runs before this test has started
        // anything.
        RunStartupTeardown();
        // The display is set before startup, which reads it. 1000x700 fails although its height
        // exceeds the 576 accepted in the last case, so the width counts on its own.
        video_->SetDisplay(c.w, c.h, c.bits);
        EXPECT_EQ(RunStartup(), c.code) << c.w << "x" << c.h << "x" << c.bits;
    }
}

TEST_F(FrameStartupTest, WindowCreationFailureGives1002) {
    video_->SetFailWindowCreation(true);
    EXPECT_EQ(RunStartup(), 1002);
}

TEST_F(FrameStartupTest, SecondInstanceGives1003) {
    // This lock has to stay held during RunStartup. The guard sees it although both holders live
    // in the same process.
    platform::InstanceLock other;
    ASSERT_EQ(other.Acquire(), platform::LockResult::Acquired);
    EXPECT_EQ(RunStartup(), 1003);
    EXPECT_EQ(GetMainWindow(), nullptr) << "nothing after the guard ran";
}

TEST_F(FrameStartupTest, UnwritableDocumentsFolderGives4006WithALogLine) {
    const std::string blocker = root + "/blocker";
    // The documents path names a plain file, so no folder can be made below it, whatever rights
    // the process has.
    WriteFile(blocker, "x");
    setenv("VEXOR_DOCUMENTS", blocker.c_str(), 1);
    EXPECT_EQ(RunStartup(), 4006);
    GetErrLog().Close();
    const std::string log = ReadFile(state + "/Vexor.log");
    EXPECT_NE(log.find("\tfailed to create the user data folder " + blocker + "/Marbledun/Vexor/SAVEDATAQZ\n"),
              std::string::npos)
        << log;
    // The log carries two lines for this failure: the step's own reason with the full path, and
    // the general line with the code.
    EXPECT_NE(log.find("\tERROR 4006\n"), std::string::npos);
}

// The real file system with creation refused below one folder (tests run as root,
// where a read-only folder would not stop anything).
class RefuseCreationBelow final : public platform::FileOps {
public:
    explicit RefuseCreationBelow(std::string folder) : folder_(std::move(folder)) {}
    int CreateExclusive(const std::string& path, uint32_t mode, int& fd) override {
        // The comparison is a plain string prefix, and the refusal is returned as an errno value,
        // where 0 means success.
        if (path.rfind(folder_, 0) == 0) return EACCES;
        return FileOps::CreateExclusive(path, mode, fd);
    }

private:
    std::string folder_;
};

TEST_F(FrameStartupTest, ReadOnlyUserFolderGives4006AndSaysWhereTheLogIs) {
    SetLogTimeSource(FixedLogTime);
    const std::string save = docs + "/Marbledun/Vexor/SAVEDATAQZ";
    RefuseCreationBelow ops(save);
    // The frame keeps a pointer to this local object, so it is reset to null before the test goes
    // on and the object goes out of scope. Null also brings back the real file operations for the
    // second startup.
    SetUserFolderFileOps(&ops);
    testing::internal::CaptureStderr();
    const int32_t code = RunStartup();
    const std::string err = testing::internal::GetCapturedStderr();
    SetUserFolderFileOps(nullptr);
    EXPECT_EQ(code, 4006);
    EXPECT_TRUE(Exists(save)) << "the folder itself could be made";
    GetErrLog().Close();
    const std::string log = ReadFile(state + "/Vexor.log");
    EXPECT_NE(log.find("\tthe user data folder " + save + " is not writable\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\tERROR 4006\n"), std::string::npos);
    EXPECT_NE(err.find("ERROR 4006; the log is " + state + "/Vexor.log\n"), std::string::npos) << err;

    // Writable folders pass and keep no probe file.
    RunStartupTeardown();
    // The same folder now passes, which shows that the refusal caused the 4006. The empty listing
    // proves that the file made to test writing was removed again.
    ASSERT_EQ(RunStartup(), 0);
    std::vector<std::string> names;
    ASSERT_EQ(platform::SystemFileOps().List(save, names), 0);
    EXPECT_TRUE(names.empty());
}

TEST_F(FrameStartupTest, TooSmallScreenIsLogged) {
    SetLogTimeSource(FixedLogTime);
    // The screen check comes after OpenLog in the step order, so its error can reach the log file.
    video_->SetDisplay(1000, 700, 32);
    EXPECT_EQ(RunStartup(), 4000);
    GetErrLog().Close();
    EXPECT_NE(ReadFile(state + "/Vexor.log").find("01/02 03:04:05\tERROR 4000\n"), std::string::npos);
}

TEST_F(FrameStartupTest, DisplayChosenByName) {
    WriteRegistryString("DisplayName", "NO SUCH DISPLAY");
    ASSERT_EQ(RunStartup(), 0);
    EXPECT_EQ(GetChosenDisplayIndex(), 0) << "an unknown name falls back to the primary display";
}

}  // namespace
