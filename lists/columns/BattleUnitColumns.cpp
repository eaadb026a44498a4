/*
 * Defines the 48 columns shown for units in battle, their pages and the rows themselves.
 * BuildBattleUnitRows collects the active units; a descriptor then calls small functions on a
 * unit, which read it directly or go from its set-up entry to the leader and on to his army,
 * force, district, city or tactic in the list database. What depends on the leader starts from
 * LeaderIdOf, so a unit without a set-up entry yields -1 once, at the start of that path.
 */
#include "lists/columns/BattleUnitColumns.h"

#include <algorithm>

#include "battle/setup/BattleSetup.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "data/GameData.h"
#include "data/records/Army.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "frame/text/SjisString.h"
#include "frame/text/SjisTexts.h"
#include "graphics/text/EnumNames.h"
#include "graphics/text/RingStringBuffer.h"
#include "lists/ListReferences.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/ColumnTable.h"
#include "rules/core/SharedQueries.h"

using battle::CUnitFormation;

namespace columns {
// Battle units are not database records: every row of this set is taken for a unit.
template <>
struct RowRecord<CUnitFormation> {
    // The cast has no way to check the type, so a row must be null or a CUnitFormation pointer
    // stored as such; another object would be misread.
    static const CUnitFormation* From(const void* row) { return static_cast<const CUnitFormation*>(row); }
};
}  // namespace columns

namespace {

using namespace columns;
using enum Align;
using enum ColumnOrderKind;
using Row = Column<CUnitFormation>;

// The troop type whose name the list leaves out (its own private glyphs name it).
constexpr int32_t kUnnamedTroopType = 9;

CGameData& Db() { return ListDatabase(); }

int32_t LeaderIdOf(const CUnitFormation& u) { return u.entry ? u.entry->officer : -1; }
const CPerson* Leader(const CUnitFormation& u) { return FindPerson(Db(), LeaderIdOf(u)); }
// -1 when the person isn't found. This differs from LeaderId, which keeps the raw number: with
// officer 700 and no such person, LeaderKey gives -1 and LeaderId 700.
int32_t LeaderKey(const CUnitFormation& u) {
    const CPerson* p = Leader(u);
    return p ? p->GetId() : -1;
}
// The columns that show nothing order by the leader's id as it stands in the set-up.
int32_t LeaderId(const CUnitFormation& u) { return LeaderIdOf(u); }
OrderText LeaderReading(const CUnitFormation& u) {
    const CPerson* p = Leader(u);
    return {Reading(p), p != nullptr};
}

const CHeika* TroopType(const CUnitFormation& u) {
    if (u.troopKind < 0 || u.troopKind >= static_cast<int32_t>(CHeikaElement::kCapacity)) return nullptr;
    return Db().GetHeikaElement().GetHeika(static_cast<uint32_t>(u.troopKind));
}
const CTactics* Tactic(const CUnitFormation& u) {
    const CPerson* p = Leader(u);
    if (!p) return nullptr;
    const CTactics* t = Db().GetTacticsElement().GetTactics(static_cast<uint32_t>(p->Get(PersonField::tactic)));
    // An invalid tactic record counts as none, so name, cost and description go blank together.
    return t && t->IsValid() ? t : nullptr;
}
int32_t TacticKey(const CUnitFormation& u) {
    const CTactics* t = Tactic(u);
    return t ? t->Get(TacticsField::id) : -1;
}
// The tactic's command cost in tenths, cut toward zero.
int32_t CommandValue(const CUnitFormation& u) {
    const CTactics* t = Tactic(u);
    // A cost of 75 gives 7. The -1 for no tactic serves as the key and isn't printed: the column's
    // text function tests Tactic itself and returns an empty text.
    return t ? t->Get(TacticsField::commandCost) / 10 : -1;
}

// The bit is a template argument, so each flag column gets its own plain function pointer: Flag<5>
// tests the value 32 and gives 1 or 0.
template <uint32_t Bit>
int32_t Flag(const CUnitFormation& u) { return (u.flags & (1u << Bit)) != 0 ? 1 : 0; }

// The unit of the current target: a focusable object of kind 0.
const CUnitFormation* TargetUnit(const CUnitFormation& u) { return battle::AsUnit(u.OrderTarget()); }
int32_t TargetKey(const CUnitFormation& u) {
    // The key is the id from the target's set-up entry while TargetName looks up the person, so a
    // target can have a key even when no person is found for its name.
    const CUnitFormation* t = TargetUnit(u);
    return t ? LeaderIdOf(*t) : -1;
}
const char* TargetName(const CUnitFormation& u) {
    const CUnitFormation* t = TargetUnit(u);
    return t ? GetUnitNameText(Leader(*t)) : "";
}

// 0 normal, 1 retreated, 2 captured, 3 dead; retreat counts before capture and death.
int32_t State(const CUnitFormation& u) {
    // If several flags are set, the first match wins: a unit marked both escaped and killed gives
    // 1.
    if (u.flags & battle::kUnitEscaped) return 1;
    if (u.flags & battle::kUnitCaptured) return 2;
    if (u.flags & battle::kUnitKilled) return 3;
    return 0;
}
const char* StateName(int state) {
    // Indexed by State's result, so the order of the names must follow the numbers returned there.
    static const char* const kNames[4] = {SJ("通常"), SJ("退却"), SJ("捕縛"), SJ("死亡")};
    return state >= 0 && state < 4 ? kNames[state] : "";
}

// The officer who captured the leader (his troop unit record's capturer), -1 none.
int32_t CapturerId(const CUnitFormation& u) {
    const int32_t leader = LeaderIdOf(u);
    // The leader's id doubles as the index into the troop unit records, hence the limit is that
    // table's capacity.
    if (leader < 0 || leader >= static_cast<int32_t>(CButaiElement::kCapacity)) return -1;
    const CButai* b = Db().GetButaiElement().GetButai(static_cast<uint32_t>(leader));
    if (!b) return -1;
    const int32_t capturer = b->Get(ButaiField::unitArmyLink);
    // The field has its own marker for no value; it is mapped to -1 here so that callers see one
    // form of none.
    return IsFieldNone(ButaiField::unitArmyLink, capturer) ? -1 : capturer;
}

// The army role of the leader's army (signed 3 bits), -1 without an army.
int32_t ArmyRole(const CUnitFormation& u) {
    const CPerson* p = Leader(u);
    const CGunzei* g = p ? p->GetGunzei() : nullptr;
    if (!g) return -1;
    const int32_t bits = g->Get(GunzeiField::routeStepA) & 7;
    // Sign-extends the three bits: 3 stays 3, 4 becomes -4 and 7 becomes -1, the same value as
    // having no army.
    return bits >= 4 ? bits - 8 : bits;
}
const char* RoleName(const CUnitFormation& u) {
    const int32_t role = ArmyRole(u);
    // A negative role shows nothing; 0 and 1 read as the main army, 2 and 3 as reinforcements.
    if (role < 0) return "";
    return role == 2 || role == 3 ? SJ("援軍") : SJ("主軍");
}

// The leader's force's ruler, else his foreign force's kingdom.
const CForeignerForce* ForeignForce(const CPerson& p) {
    const int32_t f = p.GetForeignForceId();
    return f >= 0 ? Db().GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(f)) : nullptr;
}
int32_t ForceKey(const CUnitFormation& u) {
    const CPerson* p = Leader(u);
    if (!p) return -1;
    // Tests in the same sequence as ForceName, own force first and foreign force second, so key
    // and text speak of the same power.
    if (const CForce* f = FindForce(Db(), p->GetForceId())) return f->GetId();
    return ForeignForce(*p) ? p->GetForeignForceId() : -1;
}
const char* ForceName(const CUnitFormation& u) {
    const CPerson* p = Leader(u);
    if (!p) return "";
    if (const CForce* f = FindForce(Db(), p->GetForceId())) return GetForceNameText(f);
    const CForeignerForce* ff = ForeignForce(*p);
    if (!ff) return "";
    const std::string_view name = ff->GetKingdomName(Db());
    char* out = CRingStringBuffer::NextBuffer();
    // The name is a string_view, which need not end in a zero byte, so it is copied by its length
    // into a ring buffer. The returned text lasts only until the ring reuses that buffer.
    CopySjisStringN(out, CRingStringBuffer::kBufferSize, name.data(), name.size());
    return out;
}

const CDistrict* LeaderDistrict(const CUnitFormation& u) {
    const CPerson* p = Leader(u);
    // District and city are the leader's as the database has them; the unit itself isn't asked for
    // either.
    return p ? FindDistrict(Db(), p->Get(PersonField::district)) : nullptr;
}
const CCity* LeaderCity(const CUnitFormation& u) {
    const CPerson* p = Leader(u);
    return p ? FindCity(Db(), p->GetCityId()) : nullptr;
}

constexpr Row FlagColumn(const char* caption, int32_t (*flag)(const CUnitFormation&)) {
    return ValueColumn<CUnitFormation>(caption, 60, Cell::MarkCross, flag, ColumnOrderKind::Mark, C);
}
constexpr Row CountColumn(const char* caption, int32_t width, int32_t (*value)(const CUnitFormation&)) {
    return ValueColumn<CUnitFormation>(caption, width, Cell::Number, value, Value);
}
// The columns that show nothing: they sort by the leader's id.
constexpr Row BlankColumn(const char* caption, int32_t width, Align align) {
    // Neither text nor value is set, which goes with the Empty form. The key is LeaderId, so such
    // a column still gives the rows an order.
    Row r;
    r.caption = caption;
    r.width = width;
    r.cell = align;
    r.head = align;
    r.form = Cell::Empty;
    r.key = &LeaderId;
    r.order = Value;
    return r;
}
constexpr Row TargetColumn(const char* caption) {
    return TextColumn<CUnitFormation>(caption, 100, L, L, false, &TargetName, &TargetKey, Key, nullptr);
}

// A row's position is its column number, and the page lists below refer to it. The static_assert
// notices a changed count but not two rows swapped, so after a move the numbers in kRelated,
// kTactics, kUnits and kStates have to be brought in line. Taking out a blank column would
// likewise shift the later numbers.
constexpr Row kBattleUnitTable[] = {
    // 0-6: the unit, its leader, troops and side
    TextColumn<CUnitFormation>(SJ("部隊"), 100, L, C, true, [](const CUnitFormation& u) { return GetUnitNameText(Leader(u)); },
                               &LeaderKey, Text, &LeaderReading),
    TextColumn<CUnitFormation>(SJ("隊長"), 80, L, L, true, [](const CUnitFormation& u) { return FullName(Leader(u)); },
                               &LeaderKey, Text, &LeaderReading),
    TextColumn<CUnitFormation>(SJ("兵科"), 40, L, L, true,
                               [](const CUnitFormation& u) {
                                   // Type 9 shows an empty text but keeps 9 as its key, so its
                                   // rows still sort apart from rows with no type, whose key is
                                   // -1.
                                   const CHeika* h = TroopType(u);
                                   return h && h->Get(HeikaField::id) != kUnnamedTroopType ? GetRecordName(*h) : "";
                               },
                               [](const CUnitFormation& u) { return TroopType(u) ? TroopType(u)->Get(HeikaField::id) : -1; },
                               Key, nullptr),
    CountColumn(SJ("兵力"), 50, [](const CUnitFormation& u) { return u.troops; }),
    CountColumn(SJ("傷兵"), 50, [](const CUnitFormation& u) { return u.wounded; }),
    ValueColumn<CUnitFormation>(SJ("総大将"), 60, Cell::MarkBlank,
                                [](const CUnitFormation& u) {
                                    // 1 when the unit's leader also leads the army he belongs to.
                                    // No leader or no army gives 0.
                                    const CPerson* p = Leader(u);
                                    const CGunzei* g = p ? p->GetGunzei() : nullptr;
                                    return g && g->Get(GunzeiField::leaderId) == p->GetId() ? 1 : 0;
                                },
                                Key, C),
    TextColumn<CUnitFormation>(SJ("勢力"), 80, L, L, true, &ForceName, &ForceKey, Key, nullptr),
    // 7-12: abilities and tactic
    CountColumn(SJ("統率"), 40, [](const CUnitFormation& u) { return u.GetEffectiveStat1(); }),
    CountColumn(SJ("武力"), 40, [](const CUnitFormation& u) { return u.GetEffectiveStat2(); }),
    CountColumn(SJ("知力"), 40, [](const CUnitFormation& u) { return u.GetEffectiveStat3(); }),
    TextColumn<CUnitFormation>(SJ("戦法"), 100, L, L, true,
                               [](const CUnitFormation& u) { return Tactic(u) ? GetRecordName(*Tactic(u)) : ""; },
                               &TacticKey, Key, nullptr),
    {.caption = SJ("采配"), .width = 40, .cell = R, .head = R, .form = Cell::Text, .key = &CommandValue,
     .text = [](const CUnitFormation& u) { return Tactic(u) ? FormatNumber(CommandValue(u)) : ""; }, .order = Key},
    TextColumn<CUnitFormation>(SJ("説明"), 480, L, C, true,
                               [](const CUnitFormation& u) {
                                   return Tactic(u) ? FieldTextC(*Tactic(u), TacticsField::description) : "";
                               },
                               &TacticKey, Key, nullptr),
    // 13-21: state flags and counters
    FlagColumn(SJ("潰走中"), &Flag<0>),
    FlagColumn(SJ("復活中"), &Flag<1>),
    FlagColumn(SJ("強化中"), &Flag<5>),
    FlagColumn(SJ("弱化中"), &Flag<6>),
    FlagColumn(SJ("動揺中"), &Flag<11>),
    FlagColumn(SJ("伏兵中"), &Flag<2>),
    FlagColumn(SJ("炎上中"), &Flag<4>),
    CountColumn(SJ("動揺中カウンタ"), 140, [](const CUnitFormation& u) { return u.confusionTime; }),
    CountColumn(SJ("復活中カウンタ"), 140, [](const CUnitFormation& u) { return u.withdrawalWait; }),
    // 22-25
    ValueColumn<CUnitFormation>(SJ("視界"), 60, Cell::Number, [](const CUnitFormation& u) { return std::max(1, u.sightRange); },
                                ColumnOrderKind::Number),
    TargetColumn(SJ("攻撃目標")),
    BlankColumn(SJ("攻撃中角度"), 100, R),
    BlankColumn(SJ("初回攻撃"), 80, R),
    // 26-35: attack timing and combat values
    CountColumn(SJ("攻撃前"), 60, [](const CUnitFormation& u) { return u.attackTimer; }),
    CountColumn(SJ("攻撃後"), 60, [](const CUnitFormation& u) { return u.disengageTimer; }),
    CountColumn(SJ("戦闘力"), 60, [](const CUnitFormation& u) { return u.attackBase; }),
    CountColumn(SJ("攻撃力"), 60, [](const CUnitFormation& u) { return u.closeAttack; }),
    CountColumn(SJ("防御力"), 60, [](const CUnitFormation& u) { return u.defence; }),
    CountColumn(SJ("間接攻撃力"), 100, [](const CUnitFormation& u) { return u.missileAttack; }),
    CountColumn(SJ("射程"), 70, [](const CUnitFormation& u) { return u.reach; }),
    CountColumn(SJ("破壊力"), 60, [](const CUnitFormation& u) { return u.siegeAttack; }),
    CountColumn(SJ("機動力"), 60, [](const CUnitFormation& u) { return u.speed; }),
    CountColumn(SJ("部隊"), 40, &LeaderId),
    // 36-41: the leader's corps and city, the targets, the face
    TextColumn<CUnitFormation>(SJ("軍団"), 80, L, L, false,
                               [](const CUnitFormation& u) {
                                   // The text is the name of the district's viceroy while the key
                                   // is the district's id, so corps order by id whatever their
                                   // viceroys are called, and a corps without a viceroy has an
                                   // empty text but still a key.
                                   const CDistrict* d = LeaderDistrict(u);
                                   const CPerson* v = d ? FindPerson(Db(), d->Get(DistrictField::viceroy)) : nullptr;
                                   return v ? FullName(v) : "";
                               },
                               [](const CUnitFormation& u) { return LeaderDistrict(u) ? LeaderDistrict(u)->GetId() : -1; },
                               Key, nullptr),
    TextColumn<CUnitFormation>(SJ("所属"), 40, L, L, false,
                               [](const CUnitFormation& u) { return LeaderCity(u) ? GetRecordName(*LeaderCity(u)) : ""; },
                               [](const CUnitFormation& u) { return LeaderCity(u) ? LeaderCity(u)->GetId() : -1; }, Key,
                               nullptr),
    BlankColumn(SJ("目標"), 40, L),
    BlankColumn(SJ("予備兵"), 60, R),
    TargetColumn(SJ("攻撃中目標")),
    {.caption = SJ("顔"), .width = 40, .cell = R, .head = R, .form = Cell::Number, .noKey = NoKey::Empty,
     .value = [](const CUnitFormation& u) { return Leader(u) ? Leader(u)->Get(PersonField::face) : -1; }, .order = Key},
    // 42-47: state, capturer, line, role, validity, number
    {.caption = SJ("状態"), .width = 40, .cell = R, .head = R, .form = Cell::Name, .value = &State, .names = &StateName,
     .order = Key, .noRecordKey = 0},
    {.caption = SJ("捕縛部隊"), .width = 80, .cell = R, .head = R, .form = Cell::Text, .noKey = NoKey::Empty,
     .key = &CapturerId, .text = [](const CUnitFormation& u) { return GetUnitNameText(FindPerson(Db(), CapturerId(u))); },
     .order = Key},
    TextColumn<CUnitFormation>(SJ("系統"), 40, L, L, true,
                               [](const CUnitFormation& u) {
                                   return TroopType(u) ? GetTroopKindName(TroopType(u)->Get(HeikaField::lineage)) : "";
                               },
                               [](const CUnitFormation& u) { return TroopType(u) ? TroopType(u)->Get(HeikaField::lineage) : -1; },
                               Key, nullptr),
    TextColumn<CUnitFormation>(SJ("立場"), 40, C, C, false, &RoleName, &ArmyRole, Key, nullptr),
    {.caption = SJ("VALID"), .width = 50, .cell = R, .head = L, .form = Cell::MarkCross,
     .value = [](const CUnitFormation& u) { return u.InUse() ? 1 : 0; }, .order = ColumnOrderKind::Mark},
    {.caption = SJ("番号"), .width = 40, .cell = R, .head = L, .form = Cell::Number,
     .value = [](const CUnitFormation& u) { return u.unitIndex; }, .order = ReversedNumber},
};
static_assert(std::size(kBattleUnitTable) == kBattleUnitColumnCount, "the battle unit set has 48 columns");

constexpr auto kBattleUnitDescriptors = DescribeTable<CUnitFormation, kBattleUnitTable>();

// Display order, ended by -1. The numbers start with the unit (0), the army leader mark (5) and
// the role (45), then come the three abilities (7 to 9), troops, troop type, lineage, tactic and
// command cost.
constexpr int32_t kRelated[] = {0, 5, 45, 7, 8, 9, 3, 2, 44, 10, 11, -1};
constexpr int32_t kTactics[] = {0, 10, 11, 12, -1};
constexpr int32_t kUnits[] = {0, 6, 42, 3, 4, 2, 44, 28, 10, -1};
constexpr int32_t kStates[] = {0, 42, 43, 13, 14, 15, 16, 17, 18, -1};
// The two tables share kRelated and kTactics, so an edit to either list shows in both; kUnits and
// kStates appear only in the second.
constexpr ListPage kViewsA[] = {{kRelated, SJ("関連")}, {kTactics, SJ("戦法")}};
constexpr ListPage kViewsB[] = {{kRelated, SJ("関連")}, {kUnits, SJ("部隊")}, {kStates, SJ("状態")}, {kTactics, SJ("戦法")}};

}  // namespace

std::span<const ColumnDescriptor> BattleUnitColumns() { return kBattleUnitDescriptors; }

const ColumnDescriptor* GetBattleUnitColumn(int32_t column) {
    // Column 47 is the last; 48 or a negative number gives null.
    return column >= 0 && column < kBattleUnitColumnCount ? &kBattleUnitDescriptors[static_cast<std::size_t>(column)]
                                                          : nullptr;
}

ListPageTable BattleUnitViewsA() { return kViewsA; }
ListPageTable BattleUnitViewsB() { return kViewsB; }

// Rows follow the slot numbers upward, without gaps: active units in slots 0, 2 and 5 become rows
// 0, 1 and 2, so a row's index isn't a slot. With no active unit the result is empty.
std::vector<ListItem> BuildBattleUnitRows(const battle::UnitManager& units) {
    std::vector<ListItem> rows;
    // A row keeps the manager's pointer, not a copy of the unit, so the rows must be dropped or
    // rebuilt before the units go away.
    for (int32_t slot = 0; slot < battle::kUnitSlots; ++slot)
        if (const CUnitFormation* u = units.GetActiveUnit(slot)) rows.push_back({u, 1, 0});
    return rows;
}
