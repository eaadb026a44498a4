// The updater's dialog, apart from drawing: its states (0 starting, 1
// extracting, 2 renewing, 3 a worker could not be made), the two worker threads
// run one after the other, their progress codes turned into texts and bar
// positions, the final messages and the restart. A presenter shows what it says
// (a console presenter here; a window one shows the same view).
//
// Workers post their notices to a locked queue; a notice that waits blocks its
// worker on a condition variable until the dialog has shown it, or until the
// run is being cancelled. No thread is ever terminated: every worker is joined.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "updater/Context.h"
#include "updater/Renewal.h"

namespace renovix {

struct DialogView {
    int state = 0;
    std::string status;       // text 1002
    std::string file;         // text 1003 (Shift-JIS from the package, as it came)
    std::string overallText;  // text 1004
    std::string fileText;     // text 1005
    int overall = 0;          // bar 1000
    int filePercent = 0;      // bar 1001
    bool overallShown = true, fileShown = false;
    bool cancelEnabled = false;
    bool operator==(const DialogView&) const = default;
};

// Applies the state's control table to a view.
void UpdateControls(DialogView& view);

// The error text of a code: the message, then "(code:system error)".
std::string ErrorText(int code, unsigned systemError, uint16_t flags, uint32_t requiredVersion);
// The required version of code 605 as the flags write it ("" for none).
std::string RequiredVersionText(uint16_t flags, uint32_t version);

class UpdaterDialog;

class IDialogPresenter {
public:
    virtual ~IDialogPresenter() = default;
    virtual void Show(const DialogView& view) = 0;
    // A message (UTF-8); returns once the user has seen it.
    virtual void Message(const std::string& text, bool error) = 0;
    // A yes/no question (UTF-8); true for yes.
    virtual bool Ask(const std::string& text, const std::string& caption) = 0;
    // Called on the dialog's thread at least every IdleIntervalMs while it
    // waits for its workers (a window handles its input and redraws here).
    virtual void Idle(UpdaterDialog& /*dialog*/) {}
    virtual int IdleIntervalMs() const { return 100; }
    // True when the answers are given without a person (see IUpdateQuestions).
    virtual bool AnswersUnattended() const { return false; }
};

struct RestartResult {
    bool started = false;
    std::string message;  // why not, or what failed
};

class UpdaterDialog {
public:
    UpdaterDialog(updater::UpdaterContext& context, IDialogPresenter& presenter);
    ~UpdaterDialog();

    // Runs both steps to the end. Returns the exit status: 0 updated, 1
    // cancelled or declined, 3 failed.
    int Run();

    // The cancel button (works while extracting only).
    void PressCancel();
    // A close request or a termination signal: cancels in any state.
    void RequestClose();
    // True once the run is being cancelled (cancel, close request or signal).
    bool CancelRequested() const { return ctx_.cancel.load(); }

    const DialogView& View() const { return view_; }
    const updater::RenewalOutcome& Outcome() const { return outcome_; }
    int FinalCode() const { return finalCode_; }
    const RestartResult& Restart() const { return restart_; }
    bool SelfDeleted() const { return selfDeleted_; }

    // The program file the restart starts: tests point it elsewhere.
    void SetSelfDeleteAllowed(bool allowed) { selfDeleteAllowed_ = allowed; }

    struct Event;

private:
    void HandleExtraction(int code, int64_t value);
    void HandleRenewal(int code, int64_t value, const std::string& name);
    void Finish(int code, bool renewal);
    void DoRestart();
    void SelfDelete();
    void Changed();

    updater::UpdaterContext& ctx_;
    IDialogPresenter& presenter_;
    DialogView view_;
    updater::RenewalOutcome outcome_;
    std::mutex mutex_;
    std::condition_variable wake_;   // the dialog: a new event
    std::condition_variable acked_;  // the workers: an acknowledgement
    std::deque<std::shared_ptr<Event>> queue_;
    uint64_t posted_ = 0, acknowledged_ = 0;
    bool finished_ = false;
    int finalCode_ = 0;
    int exitStatus_ = 0;
    RestartResult restart_;
    bool selfDeleted_ = false;
    bool selfDeleteAllowed_ = true;
    bool startRenewal_ = false;
};

// Self-deletion: unlinks the program file only when it carries a package
// trailer, is a regular file and is still the running program.
bool DeleteOwnPackage(const std::string& packageFile);

// Starts the game: install folder + program file name, with the fixed and the
// restart arguments split into words. No shell is involved.
RestartResult RestartGame(const std::string& installFolder, const std::string& programName,
                          const std::string& fixedArguments, const std::string& restartArguments);

}  // namespace renovix
