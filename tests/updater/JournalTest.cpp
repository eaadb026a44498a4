/*
 * Checks that an update either completes or leaves the install folder, settings and version as
 * they were, whichever file operation fails. ManyRecords supplies one patch with many kinds of
 * record, and Probe runs it once without faults to learn how many file calls it makes and what the
 * finished state looks like. The tests then repeat that run with a failure at a chosen call and
 * compare a text of the state with the one from before or with the probe's. Interrupted runs leave
 * a journal behind, which a later run has to play back before its own changes. Further tests cover
 * refusals before the first change, the log, cancelling, and a patch made from two folders.
 */
#include "updater/Journal.h"

#include <gtest/gtest.h>

#include "RenewalFixture.h"
#include "frame/system/Log.h"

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
        // Server gets an old value that the patch overwrites, so undoing the settings has
        // something to restore.
        platform::SettingsStore::ForKey(updtest::kGameKey + "\\Configs").WriteString("Server", "old.example");
    }
    static std::vector<FileRecord> Files() {
        // Same length as the old contents, with four bytes changed at offset 10.
        std::string patched(400, 'd');
        patched.replace(10, 4, "EDIT");
        // The order matters. old\inner.txt is moved out before the folder old is removed, and
        // a.txt is replaced before it is copied. Other tests rely on positions in this list: the
        // log test keeps the first three records, and the cancel test stops at the fifth.
        return {
            {0x01, "new\\n1.txt", "", B("n1"), 0},
            {0x01, "a.txt", "", B("alpha 2"), 132000000000000000ull},  // with a file time
            {0x02, "b.txt", "", {}, 0},
            {0x10, "c.txt", "c2.txt", {}, 0},
            {0x20, "old\\inner.txt", "moved\\inner.txt", {}, 0},
            {0x80, "old", "", {}, 0},
            {0x40, "a.txt", "copy\\a.txt", {}, 0},
            {0x04, "delta.bin", "", updtools::MakeDelta("delta.bin", B(std::string(400, 'd')), B(patched)), 0},
            {0x01, "new\\n2.txt", "", B("n2"), 0},
        };
    }
    // The same, then paths changed a second time: a failure that lasts there
    // also stops the undo of their first change.
    static std::vector<FileRecord> FilesChangedTwice() {
        std::vector<FileRecord> files = Files();
        // Both paths were already changed by the first two records: a.txt is replaced again, and
        // the file that record 1 created is deleted. Undoing in reverse order has to pass through
        // the middle state of each.
        files.push_back({0x01, "a.txt", "", B("alpha 3"), 0});
        files.push_back({0x02, "new\\n1.txt", "", {}, 0});
        return files;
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
        // A local class cannot reach the members of the Probe being built, so it gets a pointer to
        // journalAt. The name calls inside MakeDir is the file layer's own counter, read after the
        // base call; Probe's copy is filled in once the run is over.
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
    // Makes sure that the journal was seen and that many calls follow it; otherwise the loop below
    // would prove little.
    ASSERT_GT(probe.calls, probe.journalAt + 40);
    int failed = 0;
    // One run for each file call of the faultless run, each in a fresh install folder, with only
    // call k failing.
    for (int k = 1; k <= probe.calls; ++k) {
        RenewalFixture f;
        ManyRecords::Prepare(f);
        const std::string before = f.State();
        updtest::FaultFileOps ops;
        ops.FailCall(k);
        f.ctx.files = &ops;
        const int rc = f.Run(f.Header(), ManyRecords::Files(), ManyRecords::Registry());
        // The real file layer is put back before the state is examined, so the checks cannot meet
        // the injected failure.
        f.ctx.files = &platform::SystemFileOps();
        EXPECT_FALSE(f.HasJournal()) << "call " << k;
        // Some failures may be tolerated, but then the update must be complete. A success with a
        // half-finished state is as wrong as a failure that leaves changes.
        if (rc == 0) {
            EXPECT_EQ(f.State(), probe.after) << "call " << k;
        } else {
            ++failed;
            EXPECT_EQ(f.State(), before) << "call " << k << " code " << rc;
            EXPECT_EQ(f.NumberedVersion(), 2u) << k;
        }
    }
    // Guards against a run that ignores most failures and so passes through the success branch.
    EXPECT_GT(failed, probe.calls / 2);
}

TEST(Journal, AnInterruptedRunIsUndoneByTheNextOne) {
    const Probe probe;
    const int span = probe.calls - probe.journalAt;
    // Four points spread over the calls after the journal was made. With journalAt 20 and 120
    // calls in all, the span is 100 and k takes the values 22, 53, 70 and 95.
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
        // With a confirmation text the user is asked, and the answer is no. The playback must wait
        // until the run is sure to go ahead, so the journal has to survive this.
        h.confirmation = "go?";
        f.questions.confirmAnswer = false;
        EXPECT_EQ(f.Run(h, ManyRecords::Files(), ManyRecords::Registry()), kCancelled);
        EXPECT_TRUE(f.HasJournal());
        // A run that goes ahead undoes the interrupted one first, then applies itself.
        f.questions.confirmAnswer = true;
        // Reaching the probe's final state shows that the playback came first: several records
        // need files that the interrupted run may already have moved or deleted.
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
        // This record names a file that does not exist, so the run fails after the old journal was
        // played back. Its own rollback must then end at the state from before the first run, not
        // at the half-done one.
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
    // Halfway between the journal's creation and the last call, so there are changes to undo.
    dying.FailCall((probe.journalAt + probe.calls) / 2, true);
    f.ctx.files = &dying;
    EXPECT_NE(f.Run(f.Header(), ManyRecords::Files()), 0);
    updtest::FaultFileOps broken;
    // With renames and deletions both failing, the playback cannot finish. The run has to stop
    // with its own code and keep the journal, since that is the only record of how to restore the
    // files.
    broken.FailAlways(updtest::FaultFileOps::OpRename);
    broken.FailAlways(updtest::FaultFileOps::OpUnlink);
    f.ctx.files = &broken;
    EXPECT_EQ(f.Run(f.Header(), ManyRecords::Files()), kJournalNotUndone);
    f.ctx.files = &platform::SystemFileOps();
    EXPECT_TRUE(f.HasJournal());
}

// Calls that change something: none may happen when an update is refused
// before its first change.
int ChangingCalls(updtest::FaultFileOps& ops) {
    int n = 0;
    for (auto op : updtest::FaultFileOps::kChangingOps) n += ops.count[op];
    return n;
}

TEST(Journal, AFileThatCannotBeChangedStopsTheUpdateBeforeAnyChange) {
    // An immutable file, or a folder this user may not change (a root-owned
    // data folder), anywhere the update goes.
    const struct {
        const char* what;
        std::string path;
        bool folder;
        int code;
    } cases[] = {
        {"a file to replace", "game/a.txt", false, 305},
        {"a file to delete", "game/b.txt", false, 312},
        {"a file to rename", "game/c.txt", false, 312},
        {"the folder of a file to move", "game/old", true, 313},
        {"an immutable folder (a file moves out, then it goes)", "game/old", false, 313},
        {"a file to patch", "game/delta.bin", false, 401},
        {"the install folder", "game", true, 309},
        {"the settings folder", "config/registry/Software/Marbledun/VexorQZ", true, 507},
    };
    for (const auto& c : cases) {
        RenewalFixture f;
        ManyRecords::Prepare(f);
        const std::string before = f.State();
        updtest::FaultFileOps ops;
        if (c.folder)
            ops.LockFolder(f.env.Path(c.path));
        else
            ops.LockFile(f.env.Path(c.path));
        f.ctx.files = &ops;
        EXPECT_EQ(f.Run(f.Header(), ManyRecords::Files(), ManyRecords::Registry()), c.code) << c.what;
        f.ctx.files = &platform::SystemFileOps();
        // Stronger than comparing states: a change that was made and then undone would leave the
        // same state, but it would be counted here.
        EXPECT_EQ(ChangingCalls(ops), 0) << c.what;
        EXPECT_EQ(f.State(), before) << c.what;
        EXPECT_FALSE(f.Has(".renovix-journal")) << c.what;
        EXPECT_EQ(f.NumberedVersion(), 2u) << c.what;
    }
}

// The lines of a State() text about nothing in `left`: paths named there (and
// what lies in them), settings files named "<store file>: <value>", and
// temporary files.
std::string Without(const std::string& state, const std::vector<std::string>& left) {
    std::istringstream in(state);
    std::string out, line;
    while (std::getline(in, line)) {
        // A line starts with a path that ends at the first space.
        const std::string path = line.substr(0, line.find(' '));
        bool skip = path.find(".rnvx-") != std::string::npos;
        for (const std::string& l : left) {
            const std::size_t colon = l.find(": ");
            if (colon == std::string::npos) {
                // An entry covers itself and what lies below it. The added slash matters: old
                // covers old/inner.txt but not older.txt.
                skip = skip || path == l || path.rfind(l + "/", 0) == 0;
            } else if (path == "config") {
                // Lines about settings start with config and a space, seven characters, followed
                // by a relative file name. The entry holds a longer path, so the two are matched
                // by ending: an entry for /tmp/t/reg/a.ini covers the line that names reg/a.ini.
                const std::string rel = line.substr(7, line.find(' ', 7) - 7);
                const std::string store = l.substr(0, colon);
                skip = skip || (store.size() > rel.size() && store.compare(store.size() - rel.size(), rel.size(), rel) == 0);
            }
        }
        if (!skip) out += line + "\n";
    }
    return out;
}

TEST(Journal, ALastingFailureAtAnyStepIsUndoneAsFarAsItCanBe) {
    using Ops = updtest::FaultFileOps;
    // How often the whole update calls each kind of operation.
    RenewalFixture probe;
    ManyRecords::Prepare(probe);
    Ops counter;
    probe.ctx.files = &counter;
    // Must use the same records as the loop below, since the counts from this run decide how many
    // calls of each kind are tried there.
    ASSERT_EQ(probe.Run(probe.Header(), ManyRecords::FilesChangedTwice(), ManyRecords::Registry()), 0);
    const std::string after = probe.State();
    int runs = 0, partial = 0;
    for (Ops::Op op : {Ops::OpOpen, Ops::OpOpenWrite, Ops::OpCheckFolder, Ops::OpCreate, Ops::OpRead, Ops::OpWrite,
                       Ops::OpSync, Ops::OpMode, Ops::OpTimes, Ops::OpLink, Ops::OpRename, Ops::OpUnlink, Ops::OpRmdir,
                       Ops::OpMkdir, Ops::OpSyncDir}) {
        // For each kind of operation, every call made in the faultless run becomes the starting
        // point of a lasting failure once.
        for (int k = 1; k <= counter.count[op]; ++k) {
            ++runs;
            RenewalFixture f;
            ManyRecords::Prepare(f);
            const std::string before = f.State();
            Ops ops;
            ops.FailLasting(op, k);  // that call, and every later one like it, fails
            f.ctx.files = &ops;
            const int rc = f.Run(f.Header(), ManyRecords::FilesChangedTwice(), ManyRecords::Registry());
            // Copied now, because the later run on the same fixture reports through the same
            // outcome.
            const std::vector<std::string> left = f.outcome.leftAsTheyAre;
            const std::string where = "operation " + std::to_string(op) + " call " + std::to_string(k);
            if (rc == 0) {
                EXPECT_EQ(f.State(), after) << where;
                EXPECT_TRUE(left.empty()) << where;
                continue;
            }
            EXPECT_EQ(f.NumberedVersion(), 2u) << where;
            // An empty list claims that the undo was complete, so the whole state is compared and
            // the journal must be gone.
            if (left.empty()) {
                // Everything undone, the journal gone.
                EXPECT_EQ(f.State(), before) << where << " code " << rc;
                EXPECT_FALSE(f.Has(".renovix-journal")) << where;
                continue;
            }
            // Every step that could be undone was; the rest is named and the
            // journal stays for a later run. Only what the failure holds is
            // named: a path it named, a folder holding one, or the journal
            // folder itself.
            ++partial;
            // Each reported name is checked against the paths that the fault really held, so a run
            // cannot excuse itself by listing files it could have restored. A folder counts as
            // held when a held path lies below it.
            const std::vector<std::string> held = ops.lastingPaths();
            for (const std::string& l : left) {
                const std::string path = f.install + "/" + l;
                const bool named = l == ".renovix-journal" || std::any_of(held.begin(), held.end(), [&](const std::string& h) {
                                       return h == path || h.rfind(path + "/", 0) == 0;
                                   });
                EXPECT_TRUE(named) << where << ": " << l;
            }
            // Both texts are filtered with the same list, so whatever was not reported must be
            // exactly as before.
            EXPECT_EQ(Without(f.State(), left), Without(before, left)) << where << " code " << rc;
            EXPECT_TRUE(f.Has(".renovix-journal")) << where;
            // With the rights back, the next run finishes the undo, then updates.
            f.ctx.files = &platform::SystemFileOps();
            ASSERT_EQ(f.Run(f.Header(), ManyRecords::FilesChangedTwice(), ManyRecords::Registry()), 0) << where;
            EXPECT_EQ(f.State(), after) << where;
            EXPECT_FALSE(f.Has(".renovix-journal")) << where;
        }
    }
    // Without these two checks the test could pass with hardly any runs, or without ever reaching
    // the partly undone case.
    EXPECT_GT(runs, 100);
    EXPECT_GT(partial, 0);  // some failures do outlast the run
}

TEST(Journal, TheLogNamesEachRecordAppliedAndUndone) {
    RenewalFixture f;
    ManyRecords::Prepare(f);
    ASSERT_TRUE(GetErrLog().Open(f.env.Path("state"), ""));
    std::vector<FileRecord> files = ManyRecords::Files();
    // Keeps three records that succeed and adds a fourth that fails, so the log shows both the
    // applying and the undoing of the first three.
    files.resize(3);
    files.push_back({0x08, "missing.txt", "", B("x"), 0});
    EXPECT_EQ(f.Run(f.Header(), files), 311);
    const std::string path = GetErrLog().GetPath();
    GetErrLog().Close();
    const std::string log = f.env.dir().Read("state/" + path.substr(path.rfind('/') + 1));
    // The undo lines run backwards, from record 3 to record 1. The log writes paths with forward
    // slashes although the records use backslashes.
    std::vector<std::string> wanted = {
        "record 1 of 4 applied: new/n1.txt", "record 2 of 4 applied: a.txt", "record 3 of 4 applied: b.txt",
        "journal: undone: record 3: b.txt",  "journal: undone: record 2: a.txt", "journal: undone: record 1: new/n1.txt"};
    std::size_t at = 0;
    for (const std::string& w : wanted) {
        // The search starts from the previous match, so the lines must be present and in this
        // order. A missing line does not move the position, and the later ones are still looked
        // for.
        const std::size_t found = log.find(w, at);
        EXPECT_NE(found, std::string::npos) << w << "\n" << log;
        if (found != std::string::npos) at = found;
    }
    EXPECT_EQ(log.find("record 4 of 4 applied"), std::string::npos);
}

TEST(Journal, CancelAtARecordBoundaryUndoesEverything) {
    RenewalFixture f;
    ManyRecords::Prepare(f);
    const std::string before = f.State();
    f.sink.onNotice = [&](const updtest::Notice& n) {
        // The cancel flag is set from inside the run, when the notice for the fifth record
        // arrives.
        if (n.code == 1 && n.value == 5) f.ctx.cancel = true;
    };
    EXPECT_EQ(updater::RunRenewal(f.ctx, f.sink, f.questions, f.outcome), 200);  // no patch data yet
    f.WritePatch(updtools::MakePatchData(f.Header(), ManyRecords::Files(), ManyRecords::Registry()));
    // Drops what the first run reported, so that the last notice checked below belongs to the
    // cancelled run.
    f.sink.notices.clear();
    EXPECT_EQ(updater::RunRenewal(f.ctx, f.sink, f.questions, f.outcome), kCancelled);
    EXPECT_EQ(f.State(), before);
    // The last notice carries the name from the fifth record, the one at which the cancel was set.
    EXPECT_EQ(f.sink.notices.back(), (updtest::Notice{6, 1, "old\\inner.txt", false}));
}

TEST(Journal, APatchFromTwoFoldersTurnsTheOldTreeIntoTheNewOne) {
    RenewalFixture f;
    zngl::test::TempDir oldDir, newDir;
    std::string big(20000, 'x');
    // Letters in a pattern that repeats every 26 bytes: at i = 4, 28 % 26 = 2 gives c. The ten
    // digits put in below occur nowhere else, so the two versions differ in one short stretch.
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
    // A patch made only of whole files would give the same tree, so the presence of a delta record
    // is checked separately.
    bool hasDelta = false;
    for (const FileRecord& r : records) hasDelta = hasDelta || r.flags == 0x04;
    EXPECT_TRUE(hasDelta);
    std::filesystem::copy(oldDir.path(), f.install, std::filesystem::copy_options::recursive);
    ASSERT_EQ(f.Run(f.Header(), records), 0) << f.outcome.currentRecord;
    // Same files with the same bytes.
    std::vector<std::string> got, want;
    // Folders are listed by name and files with their contents, so a leftover empty folder, such
    // as QZ/old, or a journal that was not removed would show up as a difference.
    for (const auto& e : std::filesystem::recursive_directory_iterator(f.install))
        got.push_back(std::filesystem::relative(e.path(), f.install).generic_string() +
                      (e.is_regular_file() ? "=" + f.Get(std::filesystem::relative(e.path(), f.install).string()) : ""));
    for (const auto& e : std::filesystem::recursive_directory_iterator(newDir.path()))
        want.push_back(std::filesystem::relative(e.path(), newDir.path()).generic_string() +
                       (e.is_regular_file() ? "=" + newDir.Read(std::filesystem::relative(e.path(), newDir.path()).string()) : ""));
    // Directory iteration has no fixed order, so both lists are sorted before they are compared.
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    EXPECT_EQ(f.NumberedVersion(), 3u);
}

}  // namespace
