// Facility construction: deliveries and their clamps, turns for a distance,
// the upgrade countdown table, facilities starting work, the player's map and
// messages, and the institute milestones.
#include <array>

#include "rules/cities/FacilityConstruction.h"
#include "tests/rules/Rules4Fixture.h"

namespace {

// Every test works on one city whose twelve slots SetUp opens, with its district and force looked
// up from the world. The district matters because the start and advance rules are called per
// district, while grades are asked for per city.
class FacilityConstruction : public Rules4World {
protected:
    int city = 0;
    int district = 0;
    int force = 0;

    void SetUp() override {
        Rules4World::SetUp();
        district = City(city).Get(CityField::district);
        force = City(city).GetForceId();
        City(city).Set(CityField::facilitySlotCount, 12);
        // With no technology listed, a grade of 4 can come only from a test that lists one itself.
        for (int s = 0; s < 12; ++s) City(city).Set(CityField::cityTechs, -1, s);
        // Designs kind x 5 + level - 1 for kinds 0 (fields) and 5 (institutes).
        for (int kind : {0, 5})
            for (int level = 1; level <= 5; ++level) {
                // Kind 0 level 4 is therefore design 3 and kind 5 level 2 is design 26. Levels of
                // a kind lie side by side, so an upgrade raises the design number by one.
                CHouseDesign& d = *db->GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(kind * 5 + level - 1));
                d.Set(HouseDesignField::houseKind, kind);
                d.Set(HouseDesignField::level, level);
            }
        for (int i = 0; i < 5; ++i) Param(498 + i, 10 * (i + 1));  // milestones 10..50
        for (int i = 0; i < 5; ++i) Param(503 + i, i + 1);         // their values 1..5
        // Level 99 is above the five levels set up here, so these technologies stay unmet until a
        // test overwrites all three requirement entries.
        for (int t = 12; t <= 15; ++t) {
            CCityTech* tech = db->GetCityTechElement().GetCityTech(static_cast<uint32_t>(t));
            for (int i = 0; i < 3; ++i) tech->Set(CityTechField::requiredKinds, 7, i);
            for (int i = 0; i < 3; ++i) tech->Set(CityTechField::requiredLevels, 99, i);
        }
    }
    // Facility ids run in blocks of twelve per city, so slot 3 of city 2 would be facility 27.
    CHouse& Slot(int s) { return House(city * 12 + s); }
    // Build state 0 is a facility still waiting to start and 1 a working one. The countdown table
    // needs turns such as 31 to be stored exactly as given.
    void Facility(int s, int design, int buildState, int upgradeTurns) {
        CHouse& h = Slot(s);
        h.Set(HouseField::designId, design);
        h.Set(HouseField::buildState, buildState);
        h.SetRaw(HouseField::upgradeTurns, static_cast<uint32_t>(upgradeTurns));
    }
    void MakePlayer(bool player) { Force(force).Set(ForceField::isPlayer, player ? 1 : 0); }
    // Together with MakePlayer this makes completions in the district newsworthy; the institute
    // test sets the viceroy to -1 to silence them.
    void RulerLeadsDistrict() { District(district).Set(DistrictField::viceroy, RulerOf(force)); }
};

TEST_F(FacilityConstruction, TurnsForDistanceRoundsUp) {
    Param(48, 10);
    struct Case { int32_t length, turns; };
    // Parameter 48 is the distance covered per turn. With 10, a length of 10 fits in one turn, 11
    // already needs a second and 25 needs a third.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{10, 1}, Case{11, 2}, Case{25, 3}}) {
        EXPECT_EQ(TurnsForDistance(c.length), c.turns) << c.length;
    }
    Param(48, 0);  // counts as 1
    EXPECT_EQ(TurnsForDistance(7), 7);
    // A negative divisor is treated like zero, so the turns equal the length and never turn
    // negative.
    Param(48, -5);
    EXPECT_EQ(TurnsForDistance(7), 7);
}

TEST_F(FacilityConstruction, DeliveriesAddToCityAndDistrictWithinTheirRanges) {
    CCity& c = City(city);
    CDistrict& d = District(district);
    c.Set(CityField::troops, 999990);
    c.Set(CityField::wounded, 5);
    c.Set(CityField::rams, 495);
    c.Set(CityField::catapults, 10);
    d.Set(DistrictField::gold, 100);
    d.Set(DistrictField::food, 9999999);
    // The entries are gold, food, troops, wounded, rams and catapults, in that order. The first
    // two go to the district, the rest to the city. Rams, for example, would reach 495 + 20 = 515
    // and stop at 500.
    const std::array<int32_t, kDeliveryEntries> delivery{-300, 50, 100, -10, 20, 7};
    ApplyCityDelivery(*db, city, delivery);
    EXPECT_EQ(c.Get(CityField::troops), 999999);
    EXPECT_EQ(c.Get(CityField::wounded), 0);
    EXPECT_EQ(c.Get(CityField::rams), 500);
    EXPECT_EQ(c.Get(CityField::catapults), 17);
    EXPECT_EQ(d.Get(DistrictField::gold), 0);  // below 0 stays 0
    EXPECT_EQ(d.Get(DistrictField::food), 10000000);

    d.Set(DistrictField::gold, 1000);
    // The facility id leads to its city and on to the district that pays: 1000 - 250 = 750.
    ChargeFacilityGold(*db, 250, city * 12 + 3);
    EXPECT_EQ(d.Get(DistrictField::gold), 750);
    const std::array<int32_t, kDeliveryEntries> food{0, -100, 0, 0, 0, 0};
    AddDistrictGoldFood(*db, district, food);
    EXPECT_EQ(d.Get(DistrictField::food), 9999900);
    // Forty cities with twelve slots use ids 0 to 479, so 480 is the first one past the end. The
    // delivery's -300 gold would show in the next check if it were applied.
    ApplyFacilityDelivery(*db, 480, delivery);  // no such facility: nothing
    EXPECT_EQ(d.Get(DistrictField::gold), 750);
}

TEST_F(FacilityConstruction, UpgradeCountdownTable) {
    struct Case {
        int before, after;
        bool completed;
    };
    // A count of 1 completes, 2 to 12 lose one turn, and 15 drops straight to 12 instead of 14.
    // Counts of 0, 16 and 31 stay as they are and must not complete anything.
    constexpr Case kCases[] = {{1, 0, true},   {2, 1, false},   {12, 11, false}, {13, 12, false},
                               {15, 12, false}, {0, 0, false},  {16, 16, false}, {31, 31, false}};
    for (int i = 0; i < 8; ++i) Facility(i, 1, 1, kCases[i].before);  // fields level 2
    AdvanceFacilityUpgrades(*db, district, nullptr);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(kCases[i].before);
        EXPECT_EQ(Slot(i).Get(HouseField::upgradeTurns), kCases[i].after);
        EXPECT_EQ(Slot(i).Get(HouseField::designId), kCases[i].completed ? 2 : 1);
    }
    EXPECT_TRUE(messages.entries.empty());  // not the player's district
}

TEST_F(FacilityConstruction, NewFacilitiesStartWorking) {
    Facility(0, 0, 0, 0);
    Facility(1, 3, 1, 0);
    StartBuiltFacilities(*db, district, nullptr);
    EXPECT_EQ(Slot(0).Get(HouseField::buildState), 1);
    EXPECT_EQ(Slot(1).Get(HouseField::buildState), 1);
    // An empty slot also reads build state 0, just like a facility waiting to start, so build
    // state alone can't decide what starts.
    EXPECT_EQ(Slot(2).Get(HouseField::buildState), 0);  // empty slot untouched
}

TEST_F(FacilityConstruction, OnlyTheDistrictsOwnCitiesFacilitiesStartAndAdvance) {
    int other = -1;
    for (int c = 0; c < 40 && other < 0; ++c)
        if (City(c).Get(CityField::district) != district) other = c;
    // Without a city in another district the facility ids below would be negative, so the test
    // stops here.
    ASSERT_GE(other, 0);
    CHouse& foreignNew = House(other * 12);
    CHouse& foreignUpgrade = House(other * 12 + 1);
    for (CHouse* h : {&foreignNew, &foreignUpgrade}) h->Set(HouseField::designId, 1);
    foreignNew.Set(HouseField::buildState, 0);
    foreignUpgrade.Set(HouseField::buildState, 1);
    // Two turns would become one if the advance reached this city, which makes a stray update
    // visible.
    foreignUpgrade.Set(HouseField::upgradeTurns, 2);
    Facility(0, 1, 0, 0);
    Facility(1, 1, 1, 2);
    StartBuiltFacilities(*db, district, nullptr);
    AdvanceFacilityUpgrades(*db, district, nullptr);
    EXPECT_EQ(Slot(0).Get(HouseField::buildState), 1);
    EXPECT_EQ(Slot(1).Get(HouseField::upgradeTurns), 1);
    EXPECT_EQ(foreignNew.Get(HouseField::buildState), 0);
    EXPECT_EQ(foreignUpgrade.Get(HouseField::upgradeTurns), 2);
}

TEST_F(FacilityConstruction, PlayerRulerDistrictCompletionIsShownOnMapAndInMessages) {
    MakePlayer(true);
    RulerLeadsDistrict();
    Facility(0, 3, 1, 1);  // fields level 4 -> 5, the only one of its type: special
    Facility(1, 1, 1, 1);  // fields level 2 -> 3
    AdvanceFacilityUpgrades(*db, district, &map);
    EXPECT_EQ(Slot(0).Get(HouseField::designId), 4);
    // Messages follow slot order: the special completion has its own text, the ordinary one the
    // other.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"show:m10179", "show:m10178"}));
    // Two facilities complete in the same call, yet the sound plays once.
    EXPECT_EQ(SoundsPlayed(), std::vector<int>{20});
    ASSERT_EQ(map.calls.size(), 2u);
    EXPECT_EQ(map.calls[0].name, "PlayCityEffects");
    EXPECT_EQ(map.calls[0].flags[static_cast<std::size_t>(city)], 1);
    // No grade rose: the plain highlight, without an effect animation.
    EXPECT_EQ(map.calls[0].args, (std::vector<int>{kNoCityEffect, 3, 0, 0, 0, 1, 1}));
}

TEST_F(FacilityConstruction, GradeRiseOnStartIsHighlightedWithEffect42) {
    MakePlayer(true);
    RulerLeadsDistrict();
    for (int s = 0; s < 5; ++s) Facility(s, 3, 1, 0);  // 5 x level 4 = 20: grade 2
    Facility(5, 0, 0, 0);                               // starts now: 21, grade 2 still
    EXPECT_EQ(GetCityMapGrade(*db, city), 2);
    StartBuiltFacilities(*db, district, &map);
    // The total goes from 20 to 21 without a new grade, and a mere start then leaves the map
    // alone, unlike a completed upgrade, which is highlighted even so.
    EXPECT_TRUE(map.calls.empty());
    for (int s = 6; s < 11; ++s) Facility(s, 3, 0, 0);  // +20 -> 41: grade 3
    StartBuiltFacilities(*db, district, &map);
    EXPECT_EQ(GetCityMapGrade(*db, city), 3);
    ASSERT_EQ(map.calls.size(), 2u);
    EXPECT_EQ(map.calls[0].name, "PlayCityEffects");
    EXPECT_EQ(map.calls[0].args, (std::vector<int>{42, 3, 0, 0, 0, 1, 1}));
    // The owners are reloaded after the effect has been played, so the order of the two calls
    // matters.
    EXPECT_EQ(map.calls[1].name, "ReloadOwners");
}

TEST_F(FacilityConstruction, CityTechnologyRequirementsGiveGradeFour) {
    Facility(0, 29, 1, 0);  // institute level 5
    EXPECT_EQ(GetCityMapGrade(*db, city), 1);
    // Index 4 is used so that the search has to look beyond the first entry of the city's list.
    City(city).Set(CityField::cityTechs, 13, 4);  // the city lists technology 13
    CCityTech* tech = db->GetCityTechElement().GetCityTech(13);
    tech->Set(CityTechField::requiredKinds, 5, 0);
    tech->Set(CityTechField::requiredLevels, 5, 0);
    // A kind of -1 means no requirement, so the level 99 still stored in that entry is ignored.
    tech->Set(CityTechField::requiredKinds, -1, 1);
    tech->Set(CityTechField::requiredKinds, -1, 2);
    EXPECT_EQ(GetCityMapGrade(*db, city), 4);
    City(city).Set(CityField::cityTechs, -1, 4);  // not listed: not met
    EXPECT_EQ(GetCityMapGrade(*db, city), 1);
    City(city).Set(CityField::cityTechs, 13, 4);
    // One unmet entry is enough to fail the technology, although entry 0 is still satisfied.
    tech->Set(CityTechField::requiredKinds, 8, 1);  // kind 8 never met
    EXPECT_EQ(GetCityMapGrade(*db, city), 1);
}

TEST_F(FacilityConstruction, MilestoneShowsTheHighestPassedOnce) {
    // The arguments are the new total, then the old one. Going from 5 to 35 passes 10, 20 and 30,
    // but only 30 is announced, with its value 3.
    AnnounceInstituteMilestone(*db, 35, 5);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"show:m10180 n0=30 n1=3"}));
    messages.entries.clear();
    AnnounceInstituteMilestone(*db, 35, 30);  // 30 was passed already
    AnnounceInstituteMilestone(*db, 5, 0);
    EXPECT_TRUE(messages.entries.empty());
    // This is the fifth milestone, 50. A total of 60 would otherwise announce it, so the result
    // falls back to 40.
    Param(502, -1);  // a milestone of -1 is skipped
    AnnounceInstituteMilestone(*db, 60, 0);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"show:m10180 n0=40 n1=4"}));
}

TEST_F(FacilityConstruction, InstituteTotalsOfThePlayersForceReachAMilestone) {
    MakePlayer(true);
    District(district).Set(DistrictField::viceroy, -1);  // not the ruler's district: no completion news
    for (int s = 0; s < 4; ++s) Facility(s, 26, 1, 0);  // 4 institutes of level 2: 8
    Facility(4, 25, 0, 0);                              // a new one: +1 only
    // While its upgrade runs, this institute still counts with its old level 2.
    Facility(5, 26, 1, 1);                              // 2 -> 3 on its upgrade
    StartBuiltFacilities(*db, district, nullptr);       // 10 of old 10 + ... see below
    // Old total: 5 finished x 2 = 10; new total 11: no milestone passed (10 was reached).
    EXPECT_TRUE(messages.entries.empty());
    // The second milestone moves from 20 to 12, exactly the total after the upgrade. Reaching a
    // milestone counts as passing it, while starting from it does not.
    Param(499, 12);
    AdvanceFacilityUpgrades(*db, district, nullptr);  // old 11, new 12 (1 + 5 x 2 + 1)
    EXPECT_EQ(Shown(), (std::vector<std::string>{"show:m10180 n0=12 n1=2"}));
}

}  // namespace
