// Battle replays: the set-up record, both command logs and the final tick in
// "Replay<n>.VXR" (n = 0-9) in the save folder, 677,180 bytes
// (docs/formats/battle-records.md). Written after every battle, never read.
#pragma once

#include <cstddef>
#include <cstdint>

struct BattleSetup;
class CommandLog;

inline constexpr std::size_t kReplayFileBytes = 677180;
inline constexpr int kReplaySlots = 10;

// Where a replay goes: the engine file system by default; tests wrap it.
class IReplaySink {
public:
    virtual ~IReplaySink() = default;
    // 0 or an error code.
    virtual int Open(const char* path) = 0;
    // True when all bytes were written.
    virtual bool Write(const void* data, std::size_t size) = 0;
    // Keeps the file: 0 or an error code.
    virtual int Close() = 0;
    // Drops what was written; the old file stays.
    virtual void Discard() = 0;
};
// The sink over the engine file system (replacing writes), null without one.
IReplaySink* GetEngineReplaySink();

// The slot of this battle's replay, or -1 when none is written: a counter
// above 9 (read unsigned) becomes 0 and no replay is written; otherwise the
// counter's slot is used and the counter moves on (mod 10).
int32_t TakeReplaySlot(int32_t& counter);

// Writes the replay of a battle: 1 when the whole file was written and kept;
// 0 without a normal log, when the file cannot be opened (logged) or a write
// or the close fails (logged; the previous file of the slot stays).
int32_t WriteReplayFile(int32_t slot, const BattleSetup& setup, int32_t finalTick, const CommandLog* normalLog,
                        const CommandLog* pauseLog, IReplaySink* sink = nullptr);
