/*
 * Checks a settings store that keeps named numbers, strings and byte blocks as text lines of the
 * form name=kind:value. Most tests write through a store, or lay down a file by hand, then read
 * back through the store and sometimes look at the file's raw text too. Reads must refuse a value
 * that is absent, damaged or of another kind, and writes must keep the lines they do not concern.
 * The last tests cover where the program's own settings live and several threads writing through
 * one store.
 */
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "TestSupport.h"

namespace {

using platform::SettingKind;
using platform::SettingsStore;
using platform_test::ReadFile;
using platform_test::ScopedEnv;
using platform_test::TempDir;
using platform_test::WriteFile;

// Shift-JIS bytes, control bytes, a NUL and escape look-alikes.
const std::string kOdd = std::string("\x93\xfa\x96\x7b\n\t\r\\x\x01\x7f end\0z", 17);

// Writing and reading use separate store objects, so the values have to come back through the file
// and not from memory.
TEST(Settings, RoundTripOfEveryKindThroughANewStore) {
    TempDir tmp;
    // Nothing here makes sub/dir, so the first write has to create the folders.
    const std::string path = tmp / "sub/dir/VexorQZ.txt";
    {
        SettingsStore store(path);
        EXPECT_TRUE(store.WriteDword("WindowSizeX", 1280));
        EXPECT_TRUE(store.WriteDword("ScreenMode", 0xFFFFFFFFu));
        EXPECT_TRUE(store.WriteString("DisplayName", "\\\\.\\DISPLAY1"));
        // Shift-JIS bytes, control bytes and escapes survive.
        EXPECT_TRUE(store.WriteString("Comment", kOdd));
        // These bytes include NUL, '=', line feed and carriage return, which would upset a line of
        // text if stored raw.
        const uint8_t tdata[8] = {0x00, 0xff, 0x10, 0x3d, 0x0a, 0x0d, 0x80, 0x7f};
        EXPECT_TRUE(store.WriteBinary("TData", tdata));
        EXPECT_TRUE(store.WriteBinary("Empty", {}));
    }
    SettingsStore store(path);
    uint32_t v = 0;
    ASSERT_TRUE(store.ReadDword("WindowSizeX", v));
    EXPECT_EQ(v, 1280u);
    ASSERT_TRUE(store.ReadDword("ScreenMode", v));
    EXPECT_EQ(v, 0xFFFFFFFFu);
    std::string s;
    ASSERT_TRUE(store.ReadString("DisplayName", s));
    EXPECT_EQ(s, "\\\\.\\DISPLAY1");
    ASSERT_TRUE(store.ReadString("Comment", s));
    EXPECT_EQ(s, kOdd);
    std::vector<uint8_t> b;
    ASSERT_TRUE(store.ReadBinary("TData", b));
    EXPECT_EQ(b, (std::vector<uint8_t>{0x00, 0xff, 0x10, 0x3d, 0x0a, 0x0d, 0x80, 0x7f}));
    // b still holds the eight bytes of TData, so reading an empty block must clear it and still
    // report true.
    ASSERT_TRUE(store.ReadBinary("Empty", b));
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(store.KindOf("TData"), SettingKind::Binary);
    EXPECT_EQ(store.KindOf("Comment"), SettingKind::String);
    EXPECT_EQ(store.KindOf("WindowSizeX"), SettingKind::Dword);
    // One line per value: a value with a newline cannot break the file apart.
    std::string text = ReadFile(path);
    // Six values were written; the seventh line is one the store adds itself.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7);
    // No temporary file is left behind.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(tmp / "sub/dir")) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

// Callers may put a default in the variable before reading: a false return leaves it as it was.
// The markers 77 and {1} would show a reader that clears its output first.
TEST(Settings, AbsentValuesAndKindsLeaveTheOutputAlone) {
    TempDir tmp;
    SettingsStore store(tmp / "s.txt");
    uint32_t v = 77;
    EXPECT_FALSE(store.ReadDword("WindowSizeX", v));  // no file at all
    EXPECT_EQ(v, 77u);
    ASSERT_TRUE(store.WriteString("WindowSizeX", "1280"));
    EXPECT_FALSE(store.ReadDword("WindowSizeX", v));  // another kind
    EXPECT_EQ(v, 77u);
    // A string is not converted for the other readers, neither to a number above nor to bytes
    // here.
    std::vector<uint8_t> b{1};
    EXPECT_FALSE(store.ReadBinary("WindowSizeX", b));
    EXPECT_EQ(b.size(), 1u);
    EXPECT_FALSE(store.KindOf("Missing").has_value());
}

TEST(Settings, NamesMatchWithoutCaseAndKeepTheirFirstSpelling) {
    TempDir tmp;
    SettingsStore store(tmp / "s.txt");
    ASSERT_TRUE(store.WriteDword("SoundMode", 1));
    // This finds the entry made under the first spelling and changes its value, so the file keeps
    // one line, with the old name and the new 0.
    ASSERT_TRUE(store.WriteDword("SOUNDMODE", 0));
    uint32_t v = 9;
    ASSERT_TRUE(store.ReadDword("soundmode", v));
    EXPECT_EQ(v, 0u);
    std::string text = ReadFile(tmp / "s.txt");
    EXPECT_NE(text.find("SoundMode=dword:0\n"), std::string::npos);
    EXPECT_EQ(text.find("SOUNDMODE"), std::string::npos);
}

TEST(Settings, WriteReplacesAnotherKindAndDeleteRemoves) {
    TempDir tmp;
    SettingsStore store(tmp / "s.txt");
    ASSERT_TRUE(store.WriteString("Login", "player"));
    // A name has one value of one kind, so the number takes the place of the string and does not
    // sit beside it.
    ASSERT_TRUE(store.WriteDword("Login", 5));
    EXPECT_EQ(store.KindOf("Login"), SettingKind::Dword);
    ASSERT_TRUE(store.WriteDword("Other", 1));
    // Deleting ignores case like reading does, and must leave Other in place.
    EXPECT_TRUE(store.Delete("LOGIN"));
    EXPECT_FALSE(store.KindOf("Login").has_value());
    EXPECT_TRUE(store.Delete("Login"));  // absent already: still true
    uint32_t v = 0;
    EXPECT_TRUE(store.ReadDword("Other", v));
    EXPECT_EQ(v, 1u);
}

// A name is written raw at the start of its line, so one that would change how the line is read is
// refused: '=' ends the name, '#' begins a note and a newline would split the line.
TEST(Settings, UnacceptableNamesAreRefused) {
    TempDir tmp;
    SettingsStore store(tmp / "s.txt");
    for (std::string_view name : {std::string_view(""), std::string_view("a=b"), std::string_view("#x"),
                                  std::string_view("new\nline"), std::string_view("tab\there")}) {
        EXPECT_FALSE(store.WriteDword(name, 1)) << name;
    }
    // The longest name allowed is 255 bytes; the next two lines pin both sides of that limit.
    EXPECT_FALSE(store.WriteDword(std::string(256, 'n'), 1));
    EXPECT_TRUE(store.WriteDword(std::string(255, 'n'), 1));
    // One byte over the value limit is refused outright, not cut to fit.
    EXPECT_FALSE(store.WriteString("big", std::string(SettingsStore::kMaxValueBytes + 1, 'x')));
}

// One bad line for the file, and a label that names the case when a check fails.
struct DamagedCase {
    const char* what;
    std::string line;
};

TEST(Settings, DamagedLinesReadAsAbsentAndNeighboursSurvive) {
    // Each line breaks one rule of the format. 4294967296 is one more than a 32-bit number holds,
    // and the eleven-digit number is refused for its length although its value is only 1. The two
    // cases built with an explicit length keep their control byte or NUL inside the string.
    const DamagedCase cases[] = {
        {"no equals sign", "WindowSizeX dword:1"},
        {"unknown kind", "WindowSizeX=qword:1"},
        {"no kind", "WindowSizeX=1280"},
        {"empty number", "WindowSizeX=dword:"},
        {"negative number", "WindowSizeX=dword:-1"},
        {"hex number", "WindowSizeX=dword:0x10"},
        {"too large", "WindowSizeX=dword:4294967296"},
        {"eleven digits", "WindowSizeX=dword:00000000001"},
        {"trailing text", "WindowSizeX=dword:12 px"},
        {"odd hex", "WindowSizeX=binary:abc"},
        {"bad hex", "WindowSizeX=binary:zz"},
        {"bad escape", "WindowSizeX=string:a\\q"},
        {"cut escape", "WindowSizeX=string:a\\x4"},
        {"trailing backslash", "WindowSizeX=string:a\\"},
        {"raw control byte", std::string("WindowSizeX=string:a\x01", 21)},
        {"nul byte", std::string("WindowSizeX=dword:1\0", 20)},
        {"empty name", "=dword:1"},
    };
    for (const DamagedCase& c : cases) {
        TempDir tmp;
        const std::string path = tmp / "s.txt";
        // The bad line sits between two good ones, so a reader that stops at damage would lose
        // After, and one that misjudges where the line ends could harm either.
        WriteFile(path, "Before=dword:1\n" + c.line + "\nAfter=string:ok\r\n");
        SettingsStore store(path);
        uint32_t v = 5;
        std::string s;
        std::vector<uint8_t> b;
        // All three readers are tried, since a damaged line must not come back as a value of any
        // kind, whichever kind it claims.
        EXPECT_FALSE(store.ReadDword("WindowSizeX", v)) << c.what;
        EXPECT_FALSE(store.ReadString("WindowSizeX", s)) << c.what;
        EXPECT_FALSE(store.ReadBinary("WindowSizeX", b)) << c.what;
        EXPECT_FALSE(store.KindOf("WindowSizeX").has_value()) << c.what;
        EXPECT_TRUE(store.ReadDword("Before", v)) << c.what;
        EXPECT_EQ(v, 1u) << c.what;
        EXPECT_TRUE(store.ReadString("After", s)) << c.what;  // CRLF files read too
        EXPECT_EQ(s, "ok") << c.what;
        // Writing the damaged name mends it; the other values stay.
        EXPECT_TRUE(store.WriteDword("WindowSizeX", 1600)) << c.what;
        // v held 1 from Before, so 1600 can only come from the new line.
        EXPECT_TRUE(store.ReadDword("WindowSizeX", v)) << c.what;
        EXPECT_EQ(v, 1600u) << c.what;
        EXPECT_TRUE(store.ReadDword("Before", v)) << c.what;
        EXPECT_TRUE(store.ReadString("After", s)) << c.what;
    }
}

TEST(Settings, GarbageFilesReadAsEmptyAndStayWritable) {
    std::string random(4096, '\0');
    // A fixed seed gives the same bytes on every run, so a failure can be repeated. The product
    // wraps at 32 bits, and the top byte is taken because the low bits of such a generator repeat
    // quickly.
    uint32_t x = 12345;
    for (char& ch : random) {
        x = x * 1103515245u + 12345u;
        ch = static_cast<char>(x >> 24);
    }
    // The second file needs its explicit length, or the string would end at the first NUL.
    const std::string files[] = {random, std::string("\xff\xfe\x00\x00", 4), "=\n==\n=:\n", "\n\n\n"};
    for (const std::string& data : files) {
        TempDir tmp;
        WriteFile(tmp / "s.txt", data);
        SettingsStore store(tmp / "s.txt");
        uint32_t v = 0;
        EXPECT_FALSE(store.ReadDword("WindowSizeX", v));
        EXPECT_TRUE(store.WriteDword("WindowSizeX", 1024));
        EXPECT_TRUE(store.ReadDword("WindowSizeX", v));
        EXPECT_EQ(v, 1024u);
    }
}

// A write makes the file's text anew, so lines the store cannot use, such as a note or an unknown
// kind, have to be carried through unchanged.
TEST(Settings, UnknownLinesAreKeptOnRewrite) {
    TempDir tmp;
    WriteFile(tmp / "s.txt", "# a note by the user\nFuture=float:1.5\nWindowSizeY=dword:600\n");
    SettingsStore store(tmp / "s.txt");
    ASSERT_TRUE(store.WriteDword("WindowSizeY", 720));
    std::string text = ReadFile(tmp / "s.txt");
    EXPECT_NE(text.find("# a note by the user\n"), std::string::npos);
    EXPECT_NE(text.find("Future=float:1.5\n"), std::string::npos);
    EXPECT_NE(text.find("WindowSizeY=dword:720\n"), std::string::npos);
    // The old line is replaced; leaving it and appending a new one would also read back right.
    EXPECT_EQ(text.find("dword:600"), std::string::npos);
}

TEST(Settings, TheLastLineOfANameDecides) {
    TempDir tmp;
    WriteFile(tmp / "s.txt", "A=dword:1\nA=dword:2\nB=dword:3\nB=dword:x\n");
    SettingsStore store(tmp / "s.txt");
    uint32_t v = 0;
    ASSERT_TRUE(store.ReadDword("A", v));
    EXPECT_EQ(v, 2u);
    // The earlier good line, B=dword:3, is not used as a fallback.
    EXPECT_FALSE(store.ReadDword("B", v));  // its last line is damaged
}

TEST(Settings, OversizeFileReadsAsEmptyAndIsKeptAside) {
    TempDir tmp;
    // The first line is 10 bytes, so the file is 10 bytes over the limit. That line is valid, yet
    // it must not be read.
    WriteFile(tmp / "s.txt", "A=dword:1\n" + std::string(SettingsStore::kMaxFileBytes, '#'));
    SettingsStore store(tmp / "s.txt");
    uint32_t v = 0;
    EXPECT_FALSE(store.ReadDword("A", v));
    ASSERT_TRUE(store.WriteDword("A", 2));
    EXPECT_TRUE(store.ReadDword("A", v));
    EXPECT_EQ(v, 2u);
    // The write starts a fresh file, and the old contents stay available under the added .bad
    // suffix.
    EXPECT_TRUE(std::filesystem::exists(tmp / "s.txt.bad"));
}

TEST(Settings, UnwritableFolderFailsTheWrite) {
    TempDir tmp;
    WriteFile(tmp / "blocker", "x");  // a file where the folder should be
    // The parent is a regular file, so no folder can be made there, even by a user whom
    // permissions would not stop.
    SettingsStore store(tmp / "blocker/s.txt");
    EXPECT_FALSE(store.WriteDword("A", 1));
    uint32_t v = 0;
    // A value that could not be saved must not seem to be stored.
    EXPECT_FALSE(store.ReadDword("A", v));
}

TEST(Settings, ProgramKeyLivesInTheConfigFolder) {
    TempDir tmp;
    // The variable has to be set before ProgramSettings() is called, so that the store lands in
    // the temporary folder.
    ScopedEnv c("VEXOR_CONFIG", tmp.Path());
    platform::SettingsStore store = platform::ProgramSettings();
    EXPECT_EQ(store.FilePath(), tmp / "registry/Software/Marbledun/VexorQZ.txt");
    ASSERT_TRUE(store.WriteDword("MovieMode", 0));
    uint32_t v = 1;
    // A second store object reads what the first one wrote; v starts at 1 so that the 0 is known
    // to come from the file.
    EXPECT_TRUE(platform::ProgramSettings().ReadDword("MovieMode", v));
    EXPECT_EQ(v, 0u);
    // Key parts cannot climb out of the settings folder.
    EXPECT_EQ(SettingsStore::ForKey("..\\..\\etc/passwd").FilePath(), tmp / "registry/_/_/etc/passwd.txt");
}

TEST(Settings, ConcurrentWritersLoseNothing) {
    TempDir tmp;
    // The four threads share this one object. Each write changes one name in a common file, so two
    // writes that overlapped unguarded could each save a text without the other's value.
    SettingsStore store(tmp / "s.txt");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&store, t] {
            // Results are not checked here; a lost or failed write shows as a missing name among
            // the 40 read back below.
            for (int i = 0; i < 10; ++i) store.WriteDword("T" + std::to_string(t) + "_" + std::to_string(i), i);
        });
    }
    // Joining comes before the reads so that every write is done, and a thread object destroyed
    // unjoined would end the program.
    for (auto& th : threads) th.join();
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 10; ++i) {
            // 99 is outside the 0 to 9 that were written, so a failed read cannot pass for a
            // value.
            uint32_t v = 99;
            EXPECT_TRUE(store.ReadDword("T" + std::to_string(t) + "_" + std::to_string(i), v));
            EXPECT_EQ(v, static_cast<uint32_t>(i));
        }
}

}  // namespace
