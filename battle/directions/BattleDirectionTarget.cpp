/*
 * Answers questions about a running battle and carries out changes to it by forwarding to the
 * scene's state and the unit manager. Calls that need a unit object look it up through Unit(),
 * which gives null for a slot that is out of range or not active; a query then returns a neutral
 * value and a change has no effect on a unit. Every method that changes the battle calls
 * units_.Disturb() before anything else, even if the change then comes to nothing, and a new one
 * should keep to that order.
 */
#include "battle/directions/BattleDirectionTarget.h"

#include <algorithm>
#include <cstring>

#include "battle/scene/BattleScene.h"
#include "battle/setup/BattleSetup.h"
#include "battle/stats/BattleStatistics.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitRules.h"
#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/records/Person.h"

namespace battle {

namespace {
// The skill id that OfficerFacts reports through hasSkill18.
constexpr int32_t kPlanSkill = 18;
}

// The range test comes before the lookup, so callers may pass -1 for no unit. The pointer is
// mutable although the method is const, because the changing methods use it too.
CUnitFormation* BattleDirectionTarget::Unit(int32_t unit) const {
    return unit >= 0 && unit < kUnitSlots ? units_.GetActiveUnit(unit) : nullptr;
}

// Can be null; each user here tests it before reaching for a record.
CGameData* BattleDirectionTarget::Db() const { return scene_.Services().db; }

// A battle that began quick still counts as quick after state.quick is cleared.
bool BattleDirectionTarget::IsQuick() const { return scene_.state.quick != 0 || scene_.state.quickAtStart != 0; }
int32_t BattleDirectionTarget::BattleKind() const { return scene_.state.kind; }
uint64_t BattleDirectionTarget::ProgressFlags() const { return scene_.state.battleFlags; }
void BattleDirectionTarget::ChangeProgressFlags(uint64_t set, uint64_t clear) {
    units_.Disturb();
    // Clearing comes first, so a bit named in both masks ends up set: flags 6 with clear 2 and set
    // 2 stay 6.
    scene_.state.battleFlags = (scene_.state.battleFlags & ~clear) | set;
}
void BattleDirectionTarget::ResetBattleFrameTime() {
    units_.Disturb();
    scene_.ResetTickBase();
}
void BattleDirectionTarget::RefreshUnitStates() {
    units_.Disturb();
    units_.RefreshUnits();
}

// ---- fate steps ----
bool BattleDirectionTarget::IsPlayerSide(int32_t side) const {
    // The side is checked before the shift, since shifting by a negative amount is undefined. With
    // mask 2, side 1 is the player's and side 0 is not.
    return (side == 0 || side == 1) && (scene_.state.playerSideMask & (1u << side)) != 0;
}
// ---- end of fate steps ----

bool BattleDirectionTarget::IsPlayerControlledUnit(int32_t unit) const {
    const CUnitFormation* u = Unit(unit);
    // Takes only the low bit of the side, so the shift stays within the two side bits without a
    // range test.
    return u && (scene_.state.playerSideMask & (1u << (u->side & 1))) != 0;
}

int32_t BattleDirectionTarget::TroopKind(int32_t unit) const {
    const CUnitFormation* u = Unit(unit);
    return u ? u->troopKind : -1;
}

void BattleDirectionTarget::WithdrawUnit(int32_t unit) {
    units_.Disturb();
    if (CUnitFormation* u = Unit(unit)) u->Withdraw(0);
}

void BattleDirectionTarget::SetUnitFlags(int32_t unit, uint32_t flags) {
    units_.Disturb();
    // Flags are only added; those already set stay.
    if (CUnitFormation* u = Unit(unit)) u->flags |= flags;
}

void BattleDirectionTarget::RoutUnit(int32_t unit) {
    units_.Disturb();
    if (CUnitFormation* u = Unit(unit)) u->ChangeTroopKind();
}

// ---- framing steps ----
int32_t BattleDirectionTarget::UnitLeaderPortrait(int32_t unit) const {
    const CUnitFormation* u = Unit(unit);
    CGameData* db = Db();
    // The officer id is validated before the cast below, where a negative id would turn into a
    // huge unsigned one.
    if (!u || !u->entry || !db || !IsValidPersonId(u->entry->officer)) return kNoPortrait;
    const CPerson* p = db->GetPersonElement().GetPerson(static_cast<uint32_t>(u->entry->officer));
    return p ? p->Get(PersonField::face) : kNoPortrait;
}

int32_t BattleDirectionTarget::UnitSide(int32_t unit) const {
    const CUnitFormation* u = Unit(unit);
    return u ? u->side : kNoSide;
}
// ---- end of framing steps ----

bool BattleDirectionTarget::UnitTactic(int32_t unit, TacticFacts& out) const {
    const CUnitFormation* u = Unit(unit);
    const CTactics* t = u ? TacticOf(*u, u->GetTacticId()) : nullptr;
    // On false nothing has been written to out.
    if (!t) return false;
    out.id = t->Get(TacticsField::id);
    out.cost = t->Get(TacticsField::commandCost);
    // ---- tactic steps ----
    // The category is a signed 5-bit field.
    const int32_t category = t->Get(TacticsField::tacticValue34);
    // Values 16 to 31 stand for -16 to -1: a stored 31 becomes -1, while 15 stays 15.
    out.category = category >= 16 ? category - 32 : category;
    // ---- end of tactic steps ----
    return true;
}

void BattleDirectionTarget::CollectTacticTargets(int32_t unit) {
    units_.Disturb();
    // The qualifier is required: inside the class the plain name finds this method, not the free
    // function that takes a unit.
    if (CUnitFormation* u = Unit(unit)) battle::CollectTacticTargets(*u);
}

bool BattleDirectionTarget::CanUseTactic(int32_t unit) const {
    const CUnitFormation* u = Unit(unit);
    return u && battle::CanUseTactic(*u);
}

int32_t BattleDirectionTarget::TacticTargets(int32_t unit, std::span<int32_t> out) const {
    const CUnitFormation* u = Unit(unit);
    // A unit may have no contact lists, which counts as having no targets.
    if (!u || !u->contactLists) return 0;
    int32_t n = 0;
    // Writes unit indices in list order and stops when out is full, leaving further targets out
    // without a sign. The kind test makes the downcast valid and skips objects that are not units.
    for (BtlNode* node = u->contactLists[kListTactic].Head(); node && n < static_cast<int32_t>(out.size()); node = node->next)
        if (node->item && node->item->GetKind() == kBtlObjUnit)
            out[static_cast<std::size_t>(n++)] = static_cast<const CUnitFormation*>(node->item)->unitIndex;
    return n;
}

void BattleDirectionTarget::EndTacticKind28Effects(int32_t unit) {
    units_.Disturb();
    if (CUnitFormation* u = Unit(unit)) Reveal(*u);
}

void BattleDirectionTarget::ApplyTacticEffect(int32_t target, int32_t user) {
    units_.Disturb();
    CUnitFormation* t = Unit(target);
    CUnitFormation* u = Unit(user);
    // The tactic is read from the user's current tactic id, so that id must still be in place when
    // the effect is applied.
    if (t && u) AddTacticEffect(*t, u, TacticOf(*u, u->GetTacticId()));
}

int32_t BattleDirectionTarget::ArmyOf(int32_t unit) const {
    const CUnitFormation* u = Unit(unit);
    return u ? u->armySlot : -1;
}

void BattleDirectionTarget::SpendTacticGauge(int32_t army, int32_t cost) {
    units_.Disturb();
    if (army < 0 || army >= kArmySlots) return;
    int32_t& g = scene_.state.gauge[static_cast<std::size_t>(army)];
    // The subtraction runs in 64 bits so that it cannot overflow, and the result stops at zero: a
    // gauge of 30 less a cost of 50 leaves 0.
    g = static_cast<int32_t>(std::max<int64_t>(0, int64_t{g} - cost));
}

void BattleDirectionTarget::CountTacticUse(int32_t unit) {
    units_.Disturb();
    if (unit < 0 || unit >= kUnitSlots) return;
    // Statistics are kept by slot, so a use is counted even if the unit is no longer active.
    BattleUnitRecord& r = GetBattleStatistics().units[static_cast<std::size_t>(unit)];
    // The count holds at 255.
    if (r.tacticsUsed < 255) ++r.tacticsUsed;
}

bool BattleDirectionTarget::PlanUsed(int32_t side) const {
    // The side is tested before it is used as an array index; another side reads as not having
    // used a plan.
    return (side == 0 || side == 1) && scene_.state.planUsed[static_cast<std::size_t>(side)] != 0;
}

int32_t BattleDirectionTarget::ActivePlan(int32_t side) const {
    return side == 0 || side == 1 ? scene_.state.activePlan[static_cast<std::size_t>(side)] : -1;
}

int32_t BattleDirectionTarget::SideUnitCount(int32_t side) const {
    const BtlList* l = units_.GetUnitList(side);
    return l ? l->Count() : 0;
}

int32_t BattleDirectionTarget::SideUnit(int32_t side, int32_t i) const {
    const BtlList* l = units_.GetUnitList(side);
    // Each call walks from the head, and the position is only good while the list is unchanged. An
    // index at or past the count ends in -1, but a negative one gives the first unit.
    const BtlNode* n = l ? l->GetNodeAt(i) : nullptr;
    // The cast has no kind test, so it relies on the side lists holding units only.
    return n && n->item ? static_cast<const CUnitFormation*>(n->item)->unitIndex : -1;
}

bool BattleDirectionTarget::UnitContributes(int32_t unit) const {
    const CUnitFormation* u = Unit(unit);
    return u && u->entry && u->entry->used != 0;
}

int32_t BattleDirectionTarget::GetEffectiveStat3(int32_t unit) const {
    const CUnitFormation* u = Unit(unit);
    return u ? u->GetEffectiveStat3() : 0;
}

int32_t BattleDirectionTarget::SideCommander(int32_t side) const {
    const BattleSetup* s = scene_.state.setup;
    // Without a setup, or for a side other than 0 and 1, the answer is -1.
    return s && (side == 0 || side == 1) ? s->leader[side] : -1;
}

bool BattleDirectionTarget::OfficerFacts(int32_t officer, bool& hasSkill18, int32_t& intelligence) const {
    CGameData* db = Db();
    const CPerson* p = db && IsValidPersonId(officer) ? db->GetPersonElement().GetPerson(static_cast<uint32_t>(officer)) : nullptr;
    // Both outputs stay untouched on failure, so callers must check the result before reading
    // them.
    if (!p) return false;
    hasSkill18 = p->HasSkill(kPlanSkill);
    intelligence = p->GetIntelligence();
    return true;
}

bool BattleDirectionTarget::PlanBaseStrength(int32_t plan, int32_t& base) const {
    CGameData* db = Db();
    const CHisaku* h = db && plan >= 0 ? db->GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan)) : nullptr;
    if (!h) return false;
    // The plan's base strength is held in its duration field.
    base = h->Get(HisakuField::duration);
    return true;
}

int32_t BattleDirectionTarget::Param(int32_t index) const { return GetAdjustParamValue(index); }

void BattleDirectionTarget::ActivateSecretPlan(int32_t side, int32_t strength) {
    units_.Disturb();
    units_.ActivateSecretPlan(side, strength);
}

// ---- mechanical steps ----

bool BattleDirectionTarget::PlayerEntryName(char (&out)[20]) const {
    const BattleSetup* s = scene_.state.setup;
    const int32_t slot = scene_.state.firstRulerSlot;
    if (!s || slot < 0 || slot >= kBattleArmySlots) return false;
    // As out is a reference to an array, sizeof gives its full 20 bytes and not a pointer's size.
    // The bytes are copied as they are, with no terminator added.
    std::memcpy(out, s->slotName[slot], sizeof out);
    return true;
}

// ---- end of mechanical steps ----

}  // namespace battle
