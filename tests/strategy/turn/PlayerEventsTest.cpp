// The player force's monthly events on a small seeded world: the month-start
// notice, every case of the contribution event, the merit event's gates, the
// pair bonus of related officers and the border advice.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/records/City.h"
#include "data/records/CityTech.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "frame/Game.h"
#include "rules/cities/CityQueries.h"
#include "rules/officers/Kinship.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"
#include "strategy/turn/PlayerEvents.h"
#include "tests/strategy/turn/TurnWorld.h"

namespace {

// Drives the player force's monthly events on a small world and reads their outcome from the
// recorded messages and from the city, district, item and force records. The fixture makes force 0
// a player force, gives one officer the politics the contribution event asks for and sets its
// chance to 100, so a test picks the outcome through parameters and the month counter. The random
// draws are seeded, so a test can repeat a draw beforehand and place the thresholds around it.
// PairEvent adds a married pair and searches for a month in which the pair event may happen.
class PlayerEvents : public TurnWorld {
protected:
    void SetUp() override {
        TurnWorld::SetUp();
        Force(0).Set(ForceField::isPlayer, 1);
        worker = officers[0];
        // 100 is just enough to make this officer a candidate: with 99, ContributionGates gets no
        // event.
        Person(worker).Set(PersonField::politics, 100);
        Person(worker).Set(PersonField::growthPolitics, 0);
        Facility(3, 0, worker);
        // The event always happens (the chance is min(count x 100, 100)).
        SetParam(462, 100);
        SetParam(463, 100);
    }
    // The counter of calendar month m, six years in (month 0 of the start year is counter 0).
    void Month(int32_t m) { db->SetProgress(ProgressField::monthCounter, 72 + m); }
    // Repeats the draw the contribution event makes for the worker. It depends on the month
    // counter, so call it after Month().
    int32_t Draw99() { return SeededRandom(*db, 99, worker, 0, 0, 0); }
    // Cuts each message at its first blank, so "10096 n0=1200" becomes "10096". A text without a
    // blank is kept whole, since substr accepts npos as a length.
    std::vector<std::string> Ids() const {
        std::vector<std::string> out;
        for (const auto& e : messages.entries) out.push_back(e.text.substr(0, e.text.find(' ')));
        return out;
    }
    CDistrict& OwnDistrictRecord() { return District(OwnDistrict()); }
    int32_t worker = -1;
};

TEST_F(PlayerEvents, MonthStartNoticeTellsThePendingNoticeOnce) {
    MonthStartNotice(*db, city);
    EXPECT_EQ(Ids(), (std::vector<std::string>{"10103"}));
    EXPECT_EQ(sound.SoundsPlayed(), (std::vector<int>{27}));
    // The pending flag adds 10104 to the next notice and is cleared by it. Of the two calls below,
    // the first gives 10103 and 10104, the second just 10103.
    Force(0).SetState(kForcePendingNotice, 1);
    MonthStartNotice(*db, city);
    MonthStartNotice(*db, city);
    EXPECT_EQ(Ids(), (std::vector<std::string>{"10103", "10103", "10104", "10103"}));
    EXPECT_EQ(Force(0).GetState(kForcePendingNotice), 0);
    messages.entries.clear();
    // -1 and 40 lie on either side of the city ids 0 to 39, and both must give no notice.
    MonthStartNotice(*db, -1);
    MonthStartNotice(*db, 40);
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(PlayerEvents, ContributionCasesByTheOfficersDraw) {
    SetParam(466, 1000);
    SetParam(468, 2000);
    SetParam(469, 3000);
    Month(4);
    const int32_t r = Draw99();
    // The thresholds put the draw into each case in turn.
    struct Case {
        // The thresholds of the item, troops and food cases in the order they are tried; a draw
        // that passes all three ends in gold. With r = 40, p464 = 0 and p465 = 41, the draw is not
        // below 0 but is below 41, so troops come. A threshold of 0 switches its case off, as no
        // draw is below it.
        int32_t p464, p465, p467;
        const char* message;
    };
    for (const Case c : {Case{0, r + 1, 0, "10096"}, Case{0, 0, r + 1, "10097"}, Case{0, 0, 0, "10098"},
                         // the item case in a city without items falls through to troops
                         Case{r + 1, r + 1, 0, "10096"}}) {
        SCOPED_TRACE(c.message);
        SetParam(464, c.p464);
        SetParam(465, c.p465);
        SetParam(467, c.p467);
        messages.entries.clear();
        // The stores are not reset between the cases, so each round measures its gain against
        // values read just before the event.
        const int32_t troops = City(city).Get(CityField::troops);
        const int32_t gold = OwnDistrictRecord().Get(DistrictField::gold);
        const int32_t food = OwnDistrictRecord().Get(DistrictField::food);
        OfficerContributionEvent(*db, 0);
        ASSERT_EQ(Ids(), (std::vector<std::string>{c.message}));
        const std::string text = messages.entries[0].text;
        // Skips the three characters of "n0=" and lets stoi stop at the first character that is
        // not a digit.
        const int32_t gain = std::stoi(text.substr(text.find("n0=") + 3));
        const std::string m = c.message;
        // The bases are the values given above to parameters 466, 468 and 469. The gain may exceed
        // its base by up to one half, so troops bring 1000 to 1500.
        const int32_t base = m == "10096" ? 1000 : m == "10097" ? 2000 : 3000;
        EXPECT_GE(gain, base);
        EXPECT_LE(gain, base + base / 2);
        // These three checks also prove that a case leaves the other two stores alone.
        EXPECT_EQ(City(city).Get(CityField::troops) - troops, m == "10096" ? gain : 0);
        EXPECT_EQ(OwnDistrictRecord().Get(DistrictField::food) - food, m == "10097" ? gain : 0);
        EXPECT_EQ(OwnDistrictRecord().Get(DistrictField::gold) - gold, m == "10098" ? gain : 0);
        EXPECT_EQ(messages.entries[0].kind, CRecordingMessageService::Kind::Speaker);
    }
}

TEST_F(PlayerEvents, ContributionItemGoesToTheForceStore) {
    Month(7);
    // One more than the draw puts it into the item case, which comes before the others.
    SetParam(464, Draw99() + 1);
    CItem* found = nullptr;
    for (uint32_t id = 0; id < 300 && !found; ++id)
        if (CItem* t = db->GetItemElement().GetItem(id); t && t->IsValid()) found = t;
    ASSERT_NE(found, nullptr);
    CItem& item = *found;
    // The item has to lie in the worker's city without an owner, or the case would fall through to
    // troops as it does in ContributionCasesByTheOfficersDraw.
    item.Set(ItemField::state, 0);
    item.Set(ItemField::cityId, city);
    item.SetOwnerIdRaw(-1);
    OfficerContributionEvent(*db, 0);
    ASSERT_EQ(Ids(), (std::vector<std::string>{"10095"}));
    // The force gets the item, not the officer, so the personal owner stays at -1.
    EXPECT_EQ(item.Get(ItemField::ownerForceId), 0);
    EXPECT_EQ(item.GetOwnerId(), -1);
}

TEST_F(PlayerEvents, TroopsAtTheLimitPlusOneGiveNothing) {
    SetParam(464, 0);
    SetParam(465, 100);
    SetParam(466, 1000);
    Month(10);
    // The first value is 998000, one above the last count that still gets troops, 997999. A gain
    // of at most 1500 would still fit below 999999 there, so the gate keeps a wider margin than
    // the gain needs.
    for (const int32_t troops : {999999 - 2000 + 1, 999999}) {
        City(city).Set(CityField::troops, troops);
        OfficerContributionEvent(*db, 0);
        EXPECT_EQ(City(city).Get(CityField::troops), troops);
    }
    EXPECT_TRUE(messages.entries.empty());
    City(city).Set(CityField::troops, 999999 - 2000);
    OfficerContributionEvent(*db, 0);
    EXPECT_EQ(Ids(), (std::vector<std::string>{"10096"}));
    EXPECT_LE(City(city).Get(CityField::troops), 999999);
}

TEST_F(PlayerEvents, ContributionGates) {
    SetParam(465, 100);
    // Month 4 of the fifth elapsed month, other calendar months, an AI force, no candidate.
    db->SetProgress(ProgressField::monthCounter, 4);
    // Counter 4 is calendar month 4, in which the event can happen, so it is the short time since
    // the start that stops it here.
    OfficerContributionEvent(*db, 0);
    // The months left out, 1, 4, 7 and 10, are those in which the event can happen.
    for (const int32_t m : {0, 2, 3, 5, 6, 8, 9, 11}) {
        Month(m);
        OfficerContributionEvent(*db, 0);
    }
    Month(1);
    Force(0).Set(ForceField::isPlayer, 0);
    OfficerContributionEvent(*db, 0);
    Force(0).Set(ForceField::isPlayer, 1);
    Person(worker).Set(PersonField::politics, 99);
    OfficerContributionEvent(*db, 0);
    EXPECT_TRUE(messages.entries.empty());
    // With every gate open again the same month 1 gives the event, which shows that the silence
    // before came from the gates and not from the set-up.
    Person(worker).Set(PersonField::politics, 100);
    OfficerContributionEvent(*db, 0);
    EXPECT_EQ(Ids(), (std::vector<std::string>{"10096"}));
}

TEST_F(PlayerEvents, MeritGivesPointsUnlessTheForceLevelIsTooHigh) {
    Person(worker).Set(PersonField::politics, 90);
    SetParam(471, 100);
    SetParam(472, 100);
    Month(5);
    const int32_t level = ForceLevel(*db, Force(0));
    ASSERT_LT(level, 9000);
    // With a level of 3000 the parameter becomes 7000, and 9999 - 7000 = 2999 lies below the
    // level, so nothing happens.
    SetParam(470, 9999 - level + 1);  // the level exceeds 9999 - parameter 470
    OfficerMeritEvent(*db, 0);
    EXPECT_TRUE(messages.entries.empty());
    // One less moves the limit onto the level itself: 9999 - 6999 = 3000 is not exceeded, so the
    // event may pass.
    SetParam(470, 9999 - level);
    Force(0).Set(ForceField::credit, 100);
    // Month 4 has to stay silent although the level now passes; month 8 then lets the same set-up
    // through.
    Month(4);
    OfficerMeritEvent(*db, 0);
    EXPECT_TRUE(messages.entries.empty());
    Month(8);
    OfficerMeritEvent(*db, 0);
    EXPECT_EQ(Ids(), (std::vector<std::string>{"10089", "10094"}));
    // The points gained equal parameter 470. A level of 3000 gives 100 + 6999 = 7099, while a
    // level of 50 would give 10049 and is capped at 9999.
    EXPECT_EQ(Force(0).Get(ForceField::credit), std::min(9999, 100 + 9999 - level));
}

// Prepares everything the pair event needs except the facilities, which each test places itself.
// The officers x and y must both be in the city, and their relation is written on both records.
class PairEvent : public PlayerEvents {
protected:
    void SetUp() override {
        PlayerEvents::SetUp();
        x = officers[1];
        y = officers[2];
        ASSERT_EQ(Person(x).GetCityId(), city);
        ASSERT_EQ(Person(y).GetCityId(), city);
        Person(x).Set(PersonField::spouses, y, 0);
        Person(y).Set(PersonField::spouses, x, 0);
        CComboElement& combos = db->GetComboElement();
        // The id is used as an index, so the table must hold at least one record more than the id
        // before GetCombo is dereferenced.
        if (combos.GetCount() <= static_cast<uint32_t>(ComboIdSpouses)) combos.SetCount(ComboIdSpouses + 1);
        CCombo& combo = *combos.GetCombo(ComboIdSpouses);
        combo.Set(ComboField::comboId, ComboIdSpouses);
        combo.Set(ComboField::valueA, 0);
        combo.Set(ComboField::valueD, 1);
        SetParam(688, 2);
        SetParam(690, 500);
        SetParam(833, 100);
        // The last event is put at counter 0 and the present is 72 or later, so the pause of two
        // months set by parameter 688 is long over.
        db->SetProgress(kLastPairEventMonth, 0);
        Month(0);
        // A month whose draw lets the event happen.
        for (int32_t m = 0; m < 12 && SeededRandom(*db, 100, Ruler(), 0, 0, 0) >= 10; ++m) Month(m + 1);
        // The search above can end without a fitting month. Stopping here keeps the tests from
        // failing later for a reason that has nothing to do with the pair.
        ASSERT_LT(SeededRandom(*db, 100, Ruler(), 0, 0, 0), 10);
    }
    // The pair event's draw is seeded with the ruler, unlike the contribution draw, which uses the
    // worker.
    int32_t Ruler() { return Force(0).Get(ForceField::ruler); }
    int32_t x = -1, y = -1;
};

TEST_F(PairEvent, RelatedOfficersAtTwoFacilitiesOfKindZeroBringGold) {
    Facility(0, 1, x);
    Facility(0, 2, y);
    const int32_t gold = OwnDistrictRecord().Get(DistrictField::gold);
    FacilityPairEvent(*db, OwnDistrict());
    const std::vector<std::string> ids = Ids();
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0], "11362");
    EXPECT_EQ(ids[1], "11363");
    EXPECT_EQ(ids[2], "11364");
    // Integer division drops the half: politics of 80 and 71 give 75, so the district gains 75 +
    // 500 gold, up to the cap of 10000000.
    const int32_t avg = (Person(x).GetPolitics() + Person(y).GetPolitics()) / 2;
    EXPECT_EQ(OwnDistrictRecord().Get(DistrictField::gold), std::min(10000000, gold + avg + 500));
    const int32_t month = db->GetProgress(ProgressField::monthCounter);
    EXPECT_EQ(db->GetProgress(kLastPairEventMonth), month);
    // The month memory: nothing again until parameter 688 months have passed.
    messages.entries.clear();
    // The same month is still set, so no month has passed since the one just remembered, and
    // parameter 688 asks for two.
    FacilityPairEvent(*db, OwnDistrict());
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_EQ(OwnDistrictRecord().Get(DistrictField::gold), std::min(10000000, gold + avg + 500));
}

TEST_F(PairEvent, KindThreeOrAnUnrelatedPairOrABadComboNeverFire) {
    Facility(3, 1, x);
    Facility(3, 2, y);
    FacilityPairEvent(*db, OwnDistrict());
    EXPECT_TRUE(messages.entries.empty());
    // The same two places now hold kind 0, which does bring gold in the test above, so the kind no
    // longer explains the silence.
    Facility(0, 1, x);
    Facility(0, 2, y);
    db->GetComboElement().GetCombo(ComboIdSpouses)->Set(ComboField::valueD, 3);
    FacilityPairEvent(*db, OwnDistrict());
    db->GetComboElement().GetCombo(ComboIdSpouses)->Set(ComboField::valueD, 0);
    db->GetComboElement().GetCombo(ComboIdSpouses)->Set(ComboField::valueA, 2);
    FacilityPairEvent(*db, OwnDistrict());
    db->GetComboElement().GetCombo(ComboIdSpouses)->Set(ComboField::valueA, 0);
    // The relation was written on both officers, so both sides must be cleared to make them
    // unrelated.
    Person(x).Set(PersonField::spouses, -1, 0);
    Person(y).Set(PersonField::spouses, -1, 0);
    FacilityPairEvent(*db, OwnDistrict());
    FacilityPairEvent(*db, -1);
    EXPECT_TRUE(messages.entries.empty());
}

// The expected cities come from the same neighbour query over all ids from 0 to 39, so the test
// does not depend on which cities the small world puts at the border.
TEST_F(PlayerEvents, BorderAdviceCountsTheWeakFrontCities) {
    std::vector<int32_t> fronts;
    for (int32_t c = 0; c < 40; ++c) {
        const CCity* cc = db->GetCityElement().GetCity(static_cast<uint32_t>(c));
        if (!cc || cc->GetForceId() != 0) continue;
        // Both start at -1 for each city, so a front found for an earlier city cannot count for a
        // later one.
        int32_t front = -1, effective = -1;
        CityFindHostileNeighbour(*db, *cc, &front, &effective);
        if (front >= 0) fronts.push_back(c);
    }
    ASSERT_FALSE(fronts.empty());
    SetParam(618, -1);  // no score lies below -1
    WeakBorderAdvice(*db, 0);
    EXPECT_TRUE(messages.entries.empty());
    // A limit this high makes every front city count as weak, so the number in the message must
    // equal the size of the list.
    SetParam(618, 1 << 30);
    WeakBorderAdvice(*db, 0);
    ASSERT_EQ(Ids(), (std::vector<std::string>{"10105"}));
    const std::string text = messages.entries[0].text;
    EXPECT_NE(text.find("n0=" + std::to_string(fronts.size())), std::string::npos) << text;
    // The first city of the sorted list is one of the fronts.
    const std::size_t at = text.find(std::to_string(static_cast<int>(RecordKind::City)) + "/0=");
    ASSERT_NE(at, std::string::npos);
    // Reads the city id behind the '=' that ends the searched key, so a key followed by 12 gives
    // 12.
    const int32_t first = std::stoi(text.substr(text.find('=', at) + 1));
    EXPECT_NE(std::find(fronts.begin(), fronts.end(), first), fronts.end());
    messages.entries.clear();
    // The limit still marks every front as weak, so it is the missing player flag alone that
    // silences the advice.
    Force(0).Set(ForceField::isPlayer, 0);
    WeakBorderAdvice(*db, 0);
    EXPECT_TRUE(messages.entries.empty());
}

}  // namespace
