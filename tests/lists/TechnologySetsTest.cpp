// The two city technology sets: the requirements of the technology definitions and the
// city's progress towards them, the list state of an entity and its event, the
// description column that sorts by city, and the row style of usable technologies.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/text/SjisTexts.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/TechnologyColumns.h"
#include "rules/cities/CityQueries.h"
#include "rules/cities/CityTechChanges.h"
#include "tests/lists/ListsWorld.h"

namespace {

using namespace liststest;

// The fixture adds one duty to the world: the list states are kept outside the records, in a table
// indexed by entity, and must be cleared. The state test expects -1 at its start.
class TechnologySets : public ListsWorld {
protected:
    void TearDown() override {
        ClearCityTechListStates();
        ListsWorld::TearDown();
    }
    CCityTech& Tech(int32_t t) { return *db->GetCityTechElement().GetCityTech(static_cast<uint32_t>(t)); }
    // The sample world keeps city 0's three technologies in entities 0 to 2.
    CCityTechEntity& Entity(int32_t e) { return *db->GetCityTechEntityElement().GetCityTechEntity(static_cast<uint32_t>(e)); }
    // The two helpers read different sets, so one column number means different things in them:
    // column 4 is a requirement for a definition but the state for an entity.
    Cell TechAt(int32_t t, int32_t column) { return CellOf(GetFacilityTechColumn(column), &Tech(t)); }
    Cell EntityAt(int32_t e, int32_t column) { return CellOf(GetCityTechColumn(column), &Entity(e)); }
};

TEST_F(TechnologySets, RequirementsOfATechnologyDefinition) {
    // Technology 2 needs kind 2 (level 7) and nothing else.
    ASSERT_EQ(Tech(2).GetRequiredLevel(2), 7);
    ASSERT_FALSE(Tech(2).RequiresKind(0));
    EXPECT_EQ(TechAt(2, 2 + 0), (Cell{"", -1})) << "no requirement of kind 0: an empty 市場 cell";
    // The requirement of a kind is in column 2 plus the kind, so kind 2 is column 4. A definition
    // has no city, so a dash takes the place of the level reached and the required level 7 becomes
    // the key.
    EXPECT_EQ(TechAt(2, 2 + 2), (Cell{"-/ 7", 7}));
    EXPECT_EQ(TechAt(2, 0), (Cell{std::string(GetCityTechNameText(&Tech(2))), 2}));
    EXPECT_EQ(TechAt(2, 15), (Cell{"2", 2}));
    Tech(2).Set(CityTechField::category, 3);
    Tech(2).Set(CityTechField::priority, -4);
    EXPECT_EQ(TechAt(2, 10), (Cell{SJ("防御"), 3}));
    EXPECT_EQ(TechAt(2, 12), (Cell{"-4", -4}));
    EXPECT_EQ(TechAt(4, 13), (Cell{SJ("×"), 0})) << "technology 4 is not announced";
    EXPECT_EQ(TechAt(2, 13), (Cell{SJ("○"), 1}));
    EXPECT_EQ(TechAt(2, 11).key, 2) << "the description sorts by the technology's id";
    // The technologies without a requirement of kind 0 sort after every one with it, both ways.
    for (bool ascending : {true, false}) {
        const std::vector<ListItem> sorted = SortedBy(TechRows(), &GetFacilityTechColumn, 2, ascending);
        // Once a technology without the requirement has been seen, one with it may no longer
        // follow. This checks the grouping alone and leaves the order inside each group open.
        bool seenWithout = false;
        for (const ListItem& r : sorted) {
            const bool with = static_cast<const CCityTech*>(r.record)->RequiresKind(0);
            EXPECT_FALSE(with && seenWithout) << ascending;
            seenWithout = seenWithout || !with;
        }
    }
}

TEST_F(TechnologySets, TheListStateAndItsEvent) {
    ASSERT_EQ(Entity(0).GetCityId(), 0);
    ASSERT_EQ(CityTechListState(0), -1);
    EXPECT_EQ(EntityAt(0, 4), (Cell{SJ("－"), -1})) << "a state still -1";
    EXPECT_EQ(EntityAt(0, 14), (Cell{"", 0}));
    struct Case {
        int32_t state;
        Cell state4, event14;
    };
    // Both columns read the same state but key it differently: state 1 gives key 1 in column 4 and
    // 2 in column 14. An unknown state such as 7 shows the dash yet keeps its number as the key.
    const Case cases[] = {
        {0, {SJ("獲得"), 0}, {SJ("獲得"), 1}},
        {1, {SJ("未"), 1}, {SJ("喪失"), 2}},
        {2, {SJ("獲得"), 2}, {SJ("封印"), 0}},
        {7, {SJ("－"), 7}, {"", 0}},
    };
    for (const Case& c : cases) {
        SetCityTechListState(0, c.state);
        EXPECT_EQ(EntityAt(0, 4), c.state4) << c.state;
        EXPECT_EQ(EntityAt(0, 14), c.event14) << c.state;
    }
    // The city no longer lists the technology: "－" whatever the state says.
    SetCityTechListState(0, 1);
    // The arguments are the value and then the index, so slot 0 of the city loses its technology
    // while the entity itself stays.
    City(0).Set(CityField::cityTechs, -1, 0);
    EXPECT_EQ(EntityAt(0, 4).text, SJ("－"));
    EXPECT_EQ(CellOf(GetCityTechColumn(4), nullptr), (Cell{SJ("－"), -1}));
    EXPECT_EQ(CellOf(GetCityTechColumn(14), nullptr), (Cell{"", 0}));
    // The states cover entities 0 to 479. A write just past them is ignored, and reading there
    // gives -1.
    SetCityTechListState(480, 1);
    EXPECT_EQ(CityTechListState(480), -1) << "outside the table";
}

TEST_F(TechnologySets, TheCitysProgressTowardsTheRequirements) {
    const CCityTechEntity& e = Entity(1);
    const CCityTech& t = *e.GetCityTech();
    const CCity& city = City(e.GetCityId());
    for (int32_t kind = 0; kind < 8; ++kind) {
        const Cell cell = EntityAt(1, 5 + kind);
        if (!t.RequiresKind(kind)) {
            EXPECT_EQ(cell, (Cell{"", -1})) << "kind " << kind;
            continue;
        }
        // The level comes from the same rule that the column has to reflect. A level 3 of 7 would
        // read " 3/ 7" with key 3, the level reached, whereas the definition set uses the required
        // level as its key.
        const int32_t level = CitySumFacilityLevels(*db, city, kind, 1);
        char expected[16];
        std::snprintf(expected, sizeof expected, "%2d/%2d", level, t.GetRequiredLevel(kind));
        EXPECT_EQ(cell, (Cell{expected, level})) << "kind " << kind;
    }
}

TEST_F(TechnologySets, TheDescriptionSortsByCity) {
    std::vector<ListItem> rows = EntityRows();
    // The rows are reversed first because a stable sort can be recognised only when the starting
    // order differs from the id order.
    std::reverse(rows.begin(), rows.end());
    const std::vector<ListItem> sorted = SortedBy(rows, &GetCityTechColumn, 13, true);
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        const auto* a = static_cast<const CCityTechEntity*>(sorted[i - 1].record);
        const auto* b = static_cast<const CCityTechEntity*>(sorted[i].record);
        ASSERT_LE(a->GetCityId(), b->GetCityId()) << i;
        // Within a city the rows keep the order they had (here: reversed).
        if (a->GetCityId() == b->GetCityId()) {
            EXPECT_GT(a->Get(CityTechEntityField::slotIndex), b->Get(CityTechEntityField::slotIndex));
        }
    }
    // The order follows the city although the key is the entity's id, so this column has to
    // compare something other than its key.
    EXPECT_EQ(EntityAt(2, 13).key, 2) << "the key stays the entity's id";
}

TEST_F(TechnologySets, AnEntityWithoutItsTechnologyGoesLastByNameBothWays) {
    // An entity whose technology id lies past the 37 names no technology.
    CCityTechEntity& broken = Entity(2);
    broken.SetRaw(CityTechEntityField::techId, 40);
    ASSERT_FALSE(broken.IsValid());
    std::vector<ListItem> rows = EntityRows();
    // The broken entity is put at the front, so it can end up last only through the sort.
    rows.insert(rows.begin(), ListItem{&broken});
    EXPECT_EQ(CellOf(GetCityTechColumn(0), &broken), (Cell{"", 2}));
    for (bool ascending : {true, false})
        EXPECT_EQ(SortedBy(rows, &GetCityTechColumn, 0, ascending).back().record, &broken) << ascending;
}

TEST_F(TechnologySets, AListOf480TechnologiesSortsByEveryColumnBothWays) {
    // Every facility slot of every city holds a technology.
    CCityTechEntityElement& entities = db->GetCityTechEntityElement();
    entities.SetCount(480);
    for (uint32_t e = 0; e < 480; ++e) {
        uint8_t* r = entities.RecordBytes(e);
        WriteField(r, CityTechEntityField::slotIndex, static_cast<int32_t>(e));
        // 11 and 37 share no factor, so any 37 consecutive entities get 37 different technologies;
        // entity 4, for example, gets 44 % 37 = 7. With 480 rows the names repeat, which gives the
        // sorts many ties.
        WriteField(r, CityTechEntityField::techId, static_cast<int32_t>(e * 11 % 37));
        // The states run through -1, 0, 1 and 2, so a quarter of the rows have no known state.
        SetCityTechListState(static_cast<int32_t>(e), static_cast<int32_t>(e % 4) - 1);
    }
    const std::vector<ListItem> rows = EntityRows();
    ASSERT_EQ(rows.size(), 480u);
    // The sorted addresses serve as a fingerprint of the list. If a sort loses one row and doubles
    // another, the size stays the same but this comparison fails.
    std::vector<const void*> all = Records(rows);
    std::sort(all.begin(), all.end());
    for (int32_t column = 0; column < kCityTechColumnCount; ++column)
        for (bool ascending : {true, false}) {
            std::vector<const void*> sorted = Records(SortedBy(rows, &GetCityTechColumn, column, ascending));
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(sorted, all) << "column " << column << " keeps every row once";
        }
    // By "状態": the known states in order, the rows still -1 last both ways.
    for (bool ascending : {true, false}) {
        const std::vector<ListItem> byState = SortedBy(rows, &GetCityTechColumn, 4, ascending);
        // Looking at the last row is enough to see that unknown states are not moved to the front
        // by either direction.
        EXPECT_EQ(CityTechListState(static_cast<const CCityTechEntity*>(byState.back().record)->Get(
                      CityTechEntityField::slotIndex)),
                  -1)
            << ascending;
    }
}

TEST_F(TechnologySets, EmptyListsSortAndShowNothing) {
    std::vector<ListItem> none;
    for (int32_t column = 0; column < kCityTechColumnCount; ++column) {
        // An empty vector has no first record to look at, so each column's sort must cope with
        // having nothing to compare.
        SortListByCallback(none, column, &GetCityTechColumn, true);
        SortListByCallback(none, column, &GetCityTechColumn, false);
    }
    EXPECT_TRUE(none.empty());
}

TEST_F(TechnologySets, UsableTechnologiesTakeTheRowStyleOfTheUsable) {
    int32_t style = 0;
    GetCityTechRowStyle(&Entity(0), style);
    EXPECT_EQ(style, 0) << "requirements unmet";
    CCityTech& t = Tech(Entity(0).Get(CityTechEntityField::techId));
    // With its three requirement entries at -1 the technology needs nothing, so the city meets its
    // requirements without any change to its facilities.
    for (int i = 0; i < 3; ++i) t.Set(CityTechField::requiredKinds, -1, i);
    ASSERT_EQ(CityGetCityTechState(*db, City(0), 0), 0);
    GetCityTechRowStyle(&Entity(0), style);
    EXPECT_EQ(style, 111);
    // A value that differs from both 0 and 111 shows that the two calls below really leave the
    // style alone and do not write a default.
    style = 5;
    GetCityTechRowStyle(nullptr, style);
    GetCityTechRowStyle(&City(0), style);
    EXPECT_EQ(style, 5) << "no entity: the style stays";
    // Every view of the two city technology tables has the row style.
    for (ListPageTable table : {CityTechReportViews(), CityTechListViews()})
        for (const ListPage& p : table) EXPECT_EQ(p.rowStyle, &GetCityTechRowStyle) << p.name;
    // Definitions belong to no city, so usable or not has no meaning for them and their pages
    // carry no row style.
    for (const ListPage& p : FacilityTechViews()) EXPECT_EQ(p.rowStyle, nullptr);
}

}  // namespace
