/*
 * Saves a finished battle as one flat binary file. The caller picks a slot with TakeReplaySlot,
 * and WriteReplayFile then streams the set-up, the rows of both logs and the final tick through a
 * sink, in that fixed order. The default sink forwards to the engine file system and holds one
 * open handle, so one replay is written at a time. A write that fails midway ends in Discard, a
 * complete one in Close.
 */
#include "battle/commands/ReplayFile.h"

#include <string>

#include "battle/commands/CommandLog.h"
#include "battle/setup/BattleSetup.h"
#include "engine/FileSystem.h"
#include "engine/System.h"
#include "frame/text/FormatText.h"
#include "frame/system/Log.h"
#include "frame/system/Paths.h"

namespace {

class EngineReplaySink final : public IReplaySink {
public:
    int Open(const char* path) override {
        fs_ = FileSystem();
        if (!fs_) return zngl::kFileBadHandle;
        handle_ = zngl::kNoFileHandle;
        return fs_->Open(path, zngl::kFileAccessWrite | zngl::kFileCreate, 2, &handle_);
    }
    // A short write counts as a failure, even when the file system reports no error.
    bool Write(const void* data, std::size_t size) override {
        std::size_t written = 0;
        return fs_ && fs_->Write(handle_, data, size, &written) == 0 && written == size;
    }
    int Close() override {
        const int rc = fs_ ? fs_->Close(handle_) : zngl::kFileBadHandle;
        handle_ = zngl::kNoFileHandle;
        return rc;
    }
    void Discard() override {
        if (fs_) fs_->Discard(handle_);
        handle_ = zngl::kNoFileHandle;
    }

private:
    static zngl::CFileSystem* FileSystem() {
        zngl::CDX9System* sys = zngl::GetDX9System();
        return sys ? sys->GetFileSystem() : nullptr;
    }
    zngl::CFileSystem* fs_ = nullptr;
    zngl::FileHandle handle_ = zngl::kNoFileHandle;
};

EngineReplaySink g_engineSink;

// An empty row for a missing pause log (the file keeps its size).
const BattleCommand kEmptyRow[kCommandRowSize] = {};

}  // namespace

IReplaySink* GetEngineReplaySink() {
    zngl::CDX9System* sys = zngl::GetDX9System();
    return sys && sys->GetFileSystem() ? &g_engineSink : nullptr;
}

int32_t TakeReplaySlot(int32_t& counter) {
    // The unsigned reading also catches negatives: -1 becomes 4,294,967,295, so the counter
    // restarts at 0 and this battle gets no slot. From 9, slot 9 is returned and the counter wraps
    // to 0.
    if (static_cast<uint32_t>(counter) > 9) {
        counter = 0;
        return -1;
    }
    const int32_t slot = counter;
    counter = (counter + 1) % kReplaySlots;
    return slot;
}

int32_t WriteReplayFile(int32_t slot, const BattleSetup& setup, int32_t finalTick, const CommandLog* normalLog,
                        const CommandLog* pauseLog, IReplaySink* sink) {
    if (!normalLog) return 0;
    if (!sink) sink = GetEngineReplaySink();
    if (!sink) return 0;
    const std::string name = FormatToString("Replay%d.VXR", slot);
    const std::string path = MakePath(kPathSave, name.c_str());
    const int err = path.empty() ? zngl::kFileNotFound : sink->Open(path.c_str());
    if (err != 0) {
        GetErrLog().Writef("failed(err [%d]) to open %s to write\n", err, path.c_str());
        return 0;
    }
    bool ok = sink->Write(&setup, sizeof setup);
    for (const CommandLog* log : {normalLog, pauseLog}) {
        // Once ok is false nothing more is written, in this log or the next. Each row takes 4 +
        // 8,192 * 20 = 163,844 bytes however few commands it holds, so later parts keep fixed
        // offsets.
        for (int row = 0; row < 2 && ok; ++row) {
            const int32_t cursor = log ? log->WriteCursor(row) : 0;
            const BattleCommand* records = log && log->Row(row) ? log->Row(row) : kEmptyRow;
            ok = sink->Write(&cursor, sizeof cursor) && sink->Write(records, sizeof(BattleCommand) * kCommandRowSize);
            // A wrapped row has lost its oldest commands, but this is only logged: the file is
            // still kept and the result is still 1.
            if (ok && log && log->Wrapped(row))
                GetErrLog().Writef("replay %s: command row %d wrapped; the replay is incomplete\n", name.c_str(), row);
        }
    }
    ok = ok && sink->Write(&finalTick, sizeof finalTick);
    if (!ok) {
        // Discard rather than Close, because Close would keep the partial file in place of the old
        // one.
        sink->Discard();
        GetErrLog().Writef("failed to write %s; the previous replay stays\n", path.c_str());
        return 0;
    }
    const int closeErr = sink->Close();
    if (closeErr != 0) {
        GetErrLog().Writef("failed(err [%d]) to close %s\n", closeErr, path.c_str());
        return 0;
    }
    return 1;
}
