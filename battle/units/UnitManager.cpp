#include "battle/units/UnitManager.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <new>
#include <vector>

#include "battle/core/BattleResources.h"
#include "battle/core/BattleState.h"
#include "battle/field/GroundGrid.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/scene/BattleAi.h"
#include "battle/scene/BattleScene.h"
#include "battle/scene/ScenePresentation.h"
#include "battle/setup/BattleSetup.h"
#include "battle/setup/PracticeHints.h"
#include "battle/stats/BattleStatistics.h"
#include "battle/units/UnitCommands.h"
#include "battle/units/UnitSoldier.h"
#include "data/records/Military.h"
#include "engine/ValueHash.h"
#include "battle/objects/BtlObject.h"
#include "engine/MemoryAllocator.h"
#include "frame/system/Log.h"
#include "frame/system/SystemRecord.h"

namespace battle {

namespace {

UnitManager* g_manager = nullptr;
// The last figure window opened by any manager (windows are never reused).
std::atomic<uint64_t> g_lastFigureWindow{0};

template <class T>
T* MakeArray(zngl::IMemoryAllocator& a, std::size_t n) {
    void* block = a.AllocateAligned(sizeof(T) * n, 16);
    if (!block) return nullptr;
    T* p = static_cast<T*>(block);
    for (std::size_t i = 0; i < n; ++i) new (p + i) T();
    return p;
}

template <class T>
void DropArray(zngl::IMemoryAllocator* a, T*& p, std::size_t n) {
    if (!p) return;
    for (std::size_t i = n; i-- > 0;) p[i].~T();
    if (a) a->Free(p);
    p = nullptr;
}

}  // namespace

UnitManager* GetUnitManager() { return g_manager; }
void SetUnitManager(UnitManager* manager) { g_manager = manager; }

int32_t UnitManager::Create(const UnitManagerArgs& args) {
    Destroy();
    if (!args.allocator) return 0;
    // Siege cells belong to the formations of the siege troop types 3 and 4.
    uint32_t siegeKinds = 0;
    for (int32_t k : {3, 4})
        if (args.troopKinds && args.troopKinds->GetHeika(static_cast<uint32_t>(k)))
            siegeKinds |= 1u << GetTroopKindFacts(args.troopKinds, k).formationKind;
    std::string why;
    if (!args.resources || !LoadFormationTables(*args.resources, siegeKinds, tables_, &why)) {
        GetErrLog().Writef("battle units: formation tables refused: %s\n", why.empty() ? "no resources" : why.c_str());
        return 0;
    }
    allocator_ = args.allocator;
    scene_ = args.scene;
    ai_ = args.ai;
    context_ = UnitContext{args.allocator, &tables_, args.troopKinds, args.scene, args.objects, args.grid,
                           args.presentation, this, args.directions, args.db, literalSteps_};
    if (args.objects) args.objects->literalSteps = literalSteps_;
    zngl::IMemoryAllocator& a = *allocator_;
    units_ = MakeArray<CUnitFormation>(a, kUnitSlots);
    selection_ = MakeArray<BtlList>(a, 1);
    allUnits_ = MakeArray<BtlList>(a, 1);
    sideLists_ = MakeArray<BtlList>(a, 2);
    groupLists_ = MakeArray<BtlList>(a, 4);
    armyLists_ = MakeArray<BtlList>(a, 20);
    if (!units_ || !selection_ || !allUnits_ || !sideLists_ || !groupLists_ || !armyLists_ ||
        !normalLog_.Create(allocator_) || !pauseLog_.Create(allocator_)) {
        GetErrLog().Write("battle units: out of battle memory\n");
        Destroy();
        return 0;
    }
    pauseLog_.flags = 1;
    InstallUnitCommandHandlers(*this);
    // The kept contacts' lists take their room now: a contact list holds at
    // most every unit and every object (two headquarters, four gates, six forts).
    {
        constexpr std::size_t kListed = kUnitSlots * (kUnitSlots + 12);
        ContactsMemo& m = contactsMemo_;
        m.unitNodes.reserve(kListed);
        m.unitEnds.reserve(kUnitSlots + 1);
        m.figureNodes.reserve(4 * kListed);
        m.figureEnds.reserve(4 * kUnitSlots + 1);
        // The unit keys: ten words a unit, five an object and six more (ContactKeys).
        m.unitKey.reserve(kUnitSlots * 10 + 64);
        m.scratchUnit.reserve(kUnitSlots * 10 + 64);
        m.cues.reserve(64);
        m.scratchCues.reserve(64);
    }
    // The quiet ticks' lists too: one entry a unit or a built object at most.
    {
        constexpr std::size_t kObjectRoom = 64;
        quiet_.summary.reserve(kUnitSlots + 1);
        quiet_.orderTicks.reserve(kUnitSlots);
        quiet_.damageCursors.reserve(kUnitSlots);
        quiet_.smokeCursors.reserve(kObjectRoom);
        quiet_.smokes.reserve(kObjectRoom);
        quiet_.fields.smokeCursor.reserve(kObjectRoom);
        quiet_.fieldsNow.smokeCursor.reserve(kObjectRoom);
    }
    GetErrLog();  // made before the ticks (its first use makes it)
    // Parameters the unit rules divide by: one below 1 counts as 1, said once a battle.
    for (int index : {174, 175, 179, 206, 216, 217, 228, 229, 554, 555, 561, 587, 713})
        if (Param(index) < 1) GetErrLog().Writef("battle units: divisor parameter %d reads %d, taken as 1\n", index, Param(index));
    {
        const SystemRecord defaults;
        fateOptionU = static_cast<int32_t>((defaults.Word(0) >> 16) & 7u);
        fateOptionV = static_cast<int32_t>((defaults.Word(0) >> 22) & 7u);
    }
    knownMasks_ = {};
    alternation = {};
    // A new battle: nothing of the last one's quiet ticks holds.
    quiet_.stats = {};
    quiet_.roomReserved = false;
    Disturb();
    focusUnit = nullptr;
    focusTarget = nullptr;
    commandMenuUnit = nullptr;
    return 1;
}

void UnitManager::Destroy() {
    RemoveUnitCommandHandlers(*this);
    normalLog_.Release();
    pauseLog_.Release();
    DropArray(allocator_, armyLists_, 20);
    DropArray(allocator_, groupLists_, 4);
    DropArray(allocator_, sideLists_, 2);
    DropArray(allocator_, allUnits_, 1);
    DropArray(allocator_, selection_, 1);
    DropArray(allocator_, units_, kUnitSlots);
    focusUnit = nullptr;
    focusTarget = nullptr;
    commandMenuUnit = nullptr;
    knownMasks_ = {};
    listCacheCount_ = {};
    allocator_ = nullptr;
}

int32_t UnitManager::AddUnit(int32_t slot, const BattleUnitEntry* entry, int32_t side, int32_t army, bool withWindow) {
    if (!allUnits_ || slot < 0 || slot >= kUnitSlots || side != ((slot >> 4) & 1) || army < 0 || army >= 20)
        return 0;
    CUnitFormation& u = units_[slot];
    if (u.InUse()) return 0;
    if (!CreateUnitFormation(u, context_, slot, side, army, entry, withWindow)) return 0;
    allUnits_->Add(slot, &u, false);
    sideLists_[side].Add(slot, &u, false);
    groupLists_[(slot >> 3) & 3].Add(slot, &u, false);
    armyLists_[army].Add(slot, &u, false);
    knownMasks_[static_cast<std::size_t>(side)] |= 1u << slot;
    // Room in the kept contacts for every unit's figures: all slots as large as
    // the largest unit (the figure keys: the serial, two words a unit and three a soldier).
    {
        ContactsMemo& m = contactsMemo_;
        const std::size_t figures = std::max<std::size_t>(static_cast<std::size_t>(u.figureCapacity),
                                                          m.soldiers.capacity() / kUnitSlots);
        m.soldiers.reserve(kUnitSlots * figures);
        m.figureKey.reserve(1 + kUnitSlots * (2 + 3 * figures));
        m.scratchFigure.reserve(1 + kUnitSlots * (2 + 3 * figures));
    }
    RefreshListCache();
    Disturb();
    return 1;
}

void UnitManager::UseLiteralUnitSteps(bool literal) {
    context_.literalSteps = literalSteps_ = literal;
    if (context_.objects) context_.objects->literalSteps = literal;
    Disturb();
}

void UnitManager::SortLists() {
    if (!allUnits_) return;
    allUnits_->SortByKey(true);
    sideLists_[0].SortByKey(true);
    sideLists_[1].SortByKey(true);
    RefreshListCache();
    Disturb();
}

void UnitManager::RefreshListCache() {
    for (int32_t list = 0; list < 3; ++list) {
        const BtlList* l = ListOf(list);
        int32_t n = 0;
        for (BtlNode* node = l ? l->Head() : nullptr; node && n < kUnitSlots; node = node->next)
            listCache_[static_cast<std::size_t>(list)][static_cast<std::size_t>(n++)] =
                static_cast<int8_t>(node->item ? node->item->GetUnitIndex() : -1);
        listCacheCount_[static_cast<std::size_t>(list)] = n;
    }
}

CUnitFormation* UnitManager::GetCommandUnit() const {
    if (commandMenuUnit) return commandMenuUnit;
    CUnitFormation* found = nullptr;
    for (int32_t i = 0; units_ && i < kUnitSlots; ++i)
        if (units_[i].InUse() && (units_[i].displayFlags & kDisplaySelected)) {
            if (found) return nullptr;
            found = &units_[i];
        }
    return found;
}

int32_t UnitManager::IsUnitVisibleToPlayer(int32_t slot) const {
    if (!scene_ || slot < 0 || slot >= kUnitSlots) return 0;
    const uint32_t bit = 1u << slot;
    if ((scene_->visibleSideMask & 1) && (knownMasks_[0] & bit)) return 1;
    if ((scene_->visibleSideMask & 2) && (knownMasks_[1] & bit)) return 1;
    return 0;
}

int32_t UnitManager::FindSideGuardUnit(int32_t side, CUnitFormation** out) const {
    const BtlList* list = GetUnitList(side);
    for (BtlNode* n = list ? list->Head() : nullptr; n; n = n->next) {
        auto* u = static_cast<CUnitFormation*>(n->item);
        if (u->armySlot & 1) {
            if (out) *out = u;
            return 1;
        }
    }
    return 0;
}

int64_t UnitManager::SumUnitStates() const {
    int64_t sum = 0;
    for (int32_t i = 0; units_ && i < kUnitSlots; ++i)
        if (units_[i].InUse()) sum += units_[i].GetStateSum();
    return sum;
}

namespace {

// An object's number in the hash: units by slot, objects by kind and index.
int64_t ObjectCode(const IBtlFocusableObj* o) {
    if (!o) return -1;
    if (o->GetKind() == kBtlObjUnit) return o->GetUnitIndex();
    return 1000 * o->GetKind() + static_cast<const CBtlBaseObj*>(o)->index;
}

// The unit mask of a side list (GetUnitMask): the side lists hold units
// alone, so each node's unit gives its index without being asked its kind.
uint32_t SideListMask(const BtlList& list) {
    uint32_t mask = 0;
    for (BtlNode* n = list.Head(); n; n = n->next)
        if (n->item) mask |= 1u << (static_cast<uint32_t>(static_cast<const CUnitFormation*>(n->item)->unitIndex) & 31u);
    return mask;
}

}  // namespace

uint64_t UnitManager::StateHash(bool engineOnly) const {
    ValueHash h;
    for (int32_t i = 0; units_ && i < kUnitSlots; ++i) {
        const CUnitFormation& u = units_[i];
        if (!u.InUse()) continue;
        h.Add(i);
        h.Add(u.GetStateSum());
        h.Add(u.flags & ~kUnitScreenOnlyFlags);
        h.Add(u.skillState);
        for (int32_t v : {u.attackTimer, u.disengageTimer, u.confusionTime, u.frenzyTime, u.stunTime, engineOnly ? 0 : u.garrisonTimer,
                          u.attackDelay, u.hitPeriod, u.effectLevel, u.speed, u.closeAttack, u.defence, u.assignedFort,
                          u.escortMask == 0 ? 0 : static_cast<int32_t>(u.escortMask), u.formationState, u.sizeLevel})
            h.Add(v);
        if (u.orders) {
            h.Add(u.orders->top);
            h.Add(u.orders->ticks);
            for (int32_t k = 0; k <= u.orders->top; ++k) {
                const OrderEntry& e = u.orders->entries[static_cast<std::size_t>(k)];
                h.Add(e.state);
                h.Add(e.counter);
                h.Add(e.point.x);
                h.Add(e.point.y);
                h.Add(ObjectCode(e.objectA));
                h.Add(ObjectCode(e.objectB));
            }
        }
        for (const EffectSlot& e : u.effectSlots) {
            h.Add(e.tactic ? e.tactic->Get(TacticsField::id) : -1);
            h.Add(e.timeLeft);
            h.Add(ObjectCode(e.source));
        }
        if (u.duel)
            for (int k = 0; k < 4; ++k) h.Add(u.duel[k]);
        for (int l = 0; u.contactLists && l < kContactLists; ++l)
            for (BtlNode* n = u.contactLists[l].Head(); n; n = n->next) {
                h.Add(n->key);
                h.Add(ObjectCode(n->item));
            }
    }
    if (const BattleState* s = scene_) {
        for (int side = 0; side < 2; ++side)
            for (int32_t v : {s->reservePool[side], s->secondPool[side], s->totalTroops[side], s->secretPlan[side],
                              s->activePlan[side], s->planTimer[side], s->planUsed[side]})
                h.Add(v);
        for (int32_t g : s->gauge) h.Add(g);
        h.Add(s->clock);
        h.Add(s->map39HeadquartersHit);
        h.Add(s->battleEnded);
        h.Add(static_cast<int64_t>(s->battleFlags));
    }
    return h.h;
}

std::array<uint32_t, 2> UnitManager::SightSides() {
    if (!allUnits_ || !scene_) return {};
    // Outside the literal steps each side list is walked once for its units
    // and its sighted ones, and only a side that alerts a newly sighted unit
    // walks its enemies' list again, in list order, for the alerts.
    std::array<uint32_t, 2> listed{}, sighted{};
    if (!literalSteps_)
        for (int32_t side = 0; side < 2; ++side)
            for (BtlNode* n = sideLists_[side].Head(); n; n = n->next) {
                if (!n->item) continue;
                const auto* u = static_cast<const CUnitFormation*>(n->item);
                const uint32_t bit = 1u << (static_cast<uint32_t>(u->unitIndex) & 31u);
                listed[static_cast<std::size_t>(side)] |= bit;
                if (u->flags & kUnitSighted) sighted[static_cast<std::size_t>(side)] |= 1u << u->unitIndex;
            }
    for (int32_t i = 0; i < 2; ++i) {
        const bool alerts = ((scene_->playerSideMask >> i) & 1) && !scene_->quickAtStart && context_.presentation;
        const std::size_t own = static_cast<std::size_t>(i), enemy = static_cast<std::size_t>(1 - i);
        if (!literalSteps_ && !(alerts && (sighted[enemy] & ~knownMasks_[own]))) {
            knownMasks_[own] = listed[own] | sighted[enemy];
            continue;
        }
        uint32_t mask = 0;
        for (BtlNode* n = sideLists_[1 - i].Head(); n; n = n->next) {
            auto* u = static_cast<CUnitFormation*>(n->item);
            if (!(u->flags & kUnitSighted)) continue;
            const uint32_t bit = 1u << u->unitIndex;
            mask |= bit;
            const bool newly = !(knownMasks_[static_cast<std::size_t>(i)] & bit);
            if (newly && alerts) {
                Vec2 at;
                context_.presentation->SightingAlert(i, u->unitIndex, u->GetPosition(at));
                // The first course explains the sighted enemy once.
                if (scene_->practiceType == 0 && IsHintPending(14, *scene_))
                    RunHintEvent(*scene_, context_.directions, HintEvent::FirstSighting, at);
            }
        }
        knownMasks_[static_cast<std::size_t>(i)] =
            (literalSteps_ ? sideLists_[i].GetUnitMask() : SideListMask(sideLists_[i])) | mask;
    }
    ForEachUnit([](CUnitFormation& u) { u.flags &= ~kUnitTacticCandidate; });
    if (CUnitFormation* c = GetCommandUnit(); c && c->contactLists)
        for (BtlNode* n = c->contactLists[6].Head(); n; n = n->next) {
            const int32_t idx = n->item ? n->item->GetUnitIndex() : -1;
            if (idx >= 0 && IsUnitVisibleToPlayer(idx)) units_[idx].flags |= kUnitTacticCandidate;
        }
    return listed;
}

void UnitManager::UpdateFormationGroups(const std::array<uint32_t, 2>* sideMasks) {
    if (!allUnits_) return;
    // Pairs are tested once each way and the closure is a union: walking the
    // bits of the masks gives the list walk's result.
    const auto maskOf = [&](int32_t side) {
        if (literalSteps_) return sideLists_[side].GetUnitMask();
        return sideMasks ? (*sideMasks)[static_cast<std::size_t>(side)] : SideListMask(sideLists_[side]);
    };
    const uint32_t sideMask[2] = {maskOf(0), maskOf(1)};
    // What the groups were worked out from and what they gave, after the pairs' pass.
    auto keepInputs = [&](GroupsMemo& now) {
        now.valid = true;
        now.sideMask = {sideMask[0], sideMask[1]};
        now.count = 0;
        ForEachUnit([&](CUnitFormation& u) {
            if (now.count < kUnitSlots) now.order[static_cast<std::size_t>(now.count++)] = static_cast<int8_t>(u.unitIndex);
        });
        for (int32_t i = 0; i < kUnitSlots; ++i) {
            const std::size_t k = static_cast<std::size_t>(i);
            now.side[k] = units_[i].side;
            now.position[k] = units_[i].position;
            now.proximity[k] = units_[i].proximityMask;
        }
    };
    if (literalSteps_) {
        // The literal walk leaves the kept form what it would have kept.
        keepInputs(groupsMemo_);
        ForEachUnit([](CUnitFormation& u) { u.groupMask = 0; });
        std::array<uint32_t, kUnitSlots> found{};
        ForEachUnit([&](CUnitFormation& q) {
            for (uint32_t m = q.proximityMask & sideMask[q.side & 1]; m; m &= m - 1) {
                const uint32_t bit = m & (~m + 1);
                if (q.groupMask & bit) continue;
                CUnitFormation& r = units_[std::countr_zero(bit)];
                if (BattleDistanceBelow(q.position, r.position, 819200 + 1)) {
                    q.groupMask |= bit;
                    r.groupMask |= 1u << q.unitIndex;
                    found[static_cast<std::size_t>(q.unitIndex & 31)] |= bit;
                    found[static_cast<std::size_t>(r.unitIndex & 31)] |= 1u << q.unitIndex;
                }
            }
        });
        groupsMemo_.found = found;
        for (int32_t i = 0; i < kUnitSlots; ++i) groupsMemo_.pairs[static_cast<std::size_t>(i)] = units_[i].groupMask;
        for (bool changed = true; changed;) {
            changed = false;
            ForEachUnit([&](CUnitFormation& q) {
                uint32_t m = q.groupMask;
                for (uint32_t b = q.groupMask & sideMask[q.side & 1]; b; b &= b - 1) m |= units_[std::countr_zero(b)].groupMask;
                if (m != q.groupMask) {
                    q.groupMask = m;
                    changed = true;
                }
            });
        }
        for (int32_t i = 0; i < kUnitSlots; ++i) groupsMemo_.groups[static_cast<std::size_t>(i)] = units_[i].groupMask;
        return;
    }
    // The pairs' pass on a copy of every slot's mask (the listed units' cleared
    // first): the closure that follows is a least fixed point, the same in any
    // order, so it depends on nothing but these masks, the side masks and the
    // listed units with their sides. With all of them and the groups left last
    // time as they were, the groups stay, however far the units moved.
    // One walk over the slots tells whether the sides and the groups are as
    // kept, one walk over the list whether the list is as kept.
    // With every position and proximity mask as well as the pass last read
    // them, the pass would leave what it left: it is not walked again. With
    // the sides, groups and list as kept, a pair of slots whose positions and
    // proximity masks are both as kept finds what it found then: only the
    // pairs with a changed slot are tested again.
    GroupsMemo& kept = groupsMemo_;
    uint32_t differ = kept.valid && kept.sideMask[0] == sideMask[0] && kept.sideMask[1] == sideMask[1] ? 0u : 1u;
    // A position is compared as one word.
    uint32_t changed = 0;
    for (int32_t i = 0; i < kUnitSlots; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        const CUnitFormation& u = units_[i];
        differ |= (kept.groups[k] ^ u.groupMask) | static_cast<uint32_t>(kept.side[k] ^ u.side);
        const uint64_t d = (std::bit_cast<uint64_t>(kept.position[k]) ^ std::bit_cast<uint64_t>(u.position)) |
                           (kept.proximity[k] ^ u.proximityMask);
        changed |= static_cast<uint32_t>(d != 0) << i;
    }
    // The pairs the pass finds (both ways), apart from the masks it starts
    // from: with the slots as kept, only the pairs with a changed slot are
    // tested, on the one walk that also checks the list against the kept order
    // (a list found changed throws them away and tests every pair).
    std::array<uint32_t, kUnitSlots> found{};
    uint32_t listed = 0;
    const auto testPairs = [&](CUnitFormation& q, uint32_t tested) __attribute__((always_inline)) {
        const uint32_t self = 1u << (q.unitIndex & 31);
        uint32_t& own = found[static_cast<std::size_t>(q.unitIndex & 31)];
        uint32_t m = q.proximityMask & sideMask[q.side & 1];
        if (!(tested & self)) m &= tested;
        for (; m; m &= m - 1) {
            const uint32_t bit = m & (~m + 1);
            if (own & bit) continue;
            const int32_t r = std::countr_zero(bit);
            if (BattleDistanceBelow(q.position, units_[r].position, 819200 + 1)) {
                own |= bit;
                found[static_cast<std::size_t>(r)] |= self;
            }
        }
    };
    if (differ == 0 && changed == 0) {
        int32_t count = 0;
        for (BtlNode* n = allUnits_->Head(); n; n = n->next) {
            const int32_t index = static_cast<const CUnitFormation*>(n->item)->unitIndex;
            if (count < kUnitSlots && kept.order[static_cast<std::size_t>(count)] != static_cast<int8_t>(index)) differ = 1;
            ++count;
        }
        if (count != kept.count) differ = 1;
        if (differ == 0) return;
    } else if (differ == 0) {
        for (std::size_t k = 0; k < found.size(); ++k) found[k] = (changed >> k) & 1u ? 0u : kept.found[k] & ~changed;
        int32_t count = 0;
        for (BtlNode* n = allUnits_->Head(); n; n = n->next) {
            CUnitFormation& q = *static_cast<CUnitFormation*>(n->item);
            if (count < kUnitSlots && kept.order[static_cast<std::size_t>(count)] != static_cast<int8_t>(q.unitIndex)) differ = 1;
            ++count;
            listed |= 1u << (q.unitIndex & 31);
            testPairs(q, changed);
        }
        if (count != kept.count) differ = 1;
    }
    if (differ != 0) {
        found = {};
        listed = 0;
        ForEachUnit([&](CUnitFormation& q) {
            listed |= 1u << (q.unitIndex & 31);
            testPairs(q, ~0u);
        });
    }
    // Every slot's mask after the pairs' pass: the listed units' start cleared.
    std::array<uint32_t, kUnitSlots> g;
    for (int32_t i = 0; i < kUnitSlots; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        g[k] = ((listed >> i) & 1u ? 0u : units_[i].groupMask) | found[k];
    }
    if (differ == 0 && kept.pairs == g) {
        for (int32_t i = 0; i < kUnitSlots; ++i) {
            const std::size_t k = static_cast<std::size_t>(i);
            kept.position[k] = units_[i].position;
            kept.proximity[k] = units_[i].proximityMask;
        }
        kept.found = found;
        return;
    }
    GroupsMemo& now = groupsMemo_;
    keepInputs(now);
    now.pairs = g;
    now.found = found;
    for (bool changed = true; changed;) {
        changed = false;
        ForEachUnit([&](CUnitFormation& q) {
            uint32_t& own = g[static_cast<std::size_t>(q.unitIndex & 31)];
            uint32_t m = own;
            for (uint32_t b = own & sideMask[q.side & 1]; b; b &= b - 1) m |= g[static_cast<std::size_t>(std::countr_zero(b))];
            if (m != own) {
                own = m;
                changed = true;
            }
        });
    }
    for (int32_t i = 0; i < kUnitSlots; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        units_[i].groupMask = g[k];
        now.groups[k] = g[k];
    }
}

void UnitManager::RefreshUnits() {
    if (!allUnits_) return;
    Disturb();
    UpdateContacts(true);
    UpdateSighting();
    ForEachUnit([](CUnitFormation& u) {
        u.UpdateLifeState();
        u.RecalcCombatParams();
    });
}

void UnitManager::UpdateFrame(bool paused, bool runCommands) {
    if (!allUnits_ || !units_ || !scene_) return;
    if (!quiet_.roomReserved) ReserveQuietRoom();
    quiet_.now = false;
    if (!QuietEligible(paused, runCommands)) {
        Disturb();
        StepFrame(paused, runCommands);
        return;
    }
    if (quiet_.quiet ? !QuietGuardHolds() : !ProbeQuiet()) {
        if (quiet_.quiet) Disturb();
        StepFrame(paused, runCommands);
        return;
    }
    quiet_.now = true;
    quiet_.nowTick = scene_->tickCount;
    ++quiet_.stats.quietTicks;
    quiet_.checkNow = quiet_.verify && (!quiet_.fatal || quiet_.stretch % QuietState::kUnaskedCheckPeriod == 0);
    ++quiet_.stretch;
    if (!quiet_.checkNow) {
        ReplayQuietUnits();
        return;
    }
    // Checking: the quiet tick's result is kept aside, the records it wrote
    // are put back, and the full tick must come out the same.
    SaveQuietRecords(quiet_.saved);
    ReplayQuietUnits();
    TakeBattleSnapshot(*this, quiet_.replayed);
    RestoreQuietRecords(quiet_.saved);
    StepFrame(paused, runCommands);
    VerifyAgainst(quiet_.replayed, "units");
}

void UnitManager::StepFrame(bool paused, bool runCommands) {
    const BattleState& s = *scene_;
    const int32_t tick = s.tickCount;
    const bool running = s.tickFlag != 0;
    const bool commandTick = s.stepFlag != 0;
    const int32_t frame = s.stepCount;
    CBtlGroundGrid* grid = context_.grid && context_.grid->IsBuilt() ? context_.grid : nullptr;
    // 1. Contacts every second tick; sighting and groups.
    if (running) {
        if (!paused && tick % 2 == 0) {
            Trace("contacts");
            UpdateContacts(tick % 10 == 0);
        }
        Trace("sighting");
        // Sighting walks the side lists for their unit masks (outside the
        // literal steps) and changes no list: the groups take the masks.
        const std::array<uint32_t, 2> listed = SightSides();
        Trace("groups");
        UpdateFormationGroups(literalSteps_ ? nullptr : &listed);
    }
    // 2. The battle AI once per command frame.
    if (commandTick && !paused) {
        Trace("ai");
        if (ai_) ai_->Step();
    }
    // 3. Commands due (the normal log two frames late outside kind 0).
    const bool commands = runCommands && (commandTick || (s.kind == 0 && paused));
    const int32_t delay = s.kind != 0 ? 2 : 0;
    if (commands) {
        Trace("commands");
        for (int32_t row = 0; row < 2; ++row) {
            pauseLog_.ExecuteDue(s, row, frame, false);
            normalLog_.ExecuteDue(s, row, frame - delay, false);
        }
    }
    // 4. Movement passes, then the unit layers are cleared.
    // From here to the figures' contact pass no soldier list changes.
    context_.figureWindow = running && !paused ? ++g_lastFigureWindow : 0;
    if (running && !paused) {
        Trace("movement");
        // No own speed reads the route contacts, and the stuck check reads no
        // contacts: each clear shares a walk with the step beside it.
        ForEachUnit([](CUnitFormation& u) {
            u.routeContactMask = 0;
            u.UpdateOwnSpeed();
        });
        if (!literalSteps_) movementSpeeds_.Open();
        ForEachUnit([](CUnitFormation& u) { u.UpdateRoute(); });
        ForEachUnit([](CUnitFormation& u) { u.StepMovement(); });
        movementSpeeds_.valid = false;
        ForEachUnit([](CUnitFormation& u) {
            u.CheckStuck();
            u.contactMask = 0;
            u.figuresTouchingFriends = u.figuresTouchingEnemies = 0;
        });
    }
    if (running) Trace("clearLayers");
    // The kept form collects the marks and writes the cells only when they differ from the last tick's.
    const bool keptMarks = !fullLayers_ && !literalSteps_;
    if (running && grid) {
        if (fullLayers_)
            grid->ClearUnitLayers();
        else if (literalSteps_)
            grid->ClearTouchedUnitLayers();
        else
            grid->BeginUnitMarks();
    }
    // 5. Rows and the units' marks.
    Trace("rows");
    ForEachUnit([&](CUnitFormation& u) { u.InterpolateRows(grid, running); });
    // 6. Figures, contacts, recoil, object counters, spread, combat.
    if (running) {
        Trace("figures");
        ForEachUnit([](CUnitFormation& u) {
            const int32_t st = u.OrderState();
            if (st == 6 || st == 14 || st == 20) return;
            u.UpdateFigureOrder();
            u.CheckFortNearby();
        });
        if (grid && keptMarks) grid->CommitUnitMarks();
        ForEachUnit([](CUnitFormation& u) { u.MarkFigureContacts(); });
        context_.figureWindow = 0;
        if (!paused && tick % 2 == 0) {
            Trace("recoil");
            for (int32_t side = 0; side < 2; ++side) {
                for (BtlNode* n = sideLists_[side].Head(); n; n = n->next)
                    static_cast<CUnitFormation*>(n->item)->RecoilFromEnemy();
                for (BtlNode* n = sideLists_[side].Head(); n; n = n->next)
                    if (static_cast<CUnitFormation*>(n->item)->SidestepFriend(alternation[static_cast<std::size_t>(side)] != 0)) {
                        alternation[static_cast<std::size_t>(side)] ^= 1;
                        break;
                    }
                if (tick % 40 == (side == 0 ? 0 : 20))
                    for (BtlNode* n = sideLists_[side].Head(); n; n = n->next)
                        static_cast<CUnitFormation*>(n->item)->flags &= ~kUnitPushed;
            }
        }
        if (CBtlObjManager* o = context_.objects) {
            for (CBtlObjHeadQuarters* h : o->headquarters)
                if (h) h->contacted = 0;
            for (CBtlObjDoor* g : o->gates)
                if (g) g->contacted = 0;
            for (CBtlObjFort* f : o->forts)
                if (f) f->contacted = 0;
        }
        Trace("spreadLayers");
        if (grid) {
            if (fullLayers_)
                grid->SpreadUnitLayers();
            else if (literalSteps_)
                grid->SpreadMarkedUnitLayers();
            else
                grid->SpreadUnitMarks();
        }
        if (!paused) {
            Trace("combat");
            ForEachUnit([](CUnitFormation& u) { u.UpdateCombat(); });
            if (CBtlObjManager* o = context_.objects) {
                // The list boxes are shared while no fire step writes anything.
                listBoxesOpen_ = !literalSteps_;
                listBoxesKept_ = 0;
                for (CBtlObjHeadQuarters* h : o->headquarters)
                    if (h && h->FireTick()) listBoxesKept_ = 0;
                for (CBtlObjFort* f : o->forts)
                    if (f && f->FireTick()) listBoxesKept_ = 0;
                listBoxesOpen_ = false;
            }
        }
    }
    // 7. Every unit's own frame.
    Trace("update");
    ForEachUnit([](CUnitFormation& u) { u.Update(); });
    // 8. Order states.
    if (running && !paused) {
        Trace("state");
        RunStatePass();
    }
    // 9. The selection.
    Trace("selection");
    selection_->Clear();
    ForEachUnit([this](CUnitFormation& u) {
        if (u.displayFlags & kDisplaySelected) selection_->Add(-1, &u, false);
        u.flags &= ~kUnitMarkerSuppressed;
    });
    // 10. One destination marker per destination.
    for (BtlNode* a = selection_->Head(); a; a = a->next) {
        auto* u = static_cast<CUnitFormation*>(a->item);
        if (!(u->flags & kUnitHasDestination) || (u->flags & kUnitMarkerSuppressed)) continue;
        for (BtlNode* b = selection_->Head(); b; b = b->next) {
            auto* v = static_cast<CUnitFormation*>(b->item);
            if (v != u && v->destinationPoint == u->destinationPoint) v->flags |= kUnitMarkerSuppressed;
        }
    }
    // 11. Commands stamped while paused; each refreshes the units at once.
    if (commands) {
        Trace("markedCommands");
        auto after = [](void* user) { static_cast<UnitManager*>(user)->UpdateFrame(true, false); };
        for (int32_t row = 0; row < 2; ++row) {
            pauseLog_.ExecuteDue(s, row, frame, true, after, this);
            normalLog_.ExecuteDue(s, row, frame - delay, true, after, this);
        }
    }
}

BattleCommand* UnitManager::PostBattleCommand(int32_t kind, std::span<const int32_t> args, int32_t side, bool paused) {
    return scene_ ? PostBattleCommandAt(kind, args, side, paused, scene_->stepCount) : nullptr;
}

BattleCommand* UnitManager::PostPlayerCommand(int32_t kind, std::span<const int32_t> args, int32_t side) {
    if (!scene_) return nullptr;
    return PostBattleCommandAt(kind, args, side, scene_->paused != 0, InputCommandFrame(*scene_));
}

BattleCommand* UnitManager::PostBattleCommandAt(int32_t kind, std::span<const int32_t> args, int32_t side, bool paused,
                                                int32_t frame) {
    if (!allUnits_ || !scene_ || replaying_) return nullptr;
    const bool toPause = (!IsOnlineKind(scene_->kind) || kind == kCmdSingleCombatResult) && paused;
    CommandLog& log = toPause ? pauseLog_ : normalLog_;
    return log.Append(*scene_, side, kind, frame, args);
}

uint32_t UnitManager::ReplenishUnitsFromReserve(uint32_t mask) {
    if (!allUnits_ || !scene_ || mask == 0) return mask;
    Disturb();
    const bool side0 = (mask & 0x0000FFFFu) != 0, side1 = (mask & 0xFFFF0000u) != 0;
    if (side0 && side1) return mask;
    const int32_t side = side0 ? 0 : 1;
    // Candidates in list order (newest first), keyed by their missing troops.
    struct Candidate {
        int64_t missing;
        CUnitFormation* unit;
    };
    std::vector<Candidate> all;
    for (BtlNode* n = allUnits_->Head(); n; n = n->next) {
        auto* u = static_cast<CUnitFormation*>(n->item);
        if ((mask >> u->unitIndex) & 1u && u->OrderState() == 6)
            all.insert(all.begin(), {static_cast<int64_t>(u->maximumTroops) - u->troops, u});
    }
    const int32_t d = static_cast<int32_t>(all.size());
    if (d == 0) return mask;
    int32_t& reserve = scene_->reservePool[static_cast<std::size_t>(side)];
    const int64_t t = reserve;
    int64_t r = t - (d >= 62 ? 0 : t / (int64_t{1} << d));
    if (r < d || scene_->activePlan[static_cast<std::size_t>(1 - side)] == 16) {
        for (const Candidate& c : all) mask &= ~(1u << c.unit->unitIndex);
        return mask;
    }
    auto give = [](CUnitFormation& u, int64_t amount) {
        const int64_t v = std::min<int64_t>(static_cast<int64_t>(u.troops) + amount, u.maximumTroops);
        u.troops = static_cast<int32_t>(v);
    };
    int64_t sum = 0;
    for (const Candidate& c : all) sum += std::max<int64_t>(c.missing, 0);
    if (r >= sum) {
        for (const Candidate& c : all) give(*c.unit, c.missing);
        reserve = static_cast<int32_t>(t - sum);
    } else {
        std::vector<Candidate> list = all;
        std::stable_sort(list.begin(), list.end(),
                         [](const Candidate& a, const Candidate& b) { return a.missing < b.missing; });
        while (!list.empty() && r > 0) {
            const int64_t count = static_cast<int64_t>(list.size());
            const int64_t smallest = list.front().missing;
            const int64_t e = count * smallest;
            if (e <= r) {
                for (Candidate& c : list) {
                    give(*c.unit, smallest);
                    c.missing -= smallest;
                }
                reserve = static_cast<int32_t>(reserve - e);
                r -= e;
                list.erase(list.begin());
            } else {
                std::stable_sort(list.begin(), list.end(),
                                 [](const Candidate& a, const Candidate& b) { return a.missing > b.missing; });
                const int64_t each = r / count, extra = r % count;
                for (int64_t i = 0; i < count; ++i) give(*list[static_cast<std::size_t>(i)].unit, each + (i < extra ? 1 : 0));
                reserve = static_cast<int32_t>(reserve - r);
                r = 0;
            }
        }
    }
    for (const Candidate& c : all)
        if (c.unit->troops > 0) c.unit->lastReinforced = c.unit->troops;
    return mask;
}

// --- the objects' view of the units ----------------------------------------------------------------

const BtlList* UnitManager::ListOf(int32_t list) const {
    if (!allUnits_) return nullptr;
    return list == 0 || list == 1 ? &sideLists_[list] : list == 2 ? allUnits_ : nullptr;
}
int32_t UnitManager::ListCount(int32_t list) const {
    return allUnits_ && list >= 0 && list < 3 ? listCacheCount_[static_cast<std::size_t>(list)] : 0;
}
int32_t UnitManager::ListUnit(int32_t list, int32_t i) const {
    if (!allUnits_ || list < 0 || list > 2 || i < 0 || i >= listCacheCount_[static_cast<std::size_t>(list)]) return -1;
    return listCache_[static_cast<std::size_t>(list)][static_cast<std::size_t>(i)];
}
bool UnitManager::IsOutOfBattle(int32_t unit) const {
    const CUnitFormation* u = GetActiveUnit(unit);
    return !u || (u->flags & (kUnitOut | kUnitFateMask)) != 0;
}
int32_t UnitManager::Troops(int32_t unit) const {
    const CUnitFormation* u = GetActiveUnit(unit);
    return u ? u->troops : 0;
}
Vec2 UnitManager::Position(int32_t unit) const {
    const CUnitFormation* u = GetActiveUnit(unit);
    return u ? u->position : Vec2{};
}
Vec2 UnitManager::LeaderPosition(int32_t unit) const {
    const CUnitFormation* u = GetActiveUnit(unit);
    Vec2 p{};
    if (u) u->GetPosition(p);
    return p;
}
bool UnitManager::SoldierPosition(int32_t unit, int32_t soldier, Vec2& out) const {
    const CUnitFormation* u = GetActiveUnit(unit);
    if (!u || soldier < 0 || soldier >= u->activeFigures) return false;
    out = u->soldiers[soldier].position;
    return true;
}
int32_t UnitManager::Defence(int32_t unit) const {
    const CUnitFormation* u = GetActiveUnit(unit);
    return u ? u->defence : 0;
}
uint32_t UnitManager::Flags(int32_t unit) const {
    const CUnitFormation* u = GetActiveUnit(unit);
    return u ? u->flags : 0;
}
void UnitManager::TakeTroopLoss(int32_t unit, int32_t loss) {
    Disturb();
    if (CUnitFormation* u = GetActiveUnit(unit)) u->ApplyTroopLoss(loss);
}
int32_t UnitManager::SideValue(int32_t side) const {
    if (!scene_ || !scene_->setup || side < 0 || side > 1) return 0;
    return scene_->setup->forceValues[side][0];
}
bool UnitManager::AddListPositions(int32_t list, PointBox& box) const {
    if (!allUnits_ || list < 0 || list > 2) return false;
    const std::size_t l = static_cast<std::size_t>(list);
    const uint32_t bit = 1u << list;
    PointBox own;
    if (listBoxesOpen_ && (listBoxesKept_ & bit)) {
        own = listBoxes_[l];
    } else {
        // GetActiveUnit by hand, the slots and their count read once.
        const auto& slots = listCache_[l];
        const CUnitFormation* const base = units_;
        const int32_t count = listCacheCount_[l];
        for (int32_t i = 0; base && i < count; ++i) {
            const uint32_t slot = static_cast<uint8_t>(slots[static_cast<std::size_t>(i)]);
            if (slot < kUnitSlots && base[slot].InUse()) own.Add(base[slot].position);
        }
        if (listBoxesOpen_) listBoxes_[l] = own, listBoxesKept_ |= bit;
    }
    // The points' box added corner by corner: the same box as the points added one by one.
    if (!own.Empty()) box.Add({own.x0, own.y0}), box.Add({own.x1, own.y1});
    return true;
}
bool UnitManager::AddListFlags(int32_t list, uint32_t& flags) const {
    if (!allUnits_ || list < 0 || list > 2) return false;
    // As AddListPositions: the flags gathered in a local word and written once.
    const auto& slots = listCache_[static_cast<std::size_t>(list)];
    const CUnitFormation* const base = units_;
    const int32_t count = listCacheCount_[static_cast<std::size_t>(list)];
    uint32_t any = 0;
    for (int32_t i = 0; base && i < count; ++i) {
        const uint32_t slot = static_cast<uint8_t>(slots[static_cast<std::size_t>(i)]);
        if (slot < kUnitSlots && base[slot].InUse()) any |= base[slot].flags;
    }
    flags |= any;
    return true;
}

void RegisterUnitOfficers(const UnitManager& manager) {
    BattleStatistics& stats = GetBattleStatistics();
    const BtlList* all = manager.GetAllUnits();
    for (BtlNode* n = all ? all->Head() : nullptr; n; n = n->next) {
        const auto* u = static_cast<const CUnitFormation*>(n->item);
        if (u->unitIndex >= 0 && u->unitIndex < 36 && u->entry) stats.units[u->unitIndex].officer = u->entry->officer;
    }
}

}  // namespace battle
