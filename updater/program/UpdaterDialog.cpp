/*
 * Drives an update as two stages, extraction then renewal, each on its own worker thread. A worker
 * reports through a QueueSink, whose posts go into a queue guarded by one mutex; Run takes them
 * out on the dialog's thread, turns them into view changes or questions, and acknowledges them by
 * ticket number. Extraction's code 2 opens the way to renewal, while an end code leads to Finish,
 * which shows the last message, restarts the game after success and may remove the package. The
 * view has no lock and belongs to the dialog's thread.
 */
#include "updater/program/UpdaterDialog.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

#include "engine/Thread.h"
#include "platform/FileOps.h"
#include "platform/Process.h"
#include "updater/Names.h"
#include "updater/SelfExtraction.h"
#include "updater/program/CommandLine.h"
#include "updater/program/Strings.h"

namespace renovix {

using updater::UpdLog;

void UpdateControls(DialogView& v) {
    switch (v.state) {
    case 1:
        v.overallShown = true;
        v.fileShown = false;
        v.cancelEnabled = true;
        break;
    case 2:
        v.overallShown = true;
        v.fileShown = true;
        v.cancelEnabled = false;
        break;
    default:
        v.cancelEnabled = false;
        break;
    }
}

// The flags are tested in this order and the first match decides the form. With the pair-16 flag
// 12345 gives "1.23" (12345 / 10000 = 1, 12345 / 100 % 100 = 23); with the two-32 flag 1002003
// gives "1.002". The lowest digits are dropped in both.
std::string RequiredVersionText(uint16_t flags, uint32_t v) {
    char buf[48];
    if (flags & updater::kFlagNumberedValue)
        std::snprintf(buf, sizeof buf, "%u", v);
    else if (flags & updater::kFlagPair16)
        std::snprintf(buf, sizeof buf, "%u.%02u", v / 10000, v / 100 % 100);
    else if (flags & updater::kFlagTwo32)
        std::snprintf(buf, sizeof buf, "%u.%03u", v / 1000000, v / 1000 % 1000);
    else
        buf[0] = '\0';
    return buf;
}

std::string ErrorText(int code, unsigned systemError, uint16_t flags, uint32_t requiredVersion) {
    int id = 1000;
    if (code == 1)
        id = 1100;
    else if ((code >= 100 && code <= 108))
        id = 1105;
    else if ((code >= 300 && code <= 310) || (code >= 400 && code <= 422))
        id = 1102;
    else if (code >= 500 && code <= 510)
        id = 1103;
    else if (code == 600 || code == 607)
        id = 3000;
    else if (code >= 601 && code <= 603)
        id = 1101;
    else if (code == 604)
        id = 1104;
    else if (code == 605)
        id = 4003;
    else if (code == 606)
        id = 4004;
    else if (code == 700)
        id = 1106;
    std::string message = UpdaterString(id);
    if (id == 4003) {
        std::size_t at = message.find("%s");
        // Text 4003 must hold a "%s": without one, at is npos and replace throws
        // std::out_of_range.
        message.replace(at, 2, RequiredVersionText(flags, requiredVersion));
    }
    char tail[48];
    std::snprintf(tail, sizeof tail, "(%d:%u)", code, systemError);
    return message + tail;
}

struct UpdaterDialog::Event {
    enum Kind { Notice, Question, WorkerEnded } kind = Notice;
    bool renewal = false;
    int code = 0;
    int64_t value = 0;
    std::string name;
    bool waits = false;
    uint64_t ticket = 0;
    // Questions
    std::string question, caption;
    bool answer = false;
    bool answered = false;
};

namespace {

// A worker's side of the queue: posts notices and, for those that wait,
// blocks until the dialog has handled them or the run is cancelled.
class QueueSink : public updater::IUpdateSink, public updater::IUpdateQuestions {
public:
    QueueSink(std::function<void(UpdaterDialog::Event&, bool)> post, bool renewal, bool unattended)
        : post_(std::move(post)), renewal_(renewal), unattended_(unattended) {}
    void Notify(int code, int64_t value, const std::string& name, bool waits) override {
        UpdaterDialog::Event e;
        e.renewal = renewal_;
        e.code = code;
        e.value = value;
        e.name = name;
        e.waits = waits;
        post_(e, waits);
    }
    // Blocks the worker until the dialog has answered. If cancellation ends the wait first,
    // answered is still false and the question counts as No.
    bool Ask(const std::string& text, const std::string& caption) {
        UpdaterDialog::Event e;
        e.kind = UpdaterDialog::Event::Question;
        e.question = text;
        e.caption = caption;
        post_(e, true);
        return e.answered && e.answer;
    }
    bool Confirm(const std::string& text, bool) override {
        return Ask(SjisToConsole(text), UpdaterString(4001));
    }
    bool KeepWaiting() override { return Ask(UpdaterString(4000), UpdaterString(4001)); }
    bool Retry() override { return Ask(UpdaterString(1107), ""); }
    bool AnswersUnattended() const override { return unattended_; }
    static std::string SjisToConsole(const std::string& s);

private:
    std::function<void(UpdaterDialog::Event&, bool)> post_;
    bool renewal_;
    bool unattended_;
};

}  // namespace
}  // namespace renovix

#include "platform/TextCodec.h"

namespace renovix {
namespace {
// Line feeds and tabs stay because messages may span lines; text that cannot be converted is shown
// as its cleaned bytes.
std::string QueueSink::SjisToConsole(const std::string& s) {
    std::string clean;
    for (char c : s) clean.push_back((static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t') ? '?' : c);
    std::string out;
    if (!platform::TrySjisToUtf8(clean, out)) out = clean;
    return out;
}
}  // namespace

UpdaterDialog::UpdaterDialog(updater::UpdaterContext& context, IDialogPresenter& presenter)
    : ctx_(context), presenter_(presenter) {}

UpdaterDialog::~UpdaterDialog() = default;

// Reads the view without a lock, so it must be called on the dialog's thread, for example from the
// presenter's Idle.
void UpdaterDialog::PressCancel() {
    if (view_.state == 1) RequestClose();
}

void UpdaterDialog::RequestClose() {
    // The flag is set before the lock is taken. A waiting worker tests it under the mutex, so it
    // either sees the flag or is already asleep when the notification comes; without the lock the
    // notification could fall between its test and its sleep and be lost. Because of the lock,
    // this must not run inside a signal handler or with mutex_ held.
    ctx_.cancel = true;
    std::lock_guard<std::mutex> lock(mutex_);
    acked_.notify_all();
    wake_.notify_all();
}

void UpdaterDialog::Changed() { presenter_.Show(view_); }

void UpdaterDialog::HandleExtraction(int code, int64_t value) {
    switch (code) {
    case 0:
        view_.status = UpdaterString(2000);
        view_.overall = 0;
        view_.overallText = "0%";
        break;
    case 1:
        view_.overall = static_cast<int>(value);
        view_.overallText = std::to_string(value) + "%";
        break;
    case 2:
        view_.overall = 100;
        view_.overallText = "100%";
        startRenewal_ = true;
        break;
    case 3:
        Finish(static_cast<int>(value), false);
        return;
    }
    Changed();
}

void UpdaterDialog::HandleRenewal(int code, int64_t value, const std::string& name) {
    switch (code) {
    case 0:
        view_.status = UpdaterString(2001);
        break;
    case 1: {
        // The divisor is at least 1, so a count of zero cannot divide by zero. The bar counts
        // finished records only: starting record 3 of 4 gives (3 - 1) * 100 / 4 = 50 beside the
        // text "3/4".
        const int count = outcome_.recordCount > 0 ? outcome_.recordCount : 1;
        view_.file = name;
        view_.overall = static_cast<int>(updater::MulDivRound(value - 1, 100, count));
        view_.overallText = std::to_string(value) + "/" + std::to_string(outcome_.recordCount);
        view_.fileText = "0%";
        view_.filePercent = 0;
        break;
    }
    case 2:
        view_.filePercent = static_cast<int>(value);
        view_.fileText = std::to_string(value) + "%";
        break;
    case 3:
        view_.overall = 100;
        break;
    case 4:
        view_.status = UpdaterString(2002);
        break;
    case 5:
    case 6:
        Finish(code == 5 ? 0 : static_cast<int>(value), true);
        return;
    }
    Changed();
}

// Setting finished_ keeps Run from opening another stage. On success the order matters: the
// completion text is shown first, then the game is started, and the package is removed last. On
// failure the message is built up in parts, each added only when its code range and its text
// apply.
void UpdaterDialog::Finish(int code, bool renewal) {
    finished_ = true;
    finalCode_ = code;
    if (code == 0) {
        view_.status = UpdaterString(1001);
        Changed();
        UpdLog("renovix: update complete");
        if (!outcome_.header.completionText.empty())
            presenter_.Message(QueueSink::SjisToConsole(outcome_.header.completionText), false);
        DoRestart();
        if (ctx_.selfDelete) SelfDelete();
        exitStatus_ = 0;
        return;
    }
    std::string text = ErrorText(code, static_cast<unsigned>(ctx_.lastSystemError), outcome_.header.flags,
                                 outcome_.header.requiredVersion);
    if (renewal && code >= 200 && code <= 420 && !outcome_.currentRecord.empty())
        text += "\n" + QueueSink::SjisToConsole(outcome_.currentRecord);
    // The hint's range reaches further than the record's: code 505 adds the hint but no record
    // name.
    if (renewal && code >= 200 && code <= 510 && !outcome_.header.hintText.empty())
        text += "\n" + QueueSink::SjisToConsole(outcome_.header.hintText);
    if (!outcome_.leftAsTheyAre.empty()) {
        text += "\nThese could not be put back and are left as they are:";
        for (const std::string& name : outcome_.leftAsTheyAre) text += "\n  " + name;
        text += "\nThe undo journal stays; a later run with the rights to change them finishes the undo.";
    }
    if ((code == updater::kJournalNotUndone || !outcome_.leftAsTheyAre.empty()) && !outcome_.installFolder.empty())
        text += "\n" + outcome_.installFolder + "/" + std::string(updater::kJournalFolderName);
    UpdLog("renovix: failed with code %d (system error %d)", code, ctx_.lastSystemError);
    presenter_.Message(text, true);
    // After extraction fails or is cancelled, removal is tried whatever ctx_.selfDelete says;
    // after renewal only when it is set.
    if (!renewal || ctx_.selfDelete) SelfDelete();  // the Windows 2000 restriction never applies here
    exitStatus_ = code == 1 ? 1 : 3;
}

void UpdaterDialog::DoRestart() {
    outcome_.gameLock.Release();  // the game may start now
    restart_ = RestartGame(outcome_.installFolder, outcome_.header.programName, outcome_.header.fixedArguments,
                           ctx_.restartArguments);
    if (!restart_.message.empty()) {
        UpdLog("renovix: %s", restart_.message.c_str());
        if (!restart_.started) presenter_.Message(restart_.message, true);
    }
}

void UpdaterDialog::SelfDelete() {
    if (!selfDeleteAllowed_) return;
    selfDeleted_ = DeleteOwnPackage(ctx_.packageFile);
    if (selfDeleted_) UpdLog("renovix: removed %s", ctx_.packageFile.c_str());
}

namespace {
// Borrowed pointers to the dialog and to locals of Run, so the thread must be joined before the
// stage's loop body ends.
struct WorkerArgs {
    UpdaterDialog* dialog;
    updater::UpdaterContext* ctx;
    QueueSink* sink;
    updater::RenewalOutcome* outcome;
    bool renewal;
};
uint32_t WorkerMain(void* user) {
    auto* a = static_cast<WorkerArgs*>(user);
    // The sink is passed twice because it implements both the progress and the question interface.
    // Run learns the result from the notices, not from this return value.
    int rc = a->renewal ? updater::RunRenewal(*a->ctx, *a->sink, *a->sink, *a->outcome)
                        : updater::RunSelfExtraction(*a->ctx, *a->sink);
    return static_cast<uint32_t>(rc);
}
}  // namespace

int UpdaterDialog::Run() {
    view_.state = 0;
    UpdateControls(view_);
    Changed();
    for (int stage = 0; stage < 2 && !finished_; ++stage) {
        const bool renewal = stage == 1;
        view_.state = renewal ? 2 : 1;
        UpdateControls(view_);
        Changed();
        QueueSink sink(
            [this](Event& e, bool waits) {
                std::unique_lock<std::mutex> lock(mutex_);
                // The queue gets its own copy with shared ownership: a worker released by
                // cancellation returns and drops e while the dialog may still be handling the
                // event.
                auto shared = std::make_shared<Event>(e);
                // Tickets rise by one under the lock and events leave the queue in the same order,
                // so acknowledging ticket 7 releases waits for 7 and below. The numbers run on
                // across both stages.
                const uint64_t ticket = shared->ticket = ++posted_;
                queue_.push_back(shared);
                wake_.notify_all();
                if (!waits) return;
                acked_.wait(lock, [&] { return acknowledged_ >= ticket || ctx_.cancel.load(); });
                e.answer = shared->answer;
                e.answered = shared->answered;
            },
            renewal, presenter_.AnswersUnattended());
        WorkerArgs args{this, &ctx_, &sink, &outcome_, renewal};
        zngl::CDX9SimpleThread thread;
        if (!thread.Start(WorkerMain, &args, 0, 3, renewal ? "renewal" : "extraction")) {
            view_.state = 3;
            UpdateControls(view_);
            presenter_.Message(UpdaterString(3000), true);
            return 3;
        }
        bool ended = false;
        startRenewal_ = false;
        while (!ended) {
            std::shared_ptr<Event> e;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait_for(lock, std::chrono::milliseconds(presenter_.IdleIntervalMs()),
                               [&] { return !queue_.empty() || !thread.IsRunning(); });
                // A queued event goes first, so notices left by a worker that has already returned
                // are still handled. With the mutex held, nothing can be posted between the two
                // tests. A thread's end does not signal wake_, so it is noticed after one idle
                // interval at the latest.
                if (!queue_.empty()) {
                    e = queue_.front();
                    queue_.pop_front();
                } else if (!thread.IsRunning()) {
                    ended = true;
                }
            }
            if (e == nullptr) {
                // Runs with the mutex released, so the presenter can call RequestClose from here
                // without a deadlock.
                presenter_.Idle(*this);
                continue;
            }
            if (e->kind == Event::Question) {
                // Both fields are written before acknowledged_ is raised under the mutex, so a
                // worker released by its ticket reads a finished answer.
                e->answer = presenter_.Ask(e->question, e->caption);
                e->answered = true;
            } else {
                const bool last = renewal ? (e->code == 5 || e->code == 6) : (e->code == 2 || e->code == 3);
                if (last) {
                    // The join comes before the acknowledgement below, so a last notice must be
                    // posted without waiting; otherwise worker and dialog would wait for each
                    // other.
                    thread.Wait();  // the worker returns right after its last notice
                    ended = true;
                }
                if (renewal)
                    HandleRenewal(e->code, e->value, e->name);
                else
                    HandleExtraction(e->code, e->value);
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                acknowledged_ = std::max(acknowledged_, e->ticket);
                acked_.notify_all();
            }
        }
        thread.Wait();
        {
            // Notices behind the last one handled are dropped, so the next stage cannot read them
            // as its own codes.
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.clear();
        }
        if (!renewal && !startRenewal_ && !finished_) break;
    }
    return exitStatus_;
}

bool DeleteOwnPackage(const std::string& packageFile) {
    platform::FileOps& files = platform::SystemFileOps();
    platform::FileInfo info, running;
    std::string runningPath;
    if (files.Inspect(packageFile, info) != 0 || !info.exists || !info.isRegular) return false;
    if (!platform::RunningProgramFile(runningPath, running)) return false;
    // Device and inode identify the file itself: another path to the running program matches, a
    // new file under the same name does not.
    if (running.device != info.device || running.inode != info.inode) return false;
    int fd = -1;
    if (files.OpenRead(packageFile, fd) != 0) return false;
    updater::PackageLayout layout;
    int err = 0;
    const bool hasPackage = updater::ReadPackageLayout(files, fd, layout, err) == 0;
    files.Close(fd);
    return hasPackage && files.Unlink(packageFile) == 0;
}

RestartResult RestartGame(const std::string& installFolder, const std::string& programName,
                          const std::string& fixedArguments, const std::string& restartArguments) {
    RestartResult r;
    if (installFolder.empty()) {
        r.message = "The game was not restarted: its install folder is not known.";
        return r;
    }
    // started stays false and message stays empty, which DoRestart takes as nothing to report.
    if (programName.empty()) return r;  // nothing to restart
    if (!updater::IsBareUtf8Name(programName)) {
        r.message = "The game was not restarted: its program name is refused.";
        return r;
    }
    const std::string path = installFolder + "/" + programName;
    if (!platform::IsExecutableFile(path)) {
        r.message = "The game was not restarted: " + path + " is not an executable file.";
        return r;
    }
    // The path itself becomes argv[0]. The two argument texts are split separately, so a quote
    // left open in the fixed arguments cannot swallow the restart arguments.
    std::vector<std::string> argv{path};
    for (const std::string& w : SplitArguments(fixedArguments)) argv.push_back(w);
    for (const std::string& w : SplitArguments(restartArguments)) argv.push_back(w);
    if (int e = platform::SpawnProgram(path, argv)) {
        r.message = "The game could not be started (" + path + ", system error " + std::to_string(e) + ").";
        return r;
    }
    r.started = true;
    r.message = "restarted " + path;
    return r;
}

}  // namespace renovix
