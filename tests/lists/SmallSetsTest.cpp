// The six small sets over the command world: petitions, court ranks, facility results,
// skills, tactics and techniques; their cells as (text, key), their orders, the
// per-city result totals, the court-rank holder table built once per pass, the
// information window's page 0 of one opening, and the message letters R, X, L and T.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/records/House.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "frame/text/SjisTexts.h"
#include "graphics/text/EnumNames.h"
#include "graphics/messages/MessageRequest.h"
#include "graphics/messages/MessageTemplate.h"
#include "lists/ColumnPageModel.h"
#include "lists/ListRegistry.h"
#include "lists/MessageColumns.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/MilitaryColumns.h"
#include "lists/columns/PetitionColumns.h"
#include "lists/columns/RankColumns.h"
#include "lists/columns/ResultColumns.h"
#include "rules/core/SharedQueries.h"
#include "tests/lists/ListsWorld.h"

namespace {

using namespace liststest;

// The format must take a string first and an int second, since the arguments are passed in that
// order. snprintf cuts the result at 127 bytes plus the terminator.
std::string FormatOne(const char* format, const char* text, int value) {
    char out[128];
    std::snprintf(out, sizeof out, format, text, value);
    return out;
}
std::string ExpandTags(const std::string& tmpl, const MessageRequest& r) {
    char out[512] = {};
    // The capacity passed is one less than the zeroed buffer, so a terminator remains after the
    // longest expansion. The string is then built from the returned length and not by searching
    // for that terminator.
    const std::size_t n = ExpandMessageTemplate(tmpl, r, out, sizeof out - 1);
    return std::string(out, n);
}

class SmallSets : public ListsWorld {
protected:
    // A new command world is built for each test, so tests may write freely into its records
    // without affecting one another.
    void SetUp() override { Build(CommandWorldOptions()); }
    void TearDown() override {
        // These three settings are set through free functions and are not part of the world, so
        // rebuilding the world would not reset them. Several tests begin by expecting empty cells
        // "without a force", which holds only if the test before put -1 back.
        SetRankListReferenceForce(-1);
        SetTechniqueListForce(-1);
        // The tactics test installs a source that reads its own static copy of a record. Removing
        // it here keeps later tests from comparing their tactics with that copy.
        SetTacticBaseRecordSource(nullptr);
        ListsWorld::TearDown();
    }
    // These accessors return references into the world's own records, so a Set made through them
    // is seen by the column functions and by rows already collected. They dereference the
    // element's pointer unchecked, so the index must name an existing record.
    CPetition& Petition(int i) { return *db->GetPetitionElement().GetPetition(static_cast<uint32_t>(i)); }
    CRank& Rank(int i) { return *db->GetRankElement().GetRank(static_cast<uint32_t>(i)); }
    CSkill& Skill(int i) { return *db->GetSkillElement().GetSkill(static_cast<uint32_t>(i)); }
    CTactics& Tactic(int i) { return *db->GetTacticsElement().GetTactics(static_cast<uint32_t>(i)); }
    CTechnology& Technique(int i) { return *db->GetTechnologyElement().GetTechnology(static_cast<uint32_t>(i)); }
    CResult& Result(int i) { return *db->GetResultElement().GetResult(static_cast<uint32_t>(i)); }
    // The 82 ranks have ids 0 to 81, and several expectations below depend on that: 81 is the last
    // rank, and the tail of eleven rows is counted from a list of this length.
    std::vector<ListItem> RankRows() { return AllRows(db->GetRankElement(), 82); }
    // The ids of the rows, in order.
    template <class R, class Id>
    static std::vector<int32_t> Ids(const std::vector<ListItem>& rows, Id id) {
        // The cast is unchecked, so R must be the record type the rows really point to. The ids
        // come out in row order, which lets a sort be checked by comparing plain vectors.
        std::vector<int32_t> out;
        for (const ListItem& r : rows) out.push_back(id(*static_cast<const R*>(r.record)));
        return out;
    }
    // A ruler's rank: the force's ruler gets the rank.
    void GiveRulerRank(int force, int rank) { Person(Force(force).Get(ForceField::ruler)).Set(PersonField::courtRank, rank); }
};

// --- petitions ---------------------------------------------------------------------------------

TEST_F(SmallSets, PetitionCells) {
    // The field spans bits 0 to 16, both included. Seventeen signed bits hold -65536 to 65535,
    // which is why a food cost of 60000 fits further down.
    constexpr FieldSpec kFood = Bits(10, 0, 16).Signed().Range(-65536, 65535);
    CPetition& p = Petition(3);
    // Column 4 shows either cost, so the gold cost is cleared first to let the food cost of 250
    // appear there.
    p.Set(PetitionField::petitionCost, 0);
    p.Set(kFood, 250);
    p.Set(PetitionField::injuryRisk, 2);
    p.Set(PetitionField::raisedAbility, 1);
    p.Set(PetitionField::raiseAmount, 4);
    p.Set(PetitionField::learnedSkill, 7);
    p.Set(PetitionField::fameGain, 12);
    p.Set(PetitionField::requiredAbility, 2);
    p.Set(PetitionField::requiredValue, 70);
    struct Case {
        int32_t column;
        Cell cell;
    };
    // Columns 5 and 6 pack two values into one key, with the ability in the high part. Raising
    // ability 1 by 4 gives 1 * 256 + 255 - 4 = 507, so within one ability a larger raise has the
    // smaller key. Requiring 70 of ability 2 gives 2 * 256 + 70 = 582, so there the larger value
    // has the larger key.
    const Case cases[] = {
        {0, {GetRecordName(p), 3}},
        {1, {SJ("かなり高い"), 2}},
        {2, {GetRecordName(Skill(7)), 7}},
        {3, {"+12", 12}},
        {4, {std::string(SJ("兵糧")) + "250", 250}},
        {5, {std::string(SJ("武力")) + SJ("＋") + "4", 1 * 256 + 255 - 4}},
        {6, {std::string(SJ("知力")) + "70", 2 * 256 + 70}},
        {7, {SJ("○"), 1}},
        {8, {"3", 3}},
    };
    // The column number is streamed after the check, so a failure inside the loop tells which case
    // it came from.
    for (const Case& c : cases) EXPECT_EQ(CellOf(GetPetitionColumn(c.column), &p), c.cell) << c.column;
    // Nothing to show: no skill, no fame, no gain, no requirement, a risk of 3.
    p.Set(PetitionField::learnedSkill, -1);
    p.Set(PetitionField::fameGain, 0);
    p.Set(PetitionField::raiseAmount, 0);
    p.Set(PetitionField::requiredAbility, -1);
    p.Set(PetitionField::injuryRisk, 3);
    p.Set(kFood, 0);
    // Empty text does not imply one common key. A risk of 3 keeps its own key 3, absent fame and
    // cost give 0, and the absent skill, raise and requirement give -1.
    for (const Case& c : {Case{1, {"", 3}}, Case{2, {"", -1}}, Case{3, {"", 0}}, Case{4, {"", 0}}, Case{5, {"", -1}},
                          Case{6, {"", -1}}})
        EXPECT_EQ(CellOf(GetPetitionColumn(c.column), &p), c.cell) << c.column;
    EXPECT_EQ(CellOf(GetPetitionColumn(0), nullptr), (Cell{"", -1})) << "a missing row";
    // The set has columns 0 to 8, and asking for the next one gives null instead of a column.
    EXPECT_EQ(GetPetitionColumn(9), nullptr);
}

TEST_F(SmallSets, GoldPetitionsSortAfterEveryFoodPetition) {
    constexpr FieldSpec kFood = Bits(10, 0, 16).Signed().Range(-65536, 65535);
    // Petitions 0-9 cost a little gold, 10-19 a great deal of food.
    std::vector<ListItem> rows;
    for (int i = 0; i < 20; ++i) {
        // The gold cost starts at 1 because a cost of 0 would make the row a food petition.
        // Petition 9 therefore costs 10 gold.
        Petition(i).Set(PetitionField::petitionCost, i < 10 ? 1 + i : 0);
        Petition(i).Set(kFood, i < 10 ? 0 : 60000 - i);
        rows.push_back({&Petition(i)});
    }
    // One gold has the key 65536, just above 65535, the largest food cost the field can hold. This
    // offset keeps the two currencies apart in a single integer key.
    EXPECT_EQ(CellOf(GetPetitionColumn(4), &Petition(0)), (Cell{std::string(SJ("金")) + "1", 65536}));
    const auto id = [](const CPetition& p) { return p.Get(PetitionField::id); };
    const std::vector<int32_t> up = Ids<CPetition>(SortedBy(rows, &GetPetitionColumn, 4, true), id);
    // Food costs are 60000 - i, so petition 19 with 59981 is the cheapest and petition 10 with
    // 59990 the dearest of them. The gold petitions follow from 1 gold upwards, although their
    // amounts are far smaller.
    const std::vector<int32_t> expectUp = {19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(up, expectUp);
    const std::vector<int32_t> down = Ids<CPetition>(SortedBy(rows, &GetPetitionColumn, 4, false), id);
    // No two of the twenty costs are equal, so the descending order must be the exact reverse and
    // does not depend on how ties are treated.
    EXPECT_EQ(down, std::vector<int32_t>(expectUp.rbegin(), expectUp.rend()));
}

// --- court ranks -------------------------------------------------------------------------------

TEST_F(SmallSets, CourtRankCells) {
    CRank& r = Rank(12);
    // The bonus kind decides which of the columns 4 to 7 show the bonus, so the amount of 6 stays
    // fixed while the kind is changed below.
    r.Set(RankField::abilityBonusKind, 1);
    r.Set(RankField::abilityBonus, 6);
    r.Set(RankField::commandTroops, -300);
    r.Set(RankField::requiredFame, 900);
    r.Set(RankField::grade, 4);
    struct Case {
        int32_t column;
        Cell cell;
    };
    // Columns 0 and 13 show text but take the first little-endian word of the record as their key.
    // The expected key is read from the same bytes, so the test does not depend on the sample
    // data.
    const Case kindOne[] = {
        {0, {GetRecordName(r), static_cast<int32_t>(LoadWordLE(r.Record()))}},
        {2, {"4", 4}},
        {4, {"+6", 6}},  // leadership and war: kind 1
        {5, {"+6", 6}},
        {6, {"", -1}},  // politics and intelligence: not for kind 1
        {7, {"", -1}},
        {8, {"900", 900}},
        {10, {"-300", -300}},
        {11, {SJ("○"), 1}},
        {12, {"12", 12}},
        {13, {std::string(columns::FieldTextC(r, RankField::condition)), static_cast<int32_t>(LoadWordLE(r.Record()))}},
    };
    for (const Case& c : kindOne) EXPECT_EQ(CellOf(GetRankColumn(c.column), &r), c.cell) << c.column;
    // Kind 2 moves the bonus from the first pair of columns to the second, and kind 3 shows it in
    // both. One column of each pair is sampled, so column 4 must go empty here and come back with
    // kind 3.
    r.Set(RankField::abilityBonusKind, 2);
    EXPECT_EQ(CellOf(GetRankColumn(4), &r), (Cell{"", -1}));
    EXPECT_EQ(CellOf(GetRankColumn(6), &r), (Cell{"+6", 6}));
    r.Set(RankField::abilityBonusKind, 3);
    EXPECT_EQ(CellOf(GetRankColumn(4), &r), (Cell{"+6", 6}));
    EXPECT_EQ(CellOf(GetRankColumn(7), &r), (Cell{"+6", 6}));
    r.Set(RankField::abilityBonusKind, 0);
    EXPECT_EQ(CellOf(GetRankColumn(5), &r), (Cell{"", -1})) << "kind 0 raises nothing";
    r.Set(RankField::requiredFame, -5);
    // Only the text is dropped: the key remains -5 and is not replaced by the usual -1 of an empty
    // cell. Sorting by fame therefore has to deal with negative keys itself.
    EXPECT_EQ(CellOf(GetRankColumn(8), &r), (Cell{"", -5})) << "no fame needed: empty";
}

TEST_F(SmallSets, ARankOfThreeRulersNamesTheFirstAndCountsTheOthers) {
    for (int f : {0, 1, 2}) GiveRulerRank(f, 20);
    // The rulers of the ranks are gathered into a table when a pass begins, so the pass has to
    // start after the ranks have been handed out.
    BeginRankListPass();
    const std::string first = GetForceNameText(&Force(0));
    // An empty name would make the expected text meaningless, so the test stops here instead of
    // comparing blanks.
    ASSERT_FALSE(first.empty());
    // The key is the first force's id times 256 plus the number of other rulers. Forces 0, 1 and 2
    // give 0 * 256 + 2 = 2, and the name is padded to at least eight bytes before the count.
    EXPECT_EQ(CellOf(GetRankColumn(9), &Rank(20)), (Cell{FormatOne(SJ("%-8s  他%2d"), first.c_str(), 2), 0 * 256 + 2}));
    // Forces 1 and 2 move to ranks of their own, which leaves force 0 as the single ruler of rank
    // 20. A second pass is begun so that the table takes in the move.
    GiveRulerRank(1, 21);
    GiveRulerRank(2, 22);
    BeginRankListPass();
    EXPECT_EQ(CellOf(GetRankColumn(9), &Rank(20)), (Cell{first, 0})) << "one ruler: the name alone";
    // Force 2 alone gives 2 * 256 + 0 = 512, which shows that the force id is in the high part;
    // the cells of force 0 could not show this.
    EXPECT_EQ(CellOf(GetRankColumn(9), &Rank(22)).key, 2 * 256);
    EXPECT_EQ(CellOf(GetRankColumn(9), &Rank(81)), (Cell{"", -1}));
}

TEST_F(SmallSets, TheHolderIsTheReferenceForcesFirstOfficerWithTheRank) {
    // The first serving officer of force 0's first city who is not its ruler.
    const CDistrict& district = *Force(0).GetDistricts()[0];
    const CCity& city = *district.GetCity(0);
    const CPerson* holder = nullptr;
    // The loop ends at the first match because holder is part of its condition. A later officer
    // would not do, since the column names the first one it finds.
    for (int32_t i = 0; i < city.GetOfficerCount(CityOfficerList::Serving) && !holder; ++i)
        if (!city.GetOfficer(CityOfficerList::Serving, i)->IsRuler()) holder = city.GetOfficer(CityOfficerList::Serving, i);
    ASSERT_NE(holder, nullptr);
    // Rank 40 is taken from everyone among the first 1500 person ids, so the officer chosen above
    // becomes its only holder there. Otherwise an earlier officer with the rank could be named in
    // his place.
    for (uint32_t id = 0; id < 1500; ++id)
        if (CPerson* p = db->GetPersonElement().GetPerson(id); p && p->Get(PersonField::courtRank) == 40)
            p->Set(PersonField::courtRank, -1);
    Person(holder->GetId()).Set(PersonField::courtRank, 40);
    EXPECT_EQ(CellOf(GetRankColumn(3), &Rank(40)), (Cell{"", -1})) << "without a reference force";
    // The reference force is changed between the checks without a call to BeginRankListPass, and
    // the cell is still expected to follow it.
    SetRankListReferenceForce(0);
    EXPECT_EQ(CellOf(GetRankColumn(3), &Rank(40)), (Cell{columns::FullName(holder), holder->GetId()}));
    SetRankListReferenceForce(1);
    // The officer still has the rank at this point; only the force the list is seen from has
    // changed, and that alone empties the cell.
    EXPECT_EQ(CellOf(GetRankColumn(3), &Rank(40)), (Cell{"", -1})) << "another force's officer";
}

TEST_F(SmallSets, CourtRankHoldersComeFromOneTablePerSortAndPerPage) {
    // Column 3 names a holder only for a reference force, so one is set before the page is sorted
    // by it.
    SetRankListReferenceForce(0);
    const ListRegistryEntry& ranks = *FindListByCode(81);
    std::vector<ListItem> rows = RankRows();
    ColumnPageModel page(ranks, ranks.DefaultPages(), rows);
    // The counter runs on across tests, so only its difference from this value says anything about
    // the passes below.
    const int64_t before = RankHolderTableBuilds();
    ASSERT_TRUE(page.SortRows(9, true));  // page column 9 is set column 3
    EXPECT_EQ(page.SetColumnOf(9), 3);
    // Each cell of each row is read, holders included, and the count must still be 1 afterwards.
    // Building the table per cell or per row would give the same texts but fail here, which guards
    // the cost of drawing a page.
    for (int32_t row = 0; row < page.RowCount(); ++row)
        for (int32_t c = 0; c < page.ColumnCount(); ++c) page.CellText(row, c);
    EXPECT_EQ(RankHolderTableBuilds() - before, 1) << "one sort and one page of 82 rows";
    // Setting the page starts a new pass even when it is the page already shown, so the total goes
    // from 1 to 2.
    page.SetPage(0);
    for (int32_t row = 0; row < page.RowCount(); ++row) page.CellText(row, 9);
    EXPECT_EQ(RankHolderTableBuilds() - before, 2) << "a page shown again builds it once more";
    // A change of the data between passes shows at the next pass.
    for (int f : {0, 1}) GiveRulerRank(f, 30);
    ColumnPageModel all(ranks, RankAllForcesViews(), rows);
    // Page column 9 normally leads to the holder, set column 3. With the replaced first page it
    // leads to the rulers, set column 9, which is the column the last check needs.
    all.SetPageZero(&RankAllForcesFirstPage());
    EXPECT_EQ(all.SetColumnOf(9), 9);
    std::vector<ListItem> one = {{&Rank(30)}};
    // The rulers changed after the earlier builds and the test begins no pass by hand, so the
    // model has to bring the new data in by itself.
    all.SetRows(one);
    // Forces 0 and 1 now share rank 30, which gives the first force's id 0 times 256 plus one
    // other ruler, so 1.
    EXPECT_EQ(all.CellKey(0, 9), 0 * 256 + 1);
}

TEST_F(SmallSets, NegativeCommandTroopsFirstAscendingAndNegativeFameLastBothWays) {
    std::vector<ListItem> rows = RankRows();
    // The rows hold pointers to the records, so these changes count in the sorts below even though
    // the rows were collected first.
    Rank(5).Set(RankField::commandTroops, -20);
    Rank(60).Set(RankField::commandTroops, -1);
    Rank(70).Set(RankField::requiredFame, -3);  // ranks 0-9 need no fame already
    const auto id = [](const CRank& r) { return r.Get(RankField::id); };
    const std::vector<int32_t> troopsUp = Ids<CRank>(SortedBy(rows, &GetRankColumn, 10, true), id);
    // The parentheses around the expected vector are needed because the commas inside its braces
    // would otherwise split the macro's arguments.
    EXPECT_EQ(std::vector<int32_t>(troopsUp.begin(), troopsUp.begin() + 2), (std::vector<int32_t>{5, 60}))
        << "the two negatives first, equal to each other";
    const std::vector<int32_t> troopsDown = Ids<CRank>(SortedBy(rows, &GetRankColumn, 10, false), id);
    // The two negative rows compare as equal, so descending may leave either of them at the very
    // end. The check accepts both and does not fix the order of ties.
    EXPECT_EQ(troopsDown.back() == 60 || troopsDown.back() == 5, true) << "and last descending";
    EXPECT_EQ(troopsDown.front(), 81);
    for (bool ascending : {true, false}) {
        const std::vector<int32_t> fame = Ids<CRank>(SortedBy(rows, &GetRankColumn, 8, ascending), id);
        // Eleven ranks need no fame: 0 to 9 and the changed rank 70. They must fill the end of the
        // list in both directions, and they are sorted by id first because their order among
        // themselves is not under test.
        std::vector<int32_t> tail(fame.end() - 11, fame.end());
        std::sort(tail.begin(), tail.end());
        EXPECT_EQ(tail, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 70})) << ascending;
        // With the empty ones out of the way, rank 10 has the lowest real requirement and rank 81
        // the highest, so these two take the front in turn.
        EXPECT_EQ(fame.front(), ascending ? 10 : 81) << ascending;
    }
}

TEST_F(SmallSets, TheInformationWindowsFirstPageIsAnOverrideOfOneOpening) {
    const ListRegistryEntry& ranks = *FindListByCode(81);
    ASSERT_EQ(ranks.views.size(), 2u);
    // The addresses are compared, not the contents, so a copy of the own-force table would not
    // pass.
    EXPECT_EQ(ranks.drilledPages.data(), RankOwnForceViews().data()) << "a force's ranks: the own-force table";
    const ListPageTable all = RankAllForcesViews();
    ColumnPageModel window(ranks, all);
    // The replacement page belongs to this one model. A second model built from the same table
    // below must still map page column 9 to set column 3, which would fail if the override were
    // written into the shared table.
    window.SetPageZero(&RankAllForcesFirstPage());
    EXPECT_EQ(window.SetColumnOf(9), 9) << "this opening shows the rulers";
    ColumnPageModel next(ranks, all);
    EXPECT_EQ(next.SetColumnOf(9), 3) << "the shared table still names the holder";
    EXPECT_EQ(ListPageColumnCount(all[1]), 4);
    EXPECT_STREQ(all[1].name, SJ("条件"));
}

// --- facility results -------------------------------------------------------------------------

class ResultTotals : public SmallSets {
protected:
    // A result of a facility type of the kind, in state s with words 2 and 3.
    void SetResult(int32_t id, int32_t district, int32_t kind, int32_t state, int32_t word2, int32_t word3) {
        // The result is changed in place, and only the fields written here are set. Tests pick the
        // slot through the id, which is the city's id times 12 plus the slot.
        CResult& r = Result(id);
        r.Set(ResultField::districtId, district);
        r.Set(ResultField::resultDesignId, DesignOfKind(kind));
        r.Set(ResultField::resultState, state);
        // Words of four bytes put word 2 at byte 8 and word 3 at byte 12. They are written raw
        // because their meaning depends on the facility: an amount for gold and food, a kind and a
        // count for equipment.
        StoreWordLE(r.Record() + 8, static_cast<uint32_t>(word2));
        StoreWordLE(r.Record() + 12, static_cast<uint32_t>(word3));
    }
    int32_t DesignOfKind(int32_t kind) {
        // The first facility type of the kind is enough, as the totals depend on the kind and not
        // on the type.
        for (uint32_t d = 0; d < 40; ++d)
            if (const CHouseDesign* h = db->GetHouseDesignElement().GetHouseDesign(d);
                h && h->Get(HouseDesignField::houseKind) == kind)
                return static_cast<int32_t>(d);
        // ADD_FAILURE marks the test as failed but does not stop it, so a value still has to be
        // returned and -1 goes on into the result.
        ADD_FAILURE() << "no facility type of kind " << kind;
        return -1;
    }
};

TEST_F(ResultTotals, SumsPerCityInTheDistrictsOrder) {
    const CDistrict& district = *Force(0).GetDistricts()[0];
    ASSERT_GE(district.GetCityCount(), 1);
    const int32_t d = district.GetId();
    CCity& city = *district.GetCity(0);
    // Each city owns twelve consecutive results, so city 2 would have 24 to 35.
    const int32_t base = city.GetId() * 12;
    // Six used slots mean that slots 0 to 5 are counted. The result placed in slot 6 below belongs
    // to the same city and district and is left out for this reason alone.
    city.Set(CityField::facilitySlotCount, 6);
    SetResult(base + 0, d, 0, 2, 500, 0);   // gold
    SetResult(base + 1, d, 1, 3, 300, 0);   // food (and a finished kind-1 result)
    // For kind 3, word 2 selects the equipment. Kind 1 adds one catapult although word 3 is 0, so
    // the amount is not read for it.
    SetResult(base + 2, d, 3, 4, 1, 0);     // a catapult
    // Equipment kind 4 is found again in equipment[2], and here word 3 does give the amount, 9.
    SetResult(base + 3, d, 3, 4, 4, 9);     // equipment kind 4
    // The large odd amounts in the two excluded results would stand out at once in the gold total
    // if either were added to the 500.
    SetResult(base + 4, d + 1, 0, 2, 7777, 0);  // another district's result adds nothing
    SetResult(base + 6, d, 0, 2, 8888, 0);  // past the used slots
    const int32_t n = BuildDistrictResultTotals(*db, d);
    // The return value is the number of rows built, one for each city of the district, including
    // cities without results.
    ASSERT_EQ(n, district.GetCityCount());
    // The reference points into the one shared table, so no other build may come between here and
    // the last use of t.
    const DistrictResultTotals& t = DistrictResultTotalsTable()[0];
    EXPECT_EQ(t.city, city.GetId());
    EXPECT_EQ(t.gold, 500);
    EXPECT_EQ(t.food, 300);
    EXPECT_EQ(t.catapults, 1);
    EXPECT_EQ(t.rams, 0);
    EXPECT_EQ(t.equipment[2], 9);
    EXPECT_EQ(t.fame, 1) << "the finished kind-1 result";
    for (int32_t i = 0; i < n; ++i) EXPECT_EQ(DistrictResultTotalsTable()[static_cast<std::size_t>(i)].city, district.GetCity(i)->GetId());
    // The cells of the totals record, and the result record's own columns.
    struct Case {
        int32_t column;
        Cell cell;
    };
    // Column 13 shows equipment[2]. Column 3 is empty with key 0 for a totals row, unlike column
    // 0, which gives -1 for the same row below.
    for (const Case& c : {Case{4, {GetRecordName(city), city.GetId()}}, Case{5, {"500", 500}}, Case{6, {"300", 300}},
                          Case{8, {"1", 1}}, Case{13, {"9", 9}}, Case{3, {"", 0}}})
        EXPECT_EQ(CellOf(GetResultColumn(c.column), &t), c.cell) << c.column;
    // The set accepts two record types, and each column has to find out which one it was given. A
    // column meant for the other type gives an empty cell and does not read the wrong record.
    EXPECT_EQ(CellOf(GetResultColumn(0), &Result(base + 1)), (Cell{GetRecordName(city), city.GetId()}));
    EXPECT_EQ(CellOf(GetResultColumn(17), &Result(base + 1)), (Cell{std::to_string(base + 1), base + 1}));
    EXPECT_EQ(CellOf(GetResultColumn(5), &Result(base)), (Cell{"", -1})) << "a result row in a totals column";
    EXPECT_EQ(CellOf(GetResultColumn(0), &t), (Cell{"", -1})) << "a totals row in a result column";
    EXPECT_TRUE(IsRowOfSet(*FindListByCode(82), &t));
    EXPECT_TRUE(IsRowOfSet(*FindListByCode(82), &Result(0)));
    // A city is neither of the two row types, so membership is refused even though the pointer is
    // a valid record.
    EXPECT_FALSE(IsRowOfSet(*FindListByCode(82), &city));
}

TEST_F(ResultTotals, ADistrictWithoutCitiesAndAMissingDistrict) {
    const CDistrict& district = *Force(0).GetDistricts()[0];
    // A first build that yields rows is needed, so that the empty build afterwards really has
    // something to clear.
    ASSERT_GT(BuildDistrictResultTotals(*db, district.GetId()), 0);
    CDistrict& empty = District(district.GetId());
    const int32_t cities = empty.GetCityCount();
    std::vector<int32_t> ids;
    // The ids are copied before the first removal because RemoveCity changes the very list that
    // GetCity indexes.
    for (int32_t c = 0; c < cities; ++c) ids.push_back(empty.GetCity(c)->GetId());
    for (int32_t id : ids) empty.RemoveCity(id);
    ASSERT_EQ(empty.GetCityCount(), 0);
    EXPECT_EQ(BuildDistrictResultTotals(*db, empty.GetId()), 0);
    EXPECT_TRUE(DistrictResultTotalsTable().empty());
    // A row kept from the earlier build is no result record, and now a missing row.
    const DistrictResultTotals* stale = &DistrictResultTotalsTable().data()[0];
    EXPECT_TRUE(IsRowOfSet(*FindListByCode(82), stale));
    EXPECT_EQ(CellOf(GetResultColumn(5), stale), (Cell{"", -1}));
    EXPECT_EQ(CellOf(GetResultColumn(0), stale), (Cell{"", -1}));
    EXPECT_EQ(BuildDistrictResultTotals(*db, 39), 0) << "a district not in use";
    // The ids -1 and 40 lie on either side of the district ids, and both give no rows instead of
    // an error.
    EXPECT_EQ(BuildDistrictResultTotals(*db, -1), 0);
    EXPECT_EQ(BuildDistrictResultTotals(*db, 40), 0);
}

TEST_F(ResultTotals, AUsedSlotCountOf31ReadsOnlyTheCitysTwelveSlots) {
    const CDistrict& district = *Force(0).GetDistricts()[0];
    const int32_t d = district.GetId();
    CCity& city = *district.GetCity(0);
    const int32_t base = city.GetId() * 12;
    // The next city's first results, counted for this district.
    for (int32_t s = 12; s < 31 && base + s < 480; ++s) SetResult(base + s, d, 0, 2, 1000, 0);
    // Slot 11 is the last one of the city itself. Its 5 gold shows that the reading goes right up
    // to the end of the twelve slots and not merely that it stops early.
    SetResult(base + 11, d, 0, 2, 5, 0);
    // 31 is the largest number five bits can hold and far more than a city's twelve slots. SetRaw
    // is used to put it into the record as it is.
    city.SetRaw(CityField::facilitySlotCount, 31);
    ASSERT_EQ(city.Get(Bits(13, 4, 8).RawBits()), 31) << "the five bits of the count";
    BuildDistrictResultTotals(*db, d);
    // Slots 12 to 30 hold up to nineteen results of 1000 gold for the same district. Trusting the
    // stored count could give 19005 in place of 5.
    EXPECT_EQ(DistrictResultTotalsTable()[0].gold, 5) << "slot 11 only; the next city's results stay out";
}

// --- skills, tactics, techniques --------------------------------------------------------------

TEST_F(SmallSets, SkillDescriptionsSortInReverseIdOrder) {
    std::vector<ListItem> rows = AllRows(db->GetSkillElement(), 20);
    const auto id = [](const CSkill& s) { return s.Get(SkillField::id); };
    for (int32_t column : {2, 3}) {
        // Ascending is expected to run from 19 down to 0 and descending from 0 up to 19, the
        // opposite of what the keys alone would give.
        const std::vector<int32_t> up = Ids<CSkill>(SortedBy(rows, &GetSkillColumn, column, true), id);
        const std::vector<int32_t> down = Ids<CSkill>(SortedBy(rows, &GetSkillColumn, column, false), id);
        std::vector<int32_t> expect;
        for (int32_t i = 19; i >= 0; --i) expect.push_back(i);
        EXPECT_EQ(up, expect) << column;
        EXPECT_EQ(down, std::vector<int32_t>(expect.rbegin(), expect.rend())) << column;
    }
    // The key is the plain id, 4 for skill 4. The reversed order therefore comes from the column's
    // comparison and cannot be seen in the cell.
    EXPECT_EQ(CellOf(GetSkillColumn(2), &Skill(4)), (Cell{std::string(columns::FieldTextC(Skill(4), SkillField::description)), 4}));
    EXPECT_EQ(CellOf(GetSkillColumn(5), &Skill(4)), (Cell{"4", 4}));
    EXPECT_EQ(SortedBy(rows, &GetSkillColumn, 1, true).front().record, &Skill(0)) << "readings in collation order";
}

TEST_F(SmallSets, TacticCellsAndTheEditedMark) {
    CTactics& t = Tactic(3);
    // The cost is shown in tens with the rest cut off, so 125 reads "12", while the key keeps the
    // full 125 and still sorts exactly.
    t.Set(TacticsField::commandCost, 125);
    t.Set(TacticsField::areaShape, 1);
    t.Set(TacticsField::areaKind, 1);
    t.Set(TacticsField::damageKind, 1);
    t.Set(TacticsField::continuing, 1);
    // Entry 2 of the values is the one shown in column 11, and a negative value is shown with its
    // sign.
    t.Set(TacticsField::tacticValues[2], -7);
    struct Case {
        int32_t column;
        Cell cell;
    };
    for (const Case& c : {Case{3, {"12", 125}}, Case{4, {SJ("敵"), 1}}, Case{5, {SJ("円状"), 1}},
                          Case{11, {"-7", -7}}, Case{14, {"", -1}}, Case{18, {SJ("知力"), 1}}, Case{20, {SJ("○"), 1}},
                          Case{22, {"3", 3}}, Case{23, {"", 0}}})
        EXPECT_EQ(CellOf(GetTacticColumn(c.column), &t), c.cell) << c.column;
    // Only areaKind changes here while areaShape stays 1, so the now empty text shows that column
    // 5 reads areaKind.
    t.Set(TacticsField::areaKind, 2);
    EXPECT_EQ(CellOf(GetTacticColumn(5), &t).text, "") << "no shape name above 1";
    // A tactic without a base record is never edited; one that differs from its base is.
    static std::vector<uint8_t> base;
    // The bytes are copied after the changes above, so at this moment the tactic equals its base
    // and must carry no mark.
    base.assign(t.Record(), t.Record() + 168);
    SetTacticBaseRecordSource([](int32_t id) -> const uint8_t* { return id == 3 ? base.data() : nullptr; });
    EXPECT_EQ(CellOf(GetTacticColumn(23), &t), (Cell{"", 0})) << "the same as its base";
    t.Set(TacticsField::commandCost, 40);
    EXPECT_EQ(CellOf(GetTacticColumn(23), &t), (Cell{SJ("○"), 1}));
    // Tactic 4 is changed as well, but the source returns null for it. Without a base there is
    // nothing to compare with, so the change leaves no mark.
    Tactic(4).Set(TacticsField::commandCost, 99);
    EXPECT_EQ(CellOf(GetTacticColumn(23), &Tactic(4)), (Cell{"", 0})) << "no base record: unchanged";
    std::vector<ListItem> rows = {{&Tactic(4)}, {&t}};
    // Ascending puts the marked tactic first although its key 1 is greater than 0. It is placed
    // second in the rows, so its position comes from the sort.
    EXPECT_EQ(SortedBy(rows, &GetTacticColumn, 23, true).front().record, &t) << "edited tactics first";
}

TEST_F(SmallSets, TechniqueLevelsOfTheListsForce) {
    CTechnology& t = Technique(6);
    // No force is set yet, so the columns that depend on one are empty. This needs the -1 that the
    // fixture restores after each test.
    EXPECT_EQ(CellOf(GetTechniqueColumn(10), &t), (Cell{"", -1})) << "without a force";
    EXPECT_EQ(CellOf(GetTechniqueColumn(4), &t), (Cell{"", -1}));
    // The arguments are the value and then the index: technique 6 of force 2 gets level 3.
    Force(2).Set(ForceField::techLevels, 3, 6);
    SetTechniqueListForce(2);
    EXPECT_EQ(CellOf(GetTechniqueColumn(4), &t), (Cell{"3", 3}));
    const int32_t value = ForceTechValue(*db, Force(2), 6);
    // The column shows one more than ForceTechValue returns. The expected value is computed from
    // the rule itself, so the test holds for whatever the sample world contains.
    EXPECT_EQ(CellOf(GetTechniqueColumn(10), &t), (Cell{std::to_string(value + 1), value + 1}));
    EXPECT_EQ(CellOf(GetTechniqueColumn(2), &t), (Cell{GetTechniqueKindName(t.Get(TechnologyField::lineage)), t.Get(TechnologyField::lineage)}));
    EXPECT_EQ(CellOf(GetTechniqueColumn(11), &t), (Cell{"", -1})) << "outside a negotiation";
    EXPECT_EQ(CellOf(GetTechniqueColumn(14), &t), (Cell{"6", 6}));
}

// --- registry and message letters -------------------------------------------------------------

TEST(SmallSetRegistry, CodesSetsAndLetters) {
    struct Case {
        int32_t code;
        ColumnSetId set;
        ListRowKind rows;
        int32_t columns;
        char letter;
        std::size_t views;
    };
    // A letter of 0 means that the set has none for message tags, and the lookup by letter is
    // skipped for it. The registry is constant data, so this test needs no world.
    for (const Case& c : {Case{107, ColumnSetId::Petitions, ListRowKind::Petition, 9, 0, 1},
                          Case{81, ColumnSetId::Ranks, ListRowKind::Rank, 15, 'R', 2},
                          Case{82, ColumnSetId::Results, ListRowKind::Result, 18, 0, 1},
                          Case{91, ColumnSetId::Skills, ListRowKind::Skill, 6, 'X', 1},
                          Case{92, ColumnSetId::Tactics, ListRowKind::Tactics, 24, 'L', 2},
                          Case{98, ColumnSetId::Techniques, ListRowKind::Technology, 15, 'T', 4}}) {
        const ListRegistryEntry* e = FindListByCode(c.code);
        ASSERT_NE(e, nullptr) << c.code;
        EXPECT_EQ(e->set, c.set) << c.code;
        EXPECT_EQ(e->rowKind, c.rows) << c.code;
        EXPECT_EQ(e->ColumnCount(), c.columns) << c.code;
        EXPECT_EQ(e->messageLetter, c.letter) << c.code;
        EXPECT_EQ(e->views.size(), c.views) << c.code;
        EXPECT_FALSE(e->drilledPages.empty()) << c.code;
        if (c.letter) { EXPECT_EQ(FindListByLetter(c.letter), e); }
        for (int32_t i = 0; i < e->ColumnCount(); ++i) {
            ASSERT_NE(e->column(i), nullptr) << c.code << " " << i;
            EXPECT_GT(e->column(i)->width, 0) << c.code << " " << i;
        }
        // The column after the last one is null for each of these sets, so a caller that steps one
        // too far gets no column.
        EXPECT_EQ(e->column(e->ColumnCount()), nullptr) << c.code;
    }
    // The page tables as the lists show them.
    const ListPage& petitions = PetitionViews()[0];
    // A page lists set columns in display order, so page column 1 of the petitions shows set
    // column 4, the cost. Set columns 7 and 8 are not on the page.
    EXPECT_EQ(std::vector<int32_t>(petitions.columns, petitions.columns + ListPageColumnCount(petitions)),
              (std::vector<int32_t>{0, 4, 1, 5, 2, 3, 6}));
    const ListPage& results = ResultViews()[0];
    // The page uses only the columns that read a totals record, 4 to 15, and shows 10 last.
    EXPECT_EQ(std::vector<int32_t>(results.columns, results.columns + ListPageColumnCount(results)),
              (std::vector<int32_t>{4, 5, 6, 7, 9, 8, 11, 12, 13, 14, 15, 10}));
    EXPECT_EQ(ListPageColumnCount(TacticEditorViews()[0]), 5);
    EXPECT_STREQ(TechniqueViewsRelated()[0].name, SJ("関連"));
    EXPECT_EQ(ListPageColumnCount(TechniqueViewsProspect()[0]), 5);
}

TEST_F(SmallSets, MessageTagsOfRanksSkillsTacticsAndTechniques) {
    // The columns become known to the template expansion only through this call, and the matching
    // removal at the end keeps them from reaching other tests.
    InstallListMessageColumns();
    MessageRequest r;
    r.Init(1);
    CRank& rank = Rank(30);
    r.SetTagObject(&rank, 0);
    // A field code is 50 plus the set column, so 62 reads column 12. {#0} then gives the number
    // left behind by the tag before it, here the cell's key.
    EXPECT_EQ(ExpandTags("{R0:62}={#0}", r), "30=30") << "column 12, the rank's number";
    GiveRulerRank(0, 30);
    // Code 59 is column 9, the rulers. The rank was given just before and no pass was begun by the
    // test, so a table kept from earlier would show the wrong holder.
    EXPECT_EQ(ExpandTags("{R0:59}", r), GetForceNameText(&Force(0))) << "the rulers' column reads the data as it is now";
    r.SetTagObject(&Skill(5), 0);
    EXPECT_EQ(ExpandTags("{X0:55}={#0}", r), "5=5");
    r.SetTagObject(&Tactic(8), 0);
    EXPECT_EQ(ExpandTags("{L0:72}", r), "8");
    // Techniques: field codes of 50 and more go through the technique set.
    r.SetTagObject(&Technique(9), 0);
    EXPECT_EQ(ExpandTags("{T0:50}", r), std::string(GetRecordName(Technique(9))));
    EXPECT_EQ(ExpandTags("{T0:64}={#0}", r), "9=9");
    // The set has columns 0 to 14, so code 65 asks for column 15. The tag expands to nothing and
    // the number becomes -1; the brackets make the empty text visible.
    EXPECT_EQ(ExpandTags("[{T0:65}]{#0}", r), "[]-1") << "past the set's end";
    RemoveListMessageColumns();
}

}  // namespace
