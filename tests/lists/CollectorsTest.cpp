// The drill-down collectors on the command world: each pair of list codes gathers the
// related records in the order of the game's list sorts; an empty relation gives no
// rows and allocates nothing; the city technologies write their states.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/records/CityTech.h"
#include "data/records/Foreigner.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "lists/columns/RankColumns.h"
#include "lists/selection/Collectors.h"
#include "rules/cities/CityTechChanges.h"
#include "rules/forces/ForceQueries.h"
#include "rules/sorting/SortKeys.h"
#include "tests/lists/ListsWorld.h"

namespace {

using namespace liststest;

// Fixture for calls of CollectChildList, which takes the parent record, the parent's list code and
// the child's list code. As parent codes the cases use 43 for a force, 35 for a district, 28 for a
// city, 78 for an officer and 186 for a tribe; as child codes also 61 for treasures, 81 for court
// ranks and 193 for city technologies.
class Collectors : public ListsWorld {
protected:
    void SetUp() override { Build(CommandWorldOptions()); }
    void TearDown() override {
        // The technology states and the rank reference force are read without the database, so
        // they outlive the world of one test. Both are reset here, or a later case could read what
        // an earlier collection wrote.
        ClearCityTechListStates();
        SetRankListReferenceForce(-1);
        ListsWorld::TearDown();
    }
    CItem& Item(int i) { return *db->GetItemElement().GetItem(static_cast<uint32_t>(i)); }
    // Turns rows into ids so that order and membership can be compared in one step. The kind is
    // read through CObject first, and only then is the record cast to its own type. A kind without
    // a case gives -100, which no expected list holds; technology rows are therefore compared by
    // record pointer.
    static std::vector<int32_t> Ids(const std::vector<ListItem>& rows) {
        std::vector<int32_t> out;
        for (const ListItem& r : rows) {
            const auto* o = static_cast<const CObject*>(r.record);
            switch (o->GetKind()) {
                case RecordKind::Person: out.push_back(static_cast<const CPerson*>(o)->GetId()); break;
                case RecordKind::City: out.push_back(static_cast<const CCity*>(o)->GetId()); break;
                case RecordKind::District: out.push_back(static_cast<const CDistrict*>(o)->GetId()); break;
                case RecordKind::Item: out.push_back(static_cast<const CItem*>(o)->Get(ItemField::id)); break;
                case RecordKind::Rank: out.push_back(static_cast<const CRank*>(o)->Get(RankField::id)); break;
                default: out.push_back(-100);
            }
        }
        return out;
    }
    // Every treasure away from its owner and force, so a test gives out only its own.
    void ClearTreasures() {
        // Both owner fields have to go: a treasure reaches a force's list through its owning
        // officer or, with no owner, through the force field alone.
        for (int i = 0; i < 300; ++i) {
            CItem& it = Item(i);
            it.Set(ItemField::ownerPersonId, -1);
            it.Set(ItemField::ownerForceId, -1);
        }
    }
};

TEST_F(Collectors, ForceOfficersRulerThenLeadersThenOthersThenOtherForcesById) {
    std::vector<ListItem> rows;
    const int32_t n = CollectChildList(*db, &Force(1), 43, 78, rows);
    ASSERT_GT(n, 3);
    ASSERT_EQ(static_cast<std::size_t>(n), rows.size());
    const std::vector<int32_t> ids = Ids(rows);
    EXPECT_EQ(ids.front(), Force(1).Get(ForceField::ruler)) << "the ruler first";
    bool sawOther = false;
    // Both start values let the first comparison pass: -1 lies below the force ids, and 1 << 20
    // (1048576) serves as a ceiling for the first office key.
    int32_t lastOtherForce = -1;
    int32_t lastOffice = 1 << 20;
    for (int32_t id : ids) {
        const CPerson& p = Person(id);
        const int32_t force = p.GetForceId();
        if (force == 1) {
            EXPECT_FALSE(sawOther) << id << ": an officer of the force after another force's";
            // Within the force the office key may fall or stay equal from row to row but not rise;
            // equal keys are accepted in either order.
            const int32_t office = EvaluateSortKey(*db, SortFamily::Person, id, 32);
            EXPECT_LE(office, lastOffice) << id;
            lastOffice = office;
        } else {
            sawOther = true;
            EXPECT_GE(force, lastOtherForce) << id;
            lastOtherForce = force;
        }
    }
    // Without a row from another force the else branch would not have run, and the grouping would
    // pass unchecked.
    EXPECT_TRUE(sawOther) << "the command world holds a prisoner of the next force in each capital";
    // Every row is a different officer, each with its flags as new.
    std::vector<int32_t> sorted = ids;
    // Sorting a copy brings equal ids side by side for adjacent_find, while ids keeps the
    // collected order.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    for (const ListItem& r : rows) {
        EXPECT_EQ(r.enabled, 1);
        EXPECT_EQ(r.selected, 0);
    }
    // A district's officers: the same two keys with the district's force as reference.
    const CDistrict& district = *Force(1).GetDistricts()[0];
    std::vector<ListItem> districtRows;
    ASSERT_GT(CollectChildList(*db, &district, 35, 78, districtRows), 0);
    EXPECT_EQ(Ids(districtRows).front(), Force(1).Get(ForceField::ruler)) << "the ruler's district";
}

TEST_F(Collectors, CityOfficersGroupAfterGroupEachWithItsGovernorFirst) {
    const CCity& city = *Force(0).GetDistricts()[0]->GetCity(0);
    std::vector<ListItem> rows;
    const int32_t n = CollectChildList(*db, &city, 28, 78, rows);
    const int32_t serving = city.GetOfficerCount(CityOfficerList::Serving);
    const int32_t prisoners = city.GetOfficerCount(CityOfficerList::Prisoners);
    const int32_t free = city.GetOfficerCount(CityOfficerList::Free);
    // With no prisoners the middle group would be empty and its place between the other two
    // untested.
    ASSERT_GT(prisoners, 0);
    ASSERT_EQ(n, serving + prisoners + free);
    const std::vector<int32_t> ids = Ids(rows);
    const auto inList = [&](CityOfficerList list, int32_t id) { return city.ListHasOfficer(list, id); };
    for (int32_t i = 0; i < n; ++i) {
        // The row index alone decides the group. With 5 serving and 2 prisoners, rows 0 to 4 must
        // be serving, rows 5 and 6 prisoners, and rows from 7 on free. Order inside a group is not
        // checked here, apart from the governor at the front.
        const CityOfficerList expected = i < serving ? CityOfficerList::Serving
                                          : i < serving + prisoners ? CityOfficerList::Prisoners
                                                                    : CityOfficerList::Free;
        EXPECT_TRUE(inList(expected, ids[static_cast<std::size_t>(i)])) << i;
    }
    const int32_t governor = city.Get(CityField::governor);
    // A governor outside the serving list could not stand in the first group, so this is settled
    // before the front row is compared.
    ASSERT_TRUE(inList(CityOfficerList::Serving, governor));
    EXPECT_EQ(ids.front(), governor);
}

TEST_F(Collectors, ForceCitiesAndDistricts) {
    std::vector<ListItem> rows;
    const int32_t cities = CollectChildList(*db, &Force(0), 43, 28, rows);
    std::vector<int32_t> expected;
    // Scanning the ids upwards gives a sorted expectation, so the one comparison covers both which
    // cities are listed and their order.
    for (int32_t c = 0; c < 40; ++c)
        if (City(c).GetForceId() == 0) expected.push_back(c);
    ASSERT_EQ(cities, static_cast<int32_t>(expected.size()));
    EXPECT_EQ(Ids(rows), expected) << "by city id";
    const int32_t districts = CollectChildList(*db, &Force(0), 43, 35, rows);
    ASSERT_EQ(districts, Force(0).GetDistrictCount());
    // Districts are expected in the order of the force's own array, compared by pointer and not by
    // id.
    for (int32_t i = 0; i < districts; ++i) EXPECT_EQ(rows[static_cast<std::size_t>(i)].record, Force(0).GetDistricts()[i]);
    const CDistrict& district = *Force(0).GetDistricts()[0];
    ASSERT_GT(CollectChildList(*db, &district, 35, 28, rows), 0);
    const std::vector<int32_t> ids = Ids(rows);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
}

TEST_F(Collectors, AnOwnerlessItemOfTheForceAndTheOrderByKindThenId) {
    ClearTreasures();
    const int32_t officer = Force(2).Get(ForceField::ruler);
    // Items 4 and 7 keep owner force -1, so the force's list can find them only through the
    // officer. Kind 1 puts item 9 first; 4 and 7 share kind 5 and fall back to their ids, which
    // gives 9, 4, 7.
    Item(4).Set(ItemField::ownerPersonId, officer);
    Item(4).Set(ItemField::itemKind, 5);
    Item(9).Set(ItemField::ownerForceId, 2);  // no owner, the force's own
    Item(9).Set(ItemField::itemKind, 1);
    Item(7).Set(ItemField::ownerPersonId, officer);
    Item(7).Set(ItemField::itemKind, 5);
    // This item has the lowest id of the four and must still be missing from the three rows.
    Item(3).Set(ItemField::ownerForceId, 3);  // another force's
    std::vector<ListItem> rows;
    EXPECT_EQ(CollectChildList(*db, &Force(2), 43, 61, rows), 3);
    EXPECT_EQ(Ids(rows), (std::vector<int32_t>{9, 4, 7}));
    // Item 9 drops out here because it belongs to the force and to no officer.
    EXPECT_EQ(CollectChildList(*db, &Person(officer), 78, 61, rows), 2);
    EXPECT_EQ(Ids(rows), (std::vector<int32_t>{4, 7}));
}

TEST_F(Collectors, TribeItemsOfServingOfficersOnly) {
    ClearTreasures();
    const CForeignerForce* tribe = nullptr;
    std::vector<const CPerson*> officers;
    // Stops at the first tribe with at least two officers and leaves tribe pointing at it. The
    // list is emptied on each pass, so officers of two tribes are never mixed; if no tribe
    // qualifies, the assertion after the loop ends the test before tribe is used.
    for (uint32_t t = 0; t < 6 && officers.size() < 2; ++t) {
        tribe = db->GetForeignerForceElement().GetForeignerForce(t);
        officers.clear();
        if (!tribe || !tribe->IsValid()) continue;
        int32_t n = 0;
        CForeignerDistrict* const* districts = tribe->GetDistricts(&n);
        for (int32_t d = 0; d < n; ++d)
            for (int32_t c = 0; c < districts[d]->GetCityCount(); ++c)
                for (int32_t i = 0; i < districts[d]->GetCity(c)->GetOfficerCount(); ++i)
                    officers.push_back(districts[d]->GetCity(c)->GetOfficer(i));
    }
    ASSERT_GE(officers.size(), 2u);
    std::vector<ListItem> rows;
    ASSERT_EQ(CollectChildList(*db, tribe, 186, 78, rows), static_cast<int32_t>(officers.size()));
    EXPECT_EQ(rows.front().record, officers.front()) << "the tribe's officers in city order";
    // The two officers differ in status so that one treasure counts and the other does not: item
    // 12 of the officer with status 3 is listed, item 11 of the one with status 4 is left out.
    Person(officers[1]->GetId()).Set(PersonField::status, 3);
    Person(officers[0]->GetId()).Set(PersonField::status, 4);  // held, not serving
    Item(11).Set(ItemField::ownerPersonId, officers[0]->GetId());
    Item(12).Set(ItemField::ownerPersonId, officers[1]->GetId());
    EXPECT_EQ(CollectChildList(*db, tribe, 186, 61, rows), 1);
    EXPECT_EQ(Ids(rows), (std::vector<int32_t>{12}));
}

TEST_F(Collectors, AnEmptyRelationGivesNoRowsAndAllocatesNothing) {
    ClearTreasures();
    struct Case {
        const void* parent;
        int32_t parentCode, childCode;
    };
    // The last two cases mismatch parent and code: a city passed as a force, and a force passed as
    // an officer. The record's kind has to be checked against the code before it is used as that
    // type.
    const Case cases[] = {
        {&Force(0), 43, 61},   // a force without treasures
        {&Person(5), 78, 61},  // an officer without treasures
        {nullptr, 43, 78},     // no parent
        {&Force(0), 43, 24},   // a pair without a collector
        {&City(0), 43, 78},    // a parent of another kind
        {&Force(0), 78, 61},
    };
    for (const Case& c : cases) {
        // A fresh vector for each case, since capacity left from an earlier one would hide whether
        // this call allocated.
        std::vector<ListItem> rows;
        EXPECT_EQ(CollectChildList(*db, c.parent, c.parentCode, c.childCode, rows), 0) << c.parentCode << " " << c.childCode;
        EXPECT_EQ(rows.capacity(), 0u) << c.parentCode << " " << c.childCode;
    }
    // Only emptiness is checked for a vector that already held rows, because clearing a vector
    // keeps its storage.
    std::vector<ListItem> rows(3);
    EXPECT_EQ(CollectChildList(*db, &Force(0), 43, 61, rows), 0);
    EXPECT_TRUE(rows.empty()) << "earlier rows are gone";
}

TEST_F(Collectors, TheRelatedCity) {
    std::vector<ListItem> rows;
    // City ids run from 0 to 39, so 40 is the first one past the end.
    for (int32_t id : {-1, 40, 1000}) {
        EXPECT_EQ(CollectRelatedCity(*db, id, rows), 0) << id;
        EXPECT_EQ(rows.capacity(), 0u) << id;
    }
    ASSERT_EQ(CollectRelatedCity(*db, 6, rows), 1);
    EXPECT_EQ(rows[0].record, &City(6));
}

TEST_F(Collectors, CityTechnologiesWriteTheirStates) {
    // City 0 holds three technologies in its first slots (entities 0 to 2).
    CCityTechEntity& first = *db->GetCityTechEntityElement().GetCityTechEntity(0);
    // A reference into the world's own technology record: clearing its requirements below changes
    // what the next collection sees.
    CCityTech& tech = *db->GetCityTechElement().GetCityTech(static_cast<uint32_t>(first.Get(CityTechEntityField::techId)));
    std::vector<ListItem> rows;
    const int32_t n = CollectChildList(*db, &City(0), 28, 193, rows);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(rows[0].record, &first);
    EXPECT_EQ(CityTechListState(0), 1) << "requirements not met";
    for (int i = 0; i < 3; ++i) tech.Set(CityTechField::requiredKinds, -1, i);
    // The states are written while collecting, so each change to the world needs a new call before
    // CityTechListState can show it.
    CollectChildList(*db, &City(0), 28, 193, rows);
    EXPECT_EQ(CityTechListState(0), 0);
    // Another force runs secret plan 24 against the city's force.
    const int32_t owner = City(0).GetForceId();
    // The plan must come from a force other than the city's: force 1, or force 2 when force 1 owns
    // the city.
    const int32_t source = owner == 1 ? 2 : 1;
    Force(source).Set(ForceField::activeHisaku, 24);
    Force(source).SetState(ForceStateField::hisakuTargetForce, owner);
    // Setting the plan and its target changes only the source force; the rebuild carries the
    // effect over to the target, which the assertion confirms before collecting.
    db->GetForceElement().RebuildHisakuEffects();
    ASSERT_TRUE(Force(owner).IsUnderHisaku(24));
    CollectChildList(*db, &City(0), 28, 193, rows);
    // The first technology had state 0 just before, so the plan's state 2 replaces that of a
    // technology whose requirements are met.
    EXPECT_EQ(CityTechListState(0), 2);
    EXPECT_EQ(CityTechListState(1), 1) << "the other slots keep their own state";
}

TEST_F(Collectors, TheForcesCourtRanksByIdWithItsRulersRank) {
    std::array<uint8_t, 82> held{};
    MarkHeldRanks(*db, 0, held);
    const int32_t ruler = Force(0).Get(ForceField::ruler);
    // The ruler's rank is set after the held ranks were marked, so 77 is added to the expectation
    // by hand. A flag per rank keeps it to one entry even if another officer holds it too.
    Person(ruler).Set(PersonField::courtRank, 77);
    held[77] = 1;
    std::vector<int32_t> expected;
    for (int32_t r = 0; r < 82; ++r)
        if (held[static_cast<std::size_t>(r)]) expected.push_back(r);
    ASSERT_GT(expected.size(), 1u) << "the command world gives ranks to every force";
    std::vector<ListItem> rows;
    EXPECT_EQ(CollectChildList(*db, &Force(0), 43, 81, rows), static_cast<int32_t>(expected.size()));
    EXPECT_EQ(Ids(rows), expected);
    // Collecting the ranks also sets this reference as a side effect; TearDown puts it back to -1.
    EXPECT_EQ(RankListReferenceForce(), 0) << "the force becomes the holder column's reference";
}

}  // namespace
