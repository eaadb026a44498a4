/*
 * Runs the orders held in the unit table by looking up each unit's command kind in a table of
 * action functions. Two walks, one for diplomacy-to-return kinds and one for work grouped by
 * district, first collect unit ids from the packed records, then order them and pass each through
 * ExecuteUnitCommand. The CommandActionTable handed along carries the shared state: the actions,
 * the arrivals switch, two reports and the effect pool. That pool must go through Reset, Fill and
 * Apply in that order, which the district walk does before any district's work starts.
 */
#include "strategy/turn/CommandActions.h"

#include <algorithm>
#include <array>
#include <vector>

#include "data/records/ActionUnit.h"
#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/RecordHooks.h"
#include "rules/cities/CityRosters.h"
#include "rules/cities/FacilityConstruction.h"
#include "rules/core/SmallRules.h"
#include "rules/officers/OfficerLists.h"
#include "rules/sorting/ObjectSort.h"
#include "rules/sorting/SortKeys.h"
#include "sound/SoundService.h"
#include "strategy/CommandQueue.h"
#include "strategy/turn/CommandActionsShared.h"
#include "ui/MessageService.h"

using namespace command_actions;

namespace command_actions {

// Folds the field's none value and any number from 480 up into -1, so callers need a single test
// for "no facility".
int32_t TaskFacilityOf(const CPerson& officer) {
    const int32_t h = officer.Get(PersonField::house);
    return IsFieldNone(PersonField::house, h) || h >= 480 ? -1 : h;
}

// Valid districts are 0 to 39; the none value and anything from 40 up answer -1.
// UnitTableScan::DistrictOf repeats this rule on packed records, so the two must change together.
int32_t DistrictIdOf(const CPerson& officer) {
    const int32_t d = officer.Get(PersonField::district);
    return IsFieldNone(PersonField::district, d) || d >= 40 ? -1 : d;
}

// A district id without a record answers -1, the same answer callers use for no force.
int32_t ForceIdOfDistrict(CGameData& db, int32_t district) {
    const CDistrict* d = DistrictOf(db, district);
    return d ? d->GetForceId() : -1;
}

bool IsPlayerForce(const CForce* force) { return force && force->Get(ForceField::isPlayer) != 0; }

bool IsPlayerRulerDistrict(CGameData& db, int32_t district) {
    const CDistrict* d = DistrictOf(db, district);
    return d && d->IsRulerDistrict();
}

// Turns the field's own none value into -1, so callers can test the target with a plain sign
// check.
int32_t TargetOf(const CActionUnit& unit) {
    const int32_t t = unit.Get(ActionUnitField::target);
    return IsFieldNone(ActionUnitField::target, t) ? -1 : t;
}

int32_t P(int index) { return GetAdjustParamValue(index); }

void Say(CGameData& db, const RuleRequest& request, int32_t speaker) { ShowRuleRequestBySpeaker(db, request, speaker); }
void SayById(CGameData& db, const RuleRequest& request, int32_t speaker) {
    ShowRuleRequestByPersonId(db, request, speaker);
}
void Show(CGameData& db, const RuleRequest& request) { ShowRuleRequest(db, request); }
void ShowWithPicture(CGameData& db, const RuleRequest& request, int picture) {
    const std::string text = RuleRequestText(db, request);
    ShowMessageWithPicture(picture, text.c_str());
}

void CancelUnit(CGameData& db, CActionUnit& unit) { Cancel(db, unit); }

}  // namespace command_actions

namespace {

constexpr int32_t kMessageEffectOnOthers = 10176;
constexpr int32_t kMessageEffectOnPlayer = 10177;
constexpr int32_t kPlanPolicyPoints = 1;

// Execution classes run by the district walk.
constexpr int kDistrictBuckets = 11;

// A negative id must be caught here, since the cast to unsigned would otherwise turn it into a
// huge slot number.
CActionUnit* UnitOf(CGameData& db, int32_t id) {
    return id >= 0 ? db.GetActionUnitElement().GetActionUnit(static_cast<uint32_t>(id)) : nullptr;
}

// Walks the cities in ascending id and reads each owner just before its refresh, so a change made
// by an earlier refresh is seen by the later cities.
void RefreshForceGovernorsInOrder(CGameData& db, int32_t force) {
    for (int32_t c = 0; c < kCityCount; ++c) {
        const CCity* city = CityOf(db, c);
        if (city && city->GetForceId() == force) RefreshCityGovernor(db, c);
    }
}

// Reads the low `bits` bits as a two's-complement number. The caller must mask off higher bits
// first, as they would stay in the result. With 4 bits, 7 stays 7, while 15 has the top bit 8 set
// and becomes 15 - 16 = -1.
int32_t SignExtend(int32_t raw, int bits) {
    const int32_t top = 1 << (bits - 1);
    return (raw & top) ? raw - (top << 1) : raw;
}

// The walks' scans of the unit table read the packed records straight: the
// command from each unit's first word and, only for units of a wanted kind,
// the leader's district from his officer record. The answers are those of
// CActionUnit::GetLeader, IsUnitOfForce and the leader's district field.
class UnitTableScan {
public:
    // Only the start addresses of the three record blocks are kept, nothing is copied. Reads
    // therefore show the tables as they are at that moment, including what commands changed since
    // construction, and the scan must not outlive the blocks.
    explicit UnitTableScan(CGameData& db)
        : units_(db.GetActionUnitElement().Block().data()),
          persons_(db.GetPersonElement().Block().data()),
          districts_(db.GetDistrictElement().Block().data()) {}

    // The slot is not checked here or in the other readers, so u must be below
    // CActionUnitElement::kCapacity, as the walks' loop bounds ensure.
    int32_t Command(uint32_t u) const { return ReadField(Unit(u), ActionUnitField::command); }
    int32_t TurnsLeft(uint32_t u) const { return ReadField(Unit(u), ActionUnitField::turnsLeft); }
    int32_t Target(uint32_t u) const { return ReadField(Unit(u), ActionUnitField::target); }

    // The record of the first member slot that is not -1, null when that
    // member names no officer or the unit has none.
    const uint8_t* Leader(uint32_t u) const {
        const uint8_t* unit = Unit(u);
        for (int i = 0; i < kActionUnitMembers; ++i) {
            const int32_t id = ReadField(unit, ActionUnitField::members, i);
            if (id == -1) continue;
            // As an unsigned number, any negative id other than -1 becomes very large and fails
            // the capacity test along with ids past the table.
            const uint32_t slot = static_cast<uint32_t>(id);
            return slot < CPersonElement::kCapacity ? persons_ + slot * CPersonElement::kRecordBytes : nullptr;
        }
        return nullptr;
    }
    // The district field of the leader's record as it stands (none reads 127).
    static int32_t RawDistrict(const uint8_t* leader) { return ReadField(leader, PersonField::district); }
    // The leader's district, -1 for none (DistrictIdOf).
    static int32_t DistrictOf(const uint8_t* leader) {
        const int32_t d = RawDistrict(leader);
        return IsFieldNone(PersonField::district, d) || d >= 40 ? -1 : d;
    }
    // IsUnitOfForce: the leader's district record belongs to the force, or
    // the leader has no district record.
    bool OfForce(uint32_t u, int32_t force) const {
        const uint8_t* leader = Leader(u);
        if (!leader) return false;
        // The unsigned cast sends a negative value to the no-district side too. A leader who ends
        // there matches whichever force is asked about, while a unit without a leader matches
        // none.
        const uint32_t d = static_cast<uint32_t>(RawDistrict(leader));
        if (d >= CDistrictElement::kCapacity) return true;
        return ReadField(districts_ + d * CDistrictElement::kRecordBytes, DistrictField::force) == force;
    }

private:
    const uint8_t* Unit(uint32_t u) const { return units_ + u * CActionUnitElement::kRecordBytes; }
    const uint8_t* units_;
    const uint8_t* persons_;
    const uint8_t* districts_;
};

// Both kind tests are inclusive ranges, so they depend on the numeric order of the command
// constants: a new kind placed between the end points joins that walk automatically.
bool IsDueKind(int32_t kind) { return kind >= kCommandDiplomacy && kind <= kCommandReturn; }
bool IsWorkKind(int32_t kind) { return kind >= kCommandConscript && kind <= kCommandFame; }

// Stable order by execution class, then units with a ruler among their
// members first: the order SortActionUnitList gives for keys 1 ascending and
// 4 descending, with the keys read once per unit.
void SortDueUnits(CGameData& db, std::vector<int32_t>& ids) {
    // Fewer than two ids are already in order, so the records need not be read.
    if (ids.size() < 2) return;
    struct Keyed {
        int32_t group;
        int32_t ruler;
        int32_t id;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(ids.size());
    for (const int32_t id : ids) {
        // The unit is dereferenced without a test, so each id must name an existing table slot;
        // the due walk supplies ids taken straight from its slot loop.
        const CActionUnit& unit = *UnitOf(db, id);
        keyed.push_back({unit.GetExecutionGroup(), unit.HasRulerMember() ? 1 : 0, id});
    }
    // Lower class goes first and, within a class, units with a ruler. Units given as (class 2, no
    // ruler), (class 1, no ruler), (class 2, ruler) come out as class 1, then class 2 with the
    // ruler, then class 2 without. Equal units keep their slot order because the sort is stable.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        return a.group != b.group ? a.group < b.group : a.ruler > b.ruler;
    });
    for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = keyed[i].id;
}

// Covers the units of every force in slot order, without sorting or a force filter. The command is
// read when the slot is reached, so what earlier actions did to later slots counts. Actions get a
// null map here.
void RunCollection(CommandActionTable& table, CGameData& db, int32_t kind) {
    CActionUnitElement& units = db.GetActionUnitElement();
    for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
        CActionUnit* unit = units.GetActionUnit(u);
        if (unit && unit->GetCommand() == kind) ExecuteUnitCommand(table, db, unit, nullptr);
    }
}

}  // namespace

// --- the table ------------------------------------------------------------------------------

CommandAction GetStandardCommandAction(int32_t kind) {
    // Four kinds share ExecuteFacilityWork. A kind without an action gives null, which
    // ExecuteUnitCommand answers with kCommandNothing, so a new command does nothing until it has
    // a case here.
    switch (kind) {
        case kCommandRaiseGold:
        case kCommandRaiseFood:
        case kCommandConscript:
        case kCommandFame: return &ExecuteFacilityWork;
        case kCommandMakeWeapons: return &ExecuteManufacture;
        case kCommandGuard: return &ExecuteStratagem;
        case kCommandDevelopHisaku: return &ExecutePlanDevelopment;
        case kCommandResearch: return &ExecuteResearch;
        case kCommandSearch: return &ExecuteSearch;
        case kCommandRecruit: return &ExecuteRecruitment;
        case kCommandDiplomacy: return &ExecuteDiplomaticMission;
        case kCommandTransport: return &ExecuteTransport;
        case kCommandMove: return &ExecuteMove;
        case kCommandReturn: return &ExecuteReturn;
        default: return nullptr;
    }
}

// Each slot starts with its standard action, and the array index is the command kind itself. The
// pool starts without points for force -1, so an Apply before any Fill returns at once.
CommandActionTable::CommandActionTable() {
    for (int k = 0; k < kCommandActionSlots; ++k) actions[static_cast<std::size_t>(k)] = GetStandardCommandAction(k);
    pool.Reset(-1);
}

bool IsCommandExecutionStopped() { return RecordIsLeavingPlay(); }

// Lowers the stored delay by one and stops at zero: 3 becomes 2, 0 stays 0. The upper limit of 31
// is applied before the subtraction, so a larger reading ends at 30.
void CountDownDelay(CActionUnit& unit) {
    const int32_t left = std::min<int32_t>(unit.Get(ActionUnitField::turnsLeft), 31);
    unit.Set(ActionUnitField::turnsLeft, std::clamp(left - 1, 0, 31));
}

// The stop test comes first, so a halted game answers kCommandBrokenOff even for a null unit.
// After it, a missing or released unit, a kind outside the table and an empty action slot all
// answer kCommandNothing, which lets the walks pass stale ids without checking them.
int32_t ExecuteUnitCommand(CommandActionTable& table, CGameData& db, CActionUnit* unit, IForceMap* map) {
    if (IsCommandExecutionStopped()) return kCommandBrokenOff;
    if (!unit || !unit->InUse()) return kCommandNothing;
    const int32_t kind = unit->GetCommand();
    if (kind < 0 || kind >= kCommandActionSlots) return kCommandNothing;
    const CommandAction action = table.actions[static_cast<std::size_t>(kind)];
    return action ? action(table, db, *unit, map) : kCommandNothing;
}

// --- walks ----------------------------------------------------------------------------------

void ExecuteDueUnitCommands(CommandActionTable& table, CGameData& db, int32_t force, IForceMap* map) {
    // 1. The cheap tests first: the kind, the arrival pass, then the leader.
    std::vector<int32_t> ids;
    const UnitTableScan scan(db);
    for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
        if (!IsDueKind(scan.Command(u))) continue;
        // With arrivalsOnly at 1, units that still have turns left are passed over and only those
        // at zero run; any other value lets both through.
        if (table.arrivalsOnly == 1 && scan.TurnsLeft(u) != 0) continue;
        if (scan.OfForce(u, force)) ids.push_back(static_cast<int32_t>(u));
    }
    // 2.
    if (ids.empty()) return;
    // 3. Execution class, then units with a ruler first (stable).
    SortDueUnits(db, ids);
    // 4.-6.
    table.moveReport.Reset();
    // Both reports are cleared before the first unit and shown after the last, once per walk
    // instead of once per unit. A walk that finds no units returns earlier and leaves the reports
    // and the governors untouched.
    table.transportReport.Reset();
    // The list was fixed before any action ran, so each unit is looked up again by id. One
    // released by an earlier action is then no longer in use and is skipped.
    for (const int32_t id : ids) ExecuteUnitCommand(table, db, UnitOf(db, id), map);
    table.moveReport.Show(db);
    table.transportReport.Show(db);
    // 7.
    RefreshForceGovernorsInOrder(db, force);
}

void ExecuteDueDistrictCommands(CommandActionTable& table, CGameData& db, int32_t force, IForceMap* map) {
    // 1.-2. The force's districts by id, the ruler's district first.
    std::vector<int32_t> districts;
    int32_t rulerDistrict = -1;
    for (int32_t d = 0; d < 40; ++d) {
        const CDistrict* district = DistrictOf(db, d);
        if (!district || district->Get(DistrictField::force) != force) continue;
        districts.push_back(d);
        // Only the first district led by the ruler is remembered, so at most one is moved to the
        // front.
        if (rulerDistrict < 0 && district->IsLedByRuler()) rulerDistrict = d;
    }
    if (districts.empty()) return;
    // Moves the ruler's district to the front and keeps the others in id order: {3, 7, 12} with
    // the ruler in 12 becomes {12, 3, 7}. With a single district there is nothing to move.
    if (rulerDistrict >= 0 && districts.size() >= 2) {
        districts.erase(std::find(districts.begin(), districts.end(), rulerDistrict));
        districts.insert(districts.begin(), rulerDistrict);
    }
    // 3.
    table.pool.Reset(force);
    // Fill depends on the force and the zeroed points set by Reset, and Apply on the total built
    // by Fill. All three come before the district loop, so its work runs with loyalty already
    // lowered.
    table.pool.Fill(db);
    table.pool.Apply(db);
    // 4. One scan of the unit table per district, taken before the district's
    // facilities start: its work units by ascending id. They run class by
    // class in that order, which is the order of a stable sort by class.
    const UnitTableScan scan(db);
    std::vector<int32_t> ids;
    for (const int32_t d : districts) {
        ids.clear();
        // The table is scanned again for each district, so a unit that an earlier district's work
        // released or changed is judged by its present record.
        for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
            if (!IsWorkKind(scan.Command(u))) continue;
            const uint8_t* leader = scan.Leader(u);
            if (leader && UnitTableScan::DistrictOf(leader) == d) ids.push_back(static_cast<int32_t>(u));
        }
        // Facilities start before the district's commands and upgrades advance after them. Both
        // calls are made even when the district has no work units.
        StartBuiltFacilities(db, d, map);
        if (!ids.empty()) ExecuteDistrictCommandBuckets(table, db, map, ids);
        AdvanceFacilityUpgrades(db, d, map);
    }
    // 5. Manufactures whose product was cleared end.
    for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
        if (scan.Command(u) != kCommandMakeWeapons) continue;
        // A product still set means the manufacture goes on. Only units of this force are ended,
        // so other forces' units wait for their own walk.
        if (!IsFieldNone(ActionUnitField::target, scan.Target(u)) || !scan.OfForce(u, force)) continue;
        CActionUnit* unit = UnitOf(db, static_cast<int32_t>(u));
        // The leader and the home city are both read from the unit, so they must be used before
        // Release gives up the record.
        if (CPerson* leader = unit->GetLeader()) leader->SetLocation(unit->Get(ActionUnitField::homeCity));
        unit->Release();
    }
}

void ExecuteDistrictCommandBuckets(CommandActionTable& table, CGameData& db, IForceMap* map,
                                   std::span<const int32_t> unitIds) {
    // Every unit's class is taken before any of them runs.
    std::vector<int8_t> classes(unitIds.size(), -1);
    std::array<int32_t, kDistrictBuckets> counts{};
    for (std::size_t i = 0; i < unitIds.size(); ++i) {
        const CActionUnit* unit = UnitOf(db, unitIds[i]);
        const int32_t cls = unit ? unit->GetExecutionGroup() : -1;
        if (cls < 0 || cls >= kDistrictBuckets) continue;
        classes[i] = static_cast<int8_t>(cls);
        ++counts[static_cast<std::size_t>(cls)];
    }
    std::vector<int32_t> ids;
    for (int b = 0; b < kDistrictBuckets; ++b) {
        // The counts serve only to pass over empty classes without going through the id list
        // again.
        if (counts[static_cast<std::size_t>(b)] == 0) continue;
        ids.clear();
        for (std::size_t i = 0; i < unitIds.size(); ++i)
            if (classes[i] == b) ids.push_back(unitIds[i]);
        // Classes 3 and 4 are ordered by sort key 2 ascending, then key 3 descending; class 5 uses
        // keys 2 and 0, both ascending. Every other class runs in the order the caller gave.
        // Sorting happens just before the class runs, so the keys reflect what the lower classes
        // have changed.
        if (b == 3 || b == 4) {
            static constexpr int32_t kKeys[] = {2, 3};
            static constexpr int32_t kAscending[] = {1, 0};
            SortActionUnitList(db, ids, kKeys, kAscending);
        } else if (b == 5) {
            static constexpr int32_t kKeys[] = {2, 0};
            static constexpr int32_t kAscending[] = {1, 1};
            SortActionUnitList(db, ids, kKeys, kAscending);
        }
        for (const int32_t id : ids) ExecuteUnitCommand(table, db, UnitOf(db, id), map);
    }
}

void ExecuteCollectGoldCommands(CommandActionTable& table, CGameData& db) { RunCollection(table, db, kCommandRaiseGold); }
void ExecuteCollectFoodCommands(CommandActionTable& table, CGameData& db) { RunCollection(table, db, kCommandRaiseFood); }

// Settles the force's move and return units on the spot, in slot order and without the sorting or
// the reports of the due walk. Governors are refreshed once at the end, after all the officers
// have been dealt with.
void CompleteForceMovesNow(CommandActionTable& table, CGameData& db, int32_t force) {
    CActionUnitElement& units = db.GetActionUnitElement();
    for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
        CActionUnit* unit = units.GetActionUnit(u);
        if (!unit) continue;
        const int32_t kind = unit->GetCommand();
        if ((kind != kCommandMove && kind != kCommandReturn) || !IsUnitOfForce(db, unit, force)) continue;
        // A longer delay is cut to one turn before the unit is handled: 4 becomes 1, while 0 and 1
        // stay as they are.
        if (unit->Get(ActionUnitField::turnsLeft) >= 2) unit->Set(ActionUnitField::turnsLeft, 1);
        const CPerson* leader = unit->GetLeader();
        // A unit led by a ruler has its command cancelled instead of carried out; all others,
        // including a unit without a leader, go through the normal action.
        if (leader && leader->IsRuler())
            CancelUnitCommand(db, unit);
        else
            ExecuteUnitCommand(table, db, unit, nullptr);
    }
    RefreshForceGovernorsInOrder(db, force);
}

// --- technology levels ------------------------------------------------------------------------

void SetForceTechValue(CGameData& db, int32_t force, int32_t k, int32_t level) {
    // Only forces 0 to 39 are looked up; an unknown force or technology index changes nothing. The
    // level is held within 0 to 5 before it is stored.
    CForce* f = force >= 0 && force < 40 ? db.GetForceElement().GetForce(static_cast<uint32_t>(force)) : nullptr;
    if (!f || k < 0 || k >= ForceField::techLevels.count) return;
    f->Set(ForceField::techLevels, std::clamp(level, 0, 5), k);
}

void RaiseForceTechValue(CGameData& db, int32_t force, int32_t k) {
    const CForce* f = force >= 0 && force < 40 ? db.GetForceElement().GetForce(static_cast<uint32_t>(force)) : nullptr;
    if (!f || k < 0 || k >= ForceField::techLevels.count) return;
    // The stored level is clamped before one is added, so a reading above 5 counts as 5. The
    // setter clamps again, which makes a raise from 5 leave 5.
    const int32_t level = std::clamp(f->Get(ForceField::techLevels, k), 0, 5);
    SetForceTechValue(db, force, k, level + 1);
}

// --- the secret-plan effect pool ------------------------------------------------------------------

void PolicyEffectPool::Reset(int32_t force) {
    // Clears everything left from the previous force. Fill adds to the existing points, so without
    // this step earlier points would be counted again.
    force_ = force;
    state.fill(0);
    points_.fill(0);
    total_ = 0;
}

int32_t PolicyEffectPool::Points(int32_t officer) const {
    return officer >= 0 && officer < kPolicyPoolOfficers ? points_[static_cast<std::size_t>(officer)] : 0;
}

// points_ and total_ change together here and in TakePoints, which keeps total_ equal to the sum
// of the points. Apply relies on that to know when it has met them all. An officer outside the
// pool is ignored in both places.
void PolicyEffectPool::AddPoints(int32_t officer, int32_t points) {
    if (officer < 0 || officer >= kPolicyPoolOfficers) return;
    points_[static_cast<std::size_t>(officer)] += points;
    total_ += points;
}

int32_t PolicyEffectPool::TakePoints(int32_t officer) {
    if (officer < 0 || officer >= kPolicyPoolOfficers) return 0;
    const int32_t p = points_[static_cast<std::size_t>(officer)];
    points_[static_cast<std::size_t>(officer)] = 0;
    total_ -= p;
    return p;
}

// Gives points to officers around the ruler's city, but only while the force's active plan is
// kPlanPolicyPoints. In any other case the pool stays as Reset left it and Apply has nothing to
// do.
void PolicyEffectPool::Fill(CGameData& db) {
    const CForce* force = ForceOf(db, force_);
    if (!force || force->GetActiveHisaku() != kPlanPolicyPoints) return;
    // 1.-2.
    const CPerson* ruler = PersonOf(db, force->Get(ForceField::ruler));
    if (!ruler) return;
    std::array<int32_t, kPolicyPoolOfficers> found{};
    const int32_t n = CollectDistrictCityOfficers(db, ruler->GetCityId(), found, force_, 0, 1, 0);
    std::vector<int32_t> kept;
    for (int32_t i = 0; i < n; ++i) {
        const CPerson* p = PersonOf(db, found[static_cast<std::size_t>(i)]);
        // Candidates must be valid, belong to a force from 0 to 39 and have an id that fits the
        // points array; the rest drop out before the halving below, so they do not affect how many
        // keep points.
        if (p && p->IsValid() && p->GetForceId() >= 0 && p->GetForceId() < 40 && p->GetId() < kPolicyPoolOfficers)
            kept.push_back(found[static_cast<std::size_t>(i)]);
    }
    if (kept.empty()) return;
    // 3.-4.
    int64_t base = static_cast<int64_t>(P(798)) + 20;
    // The boost is multiplied in 64 bits, so large balance parameters cannot overflow before the
    // result is capped.
    if (force->Get(ForceField::hisakuBoosted) != 0) base += static_cast<int64_t>(P(65)) * P(799);
    for (const int32_t id : kept) {
        // Honour is a signed 4-bit value from -8 to 7, and each step takes 20 points off. With a
        // base of 120, honour 5 gives 20, honour -1 gives 140, and honour 7 would give -20 and is
        // raised to 0.
        const int32_t honour = SignExtend(PersonOf(db, id)->Get(PersonField::honour) & 15, 4);
        const int64_t points = std::max<int64_t>(0, base - 20 * static_cast<int64_t>(honour));
        // The cap keeps the 64-bit result within what the 32-bit points can hold.
        AddPoints(id, static_cast<int32_t>(std::min<int64_t>(points, INT32_MAX / 4)));
        state[1] = 1;
    }
    // 5.-6. The first half of the order keeps its points. Key 87 measures
    // each officer against the sort's context force: this force, never what
    // an earlier sort left there.
    static constexpr int32_t kKeys[] = {87, 0};
    static constexpr int32_t kAscending[] = {0, 1};
    SetSortReferenceForce(force_);
    SortPersonList(db, kept, kKeys, kAscending);
    // Half is rounded down but never below one: of 5 officers 2 keep their points, of 4 also 2,
    // and a single one keeps his. The others are emptied through TakePoints so that the total
    // shrinks with them.
    const std::size_t keep = std::max<std::size_t>(1, kept.size() / 2);
    for (std::size_t i = keep; i < kept.size(); ++i) TakePoints(kept[i]);
}

// Turns the points into loyalty losses and then counts for the messages. The points are not used
// up, so a second call without a Reset would lower loyalty again.
void PolicyEffectPool::Apply(CGameData& db) {
    if (total_ < 1) return;
    const CForce* force = ForceOf(db, force_);
    if (!force) return;
    const int32_t plan = force->GetActiveHisaku();
    if (plan < 0 || !db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan))) return;
    // 1.-2.
    const int32_t divisor = std::max(1, P(65));
    const int32_t player = GetPlayerForceId(db);
    int64_t processed = 0;
    int32_t a = 0;
    int32_t b = 0;
    // Officers are visited by ascending id, and the loop ends as soon as the points seen reach the
    // total instead of going through the whole pool.
    for (int32_t o = 0; o < kPolicyPoolOfficers && processed < total_; ++o) {
        const int32_t p = points_[static_cast<std::size_t>(o)];
        if (p <= 0) continue;
        // Counted before the officer is looked up, so points of an officer without a record still
        // bring the loop closer to its end.
        processed += p;
        CPerson* officer = PersonOf(db, o);
        if (!officer) continue;
        // The loss is 1 to 10 for anyone holding points. With a divisor of 30, 140 points give 4,
        // 20 points give 0 and are raised to 1, and 900 points give 30 and are cut to 10.
        int32_t r = std::clamp(p / divisor, 1, 10);
        const int32_t v = SignExtend(officer->Get(PersonField::loyalty) & 511, 9);
        // The loss cannot exceed the loyalty left: 3 with a loss of 4 ends at 0. A negative
        // reading becomes its own loss, so -1 minus -1 also ends at 0.
        r = std::min(r, v);
        officer->Set(PersonField::loyalty, std::clamp(v - r, 0, 255));
        // Only officers with a district are counted, and only when there is a player force. The
        // first count covers a plan run by the player, the second the player's own officers who
        // were hit; one officer can enter both.
        if (DistrictIdOf(*officer) >= 0 && player >= 0) {
            if (force_ == player) ++a;
            if (officer->GetForceId() == player) ++b;
        }
    }
    // 3.-4.
    if (a > 0) {
        // Without a target force the message is still shown, with -1 in place of the ruler's id.
        const CForce* aimed = ForceOf(db, force->GetState(ForceStateField::hisakuTargetForce));
        RuleRequest r(kMessageEffectOnOthers);
        r.Tag(RecordKind::Person, aimed ? aimed->Get(ForceField::ruler) : -1, 0)
            .Tag(RecordKind::Hisaku, plan, 0)
            .Number(0, a);
        Show(db, r);
    }
    if (b > 0) {
        RuleRequest r(kMessageEffectOnPlayer);
        // Here the acting force takes index 0 and the player's force index 1, so swapping the two
        // tags would exchange their roles in the message.
        r.Tag(RecordKind::Force, force_, 0).Tag(RecordKind::Force, player, 1).Tag(RecordKind::Hisaku, plan, 0).Number(0, b);
        Show(db, r);
    }
}
