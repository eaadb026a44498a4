/*
 * Keeps one log file behind a mutex and appends time-stamped entries to it. Open, Close, IsOpen,
 * GetPath and Write lock the mutex themselves, and it is not recursive, so none of them may be
 * called with it held. Writef and WriteSystemError end in Write, which builds the whole entry
 * before locking, so entries from several threads do not mix. The file name is read at Open and
 * the clock at each Write.
 */
#include "frame/system/Log.h"

#include "platform/Folders.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

namespace {

std::string g_logName = "Vexor.log";  // set once at start, before the log opens

LogTime SystemLocalTime() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    // The _r form fills the caller's own tm, so threads logging at once share no result buffer.
    // tm_mon counts from 0.
    localtime_r(&now, &tm);
    LogTime t;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    return t;
}

LogTimeSource g_timeSource = nullptr;

}  // namespace

struct CErrLogFile::Impl {
    std::mutex lock;
    std::FILE* file = nullptr;
    std::string path;
};

CErrLogFile::CErrLogFile() : impl_(std::make_unique<Impl>()) {}

CErrLogFile::~CErrLogFile() { Close(); }

bool CErrLogFile::Open(const std::string& folder, const std::string& fallbackFolder) {
    // Has to come before the lock, since Close takes the same mutex.
    Close();
    std::lock_guard<std::mutex> lock(impl_->lock);
    usedFallback_ = false;
    auto tryOpen = [this](const std::string& dir) {
        if (dir.empty()) return false;
        std::string path = platform::JoinPath(dir, g_logName);
        impl_->file = std::fopen(path.c_str(), "wb");
        if (impl_->file) impl_->path = path;
        return impl_->file != nullptr;
    };
    // Only the fallback folder is created on demand; fopen fails when the first one is missing.
    if (!tryOpen(folder)) {
        if (fallbackFolder.empty() || !platform::CreateDirectories(fallbackFolder) || !tryOpen(fallbackFolder)) {
            return false;
        }
        usedFallback_ = true;
    }
    std::fputs("Opend\n", impl_->file);
    std::fflush(impl_->file);
    return true;
}

void CErrLogFile::Close() {
    std::lock_guard<std::mutex> lock(impl_->lock);
    if (!impl_->file) return;
    std::fputs("Close\n", impl_->file);
    std::fclose(impl_->file);
    impl_->file = nullptr;
    impl_->path.clear();
}

bool CErrLogFile::IsOpen() const {
    std::lock_guard<std::mutex> lock(impl_->lock);
    return impl_->file != nullptr;
}

std::string CErrLogFile::GetPath() const {
    std::lock_guard<std::mutex> lock(impl_->lock);
    return impl_->path;
}

void CErrLogFile::Write(const char* text) {
    if (!text || !IsOpen()) return;
    LogTime t = g_timeSource ? g_timeSource() : SystemLocalTime();
    std::string line = FormatLogTimePrefix(t);
    line += text;
    std::lock_guard<std::mutex> lock(impl_->lock);
    // Checked again because another thread may have closed the log after IsOpen released the
    // mutex.
    if (!impl_->file) return;
    std::fwrite(line.data(), 1, line.size(), impl_->file);
    std::fflush(impl_->file);  // the log must survive a crash
}

void CErrLogFile::WriteSystemError(int code) {
    if (code == 0) code = errno;
    char buf[256];
    // The text may lie outside buf, so the returned pointer is logged.
    const char* msg = strerror_r(code, buf, sizeof buf);  // GNU form: returns the text
    Writef("%s\n", msg);
}

CErrLogFile& GetErrLog() {
    // Built on the first call; at exit its destructor closes a log that is still open.
    static CErrLogFile log;
    return log;
}

void SetLogTimeSource(LogTimeSource source) { g_timeSource = source; }

std::string FormatLogTimePrefix(const LogTime& t) {
    // 5 March, 09:07:02 gives "03/05 09:07:02" and a tab.
    return FormatToString("%02d/%02d %02d:%02d:%02d\t", t.month, t.day, t.hour, t.minute, t.second);
}

// An empty name restores the default; a log already open keeps its file.
void SetLogFileName(const std::string& name) { g_logName = name.empty() ? std::string("Vexor.log") : name; }
