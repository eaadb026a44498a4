// The regional map widget through the headless input queue: clicks become selections by
// the mode's grouping rule and are written back into the caller's items; the looks, the
// hover, the organisation merge, relations, plan sources, the timer and the balloon.
#include "data/records/Person.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/commands/ForceColourTints.h"
#include "strategy/commands/personnel/Organisation.h"
#include "graphics/resources/ImageSet.h"
#include "tests/strategy/screen/MiddleMapWorld.h"
#include "tools/resources/SampleRegionalMap.h"
#include "ui/MiddleMap.h"
#include "tools/world/World.h"

namespace {

// Adds a tribe lookup to the shared world fixture. The tests that use it need a tribe the sample
// world really holds, so they ask for one instead of fixing an index.
class MiddleMapTest : public MiddleMapWorld {
protected:
    // A tribe whose home city exists and whose force record is valid, -1 none.
    int32_t TribeWithHome() {
        // Both conditions have to hold: a home city in the table and a valid force record. The
        // first tribe that passes is returned, so the answer is the lowest usable index, 0 to 5.
        for (int32_t t = 0; t < 6; ++t) {
            const int32_t home = kForeignTribeHomeCity[static_cast<size_t>(t)];
            const CForeignerForce* f = db->GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(t));
            if (home >= 0 && f && f->IsValid()) return t;
        }
        return -1;
    }
};

// Says what the number in a written item stands for: a force, district, city or tribe index.
// kNothing means the click must leave every item unselected.
enum class Group { kForce, kDistrict, kCity, kTribe, kNothing };

// One row is one fresh map and one click. The second field goes to OpenMap along with the mode,
// because the same mode can end a pick under one kind and keep it under another: kMapForces clears
// the flag with 0 and keeps it with 5.
struct ClickRule {
    int32_t mode;
    int32_t autoDecide;
    Group written;        // the item the click selects
    bool pendingCleared;  // the pick-pending flag after the click
};

// The click rule of every mode: which item a click selects, and whether it ends a pick.
constexpr ClickRule kClickRules[] = {
    {kMapForces, 0, Group::kForce, true},
    {kMapForces, 5, Group::kForce, false},
    {kMapDistricts, 3, Group::kDistrict, true},
    {kMapRelations, 3, Group::kForce, false},
    {kMapCities, 4, Group::kCity, true},
    {kMapCities, 1, Group::kCity, false},
    {kMapOrganisation, 0, Group::kNothing, false},  // no organisation record: nothing to click
    {kMapForcePages, 0, Group::kNothing, false},
    {kMapOwnPlanArea, 0, Group::kNothing, false},
    {kMapRunningPlans, 0, Group::kNothing, false},  // plan view kind 8 after set-up
    {kMapConditions, 0, Group::kNothing, false},
    {kMapPlanTarget, 0, Group::kForce, false},      // a target pick never ends the map
    {kMapCityTechs, 0, Group::kNothing, false},
    {kMapTribes, 0, Group::kTribe, true},
    {kMapNegotiationCity, 3, Group::kCity, true},
};

// Runs the whole table over one clicked city, or over the tribe's home city for the tribe row. The
// map is opened anew for each row, so no selection carries over from the row before.
TEST_F(MiddleMapTest, EveryModesClickWritesItsGroupsItemAndEndsPicksAsItsRuleSays) {
    const int32_t f = ForceWithCities(2);
    ASSERT_GE(f, 0);
    const int32_t city = CitiesOf(f)[0];
    const int32_t tribe = TribeWithHome();
    for (const ClickRule& rule : kClickRules) {
        SCOPED_TRACE(::testing::Message() << "mode " << rule.mode << " kind " << rule.autoDecide);
        const int32_t c = rule.written == Group::kTribe ? kForeignTribeHomeCity[static_cast<size_t>(tribe)] : city;
        if (rule.written == Group::kTribe) ASSERT_GE(tribe, 0);
        OpenMap(rule.mode, rule.autoDecide);
        // The flag has to be up before the click. Otherwise a row that expects it cleared would
        // pass even if the click did nothing.
        ASSERT_TRUE(map->PickPending());
        ClickCity(c);
        // Stays empty for kNothing, so the comparison below then demands that no item at all was
        // written.
        std::vector<int32_t> want;
        switch (rule.written) {
            // One force index is expected although the force has at least two cities: the group
            // lights several buttons but fills a single item.
            case Group::kForce: want = {OwnerOf(c)}; break;
            case Group::kDistrict: want = {DistrictOfCity(c)}; break;
            case Group::kCity: want = {c}; break;
            case Group::kTribe: want = {tribe}; break;
            case Group::kNothing: break;
        }
        EXPECT_EQ(SelectedItems(), want);
        // The table stores whether the click ends the pick, and the map reports whether one is
        // still open, hence the negation.
        EXPECT_EQ(map->PickPending(), !rule.pendingCleared);
    }
}

TEST_F(MiddleMapTest, SelectingAnotherForcesCityLeavesOnlyThatForceSelected) {
    const int32_t f = ForceWithCities(2);
    // g must differ from f, which is what the second argument is for. With the same force the
    // second click would toggle the group off instead of replacing it.
    const int32_t g = ForceWithCities(1, f);
    ASSERT_GE(g, 0);
    OpenMap(kMapForces);
    ClickCity(CitiesOf(f)[0]);
    ClickCity(CitiesOf(g)[0]);
    // Items and buttons are checked apart: the items carry the force index once, while OnCities
    // lists every city of that force. Both have to drop f.
    EXPECT_EQ(SelectedItems(), std::vector<int32_t>{g});
    EXPECT_EQ(OnCities(), CitiesOf(g));
    // A second click on the same force's other city takes the whole force off again.
    if (CitiesOf(g).size() >= 2) {
        // This city was never clicked itself; it is on only through the group. Clicking it must
        // still count as switching the group off. The step needs two cities, and the lookup above
        // guarantees only one.
        ClickCity(CitiesOf(g)[1]);
        EXPECT_TRUE(SelectedItems().empty());
        EXPECT_TRUE(OnCities().empty());
    }
}

TEST_F(MiddleMapTest, AMaximumOfOneLetsACityPickDeselectTheOthersAndItemsMirrorTheCities) {
    // The third argument is the maximum. With 1 the click on 10 pushes 3 out and leaves {10}; with
    // 5 the same two clicks leave {3, 10}.
    OpenMap(kMapCities, 5, 1);
    ClickCity(3);
    ClickCity(10);
    EXPECT_EQ(SelectedItems(), std::vector<int32_t>{10});
    OpenMap(kMapCities, 5, 5);
    ClickCity(3);
    ClickCity(10);
    EXPECT_EQ(SelectedItems(), (std::vector<int32_t>{3, 10}));
    EXPECT_EQ(OnCities(), (std::vector<int32_t>{3, 10}));
    EXPECT_EQ(map->CountSelected(), 2);
}

// Opens one map and switches its plan view between two clicks, so it also covers what happens to a
// selection when the grouping rule changes under it.
TEST_F(MiddleMapTest, TheRunningPlanModePicksByItsPlanView) {
    const int32_t f = ForceWithCities(2);
    const std::vector<int32_t> cities = CitiesOf(f);
    OpenMap(kMapRunningPlans, 0);
    MiddleMapCityTints shown{};
    shown.fill(0x401E2939u);
    map->ApplyCityTints(&shown);  // the dialog colours the map before the player clicks
    map->SetPlanView(1);  // the force option: whole forces
    ClickCity(cities[0]);
    EXPECT_EQ(SelectedItems(), std::vector<int32_t>{f});
    EXPECT_EQ(OnCities(), cities);
    map->SetPlanView(0);  // the plan list: one city
    // The second pick needs every city of the force to be clickable, so the test enables them
    // itself and does not depend on what the first pick or the view change left behind.
    for (int32_t c : cities) map->CityButton(c)->SetEnabled(true);
    ClickCity(cities[1]);
    // cities[1] was already on through the force pick. The click must nevertheless end with it on
    // and alone, so the earlier selection may not turn this click into a switch-off.
    EXPECT_EQ(OnCities(), std::vector<int32_t>{cities[1]});
    EXPECT_TRUE(map->PickPending()) << "a plan-view pick ends nothing";
}

// Checks the territory colour and the mark colour of one city in each listed mode. Force 0 is kept
// out of the lookup, and the expected shades come from the chosen force's own colour field.
TEST_F(MiddleMapTest, ModeTintsFollowTheMode) {
    const int32_t f = ForceWithCities(1, 0);
    const int32_t c = CitiesOf(f)[0];
    const uint32_t main = GetForceColorTint(Force(f)->Get(ForceField::colour), kShadeMain);
    const uint32_t light = GetForceColorTint(Force(f)->Get(ForceField::colour), kShadeLight);
    struct Case {
        int32_t mode;
        uint32_t territory;
        uint32_t mark;
    };
    tints.emplace();
    // A colour that matches none of the fixed expectations in the table below, so a row that shows
    // it proves that the mode took its territory colour from the caller's tints.
    tints->fill(0x40112233u);
    // The first six modes paint the owner's main shade with a light mark. The plan area and
    // condition modes take the caller's tints, while the running plan and technique modes ignore
    // them and start from 0x40000000. The tribe mode moves the main shade to the mark and makes
    // the territory neutral.
    const Case cases[] = {
        {kMapForces, main, light},       {kMapRelations, main, light},   {kMapCities, main, light},
        {kMapForcePages, main, light},   {kMapPlanTarget, main, light},  {kMapNegotiationCity, main, light},
        {kMapOwnPlanArea, 0x40112233u, light}, {kMapConditions, 0x40112233u, light},
        {kMapRunningPlans, 0x40000000u, light}, {kMapCityTechs, 0x40000000u, light},
        {kMapOrganisation, 0, 0},  // no organisation record
        {kMapTribes, kNeutralTint, main},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode);
        OpenMap(k.mode);
        EXPECT_EQ(map->GetModeTint(c), k.territory);
        EXPECT_EQ(map->GetMarkTint(c), k.mark);
        // Cities run from 0 to 39, so 40 is the first index out of range. Both lookups must answer
        // 0 for it.
        EXPECT_EQ(map->GetModeTint(40), 0u);
        EXPECT_EQ(map->GetMarkTint(40), 0u);
    }
}

// In this mode the colour depends on whose city it is: the player's cities are told apart by the
// district's position within the force, and a city of another force keeps its owner's main shade.
TEST_F(MiddleMapTest, TheDistrictModeColoursThePlayersCitiesByTheirDistrictsPlace) {
    CForce* player = GetPlayerForce(*db);
    ASSERT_NE(player, nullptr);
    const std::vector<int32_t> own = CitiesOf(player->GetId());
    ASSERT_FALSE(own.empty());
    OpenMap(kMapDistricts);
    for (int32_t c : own) {
        const int32_t place = GetDistrictIndexInForce(*db, DistrictOfCity(c));
        // The place is used to choose a colour, so a district that is not found in the force stops
        // the test before the lookup.
        ASSERT_GE(place, 0);
        EXPECT_EQ(map->GetModeTint(c), GetGroupTerritoryTint(place, 1)) << c;
    }
    const int32_t other = CitiesOf(ForceWithCities(1, player->GetId()))[0];
    EXPECT_EQ(map->GetModeTint(other), GetCityOwnerTint(*db, other, kShadeMain));
}

TEST_F(MiddleMapTest, ACityWithoutOwnerHasTheNeutralMark) {
    const int32_t c = 5;
    // Ownership is expected to follow from the district link, so -1 should leave the city without
    // an owner. The owner is read back below, and the test skips itself if one remains.
    City(c)->Set(CityField::district, -1);
    db->GetForceElement().RebuildHisakuEffects();
    // A city no force holds: the district link is gone.
    if (OwnerOf(c) >= 0) GTEST_SKIP() << "the city keeps an owner through its district";
    OpenMap(kMapForces);
    EXPECT_EQ(map->GetMarkTint(c), kNeutralTint);
}

// Keeps two answers apart: 0 means the mode can select but nothing is selected yet, and -1 means
// there is nothing to count at all. Callers must not treat them alike.
TEST_F(MiddleMapTest, CountSelectedCountsTheModesItemsAndIsMinusOneForPushButtons) {
    OpenMap(kMapCities, 5, 5);
    EXPECT_EQ(map->CountSelected(), 0);
    ClickCity(7);
    EXPECT_EQ(map->CountSelected(), 1);
    OpenMap(kMapCityTechs);
    EXPECT_EQ(map->CountSelected(), -1);
    ClickCity(7);
    EXPECT_EQ(map->CountSelected(), -1) << "push buttons select nothing";
    EXPECT_FALSE(map->IsCityOn(7));
    // Built by hand with a rectangle, a parent and a mode but no items. A mode that normally
    // counts then answers -1, not 0.
    MiddleMapSetup none;
    none.rect = kMapRect;
    none.parent = &owner;
    none.mode = kMapCities;
    OpenWith(none);
    EXPECT_EQ(map->CountSelected(), -1) << "no items";
}

TEST_F(MiddleMapTest, TheCurrentCityFallsBackToTheHighestCityStillOn) {
    OpenMap(kMapCities, 5, 5);
    ClickCity(3);
    ClickCity(12);
    ClickCity(8);
    // The current city is the last one clicked, not the highest: 8 is current although 12 is on as
    // well. The highest index counts only once the current city is switched off.
    EXPECT_EQ(map->CurrentCity(), 8);
    ClickCity(8);  // off again: the highest city on is 12
    EXPECT_EQ(map->CurrentCity(), 12);
    ClickCity(12);
    // With 8 and 12 off only 3 is left, and after 3 goes too the answer is -1. So the fallback is
    // worked out again at each switch-off.
    EXPECT_EQ(map->CurrentCity(), 3);
    ClickCity(3);
    EXPECT_EQ(map->CurrentCity(), -1);
}

// Hover follows the same grouping as clicks: the force mode lights all cities of the owner, the
// city mode only the one under the pointer.
TEST_F(MiddleMapTest, HoveringACityLightsItsWholeForceAndLeavingClearsIt) {
    const int32_t f = ForceWithCities(2);
    const std::vector<int32_t> cities = CitiesOf(f);
    OpenMap(kMapForces);
    HoverCity(cities[0]);
    EXPECT_EQ(map->HoveredCity(), cities[0]);
    // Goes over all 40 cities and not only the force's own, so a button lit by mistake in another
    // force fails too.
    for (int32_t c = 0; c < 40; ++c) {
        const bool member = OwnerOf(c) == f;
        EXPECT_EQ(map->CityButton(c)->HasFlag(kViewHovered), member) << c;
    }
    // Counts what reached the parent view. The limit checked next is the same however many cities
    // the force has, so a notification per lit button would break it for a large force.
    const int seen = owner.seen;
    // The group's buttons got the hover without sending it up again.
    EXPECT_LE(seen, 4);
    // Moves the pointer to a place where no city is hovered. Without a new city taking over, the
    // map has to clear the old group by itself.
    MoveIn(0, 1000, 560);
    // The move is queued input, so the map must be stepped before its hover state is read.
    Step(2);
    EXPECT_EQ(map->HoveredCity(), -1);
    for (int32_t c : cities) EXPECT_FALSE(map->CityButton(c)->HasFlag(kViewHovered)) << c;
    // The city mode lights only the city.
    OpenMap(kMapCities);
    HoverCity(cities[0]);
    for (int32_t c : cities) EXPECT_EQ(map->CityButton(c)->HasFlag(kViewHovered), c == cities[0]) << c;
}

// The city mode needs an item for each of the 40 cities. With 12 it must treat the array as
// unusable as a whole: even city 3, which has an item, is disabled and takes no click, and the
// count is -1.
TEST_F(MiddleMapTest, AShortItemArrayOpensWithEveryCityDisabled) {
    FillItems(kMapCities);
    MiddleMapSetup s;
    s.rect = kMapRect;
    s.parent = &owner;
    s.mode = kMapCities;
    s.items = std::span<ListItem>(items.data(), 12);
    s.itemCount = 12;
    OpenWith(s);
    for (int32_t c = 0; c < 40; ++c) EXPECT_FALSE(map->IsCityEnabled(c)) << c;
    ClickCity(3);
    EXPECT_TRUE(SelectedItems().empty());
    EXPECT_EQ(map->CountSelected(), -1);
    // The tribe mode needs six.
    FillItems(kMapTribes);
    s.mode = kMapTribes;
    // Six items are too few for the city mode but enough here, because the required length depends
    // on the mode: one item per tribe.
    s.items = std::span<ListItem>(items.data(), 6);
    OpenWith(s);
    EXPECT_TRUE(map->HasItems());
}

TEST_F(MiddleMapTest, ShowRelationsOfNoCityDrawsEnabledCitiesClearAndDisabledOnesInTheirOwnersColour) {
    OpenMap(kMapRelations);
    // Disables one city by hand so that the loop below meets a disabled city and checks the second
    // colour rule as well.
    map->CityButton(4)->SetEnabled(false);
    map->ShowRelationsOf(-1);
    for (int32_t c = 0; c < 40; ++c) {
        // This owner is a colour and hides the fixture's parent view of the same name inside the
        // loop.
        const uint32_t owner = GetCityOwnerTint(*db, c, kShadeMain);
        const CMiddleMap::CityLook look = map->LookOf(c);
        EXPECT_EQ(look.territory, map->IsCityEnabled(c) ? kMapInvisibleTint : owner) << c;
        // The icon keeps the owner's colour in both cases; only the territory turns invisible for
        // an enabled city.
        EXPECT_EQ(look.icon, owner) << c;
    }
}

TEST_F(MiddleMapTest, ShowRelationsOfASelectedCityColoursTheForcesTreatyPartners) {
    const int32_t f = ForceWithCities(1);
    const int32_t ally = ForceWithCities(1, f);
    // The truce partner has to be a third force, different from both f and the ally, or the two
    // treaty colours could not be told apart.
    int32_t truce = -1;
    for (int32_t g = 0; g < 40 && truce < 0; ++g)
        if (g != f && g != ally && !CitiesOf(g).empty()) truce = g;
    ASSERT_GE(truce, 0);
    for (int32_t g = 0; g < 40; ++g) {
        // Only f's own record is written, since the map is asked for f's relations. The ally gets
        // 6 months of alliance and 6 of ceasefire, the truce partner the ceasefire alone, and
        // everyone else 0, which clears treaties the sample world may hold.
        Force(f)->Set(ForceField::allianceMonths, g == ally ? 6 : 0, g);
        Force(f)->Set(ForceField::ceasefireMonths, g == truce || g == ally ? 6 : 0, g);
    }
    OpenMap(kMapRelations);
    const int32_t c = CitiesOf(f)[0];
    ClickCity(c);  // selects the force and shows its relations
    ASSERT_TRUE(map->IsCityOn(c));
    // The alliance shows over the ceasefire, in the table's colour (the legend's).
    EXPECT_EQ(map->LookOf(CitiesOf(ally)[0]).territory, GetRelationTint(0));
    // The line above compares the map with the colour table, which would still agree if the table
    // changed. The literal pins the table's entry as well.
    EXPECT_EQ(map->LookOf(CitiesOf(ally)[0]).territory, 0x401A2F3Fu);
    EXPECT_EQ(map->LookOf(CitiesOf(truce)[0]).territory, GetRelationTint(1));
}

// Guards the loop over the forces: a ruler without a city must be passed over, not end the search.
// That shows only if the force with the absent ruler has the lower index, so the order of first
// and second matters.
TEST_F(MiddleMapTest, ARulerInAnArmyGivesNoPlanSourceAndTheLaterForcesStillDo) {
    // Two forces run plan 0 (its area is every city); the first one's ruler is in an army.
    int32_t first = -1, second = -1;
    for (int32_t g = 0; g < 40; ++g) {
        CForce* force = Force(g);
        // Only valid forces with a city qualify, so the second force's ruler can be at home in
        // one.
        if (!force || !force->IsValid() || CitiesOf(g).empty()) continue;
        if (first < 0) first = g;
        else if (second < 0) second = g;
    }
    ASSERT_GE(second, 0);
    // Takes the running plan off every valid force first. After that only the two forces set below
    // can contribute a source.
    for (int32_t g = 0; g < 40; ++g)
        if (CForce* force = Force(g); force && force->IsValid()) force->Set(ForceField::activeHisaku, -1);
    Force(first)->Set(ForceField::activeHisaku, 0);
    Force(second)->Set(ForceField::activeHisaku, 0);
    CPerson* away = db->GetPersonElement().GetPerson(static_cast<uint32_t>(Force(first)->Get(ForceField::ruler)));
    // Puts the first ruler in an army, so no city can be named as the place the plan comes from.
    // The plan itself keeps running.
    away->Set(PersonField::location, PlaceCode::kArmy);
    const CPerson* home = db->GetPersonElement().GetPerson(static_cast<uint32_t>(Force(second)->Get(ForceField::ruler)));
    const int32_t homeCity = home->GetCityId();
    // The ruler's city is the expected source below. With -1 no city would match it, so the test
    // stops here.
    ASSERT_GE(homeCity, 0);
    OpenMap(kMapRunningPlans);
    // Two forces run a plan that covers city 3, but one source is counted: the second ruler's
    // city. A search that stopped at the first force would return 0.
    EXPECT_EQ(map->MarkPlanSources(3), 1);
    std::array<int32_t, 40> sources{};
    map->GetPlanSourceCities(sources);
    for (int32_t c = 0; c < 40; ++c) EXPECT_EQ(sources[static_cast<size_t>(c)], c == homeCity ? 1 : 0) << c;
    // No city has no sources, and the call must also wipe the marks of the call before. The array
    // is read again to prove it.
    EXPECT_EQ(map->MarkPlanSources(-1), 0);
    map->GetPlanSourceCities(sources);
    for (int32_t s : sources) EXPECT_EQ(s, 0);
}

// Ring animation hangs on the view timer, so the test looks both at the registered entry and at
// the frame number after some steps.
TEST_F(MiddleMapTest, TheOwnPlanModeStartsNoTimerAndTheRingsStandStill) {
    tints.emplace();
    tints->fill(0x401E2939u);
    OpenMap(kMapOwnPlanArea);
    EXPECT_FALSE(map->TimerRunning());
    // Entries are looked up by timer id and view together. A null result means nothing is
    // registered for this map under that id.
    EXPECT_EQ(FindDisplayViewEntry(kMiddleMapTimer, map.get()), nullptr);
    Step(20);
    EXPECT_EQ(map->RingFrame(), 0);
    // Every other mode's rings turn at 100 ms a frame, and the timer goes with the map.
    OpenMap(kMapCities);
    EXPECT_TRUE(map->TimerRunning());
    // Kept as a lookup key for after the next OpenMap has replaced this map. It serves only to ask
    // whether the old timer entry is gone, and no method is called through it.
    const CMiddleMap* old = map.get();
    Step(20);
    EXPECT_NE(map->RingFrame(), 0);
    OpenMap(kMapRunningPlans);
    // The running plan mode registers its timer under a different id from the city mode, so code
    // that looks up or stops the timer has to use the id that fits the mode.
    EXPECT_NE(FindDisplayViewEntry(kMiddleMapPlanTimer, map.get()), nullptr);
    EXPECT_EQ(FindDisplayViewEntry(kMiddleMapTimer, old), nullptr);
    // The map object still exists after Release, so the entry must be removed by Release itself
    // and not only when the object is destroyed.
    map->Release();
    EXPECT_EQ(FindDisplayViewEntry(kMiddleMapPlanTimer, map.get()), nullptr);
}

// View timers are a limited, shared supply. A map that gets none must still have its buttons, its
// selection and its rings; only the turning is lost.
TEST_F(MiddleMapTest, WithEveryViewTimerBusyTheMapIsBuiltWholeAndItsRingsStandStill) {
    std::array<CView, 8> busy;
    // Each of the eight views takes one slot, and the assertion makes sure that all were granted.
    // None is then left when the map opens.
    for (CView& v : busy) ASSERT_TRUE(SetViewTimer(&v, 1, 1000));
    OpenMap(kMapCities, 5, 5);
    EXPECT_FALSE(map->TimerRunning());
    ClickCity(3);
    EXPECT_TRUE(map->IsCityOn(3)) << "the map still picks";
    EXPECT_TRUE(map->RingSprite(3).IsVisible());
    Step(20);
    EXPECT_EQ(map->RingFrame(), 0);
    CloseMap();
    // The views are locals, so their timers are stopped before they go out of scope. Note the
    // argument order: the id comes first here, while SetViewTimer takes the view first.
    for (CView& v : busy) StopViewTimer(1, &v);
}

// Fills one army by hand, opens the map and checks that its marker sits on the army's city in the
// tribe's colour.
TEST_F(MiddleMapTest, TheTribeModePlacesTheMarkersOfTheArmiesInTheField) {
    CForeignerGunzei* army = db->GetForeignerGunzeiElement().GetForeignerGunzei(0);
    const CForeignerForce* tribe = db->GetForeignerForceElement().GetForeignerForce(0);
    ASSERT_NE(army, nullptr);
    if (!tribe || !tribe->IsValid() || !army->IsValid()) GTEST_SKIP() << "tribe 0 is not in the sample world";
    // Any existing person will do as leader, so a force's ruler is borrowed. What matters is that
    // the field is not -1.
    army->Set(ForeignerGunzeiField::leaderId, Force(1)->Get(ForceField::ruler));
    army->Set(ForeignerGunzeiField::cityId, 10);
    OpenMap(kMapTribes);
    const CImageSprite* marker = map->TribeMarker(0);
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->IsVisible());
    const VxPoint o = owner.GetAbsolutePosition();
    const VxPoint c = MiddleMapCentre(10);
    // The marker's corner lies 32 left of and 13 above the city centre, in screen coordinates. A
    // centre at 100, 50 inside the map gives a corner at 68, 37 inside it, to which the map's and
    // the owner's positions are added.
    EXPECT_EQ(marker->Rect().x, o.x + kMapRect.x + c.x - 32);
    EXPECT_EQ(marker->Rect().y, o.y + kMapRect.y + c.y - 13);
    // The colour comes from the tribe the army belongs to, not from force 1, whose ruler was lent
    // as leader.
    EXPECT_EQ(marker->Colour(), GetForceColorTint(tribe->Get(ForceField::colour), kShadeLight));
    // An army without a leader stays hidden.
    army->Set(ForeignerGunzeiField::leaderId, -1);
    OpenMap(kMapTribes);
    EXPECT_FALSE(map->TribeMarker(0)->IsVisible());
    OpenMap(kMapCities);
    EXPECT_EQ(map->TribeMarker(0), nullptr) << "the other modes make no markers";
}

// Covers the anchor rules first, with no list context set, and then the kinds, which depend on the
// context. The width passed in decides whether a balloon must be moved, so the same city gives
// different anchors.
TEST_F(MiddleMapTest, TheBalloonIsClampedAtTheLeftEdgeAndPulledInAtTheRight) {
    OpenMap(kMapCities);
    // City 16 lies left of x 308: the anchor moves to 308 plus half the width difference.
    const VxRect b16 = map->CityButton(16)->Rect();
    ASSERT_LE(b16.x, 308);
    CMiddleMap::BalloonPlace p = map->PlaceCityBalloon(16, 300);
    EXPECT_EQ(p.kind, 8);
    // The width difference is negative for a balloon wider than the button, hence the absolute
    // value. A button 24 wide with a balloon of 300 gives (24 - 300) / 2 = -138, so the anchor
    // would be at 308 + 138 = 446.
    EXPECT_EQ(p.anchor.x, 308 + std::abs((b16.w - 300) / 2));
    // The vertical anchor is 40 above the button's top edge.
    EXPECT_EQ(p.anchor.y, b16.y - 40);
    // City 7 reaches past 800 with a wide balloon and stands below y 60.
    const VxRect b7 = map->CityButton(7)->Rect();
    p = map->PlaceCityBalloon(7, 400);
    // States the condition for the right-hand rule: the balloon would reach x 800 from this
    // button. If the city were moved, this would fail instead of the anchor check giving a
    // puzzling number.
    ASSERT_GE(b7.x + 400, 800);
    ASSERT_GT(b7.y - 40, 60);
    // At the right the anchor goes left by 40 plus half the width difference. For a button 24 wide
    // and a balloon of 400 that is 40 + 188 = 228 to the left of the button.
    EXPECT_EQ(p.anchor.x, b7.x - 40 - std::abs((b7.w - 400) / 2));
    // A narrow balloon there stays where the button is.
    p = map->PlaceCityBalloon(7, 100);
    EXPECT_EQ(p.anchor.x, b7.x);
    // The route kinds come from the list context in the pick modes.
    ListContext ctx;
    ctx.route = 2;
    // The holder keeps the address, not a copy: the route is changed twice below without setting
    // the context again, and the kind follows. Route 2 gives kind 9, route 1 gives 10 and route 5
    // gives -1, no balloon.
    GetListContextHolder().SetCurrentContext(&ctx);
    EXPECT_EQ(map->PlaceCityBalloon(7, 100).kind, 9);
    ctx.route = 1;
    EXPECT_EQ(map->PlaceCityBalloon(7, 100).kind, 10);
    ctx.route = 5;
    EXPECT_EQ(map->PlaceCityBalloon(7, 100).kind, -1);
    // The context is a local of this test, so it is taken out before it goes out of scope. It also
    // removes the route's influence from the last check.
    GetListContextHolder().SetCurrentContext(nullptr);
    // The secret-plan activation list shows none.
    GetListContextHolder().SetFocusObject(18, 1);
    EXPECT_EQ(map->PlaceCityBalloon(7, 100).kind, -1);
}

TEST_F(MiddleMapTest, EveryPictureTheMapDrawsIsInItsSetsAtItsSize) {
    // Every lookup below reads from these two sets, so a failed load stops the test at once and
    // does not produce a failure for each picture.
    ASSERT_EQ(LoadImageSet(kMiddleMapImageSet), 1);
    ASSERT_EQ(LoadImageSet(kMiddleMapIconImageSet), 1);
    struct Size {
        // Both ends belong to the range, so a single picture has first equal to last.
        int32_t first, last, w, h;
    };
    const Size sizes[] = {{1059, 1064, 44, 44}, {1084, 1085, 16, 16}, {1094, 1094, 20, 20}, {1096, 1096, 16, 16},
                          {1100, 1100, 656, 410}, {1153, 1160, 24, 32}, {3064, 3064, 24, 24}};
    for (const Size& s : sizes)
        for (int32_t id = s.first; id <= s.last; ++id) {
            VxRect r{};
            EXPECT_NE(GetImageSurface(id, &r), nullptr) << id;
            EXPECT_EQ(r.w, s.w) << id;
            EXPECT_EQ(r.h, s.h) << id;
        }
    for (int32_t c = 0; c < 40; ++c) {
        VxRect r{};
        // Territory pictures are numbered by city from one first id. Their size must match the
        // rectangle from MiddleMapTerritory, or shape and city would no longer line up on the map.
        EXPECT_NE(GetImageSurface(kMiddleMapTerritoryFirst + c, &r), nullptr) << c;
        EXPECT_EQ(r.w, MiddleMapTerritory(c).w) << c;
        EXPECT_EQ(r.h, MiddleMapTerritory(c).h) << c;
    }
    // Only a width above 1 is asked of these pictures, enough to tell a real picture from an empty
    // one of a single pixel.
    for (int32_t id : {3048, 3049, 3051, 3052, 3054, 3055, 3057, 3058}) {
        VxRect r{};
        EXPECT_NE(GetImageSurface(id, &r), nullptr) << id;
        EXPECT_GT(r.w, 1) << id;
    }
    ReleaseImageSet(kMiddleMapIconImageSet);
    ReleaseImageSet(kMiddleMapImageSet);
}

TEST_F(MiddleMapTest, TheTerritoryShapesTileTheMapByTheNearestCentre) {
    // One cell for each pixel of the map, holding the city that claimed it, or -1 while it is
    // free.
    std::vector<int32_t> owners(static_cast<size_t>(kMiddleMapWidth * kMiddleMapHeight), -1);
    for (int32_t c = 0; c < 40; ++c) {
        const restools::Image shape = restools::DrawRegionalTerritory(c);
        const VxRect t = MiddleMapTerritory(c);
        ASSERT_EQ(static_cast<int32_t>(shape.width), t.w);
        // The city's centre lies in its own shape.
        const VxPoint m = MiddleMapCentre(c);
        // The top byte of a pixel is its opacity. The centre is given in map coordinates, so the
        // shape's own corner is subtracted before the lookup.
        EXPECT_NE(shape.At(static_cast<uint32_t>(m.x - t.x), static_cast<uint32_t>(m.y - t.y)) >> 24, 0u) << c;
        for (int32_t y = 0; y < t.h; ++y)
            for (int32_t x = 0; x < t.w; ++x) {
                // A transparent pixel inside the rectangle belongs to no city. Rectangles may
                // overlap freely; only the opaque parts may not.
                if ((shape.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) >> 24) == 0) continue;
                const int32_t mx = t.x + x, my = t.y + y;
                // A shape's rectangle may reach past the right or lower edge of the map. Those
                // pixels have no cell, and without this step x past the edge would land in the
                // next row.
                if (mx >= kMiddleMapWidth || my >= kMiddleMapHeight) continue;
                int32_t& o = owners[static_cast<size_t>(my * kMiddleMapWidth + mx)];
                // A cell taken already means that two shapes cover the same pixel. The message
                // names both cities and the place.
                EXPECT_EQ(o, -1) << "cities " << o << " and " << c << " at " << mx << "," << my;
                o = c;
            }
    }
}

// Drives the map through the IMiddleMap interface alone, from creation to release, as a caller
// that never sees the concrete widget.
TEST_F(MiddleMapTest, TheStartUpRegionChoiceGetsTheWidgetAndOneClickChoosesACity) {
    std::unique_ptr<IMiddleMap> region = CreateRegionalMiddleMap();
    ASSERT_NE(region, nullptr);
    FillItems(kMapCities);
    // The owner hands the notifications on to the region map, as the start-up dialog does.
    class Forward : public CView {
    public:
        using CView::CView;
        // The target is set after construction, so an event that arrives before then is dropped.
        // Without the forwarding, the clicks would end at the parent and never reach the map.
        void OnEvent(const ViewNotification& n) override {
            if (target) target->HandleNotification(n);
        }
        IMiddleMap* target = nullptr;
    };
    Forward parent({0, 0, kW, kH}, 20, &root, nullptr);
    parent.target = region.get();
    ASSERT_TRUE(region->Init(&zngl::GetDefaultAllocator(), kMapRect, 100, &parent,
                             std::span<ListItem, kMiddleMapItems>(items), 40));
    Step(2);
    // Nothing is chosen after opening, so the 14 below can only come from the click.
    EXPECT_EQ(region->ChosenId(), -1);
    const VxPoint o = parent.GetAbsolutePosition();
    const VxPoint c = MiddleMapCentre(14);
    // Pointer positions are screen coordinates: the parent's absolute position, plus the map's
    // place in it, plus the city centre within the map.
    MoveIn(0, o.x + kMapRect.x + c.x, o.y + kMapRect.y + c.y);
    Step(2);
    EXPECT_EQ(region->HoveredCity(), 14);
    ClickNow(o.x + kMapRect.x + c.x, o.y + kMapRect.y + c.y);
    Step();
    EXPECT_EQ(region->ChosenId(), 14);
    EXPECT_EQ(region->ChosenCity(), 14);
    EXPECT_EQ(SelectedItems(), std::vector<int32_t>{14});
    // The parent was declared after the region map and is therefore destroyed first. Releasing
    // here lets the map go while its parent view still exists.
    region->Release();
}

// ---- without the ring pictures ---------------------------------------------------------

// The map's sets without the ring frames (set 85 starts after them), the other pictures
// plain: the widget draws a ring of its own and is built whole.
class RinglessMapTest : public WidgetHarness {
protected:
    // Builds the world, then the picture sets, then the view tree. The sets are made in memory, so
    // the test decides exactly which pictures exist.
    void SetUp() override {
        InstallGameRules();
        InstallStrategyRules();
        const CWorldBuilder builder(MapWorldOptions());
        builder.Build(*db);
        db->ResetGameData();
        // The picture with id n sits at index n - 1065. Ids 1065 to 1141 make 77 entries, all a
        // transparent single pixel until they are replaced below.
        std::vector<restools::Image> set85(static_cast<size_t>(1141 - 1065 + 1), restools::Image(1, 1, 0));
        set85[1094 - 1065] = SolidPicture(20, 20, 0xFFFFFFFFu);
        set85[1100 - 1065] = SolidPicture(656, 410, 0xFF204060u);
        for (int32_t c = 0; c < 40; ++c) {
            const VxRect t = MiddleMapTerritory(c);
            // Territories start at id 1102, index 37, and city 39 lands on id 1141, the last
            // entry. Each gets its true size, since the map places them by that rectangle.
            set85[static_cast<size_t>(1102 + c - 1065)] = SolidPicture(static_cast<uint32_t>(t.w), static_cast<uint32_t>(t.h), 0x80FFFFFFu);
        }
        folder.AddSet(85, 1065, set85);
        // Eleven equal pictures cover ids 3048 to 3058 without a gap.
        folder.AddSet(170, 3048, std::vector<restools::Image>(11, SolidPicture(12, 12, 0xFFFFFFFFu)));
        ASSERT_TRUE(folder.Start());
        display_.SetTopView(&root);
        // The list context is shared state that other tests change, and it influences the balloon.
        // It is put back so that the order of the tests does not matter.
        GetListContextHolder().Reset();
    }
    void TearDown() override {
        // The map may not exist if set-up or the test stopped early. Release comes before the
        // object is destroyed, while the parent view and the game data are still there.
        if (map) map->Release();
        map.reset();
    }
    std::unique_ptr<CGameData> db = std::make_unique<CGameData>();
    WidgetImageFolder folder;
    CView root{{0, 0, kW, kH}, 0, nullptr, nullptr};
    CMapOwnerView owner{{0, 0, kW, kH}, 10, &root, nullptr};
    std::array<ListItem, 40> items{};
    // Declared last and so destroyed first, before the views, items and game data it was given.
    std::unique_ptr<CMiddleMap> map;
};

TEST_F(RinglessMapTest, AMissingRingPictureGivesAPlainRingAndTheMapIsBuiltWhole) {
    for (int32_t c = 0; c < 40; ++c) items[static_cast<size_t>(c)] = ListItem{db->GetCityElement().GetCity(static_cast<uint32_t>(c)), 1, 0};
    MiddleMapSetup s;
    s.rect = {40, 60, 656, 410};
    s.parent = &owner;
    s.mode = kMapCities;
    s.items = items;
    s.itemCount = 40;
    map = std::make_unique<CMiddleMap>(*db);
    owner.map = map.get();
    map->Setup(&zngl::GetDefaultAllocator(), s);
    map->SetActive(true);
    Step(2);
    // Shows that a missing ring does not break off the set-up half-way: every city has its button.
    for (int32_t c = 0; c < 40; ++c) ASSERT_NE(map->CityButton(c), nullptr) << c;
    const CVexorSprite& ring = map->RingSprite(5);
    ASSERT_NE(ring.Surface(), nullptr);
    EXPECT_EQ(ring.Surface()->width, kPlainRingSize);
    // The plain ring has pixels on its edge and none in the middle.
    EXPECT_NE(*ring.Surface()->PixelAt(0, kPlainRingSize / 2) >> 24, 0u);
    // The middle must stay transparent, or the plain ring would cover the city icon it surrounds.
    EXPECT_EQ(*ring.Surface()->PixelAt(kPlainRingSize / 2, kPlainRingSize / 2) >> 24, 0u);
    const VxPoint c = MiddleMapCentre(5);
    // The map's corner is at 40, 60 in a parent that starts at 0, 0, so these two numbers turn the
    // centre into a screen position.
    ClickNow(40 + c.x, 60 + c.y);
    Step();
    EXPECT_TRUE(map->IsCityOn(5));
    EXPECT_TRUE(ring.IsVisible());
    EXPECT_EQ(items[5].selected, 1);
}

// ---- the organisation mode --------------------------------------------------------------

class MiddleMapOrganiseTest : public MiddleMapTest {
protected:
    // A force with two groups or more, the record as the organisation dialog opens on one
    // of its cities.
    bool Prepare() {
        // Tries the cities in turn and refills the record each time. On success it holds the data
        // for the city found; after false its contents are of no use.
        for (int32_t c = 0; c < 40; ++c) {
            if (!FillOrganisationRecord(*db, c, record)) continue;
            int groups = 0;
            for (int32_t g = 0; g < 4; ++g)
                if (record.district[static_cast<size_t>(g)] >= 0 && record.seatCity[static_cast<size_t>(g)] >= 0) ++groups;
            if (groups >= 2) return true;
        }
        return false;
    }
    // Does the opening by hand because the order counts: the map needs the record before Setup,
    // and RefreshOrganisation runs once the widget is built and active.
    void Open() {
        FillItems(kMapOrganisation);
        MiddleMapSetup s;
        s.rect = kMapRect;
        s.parent = &owner;
        s.mode = kMapOrganisation;
        s.items = items;
        s.itemCount = 40;
        CloseMap();
        map = std::make_unique<CMiddleMap>(*db);
        owner.map = map.get();
        // The map receives the address and writes regroupings into this very record, so the tests
        // can read the result of a click straight from it.
        map->SetOrganisationRecord(&record);
        map->Setup(&zngl::GetDefaultAllocator(), s);
        map->SetActive(true);
        map->RefreshOrganisation();
        Step(2);
    }
    int32_t OtherGroup() const {
        // Returns the lowest group that has a district and is not the current one. It does not
        // look at the seat, so a caller that needs one checks seatCity itself.
        for (int32_t g = 0; g < 4; ++g)
            if (g != record.currentGroup && record.district[static_cast<size_t>(g)] >= 0) return g;
        return -1;
    }
    OrganisationRecord record{};
};

TEST_F(MiddleMapOrganiseTest, OnlyOtherGroupsCitiesAreEnabledAndAClickPullsOneCity) {
    ASSERT_TRUE(Prepare());
    record.currentGroup = record.leadGroup;
    Open();
    const int32_t other = OtherGroup();
    ASSERT_GE(other, 0);
    int32_t pulled = -1;
    for (int32_t c = 0; c < 40; ++c) {
        const int32_t g = record.cityGroups[static_cast<size_t>(c)][1];
        // A city can be clicked only if it belongs to some group and that group is not the current
        // one. Cities with -1 and the current group's own cities stay disabled.
        EXPECT_EQ(map->IsCityEnabled(c), g >= 0 && g != record.currentGroup) << c;
        // The seat is left out because a click on it asks about merging the whole group, which is
        // a different path from pulling one city.
        if (g == other && record.seatCity[static_cast<size_t>(other)] != c && pulled < 0) pulled = c;
    }
    if (pulled < 0) GTEST_SKIP() << "the other group has only its seat";
    ClickCity(pulled);
    EXPECT_EQ(record.cityGroups[static_cast<size_t>(pulled)][1], record.currentGroup);
    EXPECT_EQ(items[static_cast<size_t>(pulled)].selected, 1);
    // The city now belongs to the current group, so the rule checked in the loop above disables it
    // and a second click cannot pull it again.
    EXPECT_FALSE(map->IsCityEnabled(pulled));
    EXPECT_TRUE(Questions().empty());
}

TEST_F(MiddleMapOrganiseTest, ClickingAnotherGroupsSeatAsksAndAYesMergesTheWholeGroup) {
    ASSERT_TRUE(Prepare());
    record.currentGroup = record.leadGroup;
    Open();
    const int32_t other = OtherGroup();
    const int32_t seat = record.seatCity[static_cast<size_t>(other)];
    ASSERT_GE(seat, 0);
    // The click rewrites the record in place, so the old membership has to be copied first. The
    // loop below uses it to find the cities that should have moved.
    const OrganisationRecord before = record;
    // The answer is queued before the click, since the question is asked and answered while the
    // click is handled. 1 stands for yes, 0 for no.
    messages.answers.push_back(1);
    ClickCity(seat);
    ASSERT_EQ(Questions().size(), 1u);
    // rfind from position 0 is a test for the beginning of the text, so only the message id is
    // fixed and the words after it may vary.
    EXPECT_EQ(Questions()[0].rfind("m11022", 0), 0u) << Questions()[0];
    for (int32_t c = 0; c < 40; ++c) {
        if (before.cityGroups[static_cast<size_t>(c)][1] != other) continue;
        EXPECT_EQ(record.cityGroups[static_cast<size_t>(c)][1], record.currentGroup) << c;
        EXPECT_EQ(items[static_cast<size_t>(c)].selected, 1) << c;
    }
    // A merged group gives up its place: its district entry becomes -1, the same mark OtherGroup
    // uses to pass over an unused group.
    EXPECT_EQ(record.district[static_cast<size_t>(other)], -1);
}

// The click marks the seat's item before the answer is known, so a refusal has to take that mark
// back as well as leave the record alone.
TEST_F(MiddleMapOrganiseTest, ANoToTheMergeLeavesTheGroupsAndClearsOnlyTheSeatsItem) {
    ASSERT_TRUE(Prepare());
    record.currentGroup = record.leadGroup;
    Open();
    const int32_t other = OtherGroup();
    const int32_t seat = record.seatCity[static_cast<size_t>(other)];
    const OrganisationRecord before = record;
    messages.answers.push_back(0);
    ClickCity(seat);
    ASSERT_EQ(Questions().size(), 1u);
    for (int32_t c = 0; c < 40; ++c)
        EXPECT_EQ(record.cityGroups[static_cast<size_t>(c)][1], before.cityGroups[static_cast<size_t>(c)][1]) << c;
    EXPECT_EQ(record.district, before.district);
    EXPECT_TRUE(SelectedItems().empty());
}

TEST_F(MiddleMapOrganiseTest, AMissingGovernorAsksNothingAndUndoesTheClick) {
    ASSERT_TRUE(Prepare());
    record.currentGroup = record.leadGroup;
    const int32_t other = OtherGroup();
    const int32_t seat = record.seatCity[static_cast<size_t>(other)];
    // The governor is removed before the map opens, so the map works with the vacant seat from the
    // start.
    City(seat)->Set(CityField::governor, -1);
    Open();
    // Copied after Open, so that any change found below is the work of the click and not of the
    // refresh during opening.
    const OrganisationRecord before = record;
    ClickCity(seat);
    // No answer was queued either: the click must be undone without asking, leaving both the
    // districts and the items as they were.
    EXPECT_TRUE(Questions().empty());
    EXPECT_EQ(record.district, before.district);
    EXPECT_TRUE(SelectedItems().empty());
}

}  // namespace
