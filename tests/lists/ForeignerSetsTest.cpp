// The foreign-tribe, foreign-corps, army and troop-type sets over the command world:
// the cities a tribe holds, an army out raiding, the request state without a reference
// force, local recruits, leaderless armies, a missing target city, troop types without a
// special attack or with a negative before-attack value, and the message letters of
// tribes, their corps and the armies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/records/Army.h"
#include "data/records/Foreigner.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "frame/text/SjisTexts.h"
#include "graphics/messages/MessageRequest.h"
#include "graphics/messages/MessageTemplate.h"
#include "lists/MessageColumns.h"
#include "lists/columns/ArmyColumns.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/ForeignerColumns.h"
#include "rules/diplomacy/ForeignDeals.h"
#include "tests/lists/ListsWorld.h"

namespace {

using namespace liststest;

class ForeignerSets : public ListsWorld {
public:
    // Builds the plain command world before each test; a test that needs another situation calls
    // Build again with its own options. The helpers below look records up through db on every
    // call, so they then read the new world.
    void SetUp() override { Build(CommandWorldOptions()); }
    CForeignerForce& TribeForce(int id) { return *db->GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(id)); }
    // Reaches the tribe record through the force's tribeEntry state instead of using the force
    // number directly, so the tests can address a tribe by its force number alone. The results are
    // dereferenced unchecked: the force and its tribe entry must exist.
    CForeigner& TribeOf(int force) {
        return *db->GetForeignerElement().GetForeigner(static_cast<uint32_t>(TribeForce(force).GetState(ForceStateField::tribeEntry)));
    }
    CForeignerGunzei& ForeignArmy(int id) {
        return *db->GetForeignerGunzeiElement().GetForeignerGunzei(static_cast<uint32_t>(id));
    }
    CHeika& Troop(int id) { return *db->GetHeikaElement().GetHeika(static_cast<uint32_t>(id)); }
    Cell Tribe(int force, int32_t column) { return CellOf(GetForeignerColumn(column), &TribeForce(force)); }
    std::vector<ListItem> TribeRows() {
        std::vector<ListItem> rows;
        for (int f = 0; f < 6; ++f)
            if (TribeForce(f).IsValid()) rows.push_back({&TribeForce(f)});
        return rows;
    }
    // Counts the flags of the 40 city numbers straight from the record, so an expected value need
    // not assume which cities the world gave the tribe.
    int32_t HeldCount(int force) {
        int32_t n = 0;
        for (int c = 0; c < 40; ++c) n += TribeOf(force).HoldsCity(c) ? 1 : 0;
        return n;
    }
};

TEST_F(ForeignerSets, TribeZeroHoldsEveryCityInItsTextAndCountsItsOwn) {
    ASSERT_TRUE(TribeForce(0).IsValid());
    // Set takes the value before the index: this marks city 3 as held. It guarantees a count of at
    // least one, whatever the world assigned.
    TribeOf(0).Set(ForeignerField::cityFlags, 1, 3);
    // Text and key come apart for tribe 0: the text is the fixed wording for all cities, while the
    // key is the number of flags set on its own record.
    EXPECT_EQ(Tribe(0, 19), (Cell{SJ("全都市"), HeldCount(0)}));
    EXPECT_GT(HeldCount(0), 0);
}

TEST_F(ForeignerSets, ATribeHoldingNoCityHasAnEmptyArea) {
    // All 40 flags are cleared first so that cities assigned by the world cannot leak into the
    // text. An empty area has the key 0, a real count, and not the -1 that other columns use for a
    // missing value.
    for (int c = 0; c < 40; ++c) TribeOf(2).Set(ForeignerField::cityFlags, 0, c);
    EXPECT_EQ(Tribe(2, 19), (Cell{"", 0}));
    TribeOf(2).Set(ForeignerField::cityFlags, 1, 4);
    TribeOf(2).Set(ForeignerField::cityFlags, 1, 9);
    // The names are joined by one space in the order of the city numbers, 4 before 9, with none at
    // the end; the key is the count, 2.
    const std::string expected = std::string(GetRecordName(City(4))) + " " + GetRecordName(City(9));
    EXPECT_EQ(Tribe(2, 19), (Cell{expected, 2}));
}

TEST_F(ForeignerSets, ARaidingArmyShowsRaidingEvenWithoutAReferenceForce) {
    WorldOptions options = CommandWorldOptions();
    // Makes the rebuilt world send a tribal army against city 6, which column 16 of tribe force 1
    // reports below.
    options.foreignArmyCity = 6;
    Build(options);
    // The precondition of the whole test: with no reference force, being out raiding must still
    // win over the state of a tribe that cannot be asked, key 2 instead of 3.
    ASSERT_EQ(GetListReferences().foreignerListReferenceForce, -1);
    EXPECT_EQ(Tribe(1, 22), (Cell{SJ("襲撃中"), 2}));
    EXPECT_EQ(Tribe(1, 16), (Cell{GetRecordName(City(6)), 6}));
    // The expected troops are summed from the units of the army that GetFieldForeignArmy finds for
    // tribe force 1, so the check does not depend on the world's troop numbers.
    EXPECT_EQ(Tribe(1, 17).key, ForeignArmy(static_cast<int>(GetFieldForeignArmy(*db, 1))).SumButaiTroops(*db));
    EXPECT_EQ(Tribe(1, 18), (Cell{"3", 3}));
    // Every other tribe force cannot be asked without a reference force.
    for (int f = 2; f < 6; ++f)
        if (TribeForce(f).IsValid()) { EXPECT_EQ(Tribe(f, 22), (Cell{SJ("要請不可"), 3})) << f; }
    // A tribe with no army in the field gives an empty text and -1, so no army differs from an
    // army of 0 troops.
    EXPECT_EQ(Tribe(2, 15), (Cell{"", -1}));
    EXPECT_EQ(Tribe(2, 17), (Cell{"", -1}));
    // Without a reference city there is no raid time.
    EXPECT_EQ(Tribe(2, 13), (Cell{"-1", -1}));
    // Columns 13 and 14 share the key -1 but not the text: 13 prints the number itself, 14 stays
    // empty.
    EXPECT_EQ(Tribe(2, 14), (Cell{"", -1}));
}

TEST_F(ForeignerSets, ADeadLocalRecruitCountsInTheKeyButNotTheText) {
    CForeigner& tribe = TribeOf(3);
    std::vector<int32_t> recruits;
    // Empties the five recruit slots, -1 meaning no officer, so that just the two filled below
    // count.
    for (int i = 0; i < 5; ++i) tribe.Set(ForeignerField::localOfficers, -1, i);
    int32_t a = -1, b = -1;
    // Picks the two lowest valid officers. The conditional is the target of the assignment: the
    // first hit goes to a, the next to b, and a filled b ends the loop. With 0 and 1 valid, a is 0
    // and b is 1.
    for (int32_t p = 0; p < kPersonCount && b < 0; ++p)
        if (Person(p).IsValid()) (a < 0 ? a : b) = p;
    tribe.Set(ForeignerField::localOfficers, a, 0);
    tribe.Set(ForeignerField::localOfficers, b, 1);
    EXPECT_EQ(Tribe(3, 21), (Cell{std::string(columns::FullName(&Person(a))) + " " + columns::FullName(&Person(b)), 2}));
    // A dead officer's record is emptied: no name left.
    Person(b).SetText(PersonField::familyName, "");
    Person(b).SetText(PersonField::givenName, "");
    // Validity hangs on the names here, and the checks below rest on it. Slot 1 still holds the id
    // of b, so the key stays 2, while the text loses both the name and the separating space.
    ASSERT_FALSE(Person(b).IsValid());
    EXPECT_EQ(Tribe(3, 21), (Cell{columns::FullName(&Person(a)), 2}));
}

TEST_F(ForeignerSets, NamesTitlesAndRequiredPoints) {
    CForeignerForce& f = TribeForce(2);
    const std::string kingdom(f.GetKingdomName(*db));
    EXPECT_EQ(Tribe(2, 0), (Cell{kingdom, 2}));
    EXPECT_EQ(Tribe(2, 12).text, kingdom + SJ("軍"));
    EXPECT_STREQ(GetForeignerArmyName(&f), (kingdom + SJ("軍")).c_str());
    EXPECT_STREQ(GetForeignerNameText(nullptr), "");
    // The required points towards the reference force, else the player's force.
    const int32_t asking = static_cast<const CForce*>(ForceRows()[0].record)->GetId();
    // Standing is stored per asking force: the value 55 goes to the index of the first listed
    // force, and the column finds it just when that force is the reference.
    TribeOf(2).Set(ForeignerField::standing, 55, asking);
    // The scope has to be a named object: the reference holds until it is destroyed at the end of
    // the test, and an unnamed one would end before the next line.
    const ListReferenceScope scope(ListReferenceScope::WithForeignerReference(asking, -1));
    EXPECT_EQ(Tribe(2, 11), (Cell{"55", 55}));
    // Column 24 is the last of this set, as the letter test below uses it, so 25 is the first
    // number without a descriptor.
    EXPECT_EQ(GetForeignerColumn(25), nullptr);
}

TEST_F(ForeignerSets, AForeignArmyWithoutALeaderIsNamedByItsSuffix) {
    CForeignerGunzei& army = ForeignArmy(4);
    // Without a leader the army's name shrinks to the suffix but its key stays the army number 4;
    // the leader column itself has neither text nor number.
    army.SetLeader(-1);
    EXPECT_EQ(CellOf(GetForeignArmyColumn(0), &army), (Cell{SJ("勢"), 4}));
    EXPECT_EQ(CellOf(GetForeignArmyColumn(1), &army), (Cell{"", -1}));
    // Missing leaders first ascending, last descending.
    std::vector<ListItem> rows;
    for (int a = 0; a < 6; ++a) rows.push_back({&ForeignArmy(a)});
    const int32_t leader = ForceRows().empty() ? -1 : static_cast<const CForce*>(ForceRows()[0].record)->Get(ForceField::ruler);
    // The rows hold record addresses, so this change made after they were collected is still seen
    // by the sort. It gives army 0 the leader that moves it to the far end.
    ForeignArmy(0).SetLeader(leader);
    EXPECT_EQ(CellOf(GetForeignArmyColumn(0), &ForeignArmy(0)).text,
              std::string(columns::FullName(&Person(leader))) + SJ("勢"));
    const std::vector<ListItem> ascending = SortedBy(rows, &GetForeignArmyColumn, 0, true);
    EXPECT_EQ(ascending.back().record, &ForeignArmy(0));
    EXPECT_EQ(SortedBy(rows, &GetForeignArmyColumn, 0, false).front().record, &ForeignArmy(0));
}

TEST_F(ForeignerSets, AnArmyWithoutATargetCityShowsNone) {
    CGunzei& army = *db->GetGunzeiElement().GetGunzei(5);
    // -1 stands for no target and must give an empty cell; with target 8 the key is the city
    // number and not the position of the army.
    army.Set(GunzeiField::targetCityId, -1);
    EXPECT_EQ(CellOf(GetForceArmyColumn(7), &army), (Cell{"", -1}));
    army.Set(GunzeiField::targetCityId, 8);
    EXPECT_EQ(CellOf(GetForceArmyColumn(7), &army), (Cell{GetRecordName(City(8)), 8}));
    ForeignArmy(2).SetTargetCity(-1);
    EXPECT_EQ(CellOf(GetForeignArmyColumn(7), &ForeignArmy(2)), (Cell{"", -1}));
    // No army at all reads like a leaderless one: the bare suffix, not an empty text.
    EXPECT_STREQ(GetArmyName(nullptr), SJ("勢"));
}

TEST_F(ForeignerSets, TroopTypesWithoutASpecialAttackOrWithANegativeBeforeAttackValue) {
    Troop(3).Set(HeikaField::specialAttack, -1);
    EXPECT_EQ(CellOf(GetTroopTypeColumn(12), &Troop(3)), (Cell{"", -1}));
    Troop(4).Set(HeikaField::specialAttack, 7);
    EXPECT_EQ(CellOf(GetTroopTypeColumn(12), &Troop(4)), (Cell{SJ("三連射"), 7}));
    // A negative value is a real one here. It must sort below the other troop types when ascending
    // and keep its sign in the text, instead of being treated as missing.
    Troop(6).Set(HeikaField::preAttackTime, -40);
    std::vector<ListItem> rows;
    for (int t = 0; t < 18; ++t) rows.push_back({&Troop(t)});
    EXPECT_EQ(SortedBy(rows, &GetTroopTypeColumn, 8, true).front().record, &Troop(6));
    EXPECT_EQ(CellOf(GetTroopTypeColumn(8), &Troop(6)), (Cell{"-40", -40}));
    EXPECT_STREQ(GetTroopTypeSpecialAttackText(&Troop(4)), SJ("三連射"));
}

// Expands one template and returns exactly the bytes reported. The expander is told 511 of the 512
// zeroed bytes, so the last stays zero, and the string is built from the returned length instead
// of searching for a terminator.
std::string Expand(const std::string& tmpl, const MessageRequest& r) {
    char out[512] = {};
    const std::size_t n = ExpandMessageTemplate(tmpl, r, out, sizeof out - 1);
    return std::string(out, n);
}

TEST_F(ForeignerSets, TheNewLettersPrintAColumnAndItsNumber) {
    // The part after the colon in a tag names a list column, and these columns must be installed
    // before the first expansion.
    InstallListMessageColumns();
    MessageRequest r;
    r.Init(1);
    CForeignerForce& tribe = TribeForce(2);
    // Binds the record to tag index 0, the digit after the letter. The same index is bound anew
    // for each record type, so the letter in the next template has to fit the record bound last.
    r.SetTagObject(&tribe, 0);
    // The number after the colon is the column plus 50: 74 is column 24, and 61 further down is
    // column 11. {#0} then prints the key of that cell, so both sides must agree.
    EXPECT_EQ(Expand("{E0:74}={#0}", r), "2=2") << "column 24, the tribe force's number";
    CForeignerDistrict& corps = *db->GetForeignerDistrictElement().GetForeignerDistrict(1);
    corps.Set(ForeignerDistrictField::gold, 321);
    r.SetTagObject(&corps, 0);
    EXPECT_EQ(Expand("{G0:54}={#0}", r), "321=321");
    CGunzei& army = *db->GetGunzeiElement().GetGunzei(3);
    r.SetTagObject(&army, 0);
    EXPECT_EQ(Expand("{A0:61}={#0}", r), "3=3") << "column 11, the army's number";
    ForeignArmy(1).SetLeader(-1);
    r.SetTagObject(&ForeignArmy(1), 0);
    EXPECT_EQ(Expand("{J0:60}={#0}", r), "1=1");
    EXPECT_EQ(Expand("{J0}", r), SJ("勢"));
    r.SetTagObject(&Troop(4), 0);
    EXPECT_EQ(Expand("{B0:64}={#0}", r), "4=4");
    // Installing and removing take no object, so the columns would outlive this fixture. The
    // checks above are EXPECT, which continue after a failure, so the removal is still reached
    // when one of them fails.
    RemoveListMessageColumns();
}

}  // namespace
