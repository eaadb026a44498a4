// Placing the defender before a battle: each unit of side 1 gets its camp or
// a stronghold by the side's behaviour, and then the next formation place of
// that object.
#include <algorithm>

#include "battle/ai/BtlAlgoManager.h"
#include "battle/core/BattleState.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/setup/BattleSetup.h"
#include "battle/ai/AiUnits.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"

namespace battle {

namespace {

// A ruler's slot is judged by `rulers` alone and another slot by `others` alone, so calls with
// (true, false) and (false, true) together cover each unit once without touching each other's
// codes.
bool Considered(const BattleState& s, int32_t slot, bool rulers, bool others) {
    const bool ruler = slot == s.firstRulerSlot || slot == s.lastRulerSlot;
    return ruler ? rulers : others;
}

// A stronghold is marked for a garrison when the analysis gave it a route mark
// (behaviour 1 sends units to the points of marked strongholds, behaviour 3's
// hand-out deals them over the marked strongholds); the value decides nothing else.
int32_t GarrisonPriority(const CBtlObjFort* f) {
    return f && f->fortType >= 0 && f->fortType <= 8 ? f->garrisonPriority : 0;
}
// The attack type that suits a stronghold of kind 6, 8 or 7; -1 stands for no preference, so
// callers test role >= 0 before they compare.
int32_t PreferredRole(int32_t subKind) { return subKind == 6 ? 0 : subKind == 8 ? 1 : subKind == 7 ? 2 : -1; }
}  // namespace

// Returns 6, one past the last fort index, when no fort qualifies, so callers must test k < 6
// before using the result as an index. The strict comparison keeps the lower index when two forts
// are equally far.
int32_t NearestStronghold(const CBtlObjManager& objects, Vec2 p) {
    int32_t best = 6;
    int32_t bestD = INT32_MAX;
    for (int32_t i = 0; i < 6; ++i) {
        const CBtlObjFort* f = objects.forts[static_cast<std::size_t>(i)];
        if (!f || f->fortType < 0 || f->fortType > 8) continue;
        const int32_t d = IntVectorLength(p.x - f->position.x, p.y - f->position.y);
        if (d < bestD) bestD = d, best = i;
    }
    return best;
}

// Only writes codes into setup.entryPlacement; PlaceDeployedUnits moves the units afterwards. Code
// 1 is the camp and code k + 2 is stronghold k, so stronghold 3 is written as 5.
void AutoDeployDefenders(BattleSetup& setup, const BtlAlgoManager& ai, bool rulers, bool others) {
    const AiWorld& w = const_cast<BtlAlgoManager&>(ai).World();
    if (!w.units || !w.objects || !w.scene) return;
    const BattleState& s = *w.scene;
    const BtlList* side1 = w.units->GetUnitList(1);
    const int32_t type = ai.type[1];
    int32_t count = 0;
    for (BtlNode* n = side1 ? side1->Head() : nullptr; n; n = n->next)
        if (Considered(s, U(n).armySlot, rulers, others)) ++count;
    auto setCode = [&](const CUnitFormation& u, int32_t code) {
        if (u.entryIndex >= 0 && u.entryIndex < kBattleEntries) setup.entryPlacement[u.entryIndex] = code;
    };
    // With three or fewer units, type 3 skips this hand-out and uses the live stronghold in the
    // switch below.
    if (type == 3 && count > 3) {
        BtlList forts;
        for (int32_t i = 0; i < 6; ++i)
            if (GarrisonPriority(w.objects->forts[static_cast<std::size_t>(i)]))
                forts.Add(i, w.objects->forts[static_cast<std::size_t>(i)], false);
        BtlList units;
        for (BtlNode* n = side1 ? side1->Head() : nullptr; n; n = n->next) {
            const CUnitFormation& u = U(n);
            if (!Considered(s, u.armySlot, rulers, others)) continue;
            const int32_t inArmy = std::clamp(u.entryIndex % 6, 0, 127);
            // Units are compared by place in the army, then unit index, then hundreds of troops.
            // Entry 8 with unit index 20 and 4550 troops gives 2, 20 and 45, so the key is
            // 0x02142D00. The low byte stays clear for the role bonus added at the pick, and the
            // limit of 127 on the top part keeps the sign bit clear.
            units.Add(inArmy << 24 | (u.unitIndex & 0xff) << 16 | std::min(255, u.troops / 100) << 8, n->item, false);
        }
        if (forts.Empty()) {
            for (BtlNode* n = units.Head(); n; n = n->next) setCode(U(n), 1);
            units.Clear();
            return;
        }
        std::array<int32_t, 6> quota{};
        std::array<bool, 6> served{};
        // Deals places in rounds: 7 units over 3 strongholds give quotas 3, 2 and 2. An empty fort
        // list would never advance `dealt`, so the return above is what lets this loop end.
        for (int32_t dealt = 0; dealt < units.Count();)
            for (BtlNode* f = forts.Head(); f && dealt < units.Count(); f = f->next, ++dealt) ++quota[static_cast<std::size_t>(f->key)];
        while (!units.Empty()) {
            for (BtlNode* f = forts.Head(); f;) {
                // Remove takes the node out of the list, so its successor is read first.
                BtlNode* next = f->next;
                if (quota[static_cast<std::size_t>(f->key)] == 0) forts.Remove(f->key, f->item);
                f = next;
            }
            if (forts.Empty()) break;
            BtlNode* bestFort = nullptr;
            int64_t bestKey = -1;
            for (BtlNode* f = forts.Head(); f; f = f->next) {
                const auto* fort = static_cast<const CBtlObjFort*>(f->item);
                const int32_t role = PreferredRole(fort->fortType);
                bool wanted = false;
                for (BtlNode* n = units.Head(); n && role >= 0; n = n->next) wanted = wanted || U(n).attackType == role;
                // The largest remaining quota wins, then the higher stronghold index. Quotas 3, 2
                // and 2 for strongholds 0, 2 and 5 are served in the order 0, 5, 2, 0, 5, 2, 0, so
                // the units picked early are spread out.
                const int64_t key = int64_t{quota[static_cast<std::size_t>(f->key)]} << 24 | f->key << 4 |
                                    (served[static_cast<std::size_t>(f->key)] ? 0 : 8) | (wanted ? 4 : 0) |
                                    (fort->fortType >= 6 ? 2 : 0);
                if (key > bestKey) bestKey = key, bestFort = f;
            }
            const auto* fort = static_cast<const CBtlObjFort*>(bestFort->item);
            const int32_t role = PreferredRole(fort->fortType);
            BtlNode* pick = nullptr;
            int32_t pickKey = -1;
            for (BtlNode* n = units.Head(); n; n = n->next) {
                const int32_t key = n->key | (role >= 0 && U(n).attackType == role ? 2 : 0);
                if (key > pickKey) pickKey = key, pick = n;
            }
            setCode(U(pick), bestFort->key + 2);
            --quota[static_cast<std::size_t>(bestFort->key)];
            served[static_cast<std::size_t>(bestFort->key)] = true;
            units.Remove(-2, pick->item);
        }
        forts.Clear();
        units.Clear();
        return;
    }
    std::array<int32_t, 8> choices{};
    int32_t n = 0;
    const CBtlObjHeadQuarters* hq = GetHeadquarters(w, 1);
    switch (type) {
        case 0:
        case 2:
            if (hq) {
                const int32_t k = NearestStronghold(*w.objects, hq->position);
                if (k < 6) choices[static_cast<std::size_t>(n++)] = k + 2;
            }
            break;
        // At most eight codes fit in choices, so points past the eighth match are passed over.
        case 1:
            // The points whose stronghold the routes marked for a garrison.
            if (w.map)
                for (const AiPoint& p : w.map->points)
                    if (n < 8 && p.valid && p.object && p.object->GetKind() == kBtlObjFort &&
                        GarrisonPriority(static_cast<const CBtlObjFort*>(p.object)) != 0)
                        choices[static_cast<std::size_t>(n++)] = static_cast<const CBtlObjFort*>(p.object)->index + 2;
            break;
        case 3:
        case 6:
            if (w.map && w.map->liveFortIndex < 6) choices[static_cast<std::size_t>(n++)] = w.map->liveFortIndex + 2;
            break;
        case 5: {
            const CBtlObjDoor* gate = nullptr;
            for (const CBtlObjDoor* g : w.objects->gates)
                if (g && g->mainGate) gate = g;
            // Without such a gate the distance is measured from the defender's camp.
            const Vec2 from = gate ? gate->position : hq ? hq->position : Vec2{};
            const int32_t k = NearestStronghold(*w.objects, from);
            if (k < 6) choices[static_cast<std::size_t>(n++)] = k + 2;
            break;
        }
        default: break;
    }
    // No choice means the camp; this also keeps n above zero for the modulo below.
    if (n == 0) choices[static_cast<std::size_t>(n++)] = 1;
    for (BtlNode* p = side1 ? side1->Head() : nullptr; p; p = p->next) {
        const CUnitFormation& u = U(p);
        // Units share the choices by index: with three of them, unit 20 takes choice 2 and unit 21
        // takes choice 0.
        if (Considered(s, u.armySlot, rulers, others)) setCode(u, choices[static_cast<std::size_t>((u.unitIndex & 31) % n)]);
    }
}

// Works through the entries in ascending number, so the lower entry gets the earlier place at a
// shared object. Entries without a code from 1 to 7, or without a side 1 unit, are passed over.
void PlaceDeployedUnits(const BattleSetup& setup, UnitManager& units, CBtlObjManager& objects) {
    std::array<int32_t, 7> placed{};
    for (int32_t e = 0; e < kBattleEntries; ++e) {
        const int32_t code = setup.entryPlacement[e];
        if (code < 1 || code > 7) continue;
        CUnitFormation* u = nullptr;
        const BtlList* side1 = units.GetUnitList(1);
        for (BtlNode* n = side1 ? side1->Head() : nullptr; n && !u; n = n->next)
            if (U(n).entryIndex == e) u = &U(n);
        if (!u) continue;
        Vec2 at{}, facing{32768, 0}, centre{};
        // Each object hands out places 0 to 9; the eleventh and later units share place 9 with the
        // tenth.
        const int32_t slot = std::min(placed[static_cast<std::size_t>(code - 1)]++, 9);
        if (code == 1) {
            const CBtlObjHeadQuarters* hq = objects.headquartersBySide[1];
            if (!hq) continue;
            at = hq->guard[slot];
            facing = hq->guardFacing[slot];
            centre = hq->position;
        } else {
            const CBtlObjFort* f = objects.forts[static_cast<std::size_t>(code - 2)];
            if (!f) continue;
            at = f->ring[slot];
            facing = f->ringDirection[slot];
            centre = f->position;
        }
        u->PlaceAt(at, facing, true);
        // Falls back to the object's centre when the place itself is on restricted ground. The
        // rows are laid out after this, from the final position.
        if (u->IsOnRestrictedGround()) u->PlaceAt(centre, facing, true);
        u->LayOutRows();
    }
}

}  // namespace battle
