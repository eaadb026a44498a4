// The force records' field tables, setters, secret-plan slots, district
// lists and the secret-plan effect blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/data/RecordFieldCheck.h"
#include "tests/data/RecordTestDb.h"

namespace {

// Each row gives a field's 32-bit word, its first and last bit, whether it is signed, its lowest
// and highest value, its value for none and, for an array, the number of entries. ruler fills bits
// 7-18, twelve bits, so its none value 4095 is all ones and lies above the highest id 1499. An
// array takes one word per entry: techLevels starts at word 3 with 35 entries, so the next field
// starts at word 38.
TEST(ForceFields, MainRecordTable) {
    using namespace ForceField;
    const std::vector<FieldRow> rows = {
        {&id, 0, 0, 6, false, 0, 39, kNoNone},
        {&ruler, 0, 7, 18, false, 0, 1499, 4095},
        {&isPlayer, 0, 19, 19, false, 0, 1, kNoNone},
        {&colour, 0, 20, 27, true, 0, 127, kNoNone},
        {&kingdom, 1, 0, 7, false, 0, 42, 255},
        {&credit, 2, 0, 31, true, 0, 9999, kNoNone},
        {&techLevels, 3, 0, 31, true, 0, 0, kNoNone, 35},
        {&researchActionUnit, 38, 0, 11, false, 0, 1299, 4095},
        {&techLimits, 39, 0, 31, true, 0, 0, kNoNone, 35},
        {&hisakuDevActionUnit, 74, 0, 11, false, 0, 1299, 4095},
        {&secretPlans, 75, 0, 31, true, 0, 59, -1, 3},
        {&activeHisaku, 78, 0, 6, false, 0, 59, 127},
        {&hisakuTurns, 78, 7, 14, false, 0, 12, kNoNone},
        {&hisakuProposed, 78, 15, 15, false, 0, 1, kNoNone},
        {&hisakuBoosted, 78, 16, 16, false, 0, 1, kNoNone},
        {&relation, 79, 0, 31, true, 0, 100, -1, 40},
        {&allianceMonths, 119, 0, 31, true, 0, 60, kNoNone, 40},
        {&ceasefireMonths, 159, 0, 31, true, 0, 60, kNoNone, 40},
    };
    for (const FieldRow& row : rows) {
        // The checks run inside a shared helper, so a failure there would not tell which row it
        // came from without the field's name in the trace.
        SCOPED_TRACE(row.field->name);
        CheckFieldRow(row, kForceRecordBytes);
    }
    ExpectRowsCover(kAll, rows);
}

// Force and city ids take seven bits here, with all ones (127) for none, while cityPerForce has a
// whole signed word per entry and uses -1. Its 40 entries fill words 2-41. Word 42 is then shared
// by two 16-bit fields, so a write to hisakuUses must leave the upper half, techResearch, as it
// was.
TEST(ForceFields, StateRecordTable) {
    using namespace ForceStateField;
    const std::vector<FieldRow> rows = {
        {&requestForce, 0, 0, 6, false, 0, 39, 127},
        {&requestTargetCity, 0, 7, 13, false, 0, 39, 127},
        {&requestMonths, 0, 14, 20, false, 0, 127, kNoNone},
        {&inCoalition, 0, 21, 21, false, 0, 1, kNoNone},
        {&infamyMonths, 0, 22, 28, false, 0, 127, kNoNone},
        {&diplomacyLockMonths, 1, 0, 6, false, 0, 127, kNoNone},
        {&goal, 1, 7, 9, false, 0, 2, kNoNone},
        {&goalForce, 1, 10, 16, false, 0, 39, 127},
        {&cityPerForce, 2, 0, 31, true, 0, 39, -1, 40},
        {&hisakuUses, 42, 0, 15, true, 0, 32767, kNoNone},
        {&techResearch, 42, 16, 31, true, 0, 32767, kNoNone},
        {&hisakuPoints, 43, 0, 15, true, 0, 32767, kNoNone},
        {&hisakuTargetForce, 43, 16, 22, false, 0, 39, 127},
        {&forceType, 43, 23, 26, false, 0, 15, kNoNone},
        {&tribeEntry, 43, 27, 30, false, 0, 15, kNoNone},
        {&hisakuUnlock, 44, 0, 15, true, 0, 32767, kNoNone},
    };
    for (const FieldRow& row : rows) {
        SCOPED_TRACE(row.field->name);
        CheckFieldRow(row, kForceStateRecordBytes);
    }
    ExpectRowsCover(kAll, rows);
}

// The helpers bring slots and district lists into plain vectors, so that a test can compare a
// whole list, order included, in one expectation.
class ForceRecords : public RecordTestDb {
protected:
    std::vector<int32_t> Slots(CForce& f) {
        return {f.Get(ForceField::secretPlans, 0), f.Get(ForceField::secretPlans, 1), f.Get(ForceField::secretPlans, 2)};
    }
    // SetRaw takes the bits as they are, so a test can start from unsorted, gapped or repeated
    // slots that AddSecretPlan would not leave behind. v must hold three values, because the index
    // is not checked.
    void SetSlots(CForce& f, std::vector<int32_t> v) {
        for (int i = 0; i < 3; ++i) f.SetRaw(ForceField::secretPlans, static_cast<uint32_t>(v[static_cast<std::size_t>(i)]), i);
    }
    // Reading the list also carries out a deferred rebuild, so a test that looks at DistrictsStale
    // has to do so before calling this.
    std::vector<CDistrict*> Districts(CForce& f) {
        int32_t n = 0;
        CDistrict* const* list = f.GetDistricts(&n);
        std::vector<CDistrict*> out(list, list + n);
        // The list ends with a null entry after its n districts, and a full list of four has one
        // too. The copy above takes only the n districts.
        EXPECT_EQ(list[n], nullptr);
        return out;
    }
    // Force s executes plan p against t.
    void Execute(int s, int p, int t, int turns = 3, bool boosted = false) {
        // The plan, its turns and the boost lie in the main record and the target in the state
        // record. Only the fields are written: the effect blocks of t know nothing of the plan
        // until RebuildHisakuEffects or AddHisakuSource runs.
        Force(s).Set(ForceField::activeHisaku, p);
        Force(s).Set(ForceField::hisakuTurns, turns);
        Force(s).Set(ForceField::hisakuBoosted, boosted ? 1 : 0);
        Force(s).SetState(ForceStateField::hisakuTargetForce, t);
    }
};

// Adding sorts the slots in ascending order with the free ones (-1) last, and fails only when no
// slot is free. Removing empties one slot and leaves the others where they are, so a gap can stay
// until the next add.
TEST_F(ForceRecords, SecretPlanSlotOrdering) {
    struct Step {
        char op;  // 'a' add, 'r' remove
        int32_t plan;
        bool result;
        std::vector<int32_t> slots;
    };
    struct Case {
        std::vector<int32_t> start;
        std::vector<Step> steps;
    };
    // A plan is brought into 0-59 before it is stored: 70 becomes 59 and -5 becomes 0. The value
    // -1 is the exception, since adding it reports success and changes nothing. With 5 held twice,
    // a removal empties the first slot only, giving {-1, 5, -1}.
    const Case cases[] = {
        {{2, 5, 9}, {{'r', 5, true, {2, -1, 9}}, {'a', 7, true, {2, 7, 9}}}},
        {{-1, -1, -1}, {{'a', 9, true, {9, -1, -1}}, {'a', 4, true, {4, 9, -1}}}},
        {{9, 4, -1}, {{'a', 1, true, {1, 4, 9}}, {'a', 3, false, {1, 4, 9}}, {'r', 8, false, {1, 4, 9}}}},
        {{-1, 30, 20}, {{'a', 70, true, {20, 30, 59}}}},
        {{-1, -1, -1}, {{'a', -5, true, {0, -1, -1}}, {'a', -1, true, {0, -1, -1}}}},
        {{2, -1, 9}, {{'r', 9, true, {2, -1, -1}}, {'a', 1, true, {1, 2, -1}}}},
        {{5, 5, -1}, {{'r', 5, true, {-1, 5, -1}}}},
    };
    CForce& f = Force(0);
    for (const Case& c : cases) {
        // The start is set once per case and the steps build on each other, so each step's
        // expected slots are also the next step's start.
        SetSlots(f, c.start);
        for (const Step& s : c.steps) {
            const bool r = s.op == 'a' ? f.AddSecretPlan(s.plan) : f.RemoveSecretPlan(s.plan);
            EXPECT_EQ(r, s.result) << s.op << s.plan;
            EXPECT_EQ(Slots(f), s.slots) << s.op << s.plan;
        }
    }
    // The gap in the middle must neither be counted nor end the search: two plans are held, and 8
    // is found behind the empty slot.
    SetSlots(f, {3, -1, 8});
    EXPECT_EQ(f.CountSecretPlans(), 2);
    EXPECT_TRUE(f.HasSecretPlan(8));
    EXPECT_FALSE(f.HasSecretPlan(4));
}

// Out-of-range values are moved to the nearest allowed one, whereas out-of-range indexes are
// ignored altogether.
TEST_F(ForceRecords, SetterCases) {
    CForce& f = Force(1);
    struct Kingdom {
        int32_t k, stored;
    };
    // The value -1 means no kingdom and is stored as 255, the none value of the eight-bit field.
    // Other negative values are ordinary ones below the range, so -5 becomes 0, and 100 becomes
    // 42.
    for (const Kingdom& c : {Kingdom{41, 41}, {42, 42}, {100, 42}, {-5, 0}, {-1, 255}, {0, 0}}) {
        f.SetKingdom(c.k);
        EXPECT_EQ(f.Get(ForceField::kingdom), c.stored) << c.k;
    }
    struct Indexed {
        void (CForce::*set)(int32_t, int32_t);
        const FieldSpec* field;
        int32_t value, index, stored;
    };
    // A relation may go down to -1, so -3 is stored as -1 and 0 stays 0. The two month counters
    // run from 0 to 60, which turns -4 into 0 and 61 into 60. Index 39 is the last valid one.
    const Indexed cases[] = {
        {&CForce::SetRelationValue, &ForceField::relation, -3, 4, -1},
        {&CForce::SetRelationValue, &ForceField::relation, 0, 4, 0},
        {&CForce::SetRelationValue, &ForceField::relation, 100, 4, 100},
        {&CForce::SetRelationValue, &ForceField::relation, 150, 39, 100},
        {&CForce::SetAllianceMonths, &ForceField::allianceMonths, 61, 2, 60},
        {&CForce::SetAllianceMonths, &ForceField::allianceMonths, -4, 2, 0},
        {&CForce::SetCeasefireMonths, &ForceField::ceasefireMonths, 12, 0, 12},
        {&CForce::SetCeasefireMonths, &ForceField::ceasefireMonths, 60, 39, 60},
    };
    for (const Indexed& c : cases) {
        (f.*c.set)(c.value, c.index);
        EXPECT_EQ(f.Get(*c.field, c.index), c.stored) << c.field->name << " " << c.value;
    }
    // Indexes outside 0-39 change nothing and read 0.
    const std::vector<uint8_t> before(f.Record(), f.Record() + kForceRecordBytes);
    // The three arrays lie next to each other, 40 words each. Without the index check, relation
    // entry 40 would land on word 79 + 40 = 119, the first entry of allianceMonths, and
    // ceasefireMonths entry -1 on word 158, the last one. Comparing the whole record catches a
    // write to any neighbour.
    f.SetRelationValue(50, 40);
    f.SetRelationValue(50, -1);
    f.SetAllianceMonths(5, 40);
    f.SetCeasefireMonths(5, -1);
    EXPECT_EQ(std::vector<uint8_t>(f.Record(), f.Record() + kForceRecordBytes), before);
    EXPECT_EQ(f.Get(ForceField::relation, 40), 0);

    struct Target {
        int32_t value, stored;
    };
    // Both targets treat -1 as no force and store 127, all ones in seven bits. The check for -1
    // has to come before the limiting, or it would end up as 0 like -9 does and name force 0.
    for (const Target& c : {Target{-1, 127}, {5, 5}, {45, 39}, {-9, 0}, {0, 0}}) {
        f.SetRequestForce(c.value);
        f.SetGoalForce(c.value);
        EXPECT_EQ(f.GetState(ForceStateField::requestForce), c.stored) << c.value;
        EXPECT_EQ(f.GetState(ForceStateField::goalForce), c.stored) << c.value;
    }
    // The count goes 1, 0, 0. The field is unsigned, so a second subtraction without a stop at 0
    // would wrap to a large number of turns.
    f.Set(ForceField::hisakuTurns, 1);
    f.DecrementHisakuTurns();
    f.DecrementHisakuTurns();
    EXPECT_EQ(f.Get(ForceField::hisakuTurns), 0);
}

// Clearing is selective: id, colour, credit and techLimits stay in the main record, and the city
// of the request, the plan points and the plan's target stay in the state record. Every field
// expected below was first given a value or checked against its none value, so a change to what
// Clear resets shows up by field name.
TEST_F(ForceRecords, ClearKeepsWhatAForceKeepsWhenItEnds) {
    CForce& f = MakeForce(4, 10, 4, 4);
    f.Set(ForceField::colour, 9);
    f.Set(ForceField::credit, 700);
    f.Set(ForceField::isPlayer, 1);
    f.Set(ForceField::techLevels, 3, 7);
    f.Set(ForceField::techLimits, 4, 7);
    f.Set(ForceField::relation, 40, 2);
    f.Set(ForceField::allianceMonths, 9, 2);
    f.SetState(ForceStateField::requestTargetCity, 6);
    f.SetState(ForceStateField::inCoalition, 1);
    f.SetState(ForceStateField::hisakuPoints, 55);
    f.SetState(ForceStateField::cityPerForce, 3, 1);
    f.AddDistrict(4);
    Execute(4, 2, 5);
    f.Clear();
    struct Expect {
        const FieldSpec* field;
        int32_t value;
        bool state = false;
        int entry = 0;
    };
    // state picks the record the field is read from and entry the array index. The two entries of
    // 7 show the difference between neighbours in meaning: techLimits keeps its 4, techLevels goes
    // back to 0.
    const Expect expects[] = {
        {&ForceField::id, 4},                {&ForceField::colour, 9},          {&ForceField::credit, 700},
        {&ForceField::techLimits, 4, false, 7}, {&ForceField::ruler, 4095},     {&ForceField::isPlayer, 0},
        {&ForceField::kingdom, 255},         {&ForceField::techLevels, 0, false, 7},
        {&ForceField::researchActionUnit, 4095}, {&ForceField::activeHisaku, 127}, {&ForceField::hisakuTurns, 0},
        {&ForceField::relation, -1, false, 2}, {&ForceField::allianceMonths, 0, false, 2},
        {&ForceField::secretPlans, -1, false, 0},
        {&ForceStateField::requestTargetCity, 6, true}, {&ForceStateField::hisakuPoints, 55, true},
        {&ForceStateField::requestForce, 127, true}, {&ForceStateField::inCoalition, 0, true},
        {&ForceStateField::goalForce, 127, true}, {&ForceStateField::cityPerForce, -1, true, 1},
        {&ForceStateField::hisakuTargetForce, 5, true},
    };
    for (const Expect& e : expects)
        EXPECT_EQ(e.state ? f.GetState(*e.field, e.entry) : f.Get(*e.field, e.entry), e.value) << e.field->name;
    EXPECT_EQ(f.GetDistrictCount(), 0);
    EXPECT_FALSE(f.IsValid());
}

// The list holds at most four districts. Order matters only for the front place, which belongs to
// the district whose viceroy is the force's ruler.
TEST_F(ForceRecords, DistrictListPutsTheRulersDistrictFirst) {
    CForce& f = MakeForce(2, 20, 7, 1);
    for (int d : {3, 5, 9, 11}) {
        District(d).Set(DistrictField::force, 2);
        // Viceroys are numbered 30 + d, so setting the ruler to 39 or 35 later makes him the head
        // of district 9 or 5.
        District(d).Set(DistrictField::viceroy, 30 + d);
    }
    f.AddDistrict(3);
    f.AddDistrict(5);
    f.AddDistrict(7);  // the ruler's: moves to the front
    // The move to the front is an exchange, not a shift: 7 is appended to {3, 5} and then changes
    // places with 3, so 5 keeps the middle place.
    EXPECT_EQ(Districts(f), (std::vector<CDistrict*>{&District(7), &District(5), &District(3)}));
    f.AddDistrict(7);   // listed already
    f.AddDistrict(40);  // no such district
    f.AddDistrict(9);
    f.AddDistrict(11);  // a fifth: ignored
    EXPECT_EQ(Districts(f), (std::vector<CDistrict*>{&District(7), &District(5), &District(3), &District(9)}));
    // Removing closes the gap and keeps the order of the rest. Only the list changes: district 5
    // still names force 2 as its force, which is why the rebuild at the end brings it back.
    f.RemoveDistrict(5);
    EXPECT_EQ(Districts(f), (std::vector<CDistrict*>{&District(7), &District(3), &District(9)}));
    f.RemoveDistrict(11);  // not listed
    EXPECT_EQ(f.GetDistrictCount(), 3);
    // A new ruler who leads district 9 brings it to the front.
    f.Set(ForceField::ruler, 39);
    // The return value is the place where the ruler's district was found, before the exchange: 9
    // was at index 2 behind 7 and 3.
    EXPECT_EQ(f.PutRulerDistrictFirst(), 2);
    EXPECT_EQ(Districts(f), (std::vector<CDistrict*>{&District(9), &District(3), &District(7)}));
    f.Set(ForceField::ruler, 1000);
    EXPECT_EQ(f.PutRulerDistrictFirst(), 3);  // stopped at the first empty slot

    // The rebuild takes every valid district of the force in id order.
    District(11).Set(DistrictField::force, -1);
    // Ruler 35 heads district 5. Going through ids 3, 5, 7, 9, the list becomes {3}, then {5, 3}
    // after the exchange, and 7 and 9 follow.
    f.Set(ForceField::ruler, 35);
    f.RebuildDistricts();
    EXPECT_EQ(Districts(f), (std::vector<CDistrict*>{&District(5), &District(3), &District(7), &District(9)}));
}

// The rebuild gives the order of adding the force's districts one at a time
// in id order: the ruler's district (the first one he heads) at the front,
// the fifth and later left out.
TEST_F(ForceRecords, RebuildIsAddingEachDistrictInTurn) {
    struct Case {
        std::vector<int> districts;  // the force's districts
        std::vector<int> ledByRuler;
    };
    const std::vector<Case> cases = {
        {{2, 6, 12}, {}},
        {{2, 6, 12}, {2}},
        {{2, 6, 12}, {12}},
        {{1, 4, 8, 15}, {8}},
        {{1, 4, 8, 15, 20}, {15}},
        {{1, 4, 8, 15, 20}, {20}},      // fifth: not listed, nothing moves
        {{3, 9, 14, 30}, {9, 30}},      // two led by the ruler: the first moves
        {{3, 9, 14, 30}, {30, 14}},
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(c);
        CForce& f = MakeForce(4, 700, 0, 1);
        // Taking every district away from its force leaves just the ones of the case, including
        // the district that MakeForce handed out.
        for (int d = 0; d < 40; ++d) District(d).Set(DistrictField::force, -1);
        for (int d : cases[c].districts) {
            District(d).Set(DistrictField::force, 4);
            District(d).Set(DistrictField::viceroy, 100 + d);
        }
        // This has to follow the loop above, which gives each district its own viceroy 100 + d and
        // would overwrite the ruler's 700.
        for (int d : cases[c].ledByRuler) District(d).Set(DistrictField::viceroy, 700);
        f.ClearDistricts();
        for (int d : cases[c].districts) f.AddDistrict(d);
        const std::vector<CDistrict*> oneByOne = Districts(f);
        // The list is emptied between the two ways of building it, so the rebuild cannot pass by
        // leaving the earlier result in place. For districts 3, 9, 14, 30 with 14 and 30 led by
        // the ruler, both ways give {14, 9, 3, 30}.
        f.ClearDistricts();
        f.RebuildDistricts();
        EXPECT_EQ(Districts(f), oneByOne);
    }
}

// A deferred rebuild is made by whatever next reads or changes the list, and
// gives the list an immediate rebuild gives; clearing the list drops it.
TEST_F(ForceRecords, DeferredRebuildIsMadeByTheFirstReader) {
    enum class Reader { List, Count, Add, Remove, RulerFirst, Routes, Clear };
    const Reader readers[] = {Reader::List,       Reader::Count,  Reader::Add,  Reader::Remove,
                              Reader::RulerFirst, Reader::Routes, Reader::Clear};
    // The list after the reader, with the rebuild made at once or deferred.
    auto run = [&](Reader reader, bool deferred) {
        // Each run sets up the same force and districts again, since the reader of the previous
        // run may have changed the list.
        CForce& f = MakeForce(4, 700, 0, 1);
        for (int d = 0; d < 40; ++d) District(d).Set(DistrictField::force, -1);
        for (int d : {3, 9, 14}) {
            District(d).Set(DistrictField::force, 4);
            District(d).Set(DistrictField::viceroy, 100 + d);
        }
        // This makes the old list {3, 9, 14}. After the changes below, a rebuild gives {14, 9, 3,
        // 20}, so the old and new lists differ in both length and front district.
        f.RebuildDistricts();
        // The ruler heads district 14 and district 20 joins: the old list knows neither.
        District(14).Set(DistrictField::viceroy, 700);
        District(20).Set(DistrictField::force, 4);
        District(20).Set(DistrictField::viceroy, 120);
        if (deferred) {
            f.DeferRebuildDistricts();
            EXPECT_TRUE(f.DistrictsStale());
        } else {
            f.RebuildDistricts();
        }
        // Each reader would show a rebuild that came too late. Counting would give 3 instead of 4,
        // and PutRulerDistrictFirst would find district 14 at index 2 instead of 0. Adding 9
        // changes nothing itself, but still has to bring the list up to date.
        switch (reader) {
            case Reader::List: (void)f.GetDistricts(); break;
            case Reader::Count: EXPECT_EQ(f.GetDistrictCount(), 4); break;
            case Reader::Add: f.AddDistrict(9); break;  // already listed
            case Reader::Remove: f.RemoveDistrict(3); break;
            case Reader::RulerFirst: EXPECT_EQ(f.PutRulerDistrictFirst(), 0); break;
            case Reader::Routes: f.RefreshRouteDistances(); break;
            case Reader::Clear: f.ClearDistricts(); break;
        }
        // The flag is read before Districts(f), because that call would make the rebuild itself
        // and hide a reader that had not.
        EXPECT_FALSE(f.DistrictsStale());
        return Districts(f);
    };
    for (const Reader reader : readers) {
        SCOPED_TRACE(static_cast<int>(reader));
        const std::vector<CDistrict*> eager = run(reader, false);
        EXPECT_EQ(run(reader, true), eager);
        // Clear leaves no districts and Remove leaves three, so the fixed size of four applies to
        // the other readers only.
        if (reader != Reader::Clear && reader != Reader::Remove) {
            ASSERT_EQ(eager.size(), 4u);
            EXPECT_EQ(eager.front(), &District(14));
        }
    }
}

// Plan 8 seals its target: the target's own plan stops counting, unless that plan is 8 as well.
// The setup has both cases, with force 3 sealing 4, and force 5 aiming at 3 without success.
TEST_F(ForceRecords, EffectBlocksAndSealing) {
    for (int f = 0; f < 6; ++f) MakeForce(f, 100 + f, f, f);
    Execute(1, 22, 0, 4, true);
    Execute(2, 22, 0, 7, false);
    Execute(3, 8, 4);    // seals force 4
    Execute(4, 22, 0);   // sealed: its plan 22 has no effect
    Execute(5, 8, 3);    // plan 8 on a force that executes plan 8: no effect
    // The blocks are derived from the forces' plan fields, so the rebuild must come after all the
    // plans are set.
    db->GetForceElement().RebuildHisakuEffects();

    HisakuEffect e;
    // Several forces running the same plan on one target share one block: sources in ascending id,
    // boosted if one of them is, and the longer of 4 and 7 turns. Force 4 aims plan 22 here too,
    // but is sealed and does not count.
    ASSERT_TRUE(Force(0).IsUnderHisaku(22, &e));
    EXPECT_EQ(e.sourceCount, 2);
    EXPECT_EQ(e.sources[0], 1);
    EXPECT_EQ(e.sources[1], 2);
    EXPECT_NE(e.boosted, 0);
    EXPECT_EQ(e.longestTurns, 7);
    EXPECT_TRUE(Force(4).IsUnderHisaku(8));
    EXPECT_FALSE(Force(3).IsUnderHisaku(8));
    EXPECT_FALSE(Force(5).IsUnderHisaku(8));
    // The sealed force still has 22 in its activeHisaku field; GetActiveHisaku answers -1 for it,
    // the same as for a force that executes nothing.
    EXPECT_EQ(Force(4).GetActiveHisaku(), -1);  // sealed
    EXPECT_EQ(Force(1).GetActiveHisaku(), 22);
    EXPECT_EQ(Force(3).GetActiveHisaku(), 8);
    EXPECT_EQ(Force(0).GetActiveHisaku(), -1);  // executes nothing
    EXPECT_FALSE(Force(0).IsUnderHisaku(60));
    EXPECT_FALSE(Force(0).IsUnderHisaku(-1));

    // Adding the same source twice counts it once; a source aiming elsewhere is ignored.
    Force(0).AddHisakuSource(1);
    Force(0).AddHisakuSource(3);
    Force(0).AddHisakuSource(45);
    EXPECT_EQ(Force(0).GetHisakuEffect(22)->sourceCount, 2);
    // A plan beyond the loaded plans has no effect.
    db->GetHisakuElement().SetCount(20);
    // The block still holds the two sources from before, so it is cleared first; otherwise the
    // count of 0 could not show that the new source was refused.
    Force(0).ClearHisakuEffects();
    Force(0).AddHisakuSource(1);
    EXPECT_EQ(Force(0).GetHisakuEffect(22)->sourceCount, 0);
    EXPECT_FALSE(Force(0).IsUnderHisaku(22));
}

// The treaty months of force 1 decide whom it may target, and the city links together with the
// districts' owners decide whom it borders.
TEST_F(ForceRecords, TreatiesAndBorders) {
    MakeForce(1, 100, 1, 0);
    MakeForce(2, 200, 2, 2);
    MakeForce(3, 300, 3, 5);
    Link(0, 1);
    Link(1, 2);
    // City 1 joins force 1's district, so the chain 0-1-2 brings force 1 up to city 2, which
    // belongs to force 2. Force 3's city 5 has no link.
    City(1).Set(CityField::district, 1);
    struct Case {
        int32_t other;
        int32_t alliance, ceasefire;
        bool canTarget;
    };
    // One remaining month of either treaty is enough to rule a target out, and a force cannot
    // target itself. Ids outside 0-39 are answered with true, so a caller has to check the id on
    // its own.
    const Case cases[] = {{2, 0, 0, true}, {2, 3, 0, false}, {2, 0, 1, false}, {1, 0, 0, false},
                          {45, 0, 0, true}, {-1, 0, 0, true}};
    for (const Case& c : cases) {
        // Both counters are written for each valid id, zeros included, so the 3 alliance months of
        // one case do not carry over into the next.
        if (c.other >= 0 && c.other < 40) {
            Force(1).Set(ForceField::allianceMonths, c.alliance, c.other);
            Force(1).Set(ForceField::ceasefireMonths, c.ceasefire, c.other);
        }
        EXPECT_EQ(Force(1).CanTargetForce(c.other), c.canTarget) << c.other;
    }
    EXPECT_TRUE(Force(1).BordersForce(2));
    EXPECT_TRUE(Force(2).BordersForce(1));
    EXPECT_FALSE(Force(1).BordersForce(3));
    EXPECT_FALSE(Force(1).BordersForce(40));
}

// The block holds the 40 main records first and the 40 state records after them: 40 x 800 = 32000
// bytes, then 40 x 192 = 7680.
TEST_F(ForceRecords, BlockCopiesCarryBothRecords) {
    CForceElement& forces = db->GetForceElement();
    std::vector<uint8_t> saved(CForceElement::kCopyBytes);
    ASSERT_EQ(saved.size(), 32000u + 7680u);
    Force(3).Set(ForceField::credit, 123);
    Force(3).SetState(ForceStateField::hisakuPoints, 45);
    forces.CopyRecordsTo(saved.data());
    Force(3).Set(ForceField::credit, 9);
    Force(3).SetState(ForceStateField::hisakuPoints, 1);
    // A null pointer makes both copies do nothing, so the credit written after the save is still
    // 9.
    forces.CopyRecordsTo(nullptr);
    forces.CopyRecordsFrom(nullptr);
    EXPECT_EQ(Force(3).Get(ForceField::credit), 9);
    forces.CopyRecordsFrom(saved.data());
    EXPECT_EQ(Force(3).Get(ForceField::credit), 123);
    EXPECT_EQ(Force(3).GetState(ForceStateField::hisakuPoints), 45);
    // Force 3's state record starts at 32000 + 3 x 192 = 32576, which pins the layout of the block
    // and not just the round trip.
    EXPECT_EQ(ReadField(saved.data() + 32000 + 3 * 192, ForceStateField::hisakuPoints), 45);
}

TEST_F(ForceRecords, RunTimeStateAndLookUps) {
    CForce& f = Force(0);
    // Entries 1 and 2 start at -1 and the others read here at 0, and InitRunTimeState restores
    // exactly these values. A plain zero fill would not do.
    EXPECT_EQ(f.GetRunTime(0), 0);
    EXPECT_EQ(f.GetRunTime(1), -1);
    EXPECT_EQ(f.GetRunTime(2), -1);
    EXPECT_EQ(f.GetRunTime(5), 0);
    f.SetRunTime(1, 9);
    f.SetRunTime(6, 9);
    f.InitRunTimeState();
    EXPECT_EQ(f.GetRunTime(1), -1);
    EXPECT_EQ(f.GetRunTime(6), 0);
    EXPECT_EQ(db->GetForceElement().GetForce(40), nullptr);
    // The parameter is unsigned, so -1 arrives as the largest 32-bit number and has to be refused
    // by the upper limit.
    EXPECT_EQ(db->GetForceElement().GetForce(static_cast<uint32_t>(-1)), nullptr);
}

// A district's captive list under random adds (repeats included) and
// removals against a plain model: ascending ids, a removal taking one entry of
// the id, the look-up agreeing with the model.
TEST_F(ForceRecords, CapturedListFollowsAModelUnderRandomChanges) {
    CDistrict& d = District(6);
    d.ClearCapturedOfficers();
    std::vector<int32_t> model;
    uint32_t state = 777;
    auto next = [&](uint32_t n) {
        // The seed is fixed and the arithmetic wraps at 32 bits, so each run makes the same
        // changes and a failing step can be repeated. The low eight bits are dropped because they
        // repeat after few steps in a generator of this kind.
        state = state * 1103515245u + 12345u;
        return (state >> 8) % n;
    };
    for (int step = 0; step < 5000; ++step) {
        const auto id = static_cast<int32_t>(next(300));
        if (next(2) == 0) {
            d.AddCapturedOfficer(id);
            // upper_bound places a repeated id behind its equals, so the model stays ascending and
            // keeps each copy.
            model.insert(std::upper_bound(model.begin(), model.end(), id), id);
        } else {
            d.RemoveCapturedOfficer(id);
            // An id that is not held is left alone in both lists, and of several copies a single
            // one goes.
            if (auto it = std::find(model.begin(), model.end(), id); it != model.end()) model.erase(it);
        }
        ASSERT_EQ(d.GetCapturedCount(), static_cast<int32_t>(model.size())) << step;
        for (std::size_t i = 0; i < model.size(); ++i)
            ASSERT_EQ(d.GetCapturedOfficer(static_cast<int32_t>(i)), model[i]) << step << " at " << i;
        // Reading one place past the end gives -1, also when the list is empty.
        ASSERT_EQ(d.GetCapturedOfficer(static_cast<int32_t>(model.size())), -1);
        // Every eleventh id from 0 to 297 is looked up, which covers held and absent ids without
        // testing all 300 at each of the 5000 steps.
        for (int32_t probe = 0; probe < 300; probe += 11)
            ASSERT_EQ(d.HasCapturedOfficer(probe), std::find(model.begin(), model.end(), probe) != model.end()) << step;
    }
}

}  // namespace
