// Who sees and reaches whom: every second tick the units' contact lists,
// sighting and proximity; on full refreshes also which soldier strikes which
// and the melee, ranged and attackers lists (kept between full refreshes).
#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <span>
#include <vector>

#include "battle/core/BattleState.h"
#include "battle/field/GroundGrid.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/scene/ScenePresentation.h"
#include "battle/units/UnitManager.h"
#include "data/AdjustParam.h"
#include "battle/units/UnitMovement.h"
#include "battle/units/UnitRules.h"
#include "battle/units/UnitSoldier.h"
#include "data/records/Military.h"

namespace battle {

namespace {

uint32_t LeaderCellFlags(const CUnitFormation& u) {
    CBtlGroundGrid* g = UnitGrid(u);
    if (!g) return 0;
    Vec2 p;
    return g->CellOfPoint(u.GetPosition(p)).flags;
}

int32_t RangeValue(const CUnitFormation& u) {
    const CHeika* h = u.context && u.context->troopKinds && u.troopKind >= 0
                          ? u.context->troopKinds->GetHeika(static_cast<uint32_t>(u.troopKind))
                          : nullptr;
    return h ? h->Get(HeikaField::range) : 0;
}

bool InReveal(const BattleState* s, int32_t side) { return s && s->activePlan[static_cast<std::size_t>(side & 1)] == 11; }

// The unit's place as GetPosition gives it (its leader's, or its own without one).
Vec2 Leader(const CUnitFormation& u) { return u.leaderSoldier ? u.leaderSoldier->position : u.position; }

// Adds an object to a list with a distance key unless it is listed already.
void Put(CUnitFormation& u, int list, IBtlFocusableObj* o, int32_t key) {
    if (!u.contactLists || !o) return;
    if (BtlNode* n = u.contactLists[list].FindItem(o)) {
        n->key = std::min(n->key, key);
        return;
    }
    // Not listed, as just found: the add need not look again.
    u.contactLists[list].Add(key, o, true);
}

// Adds an object to a list the step has not put it in yet (no look for it first).
void PutFresh(CUnitFormation& u, int list, IBtlFocusableObj* o, int32_t key) {
    if (u.contactLists && o) u.contactLists[list].Add(key, o, true);
}

bool SoldierNearObject(const CUnitSoldier& s, const IBtlFocusableObj* o, int32_t radius) {
    switch (o->GetKind()) {
    case kBtlObjHeadQuarters: return IsNearHeadQuartersCells(s.position, *static_cast<const CBtlObjHeadQuarters*>(o), radius);
    case kBtlObjFort: return IsNearFortCells(s.position, *static_cast<const CBtlObjFort*>(o), radius);
    case kBtlObjGate: return IsInGateAttackZone(*static_cast<const CBtlObjDoor*>(o), s.position, radius);
    default: return false;
    }
}

// Whether SoldierNearObject answers no for a soldier at any point of the box.
bool NoSoldierNearObject(const PointBox& box, const IBtlFocusableObj* o, int32_t radius) {
    switch (o->GetKind()) {
    case kBtlObjHeadQuarters: return NoneNearHeadQuartersCells(box, *static_cast<const CBtlObjHeadQuarters*>(o), radius);
    case kBtlObjFort: return NoneNearFortCells(box, *static_cast<const CBtlObjFort*>(o), radius);
    case kBtlObjGate: return NoneInGateAttackZone(*static_cast<const CBtlObjDoor*>(o), box, radius);
    default: return true;
    }
}

// A soldier in a full refresh's figure tables: where it stands.
struct FigureRef {
    Vec2 at;
    CUnitSoldier* soldier;
};

// Every unit's figures for the soldier contacts, in list order: the ones that
// may strike (not out of action, catching up or far) and the ones that may be
// struck (not far), each with the box around them. The soldier contacts move
// no soldier and change none of those marks, so the tables hold for the whole
// step; whether a striker has a target already is read from the soldier.
class FigureTables {
public:
    // The boxes and counts at once; a unit's figures are listed when first asked for.
    void Build(const BtlList (&sides)[2]) {
        // Reused from one refresh to the next: the tables start empty, the list keeps its room.
        tables_ = {};
        refs_.clear();
        std::size_t room = 0;
        for (const BtlList& list : sides)
            for (BtlNode* n = list.Head(); n; n = n->next) {
                const auto& u = *static_cast<const CUnitFormation*>(n->item);
                Table& t = tables_[static_cast<std::size_t>(u.unitIndex & 31)];
                t.unit = &u;
                // Both boxes as lanes (x0, y0, x1, y1) grown a point at a time.
                __m128i targetBox = Lanes(t.targetBox), strikerBox = Lanes(t.strikerBox);
                for (BtlNode* sn = u.soldierList.Head(); sn; sn = sn->next) {
                    const auto* so = static_cast<const CUnitSoldier*>(sn->item);
                    if (so->state & kSoldierFar) continue;
                    const __m128i p = _mm_shuffle_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&so->position)),
                                                        _MM_SHUFFLE(1, 0, 1, 0));
                    targetBox = Grown(targetBox, p);
                    ++t.targets;
                    if (so->state & (kSoldierOutOfAction | kSoldierCatchingUp)) continue;
                    strikerBox = Grown(strikerBox, p);
                    ++t.strikers;
                }
                t.targetBox = Box(targetBox);
                t.strikerBox = Box(strikerBox);
                room += t.strikers + t.targets;
            }
        // Room for every unit's figures: a span handed out stays where it is.
        refs_.reserve(room);
    }
    bool AnyStrikers(const CUnitFormation& u) const { return tables_[static_cast<std::size_t>(u.unitIndex & 31)].strikers > 0; }
    bool AnyTargets(const CUnitFormation& u) const { return tables_[static_cast<std::size_t>(u.unitIndex & 31)].targets > 0; }
    std::span<const FigureRef> Strikers(const CUnitFormation& u) {
        const Table& t = Listed(u);
        return {refs_.data() + t.strikersBegin, t.strikers};
    }
    std::span<const FigureRef> Targets(const CUnitFormation& u) {
        const Table& t = Listed(u);
        return {refs_.data() + t.targetsBegin, t.targets};
    }
    const PointBox& StrikerBox(const CUnitFormation& u) const {
        return tables_[static_cast<std::size_t>(u.unitIndex & 31)].strikerBox;
    }
    const PointBox& TargetBox(const CUnitFormation& u) const {
        return tables_[static_cast<std::size_t>(u.unitIndex & 31)].targetBox;
    }

private:
    static __m128i Lanes(const PointBox& b) { return _mm_setr_epi32(b.x0, b.y0, b.x1, b.y1); }
    static PointBox Box(__m128i lanes) {
        alignas(16) int32_t v[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(v), lanes);
        PointBox b;
        b.x0 = v[0], b.y0 = v[1], b.x1 = v[2], b.y1 = v[3];
        return b;
    }
    // The box with the point (x, y, x, y) in it: its lower lanes take the point
    // where they lie above it, its upper lanes where they do not (an equal lane
    // is the same either way), as PointBox::Add.
    static __m128i Grown(__m128i box, __m128i p) {
        const __m128i upper = _mm_setr_epi32(0, 0, -1, -1);
        const __m128i take = _mm_xor_si128(_mm_cmpgt_epi32(box, p), upper);
        return _mm_or_si128(_mm_and_si128(take, p), _mm_andnot_si128(take, box));
    }
    struct Table {
        const CUnitFormation* unit = nullptr;  // built from this unit
        bool listed = false;
        std::size_t strikers = 0, targets = 0, strikersBegin = 0, targetsBegin = 0;
        PointBox strikerBox, targetBox;
    };
    // The unit's strikers (not out of action, catching up or far) and targets
    // (not far), in list order, listed the first time they are asked for.
    const Table& Listed(const CUnitFormation& u) {
        Table& t = tables_[static_cast<std::size_t>(u.unitIndex & 31)];
        if (t.listed || t.unit != &u) return t;
        t.listed = true;
        t.strikersBegin = refs_.size();
        for (BtlNode* sn = u.soldierList.Head(); sn; sn = sn->next) {
            auto* so = static_cast<CUnitSoldier*>(sn->item);
            if (so->state & (kSoldierOutOfAction | kSoldierCatchingUp | kSoldierFar)) continue;
            refs_.push_back({so->position, so});
        }
        t.targetsBegin = refs_.size();
        for (BtlNode* sn = u.soldierList.Head(); sn; sn = sn->next) {
            auto* so = static_cast<CUnitSoldier*>(sn->item);
            if (so->state & kSoldierFar) continue;
            refs_.push_back({so->position, so});
        }
        return t;
    }
    std::array<Table, kUnitSlots> tables_{};
    std::vector<FigureRef> refs_;

public:
    // Room for every unit slot's figures listed twice (as strikers and targets).
    void Reserve(std::size_t figuresPerUnit) { refs_.reserve(2 * kUnitSlots * figuresPerUnit); }
};
// One set of tables kept for every refresh (its list's room stays).
thread_local FigureTables t_figureTables;

// What one unit's soldiers found among another unit's figures.
struct FigureContacts {
    bool anyMelee = false, anyRanged = false, took = false;
    int32_t best = INT32_MAX;
};

// The unit flags and soldier states the contact step reads (the ones it
// writes it clears first, so their old values change nothing).
constexpr uint32_t kContactUnitFlags = kUnitOut | kUnitFateMask | kUnitHidden;
constexpr uint32_t kContactSoldierStates = kSoldierOutOfAction | kSoldierCatchingUp | kSoldierFar | kSoldierReadyToShoot;
// The step puts a kept answer back only while a good share of the node pool
// is free: the literal step holds its two side lists (a node a unit) and the
// kept one none, and battles stay far below a full pool (the battle tests hold
// the peak below it), so neither form drops a node and both leave the same lists.
constexpr int32_t kKeptContactsPoolLimit = kBtlPoolNodes - 256;

// Where a unit's first word of the unit key holds whether it takes part (its slot below).
constexpr int kMovingBit = 5;

int64_t Packed(Vec2 p) { return static_cast<int64_t>(std::bit_cast<uint64_t>(p)); }
int64_t Address(const void* p) { return static_cast<int64_t>(reinterpret_cast<uintptr_t>(p)); }

// BattleDistance(a, b) < limit for any limit (every distance is below one past 32 bits).
bool DistanceBelow(Vec2 a, Vec2 b, int64_t limit) {
    return limit > INT32_MAX || BattleDistanceBelow(a, b, static_cast<int32_t>(limit));
}

// A list's nodes against a kept copy.
bool SameList(const BtlList& list, const ContactsMemo::Node* kept, std::size_t count) {
    std::size_t i = 0;
    for (BtlNode* n = list.Head(); n; n = n->next, ++i)
        if (i == count || n->key != kept[i].key || n->item != kept[i].item) return false;
    return i == count;
}
// Inline: most lists kept are empty, and an empty one costs its end alone.
[[gnu::always_inline]] inline void KeepList(const BtlList& list, std::vector<ContactsMemo::Node>& nodes,
                                            std::vector<uint32_t>& ends) {
    for (BtlNode* n = list.Head(); n; n = n->next) nodes.push_back({n->key, n->item});
    ends.push_back(static_cast<uint32_t>(nodes.size()));
}
// The list as kept (new nodes go to the front: the copy is added back to front).
// An empty list kept empty (most of them) is told at once. The lists are put
// back in the order they were kept: `begin` is where this one's nodes begin and
// `end` points at where they end; both are left at the next list's.
inline void PutBackList(BtlList& list, const std::vector<ContactsMemo::Node>& nodes, const uint32_t*& end,
                        uint32_t& begin) {
    const std::size_t from = begin, to = *end++;
    begin = static_cast<uint32_t>(to);
    if (from == to && !list.Head()) return;
    if (SameList(list, nodes.data() + from, to - from)) return;
    list.Clear();
    for (std::size_t i = to; i > from; --i) list.Add(nodes[i - 1].key, nodes[i - 1].item, false);
}

constexpr int kFigureLists[4] = {kListInReach, kListRanged, kListMelee, kListAttackers};

}  // namespace

void ReserveContactFigures(std::size_t figuresPerUnit) { t_figureTables.Reserve(figuresPerUnit); }

// Everything the contact step reads, in a fixed order: the all-units list with
// each unit's side, troop kind, read flags, order and leader's cell flags; for
// the units that take part their leaders, positions, sight, chase and order
// targets; the reveal plans, the balance table's generation and the objects
// (their sides and states are what the line of fire asks of them besides the
// cells and the unit's troop kind). A full refresh's figure key adds the cells
// serial and every unit's soldiers, and for the units that take part their
// reach, attack type and their soldiers' positions and read states.
bool UnitManager::ContactKeys(bool figures, std::vector<int64_t>& key, std::size_t& keyLength,
                              std::vector<int64_t>& figureKey, std::array<uint32_t, kUnitSlots>& leaderFlags,
                              ContactsMemo::LeaderCells& cells, ContactsMemo::KeyStarts& starts) const {
    CBtlGroundGrid* grid = context_.grid && context_.grid->IsBuilt() ? context_.grid : nullptr;
    if (figures) {
        // Asked after the unit key, which stands for the list and the units.
        // Room for three words a soldier and two a unit besides the serial; the
        // words are written in place and the key's length kept beside it.
        std::size_t room = 1;
        for (BtlNode* n = allUnits_->Head(); n; n = n->next)
            room += 2 + 3 * static_cast<std::size_t>(static_cast<const CUnitFormation*>(n->item)->soldierList.Count());
        if (figureKey.size() < room) figureKey.resize(room);
        int64_t* w = figureKey.data();
        *w++ = static_cast<int64_t>(grid ? grid->CellsSerial() : 0);
        // The unit key just made tells, in the same order, which units take part.
        const uint32_t* start = starts.at.data();
        for (BtlNode* n = allUnits_->Head(); n; n = n->next, ++start) {
            const auto& u = *static_cast<const CUnitFormation*>(n->item);
            const bool moving = ((key[*start] >> kMovingBit) & 1) != 0;
            if (moving) *w++ = u.reach | int64_t{u.attackType} << 32;
            *w++ = u.soldierList.Count();
            if (moving)
                for (BtlNode* sn = u.soldierList.Head(); sn; sn = sn->next) {
                    const auto* so = static_cast<const CUnitSoldier*>(sn->item);
                    w[0] = Address(so);
                    w[1] = Packed(so->position);
                    w[2] = so->state & kContactSoldierStates;
                    w += 3;
                }
            else
                for (BtlNode* sn = u.soldierList.Head(); sn; sn = sn->next) *w++ = Address(static_cast<const CUnitSoldier*>(sn->item));
        }
        keyLength = static_cast<std::size_t>(w - figureKey.data());
        return true;
    }
    if (GetBtlNodePool().inUse > kKeptContactsPoolLimit) return false;
    const CBtlObjManager* o = context_.objects;
    if (grid && grid->Objects() && grid->Objects() != static_cast<const IGroundObjects*>(o)) return false;
    // At most ten words a unit, five an object and six more. The key keeps
    // that room between steps (its length aside), so no step fills it first.
    constexpr std::size_t kRoom = std::size_t{kUnitSlots} * 10 + 64;
    if (key.size() < kRoom) key.resize(kRoom);
    int64_t* const first = key.data();
    int64_t* w = first;
    uint32_t listed = 0, chased = 0, count = 0;
    // The starts gathered in a local array (its stores alias nothing the loop reads), copied at the end.
    std::array<uint32_t, kUnitSlots + 1> at;
    const GroundCell* base = grid ? &grid->CellAtGrid(0, 0) : nullptr;
    if (cells.base != base) {
        cells.base = base;
        cells.cell.fill(nullptr);
    }
    for (BtlNode* n = allUnits_->Head(); n; n = n->next) {
        const auto& u = *static_cast<const CUnitFormation*>(n->item);
        const uint32_t index = static_cast<uint32_t>(u.unitIndex);
        if (index > 31 || !u.contactLists || u.context != &context_ || (listed >> index) & 1u) return false;
        listed |= 1u << index;
        at[count++] = static_cast<uint32_t>(w - first);
        // The current order is read once for its state and its target.
        const OrderEntry* order = u.CurrentOrder();
        const uint32_t flags = u.flags;
        const bool moving = !IsStationaryOrder(order ? order->state : 0) && !(flags & (kUnitOut | kUnitFateMask));
        const Vec2 leader = Leader(u);
        // The slot in bits 0-4 and whether the unit takes part in bit 5 (read back by kMovingBit).
        *w++ = u.unitIndex | int64_t{moving} << kMovingBit | int64_t{u.side} << 8 |
               int64_t{static_cast<uint32_t>(u.troopKind)} << 32;
        uint32_t cellFlags = 0;
        if (grid) {
            const GroundCell*& cell = cells.cell[index];
            if (!cell || !(cells.point[index] == leader)) {
                cell = &grid->CellOfPoint(leader);
                cells.point[index] = leader;
            }
            cellFlags = cell->flags;
        }
        leaderFlags[index] = cellFlags;
        *w++ = static_cast<int64_t>(flags & kContactUnitFlags) | int64_t{cellFlags} << 32;
        if (moving) {
            *w++ = Packed(leader);
            *w++ = Packed(u.position);
            *w++ = u.sightRange;
            *w++ = Address(order ? order->objectB : nullptr);
            *w++ = Address(u.chaseObject);
            if (u.chaseObject) {
                *w++ = u.chaseObject->GetKind();
                if (const auto* c = AsUnit(u.chaseObject)) {
                    if (c < units_ || c >= units_ + kUnitSlots) return false;
                    chased |= 1u << (c->unitIndex & 31);
                    *w++ = Packed(Leader(*c));
                }
            }
        }
    }
    // A chased unit outside the list would keep flags the step never clears.
    if (chased & ~listed) return false;
    at[count++] = static_cast<uint32_t>(w - first);
    std::copy_n(at.begin(), count, starts.at.begin());
    starts.count = count;
    const BattleState& s = *scene_;
    *w++ = int64_t{InReveal(&s, 0)} | int64_t{InReveal(&s, 1)} << 1;
    *w++ = static_cast<int64_t>(AdjustParamGeneration());
    // The unit slots and the troop table (another battle's may have other ones).
    *w++ = Address(units_);
    *w++ = Address(context_.troopKinds);
    *w++ = Address(o);
    if (o) {
        for (const CBtlObjHeadQuarters* h : o->headquartersBySide) {
            *w++ = Address(h);
            if (h) *w++ = Packed(h->position), *w++ = Packed(h->cell);
        }
        for (const CBtlObjDoor* g : o->gates) {
            *w++ = Address(g);
            if (g) {
                *w++ = Packed(g->position);
                *w++ = Packed(g->cell);
                *w++ = int64_t{g->durability > 0} | int64_t{g->orientation} << 8 | int64_t{g->side} << 32;
            }
        }
        for (const CBtlObjFort* t : o->forts) {
            *w++ = Address(t);
            if (t) {
                *w++ = Packed(t->position);
                *w++ = Packed(t->cell);
                *w++ = int64_t{t->durability > 0} | int64_t{t->side} << 8 | int64_t{t->visionRange} << 32;
            }
        }
    }
    keyLength = static_cast<std::size_t>(w - first);
    return true;
}

// The answer just worked out, with the keys it was worked out from (the
// figures' part when its key was made).
void UnitManager::KeepContacts(bool figures) {
    ContactsMemo& m = contactsMemo_;
    m.unitKey.swap(m.scratchUnit);
    std::swap(m.unitLength, m.scratchLength);
    // The unit key's starts as its making found them.
    m.unitStarts = m.scratchStarts;
    m.cues.swap(m.scratchCues);
    m.unitNodes.clear();
    m.unitEnds.clear();
    ForEachUnit([&](CUnitFormation& u) {
        const std::size_t slot = static_cast<std::size_t>(u.unitIndex);
        KeepList(u.contactLists[kListContacts], m.unitNodes, m.unitEnds);
        m.sighted[slot] = u.flags & kUnitSighted;
        m.proximity[slot] = u.proximityMask;
    });
    if (const CBtlObjManager* o = context_.objects) {
        for (std::size_t i = 0; i < 2; ++i)
            if (o->headquartersBySide[i]) m.headquartersContacted[i] = o->headquartersBySide[i]->contacted;
        for (std::size_t i = 0; i < 4; ++i)
            if (o->gates[i]) m.gateContacted[i] = o->gates[i]->contacted;
        for (std::size_t i = 0; i < 6; ++i)
            if (o->forts[i]) m.fortContacted[i] = o->forts[i]->contacted;
    }
    m.headquartersVision = headquartersVision_;
    m.unitKept = true;
    m.figureKept = false;
    if (!figures) return;
    m.figureKey.swap(m.scratchFigure);
    std::swap(m.figureLength, m.scratchFigureLength);
    m.figureNodes.clear();
    m.figureEnds.clear();
    m.soldiers.clear();
    ForEachUnit([&](CUnitFormation& u) {
        for (int list : kFigureLists) KeepList(u.contactLists[list], m.figureNodes, m.figureEnds);
        m.figureFlags[static_cast<std::size_t>(u.unitIndex)] = u.flags & (kUnitMissileMode | kUnitFastMarch);
        for (BtlNode* sn = u.soldierList.Head(); sn; sn = sn->next) {
            auto* so = static_cast<CUnitSoldier*>(sn->item);
            m.soldiers.push_back({so, so->state & (kSoldierShooting | kSoldierStruck), so->target});
        }
    });
    m.figureKept = true;
}

// The kept answer of one part, as the step would leave it.
void UnitManager::PutBackContacts(bool figures) {
    const ContactsMemo& m = contactsMemo_;
    uint32_t begin = 0;
    if (!figures) {
        const uint32_t* end = m.unitEnds.data();
        ForEachUnit([&](CUnitFormation& u) {
            const std::size_t slot = static_cast<std::size_t>(u.unitIndex);
            PutBackList(u.contactLists[kListContacts], m.unitNodes, end, begin);
            u.flags = (u.flags & ~kUnitSighted) | m.sighted[slot];
            u.proximityMask = m.proximity[slot];
        });
        if (CBtlObjManager* o = context_.objects) {
            for (std::size_t j = 0; j < 2; ++j)
                if (o->headquartersBySide[j]) o->headquartersBySide[j]->contacted = m.headquartersContacted[j];
            for (std::size_t j = 0; j < 4; ++j)
                if (o->gates[j]) o->gates[j]->contacted = m.gateContacted[j];
            for (std::size_t j = 0; j < 6; ++j)
                if (o->forts[j]) o->forts[j]->contacted = m.fortContacted[j];
        }
        headquartersVision_ = m.headquartersVision;
        for (const auto& [slot, gate] : m.cues) Cue(units_[slot], kCueMiniMapMark, gate, 0);
        ++contactsMemo_.unitHits;
        return;
    }
    const uint32_t* end = m.figureEnds.data();
    ForEachUnit([&](CUnitFormation& u) {
        for (int list : kFigureLists) PutBackList(u.contactLists[list], m.figureNodes, end, begin);
        const uint32_t kept = kUnitMissileMode | kUnitFastMarch;
        u.flags = (u.flags & ~kept) | m.figureFlags[static_cast<std::size_t>(u.unitIndex)];
    });
    // The figures' key holds every soldier of the list as kept, in the same order.
    for (const ContactsMemo::SoldierMarks& k : m.soldiers) {
        k.soldier->state = (k.soldier->state & ~(kSoldierShooting | kSoldierStruck)) | k.marks;
        k.soldier->target = k.target;
    }
    ++contactsMemo_.figureHits;
}

void UnitManager::UpdateContacts(bool full) {
    if (!allUnits_ || !scene_) return;
    const BattleState& s = *scene_;
    CBtlObjManager* objects = context_.objects;
    BtlList sideUnits[2];
    // The leaders' cell flags, asked once a unit: nothing below moves a unit or
    // its leader or edits a cell (lists, flags, masks, soldiers' targets and the
    // objects' contact marks only; cues reach the presentation, which changes
    // no logic state), so every later look-up would give the same flags.
    std::array<uint32_t, kUnitSlots> leaderFlags{};
    const bool literal = context_.literalSteps;
    // A step whose inputs are all as the last one's found them puts that
    // step's answer back (the tactic and splash candidates are asked anyway;
    // neither reads what the figures' part leaves).
    ContactsMemo& memo = contactsMemo_;
    const bool keep = !literal && ContactKeys(false, memo.scratchUnit, memo.scratchLength, memo.scratchFigure,
                                              leaderFlags, memo.leaderCells, memo.scratchStarts);
    const auto keptEnd = memo.unitKey.begin() + static_cast<std::ptrdiff_t>(memo.unitLength);
    const bool unitsKept = keep && memo.unitKept && memo.scratchLength == memo.unitLength &&
                           std::equal(memo.unitKey.begin(), keptEnd, memo.scratchUnit.begin());
    // A full refresh makes the figures' key wherever the answer is kept, so
    // that the next one finds both parts kept even when this one moved units.
    const bool figureKey =
        full && keep &&
        ContactKeys(true, memo.scratchUnit, memo.scratchFigureLength, memo.scratchFigure, leaderFlags, memo.leaderCells,
                    memo.scratchStarts);
    const auto keptFigureEnd = memo.figureKey.begin() + static_cast<std::ptrdiff_t>(memo.figureLength);
    if (unitsKept && (!full || (memo.figureKept && memo.scratchFigureLength == memo.figureLength &&
                                std::equal(memo.figureKey.begin(), keptFigureEnd, memo.scratchFigure.begin())))) {
        PutBackContacts(false);
        CollectAllTacticTargets(*this);
        if (full) PutBackContacts(true);
        ForEachUnit([](CUnitFormation& u) { CollectSplashTargets(u); });
        return;
    }
    memo.scratchCues.clear();
    // The unit key gave them where it was made.
    if (!keep)
        ForEachUnit([&](CUnitFormation& u) { leaderFlags[static_cast<std::size_t>(u.unitIndex & 31)] = LeaderCellFlags(u); });
    auto LeaderCellFlags = [&](const CUnitFormation& u) {
        return literal ? battle::LeaderCellFlags(u) : leaderFlags[static_cast<std::size_t>(u.unitIndex & 31)];
    };
    // The turns of step 3 that are put back. With the kept key's units in the
    // same order, moving or not as then, and the plans and objects as then, a
    // unit whose words are the same (its leader, position, sight, flags, order
    // and chase targets, the chased unit's leader) does in its turn what it did
    // then, unless one of the enemies (each seen or not, and where) is not as
    // then. The proximity of two units whose words are the same is as then.
    auto seen = [&](const CUnitFormation& e) {
        return !(e.flags & kUnitHidden) &&
               (InReveal(&s, 1 - (e.side & 1)) || (LeaderCellFlags(e) & (kCellRestricted | kCellClosed)));
    };
    struct {
        uint32_t putBack = 0;    // bit per slot
        uint32_t changed = ~0u;  // the units whose words changed (all: no kept key to compare with)
    } turns;
    // The units that take part, by slot, as the unit key tells them (each
    // unit's first word; the key holds every listed unit once).
    uint32_t moving = 0;
    if (keep)
        for (uint32_t i = 0; i + 1 < memo.scratchStarts.count; ++i) {
            const int64_t first = memo.scratchUnit[memo.scratchStarts.at[i]];
            moving |= static_cast<uint32_t>((first >> kMovingBit) & 1) << (first & 31);
        }
    if (keep && memo.unitKept && memo.unitStarts.count == memo.scratchStarts.count && memo.unitStarts.count > 0) {
        const auto& a = memo.unitStarts.at;
        const auto& b = memo.scratchStarts.at;
        const std::vector<int64_t>& was = memo.unitKey;
        const std::vector<int64_t>& is = memo.scratchUnit;
        const std::size_t units = memo.unitStarts.count - 1;
        auto same = [&](std::size_t a0, std::size_t a1, std::size_t b0, std::size_t b1) {
            return std::equal(was.begin() + static_cast<std::ptrdiff_t>(a0), was.begin() + static_cast<std::ptrdiff_t>(a1),
                              is.begin() + static_cast<std::ptrdiff_t>(b0), is.begin() + static_cast<std::ptrdiff_t>(b1));
        };
        // The plans and objects, then each unit's first word (slot, side, moving, troop kind).
        bool layout = same(a[units], memo.unitLength, b[units], memo.scratchLength);
        uint32_t changed = 0;
        for (std::size_t i = 0; i < units && layout; ++i) {
            layout = was[a[i]] == is[b[i]];
            if (!same(a[i], a[i + 1], b[i], b[i + 1])) changed |= 1u << (is[b[i]] & 31);
        }
        if (layout) {
            bool seenChanged[2] = {false, false};
            ForEachUnit([&](CUnitFormation& e) {
                const std::size_t k = static_cast<std::size_t>(e.unitIndex & 31);
                if (!((moving >> k) & 1u)) return;
                const bool now = seen(e);
                if (now != (((memo.seen >> k) & 1u) != 0) || (now && Packed(Leader(e)) != memo.seenLeader[k]))
                    seenChanged[e.side & 1] = true;
            });
            turns.changed = changed;
            ForEachUnit([&](CUnitFormation& u) {
                const std::size_t k = static_cast<std::size_t>(u.unitIndex & 31);
                if (((moving & ~changed) >> k) & 1u && !seenChanged[1 - (u.side & 1)] && memo.turns[k].valid)
                    turns.putBack |= 1u << k;
            });
        }
    }
    // A turn as kept: its list (compared first), sightings, contacted objects and cues.
    auto putBackTurn = [&](CUnitFormation& u, const ContactsMemo::Turn& t, CBtlObjHeadQuarters* h, CBtlObjManager* o) {
        BtlList& list = u.contactLists[kListContacts];
        if (!SameList(list, t.nodes.data(), t.nodeCount)) {
            list.Clear();
            for (std::size_t i = t.nodeCount; i > 0; --i) list.Add(t.nodes[i - 1].key, t.nodes[i - 1].item, true);
        }
        if (t.headquarters && h) h->contacted = 1;
        if (o) {
            for (std::size_t gi = 0; gi < o->gates.size(); ++gi)
                if (((t.gates >> gi) & 1u) && o->gates[gi]) o->gates[gi]->contacted = 1;
            for (std::size_t fi = 0; fi < o->forts.size(); ++fi)
                if (((t.forts >> fi) & 1u) && o->forts[fi]) o->forts[fi]->contacted = 1;
        }
        for (uint8_t i = 0; i < t.cueCount; ++i) {
            Cue(u, kCueMiniMapMark, t.cueGates[i], 0);
            memo.scratchCues.push_back({u.unitIndex, t.cueGates[i]});
        }
        if (t.selfSighted) u.flags |= kUnitSighted;
        for (uint32_t v = t.sighted; v; v &= v - 1) units_[std::countr_zero(v)].flags |= kUnitSighted;
        ++memo.turnHits;
    };
    // Each unit's arcing and ranged troop facts as a full refresh's preparation
    // asked them (nothing before the soldier contacts changes a troop kind or
    // its table); a unit not asked there, or a slot met twice, asks again.
    struct {
        std::array<const CUnitFormation*, kUnitSlots> of{};
        std::array<bool, kUnitSlots> arcs{}, ranged{};
    } troopFacts;
    // 1. Preparation.
    ForEachUnit([&](CUnitFormation& u) {
        if (!u.contactLists) return;
        // A turn put back compares its list first.
        if (!((turns.putBack >> (u.unitIndex & 31)) & 1u)) u.contactLists[kListContacts].Clear();
        if (full) {
            for (int list : {kListInReach, kListMelee, kListRanged, kListAttackers}) u.contactLists[list].Clear();
            const bool arcs = (GetTroopKindFacts(context_.troopKinds, u.troopKind).word34 & 0x100u) != 0;
            const bool ranged = RangeValue(u) > 0;
            const std::size_t slot = static_cast<std::size_t>(u.unitIndex & 31);
            troopFacts.of[slot] = &u;
            troopFacts.arcs[slot] = arcs;
            troopFacts.ranged[slot] = ranged;
            if (ranged && (arcs || (LeaderCellFlags(u) & kCellRestricted)))
                u.flags |= kUnitMissileMode;
            else
                u.flags &= ~kUnitMissileMode;
            u.flags &= ~kUnitFastMarch;
            for (BtlNode* n = u.soldierList.Head(); n; n = n->next) {
                auto* so = static_cast<CUnitSoldier*>(n->item);
                so->state &= ~(kSoldierShooting | kSoldierStruck);
                so->target = nullptr;
            }
        }
        u.flags &= ~kUnitSighted;
        u.proximityMask = 0;
        if (IsStationaryOrder(u.OrderState()) || (u.flags & (kUnitOut | kUnitFateMask))) return;
        // A kept step's key found every listed unit once: it is not looked for first.
        sideUnits[u.side & 1].Add(-1, &u, keep);
    });
    // 2. Objects.
    CBtlObjHeadQuarters* hq[2] = {};
    if (objects) {
        for (int32_t i = 0; i < 2; ++i) {
            hq[i] = objects->headquartersBySide[static_cast<std::size_t>(i)];
            if (hq[i]) hq[i]->contacted = 0;
        }
        for (CBtlObjDoor* g : objects->gates)
            if (g) g->contacted = 0;
        for (CBtlObjFort* f : objects->forts)
            if (f) f->contacted = 0;
    }
    auto standingGate = [](const CBtlObjDoor* g) { return g && g->durability > 0; };
    auto heldFort = [](const CBtlObjFort* f) { return f && f->durability > 0; };
    // 3. Unit contacts. A unit's contacts list is written only in its own
    // turn, from empty: the chased unit, then objects (each once, never a
    // unit), then enemies (each once). Outside the literal steps only an
    // enemy that is the chased unit is looked for in the list before it is added.
    auto putOnce = [&](CUnitFormation& u, IBtlFocusableObj* o, int32_t key) {
        if (literal)
            Put(u, kListContacts, o, key);
        else
            PutFresh(u, kListContacts, o, key);
    };
    for (int32_t side = 0; side < 2; ++side) {
        const bool reveal = InReveal(&s, side);
        // The side's units by slot for the proximity by masks (the literal
        // steps, or a slot met twice, walk the list after each unit instead).
        std::array<CUnitFormation*, kUnitSlots> bySlot{};
        uint32_t sideAll = 0, before = 0;
        bool byMasks = !literal;
        for (BtlNode* n = sideUnits[side].Head(); n && byMasks; n = n->next) {
            auto* v = static_cast<CUnitFormation*>(n->item);
            const uint32_t bit = 1u << (v->unitIndex & 31);
            byMasks = !(sideAll & bit);
            sideAll |= bit;
            bySlot[static_cast<std::size_t>(v->unitIndex & 31)] = v;
        }
        for (BtlNode* n = sideUnits[side].Head(); n; n = n->next) {
            auto& u = *static_cast<CUnitFormation*>(n->item);
            const std::size_t slot = static_cast<std::size_t>(u.unitIndex & 31);
            ContactsMemo::Turn& turn = memo.turns[slot];
            if ((turns.putBack >> slot) & 1u) {
                putBackTurn(u, turn, hq[1 - side], side == 0 ? objects : nullptr);
            } else {
                // The turn is written down only where the step's answer is kept.
                ContactsMemo::Turn& now = keep ? turn : memo.scratchTurn;
                now.valid = now.selfSighted = now.headquarters = false;
                now.gates = now.forts = now.cueCount = now.nodeCount = 0;
                now.sighted = 0;
                const int64_t reach = reveal ? INT64_MAX : int64_t{std::max(1, u.sightRange)} << 10;
                const Vec2 ul = Leader(u);
                IBtlFocusableObj* chased = nullptr;
                if (auto* c = static_cast<CUnitFormation*>(u.chaseObject); c && c->GetKind() == kBtlObjUnit) {
                    putOnce(u, c, BattleDistance(ul, Leader(*c)));
                    c->flags |= kUnitSighted;
                    now.sighted |= 1u << (c->unitIndex & 31);
                    chased = c;
                }
                // Distances are worked out only for what is in reach.
                if (CBtlObjHeadQuarters* h = hq[1 - side]; h && DistanceBelow(ul, h->position, reach)) {
                    h->contacted = 1;
                    now.headquarters = true;
                    putOnce(u, h, BattleDistance(ul, h->position));
                }
                if (side == 0 && objects) {
                    for (int32_t gi = 0; gi < 4; ++gi) {
                        CBtlObjDoor* g = objects->gates[static_cast<std::size_t>(gi)];
                        if (!standingGate(g) || !DistanceBelow(ul, g->position, reach)) continue;
                        g->contacted = 1;
                        now.gates |= static_cast<uint8_t>(1u << gi);
                        putOnce(u, g, BattleDistance(ul, g->position));
                        Cue(u, kCueMiniMapMark, gi, 0);
                        now.cueGates[now.cueCount++] = static_cast<int8_t>(gi);
                        if (keep) memo.scratchCues.push_back({u.unitIndex, gi});
                    }
                    for (std::size_t fi = 0; fi < objects->forts.size(); ++fi) {
                        CBtlObjFort* f = objects->forts[fi];
                        if (!heldFort(f)) continue;
                        if (DistanceBelow(ul, f->position, reach)) {
                            f->contacted = 1;
                            now.forts |= static_cast<uint8_t>(1u << fi);
                            putOnce(u, f, BattleDistance(ul, f->position));
                        }
                        if (!(u.flags & kUnitHidden) &&
                            (InReveal(&s, 1) || DistanceBelow(ul, f->position, int64_t{f->visionRange} << 10))) {
                            u.flags |= kUnitSighted;
                            now.selfSighted = true;
                        }
                    }
                }
                for (BtlNode* m = sideUnits[1 - side].Head(); m; m = m->next) {
                    auto& e = *static_cast<CUnitFormation*>(m->item);
                    if (e.flags & kUnitHidden) continue;
                    if (!reveal && !(LeaderCellFlags(e) & (kCellRestricted | kCellClosed))) continue;
                    const int32_t d = BattleDistance(ul, Leader(e));
                    if (d <= reach) {
                        if (&e == chased)
                            Put(u, kListContacts, &e, d);
                        else
                            putOnce(u, &e, d);
                        e.flags |= kUnitSighted;
                        now.sighted |= 1u << (e.unitIndex & 31);
                    }
                }
                if (keep) {
                    // The list as the turn left it, head first.
                    now.valid = u.contactLists[kListContacts].Count() <= static_cast<int32_t>(now.nodes.size());
                    for (BtlNode* c = u.contactLists[kListContacts].Head(); c && now.valid; c = c->next)
                        now.nodes[now.nodeCount++] = {c->key, c->item};
                }
            }
            if (byMasks) {
                // Each pair once, from its earlier unit: a pair of units whose
                // words are the same is as kept, the others are measured.
                before |= 1u << slot;
                uint32_t test = sideAll & ~before;
                if (!((turns.changed >> slot) & 1u)) {
                    const uint32_t keptBits = memo.proximity[slot] & test & ~turns.changed;
                    u.proximityMask |= keptBits;
                    for (uint32_t b = keptBits; b; b &= b - 1)
                        bySlot[static_cast<std::size_t>(std::countr_zero(b))]->proximityMask |= 1u << slot;
                    test &= turns.changed;
                }
                for (uint32_t b = test; b; b &= b - 1) {
                    CUnitFormation& v = *bySlot[static_cast<std::size_t>(std::countr_zero(b))];
                    if (BattleDistanceBelow(u.position, v.position, 102400)) {
                        u.proximityMask |= b & (~b + 1);
                        v.proximityMask |= 1u << slot;
                    }
                }
                continue;
            }
            for (BtlNode* m = n->next; m; m = m->next) {
                auto& v = *static_cast<CUnitFormation*>(m->item);
                const uint32_t bit = 1u << (v.unitIndex & 31);
                if (u.proximityMask & bit) continue;
                const bool kept = !((turns.changed >> slot) & 1u) && !(turns.changed & bit);
                if (kept ? (memo.proximity[slot] & bit) != 0 : BattleDistanceBelow(u.position, v.position, 102400)) {
                    u.proximityMask |= bit;
                    v.proximityMask |= 1u << slot;
                }
            }
        }
    }
    if (keep) {
        // The units as the enemies' turns saw them.
        memo.seen = 0;
        ForEachUnit([&](CUnitFormation& e) {
            const std::size_t k = static_cast<std::size_t>(e.unitIndex & 31);
            if (!((moving >> k) & 1u) || !seen(e)) return;
            memo.seen |= 1u << k;
            memo.seenLeader[k] = Packed(Leader(e));
        });
    }
    // 4. An attacker gives itself away.
    for (int32_t side = 0; side < 2; ++side)
        for (BtlNode* n = sideUnits[side].Head(); n; n = n->next) {
            auto& u = *static_cast<CUnitFormation*>(n->item);
            if (u.OrderTarget()) u.flags |= kUnitSighted;
        }
    // 5. Headquarters vision.
    const int64_t vision = int64_t{Param(213)} << 10;
    for (int32_t i = 0; i < 2; ++i) {
        headquartersVision_[static_cast<std::size_t>(i)] = 0;
        if (!hq[i]) continue;
        for (BtlNode* n = sideUnits[1 - i].Head(); n; n = n->next) {
            auto& e = *static_cast<CUnitFormation*>(n->item);
            if (e.flags & kUnitHidden) continue;
            if (DistanceBelow(Leader(e), hq[i]->position, vision)) {
                e.flags |= kUnitSighted;
                headquartersVision_[static_cast<std::size_t>(i)] |= 1u << (e.unitIndex & 31);
            } else if (InReveal(&s, i)) {
                e.flags |= kUnitSighted;
            }
        }
    }
    // 6. Tactic candidates.
    CollectAllTacticTargets(*this);
    if (full) {
        // 7. Soldier contacts.
        const int32_t melee = Sat32(int64_t{Param(212)} << 10);
        FigureTables& figures = t_figureTables;
        if (!literal) figures.Build(sideUnits);
        for (int32_t side = 0; side < 2; ++side)
            for (BtlNode* n = sideUnits[side].Head(); n; n = n->next) {
                auto& u = *static_cast<CUnitFormation*>(n->item);
                if (LeaderCellFlags(u) & (kCellRestricted | kCellKind10000 | kCellSlope)) continue;
                IBtlFocusableObj* t = u.OrderTarget();
                const bool kind4 = u.troopKind == 4;
                const std::size_t slot = static_cast<std::size_t>(u.unitIndex & 31);
                const bool asked = !literal && troopFacts.of[slot] == &u;
                const bool arcs = asked ? troopFacts.arcs[slot]
                                        : (GetTroopKindFacts(context_.troopKinds, u.troopKind).word34 & 0x100u) != 0;
                const bool ranged = asked ? troopFacts.ranged[slot] : RangeValue(u) > 0;
                auto objectContacts = [&](IBtlFocusableObj* o) {
                    bool any = false, anyMelee = false;
                    Vec2 op;
                    o->GetPosition(op);
                    const bool canShoot = ranged && u.reach > 0 && (!arcs || LineFree(u, Leader(u), op, 320));
                    // The soldiers asked stand in the box of the figures that may be struck
                    // (those not far); nearness grows with the radius, so with none of the
                    // box near at the longer reach, no soldier is near at either.
                    if (!literal && NoSoldierNearObject(figures.TargetBox(u), o, canShoot ? std::max(melee, u.reach) : melee))
                        return;
                    for (BtlNode* sn = u.soldierList.Head(); sn; sn = sn->next) {
                        auto* so = static_cast<CUnitSoldier*>(sn->item);
                        if (so->state & (kSoldierOutOfAction | kSoldierFar)) continue;
                        const bool shoots = (!kind4 || (so->state & kSoldierReadyToShoot)) && canShoot;
                        // Nearness only grows with the radius: a soldier not near at a
                        // shot reach beyond the melee reach is near at neither, and most
                        // soldiers are; the melee reach is asked of the ones near at the
                        // shot reach. A soldier not near at the melee reach is not near
                        // at a shot reach within it either, so that reach is not asked.
                        bool nearMelee = false, nearShot = false;
                        if (!literal && shoots && u.reach > melee) {
                            if (!SoldierNearObject(*so, o, u.reach)) continue;
                            nearMelee = SoldierNearObject(*so, o, melee);
                            nearShot = true;
                        } else {
                            nearMelee = SoldierNearObject(*so, o, melee);
                            nearShot = !nearMelee && shoots && literal && SoldierNearObject(*so, o, u.reach);
                        }
                        if (nearMelee) {
                            any = anyMelee = true;
                            if (o == t) so->target = o;
                        } else if (nearShot) {
                            any = true;
                            if (o == t) {
                                so->target = o;
                                so->state |= kSoldierShooting;
                            }
                        }
                    }
                    if (!any) return;
                    const int32_t d = BattleDistance(Leader(u), op);
                    Put(u, kListInReach, o, d);
                    Put(u, anyMelee ? kListMelee : kListRanged, o, d);
                };
                if (hq[1 - side] && hq[1 - side]->contacted) objectContacts(hq[1 - side]);
                if (side == 0 && objects) {
                    for (CBtlObjDoor* g : objects->gates)
                        if (standingGate(g) && g->contacted) objectContacts(g);
                    for (CBtlObjFort* f : objects->forts)
                        if (heldFort(f) && f->contacted) objectContacts(f);
                }
                // Each soldier free to strike walks the enemy's figures in list
                // order: in melee reach it strikes the figure, else it may shoot
                // one in range; a later figure in reach replaces the earlier one,
                // and a shot at a figure nobody strikes ends the soldier's walk.
                auto literalFigures = [&](CUnitFormation& e) {
                    FigureContacts c;
                    int32_t reachTo = 0;
                    if (ranged && (arcs || LineFree(u, Leader(u), Leader(e), 320))) reachTo = u.reach;
                    for (BtlNode* sn = u.soldierList.Head(); sn; sn = sn->next) {
                        auto* so = static_cast<CUnitSoldier*>(sn->item);
                        if (so->state & (kSoldierOutOfAction | kSoldierCatchingUp | kSoldierFar) || so->target) continue;
                        for (BtlNode* fn = e.soldierList.Head(); fn; fn = fn->next) {
                            auto* f = static_cast<CUnitSoldier*>(fn->item);
                            if (f->state & kSoldierFar) continue;
                            const int32_t d = BattleDistance(so->position, f->position);
                            if (d < melee) {
                                c.anyMelee = true;
                                c.best = std::min(c.best, d);
                                if (&e == t) {
                                    so->target = f;
                                    f->state |= kSoldierStruck;
                                    c.took = true;
                                }
                                continue;
                            }
                            if (reachTo > 0 && (!kind4 || (so->state & kSoldierReadyToShoot)) && d < reachTo) {
                                c.anyRanged = true;
                                c.best = std::min(c.best, d);
                                if (&e == t) {
                                    so->state |= kSoldierShooting;
                                    so->target = f;
                                    c.took = true;
                                    if (!(f->state & kSoldierStruck)) break;
                                }
                            }
                        }
                    }
                    return c;
                };
                // The same walk over the figure tables: a unit or soldier whose
                // box gap keeps every distance at the reach is passed over (it
                // would find nothing), distances are compared without their
                // roots and worked out only where one lowers the best, and the
                // line of fire is asked when a shot first depends on it.
                const bool mayShoot = ranged && u.reach > 0;
                const int32_t farthest = mayShoot ? std::max(melee, u.reach) : melee;
                auto tableFigures = [&](CUnitFormation& e) {
                    FigureContacts c;
                    if (!figures.AnyStrikers(u) || !figures.AnyTargets(e)) return c;
                    const PointBox& targetBox = figures.TargetBox(e);
                    if (SpanKeepsDistance(BoxGap(figures.StrikerBox(u), targetBox), farthest)) return c;
                    const std::span<const FigureRef> strikers = figures.Strikers(u), targets = figures.Targets(e);
                    int line = -1;  // unknown, 0 blocked, 1 free
                    for (const FigureRef& s : strikers) {
                        CUnitSoldier* so = s.soldier;
                        if (so->target || SpanKeepsDistance(BoxGap(targetBox, s.at), farthest)) continue;
                        const bool shoots = mayShoot && (!kind4 || (so->state & kSoldierReadyToShoot));
                        for (const FigureRef& f : targets) {
                            if (BattleDistanceBelow(s.at, f.at, melee)) {
                                c.anyMelee = true;
                                if (BattleDistanceBelow(s.at, f.at, c.best)) c.best = BattleDistance(s.at, f.at);
                                if (&e == t) {
                                    so->target = f.soldier;
                                    f.soldier->state |= kSoldierStruck;
                                    c.took = true;
                                }
                                continue;
                            }
                            if (!shoots || !BattleDistanceBelow(s.at, f.at, u.reach)) continue;
                            if (line < 0) line = arcs || LineFree(u, Leader(u), Leader(e), 320) ? 1 : 0;
                            if (line == 0) continue;
                            c.anyRanged = true;
                            if (BattleDistanceBelow(s.at, f.at, c.best)) c.best = BattleDistance(s.at, f.at);
                            if (&e == t) {
                                so->state |= kSoldierShooting;
                                so->target = f.soldier;
                                c.took = true;
                                if (!(f.soldier->state & kSoldierStruck)) break;
                            }
                        }
                    }
                    return c;
                };
                for (BtlNode* m = sideUnits[1 - side].Head(); m; m = m->next) {
                    auto& e = *static_cast<CUnitFormation*>(m->item);
                    if (!(e.flags & kUnitSighted)) continue;
                    const FigureContacts c = literal ? literalFigures(e) : tableFigures(e);
                    if ((c.anyMelee || c.anyRanged) && !(e.flags & kUnitHidden)) {
                        Put(u, kListInReach, &e, c.best);
                        Put(u, c.anyMelee ? kListMelee : kListRanged, &e, c.best);
                    }
                    if (c.took) Put(e, kListAttackers, &u, c.best);
                }
            }
        // 8. Threats to the headquarters.
        const int64_t threat = int64_t{Param(247)} << 10;
        for (int32_t i = 0; i < 2; ++i) {
            if (!hq[i]) continue;
            for (uint32_t v = headquartersVision_[static_cast<std::size_t>(i)]; v; v &= v - 1) {
                CUnitFormation& e = units_[__builtin_ctz(v)];
                const Vec2 l = Leader(e);
                if (IsPointInHeadQuarters(l, *hq[i]) && BattleDistance(l, hq[i]->position) < threat)
                    e.flags |= kUnitFastMarch;
            }
        }
        // 9. Melee is mutual.
        for (BtlNode* n = sideUnits[0].Head(); n; n = n->next) {
            auto& u = *static_cast<CUnitFormation*>(n->item);
            for (BtlNode* c = u.contactLists[kListContacts].Head(); c; c = c->next) {
                if (!c->item || c->item->GetKind() != kBtlObjUnit) continue;
                auto& e = *static_cast<CUnitFormation*>(c->item);
                auto mirror = [](CUnitFormation& a, CUnitFormation& b) {
                    // b has a in melee, a lacks b.
                    BtlNode* k = b.contactLists[kListMelee].FindItem(&a);
                    if (!k || a.contactLists[kListMelee].FindItem(&b) || (b.flags & kUnitHidden)) return;
                    Put(a, kListMelee, &b, k->key);
                    Put(a, kListInReach, &b, k->key);
                    a.contactLists[kListRanged].Remove(-2, &b);
                };
                mirror(u, e);
                mirror(e, u);
            }
        }
        // 10-11. Shooting follows the target's list; melee overrides shooting.
        ForEachUnit([](CUnitFormation& u) {
            if (!u.contactLists) return;
            if (IBtlFocusableObj* t = u.OrderTarget()) {
                if (u.contactLists[kListRanged].FindItem(t)) u.flags |= kUnitMissileMode;
                if (u.contactLists[kListMelee].FindItem(t)) u.flags &= ~kUnitMissileMode;
            }
        });
        ForEachUnit([](CUnitFormation& u) {
            if (!u.contactLists || !(u.attackType == 2 || u.troopKind == 4)) return;
            bool struck = false;
            for (BtlNode* a = u.contactLists[kListAttackers].Head(); a && !struck; a = a->next)
                if (a->item && a->item->GetKind() == kBtlObjUnit &&
                    !(static_cast<CUnitFormation*>(a->item)->flags & kUnitMissileMode))
                    struck = true;
            if (!struck) return;
            u.flags &= ~kUnitMissileMode;
            u.contactLists[kListInReach].RemoveAll(u.contactLists[kListRanged]);
            u.contactLists[kListRanged].Clear();
        });
    }
    // 12. The units' post-contact step.
    ForEachUnit([](CUnitFormation& u) { CollectSplashTargets(u); });
    sideUnits[0].Clear();
    sideUnits[1].Clear();
    if (keep) KeepContacts(figureKey);
}

}  // namespace battle
