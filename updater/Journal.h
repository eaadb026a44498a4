// The undo journal of one renewal, kept in <install>/.renovix-journal/ (0700).
// Before each change a line saying what is about to change is appended and
// synced; a file about to be replaced, deleted or moved over is first
// hard-linked into the folder (copied where links are refused). Playing the
// journal back in reverse undoes every change.
//
// Every undo step sets its path to the state the line recorded and keeps what
// it restores from (a saved copy is linked or copied back, never moved), so
// the whole journal may be played again at any time: after a crash during a
// playback, or after a playback that could not undo every step.
//
// Lines: "<kind> <hex field> ..." with kinds
//   mark <text>                what follows belongs to this step (for the log)
//   new <path>                 a file that is about to be created (undo: unlink)
//   dir <path>                 a folder about to be created (undo: rmdir)
//   save <path> <backup>       a file saved before it changes (undo: put the copy back)
//   rmdir <path> <mode>        a folder about to be removed (undo: mkdir)
//   set <store> <name> <kind> [<value>]   a settings value before it changes
// where <path> is relative to the install folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/FileOps.h"

namespace updater {

class Journal {
public:
    Journal(platform::FileOps& files, std::string installFolder);
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    std::string Folder() const;
    bool Exists() const;
    // Makes the folder and its journal file. 0 or errno.
    int Begin();
    bool Active() const { return fd_ >= 0; }

    // One change's lines, appended and synced together before the change.
    // Paths are native paths inside the install folder.
    struct Entry {
        std::string line;
    };
    Entry NewFile(const std::string& native) const;
    Entry NewFolder(const std::string& native) const;
    Entry RemovedFolder(const std::string& native, uint32_t mode) const;
    // A save entry names a fresh backup; SaveFile then makes the backup.
    Entry Saved(const std::string& native, std::string& backup);
    Entry Setting(const std::string& storeFile, const std::string& valueName) const;
    int Append(const std::vector<Entry>& entries);
    // Links (or copies) `native` to the backup named by Saved. 0 or errno.
    int SaveFile(const std::string& native, const std::string& backup);

    // Names the step whose lines come next; written with the next Append.
    void Mark(const std::string& text);

    // Plays the journal back in reverse, going on past a step that cannot be
    // undone, then removes it when every path is back as it was. 0, or the
    // errno of the first failure: the journal then stays for a later run and
    // `left` names what is not back (paths relative to the install folder,
    // settings as "<store file>: <name>", the journal folder itself when only
    // it could not be removed).
    int Rollback(std::vector<std::string>* left = nullptr);
    // Commits a successful run: the journal file goes first, then the saved
    // copies. 0, or errno when the journal file could not be removed (the run
    // is then still undoable).
    int Finish();

private:
    std::string Relative(const std::string& native) const;
    int Undo(const std::vector<std::string>& fields);
    int RestoreSaved(const std::string& path, const std::string& backupName);
    int RemoveFolder();

    platform::FileOps& files_;
    std::string install_;
    int fd_ = -1;
    int nextBackup_ = 0;
    std::string pendingMark_;
};

}  // namespace updater
