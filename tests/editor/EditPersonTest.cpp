// The officer edit table, the application of an entry within the record's
// limits, and the name and portrait rules.
#include <gtest/gtest.h>

#include "editor/EditPersonData.h"
#include "tests/editor/UserFileFixture.h"

namespace {

namespace PF = PersonField;
namespace EF = EditPersonField;

// Each test starts with a table freshly built from the database. The base set-up has to run first
// because Build dereferences db, and the ASSERT ends set-up at once if the build fails.
class EditPerson : public UserFileTest {
protected:
    CEditPersonElement table;
    void SetUp() override {
        UserFileTest::SetUp();
        ASSERT_TRUE(table.Build(*db));
    }
};

TEST_F(EditPerson, BuildTakesDefaultsAndLeavesEntriesBlank) {
    // Written after SetUp has already built the table, so 88 can reach the default record only
    // through the second Build below.
    Person(5).Set(PF::leadership, 88);
    ASSERT_TRUE(table.Build(*db));  // a second build rebuilds from the live officers
    EXPECT_EQ(ReadField(table.GetDefaultRecord(5), EF::leadership), 88);
    EXPECT_EQ(ReadField(table.GetDefaultRecord(5), EF::portrait), Person(5).Get(PF::face));
    const CEditPerson& e = *table.GetEditPerson(5);
    // The entry does not mirror the officer: leadership reads 70 here while the default record of
    // the same id holds 88.
    for (const FieldSpec* f : {&EF::leadership, &EF::war, &EF::intelligence, &EF::politics}) EXPECT_EQ(e.Get(*f), 70);
    EXPECT_FALSE(e.IsValid());
    EXPECT_EQ(e.Get(EF::id), 5);
    EXPECT_EQ(e.Get(EF::hisaku, 0), 0);
    EXPECT_EQ(e.Get(EF::hisaku, 1), -1);
    // Ids run from 0 to 1299; one step outside either end gives a null pointer, not a neighbouring
    // entry.
    EXPECT_EQ(table.GetEditPerson(-1), nullptr);
    EXPECT_EQ(table.GetEditPerson(1300), nullptr);
    // The entry is marked first so that the restore has something to undo.
    table.GetEditPerson(1299)->SetRaw(EF::edited, 1);
    table.RestoreDefault(1299);
    EXPECT_FALSE(table.GetEditPerson(1299)->IsValid());
    table.RestoreDefault(1300);  // nothing
    // Restoring copies the default record over the entry, so leadership goes from the blank 70 to
    // the officer's 88.
    table.RestoreDefault(5);
    EXPECT_EQ(table.GetEditPerson(5)->Get(EF::leadership), 88);
    // After Release even an id that was in range gives null, so e must not be used from here on.
    table.Release();
    EXPECT_EQ(table.GetEditPerson(5), nullptr);
}

TEST_F(EditPerson, ApplyKeepsEveryValueInsideItsField) {
    // With both names empty, officer 9 no longer counts as a person to refer to, which is why
    // liked = 9 below comes out as -1 while liked = 2 is kept.
    Person(9).SetText(PF::givenName, "");
    Person(9).SetText(PF::familyName, "");  // officer 9 is not in use
    CEditPerson& e = *table.GetEditPerson(4);
    // One row is a raw value put in the entry and the value the officer must end up with; index is
    // the slot for array fields and 0 for the rest.
    struct Case {
        const FieldSpec* entry;
        int32_t value;
        const FieldSpec* officer;
        int32_t expected;
        int index;
    };
    // Numbers are pulled to the nearest limit: war 120 becomes 100, leadership 0 becomes 1.
    // References are dropped instead: disliked 5000 becomes -1, not the highest id. In hisaku, 70
    // is cut to 59 but -1 passes through unchanged.
    const Case cases[] = {
        {&EF::leadership, 0, &PF::leadership, 1, 0},    {&EF::war, 120, &PF::war, 100, 0},
        {&EF::intelligence, 255, &PF::intelligence, 100, 0}, {&EF::politics, 50, &PF::politics, 50, 0},
        {&EF::deathYear, -400, &PF::deathYear, -300, 0}, {&EF::portrait, -5, &PF::face, 0, 0},
        {&EF::tactic, -3, &PF::tactic, 0, 0},            {&EF::troopType, 40, &PF::troopType, 17, 0},
        {&EF::voice, 60, &PF::voice, 44, 0},             {&EF::bravery, -2, &PF::bravery, 0, 0},
        {&EF::honour, 7, &PF::honour, 4, 0},             {&EF::compatibility, 200, &PF::compatibility, 149, 0},
        {&EF::sex, 2, &PF::sex, 1, 0},                   {&EF::skills, 5, &PF::skills, 1, 3},
        {&EF::liked, 9, &PF::liked, -1, 0},              {&EF::liked, 2, &PF::liked, 2, 1},
        {&EF::disliked, 5000, &PF::disliked, -1, 2},     {&EF::hisaku, 70, &PF::hisaku, 59, 1},
        {&EF::hisaku, -1, &PF::hisaku, -1, 2},
    };
    for (const Case& c : cases) e.SetRaw(*c.entry, c.value, c.index);
    e.SetRaw(EF::edited, 1);
    ApplyEditPerson(Person(4), e);
    for (const Case& c : cases) EXPECT_EQ(Person(4).Get(*c.officer, c.index), c.expected) << c.officer->name;
    std::string why;
    // Beyond the single fields, the record as a whole must still pass the general record check.
    EXPECT_TRUE(CheckPersonRecord(Person(4).Record(), &why)) << why;
    // The first pass tried the lower ends of these two fields, this one the upper: death year
    // stays within -300 to 353 and portrait within 0 to 1999.
    e.SetRaw(EF::deathYear, 400);
    e.SetRaw(EF::portrait, 2047);
    ApplyEditPerson(Person(4), e);
    EXPECT_EQ(Person(4).Get(PF::deathYear), 353);
    EXPECT_EQ(Person(4).Get(PF::face), 1999);
}

TEST_F(EditPerson, OnlyEditedEntriesOfOfficersInUseAreApplied) {
    // The whole 292-byte record is compared, so a stray write to any field of officer 6 shows up,
    // not just to the two set here.
    std::vector<uint8_t> before(Person(6).Record(), Person(6).Record() + 292);
    CEditPerson& e = *table.GetEditPerson(6);
    e.SetRaw(EF::leadership, 3);
    e.SetRaw(EF::war, 4);  // not flagged as edited
    // Officer 7 is the counterpart: the same leadership value with the flag set must arrive,
    // proving that the call does apply entries.
    CEditPerson& f = *table.GetEditPerson(7);
    f.SetRaw(EF::leadership, 3);
    f.SetRaw(EF::edited, 1);
    ApplyAllEditData(*db, table);
    EXPECT_EQ(std::vector<uint8_t>(Person(6).Record(), Person(6).Record() + 292), before);
    EXPECT_EQ(Person(7).Get(PF::leadership), 3);
}

TEST_F(EditPerson, EditableIds) {
    for (int id : {0, 899, 1150, 1297}) EXPECT_TRUE(IsEditableOfficerId(id)) << id;
    // The ids on both sides of each gap are tried. 1298 and 1299 are refused although the table
    // holds an entry for 1299.
    for (int id : {-1, 900, 1000, 1149, 1298, 1299, 1500}) EXPECT_FALSE(IsEditableOfficerId(id)) << id;
}

TEST_F(EditPerson, NameTexts) {
    struct Case {
        const char* text;
        bool fullWidth, noBlank;
    };
    // The letter case is split into two literals because a hex escape takes in every hex digit
    // that follows, so "a" would become part of \x93. Empty text passes both checks.
    const Case cases[] = {
        {"\x91\x93\x97\xe4", true, true},    // two double-byte characters
        {"\x91\x93\x81\x40", false, false},  // a full-width blank
        {"\x91\x93" "a", false, true},        // a half-width letter
        {"", true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsFullWidthText(c.text, 8), c.fullWidth) << c.text;
        EXPECT_EQ(HasNoFullWidthBlank(c.text, 8), c.noBlank) << c.text;
    }
}

TEST_F(EditPerson, NameSearchRanges) {
    Person(10).SetText(PF::familyName, "Ma");
    Person(10).SetText(PF::givenName, "Ch");
    Person(850).SetText(PF::familyName, "Zu");
    Person(850).SetText(PF::givenName, "Ko");
    Person(1200).SetText(PF::familyName, "Sp");
    Person(1200).SetText(PF::givenName, "Ec");
    Person(1003).SetText(PF::familyName, "\xb6");  // half-width ka
    Person(1003).SetText(PF::givenName, "x");
    // The result is 0 when another searched officer has the name and 1 when it is free.
    EXPECT_EQ(IsNameFree(*db, 1001, "Ma", "Ch"), 0);
    EXPECT_EQ(IsNameFree(*db, 10, "Ma", "Ch"), 1) << "his own name";
    EXPECT_EQ(IsNameFree(*db, 1001, "Zu", "Ko"), 1) << "800-999 are not searched";
    EXPECT_EQ(IsNameFree(*db, 1001, "Sp", "Ec"), 0);
    EXPECT_EQ(IsNameFree(*db, 1001, "\xb6", "x"), 0);
    EXPECT_EQ(IsNameFree(*db, 1001, "\xb6\xde", "x"), 1) << "a voiced mark makes another name";
    // Names must match in full: "Chx" merely starts with officer 10's "Ch" and is therefore free.
    EXPECT_EQ(IsNameFree(*db, 1001, "Ma", "Chx"), 1);
}

TEST_F(EditPerson, PortraitsOfOneOfficer) {
    EXPECT_TRUE(IsPortraitSelectable(true, 1140, 1298));
    EXPECT_FALSE(IsPortraitSelectable(true, 1140, 1297));
    EXPECT_TRUE(IsPortraitSelectable(true, 1126, 5));
    EXPECT_TRUE(IsPortraitSelectable(true, 1105, 417));
    EXPECT_FALSE(IsPortraitSelectable(true, 1106, 1));
    // Same portrait and officer as the accepted 1126 and 5 above, so the first argument alone
    // turns the answer to false.
    EXPECT_FALSE(IsPortraitSelectable(false, 1126, 5));
}

}  // namespace
