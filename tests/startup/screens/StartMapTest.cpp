// The start map, the ruler panel and the region dialog's map form of a list selection: the
// force choice by clicks on cities, the colour multipliers, the panel's values, and
// RunMapSelection over a scripted regional map.
#include <algorithm>
#include <deque>
#include <vector>

#include "data/Object.h"
#include "data/GameData.h"
#include "data/records/Force.h"
#include "graphics/display/DisplayManager.h"
#include "lists/selection/ListSelectionEngine.h"
#include "lists/selection/ListViews.h"
#include "lists/windows/ListBase.h"
#include "lists/windows/ListWindowViews.h"
#include "startup/flow/SetUpSteps.h"
#include "ui/ListContextHolder.h"
#include "ui/lists/ListBox.h"
#include "ui/lists/pictures/ImageListBase.h"
#include "details/MinimapView.h"
#include "data/records/City.h"
#include "rules/core/SharedQueries.h"
#include "startup/screens/MiddleMapSelect.h"
#include "startup/screens/SovereignView.h"
#include "startup/screens/StartMap.h"
#include "strategy/commands/ForceColourTints.h"
#include "tests/DirtyAllocator.h"
#include "tests/startup/screens/StartupScreensHarness.h"

namespace {

using StartMapTest = startup_test::StartupScreenFixture<1024, 576>;

// Fixes the formula that turns a force colour into a city's tint: a quarter of each channel under
// a top byte of 0x20. Index 0, 0xFF2828E8, gives 0x200A0A3A. The map tests below compare cities
// with StartMapCityMultiplier itself, so a wrong formula shows up here and not there.
TEST(StartMapColours, TheMultiplierOfEachIndex) {
    EXPECT_EQ(StartMapCityMultiplier(-1), 0x00404040u) << "unowned: 64, 64, 64 and a top byte of 0";
    // 0xFF2828E8: each channel divided by 4, top byte 0x20.
    EXPECT_EQ(StartMapCityMultiplier(0), 0x20000000u | (0x28u / 4) << 16 | (0x28u / 4) << 8 | 0xE8u / 4);
    // 0xFF89C731.
    EXPECT_EQ(StartMapCityMultiplier(15), 0x20000000u | (0x89u / 4) << 16 | (0xC7u / 4) << 8 | 0x31u / 4);
    // Beyond the scenarios' sixteen, the further rows of the same table: colour 42, one of the
    // new forces', is 0xFF76CC1F there.
    EXPECT_EQ(GetForceColour(42, kShadeMain), 0xFF76CC1Fu);
    // 0x76, 0xCC and 0x1F become 0x1D, 0x33 and 0x07, so the multiplier is 0x201D3307.
    EXPECT_EQ(StartMapCityMultiplier(42), 0x20000000u | (0x76u / 4) << 16 | (0xCCu / 4) << 8 | 0x1Fu / 4);
    // The first index past the table's end gets the same answer as -1, so scenario data with a bad
    // index can't read outside the table.
    EXPECT_EQ(StartMapCityMultiplier(kForceColourCount), 0x00404040u) << "an index from data outside the table: unowned";
    EXPECT_EQ(StartMapCityMultiplier(-100), 0x00404040u);
}

// Holds the colours as literals, apart from the table, so a changed or moved row fails here even
// if all readers of the table still agree with each other.
TEST(StartMapColours, TheSixteenMapColoursAreTheForceColourTablesFirstRows) {
    // The map colours of indices 0-15, as the scenario previews have always shown them; the
    // start map, the save previews' minimap and every strategy map read them from the one table.
    constexpr uint32_t kFirstSixteen[] = {0xFF2828E8u, 0xFF387800u, 0xFFD00028u, 0xFF8C6529u, 0xFF200070u, 0xFF5A5A5Au,
                                          0xFF20DEDFu, 0xFFE9E448u, 0xFFF59BB1u, 0xFF90D387u, 0xFF363636u, 0xFFF25E0Cu,
                                          0xFFA285ACu, 0xFF5B1646u, 0xFF8F0017u, 0xFF89C731u};
    for (int32_t i = 0; i < 16; ++i) {
        const uint32_t c = kFirstSixteen[i];
        EXPECT_EQ(GetForceColour(i, kShadeMain), c) << i;
        EXPECT_EQ(StartMapCityMultiplier(i),
                  0x20000000u | (((c >> 16) & 0xFF) / 4) << 16 | (((c >> 8) & 0xFF) / 4) << 8 | (c & 0xFF) / 4)
            << i;
        // The minimap takes the same quarter of each channel, as a shift by two equals the
        // division by 4 for unsigned values, but under a top byte of 0x40. Colour 1, 0xFF387800,
        // gives 0x200E1E00 on the start map and 0x400E1E00 here.
        EXPECT_EQ(MinimapMarkColour(i), 0x40000000u | (((c >> 16) & 0xFF) >> 2) << 16 | (((c >> 8) & 0xFF) >> 2) << 8 | (c & 0xFF) >> 2)
            << i;
    }
}

// Follows the selection through its three changes: nothing to a force, one force to another, and a
// force back to -1. The checked buttons are compared with the full city list of the force after
// each click, so a leftover or missing check mark fails.
TEST_F(StartMapTest, ACityChoosesItsForceAndACheckedCityClearsIt) {
    BuildWorld();
    // Serves as a second source for who owns which city. It must be built with the options of the
    // world in the game data, or the expected owners would not match the map.
    const CWorldBuilder world(StandardWorldOptions());
    CStartupMap map;
    ASSERT_EQ(map.Init(&root, 10, {10, 10}, nullptr, 1), 1);
    map.AttachSprites();
    Step();
    // Two cities of two different forces.
    int a = -1, b = -1;
    // Takes the first owned city as a, then the first city of another force as b, and stops once
    // both are found.
    for (int c = 0; c < 40 && (a < 0 || b < 0); ++c) {
        const int32_t f = world.ForceOfCity(c);
        if (f < 0) continue;
        if (a < 0) a = c;
        else if (world.ForceOfCity(a) != f) b = c;
    }
    // Both serve as city indexes below, so the test has to stop here if the world doesn't offer
    // two forces.
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    // Collects in ascending city order, as citiesOf does, so that comparing the two vectors
    // compares the sets.
    auto checkedCities = [&] {
        std::vector<int> out;
        for (int c = 0; c < 40; ++c)
            if (map.CityButton(c).IsOn()) out.push_back(c);
        return out;
    };
    auto citiesOf = [&](int32_t f) {
        std::vector<int> out;
        for (int c = 0; c < 40; ++c)
            if (world.ForceOfCity(c) == f) out.push_back(c);
        return out;
    };
    ClickAt(Centre(map.CityButton(a).GetAbsoluteRect()));
    EXPECT_EQ(map.SelectedForce(), world.ForceOfCity(a));
    EXPECT_EQ(checkedCities(), citiesOf(world.ForceOfCity(a)));
    ClickAt(Centre(map.CityButton(b).GetAbsoluteRect()));
    EXPECT_EQ(map.SelectedForce(), world.ForceOfCity(b));
    EXPECT_EQ(checkedCities(), citiesOf(world.ForceOfCity(b))) << "exactly the new force's cities";
    // The city is already checked, so this click takes the choice back instead of making it again.
    ClickAt(Centre(map.CityButton(b).GetAbsoluteRect()));
    EXPECT_EQ(map.SelectedForce(), -1);
    EXPECT_TRUE(checkedCities().empty());
    // Unowned cities are disabled: a click on one changes nothing.
    for (int c = 0; c < 40; ++c)
        if (world.ForceOfCity(c) < 0) {
            // The first unowned city stands for all of them, and the loop ends after it. In a
            // world without one this part does nothing.
            EXPECT_FALSE(map.CityButton(c).IsEnabled()) << c;
            ClickAt(Centre(map.CityButton(c).GetAbsoluteRect()));
            EXPECT_TRUE(checkedCities().empty());
            break;
        }
    map.Release();
    // Release has to give back the image set that the map holds; a count above 0 would mean a
    // reference was left over.
    EXPECT_EQ(GetImageSetRefCount(kStartMapImageSet), 0);
}

// The cities still name the force in their records, but without a ruler it counts as gone. They
// must become disabled and untinted, while the building of the remaining cities goes on.
TEST_F(StartMapTest, ACityWhoseForceIsGoneIsUnownedAndTheRestAreBuilt) {
    BuildWorld();
    const CWorldBuilder world(StandardWorldOptions());
    const int32_t gone = world.ForceOfCity(0);
    ASSERT_GE(gone, 0);
    // The force of city 0 loses its ruler: it no longer exists for the map.
    GetGameData().GetForceElement().GetForce(static_cast<uint32_t>(gone))->SetRaw(ForceField::ruler, 0xFFF);
    CStartupMap map;
    ASSERT_EQ(map.Init(&root, 10, {10, 10}, nullptr, 1), 1);
    for (int c = 0; c < 40; ++c) {
        const int32_t f = world.ForceOfCity(c);
        // Disabled cities need their picture too: a missing state surface would mean that setup
        // stopped at the lost force.
        EXPECT_NE(map.CityButton(c).GetStateSurface(0), nullptr) << c;
        // Enabled takes two conditions: the city has an owner, and that owner still has its ruler.
        EXPECT_EQ(map.CityButton(c).IsEnabled(), f >= 0 && f != gone) << c;
        if (f == gone) { EXPECT_EQ(map.CityMultiplier(c), 0x00404040u) << c; }
    }
    map.Release();
}

TEST_F(StartMapTest, ColoursAreClearedAndRepainted) {
    BuildWorld();
    CStartupMap map;
    ASSERT_EQ(map.Init(&root, 10, {10, 10}, nullptr, 1), 1);
    // Covers both ends of the first sixteen colours, an index past the table, and a later row of
    // it. The other cities stay at -1.
    std::array<int32_t, 40> colours{};
    colours.fill(-1);
    colours[0] = 0;
    colours[1] = 15;
    colours[2] = kForceColourCount;  // outside the colour table
    colours[3] = 42;
    map.SetCityColours(colours);
    EXPECT_EQ(map.CityMultiplier(0), StartMapCityMultiplier(0));
    EXPECT_EQ(map.CityMultiplier(1), StartMapCityMultiplier(15));
    EXPECT_EQ(map.CityMultiplier(2), 0x00404040u);
    EXPECT_EQ(map.CityMultiplier(3), StartMapCityMultiplier(42));
    // The surfaces are fetched once and read again after the clearing, so ClearCityColours has to
    // wipe these same pictures rather than replace them.
    const CVexorSurface* s0 = map.CityButton(0).GetStateSurface(0);
    const CVexorSurface* s1 = map.CityButton(1).GetStateSurface(0);
    ASSERT_NE(s0, nullptr);
    ASSERT_NE(s1, nullptr);
    // The top byte is masked out, so that a difference in the colour channels is what counts.
    EXPECT_NE(*s0->PixelAt(10, 10) & 0xFFFFFF, *s1->PixelAt(10, 10) & 0xFFFFFF) << "the two forces' tints differ";
    map.ClearCityColours();
    // A cleared pixel is 0 in all four bytes, its top byte included.
    EXPECT_EQ(*s0->PixelAt(10, 10), 0u);
    map.Release();
}

// Every city picture is written whole on setup, painted or blank, so memory handed out dirty
// never shows: the pictures match a map set up from zeroed memory (and a blank one then
// cleared), pixel for pixel.
TEST_F(StartMapTest, CityPicturesFromDirtyMemoryMatchThoseFromZeroedMemory) {
    BuildWorld();
    // Sets up a map from the given allocator and returns the pixels of all cities in all six
    // states as one list. The flag blank asks Init for empty pictures; clearAfter paints them
    // first and clears them afterwards.
    auto pictures = [&](zngl::IMemoryAllocator* a, bool blank, bool clearAfter) {
        std::vector<uint32_t> out;
        CStartupMap map;
        EXPECT_EQ(map.Init(&root, 10, {10, 10}, a, 1, blank), 1);
        if (clearAfter) map.ClearCityColours();
        for (int c = 0; c < kStartMapCities; ++c)
            for (int st = 0; st < 6; ++st)
                if (const CVexorSurface* s = map.CityButton(c).GetStateSurface(st))
                    for (int y = 0; y < s->height; ++y)
                        for (int x = 0; x < s->width; ++x) out.push_back(*s->PixelAt(x, y));
        map.Release();
        return out;
    };
    for (const bool blank : {false, true}) {
        SCOPED_TRACE(blank ? "blank" : "painted");
        zngl::CHeapAllocator zeroed;
        // For the blank pass the model is a painted map that is then cleared, so the two ways to
        // an empty picture are compared as well as the two kinds of memory.
        const std::vector<uint32_t> want = pictures(&zeroed, false, blank);
        testalloc::DirtyAllocator dirty{0xA5};
        const std::vector<uint32_t> got = pictures(&dirty, blank, false);
        // Surfaces that are missing on both sides would give two empty lists, which are equal.
        ASSERT_FALSE(want.empty());
        EXPECT_EQ(got, want);
        if (blank) {
            // Blank means that each pixel is 0; one byte of 0xA5 left from the allocator would
            // lower the count.
            EXPECT_EQ(std::count(got.begin(), got.end(), 0u), static_cast<std::ptrdiff_t>(got.size()));
        } else {
            // The painted pictures must hold some colour, or the match above would compare nothing
            // but zeros.
            EXPECT_NE(std::count(got.begin(), got.end(), 0u), static_cast<std::ptrdiff_t>(got.size()));
        }
    }
}

TEST_F(StartMapTest, ThePanelShowsTheForceOfACityAndNothingForAnUnownedOne) {
    BuildWorld();
    // The panel stands alone here, without a dialog around it, so the test holds this image set
    // itself and gives it back after the panel's release.
    LoadImageSet(46);
    CStartupSovereignView panel;
    ASSERT_TRUE(panel.Init(nullptr, 0x100, 10, &root, {0, 0, kW, kH}));
    const CWorldBuilder world(StandardWorldOptions());
    int owned = -1, unowned = -1;
    for (int c = 0; c < 40; ++c) {
        // One pass finds the first city of each kind, and either index stays -1 if there is none.
        if (world.ForceOfCity(c) >= 0 && owned < 0) owned = c;
        if (world.ForceOfCity(c) < 0 && unowned < 0) unowned = c;
    }
    ASSERT_GE(owned, 0);
    panel.ShowCity(owned);
    CGameData& db = GetGameData();
    const int32_t f = world.ForceOfCity(owned);
    const CPerson* ruler = FindPerson(db, world.RulerOf(f));
    ASSERT_NE(ruler, nullptr);
    EXPECT_EQ(panel.Values()[0], ruler->GetFullName());
    // The expected count comes from the world builder and not from the game data, so it doesn't
    // repeat the panel's own way of counting.
    int cities = 0;
    for (int c = 0; c < 40; ++c) cities += world.ForceOfCity(c) == f ? 1 : 0;
    EXPECT_EQ(panel.Values()[1], std::to_string(cities));
    EXPECT_EQ(panel.Values()[5], std::to_string(ForceTotalTroops(db, f)));
    if (unowned >= 0) {
        // Shown right after an owned city, so values and face left over from that force would be
        // seen.
        panel.ShowCity(unowned);
        for (const std::string& v : panel.Values()) EXPECT_TRUE(v.empty());
        EXPECT_FALSE(panel.FaceShown());
    }
    panel.ShowCity(-1);
    for (const std::string& v : panel.Values()) EXPECT_TRUE(v.empty());
    panel.Release();
    ReleaseImageSet(46);
}

// ---- RunMapSelection ----

// A record object whose first byte is a given id.
class FakeRecord : public CObject {
public:
    // The record pointer leads into this object's own bytes, so the object has to stay where it is
    // while a list uses it. The map fixture therefore keeps its records behind unique_ptr, where a
    // growing vector moves the pointers and not the records.
    explicit FakeRecord(uint8_t id) {
        bytes_[0] = id;
        SetRecord(bytes_.data());
    }
    RecordKind GetKind() const override { return RecordKind::Force; }

private:
    std::array<uint8_t, 8> bytes_{};
};

// The factory is a plain function without a state of its own, so the script reaches it through
// this global. It is copied when the map is made: a step added here later doesn't reach a map that
// already exists.
std::deque<CScriptedMiddleMap::Step> g_script;
// What the last map was given, kept when the dialog frees it.
struct MapSeen {
    // Stays -1 until a map has been destroyed, which keeps "no map ran" apart from a map that was
    // given 0 items.
    int32_t initCount = -1;
    int32_t inits = 0;
};
MapSeen g_seen;
class WatchedMap : public CScriptedMiddleMap {
public:
    // The selection frees its map before it returns, so the destructor is the last point at which
    // the counts can be saved for the test.
    ~WatchedMap() override { g_seen = {initCount, inits}; }
};
// Doesn't own the map. It is valid while the dialog lives and dangles afterwards; once a run is
// over it tells no more than whether the factory was called.
CScriptedMiddleMap* g_map = nullptr;
std::unique_ptr<IMiddleMap> ScriptedFactory() {
    auto m = std::make_unique<WatchedMap>();
    m->script = g_script;
    g_map = m.get();
    return m;
}

class MapSelectionTest : public startup_test::StartupScreenFixture<1024, 576> {
protected:
    MapSelectionTest() {
        BuildWorld();
        SetMiddleMapFactory(&ScriptedFactory);
        // Twelve records with the ids 0 to 11, each at the index equal to its id, so Items({5})
        // refers to record 5.
        for (int i = 0; i < 12; ++i) records.push_back(std::make_unique<FakeRecord>(static_cast<uint8_t>(i)));
    }
    // The factory and the globals outlive the fixture, so they are reset here; otherwise the next
    // test would start with this one's script and counts.
    ~MapSelectionTest() override {
        SetMiddleMapFactory(nullptr);
        g_script.clear();
        g_map = nullptr;
        g_seen = {};
    }
    // Builds the list in the order given, unselected. An index may occur twice, in which case both
    // items point to the same record.
    std::vector<ListItem> Items(std::initializer_list<int> recordIndexes) {
        std::vector<ListItem> out;
        for (int r : recordIndexes) out.push_back({records[static_cast<size_t>(r)].get(), 1, 0});
        return out;
    }
    int32_t Run(std::vector<ListItem>& items) {
        return RunMapSelection(&zngl::GetDefaultAllocator(), items.data(), static_cast<int32_t>(items.size()));
    }
    std::vector<std::unique_ptr<FakeRecord>> records;
};

// The map works by record id and the caller by position: record 5 sits in slot 5 of the map, but
// the answer is 2, its index in {2, 9, 5, 7}. The click comes at 400 ms, after the dialog's 250 ms
// fade.
TEST_F(MapSelectionTest, AChoiceOnTheMapAnswersItsItem) {
    g_script = {{5, CScriptedMiddleMap::kKeepHover, true}};
    std::vector<ListItem> items = Items({2, 9, 5, 7});
    ClickIn(400, 500, 300);
    EXPECT_EQ(Run(items), 2) << "the item of record 5, in the caller's order";
    EXPECT_EQ(items[2].selected, 1);
    EXPECT_EQ(items[0].selected, 0);
    EXPECT_EQ(g_seen.initCount, 40) << "the map gets the 40 slots";
    EXPECT_EQ(g_seen.inits, 1);
}

TEST_F(MapSelectionTest, CountZeroAnswersZeroAtOnce) {
    std::vector<ListItem> none;
    // The count is settled before any dialog is made, so the null data pointer of an empty vector
    // does no harm.
    EXPECT_EQ(RunMapSelection(&zngl::GetDefaultAllocator(), none.data(), 0), 0);
    EXPECT_EQ(g_map, nullptr) << "no dialog ran";
    std::vector<ListItem> items = Items({1});
    EXPECT_EQ(RunMapSelection(nullptr, items.data(), 1), -1) << "no allocator";
}

// The answer 2 is one past the last index, so it can't be taken for an item or for the -1 of a
// cancel. Callers have to compare the answer with the count before they use it as an index.
TEST_F(MapSelectionTest, AnAcceptWithoutAChoiceAnswersTheCount) {
    g_script = {{5, CScriptedMiddleMap::kKeepHover, false}};
    std::vector<ListItem> items = Items({2, 5});
    ClickIn(400, 500, 300);
    EXPECT_EQ(Run(items), 2);
    EXPECT_EQ(items[1].selected, 0);
}

TEST_F(MapSelectionTest, ACancelAnswersMinusOneAndChangesNothing) {
    std::vector<ListItem> items = Items({2, 5, 8});
    // Marked beforehand to show that a cancel leaves the caller's flags as they were and doesn't
    // clear them.
    items[1].selected = 1;
    ClickIn(400, 500, 300, 0, platform::MouseButton::Right);
    EXPECT_EQ(Run(items), -1);
    EXPECT_EQ(items[1].selected, 1);
    EXPECT_EQ(items[0].selected, 0);
}

TEST_F(MapSelectionTest, IdsOutsideTheFortySlotsStayOutAndDuplicatesShareTheirSlot) {
    // The map has the slots 0 to 39, so an item with id 45 has no place in it. Its flags must come
    // through the run untouched.
    FakeRecord far(45);
    std::vector<ListItem> items = Items({3, 3, 7});
    // Put in front, it moves the others by one: the list is now 45, 3, 3, 7, and the first item of
    // record 3 has index 1.
    items.insert(items.begin(), ListItem{&far, 1, 1});
    g_script = {{3, CScriptedMiddleMap::kKeepHover, true}};
    ClickIn(400, 500, 300);
    EXPECT_EQ(Run(items), 1) << "the first of the two items of record 3";
    EXPECT_EQ(items[0].record, &far) << "kept in place";
    EXPECT_EQ(items[0].selected, 1) << "its flags unchanged";
    EXPECT_EQ(items[1].selected, 1);
    // Both items of record 3 are filled from the one slot 3, so both end up selected although the
    // answer names the first.
    EXPECT_EQ(items[2].selected, 1) << "the duplicate gets its slot's flags";
    EXPECT_EQ(items[2].record, records[3].get());
    EXPECT_EQ(items[3].record, records[7].get());
    EXPECT_EQ(items[3].selected, 0);
}

TEST_F(MapSelectionTest, WithoutARegionalMapTheSelectionIsRefused) {
    SetMiddleMapFactory(nullptr);
    std::vector<ListItem> items = Items({1, 2});
    EXPECT_EQ(Run(items), -1);
    // The missing map is noticed before the dialog goes onto the modal stack, so nothing needs
    // closing afterwards.
    EXPECT_EQ(display_.ModalStack().Depth(), 0) << "nothing was opened";
}

TEST_F(MapSelectionTest, HoveringACityShowsItsForceInThePanel) {
    const CWorldBuilder world(StandardWorldOptions());
    int city = -1;
    for (int c = 0; c < 40 && city < 0; ++c)
        if (world.ForceOfCity(c) >= 0) city = c;
    ASSERT_GE(city, 0);
    std::array<ListItem, kMiddleMapItems> slots{};
    for (ListItem& s : slots) s = ListItem{nullptr, 0, 0};
    // Driven directly rather than through RunMapSelection, which returns when the dialog is over;
    // the panel has to be read while it is still open.
    CVexOpeningMiddleMapSelectDialog dialog;
    DialogCreateRecord r;
    r.width = kW;
    r.height = kH;
    r.priority = 0x10000;
    r.clientId = 4096;
    dialog.SetUp(r);
    dialog.SetItems(slots);
    LoadImageSet(kStartupModalImageSet);
    dialog.Open();
    ASSERT_NE(g_map, nullptr);
    // Added to the live map, since the factory has already copied the empty script. The step has
    // no force (-1) and names a city to hover over.
    g_map->script.push_back({-1, city, true});
    // Twenty frames carry the dialog past its fade, so the map has reached full alpha and the
    // click below is taken.
    Step(20);
    EXPECT_EQ(g_map->lastAlpha, 255) << "after the 250 ms fade";
    ClickAt({500, 300});
    EXPECT_EQ(dialog.Panel().ShownCity(), city);
    EXPECT_FALSE(dialog.Panel().Values()[0].empty());
    dialog.Close();
    ReleaseImageSet(kStartupModalImageSet);
}

// ---- the ruler choice's map form ----

// The new-game ruler choice over the program's own list window and region dialog: the
// list's map switch opens the region dialog, whose choice decides the ruler and whose
// right click goes back to the list. At the smallest display the switch lies under the
// force pictures' panel.
template <int W, int H>
class RulerMapForm : public startup_test::StartupScreenFixture<W, H> {
protected:
    // Sets up the list windows and the map form as a whole, from a cleared registry, so that
    // nothing registered earlier takes part. The frame hook comes last, when all that Watch()
    // relies on is in place.
    RulerMapForm() {
        this->BuildWorld();
        SetMiddleMapFactory(&ScriptedFactory);
        ClearListViews();
        InstallListWindows();
        InstallStartupMapView();
        previousLists_ = SetListSelectionService(&lists_);
        SetFrameSlot(FrameSlot::PeerToPeer, &RulerMapForm::Frame, this);
    }
    // Removes the frame hook first, because it holds a pointer to this object, then puts back the
    // earlier selection service before lists_ is destroyed.
    ~RulerMapForm() override {
        SetFrameSlot(FrameSlot::PeerToPeer, nullptr, nullptr);
        SetListSelectionService(previousLists_);
        RemoveStartupMapView();
        RemoveListWindows();
        ClearListViews();
        SetMiddleMapFactory(nullptr);
        g_script.clear();
        g_map = nullptr;
        g_seen = {};
    }
    // Null if no list window is active or the active one isn't a CListBox, as dynamic_cast passes
    // a null pointer through.
    static CListBox* ListWindow() { return dynamic_cast<CListBox*>(GetListContextHolder().ActiveListWindow()); }

    // What the player does on each list window and on each region dialog, in turn.
    enum class OnList { kSwitchToMap, kCancel };
    enum class OnMap { kChooseForce, kRightClick };
    // The planned steps, one for each window that opens. Watch() takes them from the front, and an
    // empty queue at the end shows that all of them were used.
    std::deque<OnList> onList;
    std::deque<OnMap> onMap;
    int32_t listWindows = 0;
    int32_t regionDialogs = 0;
    int32_t forceOnMap = -1;
    bool switchUnderPictures = false;
    // Clears the remembered windows too: a window of the next case may be allocated at an old
    // address and would then pass for one already handled.
    void Forget() {
        listWindows = regionDialogs = 0;
        seenList_ = slidingList_ = nullptr;
        seenRegion_ = nullptr;
    }

    // underPictures: whether the map switch lies under the force pictures' panel.
    void PlayTheMapSwitch(bool underPictures) {
        // A force other than the first one listed, so that the answer is the map's choice.
        CForceElement& forces = GetGameData().GetForceElement();
        std::vector<int32_t> valid;
        for (int32_t f = 0; f < 40; ++f)
            if (const CForce* force = forces.GetForce(static_cast<uint32_t>(f)); force && force->IsValid()) valid.push_back(f);
        ASSERT_GE(valid.size(), 2u);
        // The last valid force differs from the first once there are two, so an answer that merely
        // fell on the list's first entry would fail.
        forceOnMap = valid.back();

        struct Case {
            const char* what;
            std::vector<OnList> list;
            std::vector<OnMap> map;
            int32_t answer;
            int32_t listWindows;
            int32_t regionDialogs;
        };
        // The numbers are the answer, the list windows and the region dialogs. In the second case
        // the list opens, the map opens, a right click opens the list again and a cancel ends it:
        // -1, 2 and 1.
        const Case cases[] = {
            {"choosing a ruler on the map", {OnList::kSwitchToMap}, {OnMap::kChooseForce}, forceOnMap, 1, 1},
            {"the map's right click goes back to the list",
             {OnList::kSwitchToMap, OnList::kCancel}, {OnMap::kRightClick}, -1, 2, 1},
            {"back to the list and to the map again",
             {OnList::kSwitchToMap, OnList::kSwitchToMap}, {OnMap::kRightClick, OnMap::kChooseForce}, forceOnMap, 2, 2},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            onList.assign(c.list.begin(), c.list.end());
            onMap.assign(c.map.begin(), c.map.end());
            Forget();
            // Doesn't return before the choice is over; the clicks of the case come from Watch(),
            // which is called during its frames.
            EXPECT_EQ(RunRulerChoice(), c.answer);
            EXPECT_EQ(listWindows, c.listWindows);
            EXPECT_EQ(regionDialogs, c.regionDialogs);
            EXPECT_TRUE(onList.empty() && onMap.empty()) << "every step was taken";
            EXPECT_EQ(g_seen.initCount, 40) << "the region dialog's map holds the 40 slots";
            EXPECT_EQ(GetListContextHolder().CurrentCode(), -1) << "the ruler list's screen code is removed";
            EXPECT_EQ(switchUnderPictures, underPictures);
        }
    }

private:
    static void Frame(void* self, uint32_t) { static_cast<RulerMapForm*>(self)->Watch(); }
    // Plays the player, once a frame: finds the window on top, handles each one a single time, and
    // clicks what the next planned step asks for.
    void Watch() {
        CView* modal = GetDisplayManager()->ModalView();
        // The list can still be the active one while the region dialog lies over it, so it must
        // also be the modal view before it is clicked.
        if (CListBox* list = ListWindow(); list && list != seenList_ && modal == list) {
            // The window slides in first: its buttons take their places after 320 ms.
            if (list != slidingList_) {
                slidingList_ = list;
                slideFrames_ = 0;
            }
            // Waits 30 frames from the first sight of this window, since a button's place read
            // during the slide would send the click beside it.
            if (++slideFrames_ < 30) return;
            // Marked as handled before the click, so that the following frames don't count or
            // click the same window again.
            seenList_ = list;
            seenRegion_ = nullptr;
            ++listWindows;
            if (onList.empty()) return;
            const OnList what = onList.front();
            onList.pop_front();
            CVexorNarButton* button =
                list->Button(what == OnList::kSwitchToMap ? CListBox::kContextButton : CListBox::kCancelButton);
            ASSERT_NE(button, nullptr) << "the list window shows the button";
            const VxRect r = button->GetAbsoluteRect();
            if (what == OnList::kSwitchToMap) {
                const auto* window = dynamic_cast<const CListBase*>(list);
                // Tests the same pixel that is clicked below. The step succeeds just when the
                // switch answers there, also where the panel covers it.
                switchUnderPictures = window && window->PicturePanel() &&
                                      RectHoldsPixel(window->PicturePanel()->GetAbsoluteRect(), {r.x + r.w / 2, r.y + r.h / 2});
            }
            this->ClickIn(0, r.x + r.w / 2, r.y + r.h / 2);
            return;
        }
        auto* region = dynamic_cast<CVexOpeningMiddleMapSelectDialog*>(modal);
        if (!region || region == seenRegion_) return;
        seenRegion_ = region;
        // Forgets the list, so that going back to it counts as a new window even if it has the
        // same address as before.
        seenList_ = slidingList_ = nullptr;
        ++regionDialogs;
        if (onMap.empty()) return;
        const OnMap what = onMap.front();
        onMap.pop_front();
        if (what == OnMap::kChooseForce) {
            // The script is given to this one map, because the force is chosen by the planned step
            // and not when the map is made.
            if (auto* map = dynamic_cast<CScriptedMiddleMap*>(region->Map()))
                map->script = {{forceOnMap, CScriptedMiddleMap::kKeepHover, true}};
            this->ClickIn(400, 500, 300);
        } else {
            this->ClickIn(400, 500, 300, 0, platform::MouseButton::Right);
        }
    }

    // Installed by address for the fixture's whole life, so it has to be a member and can't be a
    // local of the constructor.
    CListSelectionService lists_;
    IListSelectionService* previousLists_ = nullptr;
    // These pointers are used for comparison alone and are never followed, since the window behind
    // them may be gone already.
    CListBox* seenList_ = nullptr;
    CListBox* slidingList_ = nullptr;
    int32_t slideFrames_ = 0;
    CVexOpeningMiddleMapSelectDialog* seenRegion_ = nullptr;
};

using RulerMapFormTest = RulerMapForm<1920, 1200>;
using RulerMapFormSmallTest = RulerMapForm<1024, 576>;

// At the large size the panel leaves the switch free, so this is the plain case.
TEST_F(RulerMapFormTest, TheListsMapSwitchOpensTheRegionDialogAndItsChoiceIsTheRuler) { PlayTheMapSwitch(false); }

// At the small size the panel covers the centre of the switch. The same three cases must still
// pass, which proves that the panel doesn't swallow the click.
TEST_F(RulerMapFormSmallTest, TheListsMapSwitchOpensTheRegionDialogAndItsChoiceIsTheRuler) { PlayTheMapSwitch(true); }

}  // namespace
