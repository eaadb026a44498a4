// The battle unit set over units made by hand on the standard world's officers: a
// missing leader, attack targets, sight, states, the tactic's command value, the columns
// that show nothing and the unit number's first click.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/objects/BtlObject.h"
#include "battle/setup/BattleSetup.h"
#include "battle/units/OrderQueue.h"
#include "battle/units/UnitFormation.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "frame/text/SjisTexts.h"
#include "lists/columns/BattleUnitColumns.h"
#include "lists/columns/CellTexts.h"
#include "tests/lists/ListsWorld.h"

namespace {

using namespace liststest;
using columns::FullName;
using battle::CUnitFormation;

// A gate on the battlefield: a focusable object of another kind than a unit.
class Gate final : public IBtlFocusableObj {
public:
    void Update() override {}
    int32_t GetKind() const override { return kBtlObjGate; }
    int32_t GetSide() const override { return 1; }
    // The gate can be targeted like a unit, so only its kind can keep it out of the target
    // columns.
    int32_t IsTargetable() const override { return 1; }
    battle::Vec2& GetPosition(battle::Vec2& out) const override { return out = {}; }
};

// A unit of the test's own: its set-up entry and its order queue live beside it.
struct TestUnit {
    BattleUnitEntry entry{};
    battle::OrderQueue orders;
    CUnitFormation unit;
    // The unit keeps the addresses of entry and orders, so a TestUnit must stay where it was
    // built; the pointers of a copy would still lead to the first one's members. A leader of -1
    // means none.
    explicit TestUnit(int32_t leader, int32_t number) {
        entry.used = 1;
        entry.officer = leader;
        entry.leadership = 60;
        unit.entry = &entry;
        unit.unitIndex = number;
        unit.orders = &orders;
    }
    // The queue belongs to this struct, so the unit lets go of it before its own destructor runs.
    ~TestUnit() { unit.orders = nullptr; }
    // Writes the target into the top order, where the target columns look it up. Nothing is pushed
    // first, so a new queue must already have a top order.
    void Target(IBtlFocusableObj* o) { orders.Top()->objectB = o; }
};

class BattleUnitSet : public ListsWorld {
protected:
    // A Cell pairs the shown text with a number, its key, and the checks compare both.
    Cell At(const TestUnit& u, int32_t column) { return CellOf(GetBattleUnitColumn(column), &u.unit); }
    std::string UnitName(int32_t officer) { return std::string(FullName(&Person(officer))) + SJ("隊"); }
};

TEST_F(BattleUnitSet, AUnitWithoutItsLeader) {
    TestUnit lost(-1, 3);
    // The suffix is shown even without a name in front of it, while the key of -1 marks the
    // missing leader.
    EXPECT_EQ(At(lost, 0), (Cell{SJ("隊"), -1}));
    EXPECT_EQ(At(lost, 1), (Cell{"", -1}));
    EXPECT_EQ(At(lost, 41), (Cell{"", -1})) << "no face without a leader";
    EXPECT_EQ(At(lost, 45), (Cell{"", -1})) << "no army";
    TestUnit led(12, 4);
    EXPECT_EQ(At(led, 0), (Cell{UnitName(12), 12}));
    EXPECT_EQ(At(led, 1), (Cell{std::string(FullName(&Person(12))), 12}));
    EXPECT_EQ(At(led, 41).key, Person(12).Get(PersonField::face));
    // By the unit's name the unit without a leader goes last ascending.
    const std::vector<ListItem> rows = {{&lost.unit}, {&led.unit}};
    // The key of -1 would put this unit first in ascending order, so the column cannot be sorting
    // by its key alone.
    EXPECT_EQ(SortedBy(rows, &GetBattleUnitColumn, 0, true).back().record, &lost.unit);
}

TEST_F(BattleUnitSet, AttackTargetsNameUnitsOnly) {
    // The defender's number 17 differs from its leader 30, so the key of 30 below is seen to be
    // the leader's id and not the unit's number.
    TestUnit attacker(12, 0), defender(30, 17);
    Gate gate;
    attacker.Target(&gate);
    EXPECT_EQ(At(attacker, 40), (Cell{"", -1})) << "a gate";
    EXPECT_EQ(At(attacker, 23), (Cell{"", -1}));
    attacker.Target(&defender.unit);
    EXPECT_EQ(At(attacker, 40), (Cell{UnitName(30), 30}));
    EXPECT_EQ(At(attacker, 23), (Cell{UnitName(30), 30}));
    // Clearing the target after a unit was set also shows that the columns keep nothing from the
    // previous reading.
    attacker.Target(nullptr);
    EXPECT_EQ(At(attacker, 40), (Cell{"", -1})) << "no target";
}

TEST_F(BattleUnitSet, SightStatesAndFlags) {
    TestUnit u(12, 2);
    u.unit.sightRange = 0;
    EXPECT_EQ(At(u, 22), (Cell{"1", 1})) << "sight is at least 1";
    // Negative ranges are raised to 1 as well, not just zero.
    u.unit.sightRange = -40;
    EXPECT_EQ(At(u, 22), (Cell{"1", 1}));
    struct Case {
        uint32_t flags;
        Cell state;
    };
    // Without any of the three flags the state is 0. The last case sets two of them, and escaped
    // wins over killed.
    const Case cases[] = {
        {0, {SJ("通常"), 0}},
        {battle::kUnitEscaped, {SJ("退却"), 1}},
        {battle::kUnitCaptured, {SJ("捕縛"), 2}},
        {battle::kUnitKilled, {SJ("死亡"), 3}},
        {battle::kUnitEscaped | battle::kUnitKilled, {SJ("退却"), 1}},
    };
    for (const Case& c : cases) {
        u.unit.flags = c.flags;
        EXPECT_EQ(At(u, 42), c.state) << std::hex << c.flags;
    }
    // The key is the same as for a unit in its normal state; only the empty text tells the two
    // apart.
    EXPECT_EQ(CellOf(GetBattleUnitColumn(42), nullptr), (Cell{"", 0})) << "a missing row has state 0";
    // The state marks read their own bits.
    const struct {
        int32_t column;
        uint32_t bit;
    } marks[] = {{13, 0}, {14, 1}, {15, 5}, {16, 6}, {17, 11}, {18, 2}, {19, 4}};
    for (const auto& m : marks) {
        // The bit is tested alone and then as the only one missing, so a column that read a
        // neighbouring bit, or more than one, would fail one of the two checks.
        u.unit.flags = 1u << m.bit;
        EXPECT_EQ(At(u, m.column), (Cell{SJ("○"), 1})) << m.column;
        u.unit.flags = ~(1u << m.bit);
        EXPECT_EQ(At(u, m.column), (Cell{SJ("×"), 0})) << m.column;
    }
}

TEST_F(BattleUnitSet, TheTacticsCommandValueIsCutTowardZero) {
    TestUnit u(12, 1);
    const int32_t tactic = Person(12).Get(PersonField::tactic);
    // This is the record in the database itself, so each Set below shows in the next cell without
    // rebuilding the unit.
    CTactics& t = *db->GetTacticsElement().GetTactics(static_cast<uint32_t>(tactic));
    t.Set(TacticsField::commandCost, -15);
    // -15 / 10 is -1.5, which gives -1; rounding down would give -2. Likewise 47 gives 4.
    EXPECT_EQ(At(u, 11), (Cell{"-1", -1}));
    t.Set(TacticsField::commandCost, 47);
    EXPECT_EQ(At(u, 11), (Cell{"4", 4}));
    EXPECT_EQ(At(u, 10), (Cell{std::string(GetRecordName(t)), t.Get(TacticsField::id)}));
    EXPECT_EQ(At(u, 12).key, t.Get(TacticsField::id));
    TestUnit lost(-1, 2);
    // The tactic is read from the leader's record, so it goes missing together with the leader.
    EXPECT_EQ(At(lost, 11), (Cell{"", -1})) << "no tactic without a leader";
}

TEST_F(BattleUnitSet, TheColumnsThatShowNothingOrderByTheLeadersIds) {
    TestUnit a(40, 0), b(12, 1), c(25, 2);
    const std::vector<ListItem> rows = {{&a.unit}, {&b.unit}, {&c.unit}};
    for (int32_t column : {24, 25, 38, 39}) {
        // The text is empty, but the key is the leader's id, and that is what the sort goes by.
        EXPECT_EQ(At(a, column), (Cell{"", 40})) << column;
        // Leaders 12, 25 and 40 belong to b, c and a. Sorting by unit number would have given a,
        // b, c instead.
        EXPECT_EQ(Records(SortedBy(rows, &GetBattleUnitColumn, column, true)),
                  (std::vector<const void*>{&b.unit, &c.unit, &a.unit}))
            << column;
    }
}

TEST_F(BattleUnitSet, TheFirstClickOnTheNumberListsTheSmallestFirst) {
    TestUnit a(12, 7), b(13, 2), c(14, 30);
    const ColumnDescriptor* number = GetBattleUnitColumn(47);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->ascendingFirst, 0) << "the first click sorts descending";
    const std::vector<ListItem> rows = {{&a.unit}, {&b.unit}, {&c.unit}};
    // The flag false stands for that first, descending click, yet the numbers come out as 2, 7,
    // 30. This column's order runs against its key, so correcting only one of the two settings
    // would turn the list round.
    EXPECT_EQ(Records(SortedBy(rows, &GetBattleUnitColumn, 47, false)),
              (std::vector<const void*>{&b.unit, &a.unit, &c.unit}));
    // The key is still the plain number, not a negated one, although the order is reversed.
    EXPECT_EQ(At(c, 47), (Cell{"30", 30}));
    EXPECT_EQ(At(c, 46), (Cell{SJ("×"), 0})) << "a unit made by hand holds no figures";
}

}  // namespace
