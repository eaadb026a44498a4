// Quiet ticks: a battle whose ticks write nothing is left standing instead of
// stepped. The snapshot below holds every byte of battle state one tick can
// read or write outside the clock (the scene record's words, the manager's
// masks and log cursors, every unit's record, rows, orders, duel record,
// contact and soldier lists, routes and soldiers, the objects, the grid's unit
// layers and the statistics block); logic caches are left out. Two snapshots
// equal byte for byte are the same battle for every later tick; see
// docs/battle.md ("Quiet ticks") for why a period of equal snapshots lets the
// following ticks be skipped.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace battle {

class UnitManager;
class CUnitFormation;

// Where a part of a snapshot came from (diagnostics).
struct SnapshotPart {
    std::size_t offset = 0;  // first byte in the snapshot
    std::size_t size = 0;
    const char* what = "";   // "scene", "unit", "soldier", "rows", ...
    int32_t owner = -1;      // the unit slot, object number or -1
    int32_t item = -1;       // the soldier number, list number or -1
};

struct BattleSnapshot {
    std::vector<uint8_t> bytes;
    std::vector<SnapshotPart> parts;  // filled only when asked for
    void Clear() {
        bytes.clear();
        parts.clear();
    }
    // The part holding a byte (null past the end or without parts).
    const SnapshotPart* PartAt(std::size_t offset) const;
};

// One run of bytes that differs between two snapshots of the same layout.
struct SnapshotChange {
    SnapshotPart part;
    std::size_t first = 0;  // offset within the part
    std::size_t size = 0;
};

// Every byte of the battle a tick can touch outside the clock (see above);
// withParts also records where each part lies. The masked form is the one the
// quiet ticks compare: the counters a quiet tick advances itself (each order
// queue's ticks, each unit's damage cursor, the gates' and headquarters' smoke
// cursors), the scene's clock words and the forts' holding times read as 0,
// and the grid's unit layers are left out (their write count stands for them).
void TakeBattleSnapshot(const UnitManager& units, BattleSnapshot& out, bool withParts = false, bool masked = false);
// Whether the battle's masked snapshot is the reference, compared where the
// battle lies (nothing is copied; the first difference ends the look).
bool SameAsSnapshot(const UnitManager& units, const BattleSnapshot& reference);
// What both of them walk (QuietTicks.cpp).
template <class Writer>
void WriteBattleSnapshot(const UnitManager& units, Writer& w, bool masked);
// The runs of differing bytes of two snapshots taken with parts (a layout
// change is one change of the whole of what differs).
std::vector<SnapshotChange> DiffBattleSnapshots(const BattleSnapshot& a, const BattleSnapshot& b);
// "unit 3 +120 (8 bytes)" for diagnostics.
std::string DescribeChange(const SnapshotChange& c);

inline constexpr int kQuietUnits = 32;

// What a quiet tick advances by itself, as it stands.
struct QuietFields {
    std::array<int32_t, kQuietUnits> orderTicks{};     // each unit's order queue ticks (0 without one)
    std::array<int32_t, kQuietUnits> damageCursor{};
    std::vector<int32_t> smokeCursor;                  // per built object (-1: not a gate or headquarters)
    uint64_t unitHits = 0, figureHits = 0;             // the contact step's kept answers
    friend bool operator==(const QuietFields&, const QuietFields&) = default;
};

struct QuietTickStats {
    uint64_t quietTicks = 0;   // ticks left standing
    uint64_t entries = 0;      // times a battle went quiet
    uint64_t probes = 0;       // ticks whose snapshot was compared on the way in
    uint64_t summaries = 0;    // units' summaries worked out on the way in
    uint64_t verified = 0;     // quiet ticks run in full as well and compared
    uint64_t failures = 0;     // of those, ticks whose full form wrote something else
    std::string firstFailure;  // where the first one differed
};

// Whether this build checks the quiet ticks of every battle by default and
// stops at the first that differs (the sanitizer build does).
bool QuietTicksCheckedByDefault();

// The manager's quiet-tick state (logic, not battle state).
struct QuietState {
    QuietState() : verify(QuietTicksCheckedByDefault()), fatal(verify) {}
    bool on = true;
    // Quiet ticks also run in full and are compared; with fatal, a difference
    // is logged and stops the program. Asked for, every quiet tick is checked;
    // unasked (fatal), the first of every quiet stretch and then one in
    // kUnaskedCheckPeriod: a write nobody told of leaves the quiet ticks
    // differing from the full ones until something disturbs them.
    bool verify = false, fatal = false;
    static constexpr int32_t kUnaskedCheckPeriod = 16;
    int32_t stretch = 0;   // quiet ticks since the last disturbance
    bool checkNow = false;  // the running quiet tick is checked
    bool now = false;    // the running tick is quiet
    int32_t nowTick = -1;  // the tick it is
    bool quiet = false;  // the period was seen: ticks are quiet while nothing disturbs them
    int32_t window = 0;  // ticks since the reference that wrote nothing but the counters
    int32_t lastTick = -1;  // the tick of the last probe (-1: none yet or disturbed)
    int32_t backoff = 0, nextProbe = 0;  // after a compare that failed: the wait and the first tick to look again
    uint64_t layerWrites = 0;
    std::vector<int64_t> summary;  // the units' summary as a tick left them
    bool summaryValid = false;
    // The unit whose summary differed when the whole summary was last compared
    // (-1: none), the one looked at alone until it stands, and its summary.
    int32_t firstMoved = -1, suspect = -1;
    int64_t suspectSummary = 0;
    bool suspectValid = false;
    uint64_t lastLayerWrites = ~uint64_t{0};
    BattleSnapshot reference;
    QuietFields fields, fieldsNow;
    // Learned over the window, per unit and per object: 1 the tick advances the
    // counter, 0 it leaves it, -1 not seen yet.
    std::array<int8_t, kQuietUnits> stepsOrders{}, samples{};
    std::vector<int8_t> smokes;
    // In a quiet tick: the masked scene and statistics bytes at its entry (a
    // write to them ends the quiet ticks).
    std::vector<uint8_t> sceneAtEntry;
    // In a quiet tick: the counters it advances (found as the quiet ticks begin).
    std::vector<int32_t*> orderTicks, damageCursors, smokeCursors;
    // Whether the manager's AI is the empty one (asked once per AI).
    const void* idleAi = nullptr;
    bool aiIdle = true;
    // Verifying: the records the replay writes, saved before it, and the
    // snapshot of the replayed tick.
    std::vector<uint8_t> saved;
    BattleSnapshot replayed, full;
    // The snapshots' and saved records' room was taken (at a battle's first tick).
    bool roomReserved = false;
    QuietTickStats stats;
};

// The ticks a quiet battle must be seen unchanged for (every clock read of the
// per-tick steps is a residue of the tick with a divisor dividing it, once the
// steps the quiet predicates rule out are out; see docs/battle.md).
inline constexpr int32_t kQuietPeriod = 10;
// No tick at or below this is quiet (the steps test the tick against 50).
inline constexpr int32_t kQuietFromTick = 60;
// The longest wait between compares of a battle that stands but keeps writing.
inline constexpr int32_t kQuietBackoffMost = 32;

}  // namespace battle
