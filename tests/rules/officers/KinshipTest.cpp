/*
 * Writes kin, sworn, marriage and liking fields into a small world's officers and checks what the
 * rule functions make of them, mostly for the pair A and B. The Kinship fixture first empties the
 * combo table and the event word, so that an answer comes from what the test itself wrote;
 * Familiarity adds equal birth years on top. Table-driven tests on kin, combos and manners set up
 * all twenty officers again before each row, so rows cannot affect one another. One test compares
 * two forms of the kinship rule on random webs, and the grandchild test replaces two rule hooks
 * with fakes that record into globals.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <random>
#include <tuple>
#include <vector>

#include "rules/officers/Familiarity.h"
#include "rules/officers/Kinship.h"
#include "tests/data/SmallWorld.h"

namespace {

// Officers 100-119 are free for the tests; 100 and 101 form the pair.
constexpr int A = 100;
constexpr int B = 101;

// The members are public because the case tables call them through a Kinship&; from the class that
// TEST_F derives, protected members could not be reached that way.
class Kinship : public SmallWorld {
public:
    void SetUp() override {
        SmallWorld::SetUp();
        for (int id = A; id < A + 20; ++id) Officer(id, 3, 0, 0);
        // No listed combos and no event flag.
        CComboElement& combos = db->GetComboElement();
        // Zeroed entries are not in force and name officer 0 on both sides, so they cannot match
        // the pair until Combo fills one.
        std::memset(combos.Block().data(), 0, combos.Block().size());
        // The count bounds the lookups, so it is set to cover slots 0 to 103, including the
        // relation slots from 98 on.
        combos.SetCount(104);
        // With the word at 0 the event combos, such as 41, are not available; the test that needs
        // them sets it to 1.
        db->GetEventSaveDataElement().GetEventSaveData()->Set(Word(58), 0);
    }
    // Writes one side of a relation only, so a mutual one takes two calls; several rows rely on
    // that to test one-sided entries. The last argument picks the place in a repeated field such
    // as spouses or liked.
    void Kin(int id, const FieldSpec& f, int value, int i = 0) { Person(id).Set(f, value, i); }
    // Place 2 for liking and place 1 for dislike: a lookup that read just the first place would
    // fail the tests.
    void Like(int from, int to) { Kin(from, PersonField::liked, to, 2); }
    void Dislike(int from, int to) { Kin(from, PersonField::disliked, to, 1); }
    // A listed combo in slot `slot`.
    void Combo(int slot, int comboId, int a, int b, bool inForce = true) {
        CComboElement& combos = db->GetComboElement();
        CCombo& c = *combos.GetCombo(static_cast<uint32_t>(slot));
        // The slot says where the entry lies, the combo id what a lookup answers. The two may
        // differ, as in Combo(5, 38, A, B), which puts combo 38 in slot 5.
        c.SetRaw(ComboField::comboId, static_cast<uint32_t>(comboId));
        c.SetRaw(ComboField::partA, static_cast<uint32_t>(a));
        c.SetRaw(ComboField::partB, static_cast<uint32_t>(b));
        // FindTableCombo passes over an entry whose flag is 0, while IsPairComboUsable accepts it.
        c.Set(ComboField::flagB, inForce ? 1 : 0);
    }
};

// The strongest tie wins: 4 for parent and child, 3 for spouses, 2 for siblings, grandparents and
// sworn officers, 1 for a shared bloodline. Each row is asked both ways round, since the answer
// must not depend on who comes first.
TEST_F(Kinship, KinshipPrecedence) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas may not capture and get the fixture as their
        // argument.
        void (*setup)(Kinship&);
        // With 0 the two must serve the same force to count as kin; 1 drops that condition.
        int anyForce;
        int expected;
    };
    const Case cases[] = {
        {"none", [](Kinship&) {}, 0, 0},
        {"b is a's father", [](Kinship& t) { t.Kin(A, PersonField::father, B); }, 0, 4},
        {"a is b's mother", [](Kinship& t) { t.Kin(B, PersonField::mother, A); }, 0, 4},
        {"parent beats spouse",
         [](Kinship& t) {
             t.Kin(A, PersonField::father, B);
             t.Kin(A, PersonField::spouses, B, 1);
         },
         0, 4},
        {"a lists b as spouse", [](Kinship& t) { t.Kin(A, PersonField::spouses, B, 2); }, 0, 3},
        {"only b lists a as spouse", [](Kinship& t) { t.Kin(B, PersonField::spouses, A, 0); }, 0, 3},
        {"spouse beats siblings",
         [](Kinship& t) {
             t.Kin(A, PersonField::spouses, B, 0);
             t.Kin(A, PersonField::father, 110);
             t.Kin(B, PersonField::father, 110);
         },
         0, 3},
        {"same father",
         [](Kinship& t) {
             t.Kin(A, PersonField::father, 110);
             t.Kin(B, PersonField::father, 110);
         },
         0, 2},
        {"same mother", [](Kinship& t) {
             t.Kin(A, PersonField::mother, 111);
             t.Kin(B, PersonField::mother, 111);
         }, 0, 2},
        {"b is the father of a's mother",
         [](Kinship& t) {
             t.Kin(A, PersonField::mother, 111);
             t.Kin(111, PersonField::father, B);
         },
         0, 2},
        {"a is the mother of b's father",
         [](Kinship& t) {
             t.Kin(B, PersonField::father, 110);
             t.Kin(110, PersonField::mother, A);
         },
         0, 2},
        {"sworn",
         [](Kinship& t) {
             // The field holds the id of the group's head, and two officers are sworn when they
             // carry the same one. The head carries his own id.
             t.Kin(A, PersonField::swornGroup, A);
             t.Kin(B, PersonField::swornGroup, A);
         },
         0, 2},
        {"bloodline",
         [](Kinship& t) {
             t.Kin(A, PersonField::bloodline, 7);
             t.Kin(B, PersonField::bloodline, 7);
         },
         0, 1},
        {"sworn beats bloodline",
         [](Kinship& t) {
             t.Kin(A, PersonField::bloodline, 7);
             t.Kin(B, PersonField::bloodline, 7);
             t.Kin(A, PersonField::swornGroup, B);
             t.Kin(B, PersonField::swornGroup, B);
         },
         0, 2},
        {"another force", [](Kinship& t) {
             t.Kin(A, PersonField::father, B);
             // The force is found through the district, so this move alone takes B out of A's
             // force and turns the 4 into 0.
             t.Kin(B, PersonField::district, 1);
         }, 0, 0},
        {"another force, any force", [](Kinship& t) {
             t.Kin(A, PersonField::father, B);
             t.Kin(B, PersonField::district, 1);
         }, 1, 4},
    };
    for (const Case& c : cases) {
        // Resets all twenty, not just the pair, because some rows also give parents to 110 and
        // 111.
        for (int id = A; id < A + 20; ++id) Officer(id, 3, 0, 0);
        c.setup(*this);
        EXPECT_EQ(GetOfficerKinship(*db, A, B, c.anyForce), c.expected) << c.name;
        EXPECT_EQ(GetOfficerKinship(*db, B, A, c.anyForce), c.expected) << c.name << " (reversed)";
    }
    // -1 and 1500, the first id past the officers, give 0 even when the force does not matter.
    EXPECT_EQ(GetOfficerKinship(*db, -1, B, 1), 0);
    EXPECT_EQ(GetOfficerKinship(*db, A, 1500, 1), 0);
}

// Random kin webs among twenty officers (parents, spouses, sworn groups and
// bloodlines drawn from the twenty and beyond them, own id fields renamed
// to another officer or to no officer, and none values): the records' form
// gives every pair the band of the literal CPerson tests, both ways and with
// and without the force test.
TEST_F(Kinship, TheRecordsFormIsTheLiteralTests) {
    // The seed is fixed and the numbers are taken with % instead of a library distribution, whose
    // results differ between implementations. The same webs come up in each run, so the world
    // number in a failure can be found again.
    std::mt19937 rnd(7);
    auto pick = [&](int n) { return static_cast<int32_t>(rnd() % static_cast<uint32_t>(n)); };
    // Mostly the twenty, sometimes an officer past them, a none or an id past the officers.
    auto someone = [&]() -> int32_t {
        // Five draws in eight stay among the twenty, or too few pairs would be related. The
        // largest id from case 2 is 3499, which still fits in the 12 bits kept below and stays
        // clear of the none value 4095.
        switch (pick(8)) {
            case 0: return -1;
            case 1: return pick(1500);
            case 2: return 1500 + pick(2000);
            default: return A + pick(20);
        }
    };
    // Counts the answers by kin value, 0 to 4.
    std::array<int32_t, 5> bands{};
    for (int world = 0; world < 40; ++world) {
        for (int id = A; id < A + 20; ++id) Officer(id, 3, pick(3) == 0 ? 1 : 0, 0);
        for (int k = 0; k < 30; ++k) {
            const int32_t o = A + pick(20);
            // Writes one random field of a random officer; a later write may replace an earlier
            // one, and a draw of 6 writes nothing.
            switch (pick(7)) {
                // The mask cuts the value to 12 bits, which turns -1 into 4095, the none value.
                case 0: Person(o).SetRaw(PersonField::father, static_cast<uint32_t>(someone()) & 0xfff); break;
                case 1: Person(o).SetRaw(PersonField::mother, static_cast<uint32_t>(someone()) & 0xfff); break;
                case 2: Person(o).SetRaw(PersonField::spouses, static_cast<uint32_t>(someone()), pick(3)); break;
                // Drawn from just four ids, as is the bloodline, so that officers often share one;
                // half of the draws give none.
                case 3: Person(o).SetRaw(PersonField::swornGroup, static_cast<uint32_t>(pick(2) ? A + pick(4) : 4095)); break;
                case 4: Person(o).SetRaw(PersonField::bloodline, static_cast<uint32_t>(pick(2) ? A + pick(4) : 4095)); break;
                // One draw in 28 renames an officer, so with 30 writes about one record per world
                // carries an id other than its slot.
                case 5: if (pick(4) == 0) Person(o).SetRaw(PersonField::id, static_cast<uint32_t>(someone()) & 0xfff); break;
                default: break;
            }
        }
        // The loops run one id past each end of the twenty and include each officer paired with
        // himself.
        for (int a = A - 1; a < A + 21; ++a)
            for (int b = A - 1; b < A + 21; ++b)
                for (int32_t anyForce = 0; anyForce <= 1; ++anyForce) {
                    const int32_t kept = GetOfficerKinship(*db, a, b, anyForce);
                    int32_t literal = 0;
                    {
                        // While this object lives, GetOfficerKinship uses the literal tests. The
                        // inner block ends its life before the next pair, so that kept comes from
                        // the records' form again; without the block the comparison would mean
                        // nothing.
                        const CKinshipLiteral on;
                        literal = GetOfficerKinship(*db, a, b, anyForce);
                    }
                    ASSERT_EQ(kept, literal) << "world " << world << " pair " << a << " " << b << " any " << anyForce;
                    ++bands[static_cast<std::size_t>(literal)];
                }
    }
    // Guards against webs that are too thin: the two forms would also agree if nearly all of the
    // 38720 answers were 0.
    for (std::size_t band = 0; band < bands.size(); ++band) EXPECT_GT(bands[band], 20) << "band " << band;
}

// The ruler is not passed in: GetRulerKinship finds him from the officer's own force. B has no tie
// to him and gets 0, as does a missing officer.
TEST_F(Kinship, RulerKinship) {
    const int ruler = builder.RulerOf(0);
    Kin(A, PersonField::father, ruler);
    EXPECT_EQ(GetRulerKinship(*db, A), 4);
    EXPECT_EQ(GetRulerKinship(*db, B), 0);
    EXPECT_EQ(GetRulerKinship(*db, -1), 0);
}

// With no listed combo, the relation decides. The rows with two relations fix the order: sworn
// before siblings, parent and child before spouses, spouses before mutual like, siblings before
// mutual dislike, and dislike before like. Liking must be mutual, and a marriage must stand in the
// first officer's own record, whereas GetOfficerKinship accepts it from either side.
TEST_F(Kinship, RelationComboPrecedence) {
    struct Case {
        const char* name;
        void (*setup)(Kinship&);
        int expected;
    };
    const Case cases[] = {
        {"nothing", [](Kinship&) {}, -1},
        {"brothers who dislike each other",
         [](Kinship& t) {
             t.Kin(A, PersonField::father, 110);
             t.Kin(B, PersonField::father, 110);
             t.Dislike(A, B);
             t.Dislike(B, A);
         },
         ComboIdSiblings},
        {"sworn siblings who are brothers",
         [](Kinship& t) {
             t.Kin(A, PersonField::father, 110);
             t.Kin(B, PersonField::father, 110);
             t.Kin(A, PersonField::swornGroup, A);
             t.Kin(B, PersonField::swornGroup, A);
         },
         ComboIdSworn},
        {"father and married", [](Kinship& t) {
             t.Kin(A, PersonField::father, B);
             t.Kin(A, PersonField::spouses, B, 0);
         }, ComboIdParentChild},
        {"married who like each other",
         [](Kinship& t) {
             t.Kin(A, PersonField::spouses, B, 0);
             t.Like(A, B);
             t.Like(B, A);
         },
         ComboIdSpouses},
        {"mutual dislike and like", [](Kinship& t) {
             t.Dislike(A, B);
             t.Dislike(B, A);
             t.Like(A, B);
             t.Like(B, A);
         }, ComboIdMutualDislike},
        {"mutual like", [](Kinship& t) {
             t.Like(A, B);
             t.Like(B, A);
         }, ComboIdMutualLike},
        {"one-sided like", [](Kinship& t) { t.Like(A, B); }, -1},
        {"b married to a only on b's side", [](Kinship& t) { t.Kin(B, PersonField::spouses, A, 1); }, -1},
    };
    for (const Case& c : cases) {
        for (int id = A; id < A + 20; ++id) Officer(id, 3, 0, 0);
        c.setup(*this);
        EXPECT_EQ(GetPairComboId(*db, A, B), c.expected) << c.name;
    }
    // Each function has its own answer for a missing officer: -1 for a combo id, 0 for a yes or
    // no.
    EXPECT_EQ(GetPairComboId(*db, -1, B), -1);
    EXPECT_EQ(IsSwornPair(*db, A, 1500), 0);
}

TEST_F(Kinship, ListedCombosComeFirstAndTheirNeedsAreChecked) {
    // The mutual like is the fallback: whenever the table gives nothing, GetPairComboId must come
    // back to it instead of -1.
    Like(A, B);
    Like(B, A);
    Combo(5, 5, B, A);  // reversed order still matches
    EXPECT_EQ(FindTableCombo(*db, A, B), 5);
    EXPECT_EQ(GetPairComboId(*db, A, B), 5);

    // A spouse combo blocks the later entry when the pair is not married.
    Combo(5, 38, A, B);
    // The search goes by slot and stops at the first entry in force for the pair, even when its
    // need is not met. Slot 5 therefore ends it with -1, and combo 6 in the next slot is not
    // reached.
    Combo(6, 6, A, B);
    EXPECT_EQ(FindTableCombo(*db, A, B), -1);
    EXPECT_EQ(GetPairComboId(*db, A, B), ComboIdMutualLike);
    // A's side of the marriage is enough to meet the need of combo 38.
    Kin(A, PersonField::spouses, B, 0);
    EXPECT_EQ(FindTableCombo(*db, A, B), 38);

    // An entry out of force is passed over.
    Combo(5, 38, A, B, false);
    // Unlike an entry whose need fails, one that is out of force does not end the search, so slot
    // 6 is reached now.
    EXPECT_EQ(FindTableCombo(*db, A, B), 6);

    // Event combos need event word 58.
    Combo(6, 41, A, B);
    EXPECT_EQ(FindTableCombo(*db, A, B), -1);
    db->GetEventSaveDataElement().GetEventSaveData()->Set(Word(58), 1);
    EXPECT_EQ(IsComboEventFlagSet(*db), 1);
    EXPECT_EQ(FindTableCombo(*db, A, B), 41);

    // The relation slots 98-103 never match a pair.
    Combo(6, 6, 110, 111);
    // Slot 6 has just been given to another pair and slot 5 is still out of force, so slot 100
    // holds the one entry in force for A and B. An answer of 7 would mean that the relation slots
    // are searched.
    Combo(100, 7, A, B);
    EXPECT_EQ(FindTableCombo(*db, A, B), -1);
}

// IsPairComboUsable is stricter than FindTableCombo about order, as partA must be the first
// officer, but it does not ask whether the entry is in force.
TEST_F(Kinship, OrderedComboTest) {
    Combo(3, 3, A, B, false);  // not in force: still usable here
    EXPECT_EQ(IsPairComboUsable(*db, A, B), 1);
    EXPECT_EQ(IsPairComboUsable(*db, B, A), 0);
    // Replaces the entry with a combo that needs a marriage, and the pair has none yet.
    Combo(3, 40, A, B, false);
    EXPECT_EQ(IsPairComboUsable(*db, A, B), 0);
    Kin(B, PersonField::spouses, A, 0);  // only b's side: a is not married to b
    EXPECT_EQ(IsPairComboUsable(*db, A, B), 0);
    Kin(A, PersonField::spouses, B, 0);
    EXPECT_EQ(IsPairComboUsable(*db, A, B), 1);
    // Slot 98 is walked, 99-103 are not.
    Combo(3, 3, 110, 111);
    Combo(98, 9, 112, 113);
    Combo(99, 9, 114, 115);
    EXPECT_EQ(IsPairComboUsable(*db, 112, 113), 1);
    EXPECT_EQ(IsPairComboUsable(*db, 114, 115), 0);
}

TEST_F(Kinship, ComboIdsAndTactics) {
    // Ids 0 to 97 belong to the table. The relation combos start at 98, so both edges are tested.
    EXPECT_EQ(IsTableComboId(0), 1);
    EXPECT_EQ(IsTableComboId(97), 1);
    EXPECT_EQ(IsTableComboId(98), 0);
    EXPECT_EQ(IsTableComboId(103), 0);
    EXPECT_EQ(IsTableComboId(-1), 0);
    CComboElement& combos = db->GetComboElement();
    combos.SetCount(104);
    CCombo& c = *combos.GetCombo(20);
    c.SetRaw(ComboField::valueC, 2);
    c.SetRaw(ComboField::valueD, 15);  // -1 as a signed 4-bit value
    // 202, plus 10 for the valueC of 2, plus the signed valueD of -1 makes 211; a last argument of
    // 1 adds 25 and gives 236.
    EXPECT_EQ(GetComboTacticId(*db, 20, 0), 202 + 10 - 1);
    EXPECT_EQ(GetComboTacticId(*db, 20, 1), 202 + 10 - 1 + 25);
    EXPECT_EQ(GetComboTacticId(*db, 104, 0), -1);
    // Entry 20 keeps its values, but a count of 10 puts it out of range, so the answer is -1.
    combos.SetCount(10);
    EXPECT_EQ(GetComboTacticId(*db, 20, 0), -1);
    const std::vector<int> extra = {0,  1,  2,  3,  4,  12, 19, 20, 23, 35, 36, 39, 48,
                                    54, 58, 59, 61, 62, 66, 69, 70, 71, 74, 75, 78};
    // Starts at -1 and ends at 104 to cover an id beyond each end, where the answer must be 0.
    for (int id = -1; id <= 104; ++id)
        EXPECT_EQ(HasComboExtraEffect(id), std::count(extra.begin(), extra.end(), id) ? 1 : 0) << id;
}

TEST_F(Kinship, CompatibilityGapAndAffinityBands) {
    struct Gap {
        int x, y, gap;
    };
    // Compatibility runs round a circle of 150, and the gap is the shorter way: 20 and 100 are 80
    // apart one way and 70 the other, so 70 counts. The largest gap is 75.
    for (const Gap& g : {Gap{0, 149, 1}, Gap{149, 0, 1}, Gap{10, 10, 0}, Gap{0, 75, 75}, Gap{0, 76, 74},
                         Gap{-1, 0, 1}, Gap{20, 100, 70}})
        EXPECT_EQ(GetCompatibilityGap(g.x, g.y), g.gap) << g.x << "," << g.y;
    struct Band {
        int x, y, band;
    };
    // The pairs sit on the edges of the bands: a gap of 0 is band 0, up to 4 band 1, up to 10 band
    // 2, up to 35 band 3, and up to 75 band 4. The pair 0 and 149 shows that the gap is taken
    // round the circle here too.
    for (const Band& b : {Band{10, 10, 0}, Band{0, 149, 1}, Band{0, 4, 1}, Band{0, 5, 2}, Band{0, 10, 2},
                          Band{0, 11, 3}, Band{0, 35, 3}, Band{0, 36, 4}, Band{0, 75, 4}}) {
        Person(A).Set(PersonField::compatibility, b.x);
        Person(B).Set(PersonField::compatibility, b.y);
        EXPECT_EQ(GetOfficerAffinityBand(*db, A, B), b.band) << b.x << "," << b.y;
    }
    // A missing officer gives 0, the same value as equal compatibility.
    EXPECT_EQ(GetOfficerAffinityBand(*db, A, -1), 0);
}

// The list leaves out the officer asked about and the dead, and runs in order of id. Officer 104
// heads a group of his own and must not appear.
TEST_F(Kinship, SwornGroupList) {
    Kin(A, PersonField::swornGroup, A);
    Kin(B, PersonField::swornGroup, A);
    Kin(102, PersonField::swornGroup, A);
    Kin(103, PersonField::swornGroup, A);
    Person(103).Set(PersonField::status, 5);  // dead
    Kin(104, PersonField::swornGroup, 104);
    // Filled with -7, which is no officer id, so a place that was not written would show.
    std::vector<int32_t> out(10, -7);
    ASSERT_EQ(ListSwornGroup(*db, A, out), 2);
    EXPECT_EQ(out[0], B);
    EXPECT_EQ(out[1], 102);
    ASSERT_EQ(ListSwornGroup(*db, B, out), 2);
    EXPECT_EQ(out[0], A);
    EXPECT_EQ(out[1], 102);
    EXPECT_EQ(ListSwornGroup(*db, 105, out), 0);  // no group
    std::vector<int32_t> small(1);
    // The return value counts what was written, not the size of the group: A has two living
    // companions, but there is room for one.
    EXPECT_EQ(ListSwornGroup(*db, A, small), 1);  // bounded by the output
}

TEST_F(Kinship, SwornGroupHeadship) {
    // The head of a larger group leaves: the oldest member heads everyone.
    Kin(A, PersonField::swornGroup, A);
    for (int id : {B, 102, 103}) Kin(id, PersonField::swornGroup, A);
    Person(B).Set(PersonField::birthYear, 170);
    Person(102).Set(PersonField::birthYear, 150);  // the oldest
    // On equal birth years the lower id keeps the headship, so the search may replace its
    // candidate only with a strictly older one.
    Person(103).Set(PersonField::birthYear, 150);  // as old, found later
    ReassignSwornGroupHead(*db, A);
    // The new head must carry his own id too, hence the check on 102 himself.
    for (int id : {B, 102, 103}) EXPECT_EQ(Person(id).Get(PersonField::swornGroup), 102) << id;

    // The head of a two-man group leaves: the other has no group.
    Kin(104, PersonField::swornGroup, 104);
    Kin(105, PersonField::swornGroup, 104);
    ReassignSwornGroupHead(*db, 104);
    // A single officer left over is no group, so his field goes to 4095, the none value.
    EXPECT_EQ(Person(105).Get(PersonField::swornGroup), 4095);

    // A member of a two-man group leaves: the head is left alone.
    Kin(106, PersonField::swornGroup, 106);
    Kin(107, PersonField::swornGroup, 106);
    // Here the leaver is not the head, yet 106 would remain alone, so the group is dissolved just
    // the same.
    ReassignSwornGroupHead(*db, 107);
    EXPECT_EQ(Person(106).Get(PersonField::swornGroup), 4095);

    // Nobody of positive age: the members lose their group.
    Kin(108, PersonField::swornGroup, 108);
    for (int id : {109, 110}) {
        Kin(id, PersonField::swornGroup, 108);
        // A birth year that lies ahead of the world's present gives no positive age, so neither
        // 109 nor 110 can become head.
        Person(id).Set(PersonField::birthYear, 300);
    }
    ReassignSwornGroupHead(*db, 108);
    EXPECT_EQ(Person(109).Get(PersonField::swornGroup), 4095);
    EXPECT_EQ(Person(110).Get(PersonField::swornGroup), 4095);
    ReassignSwornGroupHead(*db, -1);  // nothing
}

// Close living kin of the victim come to dislike the executor and stop liking him. A tie of
// bloodline alone, death, or an id above 1299 keeps an officer out of it, and each of these has
// one officer here.
TEST_F(Kinship, ExecutionGrudge) {
    constexpr int victim = A;
    constexpr int executor = 110;
    Kin(B, PersonField::father, victim);        // son, serving
    Kin(B, PersonField::liked, executor, 3);
    Kin(102, PersonField::spouses, victim, 0);  // spouse, dead
    Person(102).Set(PersonField::status, 5);
    Kin(103, PersonField::bloodline, 9);        // same bloodline only: kin 1
    Kin(victim, PersonField::bloodline, 9);
    Officer(1350, 3, 0, 0);
    Person(1350).Set(PersonField::father, victim);  // beyond id 1299
    RecordExecutionGrudge(*db, executor, victim);
    // The victim's own record is marked as well. The grudge goes into place 4 of the disliked
    // list.
    EXPECT_EQ(Person(victim).Get(PersonField::disliked, 4), executor);
    EXPECT_EQ(Person(B).Get(PersonField::disliked, 4), executor);
    // The liking for the executor is cleared to -1 in the place where it stood; the officer cannot
    // both like and dislike him.
    EXPECT_EQ(Person(B).Get(PersonField::liked, 3), -1);
    EXPECT_EQ(Person(102).Get(PersonField::disliked, 4), -1);
    EXPECT_EQ(Person(103).Get(PersonField::disliked, 4), -1);
    EXPECT_EQ(Person(1350).Get(PersonField::disliked, 4), -1);
    RecordExecutionGrudge(*db, -1, victim);  // a missing executor changes nothing
    EXPECT_EQ(Person(victim).Get(PersonField::disliked, 4), executor);
}

// The sort fakes: the free sort values and a stable sort by sex, that value
// and birth year, as the person sort does for keys 2, 55 and 48.
std::map<int32_t, int32_t> g_sortValues;
// The fakes capture nothing, so they leave their records in globals for the test to read.
int g_sortValueCalls = 0;
std::vector<PersonSortKey> g_sortKeys;

TEST_F(Kinship, GrandchildChoice) {
    // Globals outlive a test, so values from an earlier run in the same process have to go first.
    g_sortValues.clear();
    g_sortValueCalls = 0;
    g_sortKeys.clear();
    GetRuleHooks().setPersonSortKey = [](CGameData&, int32_t value, int32_t officer) {
        ++g_sortValueCalls;
        g_sortValues[officer] = value;
    };
    GetRuleHooks().sortPersonList = [](CGameData& d, std::span<int32_t> ids, std::span<const PersonSortKey> keys) {
        g_sortKeys.assign(keys.begin(), keys.end());
        // Sorts the caller's ids in place, as the hook must. Being stable, it leaves officers with
        // equal keys in the order of the list.
        std::stable_sort(ids.begin(), ids.end(), [&](int32_t x, int32_t y) {
            const CPerson& px = *d.GetPersonElement().GetPerson(static_cast<uint32_t>(x));
            const CPerson& py = *d.GetPersonElement().GetPerson(static_cast<uint32_t>(y));
            const auto key = [&](const CPerson& p, int32_t id) {
                return std::tuple(p.Get(PersonField::sex), g_sortValues[id], p.Get(PersonField::birthYear));
            };
            return key(px, x) < key(py, y);
        });
    };
    constexpr int grandfather = A;
    Kin(B, PersonField::father, grandfather);    // son
    Kin(102, PersonField::father, grandfather);  // daughter
    Person(102).Set(PersonField::sex, 1);
    Kin(103, PersonField::father, B);
    Person(103).Set(PersonField::sex, 1);
    Kin(104, PersonField::mother, 102);
    Kin(105, PersonField::father, B);
    Person(105).Set(PersonField::birthYear, 170);
    Person(104).Set(PersonField::birthYear, 160);
    const std::vector<int32_t> list = {103, 104, B, 105, 106};
    // B is a son and 106 no relative, which leaves 103, 104 and 105. Sex 1 puts 103 behind; then
    // 105 has value 0 through B and 104 has value 1 through 102, so 105 is chosen although 104 was
    // born earlier, in 160 against 170.
    EXPECT_EQ(PickGrandchildOf(*db, grandfather, list), 105);
    EXPECT_EQ(g_sortValues[103], 0);
    EXPECT_EQ(g_sortValues[105], 0);
    EXPECT_EQ(g_sortValues[104], 1);  // the daughter was collected second
    // One call for each of the 1500 officer ids, then one for each of the three grandchildren in
    // the list.
    EXPECT_EQ(g_sortValueCalls, 1500 + 3);
    ASSERT_EQ(g_sortKeys.size(), 3u);
    EXPECT_EQ(g_sortKeys[0].key, 2);
    EXPECT_EQ(g_sortKeys[1].key, 55);
    EXPECT_EQ(g_sortKeys[2].key, 48);
    EXPECT_TRUE(g_sortKeys[0].ascending && g_sortKeys[1].ascending && g_sortKeys[2].ascending);

    const std::vector<int32_t> none = {106, 107};
    EXPECT_EQ(PickGrandchildOf(*db, grandfather, none), -1);
    // An invalid id spoils the whole list: the answer is -1 although 103 is a grandchild.
    const std::vector<int32_t> broken = {103, -1};
    EXPECT_EQ(PickGrandchildOf(*db, grandfather, broken), -1);
}

// --- familiarity ---------------------------------------------------------------------------

class Familiarity : public Kinship {
public:
    // The base SetUp has to run first, since it sets up the officers whose birth years are written
    // here. Equal years leave age undecided until a test calls Age.
    void SetUp() override {
        Kinship::SetUp();
        // Officer 0 rules force 0 in the world; these officers serve force 0.
        for (int id = A; id < A + 20; ++id) Person(id).Set(PersonField::birthYear, 160);
    }
    // Takes a birth year, not an age, so a larger number makes the officer younger.
    void Age(int id, int birthYear) { Person(id).Set(PersonField::birthYear, birthYear); }
    // Makes him ruler of force 0 with court rank 0. Ruling alone is not the same: the rows with
    // rank 5 show a ruler who is intimate inside his own force but not with an officer of another.
    void Sovereign(int id) {
        Force(0).Set(ForceField::ruler, id);
        Person(id).Set(PersonField::courtRank, 0);
    }
};

// The answer has a direction: A speaks to B. A mother may be intimate with her child without more,
// while a father also needs the shared bloodline and, like others of one bloodline, may not be the
// younger.
TEST_F(Familiarity, IntimacyRules) {
    struct Case {
        const char* name;
        void (*setup)(Familiarity&);
        int intimate;
    };
    const Case cases[] = {
        {"strangers", [](Familiarity&) {}, 0},
        {"sovereign speaker", [](Familiarity& t) { t.Sovereign(A); }, 1},
        {"ruler of rank 5 in the same force",
         [](Familiarity& t) {
             t.Force(0).Set(ForceField::ruler, A);
             t.Person(A).Set(PersonField::courtRank, 5);
         },
         1},
        {"ruler of rank 5, other in another force",
         [](Familiarity& t) {
             t.Force(0).Set(ForceField::ruler, A);
             t.Person(A).Set(PersonField::courtRank, 5);
             t.Person(B).Set(PersonField::district, 1);
         },
         0},
        {"mother to child", [](Familiarity& t) { t.Kin(B, PersonField::mother, A); }, 1},
        {"father to child without bloodline", [](Familiarity& t) { t.Kin(B, PersonField::father, A); }, 0},
        {"father to child, same bloodline",
         [](Familiarity& t) {
             t.Kin(B, PersonField::father, A);
             t.Kin(A, PersonField::bloodline, 3);
             t.Kin(B, PersonField::bloodline, 3);
             t.Age(A, 140);
         },
         1},
        {"younger of the same bloodline",
         [](Familiarity& t) {
             t.Kin(A, PersonField::bloodline, 3);
             t.Kin(B, PersonField::bloodline, 3);
             t.Age(A, 170);
         },
         0},
        {"sworn, same age, not the head",
         [](Familiarity& t) {
             // At equal age the head counts as the elder, so the same group gives 0 here and 1 in
             // the next row, where A is the head.
             t.Kin(A, PersonField::swornGroup, B);
             t.Kin(B, PersonField::swornGroup, B);
         },
         0},
        {"sworn, same age, the head",
         [](Familiarity& t) {
             t.Kin(A, PersonField::swornGroup, A);
             t.Kin(B, PersonField::swornGroup, A);
         },
         1},
        {"sworn, older, not the head",
         [](Familiarity& t) {
             t.Kin(A, PersonField::swornGroup, B);
             t.Kin(B, PersonField::swornGroup, B);
             t.Age(A, 150);
         },
         1},
        {"wife", [](Familiarity& t) {
             t.Kin(A, PersonField::spouses, B, 0);
             // Sex 1 makes B the wife. Without this line the same marriage is the husband row,
             // which gives 0.
             t.Person(B).Set(PersonField::sex, 1);
         }, 1},
        {"husband", [](Familiarity& t) { t.Kin(A, PersonField::spouses, B, 0); }, 0},
        {"voice 16", [](Familiarity& t) { t.Person(A).Set(PersonField::voice, 16); }, 1},
    };
    for (const Case& c : cases) {
        for (int id = A; id < A + 20; ++id) {
            Officer(id, 3, 0, 0);
            Person(id).Set(PersonField::birthYear, 160);
        }
        // Setting up the officers again does not touch the force record, so the ruler a row put
        // there has to be restored by hand, or later rows would still find A on the throne.
        Force(0).Set(ForceField::ruler, builder.RulerOf(0));
        c.setup(*this);
        EXPECT_EQ(AreOfficersIntimate(*db, A, B), c.intimate) << c.name;
    }
    EXPECT_EQ(AreOfficersIntimate(*db, A, A), 0);
    EXPECT_EQ(AreOfficersIntimate(*db, A, -1), 0);
}

// Also directed: A defers to B. Being sovereign comes before kinship, so a sovereign does not
// defer even to his father, whom any of the other rows' children would.
TEST_F(Familiarity, DeferenceRules) {
    struct Case {
        const char* name;
        void (*setup)(Familiarity&);
        int defers;
    };
    const Case cases[] = {
        {"strangers", [](Familiarity&) {}, 0},
        {"to the sovereign", [](Familiarity& t) { t.Sovereign(B); }, 1},
        {"the sovereign to his father",
         [](Familiarity& t) {
             t.Sovereign(A);
             t.Kin(A, PersonField::father, B);
         },
         0},
        {"child to father", [](Familiarity& t) { t.Kin(A, PersonField::father, B); }, 1},
        {"child to mother", [](Familiarity& t) { t.Kin(A, PersonField::mother, B); }, 1},
        {"sworn, to the head",
         [](Familiarity& t) {
             t.Kin(A, PersonField::swornGroup, B);
             t.Kin(B, PersonField::swornGroup, B);
         },
         1},
        {"sworn, same age, head speaking",
         [](Familiarity& t) {
             t.Kin(A, PersonField::swornGroup, A);
             t.Kin(B, PersonField::swornGroup, A);
         },
         0},
        {"sworn, younger",
         [](Familiarity& t) {
             // The head is a third officer, so neither of the pair has that rank and the birth
             // years decide: A, born 170, defers to B, born 160.
             t.Kin(A, PersonField::swornGroup, 110);
             t.Kin(B, PersonField::swornGroup, 110);
             t.Age(A, 170);
         },
         1},
        {"to a husband", [](Familiarity& t) { t.Kin(A, PersonField::spouses, B, 0); }, 1},
        {"to a wife", [](Familiarity& t) {
             t.Kin(A, PersonField::spouses, B, 0);
             t.Person(B).Set(PersonField::sex, 1);
         }, 0},
    };
    for (const Case& c : cases) {
        for (int id = A; id < A + 20; ++id) {
            Officer(id, 3, 0, 0);
            Person(id).Set(PersonField::birthYear, 160);
        }
        Force(0).Set(ForceField::ruler, builder.RulerOf(0));
        c.setup(*this);
        EXPECT_EQ(OfficerDefersTo(*db, A, B), c.defers) << c.name;
    }
    EXPECT_EQ(OfficerDefersTo(*db, A, A), 0);
}

TEST_F(Familiarity, AgeAndForceTests) {
    Age(A, 150);
    EXPECT_EQ(IsAtLeastAsOld(*db, A, B), 1);
    EXPECT_EQ(IsAtLeastAsOld(*db, B, A), 0);
    EXPECT_EQ(IsYounger(*db, B, A), 1);
    // A comparison with a missing officer is 0, never a yes.
    EXPECT_EQ(IsYounger(*db, A, -1), 0);
    EXPECT_EQ(AreInSameForce(*db, A, B), 1);
    // First one officer loses his district, then both. The second step matters because two equal
    // none values would pass a plain comparison of forces.
    Person(B).Set(PersonField::district, -1);
    EXPECT_EQ(AreInSameForce(*db, A, B), 0);
    Person(A).Set(PersonField::district, -1);
    EXPECT_EQ(AreInSameForce(*db, A, B), 0);  // no force at all is not the same force
}

}  // namespace
