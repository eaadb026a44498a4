// The battlefield choice through the headless input queue: which neighbours each button
// names and how a long caption is cut, the main battlefield shown at once without a
// second one, what the viewing scene receives, the main screen's refresh, and the ways
// out with and without the viewing scene or a city.
#include <algorithm>
#include <string>

#include "rules/officers/OfficerLists.h"
#include "tests/ui/info/InfoWorld.h"
#include "ui/info/InfoWindow.h"
#include "ui/info/BattlefieldChoice.h"

namespace {

using namespace infotest;

class BattlefieldChoiceTest : public InfoWorld {
protected:
    void SetUp() override {
        InfoWorld::SetUp();
        city = PlayerCity();
        ASSERT_GE(city, 0);
    }
    CCity& TheCity() { return *City(city); }
    void SetNeighbours(std::vector<int32_t> ids) {
        // Slots the list doesn't fill are written as -1, so a shorter list also clears what the
        // city had there; ids past the sixth are cut off.
        ids.resize(6, -1);
        for (int k = 0; k < 6; ++k) TheCity().Set(CityField::neighbours, ids[static_cast<std::size_t>(k)], k);
    }
    void SetApproaches(std::vector<int32_t> ids) {
        // The same filling with -1 as for the neighbours, but over three slots.
        ids.resize(3, -1);
        for (int k = 0; k < 3; ++k) TheCity().Set(CityField::approachCities, ids[static_cast<std::size_t>(k)], k);
    }
    void SetName(int32_t id, const char* sjis) { City(id)->SetText(CityField::name, sjis); }
    // Other valid cities than the tested one, by id.
    std::vector<int32_t> OtherCities(std::size_t n) {
        std::vector<int32_t> out;
        // The result is shorter than n when the 40 ids run out, so callers check the size or look
        // for what they need before indexing.
        for (int32_t c = 0; c < 40 && out.size() < n; ++c)
            if (c != city && City(c) && City(c)->IsValid()) out.push_back(c);
        return out;
    }
    // Display coordinates of the middle of a button, worked out from the layout alone: the window
    // is centred and the button's rect is relative to it. No window has to exist, so clicks can be
    // queued before the window opens.
    VxPoint ButtonCentre(int32_t i) const {
        const VxPoint size = DisplaySize();
        const VxRect b = BattlefieldButtonRect(i);
        return {(size.x - kBattlefieldChoiceSize.x) / 2 + b.x + b.w / 2,
                (size.y - kBattlefieldChoiceSize.y) / 2 + b.y + b.h / 2};
    }
    // Returns only when the view has ended, so a test that gets the window must queue its input,
    // including the click that closes it, before calling this.
    void Run(IMainScreenLink* link = nullptr) {
        ResetModalState();
        RunBattlefieldView(link, city, &zngl::GetDefaultAllocator(), &zngl::GetDefaultAllocator(), *db);
    }

    int32_t city = -1;
};

TEST_F(BattlefieldChoiceTest, TheSecondSidesNeighboursAreNamedOnlyOnItsButtonAndAFourthIsDropped) {
    const std::vector<int32_t> c = OtherCities(6);
    ASSERT_EQ(c.size(), 6u);
    SetNeighbours({c[0], c[1], c[2], c[3], c[4]});
    // c[1] is in both lists and goes to button 1 only; c[5] is named there though it is no
    // neighbour, and the -1 between them is skipped. That leaves c[0], c[2], c[3] and c[4] for
    // button 0, where c[4] is the fourth and is dropped.
    SetApproaches({c[1], -1, c[5]});
    const BattlefieldSides s = BuildBattlefieldSides(*db, TheCity());
    EXPECT_EQ(s.secondCities, (std::vector<int32_t>{c[1], c[5]}));
    EXPECT_EQ(s.mainCities, (std::vector<int32_t>{c[0], c[2], c[3]})) << "three at most, the duplicate on button 1";
    SetName(c[0], "\x93\x8c");  // 東
    SetName(c[2], "\x90\xbc");  // 西
    SetName(c[3], "\x93\xec");  // 南
    SetName(c[1], "\x96\x6b");  // 北
    SetName(c[5], "\x92\x86");  // 中
    const BattlefieldSides named = BuildBattlefieldSides(*db, TheCity());
    // The names are joined by the single byte A5, in the order of the lists.
    EXPECT_EQ(named.captions[0], "\x93\x8c\xa5\x90\xbc\xa5\x93\xec");
    EXPECT_EQ(named.captions[1], "\x96\x6b\xa5\x92\x86");
    // No neighbours at all: empty captions.
    SetNeighbours({});
    SetApproaches({});
    const BattlefieldSides none = BuildBattlefieldSides(*db, TheCity());
    EXPECT_EQ(none.captions[0], "");
    EXPECT_EQ(none.captions[1], "");
}

TEST_F(BattlefieldChoiceTest, ACaptionLongerThanSixteenBytesIsCutAtTheLastWholeCharacter) {
    const std::vector<int32_t> c = OtherCities(3);
    ASSERT_EQ(c.size(), 3u);
    SetNeighbours({c[0], c[1], c[2]});
    SetApproaches({});
    SetName(c[0], "A\x93\x8c\x90\xbc");          // 5 bytes
    SetName(c[1], "\x93\xec\x96\x6b\x92\x86");  // 6 bytes
    SetName(c[2], "\x93\x8c\x90\xbc");          // 4 bytes: the whole text is 17 bytes
    // With the two separators the text is 5 + 1 + 6 + 1 + 4 = 17 bytes. The last character takes
    // bytes 16 and 17, so the cut falls back to 15.
    const std::string caption = BuildBattlefieldSides(*db, TheCity()).captions[0];
    EXPECT_EQ(caption, "A\x93\x8c\x90\xbc\xa5\x93\xec\x96\x6b\x92\x86\xa5\x93\x8c");
    EXPECT_EQ(caption.size(), 15u) << "byte 16 would split the last character";
    // Sixteen bytes exactly stay whole.
    SetName(c[0], "AB\x93\x8c\x90\xbc");
    // The first name now has 6 bytes and the joined text 18. The cut at 16 falls between the two
    // characters of the last name, so the first of them is kept and no byte is given up.
    EXPECT_EQ(BuildBattlefieldSides(*db, TheCity()).captions[0].size(), 16u);
}

TEST_F(BattlefieldChoiceTest, WithoutASecondBattlefieldTheMainOneIsShownAtOnce) {
    TheCity().Set(CityField::battlefieldB, -1);  // none
    // The rest of the test depends on the field counting as empty, so this is checked with the
    // field's own test for none instead of a comparison with -1.
    ASSERT_TRUE(IsFieldNone(CityField::battlefieldB, TheCity().Get(CityField::battlefieldB)));
    const int32_t main = TheCity().Get(CityField::battlefieldA);
    CRecordingLink link;
    Run(&link);  // no input queued: a window would wait
    ASSERT_EQ(viewer.calls.size(), 1u);
    EXPECT_EQ(viewer.calls[0].battlefield, main);
    EXPECT_FALSE(viewer.calls[0].notPlayerCity);
    EXPECT_EQ(link.calls, (std::vector<std::string>{"panels", "city"}));
}

TEST_F(BattlefieldChoiceTest, TheViewingSceneReceivesTheSidesBattlefieldAndBothFlags) {
    // Only ids below 40 are tried, so asking for 40 gives every other valid city.
    const std::vector<int32_t> c = OtherCities(40);
    // One neighbour held by the city's own force, one by a hostile force.
    int32_t own = -1, hostile = -1;
    const int32_t holder = TheCity().GetForceId();
    for (int32_t x : c) {
        const int32_t f = City(x)->GetForceId();
        if (f == holder && own < 0) own = x;
        // Cities with a negative force id are passed over before the hostility test, which gets
        // two real forces.
        if (f >= 0 && f != holder && ForcesAreHostile(*db, holder, f) && hostile < 0) hostile = x;
    }
    ASSERT_GE(own, 0);
    ASSERT_GE(hostile, 0);
    TheCity().Set(CityField::battlefieldA, 3);
    TheCity().Set(CityField::battlefieldB, 9);
    // The hostile city is an approach city in all three cases, yet the first and third expect no
    // hostile flag: only the neighbour list may raise it.
    SetApproaches({hostile});
    struct Case {
        std::vector<int32_t> neighbours;
        bool playerCity;
        bool hostileFlag;
    };
    const Case cases[] = {{{own}, true, false}, {{own, hostile}, true, true}, {{own}, false, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.playerCity << k.hostileFlag);
        SetNeighbours(k.neighbours);
        Force(holder)->Set(ForceField::isPlayer, k.playerCity ? 1 : 0);
        viewer.calls.clear();
        CRecordingLink link;
        // The second button is clicked first, so the expected order 9, 3 shows that each button
        // opens its own battlefield. The window stays up after each viewing, and the right click
        // at 500 is what lets the run return.
        const VxPoint second = ButtonCentre(1), first = ButtonCentre(0);
        ClickIn(100, second.x, second.y);
        ClickIn(300, first.x, first.y);
        ClickIn(500, first.x, first.y, 0, platform::MouseButton::Right);
        Run(&link);
        ASSERT_EQ(viewer.calls.size(), 2u);
        EXPECT_EQ(viewer.calls[0].battlefield, 9);
        EXPECT_EQ(viewer.calls[1].battlefield, 3);
        for (const auto& call : viewer.calls) {
            EXPECT_EQ(call.notPlayerCity, !k.playerCity);
            EXPECT_EQ(call.hostileNeighbour, k.hostileFlag);
        }
        // The main screen is refreshed once per viewing, panels before city, so two viewings leave
        // the pair twice.
        EXPECT_EQ(link.calls, (std::vector<std::string>{"panels", "city", "panels", "city"}));
        EXPECT_EQ(display_.ModalView(), nullptr) << "the window has left the modal stack";
    }
    // The last case cleared the force's player flag; it is set again before the fixture is torn
    // down.
    Force(holder)->Set(ForceField::isPlayer, 1);
}

TEST_F(BattlefieldChoiceTest, WithoutTheViewingSceneTheSideButtonsAreDisabledAndBackStillEnds) {
    SetBattlefieldViewer(nullptr);
    // With a second battlefield present, the missing viewer is the only reason left for the side
    // buttons to be disabled.
    TheCity().Set(CityField::battlefieldB, 9);
    CInfoSubWin_BtlFieldConfirm window(*db);
    window.SetUp({&zngl::GetDefaultAllocator(), &zngl::GetDefaultAllocator()}, &TheCity(), nullptr);
    ResetModalState();
    window.Open();
    Step(2);
    for (int32_t i : {0, 1}) {
        ASSERT_NE(window.Button(i), nullptr);
        EXPECT_FALSE(window.Button(i)->IsEnabled()) << i;
        // A disabled button must still have a narration text.
        EXPECT_NE(std::string(window.Button(i)->Narration(false)), "") << i;
    }
    ASSERT_NE(window.Button(kBattlefieldBackButton), nullptr);
    EXPECT_TRUE(window.Button(kBattlefieldBackButton)->IsEnabled());
    const VxPoint back = ButtonCentre(kBattlefieldBackButton);
    ClickNow(back.x, back.y);
    Step();
    // The click only asks the modal loop to end. No runner is at work here, so the test has to
    // close the window itself.
    EXPECT_EQ(ModalAbort, 1);
    window.Close();
    EXPECT_FALSE(window.IsOpen());
    EXPECT_EQ(window.Background(), nullptr) << "the shared close frees the background";
}

TEST_F(BattlefieldChoiceTest, WithoutACityNoButtonIsBuiltAndARightClickEndsTheWindow) {
    CInfoSubWin_BtlFieldConfirm window(*db);
    window.SetUp({&zngl::GetDefaultAllocator(), &zngl::GetDefaultAllocator()}, nullptr, nullptr);
    ResetModalState();
    window.Open();
    Step(2);
    EXPECT_TRUE(window.IsOpen());
    // Without a city the button pointers stay null, unlike the disabled buttons of a missing
    // viewer, so code that uses Button() must check for null here.
    for (int32_t i = 0; i < kBattlefieldChoiceButtons; ++i) EXPECT_EQ(window.Button(i), nullptr) << i;
    ASSERT_NE(window.Title(), nullptr) << "the title still stands";
    // The centre comes from the layout, so it is a valid point inside the window although no
    // button stands there.
    const VxPoint p = ButtonCentre(0);
    ClickNow(p.x, p.y, platform::MouseButton::Right);
    Step();
    EXPECT_EQ(ModalAbort, 1);
    window.Close();
    EXPECT_FALSE(window.IsOpen());
    EXPECT_EQ(display_.ModalView(), nullptr);
    EXPECT_TRUE(viewer.calls.empty());
}

TEST_F(BattlefieldChoiceTest, ACityWithoutNeighboursShowsEmptyCaptionsAndItsButtonsStillWork) {
    SetNeighbours({});
    SetApproaches({});
    TheCity().Set(CityField::battlefieldA, 3);
    TheCity().Set(CityField::battlefieldB, 9);
    const VxPoint first = ButtonCentre(0), second = ButtonCentre(1);
    ClickIn(100, first.x, first.y);
    ClickIn(300, second.x, second.y);
    ClickIn(500, first.x, first.y, 0, platform::MouseButton::Right);
    // Run without a link: both viewings must also work with no main screen to refresh.
    Run();
    ASSERT_EQ(viewer.calls.size(), 2u);
    EXPECT_EQ(viewer.calls[0].battlefield, 3);
    EXPECT_EQ(viewer.calls[1].battlefield, 9);
}

// The windows stay on the display at every reference size.
class InfoWindowSizes : public InfoWorld, public ::testing::WithParamInterface<VxPoint> {
protected:
    // The display size is handed to the base fixture's constructor, so it is in place before any
    // window is laid out.
    InfoWindowSizes() : InfoWorld(GetParam().x, GetParam().y) {}
    static bool Inside(const VxRect& r, VxPoint size) {
        // An empty rect fails, since a widget that was never laid out could otherwise pass at 0,0.
        // Touching the right or bottom edge is allowed: x + w may equal the display's width.
        return r.w > 0 && r.h > 0 && r.x >= 0 && r.y >= 0 && r.x + r.w <= size.x && r.y + r.h <= size.y;
    }
};

TEST_P(InfoWindowSizes, TheWindowsButtonsAndPanelStayOnTheDisplay) {
    const VxPoint size = GetParam();
    CInfoWin info(*db);
    info.SetUp({&zngl::GetDefaultAllocator(), &zngl::GetDefaultAllocator(), kInfoWindowIdBase, kInfoWindowPriority});
    info.SetCity(PlayerCity());
    info.Open();
    Step();
    EXPECT_TRUE(Inside(info.GetAbsoluteRect(), size));
    EXPECT_EQ(info.GetAbsoluteRect().x, (size.x - kInfoWindowSize.x) / 2) << "centred";
    EXPECT_EQ(info.GetAbsoluteRect().y, (size.y - kInfoWindowSize.y) / 2);
    for (int32_t b = 0; b < kInfoButtonCount; ++b) EXPECT_TRUE(Inside(info.Button(b)->GetAbsoluteRect(), size)) << b;
    for (int32_t t = 0; t < kInfoPageCount; ++t) EXPECT_TRUE(Inside(info.Tab(t)->GetAbsoluteRect(), size)) << t;
    EXPECT_TRUE(Inside(info.Panel().Rect(), size));
    info.Close();

    CCity* c = City(PlayerCity());
    // Both side buttons get a battlefield, and the city passed to SetUp below makes the buttons
    // exist; the loop over them reads their rects without a null check.
    c->Set(CityField::battlefieldB, 9);
    CInfoSubWin_BtlFieldConfirm choice(*db);
    choice.SetUp({&zngl::GetDefaultAllocator(), &zngl::GetDefaultAllocator()}, c, nullptr);
    choice.Open();
    Step();
    EXPECT_TRUE(Inside(choice.GetAbsoluteRect(), size));
    for (int32_t b = 0; b < kBattlefieldChoiceButtons; ++b) EXPECT_TRUE(Inside(choice.Button(b)->GetAbsoluteRect(), size)) << b;
    choice.Close();
}

// Both widths are paired with all three heights, so the narrowest, widest, lowest and tallest of
// these displays are covered in combination.
INSTANTIATE_TEST_SUITE_P(ReferenceSizes, InfoWindowSizes,
                         ::testing::Values(VxPoint{1024, 576}, VxPoint{1024, 720}, VxPoint{1024, 1200}, VxPoint{1920, 576},
                                           VxPoint{1920, 720}, VxPoint{1920, 1200}));

}  // namespace
