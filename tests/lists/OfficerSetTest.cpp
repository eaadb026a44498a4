// The officer column set over the command world and a world of 1300 officers: the cells
// and keys of the edge cases of every group of columns, the dash and hiding rules, the
// words of the dialogs, damaged records, the orders of the columns (the row-values sort
// against the comparator sort, hidden officers last), the tab sets and command pages,
// the frozen order, and one age for the rules and the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameProgress.h"
#include "data/RuleTables.h"
#include "data/files/StateHash.h"
#include "data/records/ActionUnit.h"
#include "data/records/Army.h"
#include "data/records/Military.h"
#include "frame/Game.h"
#include "editor/EditPersonData.h"
#include "frame/text/SjisTexts.h"
#include "graphics/text/EnumNames.h"
#include "graphics/text/RingStringBuffer.h"
#include "graphics/messages/MessageRequest.h"
#include "graphics/messages/MessageTemplate.h"
#include "lists/ColumnPageModel.h"
#include "lists/ListRegistry.h"
#include "lists/MessageColumns.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/OfficerColumns.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/officers/Kinship.h"
#include "rules/officers/OfficerListValues.h"
#include "rules/officers/OfficerRules.h"
#include "tests/lists/ListsWorld.h"
#include "ui/ListContextHolder.h"

namespace {

using namespace liststest;
using columns::FullName;

// Reads single cells of the officer columns as a text and key pair and sorts small sets of chosen
// rows, on a world that the fixture rebuilds for each test. A test usually takes officers from
// PlainServing, writes an edge value straight into their records and compares the cell through At.
// State kept outside the world is set for the length of a block: ContextScope holds the list
// context and revealed bits, ListReferenceScope the dialog words, while changed adjust parameters
// are put back by hand. In many columns a key of -1 means no value and keeps the row last in both
// directions, but some columns hold -1 as a real value. The sorting fixture then compares two ways
// of sorting over whole worlds.
const std::string kDash = SJ("－");
// The text does not settle the key. The circle comes with key 1 in the yes/no columns, with 2 for
// some held plans and with -1 for an edited officer in column 237, so the tests compare text and
// key together.
const std::string kMark = SJ("○");
const std::string kCross = SJ("×");

// While it lives, the list context hides the values of unrevealed officers (or marks a
// user-made officer screen), and the revealed-officer bits are put back afterwards.
class ContextScope {
public:
    // Copies the system record before the test can change it, which means RevealPerson has to be
    // called after the scope is made for its bits to be undone. The holder is given the address of
    // the member context, so the scope must stay where it was built for as long as it is current.
    explicit ContextScope(bool hides, bool made = false) : saved_(GetGame().Record()) {
        context_.hidesUnrevealed = hides;
        context_.madeOfficers = made;
        GetListContextHolder().SetCurrentContext(&context_);
    }
    // Clears the current context instead of bringing back an earlier one, so one scope must end
    // before the next begins. Writing the saved record back makes officers revealed inside the
    // scope unrevealed again.
    ~ContextScope() {
        GetListContextHolder().SetCurrentContext(nullptr);
        GetGame().Record() = saved_;
    }

private:
    ListContext context_;
    SystemRecord saved_;
};

// Fixture that adds officer shortcuts to the lists' world. The helpers return references into the
// current database, so an officer taken before a second Build must not be used after it.
class OfficerSet : public ListsWorld {
protected:
    // Uses the command world instead of the standard one of the base class. Build also makes the
    // list references anew for the new database, which lets a test call it again with other
    // options.
    void SetUp() override { Build(CommandWorldOptions()); }
    // The column number has to name a real column, 0 to 237, because GetOfficerColumn gives null
    // outside that range and the descriptor is passed on unchecked.
    Cell At(const CPerson& p, int32_t column) { return CellOf(GetOfficerColumn(column), &p); }
    std::string Text(const CPerson& p, int32_t column) { return ColumnText(GetOfficerColumn(column), &p); }
    int32_t Key(const CPerson& p, int32_t column) { return ColumnKey(GetOfficerColumn(column), &p); }
    // Gives the valid officers in id order. With everySlot the blank records are kept as well,
    // which makes 1500 rows; the sorts use that to meet records without an officer.
    std::vector<ListItem> OfficerRows(bool everySlot = false) {
        std::vector<ListItem> rows;
        for (uint32_t i = 0; i < static_cast<uint32_t>(kPersonCount); ++i)
            if (const CPerson* p = db->GetPersonElement().GetPerson(i); p && (everySlot || p->IsValid())) rows.push_back({p});
        return rows;
    }
    // A serving officer who is not a ruler, not a viceroy nor a governor.
    CPerson& PlainServing(int skip = 0) {
        // Scans ids upward from 12, so the same skip gives the same officer while the records stay
        // as they are. Changing an officer's status or post can drop him from the matches and
        // shift the later ones, so tests take their officers before editing them.
        for (int id = 12; id < 1000; ++id) {
            CPerson& p = Person(id);
            // The countdown stands last in the condition, so it runs for matching officers alone.
            // With skip 2 the first match lowers it to 1, the second to 0, and the third is
            // returned.
            if (p.IsValid() && p.IsServing() && !p.IsRuler() && !p.IsViceroy() && !p.IsGovernor() && skip-- == 0) return p;
        }
        // Reached when there are fewer matches than skip asks for; officer 0 then stands in,
        // without the conditions above having been checked for him.
        return Person(0);
    }
    // Follows the force's ruler field to the officer record, so a change of that field in a test
    // is seen by the next call.
    const CPerson& RulerOf(int force) { return Person(Force(force).Get(ForceField::ruler)); }
    // Returns the column's keys in the order the sort gave the rows, so a caller can test the
    // order on plain numbers instead of records.
    std::vector<int32_t> KeysSorted(int32_t column, bool ascending, std::vector<ListItem> rows) {
        rows = SortedBy(rows, &GetOfficerColumn, column, ascending);
        std::vector<int32_t> keys;
        for (const ListItem& r : rows) keys.push_back(ColumnKey(GetOfficerColumn(column), r.record));
        return keys;
    }
};

// --- the set as a whole -----------------------------------------------------------------

TEST(OfficerFrozenOrder, CountAndEveryTenthCaption) {
    // Pages and tests name columns by plain number, so a column inserted or removed in the middle
    // would silently shift the later ones. Sampling captions at fixed steps shows such a shift.
    const std::span<const ColumnDescriptor> set = OfficerListColumns();
    // The 239 entries are columns 0 to 237 and a closing end entry at index 238, which is why
    // asking for column 238 gives null below.
    ASSERT_EQ(set.size(), 239u);
    EXPECT_TRUE(IsColumnSetEnd(set.back()));
    const char* const captions[] = {
        SJ("武将"),   SJ("性別"), SJ("武力"), SJ("相性"), SJ("親愛"),   SJ("嫌悪武将"), SJ("施設"), "USER",
        SJ("４能力"), SJ("配偶者"), SJ("目標"), SJ("相性武将"), SJ("練兵"), SJ("遠射"), SJ("予備"), SJ("番号"),
        SJ("秘策４"), SJ("出陣"), SJ("用衆"), SJ("空城"), SJ("忘技"), SJ("治癒"), SJ("用衆"), SJ("忘技"),
    };
    ASSERT_EQ(std::size(captions), 24u);
    // Sample i belongs to column 10 * i, so the 24 captions cover columns 0 to 230; the sixteenth,
    // for instance, is compared with column 150. Columns 202 and 237 are checked on their own.
    for (std::size_t i = 0; i < std::size(captions); ++i)
        EXPECT_STREQ(set[i * 10].caption, captions[i]) << "column " << i * 10;
    EXPECT_STREQ(set[202].caption, " ");
    EXPECT_STREQ(set[237].caption, SJ("編集"));
    EXPECT_EQ(GetOfficerColumn(238), nullptr);
    EXPECT_EQ(GetOfficerColumn(-1), nullptr);
    // The ability index of the selection rules names the officer columns.
    for (int32_t i : {0, 1, 2, 3}) EXPECT_STREQ(GetOfficerColumn(OfficerColumnOfAbility(i))->caption, set[15 + i].caption);
    // Abilities 0 to 3 run along columns 15 to 18, but index 4 is the loyalty column and not the
    // next one in that run, so it can't be found by adding to 15.
    EXPECT_STREQ(GetOfficerColumn(OfficerColumnOfAbility(4))->caption, SJ("忠誠"));
}

TEST(OfficerPages, EveryPageNamesExistingColumnsAndStartsWithTheName) {
    // A failed ASSERT leaves the lambda and not the test, so a page without columns skips its own
    // remaining checks while the loops go on to the next page. The where text then tells which set
    // or command page failed.
    const auto check = [](const ListPage& page, const std::string& where) {
        ASSERT_NE(page.columns, nullptr) << where;
        EXPECT_EQ(page.columns[0], 0) << where;
        const int32_t n = ListPageColumnCount(page);
        EXPECT_GE(n, 1) << where;
        for (int32_t i = 0; i < n; ++i) EXPECT_NE(GetOfficerColumn(page.columns[i]), nullptr) << where << " " << i;
        EXPECT_STRNE(page.name, "") << where;
    };
    // Tab sets are numbered from 1. Set 0 and set 15 lie just outside and give an empty table
    // instead of a null one.
    for (int32_t s = 1; s <= kOfficerTabSetCount; ++s) {
        const ListPageTable set = OfficerTabSet(s);
        ASSERT_FALSE(set.empty()) << s;
        for (std::size_t p = 0; p < set.size(); ++p) check(set[p], "tab set " + std::to_string(s));
    }
    EXPECT_TRUE(OfficerTabSet(0).empty());
    EXPECT_TRUE(OfficerTabSet(15).empty());
    // Command pages are numbered from 1 too, but a number outside the range gives a null pointer,
    // as 0 and 32 show. Callers have to test the two kinds of lookup differently.
    for (int32_t c = 1; c <= kOfficerCommandPageCount; ++c) {
        const ListPage* page = OfficerCommandPage(c);
        ASSERT_NE(page, nullptr) << c;
        check(*page, "command page " + std::to_string(c));
        EXPECT_STREQ(page->name, SJ("関連"));
        EXPECT_EQ(page->rowStyle, &GetInjuredOfficerRowStyle) << c;
    }
    EXPECT_EQ(OfficerCommandPage(0), nullptr);
    EXPECT_EQ(OfficerCommandPage(32), nullptr);
    // Page sizes the screens rely on.
    EXPECT_EQ(ListPageColumnCount(OfficerTabSet(1)[0]), 11);
    EXPECT_EQ(ListPageColumnCount(*OfficerCommandPage(11)), 11);
    EXPECT_EQ(OfficerCommandPage(11)->columns[1], 85);
    EXPECT_EQ(OfficerCommandPage(29)->columns[1], 16);
}

// The row style belongs to a page and not to a tab set, so the test looks at it page by page and
// compares the function pointer itself.
TEST(OfficerPages, StyledTabSetsCarryTheInjuredRowStyle) {
    // Sets 1-3, 6 and 7 are styled on every page; 4 and 5 on every page but the first;
    // the user-made officer screens' sets 8-14 on none.
    struct Case {
        int32_t set;
        std::size_t unstyledFirst;  // pages from the front without the style
        bool styled;
    };
    const Case cases[] = {{1, 0, true},  {2, 0, true},  {3, 0, true},   {4, 1, true},   {5, 1, true},
                          {6, 0, true},  {7, 0, true},  {8, 0, false},  {9, 0, false},  {10, 0, false},
                          {11, 0, false}, {12, 0, false}, {13, 0, false}, {14, 0, false}};
    for (const Case& c : cases) {
        const ListPageTable set = OfficerTabSet(c.set);
        for (std::size_t p = 0; p < set.size(); ++p) {
            // For set 4 the first styled page is 1, so page 0 must have no style and page 1 must
            // have one. For sets 8 to 14 the flag is false and the page number plays no part.
            const bool styled = c.styled && p >= c.unstyledFirst;
            EXPECT_EQ(set[p].rowStyle, styled ? &GetInjuredOfficerRowStyle : nullptr) << c.set << " page " << p;
        }
    }
    EXPECT_EQ(OfficerTabSet(1).size(), 8u);
    EXPECT_EQ(OfficerTabSet(7).size(), 9u);
    EXPECT_EQ(OfficerTabSet(8).size(), 9u);
    EXPECT_EQ(OfficerTabSet(11).size(), 1u);
}

// Page 0 of set 7 is a placeholder with a single column that the model replaces by the caller's
// command page. The replacement must stay inside the model, since the table is shared and another
// list would otherwise open on this caller's page.
TEST_F(OfficerSet, TabSetSevenOpensOnTheCallersCommandPage) {
    std::vector<ListItem> rows = OfficerRows();
    const ListRegistryEntry& set = *FindListByCode(78);
    ColumnPageModel model(set, OfficerTabSet(7), rows);
    model.SetPageZero(OfficerCommandPage(18));
    EXPECT_EQ(model.Page(), 0);
    ASSERT_EQ(model.ColumnCount(), 10);
    EXPECT_EQ(model.SetColumnOf(1), 98);
    EXPECT_EQ(model.SetColumnOf(3), 104);
    EXPECT_EQ(ListPageColumnCount(OfficerTabSet(7)[0]), 1) << "the shared table keeps its own page 0";
    model.SetPage(1);
    EXPECT_EQ(model.SetColumnOf(2), 69) << "the later pages are the table's";
}

// The message tag {P0:65} reads column 15 of the object set in slot 0, and {#0} prints the number
// left by it. Ability 0 has the same text and key, so both halves of the result match. The message
// columns are installed for this test and removed at its end.
TEST_F(OfficerSet, MessageTagsPrintAnOfficerColumnAndItsNumber) {
    InstallListMessageColumns();
    const CPerson& p = PlainServing();
    MessageRequest r;
    r.Init(1);
    r.SetTagObject(&p, 0);
    char out[512] = {};
    const std::string tmpl = "{P0:65}={#0}";
    const std::size_t n = ExpandMessageTemplate(tmpl, r, out, sizeof out - 1);
    const std::string value = std::to_string(PersonAbility(*db, p, 0));
    EXPECT_EQ(std::string(out, n), value + "=" + value) << "column 15 and its key";
    RemoveListMessageColumns();
}

// Descriptors take untyped record pointers, so the compiler can't stop a city from reaching an
// officer column. The column callbacks have to notice it themselves and answer with empty text and
// key -1, as they do for a null record.
TEST_F(OfficerSet, RowsOfAnotherKindCountAsMissing) {
    const ListRegistryEntry& set = *FindListByCode(78);
    EXPECT_TRUE(IsRowOfSet(set, &Person(3)));
    EXPECT_FALSE(IsRowOfSet(set, &City(3)));
    for (int32_t c : {0, 15, 29, 56, 99, 177})
        EXPECT_EQ(ColumnKey(GetOfficerColumn(c), &City(3)), -1) << c;
    EXPECT_STREQ(ColumnText(GetOfficerColumn(0), &City(3)), "");
    EXPECT_STREQ(ColumnText(GetOfficerColumn(15), nullptr), "");
}

// --- personal columns -----------------------------------------------------------------------

TEST_F(OfficerSet, ATribeOfficerShowsTheDashInTheDashColumnsButHisPersonalValues) {
    // Officer 1300 is the first id of the tribe range 1300 to 1349. His abilities, skills and
    // plans give way to the dash, while values such as name, birth year, sex and portrait still
    // come from his record.
    CPerson& tribe = Person(1300);
    ASSERT_TRUE(tribe.IsValid());
    tribe.Set(PersonField::birthYear, 170);
    for (int32_t c : {15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 151, 168, 176, 116, 135, 145, 177, 236})
        EXPECT_EQ(At(tribe, c), (Cell{kDash, -1})) << c;
    // The tactic's description is the exception among the dash columns: it goes empty instead of
    // showing the dash, though its key is -1 like theirs.
    EXPECT_EQ(At(tribe, 25), (Cell{"", -1}));
    EXPECT_EQ(At(tribe, 0), (Cell{FullName(&tribe), 1300}));
    EXPECT_EQ(At(tribe, 12), (Cell{"170", 170}));
    EXPECT_EQ(Key(tribe, 10), tribe.Get(PersonField::sex));
    EXPECT_EQ(At(tribe, 86), (Cell{std::to_string(tribe.Get(PersonField::face)), tribe.Get(PersonField::face)}));
    EXPECT_EQ(At(tribe, 92), (Cell{kMark, 1}));
    EXPECT_EQ(At(tribe, 94), At(tribe, 92));
    // The hiding rule changes nothing here: the special officers are always revealed.
    const ContextScope hiding(true);
    EXPECT_EQ(Key(tribe, 10), tribe.Get(PersonField::sex));
    EXPECT_EQ(At(tribe, 15), (Cell{kDash, -1}));
}

// An unrevealed officer's key becomes -1, and a row without a value stays behind the others
// whichever way the column is sorted. Listing the hidden officer first makes sure that the sort
// has to move him.
TEST_F(OfficerSet, UnderTheHidingRuleAnUnrevealedOfficersSexIsEmptyAndLastBothWays) {
    CPerson& shown = PlainServing(0);
    CPerson& hidden = PlainServing(1);
    const ContextScope hiding(true);
    // Revealed after the scope was made, so that the scope's end takes the bit away again.
    RevealPerson(shown.GetId());
    ASSERT_FALSE(IsPersonRevealed(hidden.GetId()));
    EXPECT_EQ(At(hidden, 10), (Cell{"", -1}));
    EXPECT_EQ(Text(shown, 10), GetSexName(shown.Get(PersonField::sex)));
    const std::vector<ListItem> rows = {{&hidden}, {&shown}};
    for (bool ascending : {true, false})
        EXPECT_EQ(SortedBy(rows, &GetOfficerColumn, 10, ascending)[0].record, &shown) << ascending;
}

// Ascending here means rising age: the years 200, 150 and -5 come in that order, and descending is
// the exact reverse. The year -5 is a real value, so a negative key doesn't push the row to the
// end in this column.
TEST_F(OfficerSet, BirthYearsSortLaterFirstAndReverseDescending) {
    CPerson& a = PlainServing(0);
    CPerson& b = PlainServing(1);
    CPerson& c = PlainServing(2);
    a.Set(PersonField::birthYear, 150);
    b.Set(PersonField::birthYear, -5);
    c.Set(PersonField::birthYear, 200);
    const std::vector<ListItem> rows = {{&a}, {&b}, {&c}};
    EXPECT_EQ(Records(SortedBy(rows, &GetOfficerColumn, 12, true)), (std::vector<const void*>{&c, &a, &b}));
    EXPECT_EQ(Records(SortedBy(rows, &GetOfficerColumn, 12, false)), (std::vector<const void*>{&b, &a, &c}));
    EXPECT_EQ(At(b, 12), (Cell{"-5", -5}));
}

// The key of column 4 is the officer's id even when the text is empty, so an empty cell can't be
// recognised by its key here. The columns that would show the courtesy name with the surname fall
// back on the full name.
TEST_F(OfficerSet, AnOfficerWithoutACourtesyName) {
    CPerson& none = PlainServing(0);
    CPerson& other = PlainServing(1);
    none.SetText(PersonField::courtesyName, "");
    none.SetText(PersonField::courtesyNameReading, "");
    ASSERT_NE(Text(other, 4), "");
    EXPECT_EQ(At(none, 4), (Cell{"", none.GetId()}));
    EXPECT_EQ(Text(none, 5), Text(none, 0)) << "column 5 shows the full name";
    EXPECT_EQ(Text(none, 113), Text(none, 0));
    EXPECT_EQ(Text(none, 6), std::string(none.GetText(PersonField::givenName)));
    const std::vector<ListItem> rows = {{&other}, {&none}};
    // The officer without a courtesy name is put second on purpose; a sort that left the rows as
    // they were would fail.
    for (int32_t c : {4, 5, 9}) EXPECT_EQ(SortedBy(rows, &GetOfficerColumn, c, true)[0].record, &none) << c;
    // With a courtesy name, column 5 joins it to the surname.
    EXPECT_EQ(Text(other, 5), std::string(other.GetText(PersonField::familyName)) +
                                  std::string(other.GetText(PersonField::courtesyName)));
}

// Death cause 1 has no text but keeps its key, and column 82 turns the same field round: cause 1
// gives the cross with 0, cause 0 the circle with 1. The two age columns share one formula but
// differ in how they treat an unborn officer.
TEST_F(OfficerSet, DeathCauseOneAndTheAgeColumns) {
    CPerson& p = PlainServing();
    p.Set(PersonField::deathCause, 1);
    EXPECT_EQ(At(p, 14), (Cell{"", 1}));
    EXPECT_EQ(At(p, 82), (Cell{kCross, 0}));
    p.Set(PersonField::deathCause, 0);
    EXPECT_EQ(At(p, 14), (Cell{GetDeathCauseName(0), 0}));
    EXPECT_EQ(At(p, 82), (Cell{kMark, 1}));
    const int32_t year = db->GetCurrentYear();
    p.Set(PersonField::birthYear, year);
    // The year of birth counts as the first year, so the age is current year - birth year + 1.
    // Birth this year gives 1, birth next year gives 0 and birth 29 years ago gives 30.
    EXPECT_EQ(At(p, 112), (Cell{"1", 1}));
    EXPECT_EQ(At(p, 65), (Cell{"1", 1}));
    p.Set(PersonField::birthYear, year + 1);
    EXPECT_EQ(At(p, 112), (Cell{kDash, 0})) << "the difference stays the key";
    EXPECT_EQ(At(p, 65), (Cell{kDash, -1}));
    p.Set(PersonField::birthYear, year - 29);
    EXPECT_EQ(At(p, 65), (Cell{"30", 30}));
    // Lifespan mode 2 empties column 65 alone. Column 112 goes on showing the computed age, so the
    // two can't stand in for each other.
    db->SetProgress(ProgressField::lifespanMode, 2);
    EXPECT_EQ(At(p, 65), (Cell{kDash, -1})) << "no ages while lifespans are off";
    EXPECT_EQ(At(p, 112), (Cell{"30", 30}));
}

// Compares the list's key with the formula over births on both sides of the current year. A birth
// three years ahead gives -2, which is kept as it is and not cut to 0 or -1; -1 is the answer for
// a null officer.
TEST_F(OfficerSet, OneAgeForTheRulesAndTheList) {
    CPerson& p = PlainServing();
    const int32_t year = db->GetCurrentYear();
    for (int32_t birth : {year - 60, year - 1, year, year + 3, -300}) {
        p.Set(PersonField::birthYear, birth);
        EXPECT_EQ(GetPersonAgeKey(*db, &p), year - birth + 1) << birth;
        EXPECT_EQ(Key(p, 112), GetPersonAgeKey(*db, &p)) << birth;
    }
    EXPECT_EQ(GetPersonAgeKey(*db, nullptr), -1);
}

// Columns 115 and 237 read the edit table that is current at that moment and are empty without
// one. They show the same circle for an edited officer, but column 237 gives him key -1.
TEST_F(OfficerSet, EditMarksAndMadeOfficers) {
    CPerson& p = PlainServing();
    EXPECT_EQ(At(p, 115), (Cell{"", 0})) << "no edit data is current";
    EXPECT_EQ(At(p, 237), (Cell{"", 0}));
    CEditPersonElement table;
    ASSERT_TRUE(table.Build(*db));
    SetCurrentEditPersons(&table);
    table.GetEditPerson(p.GetId())->SetRaw(EditPersonField::edited, 1);
    EXPECT_EQ(At(p, 115), (Cell{kMark, 1}));
    EXPECT_EQ(At(p, 237), (Cell{kMark, -1})) << "edited officers go last";
    // The table is a local object and the current pointer doesn't own it, so the pointer has to be
    // cleared before the test ends and the table goes away.
    SetCurrentEditPersons(nullptr);
    // Column 102 goes by id: 1000 is marked, while 999 below and the tribe officer 1300 above are
    // not.
    EXPECT_EQ(At(Person(1000), 102), (Cell{kMark, 1}));
    EXPECT_EQ(At(Person(999), 102), (Cell{"", 0}));
    EXPECT_EQ(At(Person(1300), 102), (Cell{"", 0}));
}

// The id alone decides where a biography comes from. Ids 750 and 760 use their own biography
// records, numbered 600 lower (150 and 160), others use a numbered text or the user-made kind, and
// ids in the gaps or outside the table have no source.
TEST_F(OfficerSet, BiographiesByIdAndLongTextsCutOnACharacterBoundary) {
    EXPECT_EQ(GetPersonBiographySource(0).number, 15000);
    EXPECT_EQ(GetPersonBiographySource(760).kind, BiographySource::BiographyRecord);
    EXPECT_EQ(GetPersonBiographySource(760).number, 160);
    EXPECT_EQ(GetPersonBiographySource(850).number, 15800);
    EXPECT_EQ(GetPersonBiographySource(950).number, 15839);
    EXPECT_EQ(GetPersonBiographySource(1010).kind, BiographySource::MadeOfficer);
    EXPECT_EQ(GetPersonBiographySource(1200).number, 15904);
    EXPECT_EQ(GetPersonBiographySource(1310).number, 15792);
    for (int32_t id : {790, 1350, 1499, 1500, -1}) EXPECT_EQ(GetPersonBiographySource(id).kind, BiographySource::None) << id;
    // A terminated biography is shown as it stands; one that fills its whole field
    // without a terminator is copied, cut within 255 bytes on a character boundary.
    CPersonBiography& b = *db->GetPersonBiographyElement().GetPersonBiography(150);
    std::string text;
    // Three hundred two-byte characters make 600 bytes. That is well over 255, so the test proves
    // that a terminated text isn't cut.
    for (int i = 0; i < 300; ++i) text += "\x82\xA0";
    b.SetText(PersonBiographyField::text, text);
    EXPECT_EQ(Text(Person(750), 68), text);
    std::string full;
    for (int i = 0; i < 510; ++i) full += "\x82\xA0";
    // Copied straight into the record so that no terminator is added. The 510 characters take 1020
    // bytes; a cut at 255 would split a two-byte character, so the cell ends at 254 bytes, which
    // is 127 whole characters.
    std::memcpy(b.Record() + PersonBiographyField::text.offset, full.data(), full.size());
    const std::string cell = Text(Person(750), 68);
    EXPECT_EQ(cell.size(), 254u);
    EXPECT_EQ(cell, full.substr(0, 254));
    EXPECT_EQ(Key(Person(750), 68), 750);
}

// --- abilities, skills and battle values -------------------------------------------------

TEST_F(OfficerSet, ATreasureOnlySkillShowsOnlyWithoutTheHidingRule) {
    // Looks for an officer who has a skill although his own flag for it is 0, so the skill must
    // come from a treasure. Both loops stop as soon as holder is set, which keeps skill and holder
    // a matching pair.
    const CPerson* holder = nullptr;
    int32_t skill = -1;
    for (int id = 0; id < 1000 && !holder; ++id) {
        const CPerson& p = Person(id);
        if (!p.IsValid()) continue;
        for (int32_t k = 0; k < 20 && !holder; ++k)
            if ((k < 12 || k > 16) && p.HasSkill(k) && p.GetSkill(k) == 0) {
                holder = &p;
                skill = k;
            }
    }
    ASSERT_NE(holder, nullptr) << "the command world has treasures that grant skills";
    EXPECT_EQ(At(*holder, 116 + skill), (Cell{kMark, 1}));
    const ContextScope hiding(true);
    // Revealing him separates the two effects of the hiding rule. An unrevealed officer would give
    // key -1; the key 0 below shows a visible officer whose treasure is left out of account.
    RevealPerson(holder->GetId());
    EXPECT_EQ(At(*holder, 116 + skill), (Cell{"", 0})) << "only his own flag counts";
}

// Skills 0 to 19 stand in columns 116 to 135, so skill 19 is the last one and 136 to 145 hold no
// skill. Their key still tells the cases apart: 0 for a visible officer, -1 for an unrevealed one,
// and the dash with -1 for a tribe officer.
TEST_F(OfficerSet, SkillNineteenAndTheReserveColumns) {
    CPerson& p = PlainServing();
    p.SetSkill(19, 1);
    EXPECT_EQ(At(p, 135), (Cell{kMark, 1}));
    for (int32_t c = 136; c <= 145; ++c) EXPECT_EQ(At(p, c), (Cell{"", 0})) << c;
    {
        const ContextScope hiding(true);
        RevealPerson(p.GetId());
        EXPECT_EQ(At(p, 135), (Cell{kMark, 1}));
        for (int32_t c = 136; c <= 145; ++c) EXPECT_EQ(At(p, c), (Cell{"", 0})) << c;
    }
    // The inner scope's end has put the revealed bits back, so the same officer counts as
    // unrevealed from here on.
    const ContextScope hiding(true);
    for (int32_t c : {116, 135, 136, 145}) EXPECT_EQ(At(p, c), (Cell{"", -1})) << "unrevealed, column " << c;
    EXPECT_EQ(At(Person(1300), 140), (Cell{kDash, -1}));
}

// The cell shows bravery plus one while the key stays the stored value, so -1 reads "0" and 2
// reads "3". Here -1 is a real grade: it sorts in front and isn't treated as a missing value.
TEST_F(OfficerSet, NegativeBraverySortsFirst) {
    CPerson& a = PlainServing(0);
    CPerson& b = PlainServing(1);
    a.SetRaw(PersonField::bravery, 7);  // -1 in three signed bits
    b.Set(PersonField::bravery, 2);
    EXPECT_EQ(At(a, 26), (Cell{"0", -1}));
    EXPECT_EQ(At(b, 26), (Cell{"3", 2}));
    EXPECT_EQ(GetPersonBraveryKey(&a), -1);
    const std::vector<ListItem> rows = {{&b}, {&a}};
    EXPECT_EQ(SortedBy(rows, &GetOfficerColumn, 26, true)[0].record, &a);
}

// While an envoy is being chosen, column 18 keeps showing politics but takes the negotiation
// ability as its key. The test makes the two disagree: politics puts b first with 80 against 60,
// the envoy ability puts a first.
TEST_F(OfficerSet, AnEnvoyChoiceSortsByTheEnvoyAbilityAndShowsPolitics) {
    CPerson& a = PlainServing(0);
    CPerson* b = nullptr;
    // The second officer has to serve another force, because the boost set below belongs to a's
    // force and would otherwise lift both of them.
    for (int k = 1; k < 400 && !b; ++k)
        if (PlainServing(k).GetForceId() != a.GetForceId()) b = &PlainServing(k);
    ASSERT_NE(b, nullptr);
    a.Set(PersonField::politics, 60);
    b->Set(PersonField::politics, 80);
    CForce& f = Force(a.GetForceId());
    f.Set(ForceField::activeHisaku, 7);
    f.Set(ForceField::hisakuProposed, 1);
    f.Set(ForceField::hisakuBoosted, 1);
    const int32_t saved = GetAdjustParamValue(545);
    SetAdjustParamValue(545, 50);
    const int32_t envoyA = NegotiationQuery::NegotiationAbility(*db, a.GetId());
    // The expected orders mean something only if a really is the better envoy, so the test stops
    // here when the boost doesn't outweigh his lower politics.
    ASSERT_GT(envoyA, NegotiationQuery::NegotiationAbility(*db, b->GetId()));
    const std::vector<ListItem> rows = {{b}, {&a}};
    EXPECT_EQ(SortedBy(rows, &GetOfficerColumn, 18, false)[0].record, b) << "politics outside the choice";
    {
        // Starts from a copy of the current references and changes one word, so the others keep
        // their values inside the block. The check after the block shows that the scope put the
        // flag back.
        ListReferences w = GetListReferences();
        w.listEnvoyChoiceActive = true;
        const ListReferenceScope scope(w);
        EXPECT_EQ(SortedBy(rows, &GetOfficerColumn, 18, false)[0].record, &a) << "the envoy ability";
        EXPECT_EQ(At(a, 18), (Cell{std::to_string(PersonAbility(*db, a, 3)), envoyA}));
    }
    EXPECT_FALSE(GetListReferences().listEnvoyChoiceActive);
    SetAdjustParamValue(545, saved);
}

// The cell holds the command cost divided by ten and cut towards zero: 95 gives 9, and -15 gives
// -1 where rounding down would give -2. That -1 can't be told from the key for no value, so the
// row goes last both ways.
TEST_F(OfficerSet, TacticCostsAndTheTacticColumns) {
    CPerson& p = PlainServing();
    CTactics& t = *db->GetTacticsElement().GetTactics(static_cast<uint32_t>(p.Get(PersonField::tactic)));
    t.Set(TacticsField::commandCost, 95);
    EXPECT_EQ(At(p, 151), (Cell{"9", 9}));
    t.Set(TacticsField::commandCost, -15);
    EXPECT_EQ(At(p, 151), (Cell{"-1", -1}));
    CPerson& q = PlainServing(1);
    const std::vector<ListItem> rows = {{&p}, {&q}};
    for (bool ascending : {true, false})
        EXPECT_EQ(SortedBy(rows, &GetOfficerColumn, 151, ascending)[1].record, &p) << "with the rows without a value";
    EXPECT_EQ(At(p, 24), (Cell{std::string(t.GetText(TacticsField::name)), t.Get(TacticsField::id)}));
    EXPECT_EQ(Text(p, 25), std::string(t.GetText(TacticsField::description)));
    // Written raw because 400 names no tactic. The lookup has to end in empty cells instead of
    // reading past the table.
    p.SetRaw(PersonField::tactic, 400);
    EXPECT_EQ(At(p, 24), (Cell{"", -1}));
    EXPECT_EQ(At(p, 151), (Cell{"", -1})) << "no tactic, no value";
}

// Kind 9 shows two fixed two-byte codes instead of its record's name, while kind 3 shows the name.
// The two asserts make sure that record 9 exists, so the codes aren't mistaken for the answer to a
// missing record.
TEST_F(OfficerSet, TroopKindNineShowsThePrivateGlyphs) {
    CPerson& p = PlainServing();
    p.Set(PersonField::troopType, 9);
    ASSERT_NE(db->GetHeikaElement().GetHeika(9), nullptr);
    ASSERT_EQ(db->GetHeikaElement().GetHeika(9)->Get(HeikaField::id), 9);
    EXPECT_EQ(At(p, 23), (Cell{"\xF0\xB1\xF0\xB2", 9}));
    p.Set(PersonField::troopType, 3);
    EXPECT_EQ(Text(p, 23), std::string(db->GetHeikaElement().GetHeika(3)->GetText(HeikaField::name)));
}

// --- status, posts and allegiance --------------------------------------------------------

TEST_F(OfficerSet, TheRulerAndHisBrother) {
    // Loyalty, years of service and stipend don't apply to a ruler and show the dash. His brother
    // loses loyalty and stipend in the same way but keeps his years of service, so the columns
    // don't share a single condition.
    const CPerson& ruler = RulerOf(0);
    EXPECT_EQ(At(ruler, 56), (Cell{kDash, -1}));
    EXPECT_EQ(At(ruler, 57), (Cell{kDash, -1}));
    EXPECT_EQ(At(ruler, 27), (Cell{kDash, -1}));
    EXPECT_EQ(At(ruler, 29), (Cell{SJ("君主"), 3}));
    // A brother: the same father, serving the same force.
    CPerson* brother = nullptr;
    for (int k = 0; k < 400 && !brother; ++k)
        if (PlainServing(k).GetForceId() == 0) brother = &PlainServing(k);
    ASSERT_NE(brother, nullptr);
    const int32_t father = 700;
    Person(ruler.GetId()).Set(PersonField::father, father);
    brother->Set(PersonField::father, father);
    // The common father has to count as kinship with the ruler first; without it the dashes below
    // would have some other cause.
    ASSERT_GT(GetRulerKinship(*db, brother->GetId()), 1);
    EXPECT_EQ(At(*brother, 56), (Cell{kDash, -1}));
    EXPECT_EQ(At(*brother, 27), (Cell{kDash, -1}));
    EXPECT_EQ(Key(*brother, 57), PersonYearsOfService(*db, *brother));
    EXPECT_GE(Key(*brother, 57), 1);
    EXPECT_EQ(GetPersonLoyaltyKey(*db, brother), -1);
}

// Column 56 and the loyalty key stop at 100, while column 149 and the raw key give the stored 120.
// Code that needs the true value has to use the raw one, since 100 and 120 look alike after the
// cap.
TEST_F(OfficerSet, LoyaltyIsCappedAtAHundredAndTheStoredValueShows) {
    CPerson& p = PlainServing();
    p.Set(PersonField::loyalty, 120);
    EXPECT_EQ(At(p, 56), (Cell{"100", 100}));
    EXPECT_EQ(At(p, 149), (Cell{"120", 120}));
    EXPECT_EQ(GetPersonLoyaltyKey(*db, &p), 100);
    EXPECT_EQ(GetPersonRawLoyaltyKey(&p), 120);
    p.Set(PersonField::loyalty, 100);
    EXPECT_EQ(At(p, 56), (Cell{"100", 100}));
}

// A prisoner has key 4 and a ruler key 3, yet ascending order ends with a ruler. The status column
// therefore sorts by its own rule, and its keys can't be used to foretell the order.
TEST_F(OfficerSet, PrisonersAndUndiscoveredOfficersAndTheStatusOrder) {
    const CPerson* prisoner = nullptr;
    const CPerson* undiscovered = nullptr;
    for (int id = 0; id < 1000; ++id) {
        const CPerson& p = Person(id);
        if (p.IsPrisoner() && !prisoner) prisoner = &p;
        if (p.IsUndiscovered() && !undiscovered) undiscovered = &p;
    }
    ASSERT_NE(prisoner, nullptr);
    ASSERT_NE(undiscovered, nullptr);
    EXPECT_EQ(At(*prisoner, 29), (Cell{SJ("捕虜"), 4}));
    EXPECT_EQ(At(*undiscovered, 29), (Cell{kDash, 1}));
    EXPECT_EQ(std::string(GetPersonPositionText(prisoner)), SJ("捕虜"));
    // Ascending puts rulers last; descending rulers, viceroys and governors first.
    const std::vector<ListItem> rows = OfficerRows();
    // The posts are tested from the highest down, so an officer who meets more than one test takes
    // the best rank.
    const auto rank = [](const CPerson& p) { return p.IsRuler() ? 0 : p.IsViceroy() ? 1 : p.IsGovernor() ? 2 : 3; };
    const std::vector<ListItem> up = SortedBy(rows, &GetOfficerColumn, 29, true);
    const std::vector<ListItem> down = SortedBy(rows, &GetOfficerColumn, 29, false);
    EXPECT_TRUE(static_cast<const CPerson*>(up.back().record)->IsRuler());
    EXPECT_EQ(rank(*static_cast<const CPerson*>(down.front().record)), 0);
    // Walks the descending list and wants the rank never to fall, which proves rulers, viceroys,
    // governors and then everyone else without fixing the order inside a group.
    int previous = 0;
    for (const ListItem& r : down) {
        const int k = rank(*static_cast<const CPerson*>(r.record));
        EXPECT_GE(k, previous);
        previous = k;
    }
}

TEST_F(OfficerSet, ForceOrderPutsForcesFirstThenTribesAndTheRestLastBothWays) {
    const std::vector<ListItem> rows = OfficerRows();
    // An officer belongs to the first group only if his force id is set and its record is found. A
    // set id without a record falls through to the tribe test and then to the rest.
    const auto group = [](const void* r) {
        const CPerson& p = *static_cast<const CPerson*>(r);
        return p.GetForceId() >= 0 && FindForce(p.Db(), p.GetForceId()) ? 0 : p.GetForeignForceId() >= 0 ? 1 : 2;
    };
    const std::vector<ListItem> up = SortedBy(rows, &GetOfficerColumn, 69, true);
    const std::vector<ListItem> down = SortedBy(rows, &GetOfficerColumn, 69, false);
    std::vector<int> gu, gd;
    for (const ListItem& r : up) gu.push_back(group(r.record));
    for (const ListItem& r : down) gd.push_back(group(r.record));
    EXPECT_TRUE(std::is_sorted(gu.begin(), gu.end()));
    ASSERT_NE(std::find(gu.begin(), gu.end(), 1), gu.end()) << "the world has tribe officers";
    ASSERT_NE(std::find(gu.begin(), gu.end(), 2), gu.end());
    // Descending: tribes, then forces, then the rest.
    std::vector<int> expect = gd;
    // Sorts a copy with group 1 moved in front of 0, giving the order 1, 0, 2. If the copy equals
    // the list, the list already stood in that order, for example 1, 1, 0, 0, 2.
    std::stable_sort(expect.begin(), expect.end(), [](int a, int b) { return (a == 1 ? -1 : a) < (b == 1 ? -1 : b); });
    EXPECT_EQ(gd, expect);
    EXPECT_EQ(gd.back(), 2);
}

// The expected stipend is computed by the rules and then stored, so the officer is exactly
// content: no word, key 1 and a raise of 0. Ten less gives the word for discontent, key 2 and a
// raise of 10.
TEST_F(OfficerSet, ASalaryEqualToTheExpectedOneAndTheRaise) {
    CPerson& p = PlainServing();
    int32_t expected = -1;
    ComputeDeservedStipend(*db, p, &expected, -1, 0);
    ASSERT_GE(expected, 0);
    p.Set(PersonField::stipend, expected);
    EXPECT_EQ(At(p, 98), (Cell{"", 1}));
    EXPECT_EQ(At(p, 104), (Cell{"0", 0}));
    EXPECT_EQ(At(p, 27), (Cell{std::to_string(expected), expected}));
    // Guards the subtraction, so that the stored stipend doesn't go below zero in a world where
    // little is expected.
    if (expected >= 10) {
        p.Set(PersonField::stipend, expected - 10);
        EXPECT_EQ(At(p, 98), (Cell{SJ("不満"), 2}));
        EXPECT_EQ(At(p, 104), (Cell{"10", 10}));
    }
    EXPECT_EQ(At(RulerOf(0), 98), (Cell{kDash, -1}));
}

// The ids stand on both sides of the range's edges. 1299 and 1350 lie just outside and 1349 is the
// last one inside, so an edge moved by one in either column makes them disagree.
TEST_F(OfficerSet, TheTribeColumnsNinetyTwoAndNinetyFourAgree) {
    for (int id : {0, 20, 1299, 1300, 1349, 1350})
        EXPECT_EQ(At(Person(id), 92), At(Person(id), 94)) << id;
    EXPECT_EQ(Key(Person(1349), 92), 1);
    EXPECT_EQ(Key(Person(1350), 92), 0);
}

// FirstItem serves to find an officer who owns something. The count itself is taken from the owner
// ids of the item records and then compared with the cell and the shared key.
TEST_F(OfficerSet, AnOfficersTreasuresAreCounted) {
    int32_t owned = 0;
    const CPerson* owner = nullptr;
    for (int id = 0; id < 1000 && !owner; ++id)
        if (Person(id).FirstItem()) owner = &Person(id);
    ASSERT_NE(owner, nullptr);
    for (uint32_t i = 0; i < 300; ++i)
        if (const CItem* item = db->GetItemElement().GetItem(i); item && item->GetOwnerId() == owner->GetId()) ++owned;
    EXPECT_EQ(At(*owner, 66), (Cell{std::to_string(owned), owned}));
    EXPECT_EQ(GetPersonTreasureCountKey(owner), owned);
}

// --- family and personal relations -------------------------------------------------------

TEST_F(OfficerSet, ParentsAboveFourteenTenAndUnderTheHidingRule) {
    CPerson& p = PlainServing();
    CPerson& q = PlainServing(1);
    // Id 1450 is a slot of the officer table but too high for a parent, so the cell must look like
    // that of an officer without a father.
    p.Set(PersonField::father, 1450);
    q.Set(PersonField::father, -1);
    EXPECT_EQ(At(p, 32), (Cell{"", -1}));
    const std::vector<ListItem> rows = {{&p}, {&q}, {&Person(13)}};
    // The rows hold pointers to the records, so a father set after the list was built still counts
    // in the sort.
    Person(13).Set(PersonField::father, 20);
    EXPECT_EQ(SortedBy(rows, &GetOfficerColumn, 32, true)[0].record, &Person(13));
    // The hiding rule empties the parents of an unrevealed officer, not his other ties.
    p.Set(PersonField::father, 30);
    p.Set(PersonField::mother, 31);
    p.Set(PersonField::spouses, 40, 0);
    p.Set(PersonField::liked, 41, 0);
    const ContextScope hiding(true);
    EXPECT_EQ(At(p, 32), (Cell{"", -1}));
    EXPECT_EQ(At(p, 33), (Cell{"", -1}));
    EXPECT_EQ(At(p, 35), (Cell{FullName(&Person(40)), 40}));
    EXPECT_EQ(At(p, 41), (Cell{FullName(&Person(41)), 41}));
    // The bloodline keeps its key while the parents are hidden. Code that hides family ties has to
    // treat the columns one by one.
    EXPECT_EQ(Key(p, 31), p.Get(PersonField::bloodline));
    RevealPerson(p.GetId());
    EXPECT_EQ(At(p, 32), (Cell{FullName(&Person(30)), 30}));
}

// Sorting by father puts officers with the same father next to each other, because the key is the
// father's id. Those without one have -1 and form the tail in both directions.
TEST_F(OfficerSet, SiblingsGroupByTheirFathersIds) {
    const std::vector<ListItem> rows = OfficerRows();
    for (bool ascending : {true, false}) {
        const std::vector<int32_t> keys = KeysSorted(32, ascending, rows);
        const auto firstNone = std::find(keys.begin(), keys.end(), -1);
        ASSERT_NE(firstNone, keys.begin());
        EXPECT_TRUE(std::all_of(firstNone, keys.end(), [](int32_t k) { return k == -1; })) << "no father last";
        if (ascending) {
            EXPECT_TRUE(std::is_sorted(keys.begin(), firstNone));
        } else {
            // The reverse iterators first step over the trailing -1 keys and then read towards the
            // front, where the keys must rise. With 30, 20, 20, -1, -1 two are skipped and 20, 20,
            // 30 is checked.
            EXPECT_TRUE(std::is_sorted(keys.rbegin() + (keys.end() - firstNone), keys.rend()));
        }
    }
}

// A sworn group is named by its head's id, so the head carries his own id in the field and column
// 39 shows his own name. Without a group the field is -1.
TEST_F(OfficerSet, AGroupHeadAndTheSpouseColumns) {
    CPerson& head = PlainServing();
    head.Set(PersonField::swornGroup, head.GetId());
    EXPECT_EQ(At(head, 39), (Cell{FullName(&head), head.GetId()}));
    EXPECT_EQ(At(head, 88), (Cell{kMark, 1}));
    EXPECT_EQ(At(head, 89), (Cell{kMark, 1}));
    head.Set(PersonField::swornGroup, -1);
    EXPECT_EQ(At(head, 39), (Cell{"", -1}));
    EXPECT_EQ(At(head, 89), (Cell{kCross, 0}));
    // Spouses in slots 1 and 3.
    head.Set(PersonField::spouses, 50, 0);
    head.Set(PersonField::spouses, -1, 1);
    head.Set(PersonField::spouses, 52, 2);
    EXPECT_EQ(Text(head, 38), std::string(FullName(&Person(50))) + "  " + FullName(&Person(52)));
    EXPECT_EQ(At(head, 34), (Cell{"2", 2}));
    EXPECT_EQ(At(head, 36), (Cell{"", -1}));
    // The key adds up the three slots, the empty one included: 50 - 1 + 52 = 101. It isn't a
    // spouse count, so the order of this column can't be read from its keys.
    EXPECT_EQ(Key(head, 38), 50 - 1 + 52);
    EXPECT_EQ(At(head, 90), (Cell{kMark, 1}));
}

// Ascending puts the most spouses first and descending the fewest, but the two officers without a
// spouse stay last in both. Descending is therefore not the reverse of ascending, and the equal
// rows keep the order they came in.
TEST_F(OfficerSet, TheSpouseCountOrder) {
    CPerson& two = PlainServing(0);
    CPerson& one = PlainServing(1);
    CPerson& none1 = PlainServing(2);
    CPerson& none2 = PlainServing(3);
    // Clears the three slots of all four officers, since spouses the world gave them would change
    // the counts.
    for (CPerson* p : {&two, &one, &none1, &none2})
        for (int i = 0; i < 3; ++i) p->Set(PersonField::spouses, -1, i);
    two.Set(PersonField::spouses, 60, 0);
    two.Set(PersonField::spouses, 61, 1);
    one.Set(PersonField::spouses, 62, 0);
    const std::vector<ListItem> rows = {{&none1}, {&one}, {&none2}, {&two}};
    EXPECT_EQ(Records(SortedBy(rows, &GetOfficerColumn, 38, true)),
              (std::vector<const void*>{&two, &one, &none1, &none2}));
    EXPECT_EQ(Records(SortedBy(rows, &GetOfficerColumn, 38, false)),
              (std::vector<const void*>{&one, &two, &none1, &none2}))
        << "fewer first, those without a spouse last and equal";
}

// A stored -1 is a real compatibility here, shown as "-1" and sorted before 0, unlike the columns
// where -1 sends a row to the end.
TEST_F(OfficerSet, CompatibilityMinusOneBeforeZero) {
    CPerson& a = PlainServing(0);
    CPerson& b = PlainServing(1);
    a.Set(PersonField::compatibility, 0);
    b.SetRaw(PersonField::compatibility, 511);  // -1 in nine signed bits
    EXPECT_EQ(At(b, 30), (Cell{"-1", -1}));
    const std::vector<ListItem> rows = {{&a}, {&b}};
    EXPECT_EQ(SortedBy(rows, &GetOfficerColumn, 30, true)[0].record, &b);
}

// --- commands, units, secret plans and dialog words ---------------------------------------

TEST_F(OfficerSet, AnArmyOfficerAndAnOfficerWithoutACommand) {
    // An officer without a command has the dash and -1 in the command, target and turns columns,
    // and column 105 gives him empty text with -1.
    CPerson& idle = PlainServing(0);
    EXPECT_EQ(At(idle, 99), (Cell{kDash, -1}));
    EXPECT_EQ(At(idle, 100), (Cell{kDash, -1}));
    EXPECT_EQ(At(idle, 101), (Cell{kDash, -1}));
    CPerson& soldier = PlainServing(1);
    CGunzei* army = nullptr;
    uint32_t slot = 0;
    for (; slot < 42 && !army; ++slot)
        if (CGunzei* g = db->GetGunzeiElement().GetGunzei(slot); g && g->IsFree()) army = g;
    ASSERT_NE(army, nullptr);
    army->Set(GunzeiField::leaderId, soldier.GetId());
    army->Set(GunzeiField::targetCityId, 5);
    // The officer's location is what ties him to the army. His command, its target and the mark
    // are then found through the army record and not through a field of his own.
    soldier.SetLocationArmy(army->GetIndex());
    EXPECT_EQ(At(soldier, 99), (Cell{SJ("出陣"), 14}));
    EXPECT_EQ(At(soldier, 100), (Cell{GetRecordName(City(5)), 2 * 65535 + 5}));
    // The target key joins the kind and the id as kind * 65535 + id. City 5 is kind 2 and gives
    // 131075; an officer as target is kind 3, so city targets sort before officer targets.
    EXPECT_EQ(At(soldier, 101), (Cell{kDash, -1}));
    EXPECT_EQ(At(soldier, 105), (Cell{kMark, 1}));
    EXPECT_EQ(At(soldier, 93), (Cell{kMark, 1}));
    EXPECT_EQ(At(idle, 105), (Cell{"", -1}));
}

TEST_F(OfficerSet, CommandsOfActionUnitsNameTheirTargets) {
    CPerson& mover = PlainServing(0);
    CPerson& recruiter = PlainServing(1);
    // Two unit slots no officer stands in.
    std::vector<uint32_t> free;
    // Searches down from slot 1299 for units that no valid officer's location points to. A
    // location stores unit u as 256 + u, so unit 1299 would appear as 1555. Using an occupied slot
    // would change another officer's command too.
    for (uint32_t u = 1299; u > 0 && free.size() < 2; --u) {
        bool used = false;
        for (const ListItem& r : OfficerRows())
            used = used || static_cast<const CPerson*>(r.record)->Get(PersonField::location) == static_cast<int32_t>(256 + u);
        if (!used) free.push_back(u);
    }
    ASSERT_EQ(free.size(), 2u);
    CActionUnit& move = *db->GetActionUnitElement().GetActionUnit(free[0]);
    move.Set(ActionUnitField::command, kCommandMove);
    move.Set(ActionUnitField::target, 7);
    move.Set(ActionUnitField::turnsLeft, 3);
    mover.SetLocationActionUnit(static_cast<int32_t>(free[0]));
    EXPECT_EQ(At(mover, 99), (Cell{GetOfficerCommandName(kCommandMove), kCommandMove}));
    EXPECT_EQ(At(mover, 100), (Cell{GetRecordName(City(7)), 2 * 65535 + 7}));
    EXPECT_EQ(At(mover, 101), (Cell{"3", 3}));
    CActionUnit& recruit = *db->GetActionUnitElement().GetActionUnit(free[1]);
    recruit.Set(ActionUnitField::command, kCommandRecruit);
    recruit.Set(ActionUnitField::target, mover.GetId());
    recruit.Set(ActionUnitField::turnsLeft, 2);
    recruiter.SetLocationActionUnit(static_cast<int32_t>(free[1]));
    EXPECT_EQ(At(recruiter, 100), (Cell{FullName(&mover), 3 * 65535 + mover.GetId()}));
    // The unit has two turns set, yet the cell shows the dash, so the turns column depends on the
    // command and not just on the counter.
    EXPECT_EQ(At(recruiter, 101), (Cell{kDash, -1})) << "a recruitment has no end in turns";
    OfficerCommandInfo info;
    // An officer id outside the table makes the query return false and leaves command at -1, so a
    // caller that reads the result anyway finds no command.
    EXPECT_FALSE(GetOfficerCommandInfo(*db, 1600, &info));
    EXPECT_EQ(info.command, -1);
}

// The march column depends on the summon dialog's target city. Without one the rows are empty with
// -1; with one the key is the number of turns, or -1 where the march query gives a negative
// answer.
TEST_F(OfficerSet, OutsideTheSummonDialogTheMarchColumnIsEmpty) {
    for (const ListItem& r : OfficerRows()) ASSERT_EQ(CellOf(GetOfficerColumn(103), r.record), (Cell{"", -1}));
    CPerson& p = PlainServing();
    ListReferences w = GetListReferences();
    // Picks a city other than the officer's own: city 0, or city 1 if he is in city 0.
    w.listSummonTargetCity = p.GetCityId() == 0 ? 1 : 0;
    {
        const ListReferenceScope scope(w);
        const int32_t turns = MarchTurnsBetweenCities(*db, p.GetCityId(), w.listSummonTargetCity);
        EXPECT_EQ(Key(p, 103), turns >= 0 ? turns : -1);
    }
    w.listSummonTargetCity = 77;
    const ListReferenceScope scope(w);
    EXPECT_EQ(At(p, 103), (Cell{"", -1})) << "a target that names no city";
}

// A band names the lower edge of its ten: 85 and 89 both read as 80 or more, and 90 and 100 share
// the top band. Negative chances read 0%, except -1, which means there is no chance to show and
// gives the dash.
TEST_F(OfficerSet, RecruitmentBands) {
    struct Case {
        int32_t chance;
        const char* band;
    };
    const Case cases[] = {{-1, SJ("－")},       {-20, "0%"},          {0, "0%"},            {5, SJ("10%未満")},
                          {10, SJ("10%以上")},  {85, SJ("80%以上")},  {89, SJ("80%以上")},  {90, SJ("90%以上")},
                          {100, SJ("90%以上")}};
    for (const Case& c : cases) EXPECT_STREQ(GetRecruitBandText(c.chance), c.band) << c.chance;
    CPerson& target = PlainServing(1);
    EXPECT_EQ(At(target, 85), (Cell{kDash, -1})) << "no recruiter";
    ListReferences w = GetListReferences();
    w.listRecruiter = RulerOf(1).GetId();
    {
        const ListReferenceScope scope(w);
        const int32_t chance = Key(target, 85);
        EXPECT_GE(chance, 0);
        EXPECT_LE(chance, 100);
        // The exact chance is in the key alone, and the text is the band of that key. Officers
        // with the same text can therefore still sort apart.
        EXPECT_EQ(Text(target, 85), GetRecruitBandText(chance));
    }
    w.listRecruiter = 1600;
    const ListReferenceScope scope(w);
    EXPECT_EQ(At(target, 85), (Cell{kDash, -1})) << "a recruiter who names no record";
}

// Plan columns start at 177, so plan 0 is column 177 and plan 1 is 178. A held plan normally gives
// the private glyph with key 1; skill 18, being a ruler or a user-made officer screen raises it to
// the circle with key 2.
TEST_F(OfficerSet, PlanZeroByHolder) {
    CPerson& other = PlainServing();
    for (int i = 0; i < 5; ++i) other.Set(PersonField::hisaku, -1, i);
    other.Set(PersonField::hisaku, 0, 0);
    // Clears the 20 skills first, so that skill 18 is the one thing that changes between the two
    // checks.
    for (int k = 0; k < 20; ++k) other.SetSkill(k, 0);
    EXPECT_EQ(At(other, 177), (Cell{"\xF0\xB3", 1}));
    other.SetSkill(18, 1);
    EXPECT_EQ(At(other, 177), (Cell{kMark, 2})) << "skill 18";
    other.SetSkill(18, 0);
    CPerson& ruler = Person(RulerOf(0).GetId());
    ruler.Set(PersonField::hisaku, 0, 0);
    EXPECT_EQ(At(ruler, 177), (Cell{kMark, 2}));
    {
        const ContextScope made(false, true);
        EXPECT_EQ(At(other, 177), (Cell{kMark, 2})) << "a user-made officer screen";
    }
    EXPECT_EQ(At(other, 178), (Cell{"", 0})) << "plan 1 not held";
}

// Column 173 joins the plans with their costs for this officer, but its key uses the base costs
// plus 256 for each plan: 40 + 256 + 5 + 256 = 557. Two plans therefore weigh more than one unless
// the base costs differ widely.
TEST_F(OfficerSet, ConsumablePlansInSlotsTwoAndFour) {
    CPerson& p = PlainServing();
    for (int i = 0; i < 5; ++i) p.Set(PersonField::hisaku, -1, i);
    CHisaku& a = *db->GetHisakuElement().GetHisaku(3);
    CHisaku& b = *db->GetHisakuElement().GetHisaku(8);
    a.Set(HisakuField::hisakuCategory, 2);
    b.Set(HisakuField::hisakuCategory, 2);
    a.Set(HisakuField::baseCost, 40);
    b.Set(HisakuField::baseCost, 5);
    p.Set(PersonField::hisaku, 3, 1);
    p.Set(PersonField::hisaku, 8, 3);
    char expect[256];
    std::snprintf(expect, sizeof expect, "%s(%3d)  %s(%3d)", std::string(a.GetText(HisakuField::name)).c_str(),
                  GetHisakuCost(*db, p, 3), std::string(b.GetText(HisakuField::name)).c_str(), GetHisakuCost(*db, p, 8));
    EXPECT_EQ(At(p, 173), (Cell{expect, 40 + 256 + 5 + 256}));
    EXPECT_EQ(At(p, 156), (Cell{"2", 2}));
    // Columns 157 and 158 show the first two slots as they are stored. A gap stays a gap, and the
    // plan in the second slot doesn't move forward.
    EXPECT_EQ(At(p, 157), (Cell{"", -1}));
    EXPECT_EQ(At(p, 158), (Cell{std::string(a.GetText(HisakuField::name)), 3}));
    for (int i = 0; i < 5; ++i) p.Set(PersonField::hisaku, -1, i);
    EXPECT_EQ(At(p, 173), (Cell{"", -1}));
}

// The text is the months since the capture, 40 - 26 = 14, but the key is the stored month 26.
// Earlier captures thus have lower keys and longer times shown.
TEST_F(OfficerSet, CapturedFourteenMonthsAgo) {
    CPerson& p = PlainServing();
    db->SetProgress(ProgressField::monthCounter, 40);
    p.Set(PersonField::statusMonth, 26);
    EXPECT_EQ(At(p, 152), (Cell{"14", 26}));
    p.SetRaw(PersonField::statusMonth, 0xFFFF);  // never captured
    EXPECT_EQ(At(p, 152), (Cell{"", -1}));
}

// The members of a sortie and its staff officer have separate columns, so the staff officer isn't
// marked in column 170. Slots without an officer hold -1 and must not match anybody, officer 0
// included.
TEST_F(OfficerSet, SortieBlocksAndTheStaffOfficer) {
    CPerson& p = PlainServing();
    CPerson& staff = PlainServing(1);
    EXPECT_EQ(At(p, 170), (Cell{"", 0}));
    ListReferences w = GetListReferences();
    w.listSortieMembers[1].present = true;
    w.listSortieMembers[1].officers[4] = p.GetId();
    w.listSortieMembers[1].staff = staff.GetId();
    {
        const ListReferenceScope scope(w);
        EXPECT_EQ(At(p, 170), (Cell{kMark, 1}));
        EXPECT_EQ(At(staff, 171), (Cell{kMark, 1})) << "the second block when the first is not used";
        EXPECT_EQ(At(staff, 170), (Cell{"", 0}));
    }
    // Once the first block is present it supplies the staff officer, even with none named. The
    // second block's staff officer then loses his mark, though that block is unchanged.
    w.listSortieMembers[0].present = true;  // six empty slots and no staff officer
    const ListReferenceScope scope(w);
    EXPECT_EQ(At(staff, 171), (Cell{"", 0}));
    EXPECT_EQ(At(Person(0), 170), (Cell{"", 0})) << "ids of -1 name nobody";
}

// Outside the talks both columns are empty. During them a force that can't be found leaves the old
// relation readable, 30, with a dash for the new one and key -1, instead of making the whole cell
// empty.
TEST_F(OfficerSet, PrisonerTalksOutsideAndWithMissingForces) {
    CPerson& p = PlainServing();
    EXPECT_EQ(At(p, 146), (Cell{"", -1}));
    EXPECT_EQ(At(p, 147), (Cell{"", -1}));
    ListReferences w = GetListReferences();
    w.prisonerTalks.active = true;
    w.prisonerTalks.relation = 30;
    w.prisonerTalks.forceA = 39;  // no such force
    w.prisonerTalks.forceB = 0;
    w.prisonerTalks.envoy = RulerOf(0).GetId();
    const ListReferenceScope scope(w);
    EXPECT_EQ(At(p, 146), (Cell{CRingStringBuffer::Format(SJ("%d→－"), 30), -1}));
    EXPECT_EQ(At(p, 147), (Cell{kDash, -1}));
}

// The threshold is set to 70, so intelligence 1 has no grade and 100 has at least one. Grade 0
// gives an empty cell with -1, not a bonus of 0. The parameter is put back at the end because it
// isn't part of the world.
TEST_F(OfficerSet, StaffEffectByIntelligenceGrade) {
    CPerson& p = PlainServing();
    const int32_t saved = GetAdjustParamValue(1147);
    SetAdjustParamValue(1147, 70);  // the intelligence below which an officer has no grade
    p.Set(PersonField::intelligence, 100);
    const int32_t grade = p.GetIntelligenceGrade();
    ASSERT_GE(grade, 1);
    EXPECT_EQ(At(p, 172), (Cell{std::string(SJ("統率 +")) + std::to_string(grade), grade}));
    p.Set(PersonField::intelligence, 1);
    EXPECT_EQ(p.GetIntelligenceGrade(), 0);
    EXPECT_EQ(At(p, 172), (Cell{"", -1}));
    SetAdjustParamValue(1147, saved);
}

// --- damaged records and the hiding rules by id --------------------------------------------

TEST_F(OfficerSet, DamagedFieldsGiveTheNoneValues) {
    CPerson& p = PlainServing();
    // One damaged field with the raw bits to store, the slot for fields that have several, and the
    // columns that must then show no value.
    struct Case {
        const FieldSpec* field;
        uint32_t raw;
        int index;
        std::vector<int32_t> columns;
    };
    const Case cases[] = {
        {&PersonField::father, 2000, 0, {32}},
        {&PersonField::mother, 4000, 0, {33}},
        {&PersonField::bloodline, 1600, 0, {31}},
        {&PersonField::spouses, 5000, 1, {36}},
        {&PersonField::liked, 0x7FFFFFFF, 4, {45}},
        {&PersonField::disliked, 0xFFFFF000, 0, {47}},
        {&PersonField::swornGroup, 1700, 0, {39, 109}},
        {&PersonField::courtRank, 200, 0, {28, 95}},
        {&PersonField::tactic, 300, 0, {24, 25, 151}},
        {&PersonField::troopType, 100, 0, {23, 168, 176}},
        {&PersonField::house, 900, 0, {60}},
        {&PersonField::district, 100, 0, {58}},
        {&PersonField::location, 3000, 0, {59, 97}},
        {&PersonField::hisaku, 70, 2, {159}},
        {&PersonField::voice, 100, 0, {52, 53}},
        {&PersonField::refusedForce, 90, 0, {62}},
    };
    for (const Case& c : cases) {
        // Keeps the old value as raw bits, so that it can go back through SetRaw. Restoring it
        // before the next case means a wrong cell can be blamed on one field.
        const uint32_t saved = static_cast<uint32_t>(p.Get(*c.field, c.index));
        p.SetRaw(*c.field, c.raw, c.index);
        for (int32_t column : c.columns) {
            const Cell cell = At(p, column);
            // Some of these columns answer with empty text and others with the dash, and both are
            // accepted. The key has no such freedom: it has to be -1.
            EXPECT_TRUE(cell.text.empty() || cell.text == kDash) << c.field->name << " column " << column;
            EXPECT_EQ(cell.key, -1) << c.field->name << " column " << column;
        }
        p.SetRaw(*c.field, saved, c.index);
    }
    // A plan id above 59 in a slot is no plan: it counts as a slot in use but names nothing.
    EXPECT_EQ(GetPersonVoiceKey(&p), p.Get(PersonField::voice));
}

TEST_F(OfficerSet, TheDashAndHidingRulesByIdAndStatus) {
    struct Case {
        int32_t id;
        bool dash;  // status 6 or 1300-1349
    };
    // Gives 1299 an ordinary status, so that his id alone decides. He lies just below the tribe
    // range and must not show the dash.
    Person(1299).Set(PersonField::status, 3);
    const Case cases[] = {{1299, false}, {1300, true}, {1349, true}, {1350, false}};
    for (const Case& c : cases) {
        CPerson& p = Person(c.id);
        // A blank slot gets a name before its cells are read, since 1349 and 1350 may hold no
        // officer.
        if (!p.IsValid()) p.SetText(PersonField::familyName, "A");
        EXPECT_EQ(Key(p, 15) == -1 && Text(p, 15) == kDash, c.dash) << c.id;
    }
    CPerson& gone = PlainServing();
    gone.Set(PersonField::status, 6);
    EXPECT_EQ(At(gone, 15), (Cell{kDash, -1}));
    EXPECT_EQ(At(gone, 25), (Cell{"", -1}));
    // Unrevealed officers of each revealed block show the empty text under the hiding rule.
    for (int32_t id : {20, 850, 1200}) {
        CPerson& p = Person(id);
        p.SetText(PersonField::familyName, "A");
        p.Set(PersonField::status, 2);
        p.Set(PersonField::leadership, 50);
    }
    const ContextScope hiding(true);
    for (int32_t id : {20, 850, 1200}) {
        CPerson& p = Person(id);
        EXPECT_EQ(At(p, 15), (Cell{"", -1})) << id;
        RevealPerson(id);
        EXPECT_EQ(Key(p, 15), PersonAbility(*db, p, 0)) << id;
    }
    EXPECT_EQ(At(Person(950), 15).key, -1) << "900-1149 are never revealed";
    EXPECT_EQ(At(Person(1300), 15), (Cell{kDash, -1})) << "the dash rule comes first";
}

// --- sorting -----------------------------------------------------------------------------

// The same column with its row values taken away: the sort falls back on the comparators.
const ColumnDescriptor* OfficerComparatorsOnly(int32_t column) {
    // One shared copy serves all calls, so a returned descriptor is good only until the next call.
    // That is enough for a sort working with a single column, but two columns from here can't be
    // held together.
    static ColumnDescriptor copy;
    const ColumnDescriptor* d = GetOfficerColumn(column);
    if (!d) return nullptr;
    copy = *d;
    copy.sortValue = nullptr;
    copy.valueOrder = nullptr;
    return &copy;
}

// Adds a comparison of the two sorting paths, so that a column's row values can't drift away from
// its comparators unnoticed.
class OfficerSorts : public OfficerSet {
protected:
    // Sorts the same rows both ways for each column and direction. Positions must match exactly,
    // so rows that compare equal have to come out in the same order as well.
    void ExpectBothSortsAgree(const std::vector<ListItem>& plain) {
        std::vector<ListItem> rows;
        // Stores the row's starting position in its second field. The number has to travel with
        // the record; a sort that moved records without the rest of the item would be noticed.
        for (const ListItem& r : plain) rows.push_back({r.record, static_cast<int32_t>(rows.size()), 0});
        for (int32_t c = 0; c < kOfficerColumnCount; ++c)
            for (bool ascending : {true, false}) {
                const std::vector<ListItem> a = SortedBy(rows, &GetOfficerColumn, c, ascending);
                const std::vector<ListItem> b = SortedBy(rows, &OfficerComparatorsOnly, c, ascending);
                const bool same = std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const ListItem& x, const ListItem& y) {
                    return x.record == y.record && x.enabled == y.enabled;
                });
                EXPECT_TRUE(same) << "column " << c << (ascending ? " ascending" : " descending");
            }
    }
};

TEST_F(OfficerSorts, RowValuesEqualComparatorsOnTheCommandWorld) {
    const ContextScope hiding(true);  // unrevealed officers in the rows
    // Reveals every third officer below 400, so that rows with a value and hidden rows lie mixed
    // before the sort.
    for (int id = 0; id < 400; id += 3) RevealPerson(id);
    ExpectBothSortsAgree(OfficerRows());
}

TEST_F(OfficerSorts, RowValuesEqualComparatorsOnTheWorldOfThirteenHundredOfficers) {
    WorldOptions o = CommandWorldOptions();
    o.officerCount = 1300;
    // Replaces the world made in SetUp, so the rows have to be gathered after this call and not
    // before.
    Build(o);
    std::vector<ListItem> rows = OfficerRows();
    EXPECT_GE(rows.size(), 1300u);
    ExpectBothSortsAgree(rows);
}

// Sorts the 1500 slots in place, blank ones included, so each column starts from the order the
// last one left. Even columns go up and odd ones down, and an empty list goes through the same
// calls.
TEST_F(OfficerSorts, EverySlotAndNoRowsSort) {
    std::vector<ListItem> all = OfficerRows(true);
    ASSERT_EQ(all.size(), 1500u);
    std::vector<ListItem> none;
    for (int32_t c = 0; c < kOfficerColumnCount; ++c) {
        SortListByCallback(all, c, &GetOfficerColumn, c % 2 == 0);
        EXPECT_EQ(all.size(), 1500u) << c;
        SortListByCallback(none, c, &GetOfficerColumn, true);
        EXPECT_TRUE(none.empty());
    }
}

TEST_F(OfficerSorts, HiddenAndUnrevealedOfficersStayLastBothWays) {
    const ContextScope hiding(true);
    for (int id = 0; id < 400; id += 2) RevealPerson(id);
    // Officer 30 has an even id and was just revealed, so he is hidden by his status alone. He
    // tests the dash rule without the hiding rule.
    Person(30).Set(PersonField::status, 6);
    const std::vector<ListItem> rows = OfficerRows();
    // The columns of the hiding rule, the dash rule or both whose rows without a value
    // stay last both ways: the hidden rows have no value there.
    struct Rule {
        int32_t first, last;
        bool dash, hide;
    };
    // Each range names the rules that can empty it. Sex and the parents follow the hiding rule
    // alone, so an officer who is hidden by status but revealed still has his values there.
    const Rule rules[] = {{10, 10, false, true},  {15, 25, true, true}, {32, 33, false, true},
                          {116, 145, true, true}, {151, 151, true, true}};
    for (const Rule& rule : rules)
        for (int32_t c = rule.first; c <= rule.last; ++c)
            for (bool ascending : {true, false}) {
                const std::vector<ListItem> sorted = SortedBy(rows, &GetOfficerColumn, c, ascending);
                bool seenNone = false;
                int hidden = 0;
                for (const ListItem& r : sorted) {
                    const CPerson& p = *static_cast<const CPerson*>(r.record);
                    const int32_t key = ColumnKey(GetOfficerColumn(c), &p);
                    if ((rule.dash && IsPersonHiddenInLists(&p)) || (rule.hide && !IsPersonRevealed(p.GetId()))) {
                        ++hidden;
                        EXPECT_EQ(key, -1) << "column " << c << " officer " << p.GetId();
                    }
                    // Once a row without a value has been met, a later row with one breaks the
                    // order. The first such row is reported and the loop is left, which gives one
                    // message instead of one for each row behind it.
                    if (key < 0) seenNone = true;
                    else if (seenNone) {
                        ADD_FAILURE() << "column " << c << (ascending ? " ascending" : " descending") << ": officer "
                                      << p.GetId() << " after a row without a value";
                        break;
                    }
                }
                // Makes sure that hidden rows were really among those checked; without them the
                // order test would pass and prove nothing.
                EXPECT_GT(hidden, 0) << c;
            }
}

// --- the world of 1300 officers ---------------------------------------------------------

TEST_F(OfficerSet, TheWorldBuilderFillsThirteenHundredOfficersAndKeepsTheStandardWorld) {
    // The standard world's state as before the larger worlds (with the recollection kinds
    // 1-25 the world writes: their codes, importance, portraits and pictures, the name parts
    // of new talents drawn from the world's invented characters, the battle plans of the
    // plan table and the ones its officers know, and the skills', secret plans', city types',
    // kingdoms', tactics', techniques', ranks' and city technologies' own names and readings,
    // officers' names and readings that no two of them share, stipends near what the
    // officers' merits earn, the rulers' ranks of their province seats, the officers who
    // only speak (1350-1353, 1356-1359) outside the tribes with the tribes' rulers and
    // heirs beside them, barracks that raise a garrison slowly, and each secret plan's own
    // description with the city types' incomes and descriptions as their names say).
    Build(StandardWorldOptions());
    // Sixteen hexadecimal digits and the terminator fill the 17 bytes.
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(StateHash(*db)));
    // The hash stands for the standard world's state as a whole, so a changed value in what the
    // builder writes shows up here. A deliberate change of that world needs a new string; a change
    // meant for the larger worlds must leave it alone.
    EXPECT_STREQ(hash, "9323eb75e4fe5bf3");
    WorldOptions o = StandardWorldOptions();
    o.officerCount = 1300;
    Build(o);
    int32_t valid = 0;
    for (int id = 0; id < 1300; ++id) valid += Person(id).IsValid() ? 1 : 0;
    EXPECT_EQ(valid, 1300);
    EXPECT_TRUE(Person(1299).IsValid());
    EXPECT_NE(Person(1000).GetStatus(), static_cast<int32_t>(PersonStatus::None));
    // User-made officers' sworn brothers.
    CPerson& head = Person(1000);
    CPerson& younger = Person(1001);
    // Both carry the head's id as their group. Asked for a sworn brother, the younger gets the
    // head, 1000, and the head gets the other member, 1001, and not himself.
    head.Set(PersonField::swornGroup, 1000);
    younger.Set(PersonField::swornGroup, 1000);
    EXPECT_EQ(GetSwornBrotherId(younger), 1000);
    EXPECT_EQ(GetSwornBrotherId(head), 1001);
    EXPECT_EQ(At(head, 109), (Cell{FullName(&younger), 1001}));
}

}  // namespace
