/*
 * Applies one patch to an installed game as a single transaction. Run reads the patch data, asks
 * for confirmation, compares the installed version and waits for the game's lock. It then checks
 * that the files, folders and settings involved can be changed, before it applies the file
 * records, the registry records and the new version, in that order. The journal opened before the
 * first change lets a later failure or cancel be rolled back, and a journal left by an interrupted
 * run is undone first. Steps return 0 or an error code, while the context and the outcome carry
 * the last system error, the current record and the game lock between them.
 */
#include "updater/Renewal.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/GamePath.h"
#include "platform/Clock.h"
#include "platform/TextCodec.h"
#include "updater/Delta.h"
#include "updater/Journal.h"
#include "updater/Names.h"
#include "updater/ReplaceFile.h"
#include "updater/SelfExtraction.h"
#include "updater/VersionRecord.h"

namespace updater {

namespace {

constexpr uint32_t kWaitStepMs = 500;
// Counted from the last answer, not from the start of the wait.
constexpr uint32_t kAskEveryMs = 10000;
constexpr uint32_t kRetryPauseMs = 3000;
constexpr int kUnattendedTries = 20;  // replacing a file, when no one answers the retry question
constexpr std::size_t kExtractPiece = 10u << 20;  // record data is copied in pieces of at most 10 MiB

// An Inspect error counts as "not there", so callers cannot tell an unreadable path from an absent
// one.
bool FileExists(platform::FileOps& files, const std::string& path) {
    platform::FileInfo info;
    return files.Inspect(path, info) == 0 && info.exists && info.isRegular;
}

}  // namespace

// The company and product names come from the patch, so they are compared, ignoring case, with the
// program's own key before any settings are handed out. On 601 the caller's `key` is left as it
// was.
int OpenInstallKey(const PatchHeader& header, platform::SettingsStore& key) {
    const std::string wanted = "Software\\" + header.companyName + "\\" + header.productName;
    if (!zngl::EqualsIgnoringCase(wanted, platform::kProgramSettingsKey)) {
        UpdLog("renewal: refused install key \"%s\": only the game's own key may be changed", wanted.c_str());
        return 601;
    }
    key = platform::ProgramSettings();
    return 0;
}

// The package folder wins when it holds the install-info file named by the patch; otherwise the
// folder is read from the settings. Returns 0, 601 or 603, and `folder` is set only on 0.
int GetInstallFolder(const UpdaterContext& ctx, const PatchHeader& header, std::string& folder) {
    if (!header.installInfoName.empty() && !ctx.packageFolder.empty() &&
        FileExists(ctx.Files(), ctx.packageFolder + "/" + header.installInfoName)) {
        folder = ctx.packageFolder;
        return 0;
    }
    // The empty store is a placeholder that OpenInstallKey replaces. The call also comes before
    // the numbered branch, which does not use `key`, so a patch for another key gets 601 there
    // too.
    platform::SettingsStore key("");
    if (int rc = OpenInstallKey(header, key)) return rc;
    std::string value;
    bool ok;
    if (header.flags & kFlagNumberedValue) {
        ok = platform::SettingsStore::ForKey(std::string(platform::kProgramSettingsKey) + "\\Install")
                 .ReadString("InstallInfo", value);
    } else {
        ok = IsAcceptableValueName(header.installFolderValue) && key.ReadString(header.installFolderValue, value);
    }
    while (value.size() > 1 && (value.back() == '/' || value.back() == '\\')) value.pop_back();
    // Trailing separators are gone by now: "/opt/game//" has become "/opt/game", while a lone "/"
    // is kept. MakeFolders relies on this, as it compares path lengths with the install folder.
    platform::FileInfo info;
    // The order matters: the emptiness test guards value[0]. Only an absolute path to an existing
    // folder passes, so a value such as "C:\Game" ends in 603.
    if (!ok || value.empty() || value[0] != '/' || ctx.Files().Inspect(value, info) != 0 || !info.isDirectory) {
        UpdLog("renewal: the install folder cannot be found");
        return 603;
    }
    folder = value;
    return 0;
}

namespace {

// The state of one run. It keeps references to the context, sink, questions and outcome, so these
// must outlive it.
class Renewal {
public:
    Renewal(UpdaterContext& c, IUpdateSink& s, IUpdateQuestions& q, RenewalOutcome& o)
        : ctx_(c), files_(c.Files()), sink_(s), questions_(q), out_(o) {}
    // The patch file stays open for the whole run because the pre-pass only located the record
    // data; WriteRecordData reads it later through this descriptor.
    ~Renewal() {
        if (patchFd_ >= 0) files_.Close(patchFd_);
    }

    int Run();

private:
    // Logs the failure with the current record's name and hands `code` back, so callers can write
    // `return Fail(...)`. With err 0 the last system error is kept as it was, and that is the one
    // logged.
    int Fail(int code, const char* what, int err = 0) {
        if (err) ctx_.lastSystemError = err;
        // The record's name as UTF-8 for the log (bytes that do not decode shown as U+FFFD).
        const std::string name = platform::SjisToUtf8(out_.currentRecord);
        UpdLog("renewal: %s%s%s (code %d, system error %d)", name.c_str(), name.empty() ? "" : ": ", what, code,
               ctx_.lastSystemError);
        return code;
    }
    const PatchHeader& H() const { return data_.header; }
    int CheckVersion();
    int Compare(uint32_t installed) const;
    int WaitForGameExit();
    int ApplyFileRecords();
    int ApplyFileRecord(const PatchFileRecord& rec, int number);
    int ApplyRegistryRecords();
    int WriteVersion();
    int MakeFolders(const std::string& native);
    int WriteRecordData(const PatchFileRecord& rec, int fd);
    int CopyInto(const std::string& from, int fd);
    int RemoveFile(const std::string& native, int failCode);
    int CheckChangeable();
    int CheckRecord(const PatchFileRecord& rec);
    int CanChange(const std::string& native);
    int CanWriteIn(std::string folder);
    int CanRemoveFolder(const std::string& native);
    // Gives the program file 0755 so that it can be started, and other files 0644. It matters only
    // for a target that does not exist yet, since a replaced file keeps its own mode. An empty
    // program name matches nothing.
    uint32_t NewFileMode(const PatchFileRecord& rec) const {
        return (!H().programName.empty() && zngl::EqualsIgnoringCase(DisplayName(rec.first), H().programName)) ? 0755
                                                                                                               : 0644;
    }
    void Rollback();

    UpdaterContext& ctx_;
    platform::FileOps& files_;
    IUpdateSink& sink_;
    IUpdateQuestions& questions_;
    RenewalOutcome& out_;
    PatchData data_;
    int patchFd_ = -1;
    // Null when the patch changes nothing. WriteVersion and Rollback test for that; the record
    // steps need no test, because having a record is enough for Run to create the journal.
    std::unique_ptr<Journal> journal_;
    // True when the version is kept in an install-info file instead of the program's settings. Run
    // sets it before CheckVersion, and WriteVersion and CheckChangeable follow it too.
    bool iniMode_ = false;
};

// With the ordered flag the code tells the direction: for a required 120, an installed 110 gives
// 605 and 130 gives 606. Without the flag both give 604.
int Renewal::Compare(uint32_t installed) const {
    const uint32_t required = H().requiredVersion;
    if (H().flags & kFlagOrderedCheck) {
        if (installed < required) return 605;
        if (installed > required) return 606;
        return 0;
    }
    return installed == required ? 0 : 604;
}

// A version record holds two numbers, and the header flag picks which one is compared.
// WriteVersion uses the same flag, so both work on the same number.
int Renewal::CheckVersion() {
    const bool select2 = (H().flags & kFlagSelectSecond) != 0;
    uint32_t a = 0, b = 0;
    if (iniMode_) {
        if (ctx_.installInfoPath.empty()) return 602;
        CMMORPGBaseVersionInfo::Read(platform::SettingsStore(ctx_.installInfoPath), H().versionKey,
                                     (H().flags & kFlagPair16) != 0, a, b);
        return Compare(select2 ? b : a);
    }
    // Here a required version of 0 means "no check". The install-info branch above has no such
    // exception and compares with 0 like any other number.
    if (H().requiredVersion == 0) return 0;
    platform::SettingsStore key("");
    if (int rc = OpenInstallKey(H(), key)) return rc;
    if (H().flags & kFlagNumberedValue) {
        platform::SettingsStore pl = platform::SettingsStore::ForKey(std::string(platform::kProgramSettingsKey) + "\\PL");
        uint32_t v = 0;
        // A missing numbered value is an error of its own and is not taken as version 0.
        if (!pl.ReadDword(std::to_string(H().versionValueNumber), v)) return 603;
        return Compare(v);
    }
    CMMORPGBaseVersionInfo::Read(key, H().versionKey, (H().flags & kFlagPair16) != 0, a, b);
    return Compare(select2 ? b : a);
}

// The mutex name only decides whether to wait and appears in the log; what is taken is the lock at
// instanceLockPath. Once acquired, it stays in the outcome beyond this call, so it covers the
// changes that follow. A lock error ends the wait with 0, and the update goes on without the lock.
int Renewal::WaitForGameExit() {
    if (H().mutexName.empty()) return 0;
    UpdLog("renewal: waiting for the game (%s) through %s", H().mutexName.c_str(), ctx_.instanceLockPath.c_str());
    uint32_t since = platform::NowMs();
    platform::SleepMs(kWaitStepMs);
    for (;;) {
        if (ctx_.cancel.load()) return kCancelled;
        platform::LockResult r = out_.gameLock.Acquire(ctx_.instanceLockPath);
        if (r == platform::LockResult::Acquired) return 0;
        if (r == platform::LockResult::Error) {
            UpdLog("renewal: the game's instance lock cannot be taken; going on");
            return 0;
        }
        if (platform::NowMs() - since > kAskEveryMs) {
            if (!questions_.KeepWaiting()) return kCancelled;
            // Restarted after the answer, so the time the question stood open does not count
            // towards the next one.
            since = platform::NowMs();
        }
        platform::SleepMs(kWaitStepMs);
    }
}

int Renewal::MakeFolders(const std::string& native) {
    // Every missing folder between the install folder and the file's own folder.
    const std::string parent = native.substr(0, native.rfind('/'));
    std::vector<std::string> missing;
    std::string walk = parent;
    // Climbs from the file's own folder until one exists or the install folder is reached, so
    // `missing` runs from deepest to shallowest. With only /g present, /g/a/b/c.txt gives /g/a/b,
    // then /g/a. Comparing lengths is enough because the resolved name lies below the install
    // folder.
    while (walk.size() > out_.installFolder.size()) {
        platform::FileInfo info;
        if (int e = files_.Inspect(walk, info)) return e;
        if (info.exists) {
            if (!info.isDirectory) return ENOTDIR;
            break;
        }
        missing.push_back(walk);
        walk = walk.substr(0, walk.rfind('/'));
    }
    if (missing.empty()) return 0;
    std::vector<Journal::Entry> entries;
    // Reversed so that a parent comes before its child. All the entries are appended before the
    // first MakeDir, so an interruption between two folders leaves none unrecorded.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) entries.push_back(journal_->NewFolder(*it));
    if (int e = journal_->Append(entries)) return e;
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        if (int e = files_.MakeDir(*it, 0755)) return e;
    return 0;
}

// Copies a record's data from the patch data file into fd: 0, 306 or 307.
int Renewal::WriteRecordData(const PatchFileRecord& rec, int fd) {
    // A 25 MiB record is copied as 10, 10 and 5 MiB. With a data size of 0 the buffer is empty,
    // the loop does not run and the file stays empty.
    std::vector<uint8_t> buf(std::min<std::size_t>(rec.dataSize, kExtractPiece));
    for (uint64_t done = 0; done < rec.dataSize;) {
        const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(buf.size(), rec.dataSize - done));
        std::size_t got = 0;
        if (int e = files_.ReadAt(patchFd_, rec.dataOffset + done, buf.data(), n, got)) return Fail(306, "read failed", e);
        // The pre-pass checked this range against the file's length, so a short read means the
        // file no longer matches what was checked.
        if (got != n) return Fail(306, "the record data is cut short", EIO);
        if (int e = files_.Write(fd, buf.data(), n)) return Fail(307, "write failed", e);
        done += n;
    }
    return 0;
}

// Returns 0 or an errno value and leaves `fd` open for its owner. A read of 0 bytes is the end of
// the file and leaves rc at 0.
int Renewal::CopyInto(const std::string& from, int fd) {
    int in = -1;
    if (int e = files_.OpenRead(from, in)) return e;
    std::vector<uint8_t> buf(1 << 16);
    int rc = 0;
    for (;;) {
        std::size_t got = 0;
        if ((rc = files_.Read(in, buf.data(), buf.size(), got)) != 0 || got == 0) break;
        if ((rc = files_.Write(fd, buf.data(), got)) != 0) break;
    }
    files_.Close(in);
    return rc;
}

// Deletes a file after saving it in the journal; absent is fine. 0 or errno.
int Renewal::RemoveFile(const std::string& native, int) {
    platform::FileInfo info;
    if (int e = files_.Inspect(native, info)) return e;
    if (!info.exists) return 0;
    // Folders are refused here; they go through kOpRemoveFolder, which has its own journal entry.
    if (info.isDirectory) return EISDIR;
    std::string backup;
    // The order protects the undo: first the journal entry, then the saved copy, and only then the
    // unlink. Unlinking earlier could lose the file if the run stopped in between.
    if (int e = journal_->Append({journal_->Saved(native, backup)})) return e;
    if (int e = journal_->SaveFile(native, backup)) return e;
    return files_.Unlink(native);
}

// Applies one record; `number` counts from 1. Names are resolved again although CheckRecord did
// so, because earlier records may have changed the folders on the way.
int Renewal::ApplyFileRecord(const PatchFileRecord& rec, int number) {
    // Set before anything can fail, since Fail and the final notification take the record's name
    // from here.
    out_.currentRecord = rec.first;
    const uint16_t op = SelectedOperation(rec.flags);
    journal_->Mark("record " + std::to_string(number) + ": " + DisplayName(rec.first));
    std::string target, second;
    if (int e = ResolveInstallName(files_, out_.installFolder, rec.first, target))
        return Fail(303, "refused name (a link or a name outside the install folder)", e);
    if (op == kOpRename || op == kOpMove || op == kOpCopy)
        if (int e = ResolveInstallName(files_, out_.installFolder, rec.second, second))
            return Fail(303, "refused second name", e);
    sink_.Notify(1, number, rec.first, true);
    platform::FileInfo info;
    if (int e = files_.Inspect(target, info)) return Fail(312, "cannot inspect the target", e);

    switch (op) {
    case kOpWrite:
    case kOpReplace: {
        // The one difference between the two operations: a replace needs an existing target, a
        // write creates a missing one.
        if (op == kOpReplace && !info.exists) return Fail(311, "the file to replace does not exist", ENOENT);
        if (info.exists && !info.isRegular) return Fail(312, "the target is not a file", EISDIR);
        sink_.Notify(2, 20, rec.first, false);
        sink_.Notify(2, 40, rec.first, false);
        if (int e = MakeFolders(target)) return Fail(309, "a folder on the way cannot be created", e);
        sink_.Notify(2, 60, rec.first, false);
        // Asked after MakeFolders, so the folder whose space is measured exists.
        if (!HasFreeDiskSpace(ctx_, target.substr(0, target.rfind('/')), rec.dataSize))
            return Fail(kNoDiskSpace, "not enough disk space");
        // The data goes to a temporary file and reaches the target only through the rename, so
        // until then the old content stays in place. An existing target passes its mode on to the
        // new file.
        NewFile file(ctx_, *journal_, target, info.exists ? info.mode : NewFileMode(rec));
        if (int e = file.Create()) return Fail(305, "the temporary file cannot be created", e);
        if (int rc = WriteRecordData(rec, file.fd())) return rc;
        // Must follow the writing, as each write would set the modification time anew.
        if (int e = file.SetTime(rec.filetime)) return Fail(312, "the file time cannot be set", e);
        if (int e = file.Prepare()) return Fail(307, "the new file cannot be completed", e);
        // A locked target: ask again after each pause; with no one to answer,
        // give up after a bounded number of tries as if the answer were No.
        const int most = questions_.AnswersUnattended() ? kUnattendedTries : 0;
        for (int tries = 1;; ++tries) {
            const int e = file.Rename();
            if (e == 0) break;
            ctx_.lastSystemError = e;
            if (most > 0 && tries >= most) return Fail(310, "replacing the file failed at every try", e);
            ctx_.pause(kRetryPauseMs);
            // A cancel seen after the pause ends like a No, with 310 and not kCancelled; Run rolls
            // back in both cases.
            if (ctx_.cancel.load() || !questions_.Retry()) return Fail(310, "replacing the file failed", e);
        }
        sink_.Notify(2, 80, rec.first, false);
        break;
    }
    case kOpDelete:
        sink_.Notify(2, 50, rec.first, false);
        if (int e = RemoveFile(target, 312)) return Fail(312, "the file cannot be deleted", e);
        break;
    case kOpRemoveFolder: {
        sink_.Notify(2, 50, rec.first, false);
        // A folder that is already gone counts as removed, as an absent file does for kOpDelete.
        if (!info.exists) break;
        if (!info.isDirectory) return Fail(312, "not a folder", ENOTDIR);
        std::vector<std::string> names;
        // Only an empty folder is removed. Its contents must have been deleted by earlier records,
        // so the order of records in the patch matters.
        if (int e = files_.List(target, names)) return Fail(312, "the folder cannot be read", e);
        if (!names.empty()) return Fail(312, "the folder is not empty", ENOTEMPTY);
        if (int e = journal_->Append({journal_->RemovedFolder(target, info.mode)})) return Fail(312, "journal", e);
        if (int e = files_.RemoveDir(target)) return Fail(312, "the folder cannot be removed", e);
        break;
    }
    case kOpRename:
    case kOpMove: {
        // Rename and move differ in their error code and in that only a move creates missing
        // folders for the destination.
        const int code = op == kOpRename ? 312 : 313;
        if (op == kOpMove)
            if (int e = MakeFolders(second)) return Fail(309, "a folder on the way cannot be created", e);
        sink_.Notify(2, 50, rec.first, false);
        if (!info.exists || !info.isRegular) return Fail(code, "the file to move does not exist", ENOENT);
        // A file already at the destination is saved in the journal before it goes, so a rollback
        // can bring it back.
        if (int e = RemoveFile(second, code)) return Fail(code, "the destination cannot be deleted", e);
        std::string backup;
        // Both halves are recorded together before the rename: the destination as new, the source
        // as saved. An undo then knows which file to take away and which to restore.
        if (int e = journal_->Append({journal_->NewFile(second), journal_->Saved(target, backup)}))
            return Fail(code, "journal", e);
        if (int e = journal_->SaveFile(target, backup)) return Fail(code, "the file cannot be saved", e);
        if (int e = files_.Rename(target, second)) return Fail(code, "the file cannot be moved", e);
        break;
    }
    case kOpCopy: {
        if (int e = MakeFolders(second)) return Fail(309, "a folder on the way cannot be created", e);
        sink_.Notify(2, 50, rec.first, false);
        if (!info.exists || !info.isRegular) return Fail(314, "the file to copy does not exist", ENOENT);
        platform::FileInfo dest;
        files_.Inspect(second, dest);
        if (dest.exists && !dest.isRegular) return Fail(314, "the destination is not a file", EISDIR);
        // A copy over an existing file keeps that file's mode; a new one takes the mode of its
        // source.
        NewFile file(ctx_, *journal_, second, dest.exists ? dest.mode : info.mode);
        if (int e = file.Create()) return Fail(314, "the copy cannot be created", e);
        if (int e = CopyInto(target, file.fd())) return Fail(314, "the copy cannot be written", e);
        int stage = 0;
        if (int e = file.Commit(stage)) return Fail(314, "the copy cannot be put in place", e);
        break;
    }
    case kOpDelta: {
        // With the skip flag a missing target is no error, and the record still reports 100
        // percent. Without it the delta is tried and ApplyDeltaFile decides.
        if (!info.exists && (rec.flags & kOpSkipMissing)) {
            UpdLog("renewal: %s: missing, delta skipped", rec.first.c_str());
            break;
        }
        // The delta goes to the private work folder, then is applied from there.
        const std::string deltaPath = ctx_.workFolder + "/delta-" + std::to_string(number) + ".dat";
        // A file left by an earlier run would make the exclusive creation below fail.
        files_.Unlink(deltaPath);
        int fd = -1;
        if (int e = files_.CreateExclusive(deltaPath, 0600, fd)) return Fail(305, "the delta file cannot be created", e);
        int rc = WriteRecordData(rec, fd);
        // Closed before ApplyDeltaFile, which opens the delta by its path.
        files_.Close(fd);
        if (rc == 0) {
            rc = ApplyDeltaFile(ctx_, *journal_, target, deltaPath,
                                [&](int pct) { sink_.Notify(2, pct, rec.first, false); });
            // Logged only here because WriteRecordData has already logged its own failure.
            if (rc) Fail(rc, "the delta patch failed");
        }
        // Reached on success and on failure, so the work folder keeps no delta file.
        files_.Unlink(deltaPath);
        if (rc) return rc;
        break;
    }
    default:
        return Fail(304, "no operation flag");
    }
    sink_.Notify(2, 100, rec.first, true);
    return 0;
}

int Renewal::ApplyFileRecords() {
    for (std::size_t i = 0; i < data_.files.size(); ++i) {
        // Checked between records, so a cancel does not normally cut a record in half; the records
        // already applied are undone by Run.
        if (ctx_.cancel.load()) return kCancelled;
        const PatchFileRecord& rec = data_.files[i];
        if (int rc = ApplyFileRecord(rec, static_cast<int>(i + 1))) return rc;
        UpdLog("renewal: record %zu of %zu applied: %s (operation 0x%02x)", i + 1, data_.files.size(),
               DisplayName(rec.first).c_str(), SelectedOperation(rec.flags));
    }
    return 0;
}

int Renewal::ApplyRegistryRecords() {
    if (data_.registry.empty()) return 0;
    sink_.Notify(4, 0, out_.currentRecord, true);
    for (std::size_t i = 0; i < data_.registry.size(); ++i) {
        const PatchRegistryRecord& rec = data_.registry[i];
        if (ctx_.cancel.load()) return kCancelled;
        const std::string label = "registry record " + std::to_string(i + 1) + ": " +
                                  (rec.subkey.empty() ? "" : rec.subkey + "\\") + rec.valueName;
        journal_->Mark(label);
        platform::SettingsStore key("");
        // `key` is not used afterwards; the call is made for its 601, which stops a patch that
        // names another install key.
        if (int rc = OpenInstallKey(H(), key)) return rc;
        std::string keyPath(platform::kProgramSettingsKey);
        if (!rec.subkey.empty()) keyPath += "\\" + rec.subkey;
        platform::SettingsStore store = platform::SettingsStore::ForKey(keyPath);
        // Either bit 0x01 or 0x04 means "set" and anything else means "delete": flags 0x04 write
        // the value, flags 0x02 remove it. CheckChangeable uses the same mask to choose its error
        // code.
        const bool set = (rec.flags & 0x05) != 0;
        // The entry must come before the change, so that the journal knows of the setting when it
        // has to be undone.
        if (int e = journal_->Append({journal_->Setting(store.FilePath(), rec.valueName)}))
            return Fail(set ? 507 : 510, "journal", e);
        if (set) {
            // Type 1 is written as text; every other type is written as a 32-bit number.
            const bool ok = rec.type == 1 ? store.WriteString(rec.valueName, rec.text)
                                          : store.WriteDword(rec.valueName, rec.dword);
            if (!ok) return Fail(507, "the value cannot be written");
        } else if (!store.Delete(rec.valueName)) {
            return Fail(510, "the value cannot be deleted");
        }
        UpdLog("renewal: %s applied", label.c_str());
    }
    return 0;
}

int Renewal::WriteVersion() {
    if (journal_) journal_->Mark("the new version");
    const bool select2 = (H().flags & kFlagSelectSecond) != 0;
    const bool pair16 = (H().flags & kFlagPair16) != 0;
    auto writeRecord = [&](platform::SettingsStore& store) {
        uint32_t a = 0, b = 0;
        // Both numbers are read first so that the one not selected survives. With 5 and 7 stored,
        // the second selected and a new version of 9, the record becomes 5 and 9.
        CMMORPGBaseVersionInfo::Read(store, H().versionKey, pair16, a, b);
        (select2 ? b : a) = H().newVersion;
        if (journal_) {
            if (journal_->Append({journal_->Setting(store.FilePath(), std::string(kVersionValueName))})) return 607;
        }
        return CMMORPGBaseVersionInfo::Write(store, H().versionKey, pair16, a, b) ? 0 : 607;
    };
    // An install-info file is written even when the new version is 0; below, 0 means "leave the
    // version alone".
    if (iniMode_) {
        if (ctx_.installInfoPath.empty()) return 602;
        platform::SettingsStore ini(ctx_.installInfoPath);
        return writeRecord(ini);
    }
    if (H().newVersion == 0) return 0;
    platform::SettingsStore key("");
    if (int rc = OpenInstallKey(H(), key)) return rc;
    if (H().flags & kFlagNumberedValue) {
        platform::SettingsStore pl = platform::SettingsStore::ForKey(std::string(platform::kProgramSettingsKey) + "\\PL");
        const std::string name = std::to_string(H().versionValueNumber);
        if (journal_ && journal_->Append({journal_->Setting(pl.FilePath(), name)})) return 607;
        return pl.WriteDword(name, H().newVersion) ? 0 : 607;
    }
    return writeRecord(key);
}

// Without a journal nothing was changed, so there is nothing to undo. If the undo fails, the
// journal stays in place and the next run finds it and tries again.
void Renewal::Rollback() {
    if (!journal_) return;
    const int e = journal_->Rollback(&out_.leftAsTheyAre);
    if (e == 0) {
        UpdLog("renewal: every change undone");
        return;
    }
    UpdLog("renewal: %zu of the changes could not be undone (system error %d); the journal stays in %s",
           out_.leftAsTheyAre.size(), e, journal_->Folder().c_str());
}

// The nearest folder on the way to `folder` that exists can take new names.
int Renewal::CanWriteIn(std::string folder) {
    // MakeFolders can create the missing levels, so the nearest existing one is what counts: for
    // /g/a/b with only /g present, /g is tested. The climb stops before the root and gives ENOENT.
    for (;;) {
        platform::FileInfo info;
        if (int e = files_.Inspect(folder, info)) return e;
        if (info.exists) return info.isDirectory ? files_.CheckFolderWritable(folder) : ENOTDIR;
        const std::size_t cut = folder.rfind('/');
        if (cut == std::string::npos || cut == 0) return ENOENT;
        folder.resize(cut);
    }
}

// A file that is there (or not) can be replaced, created or removed: an
// existing one opens for writing and its folder takes new names. The file's
// own permission bits do not stop a rename over it or an unlink, an immutable
// file or a read-only file system does.
int Renewal::CanChange(const std::string& native) {
    platform::FileInfo info;
    if (int e = files_.Inspect(native, info)) return e;
    if (info.exists && info.isRegular) {
        // The file is opened and closed without writing. EACCES and ETXTBSY (a program that is
        // running) are let through, because new content arrives by a rename, which needs rights on
        // the folder and not on the file.
        int fd = -1;
        const int e = files_.OpenWrite(native, fd);
        if (e == 0)
            files_.Close(fd);
        else if (e != EACCES && e != ETXTBSY)
            return e;
    }
    return CanWriteIn(native.substr(0, native.rfind('/')));
}

int Renewal::CanRemoveFolder(const std::string& native) {
    platform::FileInfo info;
    if (int e = files_.Inspect(native, info)) return e;
    if (!info.exists || !info.isDirectory) return 0;  // the record itself says what is wrong
    const int e = files_.CheckFolderWritable(native);
    // EACCES is accepted since removing a folder needs write permission in its parent, which is
    // tested next. Other errors, such as a read-only file system, stop the update.
    if (e != 0 && e != EACCES) return e;
    return CanWriteIn(native.substr(0, native.rfind('/')));
}

// Looks at the folders as they are before the first record. A missing target is therefore no error
// here, as an earlier record may create it; ApplyFileRecord reports what is really absent.
int Renewal::CheckRecord(const PatchFileRecord& rec) {
    const uint16_t op = SelectedOperation(rec.flags);
    std::string target, second;
    if (int e = ResolveInstallName(files_, out_.installFolder, rec.first, target))
        return Fail(303, "refused name (a link or a name outside the install folder)", e);
    if (op == kOpRename || op == kOpMove || op == kOpCopy)
        if (int e = ResolveInstallName(files_, out_.installFolder, rec.second, second))
            return Fail(303, "refused second name", e);
    int code = 0, e = 0;
    switch (op) {
    case kOpWrite:
    case kOpReplace:
        code = 305;
        e = CanChange(target);
        break;
    case kOpDelta:
        code = 401;
        e = CanChange(target);
        break;
    case kOpDelete:
        code = 312;
        e = CanChange(target);
        break;
    case kOpRemoveFolder:
        code = 312;
        e = CanRemoveFolder(target);
        break;
    case kOpRename:
    case kOpMove:
        code = op == kOpRename ? 312 : 313;
        e = CanChange(target);
        if (e == 0) e = CanChange(second);
        break;
    case kOpCopy:
        code = 314;
        // Only the destination is tested, because the source of a copy is just read.
        e = CanChange(second);
        break;
    // A record without an operation passes here and gets its 304 from ApplyFileRecord.
    default:
        break;
    }
    return e ? Fail(code, "cannot be changed: nothing was done", e) : 0;
}

// Before the first change: every file and folder the update touches must be
// changeable, else the update is refused with nothing done.
int Renewal::CheckChangeable() {
    if (int e = files_.CheckFolderWritable(out_.installFolder))
        return Fail(309, "the install folder cannot be changed: nothing was done", e);
    for (const PatchFileRecord& rec : data_.files) {
        out_.currentRecord = rec.first;
        if (int rc = CheckRecord(rec)) return rc;
    }
    // Cleared so that a settings file failure below is not logged under the last file record's
    // name.
    out_.currentRecord.clear();
    auto store = [&](const std::string& file, int code) {
        const int e = CanChange(file);
        return e ? Fail(code, ("the settings file " + file + " cannot be changed: nothing was done").c_str(), e) : 0;
    };
    for (const PatchRegistryRecord& rec : data_.registry) {
        std::string keyPath(platform::kProgramSettingsKey);
        if (!rec.subkey.empty()) keyPath += "\\" + rec.subkey;
        if (int rc = store(platform::SettingsStore::ForKey(keyPath).FilePath(), (rec.flags & 0x05) ? 507 : 510))
            return rc;
    }
    // From here on the choice mirrors WriteVersion: the install-info file, no file at all, the
    // numbered value's file or the program's settings. A change to one must be made in the other.
    if (iniMode_) return ctx_.installInfoPath.empty() ? 0 : store(ctx_.installInfoPath, 607);
    if (H().newVersion == 0) return 0;
    if (H().flags & kFlagNumberedValue)
        return store(platform::SettingsStore::ForKey(std::string(platform::kProgramSettingsKey) + "\\PL").FilePath(), 607);
    return store(platform::ProgramSettings().FilePath(), 607);
}

int Renewal::Run() {
    const std::string patchPath = ctx_.workFolder + "/" + kPatchDataName;
    if (int e = files_.OpenRead(patchPath, patchFd_)) {
        // Keeps the destructor from closing a descriptor that was not opened.
        patchFd_ = -1;
        return Fail(200, "the patch data file cannot be opened", e);
    }
    PatchReadError error;
    if (int rc = ReadPatchData(files_, patchFd_, data_, error)) {
        out_.currentRecord = error.recordName;
        ctx_.lastSystemError = error.systemError;
        UpdLog("renewal: %s: offset %llu: %s (code %d)", patchPath.c_str(),
               static_cast<unsigned long long>(error.offset), error.reason.c_str(), rc);
        // Handed out on failure too, so the caller has whatever header fields were read.
        out_.header = data_.header;
        return rc;
    }
    out_.header = data_.header;
    out_.recordCount = static_cast<int>(data_.files.size());
    ctx_.selfDelete = (H().flags & kFlagSelfDelete) != 0;
    ctx_.windows2000 = (H().flags & kFlagWindows2000) != 0;
    // A path already set by the caller takes precedence over the one built from the package
    // folder.
    if (!H().installInfoName.empty() && ctx_.installInfoPath.empty() && !ctx_.packageFolder.empty())
        ctx_.installInfoPath = ctx_.packageFolder + "/" + H().installInfoName;
    UpdLog("renewal: %d file records, %d registry records, flags 0x%04x, version %u to %u", out_.recordCount,
           static_cast<int>(data_.registry.size()), H().flags, H().requiredVersion, H().newVersion);

    if (!H().confirmationText.empty() && !questions_.Confirm(H().confirmationText, H().confirmationStyle != 0))
        return Fail(kCancelled, "the user declined");

    iniMode_ = !H().installInfoName.empty() || !ctx_.installInfoPath.empty();
    // No usable install-info file yet, so it is looked for in the install folder. 601 is passed on
    // as it is, and other failures to find the folder become 603.
    if (iniMode_ && !FileExists(files_, ctx_.installInfoPath)) {
        std::string folder;
        if (int rc = GetInstallFolder(ctx_, H(), folder)) return Fail(rc == 601 ? 601 : 603, "no install folder");
        const std::string path = folder + "/" + H().installInfoName;
        if (H().installInfoName.empty() || !FileExists(files_, path)) return Fail(602, "no install-info file");
        ctx_.installInfoPath = path;
    }
    // Done before the wait, so a patch for the wrong version is refused without making the user
    // close the game.
    if (int rc = CheckVersion()) return Fail(rc, "version check failed");
    if (int rc = WaitForGameExit()) return Fail(rc, "not waiting for the game");

    // Install-info mode counts as a change even without records, since WriteVersion writes that
    // file in any case. When this is false, no install folder is needed and no journal is made.
    const bool changes = !data_.files.empty() || !data_.registry.empty() || H().newVersion != 0 || iniMode_;
    if (changes) {
        if (int rc = GetInstallFolder(ctx_, H(), out_.installFolder)) return Fail(rc, "no install folder");
        journal_ = std::make_unique<Journal>(files_, out_.installFolder);
        // A journal already present belongs to a run that did not finish. It must be undone before
        // this run begins its own, or the two sets of changes would mix.
        if (journal_->Exists()) {
            UpdLog("renewal: undoing an interrupted update");
            if (int e = journal_->Rollback(&out_.leftAsTheyAre))
                return Fail(kJournalNotUndone, "the interrupted update cannot be undone", e);
        }
        // Before Begin, so a refusal returns without a journal and needs no rollback.
        if (int rc = CheckChangeable()) return rc;
        if (int e = journal_->Begin()) return Fail(309, "the journal folder cannot be made", e);
    }
    int rc = 0;
    sink_.Notify(0, out_.recordCount, "", true);
    rc = ApplyFileRecords();
    if (rc == 0) {
        sink_.Notify(3, 0, out_.currentRecord, true);
        rc = ApplyRegistryRecords();
    }
    // The version comes last, so it is raised only after every record has succeeded.
    if (rc == 0 && (rc = WriteVersion()) != 0) Fail(rc, "the new version cannot be written");
    // The last point at which a cancel counts; after Finish the update stands.
    if (rc == 0 && ctx_.cancel.load()) rc = kCancelled;
    if (rc == 0 && journal_) {
        // A failed Finish is treated like any failed step: rc becomes 607 and the changes are
        // rolled back below.
        if (int e = journal_->Finish()) rc = Fail(607, "the update cannot be committed", e);
    }
    if (rc != 0) {
        if (rc == kCancelled) UpdLog("renewal: cancelled");
        Rollback();
        return rc;
    }
    UpdLog("renewal: done");
    return 0;
}

}  // namespace

int RunRenewal(UpdaterContext& context, IUpdateSink& sink, IUpdateQuestions& questions, RenewalOutcome& outcome) {
    UpdLog("renewal: start in %s", context.workFolder.c_str());
    // The temporary object ends with this statement, so the patch file is closed before the final
    // notification goes out.
    int rc = Renewal(context, sink, questions, outcome).Run();
    outcome.code = rc;
    if (rc != 0) {
        // On failure the game may start again at once. On success the lock is left in the outcome,
        // and the caller decides how long to hold it.
        outcome.gameLock.Release();
        sink.Notify(6, rc, outcome.currentRecord, false);
    } else {
        sink.Notify(5, 0, outcome.currentRecord, false);
    }
    return rc;
}

}  // namespace updater
