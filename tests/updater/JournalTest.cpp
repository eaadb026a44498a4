#include "updater/Journal.h"

#include <gtest/gtest.h>

#include "RenewalFixture.h"

using namespace updater;
using updtest::B;
using updtest::RenewalFixture;
using updtools::FileRecord;

namespace {

// An install folder with something for every operation, and a patch using all of them.
struct ManyRecords {
    static void Prepare(RenewalFixture& f) {
        f.Put("a.txt", "alpha");
        f.Put("b.txt", "bravo");
        f.Put("c.txt", "charlie");
        f.Put("old/inner.txt", "inner");
        f.Put("gone/", "");
        f.Put("delta.bin", std::string(400, 'd'));
        platform::SettingsStore::ForKey(updtest::kGameKey + "\\Configs").WriteString("Server", "old.example");
    }
    static std::vector<FileRecord> Files() {
        std::string patched(400, 'd');
        patched.replace(10, 4, "EDIT");
        return {
            {0x01, "new\\n1.txt", "", B("n1"), 0},
            {0x01, "a.txt", "", B("alpha 2"), 0},
            {0x02, "b.txt", "", {}, 0},
            {0x10, "c.txt", "c2.txt", {}, 0},
            {0x20, "old\\inner.txt", "moved\\inner.txt", {}, 0},
            {0x80, "old", "", {}, 0},
            {0x40, "a.txt", "copy\\a.txt", {}, 0},
            {0x04, "delta.bin", "", updtools::MakeDelta("delta.bin", B(std::string(400, 'd')), B(patched)), 0},
            {0x01, "new\\n2.txt", "", B("n2"), 0},
        };
    }
    static std::vector<updtools::RegistryRecord> Registry() {
        return {{0x01, "Configs", "Server", 1, "new.example", 0}, {0x01, "Configs", "Port", 2, "", 80}};
    }
};

// Runs the many-record patch once with a counting file layer: the number of
// file calls, the state afterwards, and the call that made the journal.
struct Probe {
    int calls = 0;
    int journalAt = 0;
    std::string after;
    Probe() {
        RenewalFixture probe;
        ManyRecords::Prepare(probe);
        struct Counting : updtest::FaultFileOps {
            int* journalAt;
            int MakeDir(const std::string& p, uint32_t m) override {
                int rc = FaultFileOps::MakeDir(p, m);
                if (p.find(".renovix-journal") != std::string::npos) *journalAt = calls;
                return rc;
            }
        } counter;
        counter.journalAt = &journalAt;
        probe.ctx.files = &counter;
        EXPECT_EQ(probe.Run(probe.Header(), ManyRecords::Files(), ManyRecords::Registry()), 0);
        calls = counter.calls;
        after = probe.State();
    }
};

TEST(Journal, AFailureAtAnyStepLeavesEverythingAsBefore) {
    const Probe probe;
    ASSERT_GT(probe.calls, probe.journalAt + 40);
    int failed = 0;
    for (int k = 1; k <= probe.calls; ++k) {
        RenewalFixture f;
        ManyRecords::Prepare(f);
        const std::string before = f.State();
        updtest::FaultFileOps ops;
        ops.FailCall(k);
        f.ctx.files = &ops;
        const int rc = f.Run(f.Header(), ManyRecords::Files(), ManyRecords::Registry());
        f.ctx.files = &platform::SystemFileOps();
        EXPECT_FALSE(f.HasJournal()) << "call " << k;
        if (rc == 0) {
            EXPECT_EQ(f.State(), probe.after) << "call " << k;
        } else {
            ++failed;
            EXPECT_EQ(f.State(), before) << "call " << k << " code " << rc;
            EXPECT_EQ(f.NumberedVersion(), 2u) << k;
        }
    }
    EXPECT_GT(failed, probe.calls / 2);
}

TEST(Journal, AnInterruptedRunIsUndoneByTheNextOne) {
    const Probe probe;
    const int span = probe.calls - probe.journalAt;
    for (int k : {probe.journalAt + 2, probe.journalAt + span / 3, probe.journalAt + span / 2, probe.journalAt + span * 3 / 4}) {
        RenewalFixture f;
        ManyRecords::Prepare(f);
        const std::string before = f.State();
        updtest::FaultFileOps dying;
        dying.FailCall(k, true);  // the machine stops at call k: no rollback either
        f.ctx.files = &dying;
        EXPECT_NE(f.Run(f.Header(), ManyRecords::Files(), ManyRecords::Registry()), 0) << k;
        f.ctx.files = &platform::SystemFileOps();
        ASSERT_TRUE(f.HasJournal()) << k;
        // The next run declines at the confirmation: nothing is played back yet.
        updtools::PatchHeader h = f.Header();
        h.confirmation = "go?";
        f.questions.confirmAnswer = false;
        EXPECT_EQ(f.Run(h, ManyRecords::Files(), ManyRecords::Registry()), kCancelled);
        EXPECT_TRUE(f.HasJournal());
        // A run that goes ahead undoes the interrupted one first, then applies itself.
        f.questions.confirmAnswer = true;
        ASSERT_EQ(f.Run(f.Header(), ManyRecords::Files(), ManyRecords::Registry()), 0) << k;
        EXPECT_EQ(f.State(), probe.after) << k;
        EXPECT_FALSE(f.HasJournal());
        // A run that fails after the playback leaves the state from before the interrupted run.
        RenewalFixture g;
        ManyRecords::Prepare(g);
        updtest::FaultFileOps dying2;
        dying2.FailCall(k, true);
        g.ctx.files = &dying2;
        g.Run(g.Header(), ManyRecords::Files(), ManyRecords::Registry());
        g.ctx.files = &platform::SystemFileOps();
        EXPECT_EQ(g.Run(g.Header(), {{0x08, "missing.txt", "", B("x"), 0}}), 311);
        EXPECT_EQ(g.State(), before) << k;
        EXPECT_FALSE(g.HasJournal());
    }
}

TEST(Journal, AJournalThatCannotBeUndoneStopsTheRun) {
    const Probe probe;
    RenewalFixture f;
    ManyRecords::Prepare(f);
    updtest::FaultFileOps dying;
    dying.FailCall((probe.journalAt + probe.calls) / 2, true);
    f.ctx.files = &dying;
    EXPECT_NE(f.Run(f.Header(), ManyRecords::Files()), 0);
    updtest::FaultFileOps broken;
    broken.FailAlways(updtest::FaultFileOps::OpRename);
    broken.FailAlways(updtest::FaultFileOps::OpUnlink);
    f.ctx.files = &broken;
    EXPECT_EQ(f.Run(f.Header(), ManyRecords::Files()), kJournalNotUndone);
    f.ctx.files = &platform::SystemFileOps();
    EXPECT_TRUE(f.HasJournal());
}

TEST(Journal, CancelAtARecordBoundaryUndoesEverything) {
    RenewalFixture f;
    ManyRecords::Prepare(f);
    const std::string before = f.State();
    f.sink.onNotice = [&](const updtest::Notice& n) {
        if (n.code == 1 && n.value == 5) f.ctx.cancel = true;
    };
    EXPECT_EQ(updater::RunRenewal(f.ctx, f.sink, f.questions, f.outcome), 200);  // no patch data yet
    f.WritePatch(updtools::MakePatchData(f.Header(), ManyRecords::Files(), ManyRecords::Registry()));
    f.sink.notices.clear();
    EXPECT_EQ(updater::RunRenewal(f.ctx, f.sink, f.questions, f.outcome), kCancelled);
    EXPECT_EQ(f.State(), before);
    EXPECT_EQ(f.sink.notices.back(), (updtest::Notice{6, 1, "old\\inner.txt", false}));
}

TEST(Journal, APatchFromTwoFoldersTurnsTheOldTreeIntoTheNewOne) {
    RenewalFixture f;
    zngl::test::TempDir oldDir, newDir;
    std::string big(20000, 'x');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i * 7 % 26);
    std::string bigChanged = big;
    bigChanged.replace(5000, 10, "0123456789");
    oldDir.Write("vexorqz", "program 1");
    oldDir.Write("QZ/Scenario/Scenario0.dat", big);
    oldDir.Write("QZ/old/removed.txt", "removed");
    oldDir.Write("same.txt", "same");
    newDir.Write("vexorqz", "program 2");
    newDir.Write("QZ/Scenario/Scenario0.dat", bigChanged);
    newDir.Write("QZ/added/new.txt", "new");
    newDir.Write("same.txt", "same");
    std::vector<FileRecord> records = updtools::DiffFolders(oldDir.path(), newDir.path());
    bool hasDelta = false;
    for (const FileRecord& r : records) hasDelta = hasDelta || r.flags == 0x04;
    EXPECT_TRUE(hasDelta);
    std::filesystem::copy(oldDir.path(), f.install, std::filesystem::copy_options::recursive);
    ASSERT_EQ(f.Run(f.Header(), records), 0) << f.outcome.currentRecord;
    // Same files with the same bytes.
    std::vector<std::string> got, want;
    for (const auto& e : std::filesystem::recursive_directory_iterator(f.install))
        got.push_back(std::filesystem::relative(e.path(), f.install).generic_string() +
                      (e.is_regular_file() ? "=" + f.Get(std::filesystem::relative(e.path(), f.install).string()) : ""));
    for (const auto& e : std::filesystem::recursive_directory_iterator(newDir.path()))
        want.push_back(std::filesystem::relative(e.path(), newDir.path()).generic_string() +
                       (e.is_regular_file() ? "=" + newDir.Read(std::filesystem::relative(e.path(), newDir.path()).string()) : ""));
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    EXPECT_EQ(f.NumberedVersion(), 3u);
}

}  // namespace
