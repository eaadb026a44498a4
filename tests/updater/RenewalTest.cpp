#include "updater/Renewal.h"

#include <gtest/gtest.h>

#include "RenewalFixture.h"
#include "platform/InstanceLock.h"
#include "updater/VersionRecord.h"

using namespace updater;
using updtest::B;
using updtest::RenewalFixture;
using updtools::FileRecord;

namespace {

TEST(Renewal, ShippedFormReplacesFilesAndWritesTheNumberedVersion) {
    RenewalFixture f;
    f.Put("Data/msg.bin", "old message");
    ASSERT_EQ(f.Run(f.Header(), {{0x01, "vexorqz", "", B("new program"), 0},
                                 {0x01, "Data\\MSG.BIN", "", B("new message"), 0}}),
              0);
    EXPECT_EQ(f.Get("vexorqz"), "new program");
    EXPECT_EQ(f.Get("Data/msg.bin"), "new message");  // matched on disk ignoring case
    EXPECT_EQ(f.NumberedVersion(), 3u);
    EXPECT_TRUE(f.ctx.selfDelete);
    EXPECT_FALSE(f.Has(".renovix-journal"));
    struct stat st {};
    ::stat((f.install + "/vexorqz").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0755u);  // the header's program file
    ::stat((f.install + "/Data/msg.bin").c_str(), &st);
    EXPECT_EQ(f.outcome.installFolder, f.install);
    // Notices: 0 (count, waits), then per record 1 (waits) ... 2/100 (waits), 3, 5.
    std::vector<updtest::Notice> waits;
    for (const auto& n : f.sink.notices)
        if (n.waits) waits.push_back(n);
    ASSERT_EQ(waits.size(), 6u);
    EXPECT_EQ(waits[0], (updtest::Notice{0, 2, "", true}));
    EXPECT_EQ(waits[1], (updtest::Notice{1, 1, "vexorqz", true}));
    EXPECT_EQ(waits[2], (updtest::Notice{2, 100, "vexorqz", true}));
    EXPECT_EQ(waits[3], (updtest::Notice{1, 2, "Data\\MSG.BIN", true}));
    EXPECT_EQ(waits[5].code, 3);
    EXPECT_EQ(f.sink.notices.back().code, 5);
    EXPECT_EQ(f.sink.ValuesOf(2), (std::vector<int64_t>{20, 40, 60, 80, 100, 20, 40, 60, 80, 100}));
}

TEST(Renewal, HeaderRefusals) {
    RenewalFixture f;
    updtools::Bytes p = updtools::MakePatchData(f.Header(), {});
    p[2] = 50;
    EXPECT_EQ(f.Run(p), 202);
    EXPECT_EQ(f.sink.notices.back(), (updtest::Notice{6, 202, "", false}));
    p = updtools::MakePatchData(f.Header(), {});
    p[0] = 'X';
    EXPECT_EQ(f.Run(p), 203);
    // Cut inside each text: its own code.
    updtools::PatchHeader h = f.Header();
    h.installInfoName = "info.ini";
    h.companyName = "Marbledun";
    h.productName = "VexorQZ";
    h.installFolderValue = "Folder";
    h.mutexName = "MUTEX";
    h.programName = "vexorqz";
    h.fixedArgs = "-x";
    h.completion = "done";
    h.hint = "hint";
    h.confirmation = "sure?";
    const updtools::Bytes full = updtools::MakePatchData(h, {});
    std::size_t at = 48;
    const struct {
        std::size_t length;
        int code;
    } fields[] = {{8, 204}, {9, 205}, {7, 206}, {6, 207}, {5, 208}, {7, 209}, {2, 209}, {4, 210}, {4, 211}, {5, 211}};
    EXPECT_EQ(f.Run(updtools::Bytes(full.begin(), full.begin() + 30)), 201);
    for (const auto& fl : fields) {
        EXPECT_EQ(f.Run(updtools::Bytes(full.begin(), full.begin() + at + fl.length - 1)), fl.code) << at;
        at += fl.length;
    }
    EXPECT_TRUE(f.questions.confirmations.empty());  // a bad file asks nothing
    // Names that must be bare.
    h = f.Header();
    h.installInfoName = "..\\info.ini";
    EXPECT_EQ(f.Run(h, {}), 204);
    h = f.Header();
    h.programName = "bin/game";
    EXPECT_EQ(f.Run(h, {}), 209);
    // The patch data file itself is missing.
    f.ctx.Files().Unlink(f.ctx.workFolder + "/" + kPatchDataName);
    EXPECT_EQ(f.Run(), 200);
}

TEST(Renewal, VersionChecks) {
    const struct {
        uint16_t flags;
        uint32_t installed, required;
        int code;
    } cases[] = {
        {0x0106, 2, 2, 0},    {0x0106, 3, 2, 604}, {0x1106, 2, 2, 0},
        {0x1106, 1, 2, 605},  {0x1106, 3, 2, 606}, {0x0106, 1, 2, 604},
    };
    for (const auto& c : cases) {
        RenewalFixture f;
        f.SetNumberedVersion(c.installed);
        updtools::PatchHeader h = f.Header();
        h.flags = c.flags;
        h.requiredVersion = c.required;
        EXPECT_EQ(f.Run(h, {}), c.code) << std::hex << c.flags << " " << c.installed;
        EXPECT_EQ(f.NumberedVersion(), c.code == 0 ? 3u : c.installed);
    }
    // A missing numbered value gives 603; a company other than the game's 601.
    RenewalFixture f;
    platform::SettingsStore::ForKey(updtest::kGameKey + "\\PL").Delete("2");
    EXPECT_EQ(f.Run(f.Header(), {}), 603);
    updtools::PatchHeader h = f.Header();
    h.companyName = "";
    EXPECT_EQ(f.Run(h, {}), 601);  // the default "LUMA" is not the game's key
    h.companyName = "Other";
    EXPECT_EQ(f.Run(h, {}), 601);
    h.companyName = "MARBLEDUN";  // letter case does not matter
    f.SetNumberedVersion(2);
    EXPECT_EQ(f.Run(h, {}), 0);
}

TEST(Renewal, ScrambledRecordVersionsInTheInstallKey) {
    RenewalFixture f;
    platform::SettingsStore key = platform::ProgramSettings();
    ASSERT_TRUE(CMMORPGBaseVersionInfo::Write(key, 0x5EED, true, 7, 2));  // 16-bit pair
    updtools::PatchHeader h = f.Header();
    h.flags = 0x0201;  // pair, second number
    h.versionKey = 0x5EED;
    h.requiredVersion = 2;
    h.newVersion = 5;
    h.installFolderValue = "Folder";
    key.WriteString("Folder", f.install);  // folder from the header's value name
    ASSERT_EQ(f.Run(h, {{0x01, "a.txt", "", B("a"), 0}}), 0);
    uint32_t a = 0, b = 0;
    ASSERT_TRUE(CMMORPGBaseVersionInfo::Read(key, 0x5EED, true, a, b));
    EXPECT_EQ(a, 7u);
    EXPECT_EQ(b, 5u);
    EXPECT_EQ(f.Get("a.txt"), "a");
}

TEST(Renewal, IniModeFindsItsFileAndWritesItsRecord) {
    RenewalFixture f;
    const std::string ini = f.install + "/install.ini";
    ASSERT_TRUE(CMMORPGBaseVersionInfo().WriteIniVersion32(ini, 99, 4, 0));
    updtools::PatchHeader h = f.Header();
    h.flags = 0x0500;  // numbered (for the folder), two 32-bit numbers, first number
    h.installInfoName = "install.ini";
    h.versionKey = 99;
    h.requiredVersion = 4;
    h.newVersion = 6;
    ASSERT_EQ(f.Run(h, {}), 0);
    EXPECT_EQ(f.ctx.installInfoPath, ini);
    uint32_t a = 0, b = 0;
    ASSERT_TRUE(CMMORPGBaseVersionInfo().ReadIniVersion32(ini, 99, a, b));
    EXPECT_EQ(a, 6u);
    // Without the file anywhere: 602.
    RenewalFixture g;
    EXPECT_EQ(g.Run(h, {}), 602);
}

TEST(Renewal, DeclinedConfirmationChangesNothing) {
    RenewalFixture f;
    updtools::PatchHeader h = f.Header();
    h.confirmation = "Apply?";
    h.confirmationStyle = 1;
    f.questions.confirmAnswer = false;
    const std::string before = f.State();
    EXPECT_EQ(f.Run(h, {{0x01, "x", "", B("x"), 0}}), kCancelled);
    EXPECT_EQ(f.questions.confirmations, std::vector<std::string>{"Apply?"});
    EXPECT_TRUE(f.questions.confirmIcon);
    EXPECT_EQ(f.State(), before);
}

TEST(Renewal, WaitsForTheGameAndAsksEveryTenSeconds) {
    RenewalFixture f;
    platform::VirtualClockScope clock(0);
    f.ctx.instanceLockPath = f.env.Path("run/game.lock");
    platform::InstanceLock game;
    ASSERT_EQ(game.Acquire(f.ctx.instanceLockPath), platform::LockResult::Acquired);
    updtools::PatchHeader h = f.Header();
    h.mutexName = "ZN_QUORVANTIX12_FRAMEWINDOW";
    uint32_t askedAt = 0;
    f.questions.onKeepWaiting = [&] {
        askedAt = platform::NowMs();
        return false;
    };
    EXPECT_EQ(f.Run(h, {{0x01, "x", "", B("x"), 0}}), kCancelled);
    EXPECT_EQ(f.questions.keepWaitingAsked, 1);
    EXPECT_GT(askedAt, 10000u);
    EXPECT_LE(askedAt, 11000u);
    EXPECT_FALSE(f.Has("x"));
    // Yes, then the game ends: the run goes on and keeps the lock.
    int asked = 0;
    f.questions.onKeepWaiting = [&] {
        if (++asked == 2) game.Release();
        return true;
    };
    EXPECT_EQ(f.Run(h, {{0x01, "x", "", B("x"), 0}}), 0);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(f.outcome.gameLock.IsHeld());
    platform::InstanceLock late;
    EXPECT_EQ(late.Acquire(f.ctx.instanceLockPath), platform::LockResult::AlreadyRunning);
    // The cancel flag ends the wait too.
    f.outcome.gameLock.Release();
    ASSERT_EQ(game.Acquire(f.ctx.instanceLockPath), platform::LockResult::Acquired);
    f.questions.onKeepWaiting = [&] {
        f.ctx.cancel = true;
        return true;
    };
    f.SetNumberedVersion(2);
    f.WritePatch(updtools::MakePatchData(h, {}));
    f.sink.notices.clear();
    EXPECT_EQ(RunRenewal(f.ctx, f.sink, f.questions, f.outcome), kCancelled);
}

TEST(Renewal, EveryFileOperation) {
    RenewalFixture f;
    f.Put("keep.txt", "keep");
    f.Put("replace.txt", "old");
    f.Put("delete.txt", "gone");
    f.Put("empty/.placeholder", "");
    f.Put("rename.txt", "renamed");
    f.Put("move.txt", "moved");
    f.Put("copy.txt", "copied");
    f.Put("patch.bin", std::string(1000, 'a'));
    std::string patched(1000, 'a');
    patched.replace(100, 5, "HELLO");
    const std::vector<FileRecord> records = {
        {0x01, "new\\dir\\new.txt", "", B("fresh"), 0},
        {0x08, "replace.txt", "", B("replaced"), 0},
        {0x02, "delete.txt", "", {}, 0},
        {0x02, "never-there.txt", "", {}, 0},
        {0x02, "empty\\.placeholder", "", {}, 0},
        {0x80, "empty", "", {}, 0},
        {0x10, "rename.txt", "renamed.txt", {}, 0},
        {0x20, "move.txt", "deep\\moved.txt", {}, 0},
        {0x40, "copy.txt", "copies\\copy2.txt", {}, 0},
        {0x04, "patch.bin", "", updtools::MakeDelta("patch.bin", B(std::string(1000, 'a')), B(patched)), 0},
        {0x04 | 0x1000, "absent.bin", "", updtools::MakeDelta("absent.bin", B("x"), B("y")), 0},
        {0x01 | 0x04, "both.txt", "", B("whole file"), 0},
    };
    ASSERT_EQ(f.Run(f.Header(), records), 0) << f.outcome.currentRecord;
    EXPECT_EQ(f.Get("new/dir/new.txt"), "fresh");
    EXPECT_EQ(f.Get("replace.txt"), "replaced");
    EXPECT_FALSE(f.Has("delete.txt"));
    EXPECT_FALSE(f.Has("empty"));
    EXPECT_FALSE(f.Has("rename.txt"));
    EXPECT_EQ(f.Get("renamed.txt"), "renamed");
    EXPECT_FALSE(f.Has("move.txt"));
    EXPECT_EQ(f.Get("deep/moved.txt"), "moved");
    EXPECT_EQ(f.Get("copy.txt"), "copied");
    EXPECT_EQ(f.Get("copies/copy2.txt"), "copied");
    EXPECT_EQ(f.Get("patch.bin"), patched);
    EXPECT_FALSE(f.Has("absent.bin"));
    EXPECT_EQ(f.Get("both.txt"), "whole file");
    EXPECT_EQ(f.Get("keep.txt"), "keep");
    std::vector<std::string> names;
    f.ctx.Files().List(f.install, names);
    for (const std::string& n : names) EXPECT_NE(n.rfind(".rnvx-", 0), 0u) << n;  // no temporary left
}

TEST(Renewal, RecordRefusalsAndFailures) {
    const struct {
        const char* what;
        FileRecord record;
        int code;
    } cases[] = {
        {"no operation", {0x0200, "a", "", {}, 0}, 304},
        {"parent folder", {0x01, "..\\evil", "", B("x"), 0}, 303},
        {"absolute", {0x01, "/tmp/evil", "", B("x"), 0}, 303},
        {"drive", {0x01, "C:\\evil", "", B("x"), 0}, 303},
        {"journal folder", {0x01, ".renovix-journal\\x", "", B("x"), 0}, 303},
        {"second name", {0x10, "keep.txt", "..\\..\\x", {}, 0}, 303},
        {"replace a missing file", {0x08, "missing.txt", "", B("x"), 0}, 311},
        {"folder not empty", {0x80, "sub", "", {}, 0}, 312},
        {"move a missing file", {0x20, "missing.txt", "x.txt", {}, 0}, 313},
        {"copy a missing file", {0x40, "missing.txt", "x.txt", {}, 0}, 314},
        {"delta of a missing file", {0x04, "missing.txt", "", B("x"), 0}, 400},
    };
    for (const auto& c : cases) {
        RenewalFixture f;
        f.Put("keep.txt", "keep");
        f.Put("sub/inner.txt", "inner");
        const std::string before = f.State();
        EXPECT_EQ(f.Run(f.Header(), {{0x01, "first.txt", "", B("first"), 0}, c.record}), c.code) << c.what;
        EXPECT_EQ(f.State(), before) << c.what;  // the first record was undone too
        EXPECT_EQ(f.NumberedVersion(), 2u) << c.what;
    }
    // A symbolic link on the way is refused when the record runs.
    RenewalFixture f;
    std::filesystem::create_directory_symlink("/tmp", f.install + "/link");
    EXPECT_EQ(f.Run(f.Header(), {{0x01, "link\\x", "", B("x"), 0}}), 303);
    std::filesystem::create_symlink("/etc/hostname", f.install + "/file-link");
    EXPECT_EQ(f.Run(f.Header(), {{0x01, "file-link", "", B("x"), 0}}), 303);
    // Record data that runs past the end of the file: refused before anything happens.
    updtools::Bytes p = updtools::MakePatchData(f.Header(), {{0x01, "a", "", B("abc"), 0}});
    p.pop_back();
    EXPECT_EQ(f.Run(p), 306);
}

TEST(Renewal, LockedTargetAsksAfterEachPauseUntilNo) {
    RenewalFixture f;
    platform::VirtualClockScope clock(0);
    f.Put("locked.txt", "old");
    updtest::FaultFileOps ops;
    ops.FailAlways(updtest::FaultFileOps::OpRename, EBUSY);
    f.ctx.files = &ops;
    std::vector<uint32_t> askedAt;
    f.questions.onRetry = [&] {
        askedAt.push_back(platform::NowMs());
        return askedAt.size() < 3;
    };
    EXPECT_EQ(f.Run(f.Header(), {{0x01, "locked.txt", "", B("new"), 0}}), 310);
    EXPECT_EQ(askedAt.size(), 3u);
    for (std::size_t i = 1; i < askedAt.size(); ++i) EXPECT_EQ(askedAt[i] - askedAt[i - 1], 3000u);
    EXPECT_EQ(f.ctx.lastSystemError, EBUSY);
    f.ctx.files = &platform::SystemFileOps();
    EXPECT_EQ(f.Get("locked.txt"), "old");
}

// A target that stays locked for the first `tries` renames onto it.
struct LockedTarget : updtest::FaultFileOps {
    std::string name;
    int tries = 0, renames = 0;
    int Rename(const std::string& from, const std::string& to) override {
        if (to.size() >= name.size() && to.compare(to.size() - name.size(), name.size(), name) == 0 && ++renames <= tries)
            return EBUSY;
        return FaultFileOps::Rename(from, to);
    }
};

TEST(Renewal, WithNoOneToAnswerALockedTargetIsTriedTwentyTimes) {
    RenewalFixture f;
    platform::VirtualClockScope clock(0);  // the pauses take no real time
    f.Put("locked.txt", "old");
    LockedTarget ops;
    ops.name = "/locked.txt";
    ops.tries = 100;  // a loop that never gives up would succeed at the 101st
    f.ctx.files = &ops;
    f.questions.unattended = true;
    f.questions.retryAnswer = true;
    EXPECT_EQ(f.Run(f.Header(), {{0x01, "first.txt", "", B("first"), 0}, {0x01, "locked.txt", "", B("new"), 0}}), 310);
    EXPECT_EQ(ops.renames, 20);
    EXPECT_EQ(f.questions.retriesAsked, 19);
    EXPECT_EQ(platform::NowMs(), 19u * 3000u);
    f.ctx.files = &platform::SystemFileOps();
    EXPECT_EQ(f.Get("locked.txt"), "old");
    EXPECT_FALSE(f.Has("first.txt"));
    // A person answering is asked until the answer is No.
    RenewalFixture g;
    g.Put("locked.txt", "old");
    LockedTarget busy;
    busy.name = "/locked.txt";
    busy.tries = 100;
    g.ctx.files = &busy;
    int asked = 0;
    g.questions.onRetry = [&] { return ++asked < 30; };
    EXPECT_EQ(g.Run(g.Header(), {{0x01, "locked.txt", "", B("new"), 0}}), 310);
    EXPECT_EQ(asked, 30);
    g.ctx.files = &platform::SystemFileOps();
}

TEST(Renewal, LargeDataIsCopiedInPieces) {
    RenewalFixture f;
    std::string big(10 * 1024 * 1024 + 12345, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 >> 7);
    updtest::FaultFileOps ops;
    f.ctx.files = &ops;
    ASSERT_EQ(f.Run(f.Header(), {{0x01, "big.bin", "", B(big), 0}}), 0);
    EXPECT_TRUE(f.Get("big.bin") == big);
    f.ctx.files = &platform::SystemFileOps();
}

TEST(Renewal, RegistryRecords) {
    RenewalFixture f;
    platform::SettingsStore sub = platform::SettingsStore::ForKey(updtest::kGameKey + "\\Configs");
    sub.WriteString("Old", "x");
    ASSERT_EQ(f.Run(f.Header(), {},
                    {{0x01, "Configs", "Name", 1, "text", 0},
                     {0x04, "Configs", "Port", 2, "", 8080},
                     {0x02, "Configs", "Old", 1, "", 0},
                     {0x01, "", "Top", 2, "", 1}}),
              0);
    std::string s;
    uint32_t d = 0;
    EXPECT_TRUE(sub.ReadString("Name", s));
    EXPECT_EQ(s, "text");
    EXPECT_TRUE(sub.ReadDword("Port", d));
    EXPECT_EQ(d, 8080u);
    EXPECT_FALSE(sub.KindOf("Old").has_value());
    EXPECT_TRUE(platform::ProgramSettings().ReadDword("Top", d));
    EXPECT_EQ(std::count_if(f.sink.notices.begin(), f.sink.notices.end(),
                            [](const updtest::Notice& n) { return n.code == 4 && n.waits; }),
              1);
    const struct {
        updtools::RegistryRecord record;
        int code;
    } refusals[] = {
        {{0x01, "..", "x", 1, "", 0}, 503},
        {{0x01, "a\\b\\c\\d\\e", "x", 1, "", 0}, 503},
        {{0x01, "bad/char", "x", 1, "", 0}, 503},
        {{0x01, "Configs", "UpdateTrustedKeys", 1, "", 0}, 504},
        {{0x01, "", "updatetrustedkeys", 1, "", 0}, 504},
        {{0x01, "Configs", "a=b", 1, "", 0}, 504},
        {{0x00, "Configs", "x", 1, "", 0}, 505},
        {{0x01, "Configs", "x", 3, "", 0}, 508},
    };
    for (const auto& r : refusals) {
        RenewalFixture g;
        const std::string before = g.State();
        EXPECT_EQ(g.Run(g.Header(), {{0x01, "a", "", B("a"), 0}}, {r.record}), r.code) << r.record.valueName;
        EXPECT_EQ(g.State(), before);
    }
}

}  // namespace
