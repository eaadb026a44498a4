#include "updater/Journal.h"

#include <cerrno>
#include <set>

#include "platform/Settings.h"
#include "updater/Context.h"
#include "updater/Names.h"
#include "updater/Signature.h"

namespace updater {

namespace {
std::string Hex(const std::string& s) {
    return ToHex({reinterpret_cast<const uint8_t*>(s.data()), s.size()});
}
bool Unhex(const std::string& hex, std::string& out) {
    if (hex.size() % 2) return false;
    out.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int v = 0;
        for (int k = 0; k < 2; ++k) {
            char c = hex[i + k];
            int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
            if (d < 0) return false;
            v = v * 16 + d;
        }
        out.push_back(static_cast<char>(v));
    }
    return true;
}
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> f;
    std::size_t pos = 0;
    while (pos <= line.size()) {
        std::size_t end = line.find(' ', pos);
        if (end == std::string::npos) end = line.size();
        f.push_back(line.substr(pos, end - pos));
        pos = end + 1;
    }
    return f;
}
constexpr const char* kJournalFile = "journal";

// Copies a file (keeping its permission bits) to a new name.
int CopyFile(platform::FileOps& files, const std::string& from, const std::string& to) {
    platform::FileInfo info;
    if (int e = files.Inspect(from, info)) return e;
    int in = -1, out = -1;
    if (int e = files.OpenRead(from, in)) return e;
    int rc = files.CreateExclusive(to, 0600, out);
    if (rc == 0) rc = files.SetMode(out, info.mode);
    std::vector<uint8_t> buf(1 << 16);
    while (rc == 0) {
        std::size_t got = 0;
        if ((rc = files.Read(in, buf.data(), buf.size(), got)) != 0 || got == 0) break;
        rc = files.Write(out, buf.data(), got);
    }
    if (rc == 0 && out >= 0) rc = files.Sync(out);
    files.Close(in);
    if (out >= 0) files.Close(out);
    return rc;
}
}  // namespace

Journal::Journal(platform::FileOps& files, std::string installFolder)
    : files_(files), install_(std::move(installFolder)) {}

Journal::~Journal() {
    if (fd_ >= 0) files_.Close(fd_);
}

std::string Journal::Folder() const { return install_ + "/" + std::string(kJournalFolderName); }

bool Journal::Exists() const {
    platform::FileInfo info;
    return files_.Inspect(Folder(), info) == 0 && info.exists;
}

int Journal::Begin() {
    if (int e = files_.MakeDir(Folder(), 0700)) return e;
    if (int e = files_.CreateExclusive(Folder() + "/" + kJournalFile, 0600, fd_)) {
        fd_ = -1;
        files_.RemoveDir(Folder());
        return e;
    }
    if (int e = files_.SyncDir(install_)) {
        files_.Close(fd_);
        fd_ = -1;
        RemoveFolder();
        return e;
    }
    return 0;
}

std::string Journal::Relative(const std::string& native) const {
    return native.size() > install_.size() ? native.substr(install_.size() + 1) : std::string();
}

Journal::Entry Journal::NewFile(const std::string& native) const { return {"new " + Hex(Relative(native))}; }
Journal::Entry Journal::NewFolder(const std::string& native) const { return {"dir " + Hex(Relative(native))}; }
Journal::Entry Journal::RemovedFolder(const std::string& native, uint32_t mode) const {
    return {"rmdir " + Hex(Relative(native)) + " " + std::to_string(mode)};
}
Journal::Entry Journal::Saved(const std::string& native, std::string& backup) {
    backup = "b" + std::to_string(nextBackup_++);
    return {"save " + Hex(Relative(native)) + " " + backup};
}

Journal::Entry Journal::Setting(const std::string& storeFile, const std::string& name) const {
    platform::SettingsStore store(storeFile);
    std::string line = "set " + Hex(storeFile) + " " + Hex(name) + " ";
    auto kind = store.KindOf(name);
    if (!kind) return {line + "absent"};
    switch (*kind) {
    case platform::SettingKind::Dword: {
        uint32_t v = 0;
        store.ReadDword(name, v);
        return {line + "dword " + std::to_string(v)};
    }
    case platform::SettingKind::String: {
        std::string v;
        store.ReadString(name, v);
        return {line + "string " + Hex(v)};
    }
    case platform::SettingKind::Binary: {
        std::vector<uint8_t> v;
        store.ReadBinary(name, v);
        return {line + "binary " + ToHex(v)};
    }
    }
    return {line + "absent"};
}

void Journal::Mark(const std::string& text) { pendingMark_ = "mark " + Hex(text) + "\n"; }

int Journal::Append(const std::vector<Entry>& entries) {
    if (fd_ < 0) return EBADF;
    std::string text = pendingMark_;
    for (const Entry& e : entries) text += e.line + "\n";
    if (int e = files_.Write(fd_, text.data(), text.size())) return e;
    if (int e = files_.Sync(fd_)) return e;
    pendingMark_.clear();
    return 0;
}

int Journal::SaveFile(const std::string& native, const std::string& backup) {
    const std::string to = Folder() + "/" + backup;
    int rc = files_.Link(native, to);
    if (rc == EXDEV || rc == EPERM || rc == EMLINK || rc == ENOTSUP) rc = CopyFile(files_, native, to);
    return rc;
}

// Puts a saved copy back at its path, keeping the copy: linked (else copied)
// to a temporary name beside the path, then renamed over it.
int Journal::RestoreSaved(const std::string& path, const std::string& backupName) {
    const std::string backup = Folder() + "/" + backupName;
    platform::FileInfo saved, now;
    if (int e = files_.Inspect(backup, saved)) return e;
    if (!saved.exists) return 0;  // never saved: the file was not changed yet
    if (int e = files_.Inspect(path, now)) return e;
    if (now.exists && now.device == saved.device && now.inode == saved.inode) return 0;  // already back
    const std::string temp = path.substr(0, path.rfind('/')) + "/.rnvx-undo-" + backupName + ".tmp";
    files_.Unlink(temp);  // left by an interrupted playback, or absent
    int rc = files_.Link(backup, temp);
    if (rc != 0) rc = CopyFile(files_, backup, temp);
    if (rc == 0) rc = files_.Rename(temp, path);
    if (rc != 0) files_.Unlink(temp);
    return rc;
}

int Journal::Undo(const std::vector<std::string>& f) {
    if (f.size() < 2) return 0;  // a line cut by a crash: its change never started
    if (f[0] == "mark") return 0;
    std::string rel;
    if (!Unhex(f[1], rel)) return EINVAL;
    const std::string path = install_ + "/" + rel;
    platform::FileInfo info;
    if (f[0] == "new") {
        if (int e = files_.Inspect(path, info)) return e;
        return info.exists && !info.isDirectory ? files_.Unlink(path) : 0;
    }
    if (f[0] == "dir") {
        if (int e = files_.Inspect(path, info)) return e;
        return info.exists ? files_.RemoveDir(path) : 0;
    }
    if (f[0] == "save" && f.size() == 3) {
        if (f[2].empty() || f[2].find('/') != std::string::npos || f[2] == "." || f[2] == "..") return EINVAL;
        return RestoreSaved(path, f[2]);
    }
    if (f[0] == "rmdir" && f.size() == 3) {
        if (int e = files_.Inspect(path, info)) return e;
        return info.exists ? 0 : files_.MakeDir(path, static_cast<uint32_t>(std::stoul(f[2]) & 07777));
    }
    if (f[0] == "set" && f.size() >= 4) {
        std::string name;
        if (!Unhex(f[2], name)) return EINVAL;
        platform::SettingsStore store(rel);  // the store's file is kept whole
        bool ok = false;
        if (f[3] == "absent") {
            ok = store.Delete(name);
        } else if (f[3] == "dword" && f.size() == 5) {
            ok = store.WriteDword(name, static_cast<uint32_t>(std::stoul(f[4])));
        } else if (f[3] == "string") {
            std::string v;
            ok = Unhex(f.size() == 5 ? f[4] : "", v) && store.WriteString(name, v);
        } else if (f[3] == "binary") {
            std::string v;
            ok = Unhex(f.size() == 5 ? f[4] : "", v) &&
                 store.WriteBinary(name, {reinterpret_cast<const uint8_t*>(v.data()), v.size()});
        }
        return ok ? 0 : EIO;
    }
    return EINVAL;
}

int Journal::Rollback(std::vector<std::string>* left) {
    if (fd_ >= 0) {
        files_.Close(fd_);
        fd_ = -1;
    }
    int in = -1;
    if (int e = files_.OpenRead(Folder() + "/" + kJournalFile, in)) {
        // Missing: the folder was made and its first line never written, or
        // every line was undone and only the folder was left.
        if (e == ENOENT) e = RemoveFolder();
        if (e != 0 && left) left->push_back(std::string(kJournalFolderName));
        return e;
    }
    std::string text;
    std::vector<char> buf(1 << 16);
    int rc = 0;
    for (;;) {
        std::size_t got = 0;
        if ((rc = files_.Read(in, buf.data(), buf.size(), got)) != 0 || got == 0) break;
        text.append(buf.data(), got);
    }
    files_.Close(in);
    if (rc) {
        if (left) left->push_back(std::string(kJournalFolderName));
        return rc;
    }
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) break;  // a cut last line: its change never started
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    // What each line sets back: a path, or a settings value. A line's undo
    // puts its key in the state from before that line's change, whatever the
    // later lines did, so a key is back as it was once its earliest line has
    // been undone; a failed later line of the same key then no longer matters.
    std::vector<std::vector<std::string>> fields;
    std::vector<std::string> keys;
    for (const std::string& line : lines) {
        fields.push_back(Fields(line));
        const std::vector<std::string>& f = fields.back();
        std::string key;
        if (f.size() >= 2 && f[0] != "mark") key = f[0] == "set" && f.size() >= 3 ? "set " + f[1] + " " + f[2] : f[1];
        keys.push_back(key);
    }
    std::vector<bool> failed(lines.size(), false);
    int first = 0;
    // Marks name the step whose lines follow them; each step is logged once
    // the lines after its mark have been played.
    bool stepFailed = false;
    auto logStep = [&](const std::string& hexText) {
        std::string text;
        if (!Unhex(hexText, text)) text = "?";
        UpdLog(stepFailed ? "journal: not wholly undone: %s" : "journal: undone: %s", text.c_str());
        stepFailed = false;
    };
    for (std::size_t i = lines.size(); i-- > 0;) {
        const std::vector<std::string>& f = fields[i];
        if (f.size() >= 2 && f[0] == "mark") {
            logStep(f[1]);
            continue;
        }
        if (int e = Undo(f)) {
            UpdLog("journal: cannot undo \"%s\" (system error %d); going on", lines[i].c_str(), e);
            failed[i] = true;
            stepFailed = true;
            if (first == 0) first = e;
        }
    }
    // Removing the journal file ends a playback; the saved copies go afterwards.
    auto removeJournal = [&] {
        int e = files_.Unlink(Folder() + "/" + kJournalFile);
        return e == 0 || e == ENOENT ? RemoveFolder() : e;
    };
    if (first == 0) {
        const int e = removeJournal();
        if (e != 0) {
            UpdLog("journal: everything is undone but %s cannot be removed (system error %d)", Folder().c_str(), e);
            if (left) left->push_back(std::string(kJournalFolderName));
        }
        return e;
    }
    std::vector<std::string> notBack;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (keys[i].empty() || !seen.insert(keys[i]).second || !failed[i]) continue;  // only a key's earliest line
        const std::vector<std::string>& f = fields[i];
        std::string shown;
        if (f[0] == "set") {
            std::string store, name;
            Unhex(f[1], store);
            Unhex(f[2], name);
            shown = store + ": " + name;
        } else if (!Unhex(f[1], shown)) {
            shown = f[1];
        }
        notBack.push_back(shown);
    }
    if (notBack.empty()) {
        // Only later lines of keys already back failed: every path is as it
        // was; the journal can go.
        if (removeJournal() == 0) return 0;
        notBack.push_back(std::string(kJournalFolderName));
    }
    for (const std::string& n : notBack) UpdLog("journal: left as it is: %s", n.c_str());
    UpdLog("journal: the journal stays in %s for a later run", Folder().c_str());
    if (left) left->insert(left->end(), notBack.begin(), notBack.end());
    return first;
}

int Journal::RemoveFolder() { return RemoveTree(files_, Folder()); }

int Journal::Finish() {
    if (fd_ >= 0) {
        files_.Close(fd_);
        fd_ = -1;
    }
    // Removing the journal file commits the update; the saved copies left
    // behind are only cleaned up (a folder without a journal undoes nothing).
    if (int e = files_.Unlink(Folder() + "/" + kJournalFile)) return e;
    if (int e = RemoveFolder()) UpdLog("journal: saved copies left in %s (system error %d)", Folder().c_str(), e);
    return 0;
}

}  // namespace updater
