// Atomic replacement of an installed file: new content goes to a unique
// temporary file in the target's own folder, is synced, gets its time and is
// renamed over the target, so the target is always the old or the new file.
// Every step is recorded in the journal before it happens.
#pragma once

#include <cstdint>
#include <string>

namespace updater {

class Journal;
struct UpdaterContext;

// FILETIME (100 ns units since 1601, UTC) to seconds and nanoseconds since 1970.
void FiletimeToUnix(uint64_t filetime, int64_t& seconds, uint32_t& nanoseconds);

class NewFile {
public:
    // `mode` is the permission the new file gets.
    NewFile(UpdaterContext& context, Journal& journal, std::string target, uint32_t mode);
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Creates the temporary file. 0 or errno.
    int Create();
    int fd() const { return fd_; }
    const std::string& TempPath() const { return temp_; }
    // Sets the last write time (FILETIME; 0 leaves it). 0 or errno.
    int SetTime(uint64_t filetime);
    // Syncs the temporary file's data. 0 or errno.
    int Sync();
    // Syncs (unless done) and closes the temporary file and saves the existing target in the
    // journal. 0 or errno.
    int Prepare();
    // Renames the temporary file over the target. 0 or errno; may be retried.
    int Rename();
    // Prepare then Rename; `stage` says which failed (1 or 2).
    int Commit(int& stage);
    // Drops the temporary file.
    void Abandon();

private:
    UpdaterContext& ctx_;
    Journal& journal_;
    std::string target_, temp_, backup_;
    uint32_t mode_;
    int fd_ = -1;
    bool prepared_ = false, done_ = false, synced_ = false;
};

}  // namespace updater
