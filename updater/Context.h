// What the updater's two steps (self-extraction, renewal) share: the run's
// settings, the sink that receives progress codes and the questions put to the
// user. Both steps run on the caller's thread and never touch a window.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/Clock.h"
#include "platform/FileOps.h"

namespace updater {

// Result codes shared by both steps (0 is success).
inline constexpr int kCancelled = 1;
inline constexpr int kUnsignedPackage = 108;       // unsigned, untrusted key or bad signature
inline constexpr int kJournalNotUndone = 608;      // an interrupted update could not be undone
inline constexpr int kNoDiskSpace = 700;

struct UpdaterContext {
    std::string workFolder;        // private folder made by MakePrivateWorkFolder
    std::string installInfoPath;   // switch "i", or found by the renewal
    std::string restartArguments;  // switch "a"
    std::string packageFile;       // the file carrying the package (the program itself)
    std::string packageFolder;     // its folder
    int lastSystemError = 0;       // errno of the last failed step
    bool selfDelete = false;       // set by the patch data
    bool windows2000 = false;      // set by the patch data
    bool allowUnsigned = false;    // set only by an explicit user option
    std::string instanceLockPath;  // the game's instance lock (DefaultInstanceLockPath by default)
    std::atomic<bool> cancel{false};
    platform::FileOps* files = &platform::SystemFileOps();
    // The pause between two tries at replacing a locked file (tests count it instead of
    // sleeping: the steps run on a worker thread, which the virtual clock leaves alone).
    void (*pause)(uint32_t ms) = &platform::SleepMs;

    UpdaterContext();
    platform::FileOps& Files() const { return *files; }
};

// Receives the progress codes of one step. A notice with `waits` set returns
// only once the receiver has shown it (or the run is being cancelled).
class IUpdateSink {
public:
    virtual ~IUpdateSink() = default;
    virtual void Notify(int code, int64_t value, const std::string& recordName, bool waits) = 0;
};

// Questions the renewal asks; each returns true for "yes".
class IUpdateQuestions {
public:
    virtual ~IUpdateQuestions() = default;
    // The patch's confirmation text; `questionIcon` from its style field.
    virtual bool Confirm(const std::string& text, bool questionIcon) = 0;
    // The game is still running: keep waiting for it?
    virtual bool KeepWaiting() = 0;
    // Replacing a file failed: try again?
    virtual bool Retry() = 0;
    // True when no one answers (a fixed answer): a question that would be
    // asked again and again is then asked a bounded number of times.
    virtual bool AnswersUnattended() const { return false; }
};

// True when the file system holding `folder` has more than `size` bytes free
// for this user.
bool HasFreeDiskSpace(const UpdaterContext& context, const std::string& folder, uint64_t size);

// Makes a fresh private folder (mode 0700) inside `base`, or inside the
// temporary folder when `base` is empty. 0 or errno.
int MakePrivateWorkFolder(platform::FileOps& files, const std::string& base, std::string& made);
// Removes a folder and everything in it (never following symbolic links).
int RemoveTree(platform::FileOps& files, const std::string& path);

// One line of the updater's log (the program log), printf-style.
void UpdLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace updater
