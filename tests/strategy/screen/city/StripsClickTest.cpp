// The posting and construction strips through the headless input queue on the sample
// world: a click on an officer or a type signals the choice, the facility commands
// apply it and the strip, resynchronised, stays open on the changed game data; close,
// right click, hovering, automatic posting and the state buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/House.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/text/BitmapFont.h"
#include "graphics/text/TextArea.h"
#include "lists/columns/OfficerColumns.h"
#include "lists/pictures/PersonPictureList.h"
#include "lists/pictures/PictureDrawing.h"
#include "lists/pictures/StrategicPictureLists.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/Relink.h"
#include "rules/forces/DecisionQueries.h"
#include "strategy/commands/SortieCommand.h"
#include "strategy/commands/facilities/FacilityPosting.h"
#include "strategy/commands/facilities/FacilityUpgrade.h"
#include "strategy/commands/facilities/Transport.h"
#include "strategy/commands/personnel/Summons.h"
#include "strategy/screen/MainScreenLayout.h"
#include "strategy/screen/ScreenCommon.h"
#include "strategy/screen/SecretPlanPanel.h"
#include "strategy/screen/city/StripFigures.h"
#include "ui/ListSelection.h"
#include "ui/widgets/Balloon.h"
#include "strategy/AiWorkRecord.h"
#include "strategy/ai/AiManager.h"
#include "strategy/screen/city/FacilityCommands.h"
#include "strategy/screen/city/HaizokuWin.h"
#include "strategy/screen/city/KensetsuWin.h"
#include "tests/rules/SampleMessages.h"
#include "tests/strategy/screen/MainScreenWorld.h"

namespace {

// Holds one strip at a time under a root view of screen size, so that queued mouse input reaches
// it as it would in play. The tests act as the strip's owner: they read the signalled choice,
// apply it with a facility command and call Resync, which opens the strip again on the new data.
class Strips : public MainScreenWorld {
protected:
    void SetUp() override {
        MainScreenWorld::SetUp();
        root = std::make_unique<CView>(VxRect{0, 0, kW, kH}, 0, nullptr, &zngl::GetDefaultAllocator());
        display_.SetTopView(root.get());
        // Takes the first valid city of force 0 among the first 40. The loop runs on while city is
        // still -1, so a world without such a city fails the assertion below before any index is
        // worked out from it.
        for (int32_t c = 0; c < 40 && city < 0; ++c)
            if (City(c) && City(c)->IsValid() && City(c)->GetForceId() == 0) city = c;
        ASSERT_GE(city, 0);
        City(city)->Set(CityField::facilitySlotCount, 12);
        // A city's facilities lie in twelve neighbouring slots, so city 3 owns slots 36 to 47 and
        // this picks the first, 36. Other tests reach the rest as city * 12 + s.
        facility = city * 12;
        District(City(city)->Get(CityField::district))->Set(DistrictField::gold, 60000);
        Put(0, 1);  // a gold office at work, nobody posted
        AssignOfficerToHouse(*db, {facility, -1, 0});
    }
    // The order matters: the strips go before the root they were opened under, the display drops
    // its raw pointer before that root is freed, and the base comes last because the strips were
    // built on its database.
    void TearDown() override {
        posting.reset();
        construction.reset();
        display_.SetTopView(nullptr);
        root.reset();
        MainScreenWorld::TearDown();
    }
    // Looks the record up on every call, so a test reads what the last command wrote. It
    // dereferences the result unchecked and needs the facility index that SetUp works out.
    CHouse& House() { return *db->GetHouseElement().GetHouse(static_cast<uint32_t>(facility)); }
    // The build state and the months are written after the design, so the values passed in stand
    // whatever SetFacilityDesign leaves in those fields.
    void Put(int32_t design, int32_t state, int32_t months = 0) {
        SetFacilityDesign(design, House());
        House().Set(HouseField::buildState, state);
        House().Set(HouseField::upgradeTurns, months);
    }
    // Opens the strip, attaches its sprites and runs two frames before a test may click. A failed
    // Open is recorded but does not stop the helper. Calling it again destroys the earlier strip,
    // and references to that one end with it.
    CTacHaizokuWin& OpenPosting() {
        posting = std::make_unique<CTacHaizokuWin>(*db);
        EXPECT_EQ(posting->Open(city, root.get(), facility, &zngl::GetDefaultAllocator(), nullptr), 1);
        posting->AttachSprites();
        Step(2);
        return *posting;
    }
    // Open takes the facility before the city here, while the posting strip takes the city first.
    // Both are int32_t, so the compiler accepts swapped arguments without a word.
    CTacKensetsuWin& OpenConstruction() {
        construction = std::make_unique<CTacKensetsuWin>(*db);
        EXPECT_EQ(construction->Open(facility, city, root.get(), &zngl::GetDefaultAllocator()), 1);
        construction->AttachSprites();
        Step(2);
        return *construction;
    }
    // The centre of the shown list button of an item.
    static VxPoint ItemCentre(CImageListBase& list, int32_t item) {
        // A list item and the button showing it can have different indices, so the buttons are
        // searched through ItemOfButton, and missing or hidden ones are passed over. If nothing
        // matches, the failure is recorded and the point 0,0 returned, so the caller's click still
        // happens, in the corner.
        for (int32_t i = 0; i < CImageListBase::kMaxButtons; ++i) {
            CImageListBtn* b = list.Button(i);
            if (b && b->IsShown() && list.ItemOfButton(i) == item) {
                const VxRect r = b->GetAbsoluteRect();
                return {r.x + r.w / 2, r.y + r.h / 2};
            }
        }
        ADD_FAILURE() << "item " << item << " has no shown button";
        return {0, 0};
    }
    // Works in absolute screen coordinates, as the input queue does. Halves are cut: a view at x
    // 100 that is 41 wide gives 100 + 20 = 120.
    static VxPoint Centre(const CView& v) {
        const VxRect r = v.GetAbsoluteRect();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    // Counts over everything recorded since the last ClearSounds, so a test that wants the sound
    // of one click has to clear the record just before it.
    int64_t CountSound(int id) const {
        const std::vector<int> played = Sounds();
        return std::count(played.begin(), played.end(), id);
    }
    // Runs a frame after queueing the click, so the strip has handled it before the next assertion
    // reads its state.
    void Click(VxPoint p, platform::MouseButton b = platform::MouseButton::Left) {
        ClickNow(p.x, p.y, b);
        Step();
    }

    // Declared before the strips because members are destroyed in reverse order: should a strip
    // still live when the fixture ends, it goes before its parent view.
    std::unique_ptr<CView> root;
    std::unique_ptr<CTacHaizokuWin> posting;
    std::unique_ptr<CTacKensetsuWin> construction;
    int32_t city = -1;
    int32_t facility = -1;
};

TEST_F(Strips, PostingAnOfficerAndTakingHimOffAgain) {
    CTacHaizokuWin& w = OpenPosting();
    ASSERT_GT(w.OfficerCount(), 1);
    ASSERT_NE(w.List(), nullptr);
    EXPECT_EQ(w.CurrentOfficer(), -1);
    // The officer is remembered by id, not by row, because the list is built anew after the
    // posting and he may then stand elsewhere.
    const int32_t officer = w.OfficerAt(1);
    Click(ItemCentre(*w.List(), 1));
    // A choice closes the strip and raises Changed, but posts nobody by itself. WorkerId moves
    // only once the owner has applied the choice.
    EXPECT_EQ(w.IsOpen(), 0);
    EXPECT_EQ(w.Changed(), 1);
    EXPECT_EQ(w.SelectedOfficer(), officer);
    // The owner applies it and resynchronises: the strip stays open on the posted officer.
    ASSERT_TRUE(ApplyPostingChoice(*db, w.Facility(), w.SelectedOfficer()));
    w.Resync();
    EXPECT_EQ(House().WorkerId(), officer);
    EXPECT_EQ(w.IsOpen(), 1);
    EXPECT_EQ(w.CurrentOfficer(), officer);
    // His button again: the choice stays on him, which takes him off.
    int32_t at = -1;
    // Searches for his present row by id. The index stays -1 if he has dropped out of the list,
    // and the assertion then stops the test before a click on a wrong row.
    for (int32_t i = 0; i < w.OfficerCount(); ++i)
        if (w.OfficerAt(i) == officer) at = i;
    ASSERT_GE(at, 0);
    Click(ItemCentre(*w.List(), at));
    EXPECT_EQ(w.Changed(), 1);
    EXPECT_EQ(w.SelectedOfficer(), officer);
    // The same call as for the posting: given the officer who already holds the post, it empties
    // it, so the worker reads -1 afterwards.
    ASSERT_TRUE(ApplyPostingChoice(*db, w.Facility(), w.SelectedOfficer()));
    w.Resync();
    EXPECT_EQ(House().WorkerId(), -1);
    EXPECT_EQ(w.IsOpen(), 1);
}

TEST_F(Strips, OnANarrowDisplayTheListStaysOnTheScreen) {
    CTacHaizokuWin& w = OpenPosting();
    ASSERT_LT(w.GetAbsoluteRect().x, 0);  // 1024 wide: the strip is cut on both sides
    EXPECT_GE(w.List()->GetAbsoluteRect().x, 0);
    for (int32_t i = 0; i < CImageListBase::kMaxButtons; ++i)
        if (CImageListBtn* b = w.List()->Button(i); b && b->IsShown()) {
            EXPECT_GE(b->GetAbsoluteRect().x, 0);
            // The right edge is exclusive, so a button may end exactly at the screen width: x 984
            // with width 40 gives 1024 and still passes.
            EXPECT_LE(b->GetAbsoluteRect().x + b->GetAbsoluteRect().w, kW);
        }
}

TEST_F(Strips, CloseAndRightClickSignalNoChange) {
    CTacHaizokuWin& w = OpenPosting();
    // Sounds made while the strip opened are dropped, so the single sound 3 counted below belongs
    // to the close button.
    ClearSounds();
    Click(Centre(w.Control(PostingControl::Close)));
    EXPECT_EQ(w.IsOpen(), 0);
    EXPECT_EQ(w.Changed(), 0);
    EXPECT_EQ(w.SelectedOfficer(), -1);
    EXPECT_EQ(CountSound(3), 1);
    // Resync opens the closed strip again, which gives the right click below an open strip to
    // close. Without it the closed state would prove nothing.
    w.Resync();
    ASSERT_EQ(w.IsOpen(), 1);
    // A right click on the strip (here on its list button).
    Click(Centre(w.Control(PostingControl::List)), platform::MouseButton::Right);
    EXPECT_EQ(w.IsOpen(), 0);
    EXPECT_EQ(w.Changed(), 0);
    EXPECT_EQ(House().WorkerId(), -1);
}

TEST_F(Strips, HoverPreviewsTheOutputWithoutChangingAnything) {
    CTacHaizokuWin& w = OpenPosting();
    // Nobody posted, nobody hovered: before and after agree.
    EXPECT_EQ(w.LastPanel().before, w.LastPanel().after);
    EXPECT_EQ(w.LastPanel().afterStyle, 21);
    const VxPoint p = ItemCentre(*w.List(), 0);
    // Only the pointer moves, no button is pressed. The frames that follow let the strip notice
    // the officer under it and draw its panel again.
    MoveIn(0, p.x, p.y);
    Step(3);
    EXPECT_EQ(w.HoveredOfficer(), w.OfficerAt(0));
    EXPECT_EQ(w.LastPanel().after, ComputePostingOutput(*db, House(), w.OfficerAt(0)).text);
    // Coloured by the comparison with the output now (nobody posted).
    const int32_t before = ComputePostingOutput(*db, House(), -1).value;
    const int32_t after = ComputePostingOutput(*db, House(), w.OfficerAt(0)).value;
    // Equal outputs would keep the neutral style 21, which the choice between 22 and 23 below does
    // not allow for, so the test demands a real difference first.
    ASSERT_NE(before, after);
    // Style 23 marks a gain and 22 a loss: an output going from 100 to 130 expects 23, from 130 to
    // 100 it expects 22.
    EXPECT_EQ(w.LastPanel().afterStyle, after > before ? 23 : 22);
    EXPECT_EQ(w.IsOpen(), 1);
    EXPECT_EQ(w.Changed(), 0);
    EXPECT_EQ(House().WorkerId(), -1);
}

TEST_F(Strips, AutomaticPostingPostsInTheDatabaseAndTheStripStays) {
    // Gold, food and barracks offices at work, nobody posted in the city.
    const std::array<int32_t, 3> designs{0, 5, 10};
    // Empties all twelve posts, not just the three used below, so that an officer counted later
    // can only have come from the automatic posting.
    for (int32_t s = 0; s < 12; ++s) AssignOfficerToHouse(*db, {city * 12 + s, -1, 0});
    for (int32_t s = 0; s < 3; ++s) {
        CHouse& h = *db->GetHouseElement().GetHouse(static_cast<uint32_t>(city * 12 + s));
        SetFacilityDesign(designs[static_cast<std::size_t>(s)], h);
        h.Set(HouseField::buildState, 1);
    }
    // Adds one for each slot with a worker. The test is >= 0 because 0 is a valid officer id and
    // -1 means an empty post.
    const auto posted = [&] {
        int32_t n = 0;
        for (int32_t s = 0; s < 12; ++s) n += db->GetHouseElement().GetHouse(static_cast<uint32_t>(city * 12 + s))->WorkerId() >= 0;
        return n;
    };
    ASSERT_EQ(posted(), 0);
    StrategyAiManager manager;
    BuildAiManager(&manager);
    CTacHaizokuWin& w = OpenPosting();
    w.SetAiManager(&manager);
    Click(Centre(w.Control(PostingControl::Auto)));
    EXPECT_EQ(w.IsOpen(), 0);
    EXPECT_EQ(w.Changed(), 1);
    // The postings are already in the database when the strip signals, so no officer is named.
    // Changed still tells the owner that the game data is different.
    EXPECT_EQ(w.SelectedOfficer(), -1);
    EXPECT_GT(posted(), 0);
    // The owner finds nothing to apply and resynchronises: open on the same facility.
    EXPECT_FALSE(ApplyPostingChoice(*db, w.Facility(), w.SelectedOfficer()));
    w.Resync();
    EXPECT_EQ(w.IsOpen(), 1);
    EXPECT_EQ(w.Facility(), facility);
    // Compared with the house instead of a fixed officer, because the automatic posting decides
    // for itself whom this facility gets, if anyone.
    EXPECT_EQ(w.CurrentOfficer(), House().WorkerId());
}

TEST_F(Strips, TheFullListChoosesThroughTheListService) {
    CScriptedListSelectionService scripted;
    // The list service is one global pointer. The earlier one is kept so that it can be put back
    // once the click is handled.
    IListSelectionService* old = SetListSelectionService(&scripted);
    CTacHaizokuWin& w = OpenPosting();
    ASSERT_GT(w.OfficerCount(), 2);
    // One scripted answer: the first value says whether the player cancels, the second holds the
    // rows he picks. Here he confirms row 2, which must come back as OfficerAt(2).
    scripted.script.push_back({false, {2}});
    Click(Centre(w.Control(PostingControl::List)));
    // Put back before the assertions that follow, since a failing ASSERT leaves the function at
    // once and the global pointer would still refer to the local service.
    SetListSelectionService(old);
    ASSERT_EQ(scripted.seen.size(), 1u);
    EXPECT_EQ(scripted.seen[0].code, 78);
    EXPECT_EQ(scripted.seen[0].count, w.OfficerCount());
    // The list opens with nine views: the first by the facility's kind, then the eight
    // standard officer views.
    {
        const ListPageTable views = scripted.seen[0].pageTable;
        ASSERT_EQ(views.size(), 9u);
        const CHouse* house = db->GetHouseElement().GetHouse(static_cast<uint32_t>(w.Facility()));
        ASSERT_NE(house, nullptr);
        static const std::vector<int32_t> kFirst[8] = {
            {0, 18, 116, 118, 99, 100, 101, 15, 16, 17, 29}, {0, 18, 117, 118, 99, 100, 101, 15, 16, 17, 29},
            {0, 15, 120, 119, 99, 100, 101, 16, 17, 18, 29}, {0, 17, 99, 100, 101, 15, 16, 18, 29},
            {0, 17, 134, 135, 99, 100, 101, 15, 16, 18, 29}, {0, 15, 99, 100, 101, 16, 17, 18, 29},
            {0, 17, 121, 122, 99, 100, 101, 15, 16, 18, 29}, {0, 16, 124, 123, 99, 100, 101, 15, 17, 18, 29}};
        // The kind picks the expected row of kFirst, so it is checked against the table's eight
        // rows before it is used as an index.
        const int32_t kind = house->GetHouseKind();
        ASSERT_TRUE(kind >= 0 && kind < 8);
        const std::vector<int32_t> first(views[0].columns, views[0].columns + ListPageColumnCount(views[0]));
        EXPECT_EQ(first, kFirst[kind]);
        // The click opened the list for one kind only. The other kinds are checked by asking
        // PostingListFirstView directly, so that a wrong column in any of the eight shows up.
        for (int32_t k = 0; k < 8; ++k) {
            const std::span<const int32_t> cols = PostingListFirstView(k);
            EXPECT_EQ(std::vector<int32_t>(cols.begin(), cols.end()), kFirst[k]) << k;
        }
        const ListPageTable standard = OfficerTabSet(1);
        ASSERT_EQ(standard.size(), 8u);
        // The facility's own view pushes the standard ones back by one place: views[1] must match
        // standard[0], and so on up to views[8] against standard[7].
        for (std::size_t p = 1; p < 9; ++p) EXPECT_EQ(views[p].columns, standard[p - 1].columns) << p;
    }
    EXPECT_EQ(w.SelectedOfficer(), w.OfficerAt(2));
    EXPECT_EQ(w.Changed(), 1);
    EXPECT_EQ(w.IsOpen(), 0);
    // A cancelled list changes nothing.
    w.Resync();
    // The flag is now true, a cancel with no rows. The strip was resynchronised just before, so
    // Changed starts from 0 and the strip from open.
    scripted.script.push_back({true, {}});
    old = SetListSelectionService(&scripted);
    Click(Centre(w.Control(PostingControl::List)));
    SetListSelectionService(old);
    EXPECT_EQ(w.Changed(), 0);
    EXPECT_EQ(w.IsOpen(), 1);
}

TEST_F(Strips, SortingOrdersByTheAbilityAndTheListShowsTheTypesStat) {
    CTacHaizokuWin& w = OpenPosting();
    ASSERT_GT(w.OfficerCount(), 2);
    const CHouseDesign* design = House().GetDesign();
    ASSERT_NE(design, nullptr);
    // The list's first value column follows the ability the facility's design depends on, so
    // another type of facility can show another stat.
    EXPECT_EQ(w.List()->ValuePairA()[0], PostingValueColumn(design->Get(HouseDesignField::relatedAbility)));
    EXPECT_EQ(w.List()->ValuePairB(), PostingSkillColumns(*db, House().Get(HouseField::designId)));
    for (int32_t ability = 0; ability < 4; ++ability) {
        SCOPED_TRACE(ability);
        w.SortOfficers(ability, false);
        // Comparing neighbours is enough to prove the whole order; with three officers the pairs
        // are 0-1 and 1-2. Equal abilities may stand in either order, and the false passed to
        // SortOfficers puts the largest first.
        for (int32_t i = 0; i + 1 < w.OfficerCount(); ++i) {
            const CPerson* a = db->GetPersonElement().GetPerson(static_cast<uint32_t>(w.OfficerAt(i)));
            const CPerson* b = db->GetPersonElement().GetPerson(static_cast<uint32_t>(w.OfficerAt(i + 1)));
            EXPECT_GE(decision::Ability(*db, *a, ability), decision::Ability(*db, *b, ability));
        }
    }
}

TEST_F(Strips, RetargetShowsAnotherFacility) {
    CTacHaizokuWin& w = OpenPosting();
    const int32_t other = city * 12 + 1;
    CHouse& h = *db->GetHouseElement().GetHouse(static_cast<uint32_t>(other));
    SetFacilityDesign(5, h);
    h.Set(HouseField::buildState, 1);
    // The second slot is given a working facility first, because the strip reads its data while
    // retargeting. It stays open throughout and needs no new Open.
    w.Retarget(other);
    EXPECT_EQ(w.Facility(), other);
    EXPECT_EQ(w.IsOpen(), 1);
    EXPECT_EQ(w.CurrentOfficer(), h.WorkerId());
}

TEST_F(Strips, PostingStripWithoutOfficersHasNoList) {
    // Everybody of the city stands in another city.
    const int32_t elsewhere = city == 0 ? 1 : 0;
    // Walks the officer ids and passes over missing or invalid records. Those of the city are
    // moved away, not deleted, so the rest of the world stays as it was.
    for (int32_t id = 0; id < 1500; ++id) {
        CPerson* p = db->GetPersonElement().GetPerson(static_cast<uint32_t>(id));
        if (p && p->IsValid() && p->GetCityId() == city) p->SetLocation(elsewhere);
    }
    // The officer links are built again from the changed locations before the strip collects the
    // city's officers, so that it finds none.
    RebuildOfficerLinks(*db);
    CTacHaizokuWin& w = OpenPosting();
    EXPECT_EQ(w.OfficerCount(), 0);
    // With no officers no list view is made at all, so code using List() must be ready for null.
    EXPECT_EQ(w.List(), nullptr);
    Click(Centre(w.Control(PostingControl::List)));
    EXPECT_EQ(w.Changed(), 0);
    EXPECT_EQ(w.IsOpen(), 1);
}

TEST_F(Strips, ChoosingATypeBuildsThroughTheCommands) {
    // Design -1 with state 15 stands for an empty slot: there is nothing to upgrade and no work to
    // cancel, and both buttons stay hidden.
    Put(-1, 15);
    CTacKensetsuWin& w = OpenConstruction();
    ASSERT_NE(w.List(), nullptr);
    EXPECT_FALSE(w.Buttons().upgradeShown);
    EXPECT_FALSE(w.Buttons().cancelShown);
    const int64_t gold = District(City(city)->Get(CityField::district))->Get(DistrictField::gold);
    // Item 1 yields type 5: the strip translates the row into a design id, and the command needs
    // the latter.
    Click(ItemCentre(*w.List(), 1));
    EXPECT_EQ(w.IsOpen(), 0);
    EXPECT_EQ(w.Changed(), 1);
    EXPECT_EQ(w.SelectedType(), 5);
    ICityCommandHost host;
    // The request carries everything the strip can signal: facility, chosen type, upgrade and
    // cancel. The strip keeps the last two as integers, so they are turned into bool here.
    EXPECT_EQ(ApplyConstructionRequest(*db, {w.Facility(), w.SelectedType(), w.UpgradeRequested() != 0,
                                             w.CancelRequested() != 0},
                                       city, host),
              1);
    w.Resync();
    EXPECT_EQ(w.IsOpen(), 1);
    EXPECT_EQ(House().Get(HouseField::designId), 5);
    EXPECT_EQ(House().Get(HouseField::buildState), 0);
    EXPECT_LT(District(City(city)->Get(CityField::district))->Get(DistrictField::gold), gold);
    // Now under construction: the cancel button stands, the food type is not offered.
    EXPECT_TRUE(w.Buttons().cancelShown);
    EXPECT_FALSE(w.Buttons().upgradeShown);
    EXPECT_EQ(w.Item(1).enabled, 0);
    // Cancel behaves like the other choices: the strip raises the request and leaves the
    // construction alone. Nothing is applied here, so only the signals are checked.
    Click(Centre(w.Control(ConstructionControl::Cancel)));
    EXPECT_EQ(w.CancelRequested(), 1);
    EXPECT_EQ(w.Changed(), 1);
}

TEST_F(Strips, UpgradeButtonAndDisabledTypes) {
    // The gold is taken away before the strip opens, because the state of the types and buttons is
    // worked out from the district's gold when the strip reads its data.
    District(City(city)->Get(CityField::district))->Set(DistrictField::gold, 0);
    CTacKensetsuWin& w = OpenConstruction();
    // Too poor for anything: every other kind is off, and the slot's own kind stands finished.
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(w.Item(i).enabled, 0) << i;
    // A disabled type swallows the click: there is no signal and the strip stays open, so the
    // owner has nothing to apply.
    Click(ItemCentre(*w.List(), 2));
    EXPECT_EQ(w.Changed(), 0);
    EXPECT_EQ(w.IsOpen(), 1);
    // The upgrade button is shown but cannot be used; with money it can.
    EXPECT_TRUE(w.Buttons().upgradeShown);
    EXPECT_FALSE(w.Buttons().upgradeEnabled);
    District(City(city)->Get(CityField::district))->Set(DistrictField::gold, 60000);
    // The new gold counts for the button after the strip has been resynchronised; a command that
    // changes money while the strip is up has to be followed by the same call.
    w.Resync();
    EXPECT_TRUE(w.Buttons().upgradeEnabled);
    Click(Centre(w.Control(ConstructionControl::Upgrade)));
    EXPECT_EQ(w.UpgradeRequested(), 1);
    EXPECT_EQ(w.Changed(), 1);
    // An upgrade names no type. The owner tells it from a construction order by the request flag
    // together with the -1.
    EXPECT_EQ(w.SelectedType(), -1);
}

// Every text the upgrade and cancel buttons show fits its line whole in the buttons' font:
// the upgrade to each level with its cost, the running upgrade and the construction.
TEST_F(Strips, TheStateButtonsTextsFitTheirLines) {
    // The sample font, so that the buttons draw their texts.
    std::ifstream in(std::string(VEXOR_SAMPLE_DATA_DIR) + "/Font/F_FONTJ.bin", std::ios::binary);
    ASSERT_TRUE(in) << "the sample font";
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function called font instead of a vector.
    const std::vector<uint8_t> font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The font must be loaded before the strip is opened, since the buttons' surfaces compared
    // below are drawn with it.
    ASSERT_TRUE(LoadBitmapFontFromBytes(font));
    CTacKensetsuWin& w = OpenConstruction();
    // Each line holds a cell of the font, the second under the first, both on the button.
    EXPECT_GE(kStateLineHeight, GetFontCell(kStateTextFont).y);
    EXPECT_GE(kStateLines[1].y, kStateLines[0].y + kStateLines[0].h);
    EXPECT_LE(kStateLines[1].y + kStateLines[1].h, w.Control(ConstructionControl::Upgrade).GetStateSurface(0)->height);
    // The button's normal look carries its first line as the small font draws it at the
    // line's place (style 82), every character whole and apart from the next.
    {
        const StateButtonText shown = UpgradeButtonText(*db, w.Facility());
        ASSERT_FALSE(shown.first.empty());
        const CVexorSurface* cell = w.Control(ConstructionControl::Upgrade).GetStateSurface(0);
        ASSERT_NE(cell, nullptr);
        // A surface as large as the button takes the same text at the same place, so a pixel can
        // be compared at equal coordinates on both.
        CVexorSurface line;
        ASSERT_TRUE(line.Create(cell->width, cell->height, &zngl::GetDefaultAllocator()));
        line.Clear();
        const VxRect at = kStateLines[0];
        picturedraw::DrawTextIn(&line, at, shown.first.c_str(), 82, kStateTextFont);
        int ink = 0, same = 0;
        // Only fully opaque pixels are compared. A half-transparent edge mixes with what lies
        // under it, and that differs between the button and the cleared surface.
        for (int32_t y = at.y; y < at.y + at.h; ++y)
            for (int32_t x = at.x; x < at.x + at.w; ++x)
                if (*line.PixelAt(x, y) >> 24 == 0xFF) {
                    ++ink;
                    same += *cell->PixelAt(x, y) == *line.PixelAt(x, y);
                }
        // Guards the comparison after it: a text that drew nothing would give 0 equal pixels out
        // of 0 and pass.
        EXPECT_GT(ink, 40) << shown.first;
        EXPECT_EQ(same, ink) << shown.first;
    }
    CVexorSurface surface;
    ASSERT_TRUE(surface.Create(200, 32, &zngl::GetDefaultAllocator()));
    CTextArea area;
    area.InitOnSurface(&surface);
    area.SetFontSize(kStateTextFont);
    std::vector<StateButtonText> texts{CancelButtonText()};
    CHouse& slot = House();
    const int32_t kind = slot.GetHouseKind();
    for (int32_t level = 1; level <= 4; ++level) {
        const CHouseDesign* design = db->GetHouseDesignElement().GetByKindAndLevel(level, kind);
        if (!design) continue;
        // The slot takes the design of one level after another, so the text is made as it would be
        // for a facility standing at that level. Levels without a design are skipped.
        SetFacilityDesign(design->GetId(), slot);
        texts.push_back(UpgradeButtonText(*db, facility));
    }
    // Three months left turn the slot into one with a running upgrade, which has a text of its
    // own.
    slot.Set(HouseField::upgradeTurns, 3);
    texts.push_back(UpgradeButtonText(*db, facility));
    // The cancel text and the running upgrade make two, so at least two levels must have added
    // theirs. This keeps the loop below from passing on almost nothing.
    ASSERT_GE(texts.size(), 4u);
    for (const StateButtonText& t : texts) {
        EXPECT_FALSE(t.first.empty());
        EXPECT_LE(area.MeasureText(t.first.c_str()), kStateLineWidth) << t.first;
        EXPECT_LE(area.MeasureText(t.second.c_str()), kStateLineWidth) << t.second;
    }
    EXPECT_LE(area.GetCellHeight(), kStateLineHeight);
    // The font is global. It is released so that later tests start without one, as this test did.
    UnloadBitmapFont();
}

TEST_F(Strips, ConstructionCloseRightClickAndAHostileTypeText) {
    CCityType* type = db->GetCityTypeElement().GetCityType(3);
    ASSERT_NE(type, nullptr);
    // The text is made of printf conversions. It must come back letter for letter, which it does
    // only if it is treated as plain data and not as a format string.
    type->SetText(CityTypeField::description, "%s%n%x");
    City(city)->Set(CityField::cityType, 3);
    CTacKensetsuWin& w = OpenConstruction();
    EXPECT_EQ(w.CityTypeText(), "%s%n%x");
    ClearSounds();
    Click(Centre(w.Control(ConstructionControl::Close)));
    EXPECT_EQ(w.IsOpen(), 0);
    EXPECT_EQ(w.Changed(), 0);
    EXPECT_EQ(CountSound(3), 1);
    w.Resync();
    Click(Centre(w.Control(ConstructionControl::Help)), platform::MouseButton::Right);
    EXPECT_EQ(w.IsOpen(), 0);
    EXPECT_EQ(w.Changed(), 0);
    // The panel switched off draws nothing more.
    const int32_t draws = w.PanelDraws();
    w.SetPanelEnabled(false);
    w.Resync();
    EXPECT_EQ(w.PanelDraws(), draws);
}

TEST_F(Strips, TheCityTechnologyButtonShowsTheCitysDetails) {
    CTacKensetsuWin& w = OpenConstruction();
    // Static because the callback is a lambda without captures, passed with a separate context
    // pointer; it can still reach a static local.
    static int32_t shown = -1;
    // The initialiser above runs once per process. Setting the value again keeps a repeated run of
    // the test from seeing the city of the run before.
    shown = -1;
    w.SetShowCityDetails([](void*, int32_t c) { shown = c; }, nullptr);
    Click(Centre(w.CityTechButton()));
    EXPECT_EQ(shown, city);
    EXPECT_EQ(w.IsOpen(), 1);
    EXPECT_EQ(w.Changed(), 0);
}

TEST_F(Strips, TheUpgradeButtonsBalloonShowsTheNextLevel) {
    BalloonHolder holder;
    ASSERT_TRUE(CreateBalloonInfo(holder, &zngl::GetDefaultAllocator()));
    InstallBalloonHooks(&holder);
    CTacKensetsuWin& w = OpenConstruction();
    ASSERT_TRUE(w.Buttons().upgradeShown);
    const VxPoint p = Centre(w.Control(ConstructionControl::Upgrade));
    // The pointer comes to rest in two moves, first five pixels left of the centre and then on it.
    // The frames after that give the balloon time to appear.
    MoveIn(0, p.x - 5, p.y);
    MoveIn(20, p.x, p.y);
    Step(4);
    EXPECT_EQ(holder.balloon->Kind(), 18);
    EXPECT_TRUE(holder.balloon->IsVisible());
    // The strip goes first, while the balloon hooks are still installed; then the hooks are
    // removed, and only then is the holder they point to destroyed.
    construction.reset();
    InstallBalloonHooks(nullptr);
    DestroyBalloonInfo(holder);
}

TEST_F(Strips, ConstructionStripNeedsAForce) {
    // Made by hand because OpenConstruction expects Open to succeed and goes on to attach sprites.
    // With city -1 there is no force to build for: Open returns 0 and no views are made.
    CTacKensetsuWin w(*db);
    EXPECT_EQ(w.Open(facility, -1, root.get(), &zngl::GetDefaultAllocator()), 0);
    EXPECT_FALSE(w.IsBuilt());
}

// Every reason a command of the main screen, of its command panel or of the city's
// facility panel gives for being shut stands whole on the one-line hint (360 pixels, the
// text 2 pixels in) in the sample font, as the hint draws it. A reason that names a
// number is measured with five digits in its place, more than any check names, and one
// that names a plan with five double-byte characters, the most a plan's name holds.
TEST(CommandReasons, EveryReasonFitsTheHintLine) {
    std::ifstream in(std::string(VEXOR_SAMPLE_DATA_DIR) + "/Font/F_FONTJ.bin", std::ios::binary);
    ASSERT_TRUE(in) << "the sample font";
    const std::vector<uint8_t> font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(LoadBitmapFontFromBytes(font));
    std::map<uint32_t, std::string> messages;
    // All files are compiled into one map, so a command may name reasons from several of them. A
    // file that does not compile stops the test and reports why.
    for (const char* file : {"citystrips.txt", "citydialogs.txt", "mainscreen.txt", "mapcommands.txt",
                             "ordinance.txt", "orders.txt", "plans.txt", "wardialogs.txt"}) {
        std::string why;
        ASSERT_TRUE(samplemessages::Compile(file, messages, &why)) << file << ": " << why;
    }
    CVexorSurface line;
    ASSERT_TRUE(line.Create(kHintLineSize.x, kHintLineSize.y, &zngl::GetDefaultAllocator()));
    CTextArea area;
    area.InitOnSurface(&line);
    area.ApplyTextStyle(2);
    area.SetFontSize(0);
    const std::string kWidestPlanName = "\x88\x9f\x88\x9f\x88\x9f\x88\x9f\x88\x9f";  // five of the character 0x889F
    struct Case {
        const char* command;
        std::vector<int32_t> reasons;
    };
    // An id used by several commands stands under each of them, 10208 for example, and is measured
    // again each time. The trace then names the command as well as the number.
    const Case cases[] = {
        {"a city not of the player's district", {screen::kMsgNotLed}},
        {"stratagem", {10216, 10220}},
        {"secret plan", {10218, 10220, kMessagePlanBlockedByArmy}},
        {"facility posting", {10241, 10242, 10249, 10245, 10246}},
        {"research", {10247, 10248, 10249, 10250, 10251}},
        {"upgrade", {kUpgradeTooPoor, kUpgradeUnderConstruction, kUpgradeUnderWay, kUpgradeTopLevel, kUpgradeNoFacility}},
        {"move", {10275, 10276}},
        {"summons", {kSummonsNoSource, kSummonsNobody}},
        {"sortie", {10641, 10642, 10643, 10644}},
        {"punitive sortie", {kPunitiveNoArmy, 10642, 10643, 10644, kPunitiveAlreadySent}},
        {"transport", {kTransportNobody, kTransportNowhere, kTransportNothingToSend}},
        {"diplomacy", {10208, 10285, 10286}},
        {"foreign tribes", {10208, 10285, 10197}},
        {"new district", {11002, 11003, 11004}},
        {"organisation", {11020}},
        {"delegation", {11024}},
        {"stipend raise", {10590}},
        {"reward", {10614, 10615}},
        {"court ranks", {10628, 10629}},
        {"punishment", {10596}},
    };
    for (const Case& c : cases) {
        for (const int32_t id : c.reasons) {
            SCOPED_TRACE(std::string(c.command) + " " + std::to_string(id));
            const auto it = messages.find(static_cast<uint32_t>(id));
            ASSERT_NE(it, messages.end()) << "the reason has its text";
            // The text walked by whole characters: a number's tag becomes five digits; a
            // reason names nothing else.
            const std::string& source = it->second;
            std::string text;
            for (size_t at = 0; at < source.size();) {
                // Converted to unsigned first: where char is signed, the byte 0x88 would read as
                // -120 and miss both ranges below.
                const auto byte = static_cast<uint8_t>(source[at]);
                // These are the lead bytes of double-byte characters, so two bytes are copied
                // together. A second byte can have the value of an opening brace, 0x7B, and would
                // be taken for a tag if the bytes were read singly.
                if ((byte >= 0x81 && byte <= 0x9F) || byte >= 0xE0) {
                    text.append(source, at, 2);
                    at += 2;
                } else if (byte == '{') {
                    const size_t close = source.find('}', at);
                    ASSERT_NE(close, std::string::npos);
                    // Rejects an empty pair of braces, so that the character read at at + 1
                    // belongs to the tag and is not the closing brace.
                    ASSERT_LT(at + 1, close);
                    if (source[at + 1] == '#') text += "99999";
                    else if (source[at + 1] == 'H') text += kWidestPlanName;
                    else FAIL() << "a reason names numbers and plans only";
                    at = close + 1;
                } else {
                    text += source[at++];
                }
            }
            // The two pixels of left margin count as well, so on a line of 360 the text itself may
            // take 358.
            EXPECT_LE(2 + area.MeasureText(text.c_str()), kHintLineSize.x);
        }
    }
    UnloadBitmapFont();
}

}  // namespace
