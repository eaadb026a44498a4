/*
 * Answers the council's questions from the game data, the battle state and the unit lists, without
 * drawing or changing any of them. The plan functions build on each other: a plan must be a battle
 * plan, its cost for the strategist must fit the force's points, and the usable list made from
 * that decides both the opening plan and whether it may be changed. Missing people, forces or
 * set-ups come out as -1, 0, false or null, so callers can pass ids on unchecked.
 */
#include "battle/screen/council/CouncilRules.h"

#include <algorithm>
#include <cstring>

#include "battle/core/BattleState.h"
#include "battle/core/BtlList.h"
#include "battle/scene/BattleScene.h"
#include "battle/setup/BattleSetup.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "frame/text/FormatText.h"
#include "frame/text/SjisString.h"
#include "frame/text/SjisTexts.h"
#include "rules/officers/OfficerRules.h"

namespace battle::council {

namespace {
// The plans practice battles 0, 1 and 2 open the council with.
constexpr std::array<int32_t, 3> kPracticePlans{17, 12, 30};
// A longer name is cut to 10 bytes, which leaves two for the double-byte ellipsis: 12 again.
constexpr std::size_t kArmyNameShown = 12;
constexpr std::size_t kArmyNameCut = 10;

const CPerson* PersonOf(CGameData& db, int32_t id) {
    return IsValidPersonId(id) ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(id)) : nullptr;
}
// Force ids run from 0 to 39; others give null without a look-up.
const CForce* ForceOf(CGameData& db, int32_t id) {
    return id >= 0 && id < 40 ? db.GetForceElement().GetForce(static_cast<uint32_t>(id)) : nullptr;
}

template <class F>
void EachUnit(const BtlList* list, F f) {
    // A null list counts as empty and nodes without a unit are skipped. The next link is read
    // after the callback, so the callback must not remove its node.
    for (BtlNode* n = list ? list->Head() : nullptr; n; n = n->next)
        if (n->item) f(*static_cast<CUnitFormation*>(n->item));
}
}  // namespace

bool IsBattlePlan(CGameData& db, int32_t plan) {
    if (plan < 0 || plan >= kPlanCount) return false;
    const CHisaku* h = db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan));
    return h && h->IsValid() && h->Get(HisakuField::hisakuCategory) == kBattlePlanKind;
}

int32_t CouncilPlanCost(CGameData& db, int32_t strategist, int32_t plan) {
    const CPerson* p = PersonOf(db, strategist);
    return p && plan >= 0 && plan < kPlanCount ? GetHisakuCost(db, *p, plan) : 0;
}

bool IsBattlePlanUsable(CGameData& db, int32_t force, int32_t plan, int32_t strategist) {
    const CForce* f = ForceOf(db, force);
    if (!f || !IsBattlePlan(db, plan)) return false;
    return CouncilPlanCost(db, strategist, plan) <= f->GetState(ForceStateField::hisakuPoints);
}

std::array<int32_t, kForcePlanSlots> CollectForceBattlePlans(CGameData& db, const CForce* force) {
    std::array<int32_t, kForcePlanSlots> out{-1, -1, -1};
    // Counts the plans kept, not the slots read, so gaps close up: slots of none, 12 and 30 give
    // 12, 30, -1 when both are battle plans.
    std::size_t n = 0;
    for (int i = 0; force && i < kForcePlanSlots; ++i) {
        if (force->IsNone(ForceField::secretPlans, i)) continue;
        const int32_t plan = force->Get(ForceField::secretPlans, i);
        if (IsBattlePlan(db, plan)) out[n++] = plan;
    }
    return out;
}

std::array<int32_t, kStrategistPlanSlots> CouncilUsablePlans(CGameData& db, int32_t force, int32_t strategist) {
    std::array<int32_t, kStrategistPlanSlots> out{-1, -1, -1, -1, -1};
    const CPerson* p = PersonOf(db, strategist);
    std::size_t n = 0;
    for (int i = 0; p && i < kStrategistPlanSlots; ++i) {
        if (p->IsNone(PersonField::hisaku, i)) continue;
        const int32_t plan = p->Get(PersonField::hisaku, i);
        if (IsBattlePlanUsable(db, force, plan, strategist)) out[n++] = plan;
    }
    return out;
}

int32_t GetCouncilPlayerSide(const CBtlSceneManager* scene) {
    if (!scene) return -1;
    const BattleState& s = scene->state;
    if (s.kind != 0 || CouncilLedSlot(s) >= 0) return GetPlayerSide(s);
    return 0;
}

// Without a scene the player's side is -1, and this answers 0.
int32_t GetCouncilEnemySide(const CBtlSceneManager* scene) { return GetCouncilPlayerSide(scene) == 0 ? 1 : 0; }

int32_t CouncilLedSlot(const BattleState& s) { return s.firstRulerSlot >= 0 ? s.firstRulerSlot : s.lastRulerSlot; }

int32_t CouncilStrategist(const BattleState& s, int32_t side) {
    if (!s.setup || side < 0 || side > 1) return -1;
    const int32_t id = s.setup->strategist[side];
    return IsValidPersonId(id) ? id : -1;
}

int32_t CouncilForce(CGameData& db, const BattleState& s, int32_t side) {
    if (!s.setup || side < 0 || side > 1) return -1;
    const CPerson* leader = PersonOf(db, s.setup->leader[side]);
    const int32_t force = leader ? leader->GetForceId() : -1;
    // The id is returned only when its record exists, so a commander without a force gives -1.
    return ForceOf(db, force) ? force : -1;
}

int32_t CouncilInitialPlan(CGameData& db, const BattleState& s) {
    // The side indexes the set-up's plans directly and must be 0 or 1.
    const int32_t side = GetPlayerSide(s);
    const int32_t fromSetup = s.setup ? s.setup->secretPlan[side] : -1;
    if (IsPracticeBattle(s)) {
        if (s.practiceType >= 0 && s.practiceType < static_cast<int32_t>(kPracticePlans.size()))
            return kPracticePlans[static_cast<std::size_t>(s.practiceType)];
        return fromSetup;
    }
    if (s.kind != 0) return fromSetup;
    const int32_t first = CouncilUsablePlans(db, CouncilForce(db, s, side), CouncilStrategist(s, side))[0];
    return first >= 0 ? first : fromSetup;
}

bool CouncilCanChangePlan(CGameData& db, const BattleState& s) {
    const int32_t side = GetPlayerSide(s);
    const int32_t strategist = CouncilStrategist(s, side);
    const int32_t led = CouncilLedSlot(s);
    // Sides hold ten slots each, so 0 and 10 are the first armies of side 0 and side 1.
    if (strategist < 0 || (led != 0 && led != 10)) return false;
    return CouncilUsablePlans(db, CouncilForce(db, s, side), strategist)[0] >= 0;
}

bool CouncilPlanPoints(CGameData& db, const BattleState& s, int32_t plan, int32_t& points, int32_t& after) {
    const int32_t side = GetPlayerSide(s);
    const CForce* f = ForceOf(db, CouncilForce(db, s, side));
    const int32_t strategist = CouncilStrategist(s, side);
    if (!f || strategist < 0 || plan < 0 || plan >= kPlanCount) return false;
    points = f->GetState(ForceStateField::hisakuPoints);
    // May fall below zero: 5 points and a cost of 8 give -3. Whether the force can afford the plan
    // is not tested here.
    after = points - CouncilPlanCost(db, strategist, plan);
    return true;
}

// Bit 3 of the unit index splits units into blocks of eight: 0 to 7 main army, 8 to 15
// reinforcements, 16 to 23 main army again.
bool IsCouncilReinforcement(const CUnitFormation& u) { return ((u.unitIndex >> 3) & 1) != 0; }

std::array<int64_t, 4> SumCouncilTroops(const UnitManager* units, const BattleState& s) {
    std::array<int64_t, 4> sums{};
    if (!units) return sums;
    for (int32_t g = 0; g < 4; ++g)
        EachUnit(units->GetGroupUnitList(g), [&](const CUnitFormation& u) { sums[static_cast<std::size_t>(g)] += u.troops; });
    // Groups 0 and 2 are the two main armies, so the reserves of side 0 and side 1 go there.
    sums[0] += s.reservePool[0];
    sums[2] += s.reservePool[1];
    return sums;
}

bool SideHasReinforcementUnit(const UnitManager* units, int32_t side) {
    bool any = false;
    if (units) EachUnit(units->GetUnitList(side), [&](const CUnitFormation& u) { any |= IsCouncilReinforcement(u); });
    return any;
}

std::array<CUnitFormation*, kCouncilCards> CouncilCardUnits(const UnitManager* units, int32_t side,
                                                            int32_t reinforcement) {
    std::array<CUnitFormation*, kCouncilCards> out{};
    std::size_t n = 0;
    if (!units) return out;
    EachUnit(units->GetUnitList(side), [&](CUnitFormation& u) {
        if (n < out.size() && (IsCouncilReinforcement(u) ? 1 : 0) == (reinforcement != 0 ? 1 : 0)) out[n++] = &u;
    });
    return out;
}

int32_t CouncilCountSideUnits(const UnitManager* units, int32_t side) {
    int32_t n = 0;
    if (units) EachUnit(units->GetUnitList(side), [&](const CUnitFormation&) { ++n; });
    return n;
}

std::string FormatArmyName(std::span<const char> name) {
    // A name that fills its field needs no terminator; the whole span is then taken.
    const std::size_t length = static_cast<std::size_t>(std::find(name.begin(), name.end(), '\0') - name.begin());
    std::string shown(name.data(), length);
    if (length > kArmyNameShown) {
        // Cut at a character boundary at or before 10 bytes.
        std::size_t cut = 0;
        // Steps over whole characters. One single-byte character and then double-byte ones reach 9
        // bytes; the next would make 11, so the cut falls at 9.
        while (cut < length) {
            const std::size_t step = IsSjisLeadByte(shown[cut]) && cut + 1 < length ? 2 : 1;
            if (cut + step > kArmyNameCut) break;
            cut += step;
        }
        shown = shown.substr(0, cut) + SJ("…");
    }
    return FormatToString(SJ("%s軍"), shown.c_str());
}

MarkerRows CouncilMarkerRows(int32_t counter, int32_t imageHeight, bool strategist) {
    MarkerRows r;
    // The marker's phase: counters 44 to 59 become 0 to 15. With an image 64 rows high, counter 48
    // is phase 4 and shows the lower 32 rows, from source row 32.
    const int32_t k = counter - 44;
    const int32_t h = imageHeight;
    if (k < 0 || k > 15 || h <= 0) return r;
    r.x = 3;
    if (k <= 7) {
        r.y = 3;
        r.h = k * h / 8;
        r.srcY = h - r.h;
    } else if (strategist) {
        // Phase 8 of a 64-row image gives y 3 and 42 rows. Each later phase moves down 8 and loses
        // 8 rows.
        r.y = (k - 8) * h / 8 + 3;
        r.h = h - 22 - (k - 8) * h / 8;
    } else {
        // The card's second half has its own offsets: for 64 rows, phase 8 gives y -7 with 31
        // rows, and phase 9 gives y -4 with 22.
        r.y = (k - 7) * h / 8 - 20 + (k == 8 ? 5 : 0);
        r.h = h - 33 - (k - 8) * h / 8 - (k == 9 ? 1 : 0);
    }
    // The height reaches zero or less at the ends, as in phase 0, and the marker is then hidden.
    r.shown = r.h > 0;
    return r;
}

}  // namespace battle::council
