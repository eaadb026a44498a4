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
    bool confirmAnswer = true, keepWaitingAnswer = false, retryAnswer = false, confirmIcon = false;
    std::vector<std::string> confirmations;
    int keepWaitingAsked = 0, retriesAsked = 0;
    std::function<bool()> onKeepWaiting, onRetry;
};

// Fails the n-th call (counted from 1) of one kind of operation, or every call
// of it, with an errno; counts every call.
class FaultFileOps : public platform::FileOps {
public:
    enum Op { OpNone, OpOpen, OpCreate, OpRead, OpWrite, OpSync, OpTimes, OpLink, OpRename, OpUnlink, OpRmdir, OpMkdir, OpSyncDir, OpFree };
    void FailAt(Op op, int nth, int error = EIO) {
        op_ = op;
        nth_ = nth;
        error_ = error;
    }
    void FailAlways(Op op, int error = EIO) {
        always_.insert(op);
        error_ = error;
    }
    void Clear() {
        op_ = OpNone;
        always_.clear();
    }
    // Fails the k-th call of any kind (counted from 1); with `die`, that call
    // and every later one fail, as if the machine had stopped there.
    void FailCall(int k, bool die = false) {
        failCall_ = k;
        die_ = die;
    }
    bool triggered = false;
    int calls = 0;              // calls of every changing operation
    std::map<int, int> count;   // per kind
    uint64_t freeBytes = UINT64_MAX;

    int OpenRead(const std::string& p, int& fd) override { return Hit(OpOpen) ?: FileOps::OpenRead(p, fd); }
    int CreateExclusive(const std::string& p, uint32_t m, int& fd) override {
        return Hit(OpCreate) ?: FileOps::CreateExclusive(p, m, fd);
    }
    int Read(int fd, void* b, std::size_t n, std::size_t& got) override {
        return Hit(OpRead) ?: FileOps::Read(fd, b, n, got);
    }
    int ReadAt(int fd, uint64_t o, void* b, std::size_t n, std::size_t& got) override {
        return Hit(OpRead) ?: FileOps::ReadAt(fd, o, b, n, got);
    }
    int Write(int fd, const void* d, std::size_t n) override { return Hit(OpWrite) ?: FileOps::Write(fd, d, n); }
    int Sync(int fd) override { return Hit(OpSync) ?: FileOps::Sync(fd); }
    int SetTimes(int fd, int64_t s, uint32_t ns) override { return Hit(OpTimes) ?: FileOps::SetTimes(fd, s, ns); }
    int Link(const std::string& a, const std::string& b) override { return Hit(OpLink) ?: FileOps::Link(a, b); }
    int Rename(const std::string& a, const std::string& b) override {
        return Hit(OpRename) ?: FileOps::Rename(a, b);
    }
    int Unlink(const std::string& p) override { return Hit(OpUnlink) ?: FileOps::Unlink(p); }
    int RemoveDir(const std::string& p) override { return Hit(OpRmdir) ?: FileOps::RemoveDir(p); }
    int MakeDir(const std::string& p, uint32_t m) override { return Hit(OpMkdir) ?: FileOps::MakeDir(p, m); }
    int SyncDir(const std::string& p) override { return Hit(OpSyncDir) ?: FileOps::SyncDir(p); }
    int FreeSpace(const std::string& p, uint64_t& bytes) override {
        if (int e = Hit(OpFree)) return e;
        if (int e = FileOps::FreeSpace(p, bytes)) return e;
        bytes = std::min(bytes, freeBytes);
        return 0;
    }

private:
    int Hit(Op op) {
        ++calls;
        int n = ++count[op];
        if (triggered && die_) return EIO;
        if (failCall_ > 0 && calls == failCall_) {
            triggered = true;
            return EIO;
        }
        if (always_.count(op)) return error_;
        if (op != op_) return 0;
        return (nth_ < 0 || n == nth_) ? error_ : 0;
    }
    Op op_ = OpNone;
    int nth_ = 0;
    int error_ = EIO;
    int failCall_ = 0;
    std::set<int> always_;
    bool die_ = false;
};

}  // namespace updtest
