// Officer removal and succession: ties other officers keep to him, the heir
// of an AI ruler (posts, rank, treasures, recollection, messages), a ruler
// without any heir (his force ends), the player's choice of heir with its
// confirmations, quiet removals and a viceroy's successor.
#include <gtest/gtest.h>

#include <cstring>

#include "rules/officers/Leaders.h"
#include "rules/officers/OfficerStatus.h"
#include "rules/officers/Recollection.h"
#include "rules/officers/Succession.h"
#include "tests/rules/DistrictRulesWorld.h"

namespace {

// Each test builds a small world of forces, districts and cities, queues the answers a player
// would give, calls RemoveOfficer and then reads back the records, the recorded calls and the
// messages. The third argument of RemoveOfficer names a chosen heir or is -1, and the fourth makes
// the removal quiet. Answers for list windows and questions must be queued before the call,
// because the removal asks for them while it runs. The helpers extend the starting world with an
// action unit, a tribe or a second player district.
class Succession : public DistrictWorld {
protected:
    void SetUp() override {
        DistrictWorld::SetUp();
        ThreeForces();
    }
    // The officer takes the first of the five member slots and the others stay -1, so removing him
    // leaves nobody in the unit. The returned reference gives the tests the index that the
    // recorded disband call must name.
    CActionUnit& UnitFor(int officer, int city, int district) {
        CActionUnit& u = *db->GetActionUnitElement().FindFreeActionUnit();
        u.SetupWithHouse(3, std::array<int32_t, 5>{officer, -1, -1, -1, -1}, district, city, city, 3, 0, 0, -1, -1,
                         -1, -1);
        return u;
    }
    // Tribe 0 holds only its first city (location 64), ruled from its district by officer
    // 1370, who serves there.
    CForeignerDistrict& TribeRuledBy1370() {
        CForeignerDistrict& district = *db->GetForeignerDistrictElement().GetForeignerDistrict(0);
        // Cities 1 to 5 are detached with -1, so city 0 is the one place where a new ruler of the
        // tribe can serve.
        for (uint32_t c = 0; c < 6; ++c)
            db->GetForeignerCityElement().GetForeignerCity(c)->Set(ForeignerCityField::foreignDistrict, c == 0 ? 0 : -1);
        district.Set(ForeignerDistrictField::force, 0);
        district.Set(ForeignerDistrictField::viceroy, 1370);
        db->GetForeignerForceElement().GetForeignerForce(0)->Set(ForceField::ruler, 1370);
        // His ordinary district is -1; the tie to the tribe is held by foreignDistrict alone.
        Officer(1370, 3, -1, 64).Set(PersonField::foreignDistrict, 0);
        return district;
    }
    // Force 0 gets district 1 (city 1) where officer 3 serves; officer 2 moves to city 0.
    void PlayerForceWithTwoDistricts() {
        Force(0).Set(ForceField::isPlayer, 1);
        District(1).Set(DistrictField::force, 0);
        District(1).Set(DistrictField::viceroy, 3);
        City(1).Set(CityField::district, 1);
        Officer(3, 3, 1, 1, 45);
        Person(2).Set(PersonField::location, 0);
        Relink();
    }
    // Finds the row to script in the heir list window, since the scripted choices are rows and not
    // officer ids. Officer 1 is excluded as the ruler about to go, so the rows match those of the
    // later removal.
    int RowOf(int officer) {
        std::array<uint8_t, 1300> excluded{};
        excluded[1] = 1;
        std::array<int32_t, 10> heirs{};
        // Officer ids start at 0, so unused entries need -1 to match nobody.
        heirs.fill(-1);
        const int n = ListRulerSuccessors(*db, 0, excluded, heirs);
        for (int i = 0; i < n; ++i)
            if (heirs[static_cast<std::size_t>(i)] == officer) return i;
        return -1;
    }
};

TEST_F(Succession, TiesToTheDeadAreErasedAndNobodyElseChanges) {
    // Set takes the value first and the slot second: officer 2 goes into slot 3 of officer 11's
    // liked list, which is the slot checked after the removal.
    Person(11).Set(PersonField::liked, 2, 3);
    Person(21).Set(PersonField::disliked, 2, 0);
    Person(20).Set(PersonField::spouses, 2, 1);
    Person(2).Set(PersonField::spouses, 20, 0);
    // The copy is taken after the ties are set and before the removal, so the comparison of whole
    // records below catches a change in any field, not only in the ties.
    std::vector<std::array<uint8_t, 292>> before(1500);
    for (int id = 0; id < 1500; ++id) std::memcpy(before[id].data(), Person(id).Record(), 292);
    RemoveOfficer(*db, 2, -1, 1, 1);
    EXPECT_EQ(Person(11).Get(PersonField::liked, 3), -1);
    EXPECT_EQ(Person(21).Get(PersonField::disliked, 0), -1);
    EXPECT_EQ(Person(20).Get(PersonField::spouses, 1), -1);
    EXPECT_EQ(Person(2).Get(PersonField::spouses, 0), -1);
    EXPECT_EQ(Person(2).GetStatus(), 5);
    EXPECT_EQ(Person(2).Get(PersonField::stipend), 0);
    // An emptied field does not read the same everywhere: these two give 127, while the tie slots
    // above give -1.
    EXPECT_EQ(Person(2).Get(PersonField::refusedForce), 127);
    EXPECT_EQ(Person(2).Get(PersonField::district), 127);
    EXPECT_TRUE(Serving(1).empty());
    // Only the officers who had a tie to him changed.
    for (int id = 0; id < 1500; ++id) {
        if (id == 2 || id == 11 || id == 20 || id == 21) continue;
        EXPECT_EQ(std::memcmp(before[id].data(), Person(id).Record(), 292), 0) << id;
    }
    EXPECT_TRUE(messages.entries.empty());
}

// A removed officer's unit ends as he goes, quietly or not as his removal;
// an officer standing in no unit ends none.
TEST_F(Succession, TheUnitOfARemovedOfficerEndsWithHisQuietness) {
    // One case for each value of the quiet flag, which has to reach the disband call unchanged.
    const struct {
        int32_t officer, district, city, quiet;
    } kCases[] = {{30, 0, 1, 0}, {31, 2, 3, 1}};
    for (const auto& c : kCases) {
        Officer(c.officer, 3, c.district, c.city, 40);
        Relink();
        CActionUnit& unit = UnitFor(c.officer, c.city, c.district);
        ASSERT_TRUE(Person(c.officer).HasActionUnit()) << c.officer;
        // Drops the calls made during setup, so a match can come only from the removal.
        calls.clear();
        RemoveOfficer(*db, c.officer, -1, c.quiet, 1);
        EXPECT_TRUE(Called("disband " + std::to_string(unit.GetIndex()) + " quiet " + std::to_string(c.quiet))) << c.officer;
        EXPECT_EQ(Person(c.officer).GetStatus(), 5) << c.officer;
    }
    Officer(32, 3, 0, 1, 40);
    Relink();
    calls.clear();
    RemoveOfficer(*db, 32, -1, 0, 1);
    EXPECT_EQ(Person(32).GetStatus(), 5);
    // rfind with position 0 returns 0 only when the text begins with "disband", so this rules out
    // a disband call for any unit.
    for (const std::string& c : calls) EXPECT_NE(c.rfind("disband", 0), 0u) << c;
}

TEST_F(Succession, AnAiRulersHeirTakesHisPostsRankAndTreasures) {
    Person(10).Set(PersonField::courtRank, 5);
    CItem& item = Item(6);
    item.SetText(ItemField::name, "Seal");
    item.Set(ItemField::ownerPersonId, 10);
    item.Set(ItemField::ownerForceId, -1);
    // The count is compared with its earlier value, so entries already present do not matter.
    const int before = CountRecollections(*db, 15);
    RemoveOfficer(*db, 10, -1, 0, 1);
    EXPECT_EQ(Force(1).Get(ForceField::ruler), 11);
    EXPECT_EQ(District(2).Get(DistrictField::viceroy), 11);
    EXPECT_EQ(City(3).Get(CityField::governor), 11);
    EXPECT_EQ(Person(11).Get(PersonField::courtRank), 5);
    EXPECT_EQ(item.Get(ItemField::ownerPersonId), -1);
    // The treasure passes to the force and not to the heir in person, whose id would otherwise
    // stand in ownerPersonId.
    EXPECT_EQ(item.Get(ItemField::ownerForceId), 1);
    EXPECT_EQ(CountRecollections(*db, 15), before + 1);
    EXPECT_EQ(Person(10).GetStatus(), 5);
    EXPECT_TRUE(Serving(2).empty());
    EXPECT_TRUE(Force(1).IsValid());
    EXPECT_EQ(Texts(), std::vector<std::string>{"m5066"});
}

TEST_F(Succession, ARulerWithoutAnHeirEndsHisForce) {
    // Officer 21 is put out of service first, which leaves ruler 20 with nobody to follow him.
    SetOfficerStatus(*db, 21, 5, -1, 1);
    CActionUnit& unit = UnitFor(20, 4, 4);
    RemoveOfficer(*db, 20, -1, 0, 1);
    // The removal itself is not quiet, yet the unit is disbanded with quiet 1: here it goes with
    // the whole force, unlike the unit of a plain officer.
    EXPECT_TRUE(Called("disband " + std::to_string(unit.GetIndex()) + " quiet 1"));
    EXPECT_FALSE(Force(2).IsValid());
    EXPECT_EQ(Force(2).Get(ForceField::ruler), 4095);
    EXPECT_FALSE(District(4).IsValid());
    for (int c : {4, 5}) EXPECT_EQ(City(c).Get(CityField::district), -1);
    EXPECT_EQ(Person(20).GetStatus(), 5);
    EXPECT_TRUE(Shown(5069));
    EXPECT_FALSE(Shown(5066));
    EXPECT_TRUE(Force(0).IsValid());
    EXPECT_TRUE(Force(1).IsValid());
}

TEST_F(Succession, AGivenHeirIsTaken) {
    Officer(12, 3, 2, 2, 10);
    // Officer 11, who inherits when no heir is named, still serves; the third argument puts 12
    // ahead of him.
    RemoveOfficer(*db, 10, 12, 1, 1);
    EXPECT_EQ(Force(1).Get(ForceField::ruler), 12);
    EXPECT_EQ(City(2).Get(CityField::governor), 12);
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(Succession, ThePlayersHeirListRepeatsUntilAYes) {
    PlayerForceWithTwoDistricts();
    const int far = RowOf(3), near = RowOf(2);
    ASSERT_GE(far, 0);
    ASSERT_GE(near, 0);
    // Each entry holds a cancelled flag and the chosen rows. The first pick, officer 3 of the
    // other district, raises question 5065 and gets answer 0, so the list opens again; the second,
    // officer 2, raises 5064 and gets 1. Message 5041 then announces him.
    lists.script.push_back({false, {far}});
    lists.script.push_back({false, {near}});
    messages.answers = {0, 1};
    RemoveOfficer(*db, 1, -1, 0, 1);
    EXPECT_EQ(Force(0).Get(ForceField::ruler), 2);
    // The value stays 0 because officer 2 serves in district 0; the next test, with an heir from
    // district 1, expects 1.
    EXPECT_EQ(Force(0).GetRunTime(0), 0);
    ASSERT_EQ(lists.seen.size(), 2u);
    EXPECT_EQ(lists.seen[0].code, 78);
    EXPECT_EQ(lists.seen[0].selectionMode, kSingleChoice);
    EXPECT_EQ(lists.seen[0].selectionLimit, 1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"m5065", "m5064", "m5041"}));
    EXPECT_EQ(messages.entries.back().kind, CRecordingMessageService::Kind::Speaker);
}

TEST_F(Succession, AnHeirFromAnotherDistrictConfirmedMovesTheSeat) {
    PlayerForceWithTwoDistricts();
    lists.script.push_back({false, {RowOf(3)}});
    messages.answers = {1};
    RemoveOfficer(*db, 1, -1, 1, 1);
    EXPECT_EQ(Force(0).Get(ForceField::ruler), 3);
    EXPECT_EQ(Force(0).GetRunTime(0), 1);
    EXPECT_EQ(Texts(), std::vector<std::string>{"m5065"});  // quiet: only the question
    // The heir's district now leads the force's district order.
    EXPECT_EQ(Districts(0).front(), 1);
}

TEST_F(Succession, ACancelledHeirListKeepsTheSuccessionOrder) {
    PlayerForceWithTwoDistricts();
    std::array<uint8_t, 1300> excluded{};
    excluded[1] = 1;
    std::array<int32_t, 1> first{-1};
    // There is room for one id, but the returned count covers further candidates too. More than
    // one is required, so that the cancelled list really offered a choice.
    ASSERT_GT(ListRulerSuccessors(*db, 0, excluded, first), 1);
    lists.script.push_back({true, {}});
    RemoveOfficer(*db, 1, -1, 1, 1);
    // Cancelling does not leave the force without a ruler: the first candidate of the order takes
    // over.
    EXPECT_EQ(Force(0).Get(ForceField::ruler), first[0]);
    EXPECT_TRUE(Force(0).IsValid());
    EXPECT_EQ(Person(Force(0).Get(ForceField::ruler)).GetStatus(), 3);
}

TEST_F(Succession, AViceroysDistrictFindsASuccessor) {
    PlayerForceWithTwoDistricts();
    // Officer 4 serves in the same district and city as viceroy 3, which makes him available for
    // both posts.
    Officer(4, 3, 1, 1, 30);
    RemoveOfficer(*db, 3, -1, 0, 1);
    EXPECT_EQ(District(1).Get(DistrictField::viceroy), 4);
    EXPECT_EQ(City(1).Get(CityField::governor), 4);
    EXPECT_EQ(Texts(), std::vector<std::string>{"m5067"});
}

TEST_F(Succession, AViceroyWithoutASuccessorIsAnnouncedUnlessQuiet) {
    PlayerForceWithTwoDistricts();
    RemoveOfficer(*db, 3, -1, 0, 1);
    EXPECT_TRUE(Shown(5068));
    messages.entries.clear();
    // The world is rebuilt by hand so that the same removal can run a second time, now quietly.
    // The framework's own TearDown later closes this second SetUp.
    TearDown();
    SetUp();
    PlayerForceWithTwoDistricts();
    messages.entries.clear();
    RemoveOfficer(*db, 3, -1, 1, 1);
    EXPECT_FALSE(Shown(5068));
    EXPECT_EQ(Person(3).GetStatus(), 5);
}

}  // namespace

namespace {

// A foreign tribe whose only heir is its dead special officer gets him back
// alive, serving in the tribe's city, as its ruler, viceroy and governor.
TEST_F(Succession, ATribesDeadSpecialOfficerComesBackAsItsRuler) {
    CForeignerForce& tribe = *db->GetForeignerForceElement().GetForeignerForce(0);
    CForeignerDistrict& district = TribeRuledBy1370();
    // He is dead, with no district or location, but foreignDistrict still ties him to the tribe;
    // the next test covers the case where that tie is gone.
    Officer(1373, 5, -1, -1).Set(PersonField::foreignDistrict, 0);
    ASSERT_TRUE(Person(1370).IsRuler());
    RemoveOfficer(*db, 1370, -1, 1, 1);
    EXPECT_EQ(tribe.Get(ForceField::ruler), 1373);
    EXPECT_EQ(Person(1373).GetStatus(), 3);
    EXPECT_EQ(Person(1373).Get(PersonField::location), 64);
    EXPECT_EQ(district.Get(ForeignerDistrictField::viceroy), 1373);
    EXPECT_EQ(db->GetForeignerCityElement().GetForeignerCity(0)->Get(Bits(36, 7, 18)), 1373);
    EXPECT_EQ(Person(1370).GetStatus(), 5);
}

// The special officer who died in the game (an army's officers leave it when the army
// withdraws) left the tribe's district with his death; he comes back into it all the same.
TEST_F(Succession, ATribesSpecialOfficerWhoDiedInTheGameComesBackAsItsRuler) {
    CForeignerForce& tribe = *db->GetForeignerForceElement().GetForeignerForce(0);
    CForeignerDistrict& district = TribeRuledBy1370();
    Officer(1373, 3, -1, 64).Set(PersonField::foreignDistrict, 0);
    // He has to go before the ruler does; otherwise he would be a living heir and nothing would
    // need to bring him back.
    RemoveOfficer(*db, 1373, -1, 1, 1);
    ASSERT_EQ(Person(1373).GetStatus(), 5);
    ASSERT_EQ(Person(1373).GetForeignForceId(), -1) << "his death took him out of the tribe";
    RemoveOfficer(*db, 1370, -1, 1, 1);
    EXPECT_EQ(tribe.Get(ForceField::ruler), 1373);
    EXPECT_EQ(Person(1373).GetStatus(), 3);
    EXPECT_EQ(Person(1373).Get(PersonField::location), 64);
    // The tie lost at his death is restored along with the post.
    EXPECT_EQ(Person(1373).GetForeignForceId(), 0);
    EXPECT_EQ(district.Get(ForeignerDistrictField::viceroy), 1373);
    EXPECT_EQ(Person(1370).GetStatus(), 5);
}

}  // namespace
