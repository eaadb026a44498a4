#include "frame/system/Log.h"
#include "frame/system/Settings.h"
#include "platform/Settings.h"
#include "tests/frame/FrameTestEnv.h"

#include <thread>
#include <vector>

namespace {

class FrameLogTest : public FrameTest {};

TEST_F(FrameLogTest, FileFormatWithAnInjectedClock) {
    SetLogTimeSource(FixedLogTime);
    CErrLogFile& log = GetErrLog();
    log.Write("dropped before open\n");
    ASSERT_TRUE(log.Open(data, state));
    EXPECT_FALSE(log.UsedFallback());
    log.Write("Net Recv b\n");
    log.Writef("failed(err [%d]) to open %s to read\n", 2, "x.vxr");
    log.Write(nullptr);  // ignored
    log.Close();
    log.Write("dropped after close\n");
    EXPECT_EQ(ReadFile(data + "/Vexor.log"),
              "Opend\n"
              "01/02 03:04:05\tNet Recv b\n"
              "01/02 03:04:05\tfailed(err [2]) to open x.vxr to read\n"
              "Close\n");
}

TEST_F(FrameLogTest, OpeningTruncatesTheOldLog) {
    WriteFile(data + "/Vexor.log", "old contents\n");
    ASSERT_TRUE(GetErrLog().Open(data, state));
    GetErrLog().Close();
    EXPECT_EQ(ReadFile(data + "/Vexor.log"), "Opend\nClose\n");
}

TEST_F(FrameLogTest, TimePrefixTable) {
    struct Case {
        LogTime t;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {{1, 2, 3, 4, 5}, "01/02 03:04:05\t"},
        {{12, 31, 23, 59, 59}, "12/31 23:59:59\t"},
        {{10, 9, 0, 0, 0}, "10/09 00:00:00\t"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatLogTimePrefix(c.t), c.expected);
}

TEST_F(FrameLogTest, FallsBackToTheStateFolderWhenTheProgramFolderIsNotWritable) {
    // A program "folder" that is a plain file cannot take the log, even for root.
    const std::string notAFolder = root + "/plainfile";
    WriteFile(notAFolder, "x");
    const std::string fallback = state + "/logs";
    CErrLogFile& log = GetErrLog();
    ASSERT_TRUE(log.Open(notAFolder, fallback));
    EXPECT_TRUE(log.UsedFallback());
    EXPECT_EQ(log.GetPath(), fallback + "/Vexor.log");
    log.Close();
    EXPECT_EQ(ReadFile(fallback + "/Vexor.log"), "Opend\nClose\n");
    EXPECT_FALSE(log.Open(notAFolder, "")) << "no fallback: no log";
    EXPECT_FALSE(log.IsOpen());
}

TEST_F(FrameLogTest, SystemErrorTextAndConcurrentWriters) {
    SetLogTimeSource(FixedLogTime);
    ASSERT_TRUE(GetErrLog().Open(data, state));
    GetErrLog().WriteSystemError(2);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int k = 0; k < 50; ++k) GetErrLog().Write("line\n");
        });
    }
    for (std::thread& t : threads) t.join();
    GetErrLog().Close();
    const std::string text = ReadFile(data + "/Vexor.log");
    EXPECT_NE(text.find("01/02 03:04:05\tNo such file or directory\n"), std::string::npos);
    std::size_t lines = 0;
    for (std::size_t p = text.find("01/02 03:04:05\tline\n"); p != std::string::npos;
         p = text.find("01/02 03:04:05\tline\n", p + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 200u) << "every entry whole, none lost";
}

class FrameSettingsTest : public FrameTest {};

TEST_F(FrameSettingsTest, WindowSettingsClampTable) {
    struct Case {
        int64_t x, y;  // -1: absent
        int64_t mode;  // -1: absent
        int32_t ex, ey;
        bool full;
    };
    const std::vector<Case> cases = {
        {-1, -1, -1, 1600, 900, true},         // absent: the display size
        {1280, 720, 0, 1280, 720, false},
        {800, 500, 1, 1024, 576, true},        // below the minimum
        {4000, 3000, 2, 1920, 1200, false},    // above the maximum; mode 2 = window
        {0xFFFFFFFF, 0xFFFFFFFE, -1, 1920, 1200, true},  // negative values compare as unsigned
        {1024, -1, 1, 1024, 900, true},
    };
    for (const Case& c : cases) {
        platform::ProgramSettings().Delete("WindowSizeX");
        platform::ProgramSettings().Delete("WindowSizeY");
        platform::ProgramSettings().Delete("ScreenMode");
        if (c.x >= 0) WriteRegistryDword("WindowSizeX", static_cast<uint32_t>(c.x));
        if (c.y >= 0) WriteRegistryDword("WindowSizeY", static_cast<uint32_t>(c.y));
        if (c.mode >= 0) WriteRegistryDword("ScreenMode", static_cast<uint32_t>(c.mode));
        WindowSettings s = ReadWindowSettings(1600, 900);
        EXPECT_EQ(s.width, c.ex) << c.x;
        EXPECT_EQ(s.height, c.ey) << c.y;
        EXPECT_EQ(s.fullScreen, c.full) << c.mode;
    }
    // The display size itself is clamped too.
    platform::ProgramSettings().Delete("WindowSizeX");
    platform::ProgramSettings().Delete("WindowSizeY");
    WindowSettings s = ReadWindowSettings(3840, 480);
    EXPECT_EQ(s.width, 1920);
    EXPECT_EQ(s.height, 576);
}

TEST_F(FrameSettingsTest, ValuesRoundTripAndAbsentValuesReadAsAbsent) {
    uint32_t v = 77;
    EXPECT_FALSE(ReadRegistryDword("Nothing", v));
    EXPECT_EQ(v, 77u) << "out is left alone";
    EXPECT_TRUE(WriteRegistryDword("ScreenMode", 1));
    EXPECT_TRUE(ReadRegistryDword("ScreenMode", v));
    EXPECT_EQ(v, 1u);
    EXPECT_TRUE(WriteRegistryString("DisplayName", "DISPLAY2"));
    EXPECT_EQ(ReadDisplayName(), "DISPLAY2");
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_TRUE(WriteRegistryBinary("TData", bytes));
    std::vector<uint8_t> back;
    EXPECT_TRUE(ReadRegistryBinary("TData", back));
    EXPECT_EQ(back, std::vector<uint8_t>(bytes, bytes + 8));
    EXPECT_FALSE(ReadRegistryDword(nullptr, v));
    WriteWindowSettings({1280, 720, false});
    WindowSettings s = ReadWindowSettings(1920, 1080);
    EXPECT_EQ(s.width, 1280);
    EXPECT_FALSE(s.fullScreen);
}

TEST_F(FrameSettingsTest, MovieAndSoundModes) {
    uint32_t v = 9;
    EXPECT_TRUE(IsMovieEnabled());
    EXPECT_TRUE(ReadRegistryDword("MovieMode", v)) << "an absent value is written as 0";
    EXPECT_EQ(v, 0u);
    SetMovieEnabled(false);
    EXPECT_FALSE(IsMovieModeOn());
    WriteRegistryDword("MovieMode", 2);
    EXPECT_TRUE(IsMovieEnabled()) << "any value but 1 means on";

    EXPECT_TRUE(ReadSoundModeOn());
    EXPECT_FALSE(IsSoundModeFixed());
    EXPECT_TRUE(ReadRegistryDword("SoundMode", v));
    WriteRegistryDword("SoundMode", 1);
    EXPECT_FALSE(ReadSoundModeOn());
    EXPECT_TRUE(IsSoundModeFixed());
}

TEST_F(FrameSettingsTest, ContentUnlocks) {
    EXPECT_FALSE(IsContentUnlocked(980));
    GrantContentUnlock(980, 1);
    GrantContentUnlock(981, 0);
    GrantContentUnlock(2000, 1);  // ignored
    GrantContentUnlock(-1, 1);
    EXPECT_TRUE(IsContentUnlocked(980));
    EXPECT_TRUE(IsContentUnlocked(981));
    EXPECT_FALSE(IsContentUnlocked(979));
    EXPECT_FALSE(IsContentUnlocked(2000));
    // A damaged (short) value grows instead of failing.
    const uint8_t shortValue[1] = {0x01};
    WriteRegistryBinary("ContentUnlock", shortValue);
    GrantContentUnlock(1999, 1);
    EXPECT_TRUE(IsContentUnlocked(0));
    EXPECT_TRUE(IsContentUnlocked(1999));
}

}  // namespace
