// The configuration edit state: the window-size clamps and the screen-mode setting, the locks
// of a running scenario, a cancel that writes nothing and restores the volumes, an accept in a
// running game that writes the clamped levels into the game and the defaults, and the option
// table read from and written to the system record.
#include "tests/startup/flow/ConfigFlowHarness.h"

namespace {

using Fixture = config_test::ConfigFixture<1920, 1200>;
// Naming the fixture as a plain class is what lets TEST_F take it: the comma in the template
// arguments would split the macro's own arguments. The 1920x1200 display given here is also the
// upper limit that the size test below expects.
class ConfigEditTest : public Fixture {};

// A signed reading would turn 0xFFFFFFFF into -1 and land on the minimum 1024x576. The unsigned
// reading lands on the display's 1920x1200 instead.
TEST_F(ConfigEditTest, WindowSizesAreClampedAsUnsignedNumbers) {
    struct Case {
        bool stored;
        uint32_t x, y;
        int32_t wantW, wantH;
    };
    const Case cases[] = {
        {true, 800, 500, 1024, 576},       {true, 4000, 3000, 1920, 1200},
        {true, 0xFFFFFFFFu, 0xFFFFFFFFu, 1920, 1200},  // all bits set reads as the maximum
        {true, 1280, 720, 1280, 720},      {false, 0, 0, 1920, 1200},  // absent: the primary display
    };
    for (const Case& c : cases) {
        // The cases share one settings store, so both values go first. Otherwise the last case,
        // which writes nothing, would still read 1280x720 from the case before it.
        platform::ProgramSettings().Delete("WindowSizeX");
        platform::ProgramSettings().Delete("WindowSizeY");
        if (c.stored) {
            WriteRegistryDword("WindowSizeX", c.x);
            WriteRegistryDword("WindowSizeY", c.y);
        }
        CConfigEditManager::LoadSettings();
        EXPECT_EQ(CConfigEditManager::Screen().width, c.wantW) << c.x;
        EXPECT_EQ(CConfigEditManager::Screen().height, c.wantH) << c.y;
    }
    // An absent size on a smaller primary display takes that display's size.
    platform::ProgramSettings().Delete("WindowSizeX");
    platform::ProgramSettings().Delete("WindowSizeY");
    // The fallback size has to follow the display as it is when LoadSettings runs, not the one the
    // fixture began with. The fixture's destructor puts the display back to 1920x1200.
    video->SetDisplay(1366, 768);
    CConfigEditManager::LoadSettings();
    EXPECT_EQ(CConfigEditManager::Screen().width, 1366);
    EXPECT_EQ(CConfigEditManager::Screen().height, 768);
}

// A stored 0 gives a window just as 2 does, so among these cases full screen needs either a stored
// 1 or no value.
TEST_F(ConfigEditTest, ScreenModeTwoIsAWindowAndAbsentIsFullScreen) {
    // Just the first element names std::tuple. The braced ones after it take its type, so an added
    // row must fit bool, unsigned, int.
    for (auto [stored, value, want] : {std::tuple{false, 0u, 1}, {true, 1u, 1}, {true, 2u, 0}, {true, 0u, 0}}) {
        platform::ProgramSettings().Delete("ScreenMode");
        if (stored) WriteRegistryDword("ScreenMode", value);
        CConfigEditManager::LoadSettings();
        EXPECT_EQ(CConfigEditManager::Screen().fullScreen, want) << value;
    }
}

TEST_F(ConfigEditTest, MovieModeIsWrittenWhenAbsentAndOneTurnsMoviesOff) {
    platform::ProgramSettings().Delete("MovieMode");
    CConfigEditManager::LoadSettings();
    EXPECT_TRUE(CConfigEditManager::MovieOn());
    // Starting at 7 makes the check below depend on a value that was really read: loading must
    // have stored a 0 of its own.
    uint32_t v = 7;
    ASSERT_TRUE(ReadDword("MovieMode", v));
    EXPECT_EQ(v, 0u);
    // The stored number runs opposite to the accessor: 0 means movies on, 1 means off.
    WriteRegistryDword("MovieMode", 1);
    CConfigEditManager::LoadSettings();
    EXPECT_FALSE(CConfigEditManager::MovieOn());
}

TEST_F(ConfigEditTest, TheOptionsComeFromTheirRecordWordsAndGoBack) {
    SystemRecord& rec = GetGame().Record();
    // Every option at its own value (within its choices) at its own offset.
    const std::pair<ConfigOption, std::size_t> offsets[] = {
        {ConfigOption::Difficulty, 192},        {ConfigOption::Lifespan, 196},        {ConfigOption::Women, 204},
        {ConfigOption::AppearanceCities, 224},  {ConfigOption::HistoricalEvents, 228}, {ConfigOption::DeathInBattle, 200},
        {ConfigOption::OfficerPromotion, 388},  {ConfigOption::NewItems, 392},        {ConfigOption::EditReflection, 396},
        {ConfigOption::InGameEditing, 400},     {ConfigOption::StrategyAdvice, 184},  {ConfigOption::TroopInformation, 404},
        {ConfigOption::GoldIncome, 232},        {ConfigOption::FoodIncome, 236},      {ConfigOption::Recruitment, 240},
        {ConfigOption::OtherBattles, 244},      {ConfigOption::ControlType, 32},      {ConfigOption::BattlePresentation, 408},
        {ConfigOption::ScrollSpeed, 24},        {ConfigOption::PauseWhileSelecting, 248}, {ConfigOption::MessageSpeed, 28},
    };
    // Stops the test when an option is added without a row here, since the loops below would pass
    // over it unnoticed.
    ASSERT_EQ(std::size(offsets), static_cast<std::size_t>(kConfigOptionCount));
    for (const auto& [option, offset] : offsets) {
        // The last valid choice is the largest value that clamping leaves alone. An option with
        // three choices gets 2, for example.
        const int32_t last = GetConfigOptionInfo(option).choiceCount - 1;
        rec.SetWord(offset, static_cast<uint32_t>(last));
    }
    CConfigEditManager::BeginEdit(false);
    for (const auto& [option, offset] : offsets) {
        EXPECT_EQ(CConfigEditManager::Option(option), GetConfigOptionInfo(option).choiceCount - 1) << offset;
        // Clearing each option right after reading it also shows that the options are held apart:
        // if two shared a place in the edit state, the later one would already read 0.
        CConfigEditManager::SetOption(option, 0);
    }
    CConfigEditManager::ApplySettings();
    for (const auto& [option, offset] : offsets) EXPECT_EQ(rec.Word(offset), 0u) << offset;
    // All 21 options changed, yet one accept makes one write. The fixture's constructor sets the
    // counter back to zero for each test.
    EXPECT_EQ(config_test::Writes().count, 1) << "the system-data file is saved once";
}

TEST_F(ConfigEditTest, ACancelAfterVolumeMovesRestoresThemAndWritesNothing) {
    // The volumes are set before BeginEdit because these are the levels that RestoreVolumes has to
    // bring back. Three different numbers make a mix-up between the channels visible.
    SetMusicVolumeSetting(60);
    SetEffectVolumeSetting(50);
    SetVoiceVolumeSetting(40);
    platform::ProgramSettings().Delete("WindowSizeX");
    CConfigEditManager::BeginEdit(false);
    // The bytes are copied into an array of their own so that later changes to the live record
    // can't alter them. They are taken after BeginEdit, so the comparison covers the volume moves,
    // the option change and the restore.
    const std::array<uint8_t, sysrec::kSize> before = [] {
        std::array<uint8_t, sysrec::kSize> b{};
        const auto bytes = GetGame().Record().Bytes();
        std::copy(bytes.begin(), bytes.end(), b.begin());
        return b;
    }();
    CConfigEditManager::SetVolume(ConfigVolume::Music, 10);
    CConfigEditManager::SetVolume(ConfigVolume::Effects, 130);  // clamped
    // This change stays in the edit state. A cancel is RestoreVolumes with no ApplySettings after
    // it, so the new difficulty must never reach the record.
    CConfigEditManager::SetOption(ConfigOption::Difficulty, 2);
    EXPECT_EQ(CConfigEditManager::Volume(ConfigVolume::Effects), 100);
    CConfigEditManager::RestoreVolumes();
    EXPECT_EQ(CConfigEditManager::Volume(ConfigVolume::Music), 60);
    EXPECT_EQ(CConfigEditManager::Volume(ConfigVolume::Effects), 50);
    // The voice level was not moved, but the restore must still leave it at 40.
    EXPECT_EQ(CConfigEditManager::Volume(ConfigVolume::Voices), 40);
    const auto bytes = GetGame().Record().Bytes();
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), before.begin())) << "the record is untouched";
    EXPECT_EQ(config_test::Writes().count, 0);
    // The value was deleted before the edit began, so finding it absent shows that the cancel
    // stored no window size either.
    EXPECT_TRUE(Absent("WindowSizeX"));
}

TEST_F(ConfigEditTest, AnAcceptInARunningGameWritesTheClampedLevelsAndTheDefaults) {
    BuildWorld();
    CGameData& db = GetGameData();
    // Bits around the levels must stay.
    db.SetProgress(ProgressField::monthCounter, 77);
    db.SetProgress(ProgressField::lifespanMode, 1);
    uint8_t* p = db.ProgressBlock().data();
    // Word 67 starts at byte 268 (67 * 4), lowest byte first. The top byte is widened to unsigned
    // before its shift, since shifting it as an int by 24 could reach the sign bit.
    const auto word67 = [&] { return static_cast<uint32_t>(p[268] | p[269] << 8 | p[270] << 16 | uint32_t{p[271]} << 24); };
    // Byte 269 holds bits 8-15 of the word, so 0xF0 there is 0xF000 in the whole word, the mask
    // checked after the accept.
    p[269] |= 0xF0;  // bits 12-15 of the income-levels word, another reader's
    db.SetProgress(ProgressField::deathInBattle, 2);
    db.SetProgress(ProgressField::goldIncomeLevel, 3);
    db.SetProgress(ProgressField::foodIncomeLevel, 1);
    db.SetProgress(ProgressField::recruitmentLevel, 2);
    // The default is made to differ from the game's level of 3, so reading 3 after BeginEdit(true)
    // proves that the value came from the running game and not from the record.
    GetGame().Record().Set(SysOption::GoldIncome, 0);
    CConfigEditManager::BeginEdit(true);
    EXPECT_EQ(CConfigEditManager::Option(ConfigOption::DeathInBattle), 2) << "the running game's levels";
    EXPECT_EQ(CConfigEditManager::Option(ConfigOption::GoldIncome), 3);
    EXPECT_EQ(CConfigEditManager::Option(ConfigOption::FoodIncome), 1);
    EXPECT_EQ(CConfigEditManager::Option(ConfigOption::Recruitment), 2);
    CConfigEditManager::SetOption(ConfigOption::DeathInBattle, 9);  // clamped to 2
    CConfigEditManager::SetOption(ConfigOption::GoldIncome, -4);    // clamped to 0
    CConfigEditManager::SetOption(ConfigOption::FoodIncome, 3);
    CConfigEditManager::SetOption(ConfigOption::Recruitment, 0);
    CConfigEditManager::ApplySettings();
    EXPECT_EQ(db.GetProgress(ProgressField::deathInBattle), 2);
    EXPECT_EQ(db.GetProgress(ProgressField::goldIncomeLevel), 0);
    EXPECT_EQ(db.GetProgress(ProgressField::foodIncomeLevel), 3);
    EXPECT_EQ(db.GetProgress(ProgressField::recruitmentLevel), 0);
    // The levels share this word with other bits, so the accept has to change its own bits in
    // place. Writing the whole word from the levels alone would clear the four bits set above.
    EXPECT_EQ(word67() & 0xF000u, 0xF000u) << "the word's other bits keep their values";
    EXPECT_EQ(db.GetProgress(ProgressField::monthCounter), 77);
    EXPECT_EQ(db.GetProgress(ProgressField::lifespanMode), 1);
    // An accept during a game writes twice over: 3 goes into the game's progress and also into the
    // system record, which is then saved once.
    EXPECT_EQ(GetGame().Record().Get(SysOption::FoodIncome), 3) << "the defaults follow the game";
    EXPECT_EQ(config_test::Writes().count, 1);
}

TEST_F(ConfigEditTest, TheLocksOfTheRunningScenario) {
    BuildWorld();
    CGameData& db = GetGameData();
    uint8_t* h = db.ScenarioHeader().data();
    struct Case {
        int32_t kind, number, lifespanMode;
        bool lifespanLock, eventsLock;
    };
    // In these rows the lifespan lock follows lifespanMode 2 alone, whatever the kind. The events
    // lock needs an odd kind and a scenario number other than 11: kind 3 with number 4 locks, kind
    // 3 with number 11 does not, and kind 2 never does.
    const Case cases[] = {
        {3, 11, 0, false, false},  // the odd kind with scenario 11 keeps the events free
        {3, 4, 0, false, true},    {7, 0, 2, true, true},  {-3, 4, 1, false, false},  // -3: not 1, 3, 5 or 7
        {2, 4, 2, true, false},    {1, 11, 0, false, false},
    };
    for (const Case& c : cases) {
        WriteField(h, ScenarioHeaderField::scenarioKind, c.kind);
        WriteField(h, ScenarioHeaderField::scenarioNumber, c.number);
        db.SetProgress(ProgressField::lifespanMode, c.lifespanMode);
        // Both defaults are 0, so a 2 or a 1 read later can come from nothing but a lock.
        GetGame().Record().Set(SysOption::Lifespan, 0);
        GetGame().Record().Set(SysOption::HistoricalEvents, 0);
        CConfigEditManager::BeginEdit(false);
        EXPECT_EQ(IsScenarioKindOdd(), c.kind == 3 || c.kind == 7 || c.kind == 1) << c.kind;
        EXPECT_EQ(CConfigEditManager::LifespanLocked(), c.lifespanLock) << c.kind << " " << c.number;
        EXPECT_EQ(CConfigEditManager::HistoricalEventsLocked(), c.eventsLock) << c.kind << " " << c.number;
        // A lock also forces the value shown: lifespan 2, events 1. Without a lock the record's 0
        // shows, even in the row where the game's own lifespanMode is 1.
        EXPECT_EQ(CConfigEditManager::Option(ConfigOption::Lifespan), c.lifespanLock ? 2 : 0);
        EXPECT_EQ(CConfigEditManager::Option(ConfigOption::HistoricalEvents), c.eventsLock ? 1 : 0);
    }
}

}  // namespace
