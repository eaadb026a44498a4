// Battle commands and the command logs. Every order that reaches a battle
// unit is a 20-byte command stamped with the frame at which it takes effect;
// a log holds two rings of 8,192 commands (one row per side). The unit
// manager executes them in frame order; replays store them; online peers
// exchange them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zngl {
class IMemoryAllocator;
}
namespace battle {
struct BattleState;
}

struct BattleCommand {
    int32_t kind;
    int32_t frame;  // bit 28: posted while the battle was paused (a marked command)
    int32_t args[3];

    void Clear() { kind = frame = args[0] = args[1] = args[2] = 0; }
    void Set(int32_t k, int32_t f, std::span<const int32_t> a);
    bool IsSendable() const { return kind != 12; }
    bool IsForRow(int32_t row, bool check) const { return kind != 15 || (check && args[0] == row); }
};
static_assert(sizeof(BattleCommand) == 20);

inline constexpr int kCommandRowSize = 8192;
inline constexpr int32_t kMarkedFrameBit = 0x10000000;
inline constexpr int kMaxCommandKind = 17;
inline constexpr int kSendLimit = 39;  // commands per packet, a sync record follows

// Command kinds.
enum BattleCommandKind : int32_t {
    kCmdNone = 0,
    kCmdMove = 1,
    kCmdRush = 2,
    kCmdAddWaypoint = 3,
    kCmdClearWaypoints = 4,
    kCmdAttack = 5,
    kCmdCharge = 6,
    kCmdKeepWith = 7,
    kCmdReserve = 8,
    kCmdTactic = 9,
    kCmdSecretPlan = 10,
    kCmdSingleCombat = 11,
    kCmdSingleCombatResult = 12,
    kCmdNone13 = 13,
    kCmdWithdraw = 14,
    kCmdSurrender = 15,
    kCmdUnused16 = 16,
    kCmdSync = 17,
};

// Runs one command of its kind. Installed per kind by the unit rules.
using BattleCommandHandler = void (*)(void* user, const BattleCommand& command, int32_t row, bool marked);
struct BattleCommandHandlers {
    BattleCommandHandler handler[16] = {};
    void* user = nullptr;
};
// The installed table; returns the previous one.
BattleCommandHandlers SetBattleCommandHandlers(const BattleCommandHandlers& table);
const BattleCommandHandlers& GetBattleCommandHandlers();
// Kinds that must have a handler (all of 1-15 except 13).
bool BattleCommandKindNeedsHandler(int32_t kind);

class CommandLog {
public:
    CommandLog() = default;
    ~CommandLog() { Release(); }
    CommandLog(const CommandLog&) = delete;
    CommandLog& operator=(const CommandLog&) = delete;

    // Allocates both rows from the allocator, clears them; 0 without an
    // allocator or memory.
    int32_t Create(zngl::IMemoryAllocator* allocator);
    void Release();
    bool IsCreated() const { return rows_[0] != nullptr; }

    // Writes a command at the row's write cursor and advances it; unused
    // arguments are 0. While the scene is paused (outside kinds 1 and 2) the
    // frame gets bit 28. Null (refused, counted, logged) for a bad row or when
    // every slot of the row holds a command not yet executed.
    BattleCommand* Append(const battle::BattleState& scene, int32_t row, int32_t kind, int32_t frame,
                          std::span<const int32_t> args);

    // Runs the row's commands due at frame (in the marked pass marks are
    // stripped for the comparison, and afterStep runs after each command).
    void ExecuteDue(const battle::BattleState& scene, int32_t row, int32_t frame, bool markedPass,
                    void (*afterStep)(void* user) = nullptr, void* afterUser = nullptr);

    // Online battles: copies the row's sendable commands of frames
    // [from, to] (at most 39) into out and appends a sync record; the number
    // of commands (the sync record follows them). out holds 40 records.
    int32_t CollectForSend(const battle::BattleState& scene, std::span<BattleCommand, kSendLimit + 1> out,
                           int32_t row, int32_t fromFrame, int32_t toFrame, int32_t checkValue) const;

    // Online battles: inserts the peer's qualifying commands in front of the
    // row's pending commands of frames after `frame`. Returns how many were
    // merged; the rest are dropped and counted.
    int32_t MergeReceived(const battle::BattleState& scene, std::span<const BattleCommand> records, int32_t frame,
                          int32_t row);

    // --- state --------------------------------------------------------------------------
    int32_t ReadCursor(int row) const { return readCursor_[row & 1]; }
    int32_t WriteCursor(int row) const { return writeCursor_[row & 1]; }
    // The ring of a row (8,192 records), null before Create.
    const BattleCommand* Row(int row) const { return rows_[row & 1]; }
    // Records of the row that hold a command (8,192 once the row has wrapped).
    int32_t Filled(int row) const { return filled_[row & 1]; }
    bool Wrapped(int row) const { return wrapped_[row & 1]; }
    int32_t Pending(int row) const;
    int32_t flags = 0;  // 1 on the pause log
    uint32_t refusedAppends = 0;
    uint32_t droppedReceived = 0;
    // Commands a handler table did not cover (reported once per kind).
    uint32_t unhandled = 0;

    // Whether the row holds a single combat at this frame (the agreement of
    // both online players), searched over the row's filled part.
    bool HoldsSingleCombatAt(int row, int32_t frame) const;

private:
    int32_t readCursor_[2] = {0, 0};
    int32_t writeCursor_[2] = {0, 0};
    BattleCommand* rows_[2] = {nullptr, nullptr};
    zngl::IMemoryAllocator* allocator_ = nullptr;
    int32_t filled_[2] = {0, 0};
    bool wrapped_[2] = {false, false};
};

// Whether a peer's command may enter the row of side `row` (see MergeReceived).
bool IsAcceptablePeerCommand(const BattleCommand& c, int32_t row);
