// Shared pieces of the updater tests: a private environment (config, state,
// runtime and temporary folders), a recording sink, scripted answers and a
// file layer that fails on request.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/FileOps.h"
#include "platform/Settings.h"
#include "tests/engine/TempDir.h"
#include "tools/updater/UpdateWriters.h"
#include "updater/Context.h"
#include "updater/Signature.h"

namespace updtest {

// Points every per-user folder at a fresh temporary folder for one test.
class Environment {
public:
    Environment() {
        for (const char* v : {"VEXOR_CONFIG", "VEXOR_STATE", "XDG_RUNTIME_DIR", "TMPDIR"}) {
            const char* old = std::getenv(v);
            saved_[v] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        dir_.MakeDir("config");
        dir_.MakeDir("state");
        dir_.MakeDir("run");
        dir_.MakeDir("tmp");
        setenv("VEXOR_CONFIG", (dir_ / "config").c_str(), 1);
        setenv("VEXOR_STATE", (dir_ / "state").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (dir_ / "run").c_str(), 1);
        setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
    }
    ~Environment() {
        for (auto& [k, v] : saved_) {
            if (v)
                setenv(k.c_str(), v->c_str(), 1);
            else
                unsetenv(k.c_str());
        }
    }
    const zngl::test::TempDir& dir() const { return dir_; }
    std::string Path(const std::string& rel) const { return dir_ / rel; }

    // Trusts a public key through the program's settings.
    void Trust(const updtools::KeyPair& key) const {
        std::string text;
        platform::ProgramSettings().ReadString(updater::kTrustedKeysValue, text);
        if (!text.empty()) text += ' ';
        text += updater::ToHex(key.publicKey);
        platform::ProgramSettings().WriteString(updater::kTrustedKeysValue, text);
    }

private:
    zngl::test::TempDir dir_;
    std::map<std::string, std::optional<std::string>> saved_;
};

struct Notice {
    int code;
    int64_t value;
    std::string name;
    bool waits;
    bool operator==(const Notice&) const = default;
};

class RecordingSink : public updater::IUpdateSink {
public:
    void Notify(int code, int64_t value, const std::string& recordName, bool waits) override {
        notices.push_back({code, value, recordName, waits});
        if (onNotice) onNotice(notices.back());
    }
    std::vector<int64_t> ValuesOf(int code) const {
        std::vector<int64_t> v;
        for (const Notice& n : notices)
            if (n.code == code) v.push_back(n.value);
        return v;
    }
    std::vector<Notice> notices;
    std::function<void(const Notice&)> onNotice;
};

class ScriptedQuestions : public updater::IUpdateQuestions {
public:
    bool Confirm(const std::string& text, bool icon) override {
        confirmations.push_back(text);
        confirmIcon = icon;
        return confirmAnswer;
    }
    bool KeepWaiting() override {
        ++keepWaitingAsked;
        if (onKeepWaiting) return onKeepWaiting();
        return keepWaitingAnswer;
    }
    bool Retry() override {
        ++retriesAsked;
        if (onRetry) return onRetry();
        return retryAnswer;
    }
    bool AnswersUnattended() const override { return unattended; }
    bool confirmAnswer = true, keepWaitingAnswer = false, retryAnswer = false, confirmIcon = false;
    bool unattended = false;
    std::vector<std::string> confirmations;
    int keepWaitingAsked = 0, retriesAsked = 0;
    std::function<bool()> onKeepWaiting, onRetry;
};

// Fails the n-th call (counted from 1) of one kind of operation, or every call
// of it, with an errno; counts every call. A lasting failure stays, as a
// missing right would: the same call (the same kind on a path the failed call
// named) fails every time after, and so does every change of those paths.
// Locked files and folders stand for an
// immutable file and a folder this user may not change (tests may run as
// root, where permissions stop nothing).
class FaultFileOps : public platform::FileOps {
public:
    enum Op { OpNone, OpOpen, OpCreate, OpRead, OpWrite, OpSync, OpTimes, OpLink, OpRename, OpUnlink, OpRmdir, OpMkdir,
              OpSyncDir, OpFree, OpOpenWrite, OpCheckFolder, OpMode };
    static constexpr Op kChangingOps[] = {OpCreate, OpWrite, OpSync, OpTimes, OpLink, OpRename, OpUnlink, OpRmdir,
                                          OpMkdir, OpSyncDir, OpMode};
    void FailAt(Op op, int nth, int error = EIO) {
        op_ = op;
        nth_ = nth;
        error_ = error;
    }
    void FailAlways(Op op, int error = EIO) {
        always_.insert(op);
        error_ = error;
    }
    // The n-th call of `op` fails, and from then on every call of `op`, and
    // every changing call, on a path that call named.
    void FailLasting(Op op, int nth, int error = EIO) {
        lastingOp_ = op;
        lastingNth_ = nth;
        error_ = error;
    }
    void Clear() {
        op_ = OpNone;
        always_.clear();
        lastingOp_ = OpNone;
        lastingPaths_.clear();
        lockedFiles_.clear();
        lockedFolders_.clear();
    }
    // Fails the k-th call of any kind (counted from 1); with `die`, that call
    // and every later one fail, as if the machine had stopped there.
    void FailCall(int k, bool die = false) {
        failCall_ = k;
        die_ = die;
    }
    // An immutable file: it cannot be opened for writing, renamed, linked,
    // removed or replaced.
    void LockFile(const std::string& path) { lockedFiles_.insert(path); }
    // A folder this user may not change: no name in it can be made, renamed
    // or removed.
    void LockFolder(const std::string& path) { lockedFolders_.insert(path); }
    bool triggered = false;
    int calls = 0;              // calls of every changing operation
    std::map<int, int> count;   // per kind
    uint64_t freeBytes = UINT64_MAX;
    std::vector<std::string> lastingPaths() const { return {lastingPaths_.begin(), lastingPaths_.end()}; }

    int OpenRead(const std::string& p, int& fd) override {
        return Track(Hit(OpOpen, {p}) ?: FileOps::OpenRead(p, fd), fd, p);
    }
    int OpenWrite(const std::string& p, int& fd) override {
        if (lockedFiles_.count(p)) return EPERM;
        return Track(Hit(OpOpenWrite, {p}) ?: FileOps::OpenWrite(p, fd), fd, p);
    }
    int CreateExclusive(const std::string& p, uint32_t m, int& fd) override {
        if (int e = InLocked(p)) return e;
        return Track(Hit(OpCreate, {p}) ?: FileOps::CreateExclusive(p, m, fd), fd, p);
    }
    int Read(int fd, void* b, std::size_t n, std::size_t& got) override {
        return Hit(OpRead, {PathOf(fd)}) ?: FileOps::Read(fd, b, n, got);
    }
    int ReadAt(int fd, uint64_t o, void* b, std::size_t n, std::size_t& got) override {
        return Hit(OpRead, {PathOf(fd)}) ?: FileOps::ReadAt(fd, o, b, n, got);
    }
    int Write(int fd, const void* d, std::size_t n) override {
        return Hit(OpWrite, {PathOf(fd)}) ?: FileOps::Write(fd, d, n);
    }
    // Syncs are counted and may fail, but reach no disk: no test stops the
    // machine, and thousands of real syncs only make the tests slow.
    int Sync(int fd) override { return Hit(OpSync, {PathOf(fd)}); }
    int SetMode(int fd, uint32_t m) override { return Hit(OpMode, {PathOf(fd)}) ?: FileOps::SetMode(fd, m); }
    int SetTimes(int fd, int64_t s, uint32_t ns) override {
        return Hit(OpTimes, {PathOf(fd)}) ?: FileOps::SetTimes(fd, s, ns);
    }
    int Close(int fd) override {
        paths_.erase(fd);
        return FileOps::Close(fd);
    }
    int Link(const std::string& a, const std::string& b) override {
        if (lockedFiles_.count(a)) return EPERM;
        if (int e = InLocked(b)) return e;
        return Hit(OpLink, {a, b}) ?: FileOps::Link(a, b);
    }
    int Rename(const std::string& a, const std::string& b) override {
        if (int e = InLocked(a) ?: InLocked(b)) return e;
        return Hit(OpRename, {a, b}) ?: FileOps::Rename(a, b);
    }
    int Unlink(const std::string& p) override {
        if (int e = InLocked(p)) return e;
        return Hit(OpUnlink, {p}) ?: FileOps::Unlink(p);
    }
    int RemoveDir(const std::string& p) override {
        if (int e = InLocked(p)) return e;
        return Hit(OpRmdir, {p}) ?: FileOps::RemoveDir(p);
    }
    int MakeDir(const std::string& p, uint32_t m) override {
        if (int e = InLocked(p)) return e;
        return Hit(OpMkdir, {p}) ?: FileOps::MakeDir(p, m);
    }
    int SyncDir(const std::string& p) override { return Hit(OpSyncDir, {p}); }
    int CheckFolderWritable(const std::string& p) override {
        if (lockedFolders_.count(p) || lockedFiles_.count(p)) return lockedFiles_.count(p) ? EPERM : EACCES;
        return Hit(OpCheckFolder, {p}) ?: FileOps::CheckFolderWritable(p);
    }
    int FreeSpace(const std::string& p, uint64_t& bytes) override {
        if (int e = Hit(OpFree, {p})) return e;
        if (int e = FileOps::FreeSpace(p, bytes)) return e;
        bytes = std::min(bytes, freeBytes);
        return 0;
    }

private:
    static bool IsChanging(Op op) {
        if (op == OpOpenWrite || op == OpCheckFolder) return true;
        for (Op c : kChangingOps)
            if (c == op) return true;
        return false;
    }
    // A name that is locked itself or lies directly in a locked folder.
    int InLocked(const std::string& p) const {
        if (lockedFiles_.count(p)) return EPERM;
        const std::size_t cut = p.rfind('/');
        if (cut != std::string::npos && lockedFolders_.count(p.substr(0, cut))) return EACCES;
        return 0;
    }
    int Track(int rc, int fd, const std::string& p) {
        if (rc == 0) paths_[fd] = p;
        return rc;
    }
    std::string PathOf(int fd) const {
        auto it = paths_.find(fd);
        return it == paths_.end() ? std::string() : it->second;
    }
    int Hit(Op op, std::initializer_list<std::string> paths) {
        ++calls;
        int n = ++count[op];
        if (triggered && die_) return EIO;
        if (failCall_ > 0 && calls == failCall_) {
            triggered = true;
            return EIO;
        }
        if (always_.count(op)) return error_;
        if (op == lastingOp_ && n == lastingNth_) {
            for (const std::string& p : paths)
                if (!p.empty()) lastingPaths_.insert(p);
            return error_;
        }
        if (op == lastingOp_ || IsChanging(op))
            for (const std::string& p : paths)
                if (lastingPaths_.count(p)) return error_;
        if (op != op_) return 0;
        return (nth_ < 0 || n == nth_) ? error_ : 0;
    }
    Op op_ = OpNone;
    int nth_ = 0;
    int error_ = EIO;
    int failCall_ = 0;
    std::set<int> always_;
    bool die_ = false;
    Op lastingOp_ = OpNone;
    int lastingNth_ = 0;
    std::set<std::string> lastingPaths_;
    std::set<std::string> lockedFiles_, lockedFolders_;
    std::map<int, std::string> paths_;
};

}  // namespace updtest
