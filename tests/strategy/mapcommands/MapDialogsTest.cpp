// The dialogs on the regional map driven through the input queue on the sample world:
// the organisation dialog (group buttons, a move there and back, a move decided, a cancel
// that asks 11026), the city technology map (the first technology applied at open, a line
// past the list, the count a run returns) and the secret-plan command clicked through
// (plan, target, decide) down to the force's points, running plan and target.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "data/RuleTables.h"
#include "data/records/City.h"
#include "data/records/CityTech.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "graphics/view/ButtonSkin.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/forces/DistrictLife.h"
#include "rules/forces/ForceQueries.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/OfficerRules.h"
#include "strategy/dialogs/mapcommands/CityTechMapDialog.h"
#include "strategy/dialogs/mapcommands/HenseiCmdDialog.h"
#include "strategy/dialogs/mapcommands/HisakuActivation.h"
#include "strategy/screen/MiddleMapWidget.h"
#include "tests/strategy/mapcommands/MapDialogWorld.h"
#include "ui/ListSelection.h"
#include "ui/details/DistrictDetails.h"
#include "ui/widgets/controls/Buttons.h"

namespace {

// A dialog test queues its script first and then makes the blocking call that opens the dialog.
// The frame slot carries out one step at a time, once the view it names is shown, with six frames
// between steps. The script therefore has to end with a click that closes the dialog, or the call
// would not return. State that lives only in the dialog is checked inside RunOn steps, and the
// database after the call. An empty step queue afterwards proves that the dialog did not close
// early. For the plan command a scripted list service stands in for the list, so only the map is
// clicked.
constexpr int32_t kDecideButton = kCommandDialogControlBase + kDialogButtonIdBase;
constexpr int32_t kCancelButton = kDecideButton + 1;
// ClickCity() and RunOn() take view ids, not city ids, so a city passes through here first: city 7
// becomes kMiddleMapButtonBase + 7.
int32_t CityButton(int32_t city) { return kMiddleMapButtonBase + city; }

class MapDialogs : public MapDialogWorld {
protected:
    int32_t Holder(int32_t city) { return NegotiationQuery::CityForce(*db, city); }
    // The ids come out in ascending order; the fixtures rely on this when they take the first or
    // the last entry.
    std::vector<int32_t> CitiesOf(int32_t force) {
        std::vector<int32_t> out;
        for (int32_t c = 0; c < 40; ++c)
            if (Holder(c) == force) out.push_back(c);
        return out;
    }
    int32_t DistrictOf(int32_t city) { return City(city)->Get(CityField::district); }
    CPerson* Person(int32_t id) { return db->GetPersonElement().GetPerson(static_cast<uint32_t>(id)); }
};

// The player's force (the first with three cities or more) with a second district of
// one city.
class Organisation : public MapDialogs {
protected:
    void SetUp() override {
        MapDialogs::SetUp();
        // One district only, so that the one created below is the second. Three cities leave one
        // for the old district, one as the new seat and one to move between them.
        for (int32_t f = 0; f < 40 && player < 0; ++f)
            if (Force(f) && Force(f)->IsValid() && CitiesOf(f).size() >= 3 && Force(f)->GetDistrictCount() == 1) player = f;
        ASSERT_GE(player, 0);
        // The base world marks force 0 as the player's. The flag has to move to the chosen force
        // before GetPlayerCityId() is asked below.
        for (int32_t f = 0; f < 40; ++f)
            if (Force(f)) Force(f)->Set(ForceField::isPlayer, f == player ? 1 : 0);
        const std::vector<int32_t> cities = CitiesOf(player);
        first = DistrictOf(cities[0]);
        seatCity = cities.back();
        const int32_t rulerCity = Person(Force(player)->Get(ForceField::ruler))->GetCityId();
        // Taking a seat brings its whole group along, as the merge test shows, so the plain moves
        // use a city that is neither the new seat nor where the ruler stays. With cities 3, 8 and
        // 12 and the ruler in 3, seatCity is 12 and moved is 8.
        for (const int32_t c : cities)
            if (c != seatCity && c != rulerCity && moved < 0) moved = c;
        ASSERT_GE(moved, 0);
        std::vector<int32_t> officers(1500);
        // ListCityOfficers() fills the buffer and returns the number of officers, and the resize
        // cuts the vector down to them.
        officers.resize(static_cast<size_t>(ListCityOfficers(*db, seatCity, officers, 0, 0, 0)));
        if (officers.empty()) {
            // Someone of the capital moves to the new seat.
            officers.resize(1500);
            officers.resize(static_cast<size_t>(ListCityOfficers(*db, cities[0], officers, 0, 0, 0)));
            // Two at least, so that cities[0] still has an officer after the last one has left.
            ASSERT_GE(officers.size(), 2u);
            db->GetPersonElement().GetPerson(static_cast<uint32_t>(officers.back()))->SetLocation(seatCity);
            officers = {officers.back()};
        }
        const std::array<int32_t, 1> seat{seatCity};
        // In either branch officers[0] is in seatCity by now.
        second = CreateDistrict(*db, officers[0], player, seat);
        ASSERT_GE(second, 0);
        // The force's district list is rebuilt before it is counted, so that it includes the new
        // district.
        Force(player)->RebuildDistricts();
        ASSERT_EQ(Force(player)->GetDistrictCount(), 2);
        playerCity = GetPlayerCityId(*db);
        ASSERT_GE(playerCity, 0);
        OrganisationRecord r;
        // The dialog works with group numbers, not district ids, and its buttons are numbered by
        // group. The record tells which group stands for which district.
        ASSERT_TRUE(FillOrganisationRecord(*db, playerCity, r));
        lead = r.leadGroup;
        // Two districts fill groups 0 and 1. If district[0] is not the new one, other becomes 1,
        // and the assertion below catches the case where neither is.
        other = r.district[0] == second ? 0 : 1;
        ASSERT_EQ(r.district[static_cast<size_t>(other)], second);
        ASSERT_NE(lead, other);
    }
    int32_t lead = -1, other = -1;
    int32_t player = -1, first = -1, second = -1, seatCity = -1, moved = -1, playerCity = -1;
};

TEST_F(Organisation, TwoDistrictsGiveTwoCaptionedButtons) {
    std::array<bool, 4> enabled{};
    std::array<std::string, 4> captions;
    // One step reads all four buttons. It waits for the first only; a button that is not found
    // counts as disabled.
    RunOn(kHenseiGroupButtonBase, [&](CView*) {
        for (int32_t g = 0; g < 4; ++g) {
            auto* b = static_cast<CVexorStrButton*>(FindView(kHenseiGroupButtonBase + g));
            enabled[static_cast<size_t>(g)] = b && b->IsEnabled();
        }
    });
    // Nothing has been moved yet, so there is nothing to decide.
    RunOn(kDecideButton, [&](CView* v) { EXPECT_FALSE(static_cast<CButton*>(v)->IsEnabled()); });
    ClickView(kCancelButton);
    // Blocks until the cancel click above closes the dialog. The locals captured by reference are
    // still alive while the steps run.
    RunHenseiCmdDialog(*db, nullptr, nullptr, playerCity);
    EXPECT_TRUE(steps.empty()) << "the dialog closed before the script ended";
    EXPECT_EQ(enabled, (std::array<bool, 4>{true, true, false, false}));
    EXPECT_TRUE(Questions().empty()) << "no change: cancel asks nothing";
    EXPECT_EQ(Force(player)->GetDistrictCount(), 2);
}

TEST_F(Organisation, AMoveDecidedRegroupsTheCity) {
    // A group button chooses the group that the following city clicks assign to.
    ClickView(kHenseiGroupButtonBase + other);
    // The decide button is just a way in: the loop climbs its parents to the dialog. This step
    // makes sure the group has switched before the city is clicked, or the city would go to the
    // wrong group.
    RunOn(kDecideButton, [&](CView* v) {
        CView* p = v;
        while (p && !dynamic_cast<CHenseiCmdDialog*>(p)) p = p->Parent();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(static_cast<CHenseiCmdDialog*>(p)->Record().currentGroup, other);
    });
    ClickCity(CityButton(moved));
    RunOn(kDecideButton, [&](CView* v) { EXPECT_TRUE(static_cast<CButton*>(v)->IsEnabled()); });
    ClickView(kDecideButton);
    RunHenseiCmdDialog(*db, nullptr, nullptr, playerCity);
    EXPECT_TRUE(steps.empty()) << steps.size() << " steps left, first on view " << (steps.empty() ? 0 : steps.front().view);
    // The database is read after the decision, when the clicked move has reached the city's
    // district. The seat was not touched and has to stay in the second district.
    EXPECT_EQ(DistrictOf(moved), second);
    EXPECT_EQ(DistrictOf(seatCity), second);
}

TEST_F(Organisation, AMoveThereAndBackLeavesNothingToDecide) {
    ClickView(kHenseiGroupButtonBase + other);
    ClickCity(CityButton(moved));
    RunOn(kDecideButton, [&](CView* v) { EXPECT_TRUE(static_cast<CButton*>(v)->IsEnabled()); });
    // Back to the lead group, so that the next click on the same city returns it to where it
    // started.
    ClickView(kHenseiGroupButtonBase + lead);
    RunOn(kDecideButton, [&](CView* v) {
        CView* p = v;
        while (p && !dynamic_cast<CHenseiCmdDialog*>(p)) p = p->Parent();
        ASSERT_NE(p, nullptr);
        const OrganisationRecord& r = static_cast<CHenseiCmdDialog*>(p)->Record();
        EXPECT_EQ(r.currentGroup, lead);
        // Entry 1 of the pair follows the clicks. Entry 0 still reads lead at the end of the test,
        // the group the city had when the dialog opened. The pair goes from lead, other to lead,
        // lead.
        EXPECT_EQ(r.cityGroups[static_cast<size_t>(moved)][1], other);
    });
    ClickCity(CityButton(moved));
    RunOn(kDecideButton, [&](CView* v) {
        CView* p = v;
        while (p && !dynamic_cast<CHenseiCmdDialog*>(p)) p = p->Parent();
        const OrganisationRecord& r = static_cast<CHenseiCmdDialog*>(p)->Record();
        EXPECT_EQ(r.cityGroups[static_cast<size_t>(moved)][1], lead);
        EXPECT_EQ(r.cityGroups[static_cast<size_t>(moved)][0], lead);
    });
    // Two moves were made, but the city is back in its first group, so decide is off again and the
    // cancel below asks nothing.
    RunOn(kDecideButton, [&](CView* v) { EXPECT_FALSE(static_cast<CButton*>(v)->IsEnabled()); });
    ClickView(kCancelButton);
    RunHenseiCmdDialog(*db, nullptr, nullptr, playerCity);
    EXPECT_TRUE(steps.empty()) << steps.size() << " steps left, first on view " << (steps.empty() ? 0 : steps.front().view);
    EXPECT_TRUE(Questions().empty());
    EXPECT_EQ(DistrictOf(moved), first);
}

TEST_F(Organisation, CancelAfterChangesAsks11026) {
    ClickView(kHenseiGroupButtonBase + other);
    ClickCity(CityButton(moved));
    messages.answers = {0, 1};  // no keeps the dialog open; yes closes it
    // The first click meets the answer no, so the button is still there for the second. Had the
    // dialog closed on no, one step would be left over and the check after the run would fail.
    ClickView(kCancelButton);
    ClickView(kCancelButton);
    RunHenseiCmdDialog(*db, nullptr, nullptr, playerCity);
    EXPECT_TRUE(steps.empty()) << steps.size() << " steps left, first on view " << (steps.empty() ? 0 : steps.front().view);
    const std::vector<std::string> asked = Questions();
    // One question for each cancel click.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[0].find("11026"), std::string::npos) << asked[0];
    EXPECT_EQ(DistrictOf(moved), first) << "cancelled: nothing applied";
}

TEST_F(Organisation, AMergeThroughTheSeatAsks11022) {
    // The lead group takes the other group's seat: the whole group comes after 11022.
    messages.answers = {1};
    // No group button is clicked first: the dialog opens with the lead group current, so the seat
    // goes to it.
    ClickCity(CityButton(seatCity));
    // The step waits for the decide button but looks at the other group's button, which is looked
    // up separately.
    RunOn(kDecideButton, [&](CView*) {
        auto* b = static_cast<CVexorStrButton*>(FindView(kHenseiGroupButtonBase + other));
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->IsEnabled()) << "a dissolved group's button is off";
    });
    ClickView(kDecideButton);
    RunHenseiCmdDialog(*db, nullptr, nullptr, playerCity);
    EXPECT_TRUE(steps.empty()) << steps.size() << " steps left, first on view " << (steps.empty() ? 0 : steps.front().view);
    const std::vector<std::string> asked = Questions();
    ASSERT_FALSE(asked.empty());
    EXPECT_NE(asked[0].find("11022"), std::string::npos) << asked[0];
    // The merge leaves one district of the two, and the former seat belongs to the first one.
    EXPECT_EQ(Force(player)->GetDistrictCount(), 1);
    EXPECT_EQ(DistrictOf(seatCity), first);
}

TEST_F(Organisation, NothingForAMissingCity) {
    // No step is queued, so the call has to return by itself: for city 40, one past the last id,
    // no dialog may stay open waiting for input.
    RunHenseiCmdDialog(*db, nullptr, nullptr, 40);
    EXPECT_EQ(Force(player)->GetDistrictCount(), 2);
}

class CityTechMap : public MapDialogs {};

// The technology lines take their text style from the line's state as the other lists' lines
// do: the chosen line (the one the map shows) 31, 32 under the pointer; another line under the
// pointer 30; every other line plain.
TEST(CityTechLines, TheLineStateChoosesTheTextStyle) {
    struct Case {
        bool chosen, hovered, pressed;
        int32_t style;
    };
    // The last two rows show that pressing does not change the style: a hovered line stays at 30
    // and a chosen one at 31.
    const Case cases[] = {
        {false, false, false, 0}, {false, true, false, 30}, {true, false, false, 31},
        {true, true, false, 32},  {false, true, true, 30},  {true, false, true, 31},
    };
    for (const Case& c : cases) {
        ScrollLineInfo line;
        // Word 1 of the line's record says whether the line is chosen, the part that row.current
        // plays for the details lists below.
        line.record.words = {3, c.chosen ? 1 : 0, 0, 0};
        line.hovered = c.hovered;
        line.pressed = c.pressed;
        EXPECT_EQ(CRenderCityTech::LineStyle(line), c.style) << c.chosen << c.hovered << c.pressed;
        DetailsRowState row;
        row.current = c.chosen;
        row.hovered = c.hovered;
        row.pressed = c.pressed;
        // The same state goes through the details lists' own function, so a change to either side
        // alone makes the test fail.
        EXPECT_EQ(CRenderCityTech::LineStyle(line), DetailsRowTextStyle(row)) << "as the details lists' lines";
    }
}

TEST_F(CityTechMap, OpensOnTheFirstTechnologyAndCountsOnCancel) {
    // The starting values are ones the checks at the end would reject, so a step that never ran
    // cannot pass unnoticed.
    int32_t shown = -2, count = -1;
    int32_t valid = 0;
    for (uint32_t t = 0; t < 37; ++t)
        if (const CCityTech* tech = db->GetCityTechElement().GetCityTech(t); tech && tech->IsValid()) ++valid;
    ASSERT_GT(valid, 0);
    RunOn(kCancelButton, [&](CView* v) {
        // The dialog is the list's owner chain's dialog: read it through the list view.
        CView* p = v;
        while (p && !dynamic_cast<CCityTechMapDialog*>(p)) p = p->Parent();
        auto* d = dynamic_cast<CCityTechMapDialog*>(p);
        ASSERT_NE(d, nullptr);
        shown = d->ShownTechnology();
        count = d->TechCount();
        // The caption over the list is on the screen with the dialog.
        EXPECT_NE(d->Caption().Screen(), nullptr);
        EXPECT_NE(d->CaptionPlate().Screen(), nullptr);
        EXPECT_NE(d->Caption().OwnSurface(), nullptr);
        // Lines run from 0 to count - 1, so count and -1 are the nearest indexes outside the list.
        // With 12 lines, 11 is the last valid one and 12 has to be ignored.
        d->ChooseLine(count);  // a line past the list changes nothing
        EXPECT_EQ(d->ShownTechnology(), shown);
        d->ChooseLine(-1);
        EXPECT_EQ(d->ShownTechnology(), shown);
    });
    ClickView(kCancelButton);
    // The 7 is the count that a decision hands back, as the next test shows; a cancel gives -1
    // instead.
    EXPECT_EQ(ShowCityTechsOnMap(*db, 7, 0, 0, 1, kMapDialogInfoPriority, nullptr, nullptr), -1);
    EXPECT_TRUE(steps.empty()) << steps.size() << " steps left, first on view " << (steps.empty() ? 0 : steps.front().view);
    const CCityTech* firstTech = nullptr;
    for (uint32_t t = 0; t < 37 && !firstTech; ++t)
        if (const CCityTech* tech = db->GetCityTechElement().GetCityTech(t); tech && tech->IsValid()) firstTech = tech;
    ASSERT_NE(firstTech, nullptr);
    // The value is compared with the first word of the first valid record, so ids without a valid
    // technology are skipped, as in the search above.
    EXPECT_EQ(shown, firstTech->Record()[0]);
    EXPECT_GT(count, 0);
}

TEST_F(CityTechMap, ARightClickInADeepListDecidesAndGivesTheCount) {
    ListContext deep(2);
    // The holder keeps a pointer to a local object, so it has to be set back to null before the
    // test returns.
    GetListContextHolder().SetCurrentContext(&deep);
    // An empty step: it waits until the dialog is shown and then adds the usual pause before the
    // right click.
    RunOn(kCancelButton, [](CView*) {});
    RightClickView(kCancelButton);
    // With the deep list current, the right click counts as a decision and returns the 7 passed
    // in, not the -1 of a cancel.
    EXPECT_EQ(ShowCityTechsOnMap(*db, 7, 0, 0, 1, kMapDialogInfoPriority, nullptr, nullptr), 7);
    GetListContextHolder().SetCurrentContext(nullptr);
}

TEST_F(CityTechMap, UnderAMapViewListItsReturnButtonShowsTheListButtonAndGoesBack) {
    ListContext ctx(1);
    // The context is filled in before the run, because the dialog looks at the current list when
    // it opens and shows the return button for it.
    ctx.kind = 120;
    ctx.closeButton = true;
    GetListContextHolder().SetCurrentContext(&ctx);
    bool seen = false;
    RunOn(kMapReturnButtonId, [&](CView* v) {
        auto* b = dynamic_cast<CVexorButton*>(v);
        ASSERT_NE(b, nullptr);
        seen = true;
        // Every look is the list button's own: the skin is a run of four pictures.
        const std::array<int32_t, kButtonStates> skin = GetButtonSkinImages(kMapReturnButtonSkin);
        for (int look = 0; look < kButtonStates; ++look) {
            EXPECT_EQ(b->StateImageId(look), skin[static_cast<std::size_t>(look)]) << "look " << look;
            EXPECT_NE(b->GetStateSurface(look), nullptr) << "look " << look;
        }
    });
    // The return button closes the run with -1, like a cancel, and leaves its request in
    // ctx.action for the list to read.
    ClickView(kMapReturnButtonId);
    EXPECT_EQ(ShowCityTechsOnMap(*db, 7, 0, 0, 1, kMapDialogInfoPriority, nullptr, nullptr), -1);
    EXPECT_TRUE(steps.empty()) << steps.size() << " steps left, first on view " << (steps.empty() ? 0 : steps.front().view);
    EXPECT_TRUE(seen);
    EXPECT_EQ(ctx.action, 4) << "back to the list";
    GetListContextHolder().SetCurrentContext(nullptr);
}

// The player's force (0) knows plan 5 (against another force) and has the points; the
// hostile forces have no points, so none can counter.
class PlanActivation : public MapDialogs {
protected:
    static constexpr int32_t kPlan = 5;
    // A second known plan gives the list a row 1, so the test of the saved row can tell it from
    // the default row 0.
    static constexpr int32_t kSecond = 11;

    // Answers each list with the next row (-1 cancels) and notes what the list saw.
    class Lists final : public IListSelectionService {
    public:
        // rows is the script, one entry for each time the list opens; the three vectors below gain
        // one entry at each opening.
        std::deque<int> rows;
        std::vector<int32_t> savedRows;
        std::vector<int> selectedAtOpen;
        std::vector<int> codes;
        // Notes the state first and then answers: 1 with the row marked in the caller's items, or
        // -1 for a cancel. An exhausted script and a row past the end also cancel, so a command
        // that reopens its list after the map still comes to an end.
        int Run(const ListSelectionRequest& request) override {
            savedRows.push_back(GetListContextHolder().GetSavedRow());
            int selected = 0;
            for (const ListItem& i : request.items) selected += i.selected ? 1 : 0;
            selectedAtOpen.push_back(selected);
            codes.push_back(request.code);
            if (rows.empty()) return -1;
            const int r = rows.front();
            rows.pop_front();
            if (r < 0 || static_cast<size_t>(r) >= request.items.size()) return -1;
            request.items[static_cast<size_t>(r)].selected = 1;
            return 1;
        }
    };

    void SetUp() override {
        MapDialogs::SetUp();
        for (uint32_t p = 0; p < CPersonElement::kCapacity; ++p)
            for (int i = 0; i < PersonField::hisaku.count; ++i)
                db->GetPersonElement().GetPerson(p)->Set(PersonField::hisaku, -1, i);
        for (int32_t f = 0; f < 40; ++f)
            if (Force(f)) {
                Force(f)->SetState(ForceStateField::hisakuPoints, 0);
                Force(f)->Set(ForceField::activeHisaku, -1);
            }
        for (int32_t plan : {kPlan, kSecond}) {
            CHisaku& h = *db->GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan));
            h.Set(HisakuField::hisakuCategory, 1);
            // The sort key equals the plan id, which fixes the order of the list: plan 5 is row 0
            // and plan 11 is row 1.
            h.Set(HisakuField::sortKey, plan);
        }
        ruler = Force(0)->Get(ForceField::ruler);
        Person(ruler)->Set(PersonField::hisaku, kPlan, 0);
        Person(ruler)->Set(PersonField::hisaku, kSecond, 1);
        Force(0)->SetState(ForceStateField::hisakuPoints, 1000);
        std::array<uint8_t, 40> flags{};
        ListHostileForces(*db, 0, flags);
        for (int32_t f = 0; f < 40 && target < 0; ++f)
            if (flags[static_cast<size_t>(f)]) target = f;
        ASSERT_GE(target, 0);
        targetCity = CitiesOf(target).front();
        // The cost comes from the rule itself, because this fixture leaves the base costs and
        // parameters as the world has them.
        cost = GetHisakuCost(*db, *Person(ruler), kPlan);
        // The service is global and lists is a member of the fixture, so the former service is
        // kept and put back in TearDown(), before lists is destroyed.
        old = SetListSelectionService(&lists);
    }
    void TearDown() override {
        SetListSelectionService(old);
        MapDialogs::TearDown();
    }

    Lists lists;
    IListSelectionService* old = nullptr;
    int32_t ruler = -1, target = -1, targetCity = -1, cost = 0;
};

TEST_F(PlanActivation, PlanTargetDecideCarriesTheOrderOut) {
    // The list opens once and gives row 0, plan 5. The map follows, where the city click picks the
    // target force and decide ends the command.
    lists.rows = {0};
    ClickCity(CityButton(targetCity));
    RunOn(kDecideButton, [&](CView* v) {
        CView* p = v;
        while (p && !dynamic_cast<CMiddleMapDialog*>(p)) p = p->Parent();
        ASSERT_NE(p, nullptr);
        const CMiddleMap& map = static_cast<CMiddleMapDialog*>(p)->Map();
        EXPECT_EQ(map.CountSelected(), 1);
        EXPECT_TRUE(map.IsCityEnabled(targetCity));
        // The map has an item for each of the 40 cities, whether or not it can be picked.
        EXPECT_EQ(map.Items().size(), 40u);
        EXPECT_TRUE(static_cast<CButton*>(v)->IsEnabled());
    });
    ClickView(kDecideButton);
    EXPECT_EQ(RunHisakuActivation(*db, nullptr, GetPlayerCityId(*db), nullptr), 1);
    EXPECT_TRUE(steps.empty()) << steps.size() << " steps left";
    ASSERT_EQ(lists.codes.size(), 1u);
    EXPECT_EQ(lists.codes[0], 58);
    EXPECT_EQ(Force(0)->Get(ForceField::activeHisaku), kPlan);
    EXPECT_EQ(Force(0)->GetState(ForceStateField::hisakuTargetForce), target);
    EXPECT_EQ(Force(0)->GetState(ForceStateField::hisakuPoints), 1000 - cost);
    // Nobody could counter: the advisor said 10517 when the map opened.
    bool advised = false;
    // Any entry may hold the advice, since the command can record other messages too.
    for (const auto& e : messages.entries) advised = advised || e.text.find("10517") != std::string::npos;
    EXPECT_TRUE(advised);
}

TEST_F(PlanActivation, CancellingTheMapGoesBackToTheSameRowWithNothingSelected) {
    // Row 1 opens the map, the right click cancels it, and the list comes up a second time, where
    // -1 ends the command.
    lists.rows = {1, -1};
    RightClickView(kCancelButton);
    EXPECT_EQ(RunHisakuActivation(*db, nullptr, GetPlayerCityId(*db), nullptr), 0);
    EXPECT_TRUE(steps.empty()) << steps.size() << " steps left";
    ASSERT_EQ(lists.savedRows.size(), 2u);
    EXPECT_EQ(lists.savedRows[0], 0);
    // The second opening has to start on the row chosen before, not on row 0.
    EXPECT_EQ(lists.savedRows[1], 1);
    // The scripted list marked row 1 as selected when it answered, so the command has to clear the
    // mark before it shows the list again.
    EXPECT_EQ(lists.selectedAtOpen[1], 0);
    EXPECT_TRUE(IsFieldNone(ForceField::activeHisaku, Force(0)->Get(ForceField::activeHisaku)));
    EXPECT_EQ(Force(0)->GetState(ForceStateField::hisakuPoints), 1000);
}

TEST_F(PlanActivation, PlanEightsBlockedCitiesSayWhy) {
    // Plan 8 against a force that runs plan 8 itself: its cities are grey and their
    // buttons carry 10210; the map is cancelled and the list too.
    db->GetHisakuElement().GetHisaku(8)->Set(HisakuField::hisakuCategory, 1);
    db->GetHisakuElement().GetHisaku(8)->Set(HisakuField::sortKey, -1);  // first in the list
    // Slots 0 and 1 already hold plans 5 and 11.
    Person(ruler)->Set(PersonField::hisaku, 8, 2);
    Force(target)->Set(ForceField::activeHisaku, 8);
    Force(target)->Set(ForceField::hisakuTurns, 3);
    int32_t sealedForce = -1;
    // A third force as the aim of plan 8: the loop starts at 1 to leave out the player's force,
    // and the target cannot aim at itself.
    for (int32_t f = 1; f < 40 && sealedForce < 0; ++f)
        if (f != target && Force(f) && Force(f)->IsValid()) sealedForce = f;
    ASSERT_GE(sealedForce, 0);
    Force(target)->SetState(ForceStateField::hisakuTargetForce, sealedForce);
    db->GetForceElement().RebuildHisakuEffects();
    // With its sort key of -1 plan 8 comes before 5 and 11, so row 0 is plan 8. The -1 cancels the
    // list once the map is closed.
    lists.rows = {0, -1};
    std::string narration;
    // Starts as true, so the final check fails if the step never ran.
    bool enabled = true;
    // The city's button is only read, not clicked, so the map has no target when it is cancelled.
    RunOn(CityButton(targetCity), [&](CView* v) {
        auto* b = dynamic_cast<CVexorNarButton*>(v);
        ASSERT_NE(b, nullptr);
        narration = b->Narration(false);
        CView* p = v;
        while (p && !dynamic_cast<CMiddleMapDialog*>(p)) p = p->Parent();
        ASSERT_NE(p, nullptr);
        enabled = static_cast<CMiddleMapDialog*>(p)->Map().IsCityEnabled(targetCity);
    });
    ClickView(kCancelButton);
    EXPECT_EQ(RunHisakuActivation(*db, nullptr, GetPlayerCityId(*db), nullptr), 0);
    EXPECT_TRUE(steps.empty()) << steps.size() << " steps left";
    EXPECT_NE(narration.find("10210"), std::string::npos) << narration;
    EXPECT_FALSE(enabled);
}

TEST_F(PlanActivation, DecidingWithoutATargetIsNoOrder) {
    // The decide button stays off until a force is picked; a cancel then leaves the list.
    lists.rows = {0, -1};
    RunOn(kDecideButton, [&](CView* v) { EXPECT_FALSE(static_cast<CButton*>(v)->IsEnabled()); });
    ClickView(kCancelButton);
    EXPECT_EQ(RunHisakuActivation(*db, nullptr, GetPlayerCityId(*db), nullptr), 0);
    EXPECT_TRUE(steps.empty());
    // The plan was chosen in the list, but without a decided target none is running afterwards.
    EXPECT_TRUE(IsFieldNone(ForceField::activeHisaku, Force(0)->Get(ForceField::activeHisaku)));
}

}  // namespace
