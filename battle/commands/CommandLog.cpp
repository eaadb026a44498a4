/*
 * Keeps two ring buffers of battle commands, one per side, and replays them through a table of
 * handlers when their frame comes up. Local commands enter at the write cursor through Append,
 * while the peer's records pass a check and are merged in front of pending records of later
 * frames. ExecuteDue then consumes a row from its read cursor, and CollectForSend copies a range
 * of frames out for the other player. Execution and sending both stop at the first record that is
 * too late, so they depend on the rows staying in frame order. Create must succeed before a row
 * accepts anything.
 */
#include "battle/commands/CommandLog.h"

#include <cstring>

#include "battle/core/BattleState.h"
#include "battle/field/MapView.h"
#include "data/RuleHooks.h"
#include "engine/MemoryAllocator.h"
#include "frame/system/Log.h"

namespace {

// One table shared by every log in the program, not a member of CommandLog.
BattleCommandHandlers g_handlers;

constexpr int32_t kRowMask = kCommandRowSize - 1;
using battle::kFieldLimit;

// The mask works because the row size is a power of two; it also brings negative differences back
// into range, so -1 becomes the last index.
int32_t Wrap(int32_t i) { return i & kRowMask; }

// Indexed by command kind, so the 16 entries must match the 0 to 15 range that ExecuteDue tests
// before looking up a handler.
const char* const kHandlerNames[16] = {
    "BattleCommand0",  "BattleCommand1",  "BattleCommand2",  "BattleCommand3",
    "BattleCommand4",  "BattleCommand5",  "BattleCommand6",  "BattleCommand7",
    "BattleCommand8",  "BattleCommand9",  "BattleCommand10", "BattleCommand11",
    "BattleCommand12", "BattleCommand13", "BattleCommand14", "BattleCommand15"};

}  // namespace

// Missing arguments become 0 and those past the third are ignored: a span holding just 7 stores 7,
// 0, 0.
void BattleCommand::Set(int32_t k, int32_t f, std::span<const int32_t> a) {
    kind = k;
    frame = f;
    for (int i = 0; i < 3; ++i) args[i] = i < static_cast<int>(a.size()) ? a[i] : 0;
}

// Returns the previous table so that a caller can put it back later.
BattleCommandHandlers SetBattleCommandHandlers(const BattleCommandHandlers& table) {
    BattleCommandHandlers old = g_handlers;
    g_handlers = table;
    return old;
}

const BattleCommandHandlers& GetBattleCommandHandlers() { return g_handlers; }

bool BattleCommandKindNeedsHandler(int32_t kind) { return kind >= 1 && kind <= 15 && kind != 13; }

// Returns 1 on success. On failure it returns 0 and the rows stay null, because the members are
// assigned after both allocations have succeeded.
int32_t CommandLog::Create(zngl::IMemoryAllocator* allocator) {
    Release();
    if (!allocator) return 0;
    const std::size_t bytes = sizeof(BattleCommand) * kCommandRowSize;
    auto* a = static_cast<BattleCommand*>(allocator->AllocateZeroed(bytes));
    auto* b = a ? static_cast<BattleCommand*>(allocator->AllocateZeroed(bytes)) : nullptr;
    if (!a || !b) {
        allocator->Free(a);
        return 0;
    }
    rows_[0] = a;
    rows_[1] = b;
    allocator_ = allocator;
    readCursor_[0] = readCursor_[1] = writeCursor_[0] = writeCursor_[1] = 0;
    filled_[0] = filled_[1] = 0;
    wrapped_[0] = wrapped_[1] = false;
    flags = 0;
    refusedAppends = droppedReceived = unhandled = 0;
    return 1;
}

// The stored allocator marks ownership of the rows; clearing it makes a second call harmless.
void CommandLog::Release() {
    if (allocator_) {
        allocator_->Free(rows_[0]);
        allocator_->Free(rows_[1]);
    }
    rows_[0] = rows_[1] = nullptr;
    allocator_ = nullptr;
}

int32_t CommandLog::Pending(int row) const {
    row &= 1;
    // Correct across the wrap: with the write cursor at 3 and the read cursor at 8190, the masked
    // difference is 5 (slots 8190, 8191, 0, 1 and 2).
    return Wrap(writeCursor_[row] - readCursor_[row]);
}

// The returned pointer refers to the slot in the ring, so a later merge or wrap can change what it
// shows, and Release ends its life.
BattleCommand* CommandLog::Append(const battle::BattleState& scene, int32_t row, int32_t kind, int32_t frame,
                                  std::span<const int32_t> args) {
    if (row < 0 || row > 1 || !rows_[row]) return nullptr;
    if (Pending(row) >= kCommandRowSize - 1) {
        // A full ring would look empty after one more record: refuse.
        if (refusedAppends++ == 0)
            GetErrLog().Writef("battle command log row %d full: command of kind %d refused\n", row, kind);
        return nullptr;
    }
    // Commands given during an offline pause carry a mark in their frame, which the marked pass of
    // ExecuteDue strips again before comparing.
    if (scene.paused && !battle::IsOnlineKind(scene.kind)) frame |= kMarkedFrameBit;
    BattleCommand& c = rows_[row][writeCursor_[row]];
    c.Set(kind, frame, args.size() > 3 ? args.first(3) : args);
    writeCursor_[row] = Wrap(writeCursor_[row] + 1);
    if (filled_[row] < kCommandRowSize) ++filled_[row];
    // From the 8,192nd command on, the records before the write cursor are no
    // longer the whole battle.
    if (filled_[row] == kCommandRowSize) wrapped_[row] = true;
    return &c;
}

// Searches records already executed as well as pending ones, since the read cursor does not limit
// the scan.
bool CommandLog::HoldsSingleCombatAt(int row, int32_t frame) const {
    row &= 1;
    if (!rows_[row]) return false;
    // The filled part in ring order from the oldest record held.
    const int32_t n = filled_[row];
    // Until the row has filled, the oldest record is at 0; afterwards it is the one the write
    // cursor would overwrite next.
    const int32_t start = n < kCommandRowSize ? 0 : writeCursor_[row];
    for (int32_t i = 0; i < n; ++i) {
        const BattleCommand& c = rows_[row][Wrap(start + i)];
        if (c.kind == kCmdSingleCombat && c.frame == frame) return true;
    }
    return false;
}

void CommandLog::ExecuteDue(const battle::BattleState& scene, int32_t row, int32_t frame, bool markedPass,
                            void (*afterStep)(void* user), void* afterUser) {
    if (row < 0 || row > 1 || !rows_[row]) return;
    while (readCursor_[row] != writeCursor_[row]) {
        // A copy, so the handler's command stays intact even if the handler changes the row. The
        // loop rereads the write cursor, so a command appended by a handler runs in this same call
        // if it is due.
        const BattleCommand c = rows_[row][readCursor_[row]];
        const int32_t f = markedPass ? (c.frame & ~kMarkedFrameBit) : c.frame;
        if (f > frame) break;
        bool run = true;
        if (c.kind == kCmdSingleCombat && (battle::IsOnlineKind(scene.kind) || battle::IsOnlineKind(scene.kindAtStart))) {
            if (battle::IsOnlineKind(scene.kind)) {
                // Both players must have recorded it: row 1 holds the peer's copy.
                run = row == 0 && HoldsSingleCombatAt(1, c.frame);
            }
            // In a replay of an online battle (kind no longer 1 or 2) it runs.
        }
        if (run && c.kind >= 0 && c.kind <= 15 && c.kind != kCmdNone && c.kind != kCmdNone13) {
            if (BattleCommandHandler h = g_handlers.handler[c.kind]) {
                h(g_handlers.user, c, row, markedPass);
            } else {
                // A kind without a handler is counted and reported, yet still consumed, so it
                // cannot block the row.
                ++unhandled;
                ReportMissingRuleHook(kHandlerNames[c.kind]);
            }
        }
        // Runs for skipped records too, and before the read cursor moves on, so Pending still
        // counts the current record here.
        if (markedPass && afterStep) afterStep(afterUser);
        readCursor_[row] = Wrap(readCursor_[row] + 1);
    }
}

// Returns the number of commands copied, not counting the closing sync record, which is why the
// output has one slot more than the limit. For frames 98, 100, 105 and 112 with a range of 100 to
// 110, the walk back covers three records, 100 and 105 are copied if sendable, and 112 ends the
// loop.
int32_t CommandLog::CollectForSend(const battle::BattleState& scene, std::span<BattleCommand, kSendLimit + 1> out,
                                   int32_t row, int32_t fromFrame, int32_t toFrame, int32_t checkValue) const {
    if (!battle::IsOnlineKind(scene.kind) || row < 0 || row > 1 || !rows_[row]) return 0;
    const BattleCommand* r = rows_[row];
    // Rows are in frame order: walk back from the write cursor over the
    // records of frames at or after `from` (never past the oldest held), then
    // copy forward. Before a wrap this is the scan from index 0.
    const int32_t held = filled_[row];
    int32_t back = 0;
    while (back < held && r[Wrap(writeCursor_[row] - back - 1)].frame >= fromFrame) ++back;
    int32_t n = 0;
    for (int32_t i = back; i > 0 && n < kSendLimit; --i) {
        const BattleCommand& c = r[Wrap(writeCursor_[row] - i)];
        if (c.frame > toFrame) break;
        if (c.frame >= fromFrame && c.IsSendable()) out[n++] = c;
    }
    out[n].kind = kCmdSync;
    out[n].frame = toFrame;
    out[n].args[0] = checkValue;
    out[n].args[1] = out[n].args[2] = 0;
    return n;
}

// Units 0 to 15 belong to row 0 and 16 to 31 to row 1, so a unit's side is its number shifted
// right by 4 and its mask bit lies in the matching half.
bool IsAcceptablePeerCommand(const BattleCommand& c, int32_t row) {
    const uint32_t sideBits = row == 0 ? 0x0000FFFFu : 0xFFFF0000u;
    auto maskOk = [&](int32_t m) { return (static_cast<uint32_t>(m) & ~sideBits) == 0; };
    auto pointOk = [](int32_t x, int32_t y) { return x >= 0 && x <= kFieldLimit && y >= 0 && y <= kFieldLimit; };
    auto ownUnit = [&](int32_t u) { return u >= 0 && u < 32 && (u >> 4) == row; };
    auto targetOk = [](int32_t t) { return t >= 0 && t <= 43; };
    switch (c.kind) {
        case kCmdMove:
        case kCmdRush:
        case kCmdAddWaypoint: return maskOk(c.args[0]) && pointOk(c.args[1], c.args[2]);
        case kCmdClearWaypoints:
        case kCmdReserve: return maskOk(c.args[0]);
        case kCmdAttack:
        case kCmdCharge: return maskOk(c.args[0]) && targetOk(c.args[1]);
        case kCmdKeepWith: return ownUnit(c.args[0]) && maskOk(c.args[1]);
        case kCmdTactic: return ownUnit(c.args[0]);
        case kCmdSecretPlan: return c.args[0] == row;
        case kCmdSingleCombat:
            // The two units must be on opposite sides, in either order: 3 and 20 pass (sides 0 and
            // 1), 3 and 9 do not.
            return c.args[0] >= 0 && c.args[0] < 32 && c.args[1] >= 0 && c.args[1] < 32 &&
                   (c.args[0] >> 4) != (c.args[1] >> 4);
        case kCmdWithdraw: return true;
        case kCmdSurrender: return c.args[0] == row;
        default: return false;  // 0, 12, 13, 16, 17 and unknown kinds
    }
}

int32_t CommandLog::MergeReceived(const battle::BattleState& scene, std::span<const BattleCommand> records,
                                  int32_t frame, int32_t row) {
    if (!battle::IsOnlineKind(scene.kind) || row < 0 || row > 1 || !rows_[row]) return 0;
    BattleCommand* r = rows_[row];
    // One slot stays empty, because equal cursors mean an empty row.
    const int32_t free = kCommandRowSize - 1 - Pending(row);
    // The insertion point: the first pending record of a later frame.
    int32_t at = readCursor_[row];
    while (at != writeCursor_[row] && r[at].frame <= frame) at = Wrap(at + 1);
    const int32_t later = Wrap(writeCursor_[row] - at);

    // A packet holds 40 records; more than 64 in one call are dropped.
    constexpr int32_t kMaxMerge = 64;
    // Staged first because the number accepted must be known before the later records are shifted.
    BattleCommand accepted[kMaxMerge];
    int32_t k = 0;
    for (const BattleCommand& c : records) {
        if (!IsAcceptablePeerCommand(c, row) || k >= free || k >= kMaxMerge) {
            ++droppedReceived;
            continue;
        }
        accepted[k++] = c;
    }
    if (k == 0) return 0;
    // Move the later records up by k (last first), then put the new ones in.
    for (int32_t i = later - 1; i >= 0; --i) r[Wrap(at + i + k)] = r[Wrap(at + i)];
    // The new records keep their order and follow pending ones of the same frame.
    for (int32_t i = 0; i < k; ++i) r[Wrap(at + i)] = accepted[i];
    writeCursor_[row] = Wrap(writeCursor_[row] + k);
    filled_[row] = filled_[row] + k > kCommandRowSize ? kCommandRowSize : filled_[row] + k;
    return k;
}
