// City technology changes on the six-city ring: requirements against level
// rows, the changed slots and their effects (routes, structure maxima, the
// production units of special equipment), the announcements by kind with the
// fanfare, map colours and the change list, and the preview of planned
// facility changes.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "data/RecordHooks.h"
#include "frame/text/SjisTexts.h"
#include "rules/cities/CityEconomy.h"
#include "rules/cities/CityTechChanges.h"
#include "rules/forces/DistrictLife.h"
#include "rules/officers/OfficerLists.h"
#include "tests/rules/GroupsWorld.h"

namespace {

// The presentation callbacks capture nothing, so they reach the running test's call list through
// this pointer. SetUp points it at that list and TearDown clears it.
std::vector<std::string>* g_presented = nullptr;

// Force 0 (the player's) holds cities 0 and 1 (district 0, ruler 10) and
// city 2 (district 2); force 1 holds cities 3 and 4 (district 1, ruler 20).
// Technology t requires facility kind t % 8 at level 3, except: 5 requires
// kind 8 (never met), 6 has no requirement, 12 requires kind 1 level 2.
// Technologies 12 and 16 carry the announce flag.
class CityTechs : public GroupsWorld {
public:
    // Holds the callbacks that were installed before the test. TearDown must put them back before
    // g_presented becomes null, or a later announcement would call lambdas that write through a
    // null pointer.
    CityTechPresentation oldPresentation;

    void SetUp() override {
        GroupsWorld::SetUp();
        g_presented = &calls;
        Found(0, 10, 0, 0, true);
        CityInDistrict(1, 0);
        ExtraDistrict(2, 0, 11);
        Officer(11, 3, 2, 2);
        CityInDistrict(2, 2);
        Found(1, 20, 1, 3);
        CityInDistrict(4, 1);
        CCityTechElement& techs = db->GetCityTechElement();
        // Ids run from 0 to 36, which makes 37 the first missing technology in the tests below.
        techs.SetCount(37);
        for (int t = 0; t < 37; ++t) {
            CCityTech& tech = *techs.GetCityTech(static_cast<uint32_t>(t));
            // Zeroing clears the announce flag and the levels, but 0 is also a real facility kind.
            // The three required kinds therefore need an explicit -1 to mean no requirement.
            std::memset(tech.Record(), 0, 224);
            tech.Set(CityTechField::id, t);
            // A technology with an empty name counts as missing, so each one needs some text here
            // before its requirements can be met.
            tech.SetText(CityTechField::name, "tech");
            tech.SetText(CityTechField::reading, "tech");
            for (int i = 0; i < 3; ++i) tech.Set(CityTechField::requiredKinds, -1, i);
            // For example, technology 11 asks for kind 3 and technology 16 for kind 0, both at
            // level 3.
            tech.Set(CityTechField::requiredKinds, t % 8, 0);
            tech.Set(CityTechField::requiredLevels, 3, 0);
        }
        Tech(5).Set(CityTechField::requiredKinds, 8, 0);
        Tech(6).Set(CityTechField::requiredKinds, -1, 0);
        Tech(12).Set(CityTechField::requiredKinds, 1, 0);
        Tech(12).Set(CityTechField::requiredLevels, 2, 0);
        for (int t : {12, 16}) Tech(t).Set(CityTechField::announce, 1);
        db->GetCityTechEntityElement().SetCount(480);
        // There are 12 entities for each of 40 cities, 480 in all. In an entity, 255 stands for an
        // empty slot.
        for (int e = 0; e < 480; ++e) {
            CCityTechEntity& entity = *db->GetCityTechEntityElement().GetCityTechEntity(static_cast<uint32_t>(e));
            entity.Set(CityTechEntityField::slotIndex, e);
            entity.Set(CityTechEntityField::techId, 255);
        }
        oldPresentation = SetCityTechPresentation(CityTechPresentation{
            [](int32_t kind) { g_presented->push_back("picture " + std::to_string(kind)); },
            [] { g_presented->push_back("picture off"); },
            [](int32_t ms) { g_presented->push_back("frames " + std::to_string(ms)); }});
        // Comes last, so that the links between records are made from the finished districts,
        // forces and officers.
        Relink();
    }
    void TearDown() override {
        SetCityTechPresentation(oldPresentation);
        g_presented = nullptr;
        GroupsWorld::TearDown();
    }
    CCityTech& Tech(int t) { return *db->GetCityTechElement().GetCityTech(static_cast<uint32_t>(t)); }
    CCityTechEntity& Entity(int e) { return *db->GetCityTechEntityElement().GetCityTechEntity(static_cast<uint32_t>(e)); }
    // The city's slot holds the technology (city record and entity).
    void SlotTech(int city, int slot, int tech) {
        // The slot is stored twice and both places must agree. The entity index is city x 12 +
        // slot, so slot 2 of city 1 is entity 14; an empty slot is -1 in the city but 255 in the
        // entity.
        City(city).Set(CityField::cityTechs, tech, slot);
        Entity(city * 12 + slot).Set(CityTechEntityField::techId, tech < 0 ? 255 : tech);
    }
    // Facility kinds that are not named stay at level 0, so Levels({}) is a city without any
    // finished facility.
    static BuiltLevels Levels(std::initializer_list<std::pair<int, int>> kv) {
        BuiltLevels l{};
        for (auto [k, v] : kv) l[static_cast<std::size_t>(k)] = v;
        return l;
    }
    // The two speakers as they appear in the logged messages: force 0's advisor and ruler 10. The
    // advisor is looked up at each call because the officers a test adds may change who it is.
    std::string Names() {
        return " P" + std::to_string(GetForceAdvisorId(*db, 0)) + "@0 P10@1";
    }
};

TEST_F(CityTechs, RequirementsAgainstLevels) {
    struct Case {
        int tech;
        BuiltLevels levels;
        int32_t met;
    };
    const Case cases[] = {
        {3, Levels({{3, 3}}), 1},  {3, Levels({{3, 2}}), 0}, {3, Levels({{2, 9}}), 0},
        {5, Levels({{0, 9}, {5, 9}, {7, 9}}), 0},  // a required kind of 8 is never met
        {6, Levels({}), 1},                        // nothing required
        {37, Levels({{5, 9}}), 0},  {-1, Levels({}), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CityTechRequirementsMet(*db, c.tech, c.levels), c.met) << c.tech;
    // Two requirements must both hold; a technology without a name is missing.
    Tech(11).Set(CityTechField::requiredKinds, 4, 1);
    // Index 1 adds kind 4 at level 1 to the kind 3 at level 3 that SetUp gave technology 11, so
    // kind 3 alone is no longer enough.
    Tech(11).Set(CityTechField::requiredLevels, 1, 1);
    EXPECT_EQ(CityTechRequirementsMet(*db, 11, Levels({{3, 3}})), 0);
    EXPECT_EQ(CityTechRequirementsMet(*db, 11, Levels({{3, 3}, {4, 1}})), 1);
    // Technology 6 has just passed with no facilities at all, so the 0 below is due to the missing
    // name alone.
    Tech(6).SetText(CityTechField::name, "");
    EXPECT_EQ(CityTechRequirementsMet(*db, 6, Levels({})), 0);
}

TEST_F(CityTechs, BuiltLevelsCountFinishedFacilitiesOnly) {
    Facility(0, 0, 3, 2);
    Facility(0, 1, 3, 4);
    Facility(0, 2, 1, 5, 0);  // not finished
    Facility(3, 0, 6, 1);
    BuiltLevels l{};
    GetCityBuiltLevels(*db, 0, l);
    // Levels of the same kind add up, 2 + 4 = 6, while the unfinished level 5 facility of kind 1
    // adds nothing.
    EXPECT_EQ(l, Levels({{3, 6}}));
    BuiltLevelRows rows{};
    // A stale value in a row of another force shows that the snapshot clears the whole table
    // before it fills in its own cities.
    rows[3][0] = 77;
    SnapshotForceBuiltLevels(*db, 0, rows);
    EXPECT_EQ(rows[0], Levels({{3, 6}}));
    EXPECT_EQ(rows[3], Levels({}));  // not a city of force 0: cleared
    SnapshotDistrictBuiltLevels(*db, 1, rows);
    EXPECT_EQ(rows[3], Levels({{6, 1}}));
    EXPECT_EQ(rows[0], Levels({}));
}

// The rows are the cities' places: a city record that holds another id (a
// database no load check passed) is left out, and no row outside the table is
// written.
TEST_F(CityTechs, BuiltLevelsLeaveOutACityRecordWithAnotherId) {
    Facility(3, 0, 6, 1);
    BuiltLevelRows straight{};
    SnapshotDistrictBuiltLevels(*db, 1, straight);
    // Makes sure that row 3 is filled while the id is right; without this, an empty row later
    // would prove nothing.
    ASSERT_EQ(straight[3], Levels({{6, 1}}));
    // The ids 127 and 45 lie beyond the 40 rows, while 5 is a valid row of another city. Comparing
    // the whole table also catches levels that land in row 5.
    for (const uint32_t id : {127u, 45u, 5u}) {
        City(3).SetRaw(CityField::id, id);
        BuiltLevelRows rows{};
        SnapshotDistrictBuiltLevels(*db, 1, rows);
        BuiltLevelRows expected = straight;
        expected[3] = Levels({});
        EXPECT_EQ(rows, expected) << id;
    }
}

TEST_F(CityTechs, DiffListsGainsAndLossesAndSkipsEmptySlots) {
    SlotTech(1, 0, 3);
    SlotTech(1, 2, 4);
    SlotTech(1, 5, 0);
    // Slots 1, 3, 4 ... are empty: technology 0 changing never shows up for them.
    std::vector<CityTechChange> out;
    // The first levels are those before the change, the second those after. Technology 3 in slot 0
    // and technology 0 in slot 5 are gained, and technology 4 in slot 2 is lost.
    const int32_t n = DiffCityTechs(*db, 1, Levels({{4, 3}}), Levels({{3, 3}, {0, 3}}), out);
    EXPECT_EQ(n, 3);
    // Each pair is an entity index and a direction, 0 for a gain and 1 for a loss: city 1 starts
    // at 12, so slot 2 gives {14, 1}. ChangeKind on the entity counts the other way round, with 1
    // for a gain.
    EXPECT_EQ(out, (std::vector<CityTechChange>{{12, 0}, {14, 1}, {17, 0}}));
    // Level 3 already meets the requirement, so rising to 4 changes nothing.
    EXPECT_EQ(DiffCityTechs(*db, 1, Levels({{3, 3}}), Levels({{3, 4}}), out), 0);
    EXPECT_EQ(DiffCityTechs(*db, 40, Levels({}), Levels({{3, 3}}), out), 0);
}

TEST_F(CityTechs, LosingTechnology12DisbandsEveryChariotProductionUnit) {
    SlotTech(0, 0, 12);
    Officer(120, 3, 0, 1);
    Officer(121, 3, 1, 3);
    Officer(122, 3, 1, 4);
    MakeUnit(30, kCommandMakeWeapons, {120, -1, -1, -1, -1}, 0, 1, 5);  // chariots, another city
    MakeUnit(31, kCommandMakeWeapons, {121, -1, -1, -1, -1}, 1, 3, 5);  // chariots, another force
    MakeUnit(32, kCommandMakeWeapons, {122, -1, -1, -1, -1}, 1, 4, 6);  // crossbows: stays
    MakeUnit(33, kCommandMove, {102, -1, -1, -1, -1}, 0, 0, 5);         // not production: stays
    // Technology 12 needs kind 1 at level 2, which is there before and gone after, so this is a
    // loss in slot 0 of city 0.
    ApplyCityTechChangesOfCity(*db, 0, CityTechAnnounce::City, Levels({{1, 2}}), Levels({}));
    EXPECT_FALSE(Unit(30).InUse());
    EXPECT_FALSE(Unit(31).InUse());
    EXPECT_TRUE(Unit(32).InUse());
    EXPECT_TRUE(Unit(33).InUse());
    EXPECT_EQ(Person(120).Get(PersonField::location), 1);
    // The loss is announced, then the disbanding in the player's ruler district.
    const std::vector<std::string> shown = Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "say:m5152" + Names());
    EXPECT_EQ(shown[1], std::string("show:m5162 C0@0 X12@0 t0=") + SJ("戦車"));
    // On the entity 0 marks a loss, while the list state further down shows the same loss as 1.
    EXPECT_EQ(Entity(0).ChangeKind(), 0);
    EXPECT_EQ(Entity(0).Changed(), 1);
    ASSERT_EQ(lists.seen.size(), 1u);
    EXPECT_EQ(lists.seen[0].code, 193);
    EXPECT_EQ(lists.seen[0].displayKind, kDisplayViewOnly);
    EXPECT_EQ(lists.seen[0].count, 1);
    EXPECT_EQ(CityTechListState(0), 1);
    // Disbanding changes the unit and officer lists step by step; they must end up the same as
    // lists rebuilt from the records.
    ExpectListsMatchRebuild();
}

TEST_F(CityTechs, SpecialLossOutsideThePlayersRulerDistrictIsNotTold) {
    Officer(121, 3, 1, 3);
    MakeUnit(31, kCommandMakeWeapons, {121, -1, -1, -1, -1}, 1, 3, 3);  // great shields (technology 14)
    // City 3 belongs to force 1, so the unit is ended as usual but the player gets no message.
    CancelCityTechOrders(*db, 3, 14);
    EXPECT_FALSE(Unit(31).InUse());
    EXPECT_TRUE(messages.entries.empty());
    // Technologies other than 12-15 disband nothing.
    MakeUnit(31, kCommandMakeWeapons, {121, -1, -1, -1, -1}, 1, 3, 3);
    CancelCityTechOrders(*db, 0, 16);
    EXPECT_TRUE(Unit(31).InUse());
}

TEST_F(CityTechs, EachProductionTechnologyEndsTheOrdersOfItsOwnEquipmentAndTellsTheRulerDistrict) {
    struct Case {
        int tech;
        int equipment;
        const char* name;
    };
    const Case cases[] = {{12, 5, SJ("戦車")}, {13, 6, SJ("連弩")}, {14, 3, SJ("大盾")}, {15, 4, SJ("虎鎧")}};
    Officer(120, 3, 0, 1);
    Officer(121, 3, 1, 3);
    Officer(122, 3, 0, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tech);
        // Picks equipment that the current technology does not cover: 3 in general, but 4 for
        // technology 14, whose own equipment is 3. Unit 32 thus has to survive in each round.
        const int other = c.equipment == 3 ? 4 : 3;
        MakeUnit(30, kCommandMakeWeapons, {120, -1, -1, -1, -1}, 0, 1, c.equipment);
        MakeUnit(31, kCommandMakeWeapons, {121, -1, -1, -1, -1}, 1, 3, c.equipment);
        MakeUnit(32, kCommandMakeWeapons, {122, -1, -1, -1, -1}, 0, 1, other);
        // Drops the messages of the round before, so that the count of one below belongs to this
        // technology.
        messages.entries.clear();
        CancelCityTechOrders(*db, 0, c.tech);
        EXPECT_FALSE(Unit(30).InUse());
        EXPECT_FALSE(Unit(31).InUse()) << "every unit in the game, not only the city's";
        EXPECT_TRUE(Unit(32).InUse());
        const std::vector<std::string> shown = Shown();
        // Two units are disbanded but only one message appears: it is given once per lost
        // technology, not per unit.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], "show:m5162 C0@0 X" + std::to_string(c.tech) + "@0 t0=" + c.name);
        // Nothing left to end: no message.
        messages.entries.clear();
        CancelCityTechOrders(*db, 0, c.tech);
        EXPECT_TRUE(Shown().empty());
        EXPECT_TRUE(Unit(32).InUse());
    }
}

TEST_F(CityTechs, AForceAnnouncementWithoutAnnouncedTechnologiesShowsNothing) {
    SlotTech(0, 0, 3);
    SlotTech(3, 0, 4);
    BuiltLevelRows before{}, after{};
    after[0] = Levels({{3, 3}});
    after[1] = Levels({{4, 3}});
    // Technology 3 is gained in city 0 but lacks the announce flag, so there is no message, map or
    // list. City 1 has no technology in its slots, so its new levels change nothing.
    ApplyForceCityTechChanges(*db, 0, before, after, &map);
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_TRUE(map.calls.empty());
    EXPECT_TRUE(lists.seen.empty());
    EXPECT_EQ(Entity(0).ChangeKind(), 1);  // the screens still see the change
    EXPECT_EQ(Entity(36).Changed(), 0);    // city 3 is not force 0's
}

TEST_F(CityTechs, AForceAnnouncementListsOnlyTheAnnouncedTechnologies) {
    SlotTech(0, 0, 3);
    SlotTech(1, 1, 16);
    BuiltLevelRows before{}, after{};
    after[0] = Levels({{3, 3}});
    after[1] = Levels({{0, 3}});  // 16 requires kind 0
    ApplyForceCityTechChanges(*db, 0, before, after, &map);
    EXPECT_EQ(Shown(), std::vector<std::string>{"say:m5153" + Names() + " F0@0"});
    ASSERT_EQ(map.calls.size(), 3u);
    EXPECT_EQ(map.calls[0].name, "ShowCityTints");
    EXPECT_EQ(map.calls[0].args, std::vector<int>{1});  // with the tints' effects
    // City 1 gains technology 16 and gets the colour for a gain. City 0 also gains one, but
    // without the announce flag it keeps the plain colour.
    EXPECT_EQ(map.calls[0].colours[1], 0x401E2939u);
    EXPECT_EQ(map.calls[0].colours[0], kForceMapPlainColour);  // not announced: ignored
    EXPECT_EQ(map.calls[1].name, "ReloadOwners");
    EXPECT_EQ(map.calls[1].args, std::vector<int>{0});
    EXPECT_EQ(map.calls[2].name, "Redraw");
    EXPECT_EQ(SoundsPlayed(), std::vector<int>{18});
    ASSERT_EQ(lists.seen.size(), 1u);
    EXPECT_EQ(lists.seen[0].count, 1);
    // Entity 13 is slot 1 of city 1, listed as a gain with state 0. Entity 0 changed too but is
    // not in the list, which reads as -1.
    EXPECT_EQ(CityTechListState(13), 0);
    EXPECT_EQ(CityTechListState(0), -1);
}

TEST_F(CityTechs, APlayerDistrictHearsTheFanfareAndSeesEveryChange) {
    SlotTech(0, 0, 3);
    SlotTech(1, 0, 4);
    BuiltLevelRows before{}, after{};
    // City 1 has the levels for technology 4 only before the change, so it loses it while city 0
    // gains technology 3. One call thus covers both directions.
    before[1] = Levels({{4, 3}});
    after[0] = Levels({{3, 3}});
    // A volume other than 0 makes the restoring visible: the music goes to 0 for the fanfare, its
    // channel is stopped, and the volume returns to 80 before the last sound.
    sounds.bgmVolume = 80;
    ApplyDistrictCityTechChanges(*db, 0, before, after, &map, 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{"say:m5154" + Names() + " F0@0"});
    EXPECT_EQ(calls, (std::vector<std::string>{"picture 9", "frames 200", "picture off"}));
    std::vector<std::string> soundCalls;
    for (const auto& c : sounds.calls) soundCalls.push_back(c.name + " " + std::to_string(c.a));
    EXPECT_EQ(soundCalls, (std::vector<std::string>{"SetBgmVolume 0", "PlaySound 126", "StopSoundChannel 200",
                                                    "SetBgmVolume 80", "PlaySound 19"}));
    ASSERT_FALSE(map.calls.empty());
    EXPECT_EQ(map.calls[0].colours[0], 0x401E2939u);
    // A loss is tinted in a different colour from the gain in city 0. City 2 is also force 0's but
    // lies in district 2, so it stays plain.
    EXPECT_EQ(map.calls[0].colours[1], 0x40301810u);
    EXPECT_EQ(map.calls[0].colours[2], kForceMapPlainColour);
    // Neither technology 3 nor 4 is flagged for announcement, yet both are listed, since this is
    // the player's own district and not an upgrade.
    EXPECT_EQ(lists.seen.at(0).count, 2);
    EXPECT_EQ(Entity(12).ChangeKind(), 0);
    // The upgrade of another district speaks only of announced technologies.
    messages.entries.clear();
    ApplyDistrictCityTechChanges(*db, 1, before, after, &map, 1);
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(CityTechs, UpgradeAnnouncements) {
    SlotTech(0, 0, 3);
    SlotTech(3, 0, 3);
    SlotTech(3, 1, 12);
    BuiltLevelRows before{}, after{};
    after[0] = Levels({{3, 3}});
    after[3] = Levels({{3, 3}});
    // The player's district: message 5157 without the fanfare or the map.
    ApplyDistrictCityTechChanges(*db, 0, before, after, &map, 1);
    EXPECT_EQ(Shown(), std::vector<std::string>{"say:m5157" + Names()});
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(map.calls.empty());
    // Another district: only with an announced technology, and only that one is listed.
    messages.entries.clear();
    ApplyDistrictCityTechChanges(*db, 1, before, after, &map, 1);
    EXPECT_TRUE(messages.entries.empty());
    // Kind 1 at level 2 now also brings in technology 12, which carries the announce flag.
    after[3] = Levels({{3, 3}, {1, 2}});
    // With kind 3 present on both sides technology 3 no longer changes, so technology 12 in slot 1
    // of city 3, entity 37, is the single entry.
    before[3] = Levels({{3, 3}});
    ApplyDistrictCityTechChanges(*db, 1, before, after, &map, 1);
    EXPECT_EQ(Shown(), std::vector<std::string>{"say:m5158" + Names()});
    EXPECT_EQ(lists.seen.back().count, 1);
    EXPECT_EQ(CityTechListState(37), 0);
}

TEST_F(CityTechs, AGainHeldBackBySecretPlan24IsListedWithState2) {
    SlotTech(0, 0, 3);
    PlanAgainst(1, 24, 0);
    // The levels alone would make this a plain gain with state 0. The plan against city 0 keeps
    // the technology unusable, so the list shows 2 instead.
    ApplyCityTechChangesOfCity(*db, 0, CityTechAnnounce::City3, Levels({}), Levels({{3, 3}}));
    EXPECT_EQ(Shown(), std::vector<std::string>{"say:m5155" + Names()});
    EXPECT_EQ(CityTechListState(0), 2);
}

TEST_F(CityTechs, KindsFourAndSixNeedAnAnnouncedTechnology) {
    SlotTech(0, 0, 3);
    ApplyCityTechChangesOfCity(*db, 0, CityTechAnnounce::City4, Levels({}), Levels({{3, 3}}));
    EXPECT_TRUE(messages.entries.empty());
    SlotTech(0, 1, 16);
    // These levels have kind 0 but not kind 3, so the flagged technology 16 is the one gain and
    // technology 3 plays no part.
    ApplyCityTechChangesOfCity(*db, 0, CityTechAnnounce::City4, Levels({}), Levels({{0, 3}}));
    EXPECT_EQ(Shown(), std::vector<std::string>{"say:m5156" + Names()});
}

TEST_F(CityTechs, NothingIsToldWhileThePlayerOnlyWatches) {
    SlotTech(0, 0, 3);
    // The query is shared by the whole program, so the old one goes back straight after the call
    // and before the checks.
    const SpectatorModeQuery old = SetSpectatorModeQuery([] { return true; });
    ApplyCityTechChangesOfCity(*db, 0, CityTechAnnounce::City, Levels({}), Levels({{3, 3}}));
    SetSpectatorModeQuery(old);
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_TRUE(lists.seen.empty());
    // In this mode even the entity's change mark is left alone, whereas an announcement that is
    // merely silent still sets it.
    EXPECT_EQ(Entity(0).Changed(), 0);
}

TEST_F(CityTechs, PreviewOfPlannedFacilities) {
    SlotTech(0, 0, 3);
    SlotTech(0, 1, 4);
    SlotTech(2, 0, 3);
    Facility(0, 0, 3, 2);
    std::array<int32_t, 480> out{};
    // The marker -7 tells entries the preview never wrote from those it set to 0.
    out.fill(-7);
    // Design 16 is kind 3 level 2: 2 + 2 reaches 3 for technology 3.
    const std::array<PlannedFacilityChange, 1> plan{{{0, 16, 1}}};
    EXPECT_TRUE(PreviewCityTechs(*db, plan, out));
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 0);    // an empty slot of a touched city
    EXPECT_EQ(out[24], -7);  // city 2 not touched
    // Removing it again leaves 2.
    const std::array<PlannedFacilityChange, 2> both{{{0, 16, 1}, {0, 16, 0}}};
    EXPECT_TRUE(PreviewCityTechs(*db, both, out));
    // The built level 2 plus the planned 2 less the removed 2 leaves 2, short of the 3 that
    // technology 3 needs.
    EXPECT_EQ(out[0], 0);
    // A missing design ends the preview before anything is written.
    out.fill(-7);
    // The first change is valid and would set out[0] to 1. That entry staying at -7 shows that no
    // result is written until the whole plan has gone through.
    const std::array<PlannedFacilityChange, 2> broken{{{0, 16, 1}, {0, 99, 1}}};
    EXPECT_FALSE(PreviewCityTechs(*db, broken, out));
    EXPECT_EQ(out[0], -7);
}

TEST_F(CityTechs, LosingTechnology16LowersTheCitysStructuresToTheirMaxima) {
    Param(850, 0);
    Param(851, 0);
    Param(852, 0);
    Param(853, 0);
    CCity& c = City(1);
    // Marks structure group A as present in the city. Group B is not set up, so its gate value
    // must survive although it is above the maximum.
    c.Set(CityField::battlefieldA, 1);
    const int32_t gate = CityGateMaximum(*db, c), pass = CityPassMaximum(*db, c);
    const int32_t keep = CityKeepMaximum(*db, c), post = CityPostMaximum(*db, c);
    ASSERT_LT(pass, 4000);
    ASSERT_LT(keep, 1000);
    // The three gate slots cover the cases: one 50 above the maximum is lowered to it, one just
    // below is not raised, and an empty one keeps -1.
    c.Set(CityField::gateDefenceA, gate + 50, 0);
    c.Set(CityField::gateDefenceA, gate - 1, 1);
    c.Set(CityField::gateDefenceA, -1, 2);  // empty: stays
    c.Set(CityField::passDefenceA, pass + 10);
    c.Set(CityField::keepDefenceA, keep + 10);
    c.Set(CityField::postDefenceA, post + 10, 0);
    c.Set(CityField::gateDefenceB, gate + 50, 0);  // group B is absent: untouched
    // RemoveCityTechEffect takes the technology first and then the city, while ApplyCityTechEffect
    // takes the city first. Both get plain numbers, so a swap is easy to overlook.
    RemoveCityTechEffect(*db, 16, 1);
    EXPECT_EQ(c.Get(CityField::gateDefenceA, 0), gate);
    EXPECT_EQ(c.Get(CityField::gateDefenceA, 1), gate - 1);
    EXPECT_EQ(c.Get(CityField::gateDefenceA, 2), -1);
    EXPECT_EQ(c.Get(CityField::passDefenceA), pass);
    EXPECT_EQ(c.Get(CityField::keepDefenceA), keep);
    EXPECT_EQ(c.Get(CityField::postDefenceA, 0), post);
    EXPECT_EQ(c.Get(CityField::gateDefenceB, 0), gate + 50);
}

TEST_F(CityTechs, GainingTechnology28ClampsOnlyNeighboursThatMayBeAttacked) {
    // City 2 (force 0) borders cities 1 (force 0) and 3 (force 1).
    Param(850, 0);
    // Both neighbours start with the same gate value above the maximum, so the only difference
    // between them is which force holds them.
    for (int c : {1, 3}) {
        City(c).Set(CityField::battlefieldA, 1);
        City(c).Set(CityField::gateDefenceA, 5000, 0);
    }
    const int32_t gate3 = CityGateMaximum(*db, City(3));
    ApplyCityTechEffect(*db, 2, 28);
    EXPECT_EQ(City(3).Get(CityField::gateDefenceA, 0), gate3);
    EXPECT_EQ(City(1).Get(CityField::gateDefenceA, 0), 5000);  // its own force
    // An alliance protects the neighbour.
    City(3).Set(CityField::gateDefenceA, 5000, 0);
    Force(0).SetAllianceMonths(5, 1);
    // Technology 29 has the same effect on neighbours as 28. It is the alliance that keeps the
    // gate at 5000 here, as the last step of the test lowers it with the same technology.
    ApplyCityTechEffect(*db, 2, 29);
    EXPECT_EQ(City(3).Get(CityField::gateDefenceA, 0), 5000);
    // Reapplying the usable technologies of force 0 does the same as a gain.
    Force(0).SetAllianceMonths(0, 1);
    SlotTech(2, 0, 6);  // no requirement: usable
    Tech(6).Set(CityTechField::requiredKinds, -1, 0);
    ReapplyForceCityTechs(*db, 0);
    EXPECT_EQ(City(3).Get(CityField::gateDefenceA, 0), 5000);  // technology 6 has no effect
    SlotTech(2, 1, 29);
    // By the fixture's rule technology 29 needs kind 5 at level 3, and city 2 has no facilities.
    // Dropping the requirement makes it usable, so the reapplying picks it up.
    Tech(29).Set(CityTechField::requiredKinds, -1, 0);
    ReapplyForceCityTechs(*db, 0);
    EXPECT_EQ(City(3).Get(CityField::gateDefenceA, 0), gate3);
}

TEST_F(CityTechs, TheCityTransfersTwoRefreshFormsAreTheLossAndGainEffects) {
    Param(850, 0);
    for (int c : {2, 3}) {
        City(c).Set(CityField::battlefieldA, 1);
        City(c).Set(CityField::gateDefenceA, 5000, 0);
    }
    // Form 1 on technology 28 does nothing; form 2 reaches the attackable neighbour.
    RemoveCityTechEffect(*db, 28, 2);
    // Losing technology 28 leaves the neighbour's gate alone; only gaining it lowers the value.
    EXPECT_EQ(City(3).Get(CityField::gateDefenceA, 0), 5000);
    ApplyCityTechEffect(*db, 2, 28);
    EXPECT_EQ(City(3).Get(CityField::gateDefenceA, 0), CityGateMaximum(*db, City(3)));
    // Form 1 on technology 16 works on the city itself; form 2 does not.
    ApplyCityTechEffect(*db, 2, 16);
    EXPECT_EQ(City(2).Get(CityField::gateDefenceA, 0), 5000);
    // The city passes its own structures through the clamp when technology 16 is lost, because its
    // maximum no longer counts on that technology.
    RemoveCityTechEffect(*db, 16, 2);
    EXPECT_EQ(City(2).Get(CityField::gateDefenceA, 0), CityGateMaximum(*db, City(2)));
}

TEST_F(CityTechs, TechnologyElevenRefreshesEveryForcesRoutes) {
    const RecordHooks saved = GetRecordHooks();
    GetRecordHooks().computeRouteDistances = [](int32_t city, std::span<int32_t, 40> out) {
        std::fill(out.begin(), out.end(), 100 + city);
    };
    ApplyCityTechEffect(*db, 0, 11);
    // The technology belongs to city 0 of force 0, yet city 4 of force 1 is refreshed as well.
    EXPECT_EQ(City(0).GetRouteDistance(5), 100);
    EXPECT_EQ(City(4).GetRouteDistance(5), 104);
    EXPECT_NE(City(5).GetRouteDistance(5), 105);  // ownerless: no force refreshes it
    // Spoils one entry in a city of the other force, so that 103 afterwards proves that losing the
    // technology recalculates the routes too.
    City(3).RouteDistanceRow()[0] = 1;
    RemoveCityTechEffect(*db, 11, 0);
    EXPECT_EQ(City(3).GetRouteDistance(0), 103);
    SetRecordHooks(saved);
}

}  // namespace
