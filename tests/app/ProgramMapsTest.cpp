// Every map of the sample data set opens where the windowed program opens it. The program
// is started over the sample data with its own services (its resources, its city screens,
// its battle screen factory); at the largest and at the smallest display it runs on the
// program's screens make the city view of each of the 40 cities (and at the tallest one,
// where a city's map overflows the width), and each battlefield is begun on a battle
// harness of the program's arena size with the program's battle screen as its
// presentation. Every map shows its own pictures (not the plain stand-in ground), a city's
// ground covers the display, and the log names no map without room.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/ProgramServices.h"
#include "battle/core/BattleResources.h"
#include "battle/driver/BattleDriver.h"
#include "battle/field/MapView.h"
#include "battle/scene/BattleHarness.h"
#include "battle/screen/BattleScreen.h"
#include "battle/screen/BattleScreenSession.h"
#include "battle/screen/world/MapPictures.h"
#include "battle/setup/BattleSetup.h"
#include "battle/setup/PracticeBattles.h"
#include "data/GameData.h"
#include "data/records/Force.h"
#include "frame/DisplayMode.h"
#include "frame/FrameStep.h"
#include "frame/GameFlow.h"
#include "frame/Startup.h"
#include "frame/system/Log.h"
#include "frame/system/Settings.h"
#include "graphics/display/DisplayManager.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "strategy/screen/city/CityMapScene.h"
#include "strategy/screen/city/CityView.h"
#include "strategy/turn/MonthTurnSteps.h"
#include "strategy/turn/StrategySession.h"
#include "tests/app/ProgramFolders.h"
#include "ui/widgets/Windows.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kFrameMs = 16;
constexpr int32_t kCities = 40;
constexpr int32_t kBattlefields = 50;  // map codes 0-49; a city's map is 50 + its number

// The displays the program runs on: the largest (full screen on the headless display of
// 1920 x 1200), the smallest (a window) and the tallest. Each has a suite of its own, so
// that ctest runs them side by side.
struct DisplayCase {
    int32_t width, height, fullScreen;
};
constexpr DisplayCase kLargest{1920, 1200, 1};
constexpr DisplayCase kSmallest{1024, 576, 0};
// The tallest shape (5:4): a city's map then fills the height and overflows the width.
constexpr DisplayCase kTallest{1500, 1200, 1};

// The program, started once per process as its walks start it and stopped at the end.
class ProgramStart final : public ::testing::Environment {
public:
    void SetUp() override {
        root_ = programwalk::StartProgramInFolders("vexor-maps");
        if (RunStartup() != 0) return;
        started_ = true;
        SetMovieEnabled(false);
        ShowFirstScreen();
        SetFrameSlot(FrameSlot::PeerToPeer, &ProgramStart::StartUpFrame, nullptr);
        const int32_t result = StartUpGame();
        SetFrameSlot(FrameSlot::PeerToPeer, nullptr, nullptr);
        running_ = result == 0;
    }
    void TearDown() override {
        if (started_) {
            programwalk::StopProgramInFolders(root_);
            return;
        }
        platform::Stop();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    static void StartUpFrame(void*, uint32_t) { platform::AdvanceVirtualClock(kFrameMs); }
    bool Running() const { return running_; }
    fs::path Log() const { return root_ / "state" / "Vexor.log"; }

private:
    fs::path root_;
    bool started_ = false, running_ = false;
};

ProgramStart* const g_program =
    static_cast<ProgramStart*>(::testing::AddGlobalTestEnvironment(new ProgramStart));

// What the log gained since a mark.
class LogMark {
public:
    LogMark() : path_(GetErrLog().GetPath()), at_(Size()) {}
    std::string Since() const {
        std::ifstream in(path_, std::ios::binary);
        if (!in) return {};
        in.seekg(static_cast<std::streamoff>(at_));
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::uintmax_t Size() const {
        std::error_code ec;
        const std::uintmax_t n = fs::file_size(path_, ec);
        return ec ? 0 : n;
    }
    std::string path_;
    std::uintmax_t at_;
};

bool SaysNoRoom(const std::string& log) { return log.find("no room") != std::string::npos; }

class ProgramMaps : public ::testing::Test {
protected:
    explicit ProgramMaps(DisplayCase display) : display_(display) {}

    void SetUp() override {
        ASSERT_TRUE(g_program->Running()) << "the program did not start; its log: " << g_program->Log();
        ASSERT_FALSE(GetErrLog().GetPath().empty()) << "the program keeps its log";
        ASSERT_NE(GetDisplayManager(), nullptr) << "the windowed program";
        // The program's display at the suite's size, as the system window changes it.
        if (GetDisplayManager()->Width() != display_.width || GetDisplayManager()->Height() != display_.height) {
            ASSERT_TRUE(ChangeDisplayMode(display_.width, display_.height, display_.fullScreen));
        }
        ASSERT_EQ(GetDisplayManager()->Width(), display_.width);
        ASSERT_EQ(GetDisplayManager()->Height(), display_.height);
        ASSERT_EQ(DisplaySize().x, display_.width);
        ASSERT_EQ(DisplaySize().y, display_.height);
        ASSERT_EQ(LoadScenario(0), 1);
        db = &GetGameData();
        // The first force of the scenario is the player's.
        for (int32_t f = 0; f < 40; ++f) {
            CForce* force = db->GetForceElement().GetForce(static_cast<uint32_t>(f));
            if (force && force->IsValid() && player < 0) player = f;
            if (force) force->Set(ForceField::isPlayer, f == player ? 1 : 0);
        }
        ASSERT_GE(player, 0) << "the sample world has a force";
        BeginStrategyPhase();
        phase = true;
    }
    void TearDown() override {
        if (phase) EndStrategyPhase();
    }

    // Each city's view as the player's turn asks the program's screens for it.
    void OpenEveryCityView() {
        IMonthScreenProvider* provider = GetStrategySessionServices().screens;
        ASSERT_NE(provider, nullptr) << "the windowed program's screens";
        const DisplayCase& d = display_;
        for (int32_t city = 0; city < kCities; ++city) {
            SCOPED_TRACE("city " + std::to_string(city));
            const LogMark mark;
            std::unique_ptr<IForceMap> made;
            ASSERT_TRUE(provider->CreateCityView(*db, city, made)) << mark.Since();
            auto* view = dynamic_cast<CTacDomainCity*>(made.get());
            ASSERT_NE(view, nullptr) << "the city view, not the force map";
            EXPECT_EQ(view->CurrentCity(), city);
            const CityMapScene& scene = *view->Scene();
            EXPECT_EQ(scene.view.mapCode, city + 50);
            EXPECT_EQ(scene.view.viewWidth, d.width);
            EXPECT_EQ(scene.view.viewHeight, d.height);
            // The map fills the display one way and covers it the other.
            const bool byHeight = 3 * d.width < 4 * d.height;
            EXPECT_EQ(scene.view.layerWidth, byHeight ? d.height * 1920 / 1440 : d.width);
            EXPECT_EQ(scene.view.layerHeight, byHeight ? d.height : d.width * 1440 / 1920);
            EXPECT_GE(scene.view.layerWidth, d.width);
            EXPECT_GE(scene.view.layerHeight, d.height);
            EXPECT_TRUE(scene.pictures.IsOpen());
            EXPECT_FALSE(scene.pictures.BaseStandIn()) << "the city's ground, not the plain stand-in";
            EXPECT_FALSE(scene.pictures.DepthMissing());
            EXPECT_GT(scene.objects.pointCount, 0) << "the city's points";
            // The ground's tiles, where the view opens, leave no point of the display bare
            // (points every 8 pixels and along the far edges).
            const auto covered = [&](int32_t x, int32_t y) {
                for (int32_t r = 0; r < battle::kCityTileRows; ++r)
                    for (int32_t c = 0; c < battle::kCityTileColumns; ++c) {
                        const CVexorSprite& t = scene.pictures.Tile(r, c);
                        const VxRect at = t.CoveredRect();
                        if (t.Surface() && t.IsVisible() && x >= at.x && y >= at.y && x < at.x + at.w && y < at.y + at.h)
                            return true;
                    }
                return false;
            };
            const auto samples = [](int32_t n) {
                std::vector<int32_t> v;
                for (int32_t i = 0; i < n; i += 8) v.push_back(i);
                v.push_back(n - 1);
                return v;
            };
            int32_t bare = 0;
            for (int32_t y : samples(d.height))
                for (int32_t x : samples(d.width)) bare += covered(x, y) ? 0 : 1;
            EXPECT_EQ(bare, 0) << "points of the display without ground";
            const std::string log = mark.Since();
            EXPECT_FALSE(SaysNoRoom(log)) << log;
            made.reset();
        }
    }

    // Each battlefield begun as the battle driver begins a shown battle: the harness of the
    // program's main arena size, the screen the program's factory makes as its presentation.
    void OpenEveryBattlefield() {
        ASSERT_NE(battle::GetBattleScreenFactory(), nullptr) << "the windowed program's battle screen";
        EXPECT_EQ(battle::GetBattleArenaBytes(), battle::kBattleMainArenaBytes) << "the program's own arena";
        BattleSetup armies;
        ASSERT_TRUE(battle::BuildPracticeBattleSetup(*db, armies, 0, false)) << "two sides of the sample officers";
        for (int32_t code = 0; code < kBattlefields; ++code) {
            SCOPED_TRACE("map " + std::to_string(code));
            const LogMark mark;
            battle::BattleDriver driver(*db, battle::GetBattleResources(), battle::GetBattleArenaBytes());
            battle::BattleHarness& harness = driver.Harness();
            std::unique_ptr<battle::IBattleScreenSession> session = battle::GetBattleScreenFactory()(*db, harness);
            ASSERT_NE(session, nullptr);
            auto* shown = dynamic_cast<battle::screen::BattleScreenSession*>(session.get());
            ASSERT_NE(shown, nullptr) << "the display's battle screen";
            harness.SetPresentation(&session->Presentation());
            harness.SetDirectionPresentation(session->DirectionPresentation());
            // The course's armies on this field, in an ordinary battle.
            BattleSetup setup = armies;
            setup.mapCode = code;
            setup.practiceType = -1;
            battle::HarnessOptions o;
            o.quick = 0;
            o.ai = 1;
            o.firstRulerSlot = 0;
            const int32_t started = harness.Start(setup, o);
            const std::string log = mark.Since();
            ASSERT_EQ(started, 1) << log;
            EXPECT_EQ(harness.View().mapCode, code);
            EXPECT_EQ(harness.View().viewWidth, display_.width) << "the field seen at the display's size";
            EXPECT_EQ(harness.View().viewHeight, display_.height);
            const battle::BattleMapPictures& pictures = shown->Screen().Pictures();
            EXPECT_TRUE(pictures.IsOpen()) << log;
            EXPECT_FALSE(pictures.BaseStandIn()) << "the field's ground, not the plain stand-in";
            EXPECT_FALSE(pictures.DepthMissing());
            EXPECT_FALSE(pictures.OverlayMissing());
            EXPECT_FALSE(SaysNoRoom(log)) << log;
            // Torn down as the driver tears a shown battle down.
            driver.FreeBattleMemory();
            harness.SetPresentation(nullptr);
            harness.SetDirectionPresentation(nullptr);
            session.reset();
        }
    }

    const DisplayCase display_;
    CGameData* db = nullptr;
    int32_t player = -1;
    bool phase = false;
};

class ProgramMapsOnTheLargestDisplay : public ProgramMaps {
protected:
    ProgramMapsOnTheLargestDisplay() : ProgramMaps(kLargest) {}
};
class ProgramMapsOnTheSmallestDisplay : public ProgramMaps {
protected:
    ProgramMapsOnTheSmallestDisplay() : ProgramMaps(kSmallest) {}
};

class ProgramMapsOnTheTallestDisplay : public ProgramMaps {
protected:
    ProgramMapsOnTheTallestDisplay() : ProgramMaps(kTallest) {}
};

TEST_F(ProgramMapsOnTheLargestDisplay, EveryCityViewOpensOnItsOwnPictures) { OpenEveryCityView(); }
TEST_F(ProgramMapsOnTheLargestDisplay, EveryBattlefieldOpensOnItsOwnPictures) { OpenEveryBattlefield(); }
TEST_F(ProgramMapsOnTheSmallestDisplay, EveryCityViewOpensOnItsOwnPictures) { OpenEveryCityView(); }
TEST_F(ProgramMapsOnTheSmallestDisplay, EveryBattlefieldOpensOnItsOwnPictures) { OpenEveryBattlefield(); }
// A battlefield's layers do not follow the display's shape; a city's do.
TEST_F(ProgramMapsOnTheTallestDisplay, EveryCityViewOpensOnItsOwnPictures) { OpenEveryCityView(); }

}  // namespace
