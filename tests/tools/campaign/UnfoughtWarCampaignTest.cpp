// Games of computer forces on the build's sample data, started the way the
// program starts them, whose wars cannot be fought: the battle's arena is too
// small for any battlefield, or the battlefield archive is damaged. With the
// balance parameter of the AI's opening months at 0 the forces go to war in
// the first months; every such war sends its armies home, its officers stand
// where a war that never started leaves them, and the invariant check holds
// after every month. And a two-year game with saves between months read back
// plays the sample world's once-only events at most once. Each suite starts
// the program once (in its own process).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "battle/driver/BattleDriver.h"
#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "events/flow/EventManager.h"
#include "strategy/turn/StrategySession.h"
#include "tools/campaign/CampaignProgram.h"
#include "tools/campaign/CampaignRunner.h"

#ifndef VEXOR_CAMPAIGN_DATA
#define VEXOR_CAMPAIGN_DATA ""
#endif

namespace {

namespace fs = std::filesystem;

// The months before the AI's first attacks (balance parameter).
constexpr int kOpeningMonthsParam = 111;
// Enough for two war months: the first war comes in the game's second month.
constexpr int32_t kMonths = 4;
constexpr std::size_t kTooSmallArena = 65536;
// The battlefield archive and, in it, the table of figure counts every
// battle's unit manager reads (global resource 664).
constexpr const char* kBattlefieldArchive = "Res/resfiles_06.bin";
constexpr uint32_t kFigureCountResource = 664;
constexpr uint32_t kArchiveFirstId = 600;

uint32_t LoadU32(const std::vector<uint8_t>& b, std::size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;  // the archives are little-endian, as this machine
}

// A private data folder mirroring the sample data (links, not copies), and a
// private state folder (where the program writes its log) while it lives, so
// the program's log of this run is its own. With `damaged`, the battlefield
// archive is a copy whose figure-count table has every byte inverted: the
// archive stays sound, the table reads counts below 1.
class DataFolder {
public:
    explicit DataFolder(bool damaged) {
        std::string tmpl = (fs::temp_directory_path() / "vxunfought-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) return;
        root_ = tmpl;
        std::string stateTmpl = (fs::temp_directory_path() / "vxunfought-state-XXXXXX").string();
        if (!mkdtemp(stateTmpl.data())) return;
        state_ = stateTmpl;
        if (const char* old = std::getenv("VEXOR_STATE")) oldState_ = old;
        setenv("VEXOR_STATE", state_.c_str(), 1);
        const fs::path sample = VEXOR_CAMPAIGN_DATA;
        std::error_code ec;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(sample, ec)) {
            const fs::path rel = fs::relative(e.path(), sample);
            if (rel == "Vexor.log") continue;
            if (e.is_directory()) fs::create_directories(root_ / rel);
            else if (!(damaged && rel == kBattlefieldArchive)) fs::create_symlink(e.path(), root_ / rel);
        }
        ok_ = !ec && (!damaged || WriteDamagedArchive(sample / kBattlefieldArchive));
    }
    ~DataFolder() {
        std::error_code ec;
        if (!root_.empty()) fs::remove_all(root_, ec);
        if (!state_.empty()) {
            if (oldState_) setenv("VEXOR_STATE", oldState_->c_str(), 1);
            else unsetenv("VEXOR_STATE");
            fs::remove_all(state_, ec);
        }
    }
    bool Ok() const { return ok_; }
    std::string Path() const { return root_.string(); }
    // The lines of the program's log that contain `text`.
    int CountLogLines(const std::string& text) const {
        std::ifstream log(state_ / "Vexor.log");
        int n = 0;
        for (std::string line; std::getline(log, line);)
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }

private:
    bool WriteDamagedArchive(const fs::path& from) {
        std::ifstream in(from, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // LINK header: magic, entry count, block size, header size; then {offset in blocks, size} per entry.
        if (bytes.size() < 16 || std::memcmp(bytes.data(), "LINK", 4) != 0) return false;
        const uint32_t entry = kFigureCountResource - kArchiveFirstId;
        const std::size_t row = LoadU32(bytes, 12) + 8u * entry;
        if (entry >= LoadU32(bytes, 4) || row + 8 > bytes.size()) return false;
        const std::size_t at = std::size_t{LoadU32(bytes, row)} * LoadU32(bytes, 8);
        const std::size_t size = LoadU32(bytes, row + 4);
        if (size == 0 || at + size > bytes.size()) return false;
        for (std::size_t i = at; i < at + size; ++i) bytes[i] = static_cast<uint8_t>(~bytes[i]);
        std::ofstream out(root_ / kBattlefieldArchive, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(out);
    }

    fs::path root_;
    fs::path state_;
    std::optional<std::string> oldState_;
    bool ok_ = false;
};

std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

// New games of the seeds, checked after every month; each must go to war
// and fight no battle. Returns the wars not fought over all seeds.
int32_t RunWarsThatCannotBeFought(std::initializer_list<int32_t> seeds) {
    int32_t unfought = 0;
    for (const int32_t seed : seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        GetGameData().Clear();
        if (!StartSpectatorGame(0, seed, SpectatorGameOptions{})) {
            ADD_FAILURE() << "the game could not be set up";
            continue;
        }
        SetAdjustParamValue(kOpeningMonthsParam, 0);
        CampaignOptions o;
        o.months = kMonths;
        o.seed = seed;
        o.check = true;
        std::vector<std::string> lines;
        const CampaignResult r = RunCampaign(GetGameData(), o, [&](const std::string& l) { lines.push_back(l); });
        EXPECT_EQ(r.exitCode, 0) << r.error << "\n" << Joined(lines);
        EXPECT_EQ(r.months, kMonths) << Joined(lines);
        EXPECT_GT(r.unfoughtWars, 0) << "the forces went to war\n" << Joined(lines);
        EXPECT_EQ(r.battles, 0) << "no battle could be set up";
        unfought += r.unfoughtWars;
    }
    return unfought;
}

constexpr const char* kUnfoughtLine = "not fought: its armies go back";

TEST(UnfoughtWarCampaign, WarsWithoutRoomForTheirBattleSendTheirArmiesHomeAndEveryMonthChecks) {
    const DataFolder data(false);
    ASSERT_TRUE(data.Ok());
    int32_t unfought = 0;
    {
        CCampaignProgram program;
        std::string error;
        ASSERT_TRUE(program.Start(data.Path(), &error)) << error;
        battle::SetBattleArenaBytes(kTooSmallArena);
        unfought = RunWarsThatCannotBeFought({31337, 1234});
        battle::SetBattleArenaBytes(0);
    }
    // One log line for each war that was not fought.
    EXPECT_EQ(data.CountLogLines(kUnfoughtLine), unfought);
}

TEST(DamagedBattlefieldCampaign, WarsOnADamagedBattlefieldArchiveSendTheirArmiesHomeAndEveryMonthChecks) {
    const DataFolder data(true);
    ASSERT_TRUE(data.Ok());
    int32_t unfought = 0;
    {
        CCampaignProgram program;
        std::string error;
        ASSERT_TRUE(program.Start(data.Path(), &error)) << error;
        unfought = RunWarsThatCannotBeFought({31337, 1234});
    }
    EXPECT_EQ(data.CountLogLines(kUnfoughtLine), unfought);
    EXPECT_GT(data.CountLogLines("formation tables refused"), 0) << "the damage is what stops the battles";
}

// Two years of a computer game through the program's month ends, saved every five months
// and loaded back: the sample world's once-only month-end events play at most once (the
// counters they raise each time they play stay at 1), and the low-loyalty oath, an event of
// the player's officers, never plays without a player.
TEST(SampleEventsCampaign, TwoYearsWithSavesPlayTheOnceOnlyEventsAtMostOnce) {
    const DataFolder data(false);
    ASSERT_TRUE(data.Ok());
    CCampaignProgram program;
    std::string error;
    ASSERT_TRUE(program.Start(data.Path(), &error)) << error;
    for (const int32_t seed : {7}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        GetGameData().Clear();
        ASSERT_TRUE(StartSpectatorGame(0, seed, SpectatorGameOptions{}));
        CampaignOptions o;
        o.months = 24;
        o.seed = seed;
        o.saveAfter = 5;
        std::vector<std::string> lines;
        std::vector<int32_t> oathMonths;
        int32_t mostFirst = 0, mostSecond = 0;
        const CampaignResult r = RunCampaign(GetGameData(), o, [&](const std::string& l) {
            lines.push_back(l);
            CGameData& db = GetGameData();
            if (l.rfind("month ", 0) != 0) return;
            if (GetEventFlag(db, 5) != 0) oathMonths.push_back(db.GetProgress(ProgressField::monthCounter));
            mostFirst = std::max(mostFirst, GetEventCounter(db, 1));
            mostSecond = std::max(mostSecond, GetEventCounter(db, 2));
        });
        ASSERT_EQ(r.exitCode, 0) << r.error << "\n" << Joined(lines);
        ASSERT_EQ(r.months, 24);
        // The exclusive pair's first plays in the first month end; its second in a later
        // one where nothing before it played, if any.
        EXPECT_EQ(mostFirst, 1) << "the first of the exclusive pair played once";
        EXPECT_LE(mostSecond, 1) << "the second of the exclusive pair played at most once";
        EXPECT_TRUE(oathMonths.empty()) << ::testing::PrintToString(oathMonths);
    }
}

}  // namespace
