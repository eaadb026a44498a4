#include "battle/units/QuietTicks.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "battle/core/BattleMath.h"
#include "battle/core/BattleState.h"
#include "battle/field/GroundGrid.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/scene/BattleAi.h"
#include "battle/stats/BattleStatistics.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitSoldier.h"
#include "frame/system/Log.h"

namespace battle {

namespace {

// The clock's words of the scene record: the tick, the steps, the times and
// the clock itself move every tick; the per-tick steps read them only through
// residues and thresholds the quiet ticks rule on (docs/battle.md).
constexpr std::size_t kClockWordsFirst = offsetof(BattleState, lastTickTime);
constexpr std::size_t kClockWordsEnd = offsetof(BattleState, stepFlag) + sizeof(int32_t);
static_assert(kClockWordsEnd - kClockWordsFirst == 11 * sizeof(int32_t), "the clock's words lie together");
constexpr std::size_t kClockAt = offsetof(BattleState, clock);
static_assert(kClockAt >= kClockWordsEnd);
// The forts' holding times: the clock's step adds to them every tick, quiet or not.
constexpr std::size_t kHoldingFirst = offsetof(BattleStatistics, fortHoldingTime);
constexpr std::size_t kHoldingEnd = kHoldingFirst + sizeof(BattleStatistics::fortHoldingTime);

void MaskClockWords(uint8_t* scene) {
    std::memset(scene + kClockWordsFirst, 0, kClockWordsEnd - kClockWordsFirst);
    std::memset(scene + kClockAt, 0, sizeof(int32_t));
}
void MaskHoldingTimes(uint8_t* stats) { std::memset(stats + kHoldingFirst, 0, kHoldingEnd - kHoldingFirst); }

// Writes a snapshot, or compares the battle with one as it goes (no copy).
class SnapshotWriter {
public:
    SnapshotWriter(BattleSnapshot& out, bool withParts) : out_(&out), parts_(withParts) {}
    explicit SnapshotWriter(const BattleSnapshot& reference) : reference_(&reference) {}
    void Bytes(const void* p, std::size_t n, const char* what, int32_t owner = -1, int32_t item = -1) {
        if (reference_) {
            const std::vector<uint8_t>& r = reference_->bytes;
            differs_ = differs_ || at_ + n > r.size() || std::memcmp(r.data() + at_, p, n) != 0;
            at_ += n;
            return;
        }
        if (parts_) out_->parts.push_back({out_->bytes.size(), n, what, owner, item});
        const auto* b = static_cast<const uint8_t*>(p);
        out_->bytes.insert(out_->bytes.end(), b, b + n);
    }
    // Bytes that go on with the part written last (one part of many pieces).
    void More(const void* p, std::size_t n) {
        if (reference_) {
            Bytes(p, n, "");
            return;
        }
        if (parts_ && !out_->parts.empty()) out_->parts.back().size += n;
        const auto* b = static_cast<const uint8_t*>(p);
        out_->bytes.insert(out_->bytes.end(), b, b + n);
    }
    // The bytes from a field up to (not including) another of the same record.
    template <class A, class B>
    void Range(const A& from, const B& to, const char* what, int32_t owner = -1, int32_t item = -1) {
        const auto* a = reinterpret_cast<const uint8_t*>(&from);
        const auto* b = reinterpret_cast<const uint8_t*>(&to);
        Bytes(a, static_cast<std::size_t>(b - a), what, owner, item);
    }
    // A list's keys and items in order.
    void List(const BtlList& l, const char* what, int32_t owner, int32_t item) {
        if (Differs()) return;
        if (reference_) {
            // Compared node by node where the list lies, in the layout written below.
            const std::vector<uint8_t>& r = reference_->bytes;
            auto same = [&](int64_t v) {
                if (at_ + sizeof v > r.size()) return false;
                int64_t kept;
                std::memcpy(&kept, r.data() + at_, sizeof kept);
                at_ += sizeof v;
                return kept == v;
            };
            for (const BtlNode* n = l.Head(); n; n = n->next)
                if (!same(n->key) || !same(static_cast<int64_t>(reinterpret_cast<uintptr_t>(n->item)))) {
                    differs_ = true;
                    return;
                }
            differs_ = !same(l.Count());
            return;
        }
        // Written where the snapshot ends, as one part (no buffer of its own).
        bool first = true;
        auto put = [&](const int64_t* v, std::size_t count) {
            if (first)
                Bytes(v, count * sizeof(int64_t), what, owner, item);
            else
                More(v, count * sizeof(int64_t));
            first = false;
        };
        for (const BtlNode* n = l.Head(); n; n = n->next) {
            const int64_t pair[2] = {n->key, static_cast<int64_t>(reinterpret_cast<uintptr_t>(n->item))};
            put(pair, 2);
        }
        const int64_t count = l.Count();
        put(&count, 1);
    }
    // Comparing: a byte differed already (the rest need not be looked at).
    bool Differs() const { return differs_; }
    // Comparing: the battle and the reference are the same, byte for byte and in length.
    bool Same() const { return reference_ && !differs_ && at_ == reference_->bytes.size(); }

private:
    BattleSnapshot* out_ = nullptr;
    const BattleSnapshot* reference_ = nullptr;
    bool parts_ = false;
    std::size_t at_ = 0;
    bool differs_ = false;
};

// Everything of an object after its table pointer; masked, without the field.
template <class T>
void ObjectBytes(SnapshotWriter& w, const T& o, const char* what, int32_t owner, const int32_t* masked = nullptr) {
    const auto* b = reinterpret_cast<const uint8_t*>(&o);
    const auto* end = b + sizeof(T);
    b += sizeof(void*);
    if (masked) {
        const auto* f = reinterpret_cast<const uint8_t*>(masked);
        w.Bytes(b, static_cast<std::size_t>(f - b), what, owner);
        b = f + sizeof(int32_t);
    }
    w.Bytes(b, static_cast<std::size_t>(end - b), what, owner);
}

}  // namespace

const SnapshotPart* BattleSnapshot::PartAt(std::size_t offset) const {
    std::size_t lo = 0, hi = parts.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (parts[mid].offset + parts[mid].size <= offset)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < parts.size() && parts[lo].offset <= offset ? &parts[lo] : nullptr;
}

void TakeBattleSnapshot(const UnitManager& m, BattleSnapshot& out, bool withParts, bool masked) {
    out.Clear();
    SnapshotWriter w(out, withParts);
    WriteBattleSnapshot(m, w, masked);
}

bool SameAsSnapshot(const UnitManager& m, const BattleSnapshot& reference) {
    SnapshotWriter w(reference);
    WriteBattleSnapshot(m, w, true);
    return w.Same();
}

template <class Writer>
void WriteBattleSnapshot(const UnitManager& m, Writer& w, bool masked) {
    if (const BattleState* s = m.scene_) {
        uint8_t c[sizeof(BattleState)];
        std::memcpy(c, s, sizeof c);
        if (masked) MaskClockWords(c);
        w.Bytes(c, sizeof c, "scene");
    }
    w.Bytes(m.knownMasks_.data(), sizeof(m.knownMasks_), "knownMasks");
    w.Bytes(m.alternation.data(), sizeof(m.alternation), "alternation");
    w.Bytes(m.headquartersVision_.data(), sizeof(m.headquartersVision_), "headquartersVision");
    if (m.selection_) w.List(*m.selection_, "selection", -1, -1);
    for (const CommandLog* log : {&m.normalLog_, &m.pauseLog_}) {
        const int32_t cursors[4] = {log->ReadCursor(0), log->ReadCursor(1), log->WriteCursor(0), log->WriteCursor(1)};
        w.Bytes(cursors, sizeof(cursors), "log");
    }
    for (int32_t slot = 0; slot < kUnitSlots && !w.Differs(); ++slot) {
        const CUnitFormation* u = m.GetActiveUnit(slot);
        if (!u) continue;
        if (masked) {
            // The damage cursor (between the losses' ring and the heavy-losses mark) is left out.
            w.Range(u->side, u->damageCursor, "unit", slot);
            w.Range(u->heavyLosses, u->combatMemo, "unit", slot);
        } else {
            w.Range(u->side, u->combatMemo, "unit", slot);
        }
        for (int a = 0; a < 5; ++a)
            if (u->rows[a]) w.Bytes(u->rows[a], sizeof(Vec2) * kFormationRows, "rows", slot, a);
        if (const OrderQueue* q = u->orders) {
            if (!masked) {
                w.Bytes(q, sizeof(OrderQueue), "orders", slot);
            } else {
                w.Bytes(&q->top, sizeof(q->top), "orders", slot);
                w.Bytes(&q->entries, sizeof(q->entries), "orders", slot);
            }
        }
        if (u->duel) w.Bytes(u->duel, sizeof(int32_t) * 4, "duel", slot);
        for (int l = 0; u->contactLists && l < kContactLists; ++l) w.List(u->contactLists[l], "contacts", slot, l);
        w.List(u->soldierList, "soldierList", slot, 0);
        w.List(u->reserveList, "reserveList", slot, 1);
        if (u->viaA) w.Bytes(u->viaA, sizeof(ViaPoints), "viaA", slot);
        if (u->viaB) w.Bytes(u->viaB, sizeof(ViaPoints), "viaB", slot);
        for (int32_t k = 0; k < u->figureCapacity; ++k) {
            const CUnitSoldier& s = u->soldiers[k];
            w.Range(s.display, s.targetMemo, "soldier", slot, k);
        }
    }
    if (const CBtlObjManager* o = m.context_.objects) {
        w.Bytes(o->markerShown.data(), sizeof(o->markerShown), "markers");
        int32_t i = 0;
        for (const CBtlBaseObj* b : o->built) {
            switch (b->GetKind()) {
            case kBtlObjHeadQuarters: {
                const auto& h = *static_cast<const CBtlObjHeadQuarters*>(b);
                ObjectBytes(w, h, "headquarters", i, masked ? &h.effectCursor : nullptr);
                break;
            }
            case kBtlObjFort: ObjectBytes(w, *static_cast<const CBtlObjFort*>(b), "fort", i); break;
            case kBtlObjGate: {
                const auto& g = *static_cast<const CBtlObjDoor*>(b);
                ObjectBytes(w, g, "gate", i, masked ? &g.effectCursor : nullptr);
                break;
            }
            default: ObjectBytes(w, *b, "point", i); break;
            }
            ++i;
        }
    }
    if (const CBtlGroundGrid* g = m.context_.grid; g && g->IsBuilt() && !masked) {
        // Each cell's layers where the snapshot ends, all of them one part.
        bool first = true;
        for (const GroundCell& c : g->Cells()) {
            if (first)
                w.Bytes(c.layers, sizeof c.layers, "layers");
            else
                w.More(c.layers, sizeof c.layers);
            first = false;
        }
        static constexpr uint32_t kNone = 0;
        if (first) w.Bytes(&kNone, 0, "layers");
    }
    uint8_t stats[sizeof(BattleStatistics)];
    std::memcpy(stats, &GetBattleStatistics(), sizeof stats);
    if (masked) MaskHoldingTimes(stats);
    w.Bytes(stats, sizeof stats, "statistics");
}

std::vector<SnapshotChange> DiffBattleSnapshots(const BattleSnapshot& a, const BattleSnapshot& b) {
    std::vector<SnapshotChange> out;
    const std::size_t n = std::min(a.bytes.size(), b.bytes.size());
    for (std::size_t i = 0; i < n;) {
        if (a.bytes[i] == b.bytes[i]) {
            ++i;
            continue;
        }
        const SnapshotPart* p = a.PartAt(i);
        SnapshotChange c;
        if (p) c.part = *p;
        const std::size_t partEnd = p ? p->offset + p->size : n;
        std::size_t j = i;
        while (j < n && j < partEnd && a.bytes[j] != b.bytes[j]) ++j;
        c.first = i - c.part.offset;
        c.size = j - i;
        out.push_back(c);
        i = j;
    }
    if (a.bytes.size() != b.bytes.size()) {
        SnapshotChange c;
        c.part.what = "layout";
        c.first = n;
        c.size = a.bytes.size() > b.bytes.size() ? a.bytes.size() - n : b.bytes.size() - n;
        out.push_back(c);
    }
    return out;
}

std::string DescribeChange(const SnapshotChange& c) {
    std::string s = c.part.what;
    if (c.part.owner >= 0) s += " " + std::to_string(c.part.owner);
    if (c.part.item >= 0) s += "." + std::to_string(c.part.item);
    s += " +" + std::to_string(c.first) + " (" + std::to_string(c.size) + " bytes)";
    return s;
}

// --- the manager's quiet ticks ---------------------------------------------------------------

namespace {

bool IsStationaryState(int32_t st) { return st == 6 || st == 14 || st == 20; }

// The scene as the quiet ticks began (its clock words aside). The statistics
// need no such look: no per-tick step reads them but to add to them, and a
// quiet tick adds nothing.
void SceneBytes(const BattleState& s, std::vector<uint8_t>& out) {
    out.resize(sizeof(BattleState));
    std::memcpy(out.data(), &s, sizeof(BattleState));
}
// Whether the scene is as SceneBytes kept it, compared where it lies.
bool SceneAsKept(const BattleState& s, const std::vector<uint8_t>& kept) {
    if (kept.size() != sizeof(BattleState)) return false;
    const auto* p = reinterpret_cast<const uint8_t*>(&s);
    const uint8_t* k = kept.data();
    constexpr std::size_t afterClock = kClockAt + sizeof(int32_t);
    return std::memcmp(p, k, kClockWordsFirst) == 0 &&
           std::memcmp(p + kClockWordsEnd, k + kClockWordsEnd, kClockAt - kClockWordsEnd) == 0 &&
           std::memcmp(p + afterClock, k + afterClock, sizeof(BattleState) - afterClock) == 0;
}

int32_t SmokeCursorOf(const CBtlBaseObj& b) {
    if (b.GetKind() == kBtlObjGate) return static_cast<const CBtlObjDoor&>(b).effectCursor;
    if (b.GetKind() == kBtlObjHeadQuarters) return static_cast<const CBtlObjHeadQuarters&>(b).effectCursor;
    return -1;
}

// Learns or checks one counter's step: `now` must be `prev` (flag 0) or `step`
// (flag 1); the first step seen sets the flag, every later one must agree.
bool Follows(int8_t& flag, int32_t prev, int32_t now, int32_t step) {
    const int8_t seen = now == step ? 1 : now == prev ? 0 : -2;
    if (seen < 0) return false;
    if (flag < 0) flag = seen;
    return flag == seen;
}

}  // namespace

bool QuietTicksCheckedByDefault() {
#if defined(VEXOR_CHECK_QUIET_TICKS)
    return true;
#else
    return false;
#endif
}

bool UnitManager::InQuietTick() const { return quiet_.now && scene_ && quiet_.nowTick == scene_->tickCount; }

void UnitManager::Disturb() {
    quiet_.now = quiet_.quiet = false;
    quiet_.suspect = -1;
    quiet_.window = 0;
    quiet_.lastTick = -1;
    quiet_.backoff = quiet_.nextProbe = 0;
    quiet_.stretch = 0;
}

bool UnitManager::QuietEligible(bool paused, bool runCommands) {
    const BattleState& s = *scene_;
    if (!quiet_.on || literalSteps_ || fullLayers_ || trace_ || paused || !runCommands || !s.tickFlag ||
        s.tickCount <= kQuietFromTick)
        return false;
    // The battle AI's step may post orders or write units: only the empty one stands.
    if (ai_ != quiet_.idleAi) {
        quiet_.idleAi = ai_;
        quiet_.aiIdle = !ai_ || dynamic_cast<const EmptyBattleAi*>(ai_);
    }
    if (!quiet_.aiIdle) return false;
    // A command waiting in either log (due now or later) runs in a full tick.
    for (const CommandLog* log : {&normalLog_, &pauseLog_})
        for (int row = 0; row < 2; ++row)
            if (log->ReadCursor(row) != log->WriteCursor(row)) return false;
    return true;
}

bool UnitManager::QuietPredicates() const {
    CBtlGroundGrid* g = context_.grid && context_.grid->IsBuilt() ? context_.grid : nullptr;
    bool ok = true;
    ForEachUnit([&](const CUnitFormation& u) {
        if (!ok) return;
        // Every 40th tick clears the pushed marks: with none set that step writes nothing.
        if (u.flags & kUnitPushed) ok = false;
        // The damage ring: a sample writes the one value it holds everywhere.
        for (int32_t r : u.damageRatios)
            if (r != u.damageRatios[0]) ok = false;
        // Attrition and field healing run on their own periods.
        if (u.supportDrain || u.supportHeal) ok = false;
        // Combat: its draws are keyed by the tick.
        if (u.lockedTarget) ok = false;
        for (int l : {kListInReach, kListRanged, kListMelee, kListSplash, kListAttackers})
            if (u.contactLists && !u.contactLists[l].Empty()) ok = false;
        // The stuck check reads the clock while the leader stands on impassable ground.
        if (g && !IsStationaryState(u.OrderState())) {
            const Vec2 leader = u.leaderSoldier ? u.leaderSoldier->position : u.position;
            if (g->CellOfPoint(leader).flags & kCellImpassable) ok = false;
        }
    });
    return ok;
}

void UnitManager::ReadQuietFields(QuietFields& out) const {
    for (int32_t i = 0; i < kUnitSlots; ++i) {
        const CUnitFormation& u = units_[i];
        const std::size_t k = static_cast<std::size_t>(i);
        out.orderTicks[k] = u.InUse() && u.orders ? u.orders->ticks : 0;
        out.damageCursor[k] = u.InUse() ? u.damageCursor : 0;
    }
    out.smokeCursor.clear();
    if (const CBtlObjManager* o = context_.objects)
        for (const CBtlBaseObj* b : o->built) out.smokeCursor.push_back(SmokeCursorOf(*b));
    out.unitHits = contactsMemo_.unitHits;
    out.figureHits = contactsMemo_.figureHits;
}

namespace {

// One number of what a standing unit's tick would most likely change (a look,
// not a proof: the snapshot's compare is the proof).
int64_t UnitSummary(const CUnitFormation& u) {
    auto mix = [](uint64_t h, int64_t v) { return (h ^ static_cast<uint64_t>(v)) * 0x100000001B3ull; };
    uint64_t h = 0xCBF29CE484222325ull;
    for (int64_t v : {int64_t{u.unitIndex}, int64_t{u.position.x}, int64_t{u.position.y}, int64_t{u.flags},
                      int64_t{u.troops}, int64_t{u.wounded}, int64_t{u.figureRevision}, int64_t{u.soldierList.Count()},
                      int64_t{u.contactMask}, int64_t{u.proximityMask}, int64_t{u.attackTimer}, int64_t{u.skillState},
                      int64_t{u.withdrawalWait}, int64_t{u.disengageTimer}, int64_t{u.confusionTime} + u.frenzyTime + u.stunTime,
                      int64_t{u.garrisonTimer} + u.orderTimer, int64_t{u.damageTaken}, int64_t{u.morale}})
        h = mix(h, v);
    if (const OrderEntry* e = u.CurrentOrder()) h = mix(mix(mix(h, u.orders->top), e->state), e->counter);
    for (const EffectSlot& e : u.effectSlots)
        if (e.tactic) h = mix(mix(mix(h, e.timeLeft), e.attack), e.defence + e.attackBase);
    return static_cast<int64_t>(h);
}

}  // namespace

bool UnitManager::QuietSummaryStays() {
    std::vector<int64_t>& kept = quiet_.summary;
    kept.resize(kUnitSlots + 1);
    bool stays = quiet_.summaryValid;
    int32_t n = 0;
    quiet_.firstMoved = -1;
    ForEachUnit([&](const CUnitFormation& u) {
        const int64_t h = UnitSummary(u);
        ++quiet_.stats.summaries;
        if (n < kUnitSlots) {
            const std::size_t k = static_cast<std::size_t>(n++);
            if (stays && kept[k] != h) quiet_.firstMoved = u.unitIndex;
            stays = stays && kept[k] == h;
            kept[k] = h;
        }
    });
    const int64_t rest = n * 4 + alternation[0] * 2 + alternation[1];
    stays = stays && kept[kUnitSlots] == rest;
    kept[kUnitSlots] = rest;
    quiet_.summaryValid = true;
    return stays;
}

bool UnitManager::SuspectStays(bool first) {
    QuietState& q = quiet_;
    const CUnitFormation* u = GetActiveUnit(q.suspect);
    if (!u) {
        q.suspect = -1;
        return false;
    }
    const int64_t h = UnitSummary(*u);
    ++q.stats.summaries;
    const bool stays = !first && q.suspectValid && h == q.suspectSummary;
    q.suspectSummary = h;
    q.suspectValid = true;
    return stays;
}

bool UnitManager::ProbeQuiet() {
    QuietState& q = quiet_;
    const int32_t t = scene_->tickCount;
    const bool continuous = q.lastTick >= 0 && t == q.lastTick + 1;
    q.lastTick = t;
    // The cheap looks first: no layer written, then the summary of the units
    // against a tick before, then the predicates.
    const uint64_t layerWrites = context_.grid ? context_.grid->UnitLayerWrites() : 0;
    const bool layersStay = layerWrites == q.lastLayerWrites;
    q.lastLayerWrites = layerWrites;
    if (!layersStay || !continuous) q.summaryValid = q.suspectValid = false;
    if (q.window == 0) {
        // A window opens only on a tick that is 0 modulo 8, after a tick whose
        // summary it matches: the summary is worked out on two ticks of eight.
        // While the unit whose summary differed last keeps moving, only its
        // own is worked out; once it stands, the whole summary is taken again
        // (the window waits for the next pair of ticks).
        const int32_t phase = t & 7;
        if (!layersStay || !continuous || t < q.nextProbe || (phase != 7 && phase != 0)) return false;
        if (q.suspect >= 0) {
            const bool stands = SuspectStays(phase == 7);
            if (phase == 7 || !stands) return false;
            // It stood over the pair: the whole summary is taken now and
            // compared on the next pair.
            q.suspect = -1;
            q.summaryValid = false;
            QuietSummaryStays();
            return false;
        }
        if (phase == 7) {
            QuietSummaryStays();
            return false;
        }
        if (!QuietSummaryStays()) {
            q.suspect = q.firstMoved;
            return false;
        }
        if (!QuietPredicates()) return false;
    } else if (!layersStay || !QuietPredicates()) {
        q.window = 0;
        return false;
    }
    ++q.stats.probes;
    ReadQuietFields(q.fieldsNow);
    const uint64_t writes = context_.grid ? context_.grid->UnitLayerWrites() : 0;
    auto restart = [&] {
        TakeBattleSnapshot(*this, q.reference, false, true);
        q.fields = q.fieldsNow;
        q.layerWrites = writes;
        q.stepsOrders.fill(-1);
        q.samples.fill(-1);
        q.smokes.assign(q.fields.smokeCursor.size(), -1);
        q.window = 1;
        return false;
    };
    if (q.window == 0) return restart();
    // The tick just run: every masked byte and layer as at the reference, and
    // each counter moved by its own step.
    const int32_t ran = t - 1;
    bool follows = writes == q.layerWrites && SameAsSnapshot(*this, q.reference) &&
                   q.fieldsNow.smokeCursor.size() == q.fields.smokeCursor.size() &&
                   q.fieldsNow.unitHits == q.fields.unitHits + (ran % 2 == 0 ? 1 : 0) &&
                   q.fieldsNow.figureHits == q.fields.figureHits + (ran % 10 == 0 ? 1 : 0);
    for (int32_t i = 0; follows && i < kUnitSlots; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        const int32_t tp = q.fields.orderTicks[k], tn = q.fieldsNow.orderTicks[k];
        const int32_t cp = q.fields.damageCursor[k], cn = q.fieldsNow.damageCursor[k];
        follows = Follows(q.stepsOrders[k], tp, tn, tp + 1) &&
                  (ran % 5 == 0 ? Follows(q.samples[k], cp, cn, (cp + 1) % 8) : cn == cp);
    }
    for (std::size_t k = 0; follows && k < q.fields.smokeCursor.size(); ++k) {
        const int32_t p = q.fields.smokeCursor[k], n = q.fieldsNow.smokeCursor[k];
        follows = p < 0 ? n == p : SafeMod(ran, 10) == p ? Follows(q.smokes[k], p, n, (p + 5) % 6) : n == p;
    }
    if (!follows) {
        // A battle that stands but keeps writing (timers, counters the summary
        // does not see): each compare that fails waits twice as long for the next.
        q.backoff = std::min<int32_t>(kQuietBackoffMost, std::max<int32_t>(1, q.backoff * 2));
        q.nextProbe = t + q.backoff;
        q.window = 0;
        return false;
    }
    q.fields = q.fieldsNow;
    if (++q.window <= kQuietPeriod) return false;
    // A whole period of ticks wrote nothing but the counters: quiet from here.
    for (std::size_t k = 0; k < kQuietUnits; ++k)
        if (q.stepsOrders[k] < 0 || q.samples[k] < 0) return restart();
    for (std::size_t k = 0; k < q.smokes.size(); ++k)
        if (q.fields.smokeCursor[k] >= 0 && q.smokes[k] < 0) return restart();
    q.quiet = true;
    q.backoff = 0;
    ++q.stats.entries;
    SceneBytes(*scene_, q.sceneAtEntry);
    // What the quiet ticks advance, found once.
    q.orderTicks.clear();
    q.damageCursors.clear();
    q.smokeCursors.clear();
    for (int32_t i = 0; i < kUnitSlots; ++i) {
        CUnitFormation& u = units_[i];
        const std::size_t k = static_cast<std::size_t>(i);
        if (!u.InUse()) continue;
        if (q.stepsOrders[k] == 1 && u.orders) q.orderTicks.push_back(&u.orders->ticks);
        if (q.samples[k] == 1) q.damageCursors.push_back(&u.damageCursor);
    }
    if (CBtlObjManager* o = context_.objects)
        for (std::size_t k = 0; k < o->built.size() && k < q.smokes.size(); ++k) {
            CBtlBaseObj* b = o->built[k];
            if (q.smokes[k] != 1) continue;
            if (b->GetKind() == kBtlObjGate) q.smokeCursors.push_back(&static_cast<CBtlObjDoor*>(b)->effectCursor);
            if (b->GetKind() == kBtlObjHeadQuarters) q.smokeCursors.push_back(&static_cast<CBtlObjHeadQuarters*>(b)->effectCursor);
        }
    return true;
}

bool UnitManager::QuietGuardHolds() {
    QuietState& q = quiet_;
    const int32_t t = scene_->tickCount;
    // The scene and statistics as the quiet ticks began: anything else is a write from outside.
    if (t != q.lastTick + 1 || !SceneAsKept(*scene_, q.sceneAtEntry)) return false;
    q.lastTick = t;
    return true;
}

void UnitManager::ReplayQuietUnits() {
    QuietState& q = quiet_;
    const int32_t t = scene_->tickCount;
    for (int32_t* ticks : q.orderTicks) ++*ticks;
    // A sample writes the value every slot of the ring holds already (all
    // equal, the losses taken 0 and the heavy-losses mark unchanged over the
    // period seen): only the cursor moves.
    if (t % 5 == 0)
        for (int32_t* cursor : q.damageCursors) *cursor = (*cursor + 1) % 8;
    if (t % 2 == 0) ++contactsMemo_.unitHits;
    if (t % 10 == 0) ++contactsMemo_.figureHits;
}

void UnitManager::ReplayQuietObjects(CBtlObjManager&) {
    const int32_t t = scene_->tickCount;
    for (int32_t* cursor : quiet_.smokeCursors)
        if (SafeMod(t, 10) == *cursor) *cursor = (*cursor + 5) % 6;
}

void UnitManager::UpdateObjectsOf(CBtlObjManager& o) {
    if (!quiet_.now) {
        o.UpdateObjects();
        return;
    }
    // Between the units' step and this one only the clock's steps run: they
    // write the pools, the plans' timers, the clock, the gauges and the
    // strongholds held, none of which the objects read (a plan's end that
    // writes units disturbs the quiet ticks itself).
    if (!quiet_.checkNow) {
        ReplayQuietObjects(o);
        return;
    }
    SaveQuietRecords(quiet_.saved);
    ReplayQuietObjects(o);
    TakeBattleSnapshot(*this, quiet_.replayed);
    RestoreQuietRecords(quiet_.saved);
    o.UpdateObjects();
    VerifyAgainst(quiet_.replayed, "objects");
}

// The room of the quiet ticks' snapshots and saved records, taken at the
// battle's first tick (its units and objects are placed by then): the saved
// records' whole bound, and twice the whole snapshot the tick finds for the
// snapshots (their lists grow and shrink; a battle that outgrows it grows them).
void UnitManager::ReserveQuietRoom() {
    quiet_.roomReserved = true;
    TakeBattleSnapshot(*this, quiet_.full);
    const std::size_t room = 2 * quiet_.full.bytes.size();
    quiet_.full.Clear();
    for (BattleSnapshot* s : {&quiet_.reference, &quiet_.replayed, &quiet_.full}) s->bytes.reserve(room);
    quiet_.sceneAtEntry.reserve(sizeof(BattleState));
    const CUnitFormation& u = units_[0];
    const std::size_t record = static_cast<std::size_t>(reinterpret_cast<const uint8_t*>(&u.combatMemo) -
                                                        reinterpret_cast<const uint8_t*>(&u.side));
    const std::size_t objects = context_.objects ? context_.objects->built.size() : 0;
    quiet_.saved.reserve(kUnitSlots * (record + sizeof(OrderQueue)) + objects * sizeof(int32_t) + 2 * sizeof(uint64_t));
}

// The records a replay writes: every unit's record and order queue, every
// object, the contact step's counters.
void UnitManager::SaveQuietRecords(std::vector<uint8_t>& out) const {
    out.clear();
    auto put = [&](const void* p, std::size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    };
    for (int32_t i = 0; i < kUnitSlots; ++i) {
        const CUnitFormation& u = units_[i];
        if (!u.InUse()) continue;
        put(&u.side, static_cast<std::size_t>(reinterpret_cast<const uint8_t*>(&u.combatMemo) -
                                              reinterpret_cast<const uint8_t*>(&u.side)));
        if (u.orders) put(u.orders, sizeof(OrderQueue));
    }
    if (const CBtlObjManager* o = context_.objects)
        for (const CBtlBaseObj* b : o->built) {
            const int32_t c = SmokeCursorOf(*b);
            put(&c, sizeof c);
        }
    put(&contactsMemo_.unitHits, sizeof(uint64_t));
    put(&contactsMemo_.figureHits, sizeof(uint64_t));
}

void UnitManager::RestoreQuietRecords(const std::vector<uint8_t>& saved) {
    std::size_t at = 0;
    auto get = [&](void* p, std::size_t n) {
        std::memcpy(p, saved.data() + at, n);
        at += n;
    };
    for (int32_t i = 0; i < kUnitSlots; ++i) {
        CUnitFormation& u = units_[i];
        if (!u.InUse()) continue;
        get(&u.side, static_cast<std::size_t>(reinterpret_cast<const uint8_t*>(&u.combatMemo) -
                                              reinterpret_cast<const uint8_t*>(&u.side)));
        if (u.orders) get(u.orders, sizeof(OrderQueue));
    }
    if (CBtlObjManager* o = context_.objects)
        for (CBtlBaseObj* b : o->built) {
            int32_t c = 0;
            get(&c, sizeof c);
            if (b->GetKind() == kBtlObjGate) static_cast<CBtlObjDoor*>(b)->effectCursor = c;
            if (b->GetKind() == kBtlObjHeadQuarters) static_cast<CBtlObjHeadQuarters*>(b)->effectCursor = c;
        }
    get(&contactsMemo_.unitHits, sizeof(uint64_t));
    get(&contactsMemo_.figureHits, sizeof(uint64_t));
}

void UnitManager::VerifyAgainst(const BattleSnapshot& quiet, const char* step) {
    ++quiet_.stats.verified;
    TakeBattleSnapshot(*this, quiet_.full);
    if (quiet.bytes == quiet_.full.bytes) return;
    ++quiet_.stats.failures;
    if (quiet_.stats.firstFailure.empty()) {
        BattleSnapshot a, b;
        // The parts of the two for the message (the battle is as the full tick left it).
        TakeBattleSnapshot(*this, b, true);
        a = b;
        a.bytes = quiet.bytes;
        const std::vector<SnapshotChange> changes = DiffBattleSnapshots(a, b);
        quiet_.stats.firstFailure = std::string(step) + " at tick " + std::to_string(scene_->tickCount) + ": " +
                                    (changes.empty() ? std::string("layout") : DescribeChange(changes.front()));
    }
    if (quiet_.fatal) {
        // A write between ticks that nobody told the quiet ticks of.
        const std::string what = "battle units: a quiet tick differs from the full tick (" + quiet_.stats.firstFailure +
                                 "); a write between ticks did not call UnitManager::Disturb\n";
        GetErrLog().Write(what.c_str());
        std::fputs(what.c_str(), stderr);
        std::abort();
    }
    // The battle goes on as the full tick left it.
    Disturb();
}

}  // namespace battle
