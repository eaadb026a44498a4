/*
 * Runs the update program's own layer: the command line is parsed, a dialog is driven through
 * extraction and renewal, and the game is started again afterwards. Small tables pin the parsing,
 * the error texts and the control states. The dialog tests write a signed package into a temporary
 * install folder, call Run and then compare what a presenter recorded with the files on disk. A
 * presenter callback presses buttons or locks files at a chosen view, so it has to be set before
 * Run. Run returns 0 for a finished update, 1 for a cancelled or declined one, and 3 for the
 * failures provoked here.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <filesystem>

#include "RenewalFixture.h"
#include "frame/system/Log.h"
#include "updater/program/CommandLine.h"
#include "updater/program/ConsolePresenter.h"
#include "updater/program/Strings.h"
#include "updater/program/UpdaterDialog.h"

using namespace renovix;
using updtest::B;

namespace {

// A value may follow its switch after ':' or '=', directly, or as the next word, and one pair of
// quotes around it is dropped. A word with no switch is taken as the work folder, and when several
// are given the last one wins: {"/a", "/b"} ends as "/b".
TEST(UpdaterCommandLine, Table) {
    const struct {
        std::vector<std::string> words;
        // The unknown "-q" in the -i row changes none of these fields and raises no error, so args
        // stays "x y".
        std::string work, info, args;
        // Three values: -1 when no answer was given, 0 for no, 1 for yes. Testing it as a plain
        // boolean would read -1 as yes.
        int answer;
    } cases[] = {
        {{}, "", "", "", -1},
        {{"-w:/x"}, "/x", "", "", -1},
        {{"-w=/x"}, "/x", "", "", -1},
        {{"-w/x"}, "/x", "", "", -1},
        {{"-w", "/x"}, "/x", "", "", -1},
        {{"-W/x"}, "/x", "", "", -1},
        {{"-w:\"/x y\""}, "/x y", "", "", -1},
        {{"/a", "/b"}, "/b", "", "", -1},
        {{"-w/a", "-w/b"}, "/b", "", "", -1},
        {{"/x"}, "/x", "", "", -1},
        {{"-i:/info.ini", "-a", "x y", "-q"}, "", "/info.ini", "x y", -1},
        {{"--answer=yes"}, "", "", "", 1},
        {{"--answer", "no"}, "", "", "", 0},
    };
    for (const auto& c : cases) {
        CommandLine cl = ParseCommandLine(c.words);
        EXPECT_TRUE(cl.error.empty()) << cl.error;
        EXPECT_EQ(cl.workFolder, c.work);
        EXPECT_EQ(cl.installInfoPath, c.info);
        EXPECT_EQ(cl.restartArguments, c.args);
        EXPECT_EQ(cl.answer, c.answer);
    }
    EXPECT_FALSE(ParseCommandLine({"-w"}).error.empty());  // no value and no next word
    EXPECT_FALSE(ParseCommandLine({"--answer=maybe"}).error.empty());
    // "--data" takes the next word and "--screenshot" the part after '=', so both forms work for
    // the long switches too.
    CommandLine cl = ParseCommandLine({"--headless", "--allow-unsigned", "--data", "/d", "--screenshot=s.png"});
    EXPECT_TRUE(cl.headless && cl.allowUnsigned);
    EXPECT_EQ(cl.dataFolder, "/d");
    EXPECT_EQ(cl.screenshot, "s.png");
    // Quotes group words and are then removed, even in the middle of a word: d"e" becomes de. The
    // two spaces before it do not produce an empty argument.
    EXPECT_EQ(SplitArguments("a \"b c\"  d\"e\""), (std::vector<std::string>{"a", "b c", "de"}));
}

// The text is the message for the code followed by "(code:system error)". The message can't be
// worked out from the hundreds of the code: 420 gives 1102 while 423 gives 1000, and 600 to 608
// spread over several, so a new code needs its own row.
TEST(UpdaterDialogTexts, ErrorTextTable) {
    const struct {
        int code;
        unsigned sys;
        int message;
        const char* tail;
    } cases[] = {
        {1, 0, 1100, "(1:0)"},     {100, 2, 1105, "(100:2)"}, {108, 0, 1105, "(108:0)"},
        {300, 5, 1102, "(300:5)"}, {311, 2, 1000, "(311:2)"}, {420, 0, 1102, "(420:0)"},
        {423, 0, 1000, "(423:0)"}, {505, 0, 1103, "(505:0)"}, {600, 0, 3000, "(600:0)"},
        {602, 0, 1101, "(602:0)"}, {604, 0, 1104, "(604:0)"}, {606, 0, 4004, "(606:0)"},
        {607, 0, 3000, "(607:0)"}, {608, 0, 1000, "(608:0)"}, {700, 28, 1106, "(700:28)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorText(c.code, c.sys, 0, 0), std::string(UpdaterString(c.message)) + c.tail) << c.code;
    EXPECT_EQ(RequiredVersionText(0x100, 3), "3");
    // The flag selects how the number is cut, and the lowest group is dropped. With 0x200 the
    // groups have two digits: 10203 is 1, 02, 03 and prints "1.02". With 0x400 they have three:
    // 1002003 is 1, 002, 003 and prints "1.002". The zeros in front of the second group must stay.
    EXPECT_EQ(RequiredVersionText(0x200, 10203), "1.02");
    EXPECT_EQ(RequiredVersionText(0x400, 1002003), "1.002");
    EXPECT_EQ(RequiredVersionText(0, 3), "");
    // 605 is kept out of the table because its text carries the required version, which comes from
    // the last two arguments.
    EXPECT_NE(ErrorText(605, 0, 0x200, 10203).find("1.02"), std::string::npos);
}

TEST(UpdaterDialogTexts, UpdateControlsTable) {
    const struct {
        int state;
        // Cancel is enabled in state 1 alone and the file bar is shown in state 2 alone; the
        // overall bar stays in all four states.
        bool overall, file, cancel;
    } cases[] = {{0, true, false, false}, {1, true, false, true}, {2, true, true, false}, {3, true, false, false}};
    for (const auto& c : cases) {
        DialogView v;
        v.state = c.state;
        UpdateControls(v);
        EXPECT_EQ(v.overallShown, c.overall) << c.state;
        EXPECT_EQ(v.fileShown, c.file) << c.state;
        EXPECT_EQ(v.cancelEnabled, c.cancel) << c.state;
    }
}

// Stands in for the window: it keeps what the dialog shows, says and asks, and answers each
// question with the preset value.
class RecordingPresenter : public IDialogPresenter {
public:
    // The view is stored before onShow runs, so a callback finds it already in views. The dialog
    // calls this while Run is still working, which is how a test presses a button in the middle of
    // an update.
    void Show(const DialogView& v) override {
        views.push_back(v);
        if (onShow) onShow(v);
    }
    void Message(const std::string& text, bool error) override { messages.push_back({text, error}); }
    bool Ask(const std::string& text, const std::string&) override {
        asked.push_back(text);
        return answer;
    }
    std::vector<DialogView> views;
    std::vector<std::pair<std::string, bool>> messages;
    std::vector<std::string> asked;
    bool answer = true;
    std::function<void(const DialogView&)> onShow;
};

// A full update program run in this process: package, install folder, dialog.
struct DialogFixture : updtest::RenewalFixture {
    updtools::KeyPair key = updtools::GenerateKeyPair();
    RecordingPresenter presenter;
    // Without this the signature made with the fresh key would not belong to a trusted key, and
    // the packages written below depend on it.
    DialogFixture() { env.Trust(key); }
    // piece is the size at which the patch data is split into archive entries. The default of 5
    // MiB leaves the tiny test packages in one entry; a small value gives extraction several steps
    // to report.
    void Package(const updtools::PatchHeader& h, const std::vector<updtools::FileRecord>& files,
                 std::size_t piece = 5u << 20) {
        updtools::WriteFileBytes(ctx.packageFile, updtools::MakePackage(updtools::Bytes(16, 'P'),
                                                                        updtools::MakeSplitArchive(
                                                                            updtools::MakePatchData(h, files), piece),
                                                                        &key));
    }
    int RunDialog(UpdaterDialog& dialog) { return dialog.Run(); }
};

TEST(UpdaterDialogRun, RecordThreeOfFiveAndTheBars) {
    DialogFixture f;
    std::vector<updtools::FileRecord> files;
    for (int i = 1; i <= 5; ++i) files.push_back({0x01, "f" + std::to_string(i), "", B("x"), 0});
    updtools::PatchHeader h = f.Header();
    h.completion = "finished";
    f.Package(h, files, 30);  // several archive entries
    UpdaterDialog dialog(f.ctx, f.presenter);
    EXPECT_EQ(dialog.Run(), 0);
    bool sawThree = false;
    // The overall bar counts finished records, not the one in work: while record 3 of 5 is shown
    // two are done, and 2 * 100 / 5 is 40.
    for (const DialogView& v : f.presenter.views)
        if (v.overallText == "3/5") {
            sawThree = true;
            EXPECT_EQ(v.overall, 40);
            EXPECT_EQ(v.file, "f3");
            EXPECT_EQ(v.state, 2);
        }
    EXPECT_TRUE(sawThree);
    std::vector<int> extraction;
    // Repeated values are folded, leaving the steps of the extraction bar, which has to reach 100
    // before renewal takes over.
    for (const DialogView& v : f.presenter.views)
        if (v.state == 1 && (extraction.empty() || extraction.back() != v.overall)) extraction.push_back(v.overall);
    EXPECT_EQ(extraction.back(), 100);
    EXPECT_EQ(f.presenter.views.back().status, UpdaterString(1001));
    // Stops the test here, because indexing an empty vector on the next line would be undefined.
    ASSERT_FALSE(f.presenter.messages.empty());
    EXPECT_EQ(f.presenter.messages[0], (std::pair<std::string, bool>{"finished", false}));
    EXPECT_EQ(f.Get("f5"), "x");
    // The program file does not exist in the install folder: no restart, and the message says so.
    EXPECT_FALSE(dialog.Restart().started);
    // Read after the refused restart: the lock on the game must not outlast the run even when no
    // game was started.
    EXPECT_FALSE(dialog.Outcome().gameLock.IsHeld());
}

TEST(UpdaterDialogRun, CancelWhileExtractingShows1100) {
    DialogFixture f;
    f.Package(f.Header(), {{0x01, "a", "", B("a"), 0}});
    UpdaterDialog dialog(f.ctx, f.presenter);
    // The lambda refers to dialog, so it can only be set once the dialog exists, and must be set
    // before Run. It cancels on the state 1 view with status 2000; the record is never applied.
    f.presenter.onShow = [&](const DialogView& v) {
        if (v.state == 1 && v.status == UpdaterString(2000)) dialog.PressCancel();
    };
    EXPECT_EQ(dialog.Run(), 1);
    ASSERT_EQ(f.presenter.messages.size(), 1u);
    EXPECT_EQ(f.presenter.messages[0].first, std::string(UpdaterString(1100)) + "(1:0)");
    EXPECT_FALSE(f.Has("a"));
}

// The counterpart of the disabled button in state 2: a press that arrives anyway is ignored, since
// stopping between records is left to RequestClose.
TEST(UpdaterDialogRun, CancelButtonWhileRenewingDoesNothing) {
    DialogFixture f;
    f.Package(f.Header(), {{0x01, "a", "", B("a"), 0}, {0x01, "b", "", B("b"), 0}});
    UpdaterDialog dialog(f.ctx, f.presenter);
    f.presenter.onShow = [&](const DialogView& v) {
        if (v.state == 2) dialog.PressCancel();
    };
    EXPECT_EQ(dialog.Run(), 0);
    EXPECT_EQ(f.Get("b"), "b");
}

// Unlike the cancel button, a close request is honoured during renewal. It arrives while record 1
// of 2 is shown, and the folder must end exactly as it began, with the old "a" and no "b".
TEST(UpdaterDialogRun, CloseRequestWhileRenewingRollsBack) {
    DialogFixture f;
    f.Put("a", "old");
    const std::string before = f.State();
    f.Package(f.Header(), {{0x01, "a", "", B("new"), 0}, {0x01, "b", "", B("b"), 0}});
    UpdaterDialog dialog(f.ctx, f.presenter);
    f.presenter.onShow = [&](const DialogView& v) {
        if (v.state == 2 && v.overallText == "1/2") dialog.RequestClose();
    };
    EXPECT_EQ(dialog.Run(), 1);
    EXPECT_EQ(f.State(), before);
    ASSERT_FALSE(f.presenter.messages.empty());
    EXPECT_NE(f.presenter.messages.back().first.find("(1:"), std::string::npos);
}

// Replacing a file that isn't there fails with code 311 and system error 2 (ENOENT). The message
// then adds the record's name and the package's hint, each on its own line.
TEST(UpdaterDialogRun, ErrorWithTheRecordNameAndHint) {
    DialogFixture f;
    updtools::PatchHeader h = f.Header();
    h.hint = "see the manual";
    f.Package(h, {{0x08, "missing.txt", "", B("x"), 0}});
    UpdaterDialog dialog(f.ctx, f.presenter);
    EXPECT_EQ(dialog.Run(), 3);
    ASSERT_EQ(f.presenter.messages.size(), 1u);
    EXPECT_EQ(f.presenter.messages[0].first,
              std::string(UpdaterString(1000)) + "(311:2)\nmissing.txt\nsee the manual");
    EXPECT_TRUE(f.presenter.messages[0].second);
}

// A declined confirmation ends the run with 1, like a cancel, and before any record is applied.
TEST(UpdaterDialogRun, QuestionsGoThroughThePresenter) {
    DialogFixture f;
    updtools::PatchHeader h = f.Header();
    h.confirmation = "Apply the update?";
    f.Package(h, {{0x01, "a", "", B("a"), 0}});
    f.presenter.answer = false;
    UpdaterDialog dialog(f.ctx, f.presenter);
    EXPECT_EQ(dialog.Run(), 1);
    EXPECT_EQ(f.presenter.asked, std::vector<std::string>{"Apply the update?"});
    EXPECT_FALSE(f.Has("a"));
}

TEST(UpdaterDialogRun, AnsweringYesUnattendedGivesUpOnALockedFile) {
    DialogFixture f;
    // The 3-second pauses between the tries are counted, not slept.
    static std::atomic<uint32_t> paused;
    // The counter is static so that the lambda can use it without a capture; it therefore keeps
    // its value when the test is repeated in one process and has to be cleared.
    paused = 0;
    f.ctx.pause = [](uint32_t ms) { paused += ms; };
    f.Put("locked.txt", "old");
    // Locked for the first 100 tries: a retry loop without end would succeed then.
    struct Locked : updtest::FaultFileOps {
        int renames = 0;
        // Matches on the target, so only moves that put the new file in place are counted and
        // refused; "/locked.txt" is 11 characters long. The && order matters: renames goes up only
        // for a matching target.
        int Rename(const std::string& from, const std::string& to) override {
            if (to.size() > 11 && to.substr(to.size() - 11) == "/locked.txt" && ++renames <= 100) return EBUSY;
            return FaultFileOps::Rename(from, to);
        }
    } ops;
    f.ctx.files = &ops;
    f.Package(f.Header(), {{0x01, "locked.txt", "", B("new"), 0}});
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ConsolePresenter console(out, err, 1, false);  // --answer=yes
    UpdaterDialog dialog(f.ctx, console);
    dialog.SetSelfDeleteAllowed(false);
    EXPECT_EQ(dialog.Run(), 3);
    EXPECT_EQ(dialog.FinalCode(), 310);
    // The presenter wrote to this stream, so it has to be set back to the start before it can be
    // read.
    std::rewind(err);
    std::string text;
    char line[4096];
    int questions = 0;
    while (std::fgets(line, sizeof line, err)) {
        text += line;
        if (std::string(line).find("[y/n]") != std::string::npos) ++questions;
    }
    // The first try comes without a question and each later one after a question and a pause: 20
    // renames, 19 questions, 19 * 3000 = 57000 ms of pauses.
    EXPECT_EQ(questions, 19) << text;
    EXPECT_EQ(ops.renames, 20);
    EXPECT_EQ(paused.load(), 19u * 3000u) << "a pause before each try again";
    EXPECT_NE(text.find("(310:"), std::string::npos) << text;
    std::fclose(out);
    std::fclose(err);
    // ops is declared after f and destroyed before it, so the fixture must not keep a pointer to
    // it.
    f.ctx.files = &platform::SystemFileOps();
    EXPECT_EQ(f.Get("locked.txt"), "old");
}

TEST(UpdaterDialogRun, TheMessageNamesWhatARollbackLeft) {
    DialogFixture f;
    f.Put("a.txt", "old");
    const std::string before = f.State();
    // Once the first record has replaced a.txt, a.txt can no longer be changed
    // (as when an immutable flag is set meanwhile): its undo fails.
    updtest::FaultFileOps ops;
    f.ctx.files = &ops;
    f.presenter.onShow = [&](const DialogView& v) {
        // "3/3" is shown once records 1 and 2 are applied and before record 3 fails, so the lock
        // hits the rollback and not the update.
        if (v.state == 2 && v.overallText == "3/3") ops.LockFile(f.install + "/a.txt");
    };
    f.Package(f.Header(), {{0x01, "new.txt", "", B("new"), 0},
                           {0x01, "a.txt", "", B("new"), 0},
                           {0x08, "missing.txt", "", B("x"), 0}});
    ASSERT_TRUE(GetErrLog().Open(f.env.Path("state"), ""));
    UpdaterDialog dialog(f.ctx, f.presenter);
    EXPECT_EQ(dialog.Run(), 3);
    // The path is taken while the log is open, and the log is closed before its file is read
    // below.
    const std::string logPath = GetErrLog().GetPath();
    GetErrLog().Close();
    // Back to real file operations, which know nothing of the lock: the later run can then undo
    // a.txt.
    f.ctx.files = &platform::SystemFileOps();
    ASSERT_EQ(f.presenter.messages.size(), 1u);
    const std::string& text = f.presenter.messages[0].first;
    EXPECT_EQ(text.find(std::string(UpdaterString(1000)) + "(311:"), 0u) << text;
    EXPECT_NE(text.find("left as they are:\n  a.txt\n"), std::string::npos) << text;
    EXPECT_NE(text.find(f.install + "/.renovix-journal"), std::string::npos) << text;
    EXPECT_EQ(dialog.Outcome().leftAsTheyAre, std::vector<std::string>{"a.txt"});
    EXPECT_NE(f.env.dir().Read("state/" + logPath.substr(logPath.rfind('/') + 1)).find("journal: left as it is: a.txt"),
              std::string::npos);
    // Every other change was undone; the journal stays for a run with the rights.
    EXPECT_FALSE(f.Has("new.txt"));
    EXPECT_EQ(f.Get("a.txt"), "new");
    EXPECT_TRUE(f.HasJournal());
    // A run with no records of its own still finishes the rollback from the journal left behind,
    // puts the old a.txt back and removes the journal.
    EXPECT_EQ(f.Run(f.Header(), {}), 0);
    EXPECT_EQ(f.Get("a.txt"), "old");
    EXPECT_FALSE(f.Has(".renovix-journal"));
}

TEST(UpdaterRestart, ArgumentVectorsAndRefusals) {
    updtest::Environment env;
    env.dir().MakeDir("game");
    const std::string game = env.Path("game");
    const std::string out = env.Path("argv.txt");
    // The script writes one argument per line to a side file and renames it at the end, so
    // argv.txt is either absent or complete.
    env.dir().Write("game/vexorqz", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " + out + ".part && mv " +
                                        out + ".part " + out + "\n");
    std::filesystem::permissions(game + "/vexorqz", std::filesystem::perms::owner_all);
    const struct {
        std::string fixed, extra, expected;
    } cases[] = {
        {"", "x", "x\n"},
        {"-mode 1", "\"two words\" z", "-mode\n1\ntwo words\nz\n"},
        {"", "$(touch f) ;", "$(touch\nf)\n;\n"},
    };
    for (const auto& c : cases) {
        // Removes the previous case's output, which could otherwise pass for this one's.
        std::filesystem::remove(out);
        RestartResult r = RestartGame(game, "vexorqz", c.fixed, c.extra);
        ASSERT_TRUE(r.started) << r.message;
        // The stand-in game is this process's child: wait for it to end.
        int status = 0;
        while (::waitpid(-1, &status, 0) < 0 && errno == EINTR) {
        }
        EXPECT_EQ(env.dir().Read("argv.txt"), c.expected);
    }
    // The words reach the game as plain text: "$(touch f) ;" is split at its spaces and no shell
    // runs it, so no file f may appear.
    EXPECT_FALSE(std::filesystem::exists(game + "/f"));
    EXPECT_FALSE(RestartGame("", "vexorqz", "", "").started);
    EXPECT_FALSE(RestartGame("", "vexorqz", "", "").message.empty());
    EXPECT_FALSE(RestartGame(game, "../vexorqz", "", "").started);
    EXPECT_FALSE(RestartGame(game, "missing", "", "").started);
    // This file exists and is executable, so the failure shows only when the system tries to start
    // it; it must still come back to the caller as a message.
    env.dir().Write("game/broken", "#!/nonexistent/interpreter\n");
    std::filesystem::permissions(game + "/broken", std::filesystem::perms::owner_all);
    RestartResult broken = RestartGame(game, "broken", "", "");
    EXPECT_FALSE(broken.started);
    EXPECT_NE(broken.message.find("could not be started"), std::string::npos);
}

// Deletion needs both conditions: the path is the running program, and that file carries a
// package. other.bin fails the first and the test program the second, so both must survive.
TEST(UpdaterSelfDelete, OnlyTheRunningPackagedProgram) {
    updtest::Environment env;
    // A packaged file that is not the running program stays.
    updtools::WriteFileBytes(env.Path("other.bin"),
                             updtools::MakePackage(updtools::Bytes(10, 'x'), updtools::MakeArchive({}, 0), nullptr));
    EXPECT_FALSE(DeleteOwnPackage(env.Path("other.bin")));
    EXPECT_TRUE(env.dir().Exists("other.bin"));
    EXPECT_FALSE(DeleteOwnPackage(env.Path("missing.bin")));
    // The running test program carries no package: it is never deleted.
    std::string self;
    platform::FileInfo info;
    ASSERT_TRUE(platform::RunningProgramFile(self, info));
    EXPECT_FALSE(DeleteOwnPackage(self));
    EXPECT_TRUE(std::filesystem::exists(self));
}

}  // namespace
