/*
 * Puts new content in place of a target file by filling a temporary file in the same folder and
 * renaming it over the target. A caller runs Create, writes through fd(), then calls Commit, or
 * Prepare and Rename separately. Both paths enter the journal before the temporary file is
 * created, and an existing target is saved there before the rename. Until a rename succeeds, the
 * destructor removes the temporary file.
 */
#include "updater/ReplaceFile.h"

#include <atomic>
#include <cerrno>
#include <vector>

#include "updater/Context.h"
#include "updater/Journal.h"

namespace updater {

void FiletimeToUnix(uint64_t filetime, int64_t& seconds, uint32_t& nanoseconds) {
    constexpr uint64_t kUnixEpochSeconds = 11644473600ull;  // 1601-01-01 to 1970-01-01
    // 116444736000000015 gives 0 seconds and 1500 nanoseconds. Times before 1970 give negative
    // seconds, while the nanoseconds still count forward.
    seconds = static_cast<int64_t>(filetime / 10000000ull) - static_cast<int64_t>(kUnixEpochSeconds);
    nanoseconds = static_cast<uint32_t>(filetime % 10000000ull) * 100u;
}

NewFile::NewFile(UpdaterContext& context, Journal& journal, std::string target, uint32_t mode)
    : ctx_(context), journal_(journal), target_(std::move(target)), mode_(mode) {}

NewFile::~NewFile() {
    if (!done_) Abandon();
}

int NewFile::Create() {
    static std::atomic<unsigned> counter{0};
    const std::string folder = target_.substr(0, target_.rfind('/'));
    for (int attempt = 0; attempt < 1000; ++attempt) {
        temp_ = folder + "/.rnvx-" + std::to_string(counter++) + ".tmp";
        platform::FileInfo info;
        if (int e = ctx_.Files().Inspect(temp_, info)) return e;
        if (info.exists) continue;
        // One journal write for the temporary file and what happens to the target.
        platform::FileInfo target;
        if (int e = ctx_.Files().Inspect(target_, target)) return e;
        std::vector<Journal::Entry> entries{journal_.NewFile(temp_)};
        // An empty backup_ tells Prepare that there is no old target to save.
        backup_.clear();
        entries.push_back(target.exists ? journal_.Saved(target_, backup_) : journal_.NewFile(target_));
        if (int e = journal_.Append(entries)) return e;
        int e = ctx_.Files().CreateExclusive(temp_, 0600, fd_);
        if (e == EEXIST) continue;
        if (e) {
            fd_ = -1;
            return e;
        }
        return ctx_.Files().SetMode(fd_, mode_);
    }
    return EEXIST;
}

int NewFile::SetTime(uint64_t filetime) {
    if (filetime == 0) return 0;
    int64_t s;
    uint32_t ns;
    FiletimeToUnix(filetime, s, ns);
    return ctx_.Files().SetTimes(fd_, s, ns);
}

int NewFile::Sync() {
    if (int e = ctx_.Files().Sync(fd_)) return e;
    synced_ = true;
    return 0;
}

int NewFile::Prepare() {
    if (prepared_) return 0;
    platform::FileOps& files = ctx_.Files();
    if (fd_ >= 0) {
        if (!synced_)
            if (int e = Sync()) return e;
        int e = files.Close(fd_);
        // Cleared before the close result is checked, so neither a retry nor Abandon closes the
        // descriptor a second time.
        fd_ = -1;
        if (e) return e;
    }
    if (!backup_.empty())
        if (int e = journal_.SaveFile(target_, backup_)) return e;
    prepared_ = true;
    return 0;
}

int NewFile::Rename() {
    if (int e = ctx_.Files().Rename(temp_, target_)) return e;
    // Set only on success: after a failed rename the temporary file remains for another try or for
    // Abandon.
    done_ = true;
    return 0;
}

int NewFile::Commit(int& stage) {
    stage = 1;
    if (int e = Prepare()) return e;
    stage = 2;
    return Rename();
}

void NewFile::Abandon() {
    if (fd_ >= 0) ctx_.Files().Close(fd_);
    fd_ = -1;
    if (!temp_.empty() && !done_) ctx_.Files().Unlink(temp_);
    done_ = true;
}

}  // namespace updater
