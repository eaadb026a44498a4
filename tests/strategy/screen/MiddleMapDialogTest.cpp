// The regional map dialog through the headless input queue: the decide button by the
// selection count, the list action by the auto-decide kind and the context's depth, the
// adapters' round trip of the flags, the condition and running-plan options, the return
// button, and the questions of the own-plan and negotiation maps.
#include "graphics/text/TextArea.h"
#include "ui/inputs/ValuePanel.h"
#include "lists/selection/ListSelectionContext.h"
#include "lists/selection/ListViews.h"
#include "ui/ListSelection.h"
#include "platform/KeyCodes.h"
#include "graphics/resources/ImageSet.h"
#include "strategy/dialogs/cards/HisakuCard.h"
#include "strategy/dialogs/map/MiddleMapDialog.h"
#include "tests/strategy/screen/MiddleMapWorld.h"
#include "ui/widgets/controls/Buttons.h"

namespace {

// Fixture holding at most one open dialog. Tests that inspect a dialog use OpenDialog and click on
// it. Tests of the blocking calls (the runner, the adapters, the pickers) first open a dialog only
// to measure where to click, close it, queue the input, and then make the call, which pumps that
// input itself.
class MiddleMapDialogTest : public MiddleMapWorld {
protected:
    // The dialog is built on the world's database and reports to the current list context, so it
    // is taken down before the base fixture dismantles that world.
    void TearDown() override {
        CloseDialog();
        MiddleMapWorld::TearDown();
    }
    // Starts from the defaults and replaces only the selection fields. The rows are passed as a
    // span, so picks are written into the caller's own array, which is where SelectedItems reads
    // them back. The database is left unset: OpenDialog fills it in, and a test calling the runner
    // directly must do so itself.
    static MiddleMapRequest Request(int32_t mode, std::span<ListItem> items, int32_t minimum, int32_t maximum,
                                    int32_t autoDecide) {
        MiddleMapRequest r = DefaultMiddleMapRequest();
        r.setup.mode = mode;
        r.setup.items = items;
        r.setup.itemCount = static_cast<int32_t>(items.size());
        r.setup.minimum = minimum;
        r.setup.maximum = maximum;
        r.setup.autoDecide = autoDecide;
        r.setup.priority = kCommandDialogPriority;
        return r;
    }
    // The request is taken by value so that the database can be filled in without touching the
    // caller's copy. A dialog still open is closed first, so a test may reopen without calling
    // CloseDialog. The steps at the end let the dialog settle before a test reads rectangles or
    // sends clicks.
    CMiddleMapDialog& OpenDialog(MiddleMapRequest r) {
        CloseDialog();
        r.db = db.get();
        dialog = std::make_unique<CMiddleMapDialog>(*db);
        SetUpMiddleMapDialog(*dialog, r);
        // Clears what an earlier dialog left behind. The cancel test, for one, expects ModalAbort
        // to be 1 after two dialogs in a row, and the second check would mean nothing if the first
        // value were still standing.
        ResetModalState();
        dialog->Open();
        Step(3);
        return *dialog;
    }
    // Does nothing when no dialog is open, so TearDown, OpenDialog and the tests can call it
    // freely. The dialog is closed and destroyed before its memory is released.
    void CloseDialog() {
        if (!dialog) return;
        dialog->Close();
        dialog->Destroy();
        dialog.reset();
    }
    // A city's centre on the display while the dialog is open.
    VxPoint DialogCityPoint(int32_t city) const {
        // The city's button covers the territory's rectangle, but at the place where the dialog
        // put the map. The centre's offset inside the territory is therefore added to the button's
        // corner: with the button at (100, 50), the territory at (30, 20) and the centre at (45,
        // 32), the point is (115, 62).
        const VxRect b = dialog->Map().CityButton(city)->GetAbsoluteRect();
        const VxRect t = MiddleMapTerritory(city);
        const VxPoint c = MiddleMapCentre(city);
        return {b.x + c.x - t.x, b.y + c.y - t.y};
    }
    // Clicks by position instead of calling the button, so whether the dialog accepts the click is
    // part of what is tested. The point is worked out from the live dialog, which must therefore
    // exist, though it may already have ended.
    void ClickDialogCity(int32_t city) {
        const VxPoint p = DialogCityPoint(city);
        ClickNow(p.x, p.y);
        Step();
    }
    // The assertion returns from this helper only. With a null view the test is marked as failed
    // but carries on after the call, so callers that need the view assert it themselves.
    void ClickView(const CView* v) {
        ASSERT_NE(v, nullptr);
        const VxRect r = v->GetAbsoluteRect();
        ClickNow(r.x + r.w / 2, r.y + r.h / 2);
        Step();
    }
    // A missing button reads as disabled. Where the difference matters, a test asserts first that
    // the button exists.
    bool DecideEnabled() const {
        const CVexorNarButton* b = dialog->StandardButton(CVexorDialog::kDecide);
        return b && b->IsEnabled();
    }
    std::unique_ptr<CMiddleMapDialog> dialog;
};

TEST_F(MiddleMapDialogTest, DecideIsEnabledExactlyWhileTheCountLiesBetweenTheLimits) {
    FillItems(kMapCities);
    // With kind 1 a city click only changes the selection, so the dialog stays open and the button
    // can be watched from click to click.
    OpenDialog(Request(kMapCities, items, 1, 1, 1));
    ASSERT_NE(dialog->StandardButton(CVexorDialog::kDecide), nullptr);
    EXPECT_FALSE(DecideEnabled()) << "none selected";
    ClickDialogCity(3);
    EXPECT_TRUE(DecideEnabled());
    ClickDialogCity(9);  // a maximum of one: the first goes
    EXPECT_EQ(SelectedItems(), std::vector<int32_t>{9});
    EXPECT_TRUE(DecideEnabled());
    ClickDialogCity(9);
    EXPECT_FALSE(DecideEnabled());
    // Two to three cities.
    FillItems(kMapCities);
    OpenDialog(Request(kMapCities, items, 2, 3, 1));
    for (int32_t c : {3, 9, 12, 20}) {
        ClickDialogCity(c);
        // The count is read from the rows and not taken from the loop, so the check makes no
        // assumption about what a fourth click does at a maximum of three. After one pick the
        // button must be off, after two or three it must be on.
        const int32_t n = static_cast<int32_t>(SelectedItems().size());
        EXPECT_EQ(DecideEnabled(), n >= 2 && n <= 3) << n;
    }
    EXPECT_EQ(dialog->Result(), 0) << "kind 1 waits for the decide button";
}

// One row gives the auto-decide kind and context depth to open with, and what a single city click
// must then leave behind.
struct ActionCase {
    int32_t autoDecide;
    int32_t depth;
    bool ends;       // a city click ends the dialog
    int32_t action;  // the list action it leaves (-1 none)
};
// Kind 3 appears at both depths to show that its action stays 7 either way. Kinds 1 and 5 leave
// the dialog running and the context's action at -1, the value it has before anything is chosen.
constexpr ActionCase kActionCases[] = {
    {0, 1, true, 0}, {3, 1, true, 7}, {4, 1, true, 10}, {3, 2, true, 7}, {1, 1, false, -1}, {5, 1, false, -1},
};

TEST_F(MiddleMapDialogTest, ACityPickEndsTheDialogWithTheListActionOfItsKind) {
    for (const ActionCase& k : kActionCases) {
        SCOPED_TRACE(::testing::Message() << "kind " << k.autoDecide << " depth " << k.depth);
        // The holder is given the address of this local context, so it has to be cleared before
        // the iteration ends and the context is gone.
        ListContext ctx(k.depth);
        GetListContextHolder().SetCurrentContext(&ctx);
        FillItems(kMapCities);
        // Limits of 0 to 40 cannot stand in the way of a single pick, so the kind alone decides
        // whether the click ends the dialog.
        OpenDialog(Request(kMapCities, items, 0, 40, k.autoDecide));
        ClickDialogCity(6);
        EXPECT_EQ(dialog->Result(), k.ends ? 1 : 0);
        EXPECT_EQ(ctx.action, k.action);
        if (k.ends) {
            EXPECT_EQ(ModalResult, 255);
            // The second click of a double click reaches an ended dialog: nothing changes.
            ctx.action = -1;
            ClickDialogCity(6);
            EXPECT_EQ(ctx.action, -1);
            EXPECT_EQ(SelectedItems(), std::vector<int32_t>{6});
        }
        // The order matters: the dialog closes while its context is still current, and only then
        // does the holder let go of it.
        CloseDialog();
        GetListContextHolder().SetCurrentContext(nullptr);
    }
}

// The dialog's result is 1 at either depth, so only the context's action tells the two apart: 0 at
// depth 1, 3 at depth 2. Cancel gives result 0, sets ModalAbort and leaves action 1.
TEST_F(MiddleMapDialogTest, DecideAcceptsOneLevelDeepAndGoesBackDeeperCancelCancels) {
    for (int32_t depth : {1, 2}) {
        ListContext ctx(depth);
        GetListContextHolder().SetCurrentContext(&ctx);
        FillItems(kMapCities);
        OpenDialog(Request(kMapCities, items, 1, 1, 1));
        ClickDialogCity(6);
        ClickView(dialog->StandardButton(CVexorDialog::kDecide));
        EXPECT_EQ(dialog->Result(), 1);
        EXPECT_EQ(ctx.action, depth > 1 ? 3 : 0) << depth;
        GetListContextHolder().SetCurrentContext(nullptr);
    }
    ListContext ctx(1);
    GetListContextHolder().SetCurrentContext(&ctx);
    // The rows are not refilled and still carry the pick from the loop above. Cancel has to give 0
    // whatever is selected.
    OpenDialog(Request(kMapCities, items, 1, 1, 1));
    ClickView(dialog->StandardButton(CVexorDialog::kCancel));
    EXPECT_EQ(dialog->Result(), 0);
    EXPECT_EQ(ModalAbort, 1);
    EXPECT_EQ(ctx.action, 1);
    // Escape does what cancel does.
    ctx.action = -1;
    OpenDialog(Request(kMapCities, items, 1, 1, 1));
    // The key is only queued here; the steps that follow deliver it to the dialog.
    KeyIn(0, platform::vk::Escape);
    Step(2);
    EXPECT_EQ(ModalAbort, 1);
    EXPECT_EQ(ctx.action, 1);
    GetListContextHolder().SetCurrentContext(nullptr);
}

TEST_F(MiddleMapDialogTest, TheRunnerReturnsOneForAPickAndZeroForACancel) {
    FillItems(kMapCities);
    // Where city 6 lies while the dialog is open.
    OpenDialog(Request(kMapCities, items, 0, 40, 0));
    // The runner does not return until its dialog has ended, so the city's place has to be
    // measured beforehand on a dialog of the same mode and rows.
    const VxPoint p = DialogCityPoint(6);
    CloseDialog();
    MiddleMapRequest r = Request(kMapCities, items, 0, 40, 0);
    r.db = db.get();
    // Input is queued before the call, with a delay that lets the runner's dialog open first.
    // Queued after the call it would come too late, since the call would still be waiting for it.
    ClickIn(200, p.x, p.y);
    EXPECT_EQ(RunMiddleMapDialog(nullptr, r), 1);
    EXPECT_EQ(SelectedItems(), std::vector<int32_t>{6});
    // The first run left city 6 selected in these rows, and the request still points at them.
    // Without the refill the check for an empty selection after the cancel would fail.
    FillItems(kMapCities);
    ClickIn(200, p.x, p.y, 0, platform::MouseButton::Right);
    EXPECT_EQ(RunMiddleMapDialog(nullptr, r), 0);
    EXPECT_TRUE(SelectedItems().empty());
    EXPECT_EQ(ModalWaitDepth(), 0);
    // No input is queued for this call, so the runner has to turn the mode down before it starts
    // waiting.
    r.setup.mode = 13;
    EXPECT_EQ(RunMiddleMapDialog(nullptr, r), 0) << "no such mode";
}

TEST_F(MiddleMapDialogTest, TheCityAdapterCarriesTheCallersFlagsThereAndBack) {
    // The caller's rows: four cities in an order of its own, one disabled.
    std::array<ListItem, 4> rows{{{City(12), 1, 0}, {City(3), 1, 1}, {City(20), 0, 0}, {City(7), 1, 0}}};
    FillItems(kMapCities);
    OpenDialog(Request(kMapCities, items, 0, 40, 0));
    const VxPoint p = DialogCityPoint(7);
    const VxPoint disabled = DialogCityPoint(20);
    CloseDialog();
    // The rows are in the caller's order, so answers are row indexes and not city numbers: city 7
    // is row 3, city 3 is row 1.
    MapViewCall call;
    call.items = rows;
    call.minimum = 0;
    call.maximum = 4;
    call.autoDecide = 0;
    call.priority = kCommandDialogPriority;
    call.db = db.get();
    // This click comes first on purpose. Kind 0 ends the dialog at the first accepted pick, so if
    // the disabled city took it, row 2 would be selected and the click on city 7 would arrive too
    // late.
    ClickIn(150, disabled.x, disabled.y);  // a disabled city takes no click
    ClickIn(300, p.x, p.y);
    // The clicked city is row 3, yet the answer is 1, because city 3 in row 1 was selected already
    // and comes earlier.
    EXPECT_EQ(ShowCitiesOnMap(call), 1) << "the first selected row";
    EXPECT_EQ(rows[0].selected, 0);
    EXPECT_EQ(rows[1].selected, 1) << "kept";
    EXPECT_EQ(rows[2].selected, 0);
    EXPECT_EQ(rows[2].enabled, 0) << "kept";
    EXPECT_EQ(rows[3].selected, 1) << "picked";
    // A cancel leaves the flags and answers -1; no rows answer 0.
    ClickIn(150, p.x, p.y, 0, platform::MouseButton::Right);
    EXPECT_EQ(ShowCitiesOnMap(call), -1);
    EXPECT_EQ(rows[3].selected, 1);
    // Nothing is queued here either, so an empty list must be answered without waiting on a
    // dialog.
    call.items = {};
    EXPECT_EQ(ShowCitiesOnMap(call), 0);
}

// The answer is the index of the selected row, or the number of rows when none is selected. The
// clicked force stands in row 1, so the first call gives 1; the second click clears it and the
// call gives 2, one past the last row.
TEST_F(MiddleMapDialogTest, TheForceAdapterPicksAForceByItsCityAndAnswersTheCountWhenNoneIsSelected) {
    const int32_t f = ForceWithCities(1);
    const int32_t g = ForceWithCities(1, f);
    std::array<ListItem, 2> rows{{{Force(g), 1, 0}, {Force(f), 1, 0}}};
    FillItems(kMapForces);
    OpenDialog(Request(kMapForces, items, 0, 40, 0));
    const VxPoint p = DialogCityPoint(CitiesOf(f)[0]);
    CloseDialog();
    MapViewCall call;
    call.items = rows;
    call.autoDecide = 0;
    call.maximum = 1;
    call.db = db.get();
    ClickIn(200, p.x, p.y);
    EXPECT_EQ(ShowForcesOnMap(call), 1);
    EXPECT_EQ(rows[1].selected, 1);
    EXPECT_EQ(rows[0].selected, 0);
    // A second click on the same force takes it off: a pick with nothing selected.
    ClickIn(200, p.x, p.y);
    EXPECT_EQ(ShowForcesOnMap(call), 2);
    EXPECT_EQ(rows[1].selected, 0);
}

TEST_F(MiddleMapDialogTest, TheConditionMapOffersTheConditionsSomeCityHasAndColoursByTheChosenOne) {
    // The four conditions are set on all forty cities, so nothing in the sample world's own state
    // can enable an option. Only city 3 (good harvest) and city 5 (plague) are left with one.
    for (int32_t c = 0; c < 40; ++c) {
        City(c)->Set(CityField::goodHarvest, c == 3);
        City(c)->Set(CityField::plague, c == 5 ? 3 : 0);
        City(c)->Set(CityField::locusts, 0);
        City(c)->Set(CityField::flood, 0);
    }
    std::array<ListItem, 40> none{};
    OpenDialog(Request(kMapConditions, none, 0, 0, 3));
    ASSERT_EQ(dialog->OptionCount(), 4);
    EXPECT_TRUE(dialog->OptionButton(0)->IsEnabled());
    EXPECT_TRUE(dialog->OptionButton(1)->IsEnabled());
    EXPECT_FALSE(dialog->OptionButton(2)->IsEnabled());
    EXPECT_FALSE(dialog->OptionButton(3)->IsEnabled());
    // On this map the option index runs two ahead of the button number: button 0 gives index 2,
    // button 1 gives index 3.
    EXPECT_EQ(dialog->OptionIndex(), 2);
    EXPECT_EQ(dialog->CityTints()[3], 0x401E2939u);
    EXPECT_EQ(dialog->CityTints()[5], kMapInvisibleTint);
    EXPECT_EQ(dialog->Map().LookOf(3).territory, 0x401E2939u);
    // The decide button may be absent on this map. If it is there, it must be enabled even though
    // nothing is selected.
    EXPECT_TRUE(DecideEnabled() || !dialog->StandardButton(CVexorDialog::kDecide));
    ClickView(dialog->OptionButton(1));
    EXPECT_EQ(dialog->OptionIndex(), 3);
    EXPECT_EQ(dialog->CityTints()[5], 0x40301810u);
    EXPECT_EQ(dialog->CityTints()[3], kMapInvisibleTint);
    EXPECT_EQ(dialog->Map().LookOf(5).territory, 0x40301810u);
    EXPECT_EQ(dialog->Map().PlanViewKind(), 3);
    // A disabled option changes nothing.
    ClickView(dialog->OptionButton(3));
    EXPECT_EQ(dialog->OptionIndex(), 3);
    // No city in any condition: every option disabled, index 2.
    City(3)->Set(CityField::goodHarvest, 0);
    City(5)->Set(CityField::plague, 0);
    // Opened again so that the options are worked out from the changed cities.
    OpenDialog(Request(kMapConditions, none, 0, 0, 3));
    for (int32_t k = 0; k < 4; ++k) EXPECT_FALSE(dialog->OptionButton(k)->IsEnabled()) << k;
    EXPECT_EQ(dialog->OptionIndex(), 2);
}

TEST_F(MiddleMapDialogTest, TheRunningPlanMapOpensOnTheForceOptionAndSwitchesToThePlanList) {
    const int32_t f = ForceWithCities(2);
    // Every valid force is given a value, so force f is the only one running a plan, number 0,
    // whatever the sample world holds. The null check comes first because a force may be missing.
    for (int32_t g = 0; g < 40; ++g)
        if (CForce* force = Force(g); force && force->IsValid()) force->Set(ForceField::activeHisaku, g == f ? 0 : -1);
    FillItems(kMapRunningPlans);
    OpenDialog(Request(kMapRunningPlans, items, 0, 0, 3));
    // Here button and index agree: 1 is the force option and 0 the plan list.
    EXPECT_EQ(dialog->OptionIndex(), 1);
    EXPECT_TRUE(dialog->OptionsVisible());
    EXPECT_EQ(dialog->Map().PlanViewKind(), 1);
    // The force's cities are covered; leaving the map shows every plan-running force's city.
    const int32_t c = CitiesOf(f)[0];
    EXPECT_EQ(dialog->CityTints()[static_cast<size_t>(c)], kMapPlanCoverTint);
    EXPECT_EQ(dialog->Map().LookOf(c).territory, kMapPlanCoverTint);
    // Plan 0 covers every city: hovering one of the force's cities shows its area.
    const VxPoint p = DialogCityPoint(c);
    MoveIn(0, p.x, p.y);
    Step(3);
    EXPECT_EQ(dialog->FocusCity(), c);
    // The area tints are looked up by the city under the pointer and then by the city to be
    // coloured. The city checked belongs to another force, so its colour can only come from the
    // hovered plan's area and not from the cover on the force's own cities.
    EXPECT_EQ(dialog->Map().LookOf(CitiesOf(ForceWithCities(1, f))[0]).territory,
              dialog->AreaTints()[static_cast<size_t>(c)][static_cast<size_t>(CitiesOf(ForceWithCities(1, f))[0])]);
    ClickView(dialog->OptionButton(0));
    EXPECT_EQ(dialog->OptionIndex(), 0);
    EXPECT_EQ(dialog->Map().PlanViewKind(), 0);
    ClickView(dialog->OptionButton(1));
    EXPECT_EQ(dialog->OptionIndex(), 1);
    // The plan context is pushed while the dialog is open and must be gone once it closes, or
    // later code would find a stale focus kind.
    EXPECT_EQ(GetListContextHolder().FocusKind(), kMapPlanContextCode);
    CloseDialog();
    EXPECT_EQ(GetListContextHolder().FocusKind(), -1) << "the plan context goes with the dialog";
}

// The plan list names each force whose plan covers the city under the pointer beside its
// colour chip, and the chip reaches the display, also after the option switch rebuilt the page.
TEST_F(MiddleMapDialogTest, ThePlanListShowsEachRowsColourChipOnTheDisplay) {
    const int32_t f = ForceWithCities(2);
    for (int32_t g = 0; g < 40; ++g)
        if (CForce* force = Force(g); force && force->IsValid()) force->Set(ForceField::activeHisaku, g == f ? 0 : -1);
    FillItems(kMapRunningPlans);
    OpenDialog(Request(kMapRunningPlans, items, 0, 0, 3));
    // The switch comes before the pointer moves, so the row and its chip are filled in on the
    // rebuilt page.
    ClickView(dialog->OptionButton(0));
    ASSERT_EQ(dialog->OptionIndex(), 0);
    const VxPoint p = DialogCityPoint(CitiesOf(f)[0]);
    MoveIn(0, p.x, p.y);
    Step(3);
    const CImageSprite& chip = dialog->PlanChip(0);
    ASSERT_NE(chip.OwnSurface(), nullptr);
    EXPECT_TRUE(chip.IsVisible());
    EXPECT_NE(chip.Screen(), nullptr) << "a chip off every sprite screen is never drawn";
    // What the display shows there is the chip: hiding it changes the pixel.
    const VxRect r = chip.CoveredRect();
    // The pixel is taken from the display, not from the chip's own surface, so a chip that is
    // visible but never drawn would be caught. The accessor is const, hence the cast needed to
    // hide it for the comparison.
    const uint32_t shown = Pixel(r.x + r.w / 2, r.y + r.h / 2);
    const_cast<CImageSprite&>(chip).SetVisible(false);
    Step();
    EXPECT_NE(Pixel(r.x + r.w / 2, r.y + r.h / 2), shown);
    EXPECT_FALSE(dialog->PlanChip(1).IsVisible()) << "one force runs a plan: one row";
}

// The card of the running plan shows as the card itself: its window frame lies under the
// picture, not over it (the frame's body would veil the whole card).
TEST_F(MiddleMapDialogTest, TheRunningPlansCardIsNotVeiledByItsFrame) {
    const int32_t f = ForceWithCities(2);
    for (int32_t g = 0; g < 40; ++g)
        if (CForce* force = Force(g); force && force->IsValid()) force->Set(ForceField::activeHisaku, g == f ? 0 : -1);
    FillItems(kMapRunningPlans);
    // The window frame's pictures are in hand, as on the main screen.
    ASSERT_NE(LoadImageSet(53), 0);
    struct Release {
        ~Release() { ReleaseImageSet(53); }
    } release;
    OpenDialog(Request(kMapRunningPlans, items, 0, 0, 3));
    ASSERT_EQ(dialog->OptionIndex(), 1);
    const VxPoint p = DialogCityPoint(CitiesOf(f)[0]);
    MoveIn(0, p.x, p.y);
    Step(3);
    ASSERT_EQ(dialog->PlanCardId(), 0);
    const CVexorSurface* shown = dialog->PlanCard().OwnSurface();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(dialog->PlanCard().IsVisible());
    // A reference card is drawn off screen at the size of the one shown, so the same coordinates
    // address the same spot on both and a frame laid over the picture would show as a difference.
    CVexorSurface card;
    ASSERT_TRUE(card.Create(shown->width, shown->height, &zngl::GetDefaultAllocator()));
    card.Clear();
    ASSERT_EQ(DrawHisakuCard(*db, 0, &card, {0, 0, card.width, card.height}), 1);
    // The plan's picture in the card's middle reads as the card draws it.
    for (const VxPoint at : {VxPoint{card.width / 2, card.height / 3}, VxPoint{card.width / 2, card.height / 2}})
        EXPECT_EQ(*shown->PixelAt(at.x, at.y), *card.PixelAt(at.x, at.y)) << at.x << "," << at.y;
}

// The force option's card follows the force under the pointer: the plan it runs, none over
// a force without one, and the card again when the pointer comes back; after the option
// switch it shows only while a plan-running force is pointed at.
TEST_F(MiddleMapDialogTest, TheRunningPlansCardFollowsTheForceUnderThePointer) {
    const int32_t f = ForceWithCities(1);
    const int32_t other = ForceWithCities(1, f);
    for (int32_t g = 0; g < 40; ++g)
        if (CForce* force = Force(g); force && force->IsValid()) force->Set(ForceField::activeHisaku, g == f ? 0 : -1);
    FillItems(kMapRunningPlans);
    OpenDialog(Request(kMapRunningPlans, items, 0, 0, 3));
    ASSERT_EQ(dialog->OptionIndex(), 1);
    // Checks that the pointer really reached the city, so a wrong card is not confused with a
    // missed hover.
    const auto hover = [&](int32_t city) {
        const VxPoint p = DialogCityPoint(city);
        MoveIn(0, p.x, p.y);
        Step(3);
        EXPECT_EQ(dialog->FocusCity(), city);
    };
    struct Case { int32_t city; bool card; };
    // The third case repeats the first, to show that the card returns after it has been hidden.
    const Case cases[] = {{CitiesOf(f)[0], true}, {CitiesOf(other)[0], false}, {CitiesOf(f)[0], true}};
    for (const Case& s : cases) {
        hover(s.city);
        EXPECT_EQ(dialog->PlanCard().IsVisible(), s.card) << "city " << s.city;
    }
    EXPECT_EQ(dialog->PlanCardId(), 0);
    // Away to the plan list and back, the pointer on the option button: no force pointed at.
    ClickView(dialog->OptionButton(0));
    EXPECT_FALSE(dialog->PlanCard().IsVisible());
    ClickView(dialog->OptionButton(1));
    ASSERT_EQ(dialog->OptionIndex(), 1);
    // The click left the pointer on the option button, away from the map. Without this the next
    // check could not tell a hidden card from a city that runs no plan.
    ASSERT_LT(dialog->FocusCity(), 0);
    EXPECT_FALSE(dialog->PlanCard().IsVisible()) << "no card of a force nobody points at";
    hover(CitiesOf(f)[0]);
    EXPECT_TRUE(dialog->PlanCard().IsVisible());
    CloseDialog();
}

TEST_F(MiddleMapDialogTest, TheRelationMapsCaptionFitsItsPanel) {
    // The caption names the selected force with words after it ("...軍の外交関係"): all of it
    // must fit the caption's slot.
    FillItems(kMapRelations);
    items[0].selected = 1;
    OpenDialog(Request(kMapRelations, items, 1, 1, 3));
    const CParamView2* panel = dialog->CaptionPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->HasItem(CParamView2::kCaption));
    const int32_t f = ForceWithCities(1, 0);
    MoveIn(0, DialogCityPoint(CitiesOf(f)[0]).x, DialogCityPoint(CitiesOf(f)[0]).y);
    Step(2);
    const std::string& caption = panel->ItemText(CParamView2::kCaption);
    ASSERT_FALSE(caption.empty());
    // The caption is measured by itself and compared with the width of the panel's own slot, so
    // the check follows the layout and holds no fixed pixel count.
    CTextArea area;
    area.SetFontSize(0);
    EXPECT_LE(area.MeasureText(caption.c_str()), panel->ItemRect(CParamView2::kCaption).w);
    CloseDialog();
}

// Three dialogs are opened, because the button depends on the context found at opening: no context
// gives none, kind 28 gives one, and kind 78 gives none although closeButton is still set.
TEST_F(MiddleMapDialogTest, TheReturnButtonStandsOnlyUnderAMapViewContextAndGoesBackToTheList) {
    FillItems(kMapCities);
    OpenDialog(Request(kMapCities, items, 0, 40, 1));
    EXPECT_EQ(dialog->ReturnButton(), nullptr);
    ListContext ctx(1);
    ctx.kind = 28;
    ctx.closeButton = true;
    GetListContextHolder().SetCurrentContext(&ctx);
    OpenDialog(Request(kMapCities, items, 0, 40, 1));
    ASSERT_NE(dialog->ReturnButton(), nullptr);
    // It shows the list button's picture, in every look one the sample data holds.
    EXPECT_EQ(dialog->ReturnButton()->StateImageId(0), kMapReturnButtonSkin);
    for (int look = 0; look < kButtonStates; ++look)
        EXPECT_NE(dialog->ReturnButton()->GetStateSurface(look), nullptr) << "look " << look;
    ClickView(dialog->ReturnButton());
    // Going back ends the dialog like a cancel, with ModalAbort 1 and result 0. Only action 4 in
    // place of 1 tells the list which of the two happened.
    EXPECT_EQ(ctx.action, 4);
    EXPECT_EQ(ModalAbort, 1);
    EXPECT_EQ(dialog->Result(), 0);
    // A list kind without a map view gets none.
    ctx.kind = 78;
    OpenDialog(Request(kMapCities, items, 0, 40, 1));
    EXPECT_EQ(dialog->ReturnButton(), nullptr);
    GetListContextHolder().SetCurrentContext(nullptr);
}

TEST_F(MiddleMapDialogTest, TheOwnPlanMapAsksBeforeItDecidesAndANoLeavesItOpen) {
    MiddleMapRequest r = Request(kMapOwnPlanArea, {}, 0, 0, 1);
    r.plan = 4;
    // The setup keeps a pointer to these tints, so they live in storage that outlasts this
    // function's locals, and are filled before the dialog opens.
    tints.emplace();
    tints->fill(0x401E2939u);
    r.setup.cityTints = &*tints;
    std::array<ListItem, 40> none{};
    r.setup.items = none;
    OpenDialog(r);
    // Answers are used in order: the first question gets 0, a no, and the second gets 1, a yes.
    messages.answers = {0, 1};
    ClickView(dialog->StandardButton(CVexorDialog::kDecide));
    ASSERT_EQ(Questions().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests that the text
    // begins with the message number.
    EXPECT_EQ(Questions()[0].rfind("m10518", 0), 0u) << Questions()[0];
    EXPECT_EQ(dialog->Result(), 0) << "a no leaves the dialog open";
    ClickView(dialog->StandardButton(CVexorDialog::kDecide));
    EXPECT_EQ(Questions().size(), 2u);
    EXPECT_EQ(dialog->Result(), 1);
}

TEST_F(MiddleMapDialogTest, TheNegotiationMapAsksAboutTheCityBeforeItDecides) {
    FillItems(kMapNegotiationCity);
    OpenDialog(Request(kMapNegotiationCity, items, 1, 1, 1));
    ClickDialogCity(9);
    messages.answers = {1};
    ClickView(dialog->StandardButton(CVexorDialog::kDecide));
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_EQ(Questions()[0].rfind("m11386", 0), 0u);
    // The city picked is named in the question: number 9, in slot 0 of the request.
    EXPECT_NE(Questions()[0].find("C9@0"), std::string::npos) << Questions()[0];
    EXPECT_EQ(dialog->Result(), 1);
}

TEST_F(MiddleMapDialogTest, TheNegotiationsCityChoiceAnswersThePickedCityAfterAYes) {
    FillItems(kMapNegotiationCity);
    OpenDialog(Request(kMapNegotiationCity, items, 1, 1, 1));
    const VxPoint p = DialogCityPoint(21);
    // Both the city and the decide button are measured now, since nothing can be asked of the
    // dialog once the blocking call runs.
    const VxRect d = dialog->StandardButton(CVexorDialog::kDecide)->GetAbsoluteRect();
    CloseDialog();
    FillItems(kMapNegotiationCity);
    messages.answers = {1};
    ClickIn(200, p.x, p.y);
    // Must arrive after the city click: the button is enabled only once a city is selected.
    ClickIn(400, d.x + d.w / 2, d.y + d.h / 2);
    // The answer is the city's number, not a yes or no.
    EXPECT_EQ(PickNegotiationCityOnMap(nullptr, std::span<ListItem, 40>(items), nullptr, nullptr, db.get()), 21);
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_NE(Questions()[0].find("C21@0"), std::string::npos);
}

TEST_F(MiddleMapDialogTest, TheTribeMapViewPicksATribeByItsHomeCity) {
    int32_t tribe = -1;
    // Takes the first valid tribe that has a home city; -1 remains if there is none, and the
    // assertion below stops the test before that is used as an index.
    for (int32_t t = 0; t < 6 && tribe < 0; ++t) {
        const CForeignerForce* f = db->GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(t));
        if (f && f->IsValid() && kForeignTribeHomeCity[static_cast<size_t>(t)] >= 0) tribe = t;
    }
    ASSERT_GE(tribe, 0);
    const int32_t home = kForeignTribeHomeCity[static_cast<size_t>(tribe)];
    FillItems(kMapTribes);
    OpenDialog(Request(kMapTribes, std::span<ListItem>(items.data(), 6), 0, 1, 0));
    const VxPoint p = DialogCityPoint(home);
    CloseDialog();
    std::array<ListItem, 1> rows{{{db->GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(tribe)), 1, 0}}};
    MapViewCall call;
    call.items = rows;
    call.autoDecide = 0;
    call.maximum = 1;
    call.db = db.get();
    ClickIn(200, p.x, p.y);
    // 0 is the index of the only row. The flag checked next shows that the click was really taken.
    EXPECT_EQ(ShowTribesOnMap(call), 0);
    EXPECT_EQ(rows[0].selected, 1);
}

TEST_F(MiddleMapDialogTest, TheConditionMapOfTheInformationWindowRunsUnderItsCodeAndCancels) {
    // A right click cancels wherever it lands, so no city has to be measured first.
    ClickIn(300, 500, 300, 0, platform::MouseButton::Right);
    const int32_t before = GetListContextHolder().CodeCount();
    EXPECT_EQ(ShowCityConditionsOnMap(nullptr, 4, nullptr, db.get()), 0);
    // The code pushed for the window is taken off again even when the map ends in a cancel.
    EXPECT_EQ(GetListContextHolder().CodeCount(), before);
    EXPECT_EQ(ModalWaitDepth(), 0);
}

TEST_F(MiddleMapDialogTest, TheRelationMapPicksAForceAndTheInformationWindowsSeamPushesItsCode) {
    // A click shows a force's relations and ends nothing; two levels deep the decide button
    // takes the force.
    const int32_t f = ForceWithCities(1, 0);
    ListContext ctx(2);
    GetListContextHolder().SetCurrentContext(&ctx);
    FillItems(kMapRelations);
    items[0].selected = 1;  // the player's force
    OpenDialog(Request(kMapRelations, items, 1, 1, 3));
    const VxPoint p = DialogCityPoint(CitiesOf(f)[0]);
    ASSERT_NE(dialog->StandardButton(CVexorDialog::kDecide), nullptr);
    const VxRect d = dialog->StandardButton(CVexorDialog::kDecide)->GetAbsoluteRect();
    ClickDialogCity(CitiesOf(f)[0]);
    // Kind 3 ends the city map at the first pick, as the action table shows; on the relation map
    // the same kind keeps the dialog open.
    EXPECT_EQ(dialog->Result(), 0);
    CloseDialog();
    // The click on the measuring dialog changed the selection, so the rows are set back to the
    // player's force before the real call.
    FillItems(kMapRelations);
    items[0].selected = 1;
    ClickIn(200, p.x, p.y);
    ClickIn(400, d.x + d.w / 2, d.y + d.h / 2);
    const int32_t before = GetListContextHolder().CodeCount();
    EXPECT_EQ(ChooseForceOnMap(nullptr, std::span<ListItem, 40>(items), nullptr, nullptr, db.get()), f);
    // With a maximum of one, the picked force has replaced the player's force that was selected at
    // the start.
    EXPECT_EQ(SelectedItems(), std::vector<int32_t>{f});
    EXPECT_EQ(ctx.action, 3);
    EXPECT_EQ(GetListContextHolder().CodeCount(), before) << "the code is removed again";
    // One level deep there is no decide button: only a cancel ends the map.
    ListContext shallow(1);
    GetListContextHolder().SetCurrentContext(&shallow);
    FillItems(kMapRelations);
    items[0].selected = 1;
    OpenDialog(Request(kMapRelations, items, 1, 1, 3));
    EXPECT_EQ(dialog->StandardButton(CVexorDialog::kDecide), nullptr);
    CloseDialog();
    // The left click selects a force but ends nothing, so the later right click decides the
    // outcome and the answer is -1.
    ClickIn(200, p.x, p.y);
    ClickIn(400, p.x, p.y, 0, platform::MouseButton::Right);
    EXPECT_EQ(PickForceOnRelationMap(nullptr, std::span<ListItem, 40>(items), nullptr, nullptr, db.get()), -1);
    GetListContextHolder().SetCurrentContext(nullptr);
}

TEST_F(MiddleMapDialogTest, TheListSelectionsMapViewReturnsTheFlagsItWasGivenChangedByClicks) {
    std::array<ListItem, 3> rows{{{City(5), 1, 0}, {City(14), 1, 1}, {City(30), 1, 0}}};
    FillItems(kMapCities);
    OpenDialog(Request(kMapCities, items, 0, 40, 0));
    const VxPoint p = DialogCityPoint(30);
    CloseDialog();
    // OpenMapViewForCode finds its view through this registration, which is shared by the program;
    // it is removed at the end so that it does not reach other tests.
    InstallMiddleMapViews();
    ListSelectionContext ctx;
    ctx.level = 1;
    GetListContextHolder().SetCurrentContext(&ctx);
    ListMapViewArgs args;
    args.ctx = &ctx;
    args.code = 28;
    args.rows = rows;
    args.selectionMode = kSeveralChoices;
    args.selectionLimit = 3;
    args.displayKind = kDisplayChooseByClick;
    ClickIn(200, p.x, p.y);
    // The click was on row 2, but row 1 came in selected and stands earlier, so the answer is 1.
    // Both flags are set afterwards.
    EXPECT_EQ(OpenMapViewForCode(args), 1) << "the first selected row";
    EXPECT_EQ(rows[0].selected, 0);
    EXPECT_EQ(rows[1].selected, 1);
    EXPECT_EQ(rows[2].selected, 1);
    EXPECT_EQ(ctx.pendingAction, 0) << "a pick accepts";
    GetListContextHolder().SetCurrentContext(nullptr);
    RemoveMiddleMapViews();
}

TEST_F(MiddleMapDialogTest, TheListSelectionsMapViewsAreRegisteredForTheirCodes) {
    InstallMiddleMapViews();
    for (int32_t code : {28, 35, 43, 120, 186, 188, 190}) {
        // Registering returns the view held before, so passing null is the way to read it. That
        // also empties the entry, which is why the view is put back straight away.
        IListMapView* v = RegisterCommandMapView(code, nullptr);
        EXPECT_NE(v, nullptr) << code;
        RegisterCommandMapView(code, v);
    }
    RemoveMiddleMapViews();
    // After removal the entry is empty, and registering null again leaves it so.
    EXPECT_EQ(RegisterCommandMapView(28, nullptr), nullptr);
}

}  // namespace
