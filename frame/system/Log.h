// CErrLogFile: the program log "Vexor.log". Starts with "Opend\n", every entry
// follows the local time "%02d/%02d %02d:%02d:%02d\t", and it ends with "Close\n".
//
// The program opens it in the user's state folder (platform::StateFolder()), never in
// its data folder. Entries may come from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "frame/text/FormatText.h"

// Local time of a log entry.
struct LogTime {
    int month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

class CErrLogFile {
public:
    CErrLogFile();
    ~CErrLogFile();
    CErrLogFile(const CErrLogFile&) = delete;
    CErrLogFile& operator=(const CErrLogFile&) = delete;

    // Creates (truncates) "Vexor.log" in `folder` (native path), falling back to
    // `fallbackFolder` when that fails, and writes "Opend\n". True when a file is open.
    bool Open(const std::string& folder, const std::string& fallbackFolder);
    // Writes "Close\n" and closes; nothing when not open.
    void Close();
    bool IsOpen() const;
    // Native path of the open file ("" when closed).
    std::string GetPath() const;
    bool UsedFallback() const { return usedFallback_; }

    // Appends one time-stamped entry (the text carries its own newline).
    // Dropped while the log is not open.
    void Write(const char* text);
    // printf-style convenience over FormatText (same conversions).
    template <class... Args>
    void Writef(const char* format, const Args&... args) {
        if (!IsOpen()) return;  // dropped without being formatted
        Write(FormatToString(format, args...).c_str());
    }
    // Writes the system's message text for an error code (errno values; 0
    // takes the calling thread's last error) as an entry.
    void WriteSystemError(int code);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool usedFallback_ = false;
};

// The log file's name for the next Open ("Vexor.log" by default; the updater
// writes "Renovix.log"). Call before opening.
void SetLogFileName(const std::string& name);

// The one program log. Usable before it is opened (entries are then dropped).
CErrLogFile& GetErrLog();

// Source of the local time (tests inject a fixed clock); null restores the system's.
using LogTimeSource = LogTime (*)();
void SetLogTimeSource(LogTimeSource source);
// The entry prefix for a time: "MM/DD hh:mm:ss\t".
std::string FormatLogTimePrefix(const LogTime& t);
