// The special visitors' moves and offers, and the whole month end's
// determinism over twelve months (with a save and load in between).
#include <gtest/gtest.h>

#include <cstring>

#include "rules/officers/OfficerMoves.h"
#include "rules/officers/OfficerStatus.h"
#include "strategy/month/MonthEndShared.h"
#include "tests/strategy/month/MonthEndWorld.h"

namespace {

// Runs the special visitors' event and the whole month end on a small world with the visitors
// switched on. The offer tests put a visitor into the player's city, set up the record his offer
// acts on, and then choose the offer, carry it out, or do both through one month-end context. The
// move tests run the event under many game salts, since the salt decides what happens. The last
// test copies the save blocks out and back in as one run of bytes, so that several runs can start
// from the same state.
class Visitors : public MonthEndWorld {
protected:
    WorldOptions Options() const override {
        WorldOptions o = SmallWorldOptions(6, 3);
        o.specialVisitors = true;
        return o;
    }
    void Place(int32_t visitor, int32_t city) { SetOfficerStatus(*db, visitor, 2, city, 1); }
    int32_t PlayerCity() { return Person(Ruler(0)).GetCityId(); }
    // Returns the lowest id among the serving officers of the city who are no rulers. A city
    // without such an officer yields the first ruler, so the caller then works on him.
    int32_t OfficerIn(int32_t city) {
        for (int32_t id = 0; id < 1300; ++id)
            if (Person(id).IsValid() && Person(id).IsServing() && Person(id).GetCityId() == city && !Person(id).IsRuler())
                return id;
        return Ruler(0);
    }
    // Joins the save blocks in the order the database lists them, with no sizes or marks between
    // them, so the bytes can be split again only against the same block list.
    std::vector<uint8_t> Body() {
        SaveBlockList blocks;
        db->CollectSaveBlocks(blocks);
        std::vector<uint8_t> out;
        for (int i = 0; i < blocks.Count(); ++i) out.insert(out.end(), blocks[i].data, blocks[i].data + blocks[i].size);
        return out;
    }
    // Overwrites the live records through the block pointers. Sizes come from the database and not
    // from the vector, so the body has to be one that Body() made with the same block layout.
    void LoadBody(const std::vector<uint8_t>& body) {
        SaveBlockList blocks;
        db->CollectSaveBlocks(blocks);
        std::size_t at = 0;
        for (int i = 0; i < blocks.Count(); ++i) {
            std::memcpy(blocks[i].data, body.data() + at, blocks[i].size);
            at += blocks[i].size;
        }
        // Must follow the last copy: links made while some blocks still held old bytes would mix
        // two states.
        db->RelinkGameData();
    }
};

TEST_F(Visitors, AVisitorHealsAnIllOfficerAndTheVisitIsRecorded) {
    SetCalendar(3, 4);
    Place(kHealer, PlayerCity());
    const int32_t sick = OfficerIn(PlayerCity());
    // The injury has to stand before the offer is chosen, since the choice of offer 0 follows from
    // it.
    Person(sick).Set(PersonField::injury, 2);
    MonthEndContext ctx = Context();
    ASSERT_EQ(ChooseVisitorOffer(ctx, kHealer), 0);
    CarryOutVisitorOffer(ctx, 0, kHealer);
    EXPECT_EQ(Person(sick).Get(PersonField::injury), 0);
    // Year 3 and month 4 count as one running month number, 3 * 12 + 4 = 40.
    EXPECT_EQ(db->GetProgress(ProgressField::lastVisitMonth), 3 * 12 + 4);
    EXPECT_EQ(MessageIds(), (std::vector<int>{10069, 10070}));
}

TEST_F(Visitors, TheReserveBecomesTroopsUpToTheLimit) {
    Place(kHealer, PlayerCity());
    CCity& c = City(PlayerCity());
    // 999800 + 500 would be 1000300, above the limit of 999999, so 199 men join the troops and 500
    // - 199 = 301 stay behind.
    c.Set(CityField::troops, 999800);
    c.Set(CityField::wounded, 500);
    MonthEndContext ctx = Context();
    ASSERT_EQ(ChooseVisitorOffer(ctx, kHealer), 1);
    CarryOutVisitorOffer(ctx, 1, kHealer);
    EXPECT_EQ(c.Get(CityField::troops), 999999);
    EXPECT_EQ(c.Get(CityField::wounded), 301);
}

TEST_F(Visitors, UnderTheImmortalLifespanTheSeerForetellsNothingAndLengthensNoLife) {
    Place(kSeer, PlayerCity());
    const int32_t old = OfficerIn(PlayerCity());
    // A death year equal to the current year makes this officer a case for offer 3.
    Person(old).Set(PersonField::deathYear, db->GetCurrentYear());
    MonthEndContext ctx = Context();
    EXPECT_EQ(ChooseVisitorOffer(ctx, kSeer), 3);
    db->SetProgress(ProgressField::lifespanMode, 2);
    // The context was built before the mode changed, so this also needs the mode to be read at the
    // call and not when the context is made.
    EXPECT_NE(ChooseVisitorOffer(ctx, kSeer), 3);
    EXPECT_FALSE(IsVisitorOfferPossible(ctx, kSeer, 2));
}

TEST_F(Visitors, ALongerLifeEndsAtYear353) {
    Place(kSeer, PlayerCity());
    const int32_t old = OfficerIn(PlayerCity());
    // Everybody in the city is put at the cap of 353 first; the next statement then leaves one
    // officer below it.
    for (int32_t id = 0; id < 1300; ++id)
        if (Person(id).IsValid() && Person(id).GetCityId() == PlayerCity()) Person(id).Set(PersonField::deathYear, 353);
    Person(old).Set(PersonField::deathYear, 350);
    // The year offset is 159, and 190 + 159 = 349, one year before the officer's death year of
    // 350.
    SetCalendar(350 - 190 - 1, 0);
    MonthEndContext ctx = Context();
    CarryOutVisitorOffer(ctx, 3, kSeer);
    EXPECT_GE(Person(old).Get(PersonField::deathYear), 350);
    EXPECT_LE(Person(old).Get(PersonField::deathYear), 353);
}

// Over many game salts: every visitor leaves the city he stood in; a declined
// offer changes nothing and records no visit; with a visitor gone nobody moves.
TEST_F(Visitors, VisitorsAlwaysMoveAndADeclinedOfferChangesNothing) {
    Param(593, 100);
    int moves = 0, declined = 0;
    // The world carries over from one salt to the next. The loop ends at the second declined offer
    // or after 400 salts.
    for (int32_t salt = 0; salt < 400 && declined < 2; ++salt) {
        db->SetProgress(ProgressField::gameSalt, salt);
        SetCalendar(3, 4);
        // Cleared on each pass, so that a value other than 0 further down can only come from this
        // run.
        db->SetProgress(ProgressField::lastVisitMonth, 0);
        std::array<int32_t, 3> before{};
        for (int i = 0; i < 3; ++i) before[static_cast<std::size_t>(i)] = Person(std::array{kHealer, kBuilder, kSeer}[static_cast<std::size_t>(i)]).GetCityId();
        messages.entries.clear();
        MonthEndContext ctx = Context();
        RunSpecialVisitorEvent(ctx);
        bool moved = false;
        for (int i = 0; i < 3; ++i) {
            const int32_t now = Person(std::array{kHealer, kBuilder, kSeer}[static_cast<std::size_t>(i)]).GetCityId();
            if (now != before[static_cast<std::size_t>(i)]) moved = true;
        }
        if (!moved) continue;
        ++moves;
        // One visitor in a new city means that the event took place, and then the other two must
        // have left as well.
        for (int i = 0; i < 3; ++i)
            EXPECT_NE(Person(std::array{kHealer, kBuilder, kSeer}[static_cast<std::size_t>(i)]).GetCityId(), before[static_cast<std::size_t>(i)]);
        // A move without a message is valid too; it counts as a move but not as a declined offer.
        if (!messages.entries.empty()) {
            EXPECT_EQ(messages.entries.back().kind, CRecordingMessageService::Kind::SpeakerQuestion);
            EXPECT_EQ(messages.entries.back().officer, &Person(kMessenger)) << "the messenger asks";
            EXPECT_EQ(db->GetProgress(ProgressField::lastVisitMonth), 0) << "a declined visit is not recorded";
            ++declined;
        }
    }
    // Without these two counts the test would also pass if the event never happened.
    EXPECT_GT(moves, 0);
    EXPECT_GT(declined, 0);
    // Without the seer nobody moves.
    Person(kSeer).Record()[4] = 0;
    Person(kSeer).Record()[9] = 0;
    const int32_t healerCity = Person(kHealer).GetCityId();
    for (int32_t salt = 0; salt < 50; ++salt) {
        db->SetProgress(ProgressField::gameSalt, salt);
        MonthEndContext ctx = Context();
        RunSpecialVisitorEvent(ctx);
        EXPECT_EQ(Person(kHealer).GetCityId(), healerCity);
    }
}

TEST_F(Visitors, AVisitorInAForcesServiceStaysWhereHisForceKeepsHim) {
    const int32_t city = PlayerCity();
    const int32_t district = db->GetCityElement().GetCity(static_cast<uint32_t>(city))->Get(CityField::district);
    MoveOfficer(*db, 3, kBuilder, district, city, 1, 1, 0, -1);
    // If he had not entered service, he would still be a wandering visitor and the loop below
    // would test the wrong case.
    ASSERT_TRUE(Person(kBuilder).IsServing());
    ASSERT_EQ(Person(kBuilder).GetCityId(), city);
    int moves = 0;
    for (int32_t salt = 0; salt < 200 && moves < 3; ++salt) {
        db->SetProgress(ProgressField::gameSalt, salt);
        SetCalendar(3, 4);
        db->SetProgress(ProgressField::lastVisitMonth, 0);
        const int32_t healerBefore = Person(kHealer).GetCityId();
        MonthEndContext ctx = Context();
        RunSpecialVisitorEvent(ctx);
        // The healer's change of city is the sign that the event took place under this salt.
        if (Person(kHealer).GetCityId() != healerBefore) ++moves;
        EXPECT_EQ(Person(kBuilder).GetCityId(), city) << "salt " << salt;
        EXPECT_TRUE(Person(kBuilder).IsServing());
        EXPECT_TRUE(db->GetCityElement().GetCity(static_cast<uint32_t>(city))->IsServingHere(kBuilder));
    }
    EXPECT_GT(moves, 0) << "the wandering visitors still move";
}

TEST_F(Visitors, TwelveMonthEndsFromOneStateGiveEqualBodiesWithOrWithoutASaveBetween) {
    SetCalendar(2, 0);
    const std::vector<uint8_t> start = Body();
    // Loading the state over itself relinks it, so the first run starts in the same way as the two
    // later ones.
    LoadBody(start);
    for (int i = 0; i < 12; ++i) ProcessMonthEnd(*db, &map);
    const std::vector<uint8_t> first = Body();
    // Guards against a month end that does nothing, which would make the comparisons below
    // trivially equal.
    EXPECT_NE(first, start);

    LoadBody(start);
    for (int i = 0; i < 12; ++i) ProcessMonthEnd(*db, &map);
    const std::vector<uint8_t> second = Body();
    std::size_t at = 0;
    while (at < first.size() && first[at] == second[at]) ++at;
    // The index reaches the full size only if no byte differs; otherwise it names the first
    // difference, which says more than two dumped bodies.
    EXPECT_EQ(at, first.size()) << "first difference at byte " << at;

    LoadBody(start);
    for (int i = 0; i < 6; ++i) ProcessMonthEnd(*db, &map);
    const std::vector<uint8_t> saved = Body();
    // What month six left in the blocks is written back and relinked, so links that the month end
    // had changed by another path would show up as a difference after month twelve.
    LoadBody(saved);
    for (int i = 0; i < 6; ++i) ProcessMonthEnd(*db, &map);
    EXPECT_EQ(Body(), first);
}

}  // namespace
