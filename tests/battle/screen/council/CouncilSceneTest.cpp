// The battle council on the headless display over a shown battle of the war
// fixture: the plan it opens with, "変更" and its list, the toggles and the
// cards, the cancel question, the defender's fade, the battlefield view that
// leaves the battle where it was, and the decided plan reaching the set-up
// and the scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "battle/scene/BattleHarness.h"
#include "battle/scene/BattleScene.h"
#include "battle/screen/BattleLayout.h"
#include "battle/screen/BattleScreen.h"
#include "battle/screen/cards/BattleUnitCards.h"
#include "battle/screen/windows/BattleWindowSet.h"
#include "battle/screen/windows/MiniMapWindow.h"
#include "battle/screen/council/CouncilPlates.h"
#include "battle/screen/council/CouncilRules.h"
#include "battle/screen/council/CouncilScene.h"
#include "battle/screen/council/CouncilScenes.h"
#include "battle/screen/council/PracticeCommentary.h"
#include "data/files/SaveDataFile.h"
#include "tools/world/WorldFolders.h"
#include "tests/strategy/screen/FrameScript.h"
#include "tests/strategy/screen/SolidCellFont.h"
#include "tests/rules/SampleMessages.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "data/RuleTables.h"
#include "data/records/Force.h"
#include "data/records/Military.h"
#include "graphics/resources/ImageSet.h"
#include "ui/widgets/Balloon.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "frame/FrameStep.h"
#include "frame/Game.h"
#include "frame/text/FormatText.h"
#include "frame/text/SjisTexts.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/sprite/SpriteScreen.h"
#include "rules/core/RuleRequest.h"
#include "rules/officers/OfficerRules.h"
#include "tests/battle/screen/ScreenKit.h"
#include "tests/ui/WidgetHarness.h"
#include "tools/resources/SamplePictures.h"
#include "tests/graphics/test_resources_fixture.h"
#include "ui/ListSelection.h"
#include "ui/MessageService.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/WidgetSounds.h"

using namespace battle;
using namespace battle::council;

namespace {

// Turns the widget harness, itself a gtest fixture, into an ordinary object that the council
// fixture can create and destroy around one shown battle. The using lines lift the harness's
// input, frame and pixel helpers to public, so that the fixture and the test bodies can call them
// from outside the class.
class CouncilWidgets final : public WidgetHarness {
public:
    CouncilWidgets(int32_t w, int32_t h) : WidgetHarness(w, h) {}
    // gtest declares TestBody pure virtual, so an empty body is needed before the class can be
    // instantiated by hand. No test runs through it.
    void TestBody() override {}
    using WidgetHarness::ClearSounds;
    using WidgetHarness::ClickIn;
    using WidgetHarness::InjectIn;
    using WidgetHarness::KeyIn;
    using WidgetHarness::MouseEvent;
    using WidgetHarness::MoveIn;
    using WidgetHarness::Step;
    using WidgetHarness::SetFrameBudget;
    using WidgetHarness::Pixel;
    using WidgetHarness::Sounds;
};

// The sample data's pictures (the dialogs' frames and buttons, the battle's sets), made once.
const std::map<int32_t, restools::Bytes>& SampleResources() {
    // A function-local static is built on the first call and then kept until the program ends. The
    // later tests of the run get the same map, and a reference to it stays valid for as long as a
    // test can use it.
    static const std::map<int32_t, restools::Bytes> resources = [] {
        // The sample resources come first and the face banks are laid over them by id: a bank
        // whose id is already in the map replaces that entry, because operator[] assigns instead
        // of keeping the old value.
        std::map<int32_t, restools::Bytes> r = restools::MakeSampleResources();
        // The sample world's faces, for the cards' and the strategists' portraits.
        for (auto& [id, bytes] : restools::MakeSampleFaceBanks(restools::SampleWorldFaces())) r[id] = std::move(bytes);
        return r;
    }();
    return resources;
}

// Fixture for a council over a running battle. A test first changes `setup` and the forces, then
// calls Show, then adjusts the battle state through S(), and after that opens a council itself or
// lets RunBattleCouncil drive one. The council reads the practice words and the strategist when it
// is built, so changes must come before that. Close takes the battle and the display down again
// and can be followed by another Show.
class CouncilSceneTest : public ScreenWorld {
protected:
    void SetUp() override {
        ScreenWorld::SetUp();
        Param(709, 0);
        Param(711, 0);
        Param(998, 10);
        Param(984, 1);
        Param(712, 10000);
        // The four plans used by these tests get the battle category and differing base costs, 40
        // plus the id: 52 for plan 12, 57 for 17, 70 for 30 and 73 for 33. The strategist learns
        // just two of them below; 12 and 17 matter for the practice battles.
        for (int32_t p : {12, 17, 30, 33}) {
            CHisaku* h = db->GetHisakuElement().GetHisaku(static_cast<uint32_t>(p));
            ASSERT_NE(h, nullptr);
            h->Set(HisakuField::hisakuCategory, kBattlePlanKind);
            h->Set(HisakuField::baseCost, 40 + p);
        }
        strategist = war.mainUnits.front();
        // The order of the slots matters: 33 stands before 30, so 33 is the plan the council opens
        // with and the first row of the change list. The other three slots are emptied with -1, or
        // plans from the fixture's world could join the list.
        for (int i = 0; i < 5; ++i) Person(strategist).Set(PersonField::hisaku, std::array{33, 30, -1, -1, -1}[i], i);
        setup->strategist[0] = strategist;
        // Starting from -1 lets a test tell a council that wrote its plan into the set-up from one
        // that left it alone.
        setup->secretPlan[0] = -1;
        // Both services are process-wide. The setters hand back the one installed before, which
        // TearDown needs in order to put it back; the fixture's own record messages and answer
        // lists from a script.
        oldMessages = SetMessageService(&messages);
        oldLists = SetListSelectionService(&lists);
    }
    // The battle and the screen go first, while the recording services and the world's records
    // still exist. The earlier services return next, and the base fixture is taken down last
    // because the screen was built on its members.
    void TearDown() override {
        Close();
        SetListSelectionService(oldLists);
        SetMessageService(oldMessages);
        ScreenWorld::TearDown();
    }
    // Goes from the side's leader to his force and returns the database's own record, so a write
    // through the result changes the world the battle will read. The leader must be a valid person
    // who belongs to a force, since the lookups are dereferenced directly.
    CForce& ForceOfSide(int32_t side) {
        const CPerson* p = db->GetPersonElement().GetPerson(static_cast<uint32_t>(setup->leader[side]));
        return *db->GetForceElement().GetForce(static_cast<uint32_t>(p->GetForceId()));
    }
    // The shown battle, set up without its council (the tests run it themselves).
    // The display, the sample pictures and the battle screen over the harness.
    void MakeScreen() {
        // The display stands first, then the pictures, then the face cache, and the battle screen
        // last. Close takes them down starting from the screen. The ASSERT_ macros return from the
        // function they stand in, which is why this helper and Show return void.
        widgets = std::make_unique<CouncilWidgets>(screenW, screenH);
        images = std::make_unique<ResourceFolder>();
        ASSERT_TRUE(images->Start(SampleResources()));
        // The leaders' faces through the program's face cache.
        faces = std::make_unique<CVexorFrameBuffer>();
        ASSERT_TRUE(faces->Initialise());
        // The global takes a plain pointer while the unique_ptr keeps ownership, so Close has to
        // clear the global before it frees the buffer.
        SetFrameBuffer(faces.get());
        screen::BattleScreenParts parts;
        parts.db = db.get();
        // Picker, outputs and input are handed over as pointers to fixture members, so a test can
        // still change them after the screen is made, as the map test does when it places units in
        // the picker.
        parts.picker = &picker;
        parts.outputs = &outputs;
        parts.input = &input;
        parts.displayW = screenW;
        parts.displayH = screenH;
        parts.battleWindows = true;
        screen = std::make_unique<screen::CBattleScreen>(*harness, parts);
        // The harness is given a plain pointer to the screen as well. It must be detached before
        // the screen is destroyed, and Close does that.
        harness->SetPresentation(screen.get());
    }
    // Starts the battle that the tests then look at. The defaults put the player on side 0 with
    // the ruler in slot 0; the defender's test passes 10 and 1 instead. Units are built from
    // `setup` here, so changes to its entries have to be made before this call.
    void Show(int32_t rulerSlot = 0, int32_t playerSide = 0) {
        MakeScreen();
        HarnessOptions o;
        // A quick battle has no council, so the value is set explicitly. `scenes` stays unset,
        // which is what keeps the start from running a council of its own.
        o.quick = 0;
        o.firstRulerSlot = rulerSlot;
        o.playerSide = playerSide;
        ASSERT_EQ(harness->Start(*setup, o), 1);
    }
    // May run twice for one test: several tests close in their body and TearDown closes again, and
    // resetting an empty unique_ptr does nothing. The battle is released and the presentation
    // detached before the screen goes, so the harness is never left pointing at a destroyed
    // screen.
    void Close() {
        if (!harness) return;
        harness->Release();
        harness->SetPresentation(nullptr);
        screen.reset();
        // The global is cleared only if it still points to this fixture's buffer; a buffer that
        // someone else installed in the meantime stays in place.
        if (faces && GetFrameBuffer() == faces.get()) SetFrameBuffer(nullptr);
        faces.reset();
        widgets.reset();
        images.reset();
    }
    // Integer division rounds the halves down: a rectangle at (10, 20) of 101 x 30 gives (60, 35),
    // still inside it.
    static VxPoint Centre(const VxRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
    // For councils that the test opened itself and whose frames it must run. The click is queued
    // without delay and the three frames let the button take the press and the release and act on
    // them. Councils under RunBattleCouncil run their own frames and get their clicks queued
    // beforehand.
    void ClickAndStep(const VxRect& r) {
        widgets->ClickIn(0, Centre(r).x, Centre(r).y);
        widgets->Step(3);
    }
    // Asks the rule for the price instead of repeating a number, so the expectations follow the
    // parameters and base costs set in SetUp.
    int32_t Cost(int32_t plan) { return GetHisakuCost(*db, Person(strategist), plan); }
    // The effect lives on the current screen of the display manager, not in the council, so its
    // level can still be read after a council has closed.
    CVexorScreenEffect& Effect(int32_t i) { return GetDisplayManager()->CurrentScreen()->Effect(i); }
    // Where the council puts a control (from a council opened and closed for it).
    VxRect Probe(int32_t control) {
        // RunBattleCouncil returns only when its council is over, so its clicks must be queued
        // before it starts and their places known in advance. This opens a council on the same
        // state, reads one rectangle and closes it. Call it after setting the practice words,
        // because they decide which controls exist. A negative control stands for the decide
        // button, which belongs to the dialog and is not one of the council's own controls.
        CCouncilSceneManager probe(*db, Scene(), *setup);
        probe.Open();
        VxRect r = control < 0 ? probe.StandardButton(CVexorDialog::kDecide)->GetAbsoluteRect()
                               : probe.ControlRect(control);
        probe.Close();
        return r;
    }

    // Read by MakeScreen, so another display size has to be set before Show. Clicks at fixed
    // places such as (500, 300) fit this default.
    int32_t screenW = 1024, screenH = 576;
    // Person id of side 0's strategist, set in SetUp. It stays valid when a test empties
    // setup->strategist[0].
    int32_t strategist = -1;
    CRecordingMessageService messages;
    CScriptedListSelectionService lists;
    IMessageService* oldMessages = nullptr;
    IListSelectionService* oldLists = nullptr;
    std::unique_ptr<CouncilWidgets> widgets;
    std::unique_ptr<ResourceFolder> images;
    std::unique_ptr<CVexorFrameBuffer> faces;
    std::unique_ptr<screen::CBattleScreen> screen;
};

// Opens the council by hand and reads its panels, without any input. 500 points are enough for
// plan 33, the first one the strategist knows, so it becomes the plan.
TEST_F(CouncilSceneTest, TheCouncilOpensWithTheStrategistsFirstUsablePlanAndItsPoints) {
    ForceOfSide(0).SetState(ForceStateField::hisakuPoints, 500);
    Show();
    CCouncilSceneManager council(*db, Scene(), *setup);
    council.Open();
    EXPECT_EQ(council.ChosenPlan(), 33);
    const CHisaku* plan = db->GetHisakuElement().GetHisaku(33);
    EXPECT_EQ(council.Panel(9).ItemText(CParamView2::kValue), std::string(plan->GetText(HisakuField::name)));
    // The text shows the points before and after paying for the plan. Were the cost 73, it would
    // read "500→427".
    EXPECT_EQ(council.Panel(8).ItemText(CParamView2::kValue),
              FormatToString(SJ("%d→%d"), 500, 500 - Cost(33)));
    EXPECT_EQ(council.Panel(0).ItemText(CParamView2::kCaption), SJ("攻撃側"));
    EXPECT_EQ(council.Panel(4).ItemText(CParamView2::kCaption), SJ("守備側"));
    EXPECT_FALSE(council.PanelMade(10)) << "no commentary box outside practice";
    ASSERT_NE(council.ControlButton(kCouncilChange), nullptr);
    EXPECT_TRUE(council.ControlButton(kCouncilChange)->IsEnabled());
    // The group, view and change buttons carry their captions in the large font, the unit
    // list buttons in the small one.
    const struct {
        int32_t control;
        int size;
    } sizes[] = {{kCouncilPlayerMain, 2}, {kCouncilPlayerSupport, 2}, {kCouncilEnemyMain, 2}, {kCouncilEnemySupport, 2},
                 {kCouncilView, 2},       {kCouncilChange, 2},        {kCouncilPlayerList, 0}, {kCouncilEnemyList, 0}};
    for (const auto& c : sizes) {
        ASSERT_NE(council.ControlButton(c.control), nullptr) << c.control;
        EXPECT_EQ(council.ControlButton(c.control)->TextSize(), c.size) << c.control;
    }
    // The troop panels hold the sums of the groups.
    const auto sums = SumCouncilTroops(&harness->Units(), S());
    EXPECT_EQ(council.Panel(1).ItemText(CParamView2::kValue), FormatToString("%d", static_cast<int32_t>(sums[0])));
    EXPECT_EQ(council.Panel(5).ItemText(CParamView2::kValue), FormatToString("%d", static_cast<int32_t>(sums[2])));
    council.Close();
}

// The three practice courses bring their own plan: course 0 takes 17, 1 takes 12 and 2 takes 30.
// The strategist does not know 17 or 12, so the choice cannot have come from his slots.
TEST_F(CouncilSceneTest, PracticeBattlesPreselectTheirPlanAndOfferCancel) {
    ForceOfSide(0).SetState(ForceStateField::hisakuPoints, 500);
    Show();
    const int32_t expected[] = {17, 12, 30};
    for (int32_t index = 0; index < 3; ++index) {
        // The words are written into the running battle's state, and a new council is built in
        // each round to read them. The battle itself is not restarted.
        S().practice = 1;
        S().practiceType = index;
        CCouncilSceneManager council(*db, Scene(), *setup);
        council.Open();
        EXPECT_EQ(council.ChosenPlan(), expected[index]) << index;
        EXPECT_NE(council.StandardButton(CVexorDialog::kCancel), nullptr);
        EXPECT_TRUE(council.PanelMade(10)) << "the commentary box";
        ASSERT_NE(council.ControlButton(kCouncilPlayerList), nullptr);
        EXPECT_FALSE(council.ControlButton(kCouncilPlayerList)->IsEnabled()) << "no unit lists in practice";
        council.Close();
    }
}

// Two separate reasons disable the change button, tested one after the other: a ruler slot of 1
// with a strategist present, then slot 0 without a strategist.
TEST_F(CouncilSceneTest, AReinforcementArmyLedInPersonOrNoStrategistDisablesTheChange) {
    ForceOfSide(0).SetState(ForceStateField::hisakuPoints, 500);
    Show();
    S().firstRulerSlot = 1;
    {
        // The block ends this council's life before the second one is built on the same scene.
        CCouncilSceneManager council(*db, Scene(), *setup);
        council.Open();
        ASSERT_NE(council.ControlButton(kCouncilChange), nullptr);
        EXPECT_FALSE(council.ControlButton(kCouncilChange)->IsEnabled());
        EXPECT_EQ(council.ChosenPlan(), 33) << "the plan stays the strategist's first usable one";
        council.Close();
    }
    // Back to slot 0, so that the missing strategist alone accounts for the disabled button below.
    S().firstRulerSlot = 0;
    setup->strategist[0] = -1;
    CCouncilSceneManager council(*db, Scene(), *setup);
    council.Open();
    EXPECT_FALSE(council.ControlButton(kCouncilChange)->IsEnabled());
    // Disabled, it shows the disabled picture, its caption in grey ink (a font of solid cells
    // makes the middle of the caption plain ink), unlike the enabled picture.
    {
        // The font has to be loaded before the redraw, since the redraw is what puts the caption's
        // cells into the state pictures. The small guard unloads it at the end of the block, even
        // when a fatal assertion leaves the test early.
        ASSERT_TRUE(LoadSolidCellFont(SJ("変更")));
        struct Unload { ~Unload() { UnloadBitmapFont(); } } unload;
        CVexorStrNarButton& change = *council.ControlButton(kCouncilChange);
        change.Redraw();
        ASSERT_NE(change.Sprite(), nullptr);
        const CVexorSurface* shown = change.Sprite()->Surface();
        const CVexorSurface* enabled = change.GetStateSurface(0);
        ASSERT_NE(shown, nullptr);
        ASSERT_NE(enabled, nullptr);
        // State 4 is the disabled picture and state 0 the enabled one. Comparing the pointers
        // shows which of them the sprite uses at this moment.
        EXPECT_EQ(shown, change.GetStateSurface(4));
        // The alpha byte is forced to 0xFF on both samples, so only the colours are compared.
        // Equal parts mean grey: 0xFF808080 passes and 0xFF808090 does not.
        const uint32_t ink = *shown->PixelAt(shown->width / 2, shown->height / 2) | 0xFF000000u;
        const uint32_t r = (ink >> 16) & 0xFF, g = (ink >> 8) & 0xFF, b = ink & 0xFF;
        EXPECT_TRUE(r == g && g == b) << std::hex << ink << " is not grey";
        EXPECT_NE(ink, *enabled->PixelAt(enabled->width / 2, enabled->height / 2) | 0xFF000000u);
    }
    EXPECT_EQ(council.StrategistName(0), "");
    // Without a strategist the change shows no list.
    council.ChangeCouncilBattlePlan();
    EXPECT_TRUE(lists.seen.empty());
    council.Close();
}

// Clicks the change button twice, first with a scripted choice and then with a scripted cancel.
// The strategist's two plans appear in the order of his slots, so row 1 is plan 30.
TEST_F(CouncilSceneTest, TheChangeListHoldsTheUsablePlansAndTheRowChosenBecomesThePlan) {
    ForceOfSide(0).SetState(ForceStateField::hisakuPoints, 500);
    Show();
    CCouncilSceneManager council(*db, Scene(), *setup);
    council.Open();
    // A script entry is the cancel mark followed by the chosen rows; here the list is confirmed
    // with row 1. It must be pushed before the click, as the list is answered while the click is
    // handled.
    lists.script.push_back({false, {1}});
    ClickAndStep(council.ControlRect(kCouncilChange));
    ASSERT_EQ(lists.seen.size(), 1u);
    EXPECT_EQ(lists.seen[0].code, 58);
    ASSERT_EQ(lists.seen[0].records.size(), 2u);
    // The rows are compared as pointers: the list holds the database's own records and not copies
    // of them.
    EXPECT_EQ(lists.seen[0].records[0], db->GetHisakuElement().GetHisaku(33));
    EXPECT_EQ(lists.seen[0].records[1], db->GetHisakuElement().GetHisaku(30));
    EXPECT_EQ(council.ChosenPlan(), 30);
    EXPECT_EQ(council.Panel(9).ItemText(CParamView2::kValue),
              std::string(db->GetHisakuElement().GetHisaku(30)->GetText(HisakuField::name)));
    // A cancelled list keeps the plan.
    lists.script.push_back({true, {}});
    ClickAndStep(council.ControlRect(kCouncilChange));
    EXPECT_EQ(council.ChosenPlan(), 30);
    council.Close();
    // Changing the plan stays inside the council. The set-up still holds the -1 from SetUp,
    // although 30 was chosen.
    EXPECT_EQ(setup->secretPlan[0], -1) << "nothing is written before the council is decided";
}

TEST_F(CouncilSceneTest, NineUnitsWithFourReinforcementsShowByToggle) {
    // Copied by value before the loop below clears the entries, because entry 0 is cleared with
    // the others and then serves as the pattern for all nine units.
    const BattleUnitEntry first = setup->entries[0];
    for (int e = 0; e < 12; ++e) setup->entries[e].used = 0;
    // Entries 0 to 4 form the main army of five and 6 to 9 the reinforcements of four. Entry 5
    // stays unused, which is why the sixth card has nothing to show.
    for (int e : {0, 1, 2, 3, 4, 6, 7, 8, 9}) setup->entries[e] = first;
    Show();
    CCouncilSceneManager council(*db, Scene(), *setup);
    council.Open();
    // Counts a side's six cards that both hold a unit and are shown; a card failing either
    // condition does not count. It is evaluated anew after each toggle.
    auto shown = [&](int32_t side) {
        int n = 0;
        for (int i = 0; i < 6; ++i) n += council.Card(side, i).Unit() && council.Card(side, i).IsShown() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(shown(0), 5);
    EXPECT_FALSE(council.Card(0, 5).IsShown()) << "the sixth card is hidden";
    ASSERT_NE(council.ControlButton(kCouncilPlayerSupport), nullptr);
    EXPECT_TRUE(council.ControlButton(kCouncilPlayerSupport)->IsEnabled());
    ClickAndStep(council.ControlRect(kCouncilPlayerSupport));
    EXPECT_EQ(shown(0), 4);
    // The count alone could be right with the wrong units, so the army slot is checked too: 1 is
    // the reinforcement army.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(council.Card(0, i).Unit()->armySlot, 1);
    ClickAndStep(council.ControlRect(kCouncilPlayerMain));
    EXPECT_EQ(shown(0), 5);
    // The other side has no reinforcements: its toggle stays disabled.
    EXPECT_FALSE(council.ControlButton(kCouncilEnemySupport)->IsEnabled());
    // A card shows its leader's troops.
    EXPECT_EQ(council.Card(0, 0).TroopText(), FormatToString("%d", council.Card(0, 0).Unit()->troops));
    council.Close();
}

// Answers the question first with no, which must return to the council, and then with yes, which
// ends it. Two askings and a result of 0 together prove both paths.
TEST_F(CouncilSceneTest, CancelAsksItsQuestionAndOnYesTheBattleIsNotFought) {
    Show();
    S().practice = 1;
    S().practiceType = 0;
    // Built from the same request the council uses, so the recorded text can be compared without
    // repeating the wording here.
    const std::string question = RuleRequestText(*db, RuleRequest(kMsgCouncilCancel));
    // No, then yes.
    messages.answers = {0, 1};
    // Probe knows only the decide button among the standard ones, so the cancel button gets its
    // own short council. The practice words must be set already, because an ordinary council has
    // no cancel button.
    const VxRect cancel = [&] {
        CCouncilSceneManager probe(*db, Scene(), *setup);
        probe.Open();
        const VxRect r = probe.StandardButton(CVexorDialog::kCancel)->GetAbsoluteRect();
        probe.Close();
        return r;
    }();
    // The second click comes 400 ms after the first. By then the no has been taken and the council
    // is open again to receive it.
    widgets->ClickIn(200, Centre(cancel).x, Centre(cancel).y);
    widgets->ClickIn(600, Centre(cancel).x, Centre(cancel).y);
    // Both outputs start at -1, a value the council does not return here, so a later 0 or 1 shows
    // that it was really written.
    int32_t flag = -1, commentary = -1;
    // A result of 0 means the battle is not fought; a decided council returns 1. On the cancelled
    // path the plan in the set-up stays as it was.
    EXPECT_EQ(RunBattleCouncil(*db, Scene(), *setup, flag, commentary), 0);
    int asked = 0;
    for (const auto& e : messages.entries) asked += e.text == question ? 1 : 0;
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(setup->secretPlan[0], -1);
    EXPECT_EQ(flag, 0);
}

// The right click falls 200 ms before the click on decide. If it cancelled or asked something, the
// result would not be 1 or the message list would not be empty.
TEST_F(CouncilSceneTest, AnOrdinaryCouncilHasNoCancelAndARightClickAsksNothing) {
    ForceOfSide(0).SetState(ForceStateField::hisakuPoints, 500);
    Show();
    const VxRect decide = Probe(-1);
    widgets->ClickIn(200, 500, 300, 0, platform::MouseButton::Right);
    widgets->ClickIn(400, Centre(decide).x, Centre(decide).y);
    int32_t flag = -1, commentary = -1;
    EXPECT_EQ(RunBattleCouncil(*db, Scene(), *setup, flag, commentary), 1);
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_EQ(setup->secretPlan[0], 33) << "the decided plan is written into the set-up";
    EXPECT_EQ(commentary, 0);
}

TEST_F(CouncilSceneTest, ADecidedDefendersCouncilFadesToBlackWithinItsFrames) {
    setup->strategist[1] = -1;
    // The player takes side 1, the defender, which is the case that ends in a fade. The attacker's
    // counterpart below uses the default side and expects no fade at all.
    Show(10, 1);
    const VxRect decide = Probe(-1);
    widgets->ClickIn(200, Centre(decide).x, Centre(decide).y);
    int32_t flag = -1, commentary = -1;
    // Taken after the probe, so its frames are not counted. The limit below covers the wait for
    // the click and the fade with its closing frames.
    const uint32_t before = platform::NowMs();
    EXPECT_EQ(RunBattleCouncil(*db, Scene(), *setup, flag, commentary), 1);
    // Level 255 is fully black. The fade is left standing when the council returns, so that the
    // battle does not flash up before what follows it.
    EXPECT_EQ(Effect(kCouncilFadeEffect).Level(), 255);
    // Decide at 200 ms, then at most 62 frames of 16 ms and the two closing frames.
    EXPECT_LE(platform::NowMs() - before, 200u + 16u * (kCouncilFadeFrames + 6));
    // No deployment follows: the fade is undone before the battle shows.
    UndoCouncilFade();
    // The undoing needs frames to run down. Afterwards both the level and the nest count must be
    // 0: a count left above 0 would mean a fade begun without its matching end.
    widgets->Step(40);
    EXPECT_EQ(Effect(kCouncilFadeEffect).Level(), 0);
    EXPECT_EQ(Effect(kCouncilFadeEffect).NestCount(), 0);
}

// With the player on side 0 the council closes without touching the fade effect, so there is
// nothing for a caller to undo.
TEST_F(CouncilSceneTest, AnAttackersCouncilLeavesTheScreenClear) {
    Show();
    const VxRect decide = Probe(-1);
    widgets->ClickIn(200, Centre(decide).x, Centre(decide).y);
    int32_t flag = -1, commentary = -1;
    EXPECT_EQ(RunBattleCouncil(*db, Scene(), *setup, flag, commentary), 1);
    EXPECT_EQ(Effect(kCouncilFadeEffect).NestCount(), 0);
    EXPECT_EQ(Effect(kCouncilFadeEffect).Level(), 0);
}

// A right click or a press on the map, or Escape, ends the look with the cancel sound; the
// council is back and is decided, and the battle's clock has not moved.
TEST_F(CouncilSceneTest, LookingOverTheBattlefieldLeavesTheBattleWhereItWas) {
    Show();
    // Taken before the probes and the three rounds. Every round compares with this same value, so
    // a tick lost in an earlier round would show up as well.
    const int32_t ticks = S().tickCount;
    // Both places are found once and reused. The council is laid out the same way in each round.
    const VxRect view = Probe(kCouncilView);
    const VxRect decide = Probe(-1);
    enum class End { RightClick, Press, Escape };
    // The three endings run on one battle, one after the other. In each round the look opens at
    // 200 ms, is ended at 1500 ms and the council is decided at 2000 ms, all queued before the
    // council starts.
    for (const End end : {End::RightClick, End::Press, End::Escape}) {
        SCOPED_TRACE(static_cast<int>(end));
        const uint32_t start = platform::NowMs();
        // Cleared per round, because a cancel sound left over from the round before would satisfy
        // the check at the end.
        widgets->ClearSounds();
        widgets->ClickIn(200, Centre(view).x, Centre(view).y);
        if (end == End::Escape) widgets->KeyIn(1500, platform::vk::Escape);
        else widgets->ClickIn(1500, 500, 300, 0, end == End::Press ? platform::MouseButton::Left : platform::MouseButton::Right);
        widgets->ClickIn(2000, Centre(decide).x, Centre(decide).y);
        int32_t flag = -1, commentary = -1;
        EXPECT_EQ(RunBattleCouncil(*db, Scene(), *setup, flag, commentary), 1);
        EXPECT_EQ(S().tickCount, ticks);
        // The click on decide was due 2000 ms after the start, so the council cannot have returned
        // earlier unless something else ended it.
        EXPECT_GE(platform::NowMs() - start, 2000u) << "the look ran its frames";
        const std::vector<int> sounds = widgets->Sounds();
        EXPECT_NE(std::find(sounds.begin(), sounds.end(), kSoundCancel), sounds.end()) << "the look closed with the cancel sound";
    }
}

// Accepts null and answers false, so a button that was not made counts as not usable. Both flags
// are needed: a view can be shown without taking input.
bool ShownWithInput(const CView* v) { return v && v->HasFlag(kViewShown) && v->HasFlag(kViewInput); }
// The rectangle must have an area and lie fully on the display. On a width of 1024, x 1000 with w
// 24 just fits, and with w 25 it does not.
bool OnDisplay(const VxRect& r, int32_t w, int32_t h) { return r.w > 0 && r.h > 0 && r.x >= 0 && r.y >= 0 && r.x + r.w <= w && r.y + r.h <= h; }

// "確認" opens the mini map as the check's pop-up over the battle's own view: the council
// hides, the pop-up shows its zoom and "戻る" buttons (not the battle's action and function
// buttons), its zoom button zooms the battle map, and "戻る" brings the council back.
TEST_F(CouncilSceneTest, TheCheckLooksThroughTheMiniMapPopupWhoseZoomAndBackWork) {
    // Runs the whole check on a large and a small display, with a fresh battle for each size. The
    // size is set before Show, and Close at the end makes room for the next screen.
    for (const std::pair<int32_t, int32_t>& size : {std::pair{1920, 1200}, std::pair{1024, 576}}) {
        const int32_t w = size.first, h = size.second;  // (named, so that the frame script can take them)
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        screenW = w;
        screenH = h;
        Show();
        screen::BattleWindowSet* windows = screen->InstalledWindows();
        ASSERT_NE(windows, nullptr);
        screen::CBtlMiniMapWindow* mini = windows->MiniMapWindow();
        ASSERT_NE(mini, nullptr);
        // The window serves both as the docked map and as the pop-up, so its state before the
        // check is kept to see that it is put back.
        const bool dockedBefore = mini->HasFlag(kViewShown);
        ASSERT_TRUE(screen->Overlay().IsCreated());
        // One frame settles the sight overlay's visibility before it is read.
        harness->Frame();
        const bool overlayBefore = screen->Overlay().IsVisible();
        const int32_t zoom = harness->View().zoom;
        const VxRect view = Probe(kCouncilView);
        const VxRect decide = Probe(-1);
        widgets->ClickIn(200, Centre(view).x, Centre(view).y);
        // The phase walks through the check while RunBattleCouncil runs the frames: 0 waits for
        // the check to open, 1 for the zoom to change, 2 for the check to end, and 3 means the
        // click on decide is queued. Findings go into the flags and are tested after the council
        // returns, so a final phase below 3 tells which step was not reached.
        int phase = 0;
        bool popup = false, modal = false, controls = false, battleButtons = true, zoomed = false, otherZoom = false;
        bool back = false, councilBack = false, overlayInCheck = true;
        // The script is called from the frames of the council's own loop. It captures the locals
        // above by reference; being declared after them, it is destroyed before them.
        const FrameScript script([&] {
            const CView* zoomIn = mini->ButtonAt(screen::kMiniPopupZoomIn);
            const CView* zoomOut = mini->ButtonAt(screen::kMiniPopupZoomOut);
            const CView* backButton = mini->ButtonAt(screen::kMiniBack);
            if (phase == 0 && windows->InBattlefieldCheck()) {
                popup = mini->Popup() && mini->HasFlag(kViewShown) && OnDisplay(mini->GetAbsoluteRect(), w, h);
                modal = GetDisplayManager()->ModalView() == windows->SceneView();
                // One of the two zoom buttons is shown at a time, depending on the zoom. At zoom 0
                // that is the zoom-out button, otherwise the zoom-in button, and that one is
                // clicked.
                const CView* shownZoom = zoom == 0 ? zoomOut : zoomIn;
                controls = ShownWithInput(shownZoom) && ShownWithInput(backButton) && OnDisplay(backButton->GetAbsoluteRect(), w, h);
                battleButtons = ShownWithInput(mini->ButtonAt(screen::kMiniAction)) || ShownWithInput(mini->ButtonAt(screen::kMiniFunction));
                if (controls) widgets->ClickIn(16, Centre(shownZoom->GetAbsoluteRect()).x, Centre(shownZoom->GetAbsoluteRect()).y);
                phase = 1;
            } else if (phase == 1 && harness->View().zoom != zoom) {
                zoomed = windows->IsBattlefieldViewRunning();
                overlayInCheck = screen->Overlay().IsVisible();
                otherZoom = ShownWithInput(zoom == 0 ? zoomIn : zoomOut);
                widgets->ClickIn(16, Centre(backButton->GetAbsoluteRect()).x, Centre(backButton->GetAbsoluteRect()).y);
                phase = 2;
            } else if (phase == 2 && !windows->InBattlefieldCheck()) {
                back = !mini->Popup();
                // While the check runs, the battle's own view is the modal one. Any other modal
                // view after it means that the council has its input back.
                councilBack = GetDisplayManager()->ModalView() != windows->SceneView();
                widgets->ClickIn(100, Centre(decide).x, Centre(decide).y);
                phase = 3;
            }
        });
        int32_t flag = -1, commentary = -1;
        EXPECT_EQ(RunBattleCouncil(*db, Scene(), *setup, flag, commentary), 1);
        EXPECT_EQ(phase, 3) << "the check opened, zoomed and was left";
        EXPECT_TRUE(popup) << "the mini map shows as the pop-up on the display";
        EXPECT_TRUE(modal) << "the battle's own view takes the check's input";
        EXPECT_TRUE(controls) << "its zoom and back buttons take clicks";
        EXPECT_FALSE(battleButtons) << "no skip or function buttons in the check";
        EXPECT_TRUE(zoomed) << "the zoom keeps the check running";
        EXPECT_TRUE(otherZoom) << "the other zoom button shows after a zoom";
        EXPECT_TRUE(back) << "back closes the pop-up";
        EXPECT_TRUE(councilBack) << "the council takes the input again";
        EXPECT_NE(harness->View().zoom, zoom) << "the battle map stays zoomed as the player left it";
        EXPECT_FALSE(mini->Popup());
        EXPECT_EQ(mini->HasFlag(kViewShown), dockedBefore) << "the docked mini map as before the check";
        EXPECT_TRUE(overlayBefore) << "the sight overlay over the map";
        EXPECT_FALSE(overlayInCheck) << "the field is looked over without it";
        // The overlay is not restored by leaving the check. It returns when the battle runs a
        // frame, so one is run before asking.
        harness->Frame();
        EXPECT_TRUE(screen->Overlay().IsVisible()) << "it comes back with the battle's next frame";
        Close();
    }
}

// What the battle holds after a council: its command log, its state hash and the words the
// scene's keys would change.
struct BattleAfterCouncil {
    // A snapshot to compare two councils by. The defaulted comparison takes in the members, so a
    // field added here is compared without further code.
    uint64_t hash = 0;
    std::vector<int32_t> log;
    int32_t paused = 0, speed = 0, ticks = 0;
    bool selected = false;
    bool operator==(const BattleAfterCouncil&) const = default;
};

// Presses, keys and the wheel on the map, and clicks on the other battle windows, during the
// check reach nothing of the battle: the battle after a council with a check is the battle
// after one without.
TEST_F(CouncilSceneTest, NothingOnTheMapDuringTheCheckReachesTheBattle) {
    // Runs one council without a check as the reference, then one with a check full of input, on
    // the same battle. What deciding a council writes is already in the first snapshot, so a
    // difference can only come from the check.
    Show();
    screen::BattleWindowSet* windows = screen->InstalledWindows();
    ASSERT_NE(windows, nullptr);
    ASSERT_NE(windows->MiniMapWindow(), nullptr);
    // The player's units where a press on the map picks them.
    std::vector<VxPoint> own;
    // Lays the active units out in two rows for the picker, 30 pixels apart: slot 3 stands at
    // (130, 200) and slot 17 at (70, 450). The player's units are noted at y 200, the row of the
    // slots below 16.
    for (int32_t slot = 0; slot < 32; ++slot)
        if (const CUnitFormation* u = harness->Units().GetActiveUnit(slot)) {
            picker.units[slot] = {40 + 30 * (slot % 16), slot < 16 ? 200 : 450};
            if (u->side == 0) own.push_back({40 + 30 * (slot % 16), 200});
        }
    ASSERT_FALSE(own.empty());
    const VxRect view = Probe(kCouncilView);
    const VxRect decide = Probe(-1);
    // Takes the snapshot of the battle as it is now. It is called once for the reference and again
    // after the second council.
    auto after = [&] {
        BattleAfterCouncil a;
        a.hash = Scene().StateHash();
        const CommandRecording r = harness->Record();
        for (const auto& logs : r.logs)
            for (const auto& row : logs) {
                // The length of a row goes in before its commands. Without it, a command moved
                // from one row to the next could give the same flat list.
                a.log.push_back(static_cast<int32_t>(row.size()));
                for (const BattleCommand& c : row) a.log.insert(a.log.end(), {c.kind, c.frame, c.args[0], c.args[1], c.args[2]});
            }
        a.paused = S().paused;
        a.speed = S().speedShift;
        a.ticks = S().tickCount;
        // Either no selection object or one with an empty list counts as nothing selected.
        const BtlNode* n = harness->Units().GetSelection() ? harness->Units().GetSelection()->Head() : nullptr;
        a.selected = n != nullptr;
        return a;
    };
    int32_t flag = -1, commentary = -1;
    // Without a check.
    widgets->ClickIn(200, Centre(decide).x, Centre(decide).y);
    ASSERT_EQ(RunBattleCouncil(*db, Scene(), *setup, flag, commentary), 1);
    const BattleAfterCouncil without = after();
    // With one: the battle's keys, the wheel, then in one frame a press on a unit, a box
    // dragged round the units and a right click on the map.
    namespace vk = platform::vk;
    widgets->ClickIn(200, Centre(view).x, Centre(view).y);
    int phase = 0;
    bool keptRunning = false, endedByMap = false;
    int waited = 0;
    const FrameScript script([&] {
        // Input is queued from inside the check, once it is really running. Queued beforehand, the
        // keys could reach the council instead of the battlefield.
        if (phase == 0 && windows->IsBattlefieldViewRunning()) {
            for (const uint32_t key : {vk::Space, vk::Add, vk::Add, vk::Key0 + 1, vk::Return, vk::Tab, vk::Subtract})
                widgets->KeyIn(16, key);
            platform::Event wheel = CouncilWidgets::MouseEvent(platform::EventType::Wheel, own[0].x, own[0].y);
            // -120 is one notch of the wheel turned towards the user.
            wheel.wheelDelta = -120;
            widgets->InjectIn(16, wheel);
            phase = 1;
        } else if (phase == 1) {
            // Read before any press on the map is queued, so it tells about the keys and the wheel
            // alone.
            keptRunning = windows->IsBattlefieldViewRunning();
            const VxPoint a = own.front(), b = own.back();
            // The totals window's faster and pause buttons.
            for (const int b : {screen::CBtlTotalInfoWindow::kFaster, screen::CBtlTotalInfoWindow::kPause})
                if (const CView* button = windows->Totals().ButtonAt(b); button && button->IsShown())
                    widgets->ClickIn(16, Centre(button->GetAbsoluteRect()).x, Centre(button->GetAbsoluteRect()).y);
            widgets->ClickIn(16, a.x, a.y);
            // The box runs from 20 pixels up and left of the first unit to 20 pixels down and
            // right of the last, so it encloses the player's whole row. If the drag reached the
            // battle, these units would be selected.
            widgets->MoveIn(16, a.x - 20, a.y - 20);
            widgets->InjectIn(16, CouncilWidgets::MouseEvent(platform::EventType::MouseDown, a.x - 20, a.y - 20));
            widgets->MoveIn(16, b.x + 20, b.y + 20);
            widgets->InjectIn(16, CouncilWidgets::MouseEvent(platform::EventType::MouseUp, b.x + 20, b.y + 20));
            widgets->ClickIn(16, b.x, b.y + 100, 0, platform::MouseButton::Right);
            // Four frames give the queued presses time to be handled before the result is read.
            phase = 2;
        } else if (phase == 2 && ++waited == 4) {
            // A press on the map has ended the check; if it had not, "戻る" ends it.
            endedByMap = !windows->InBattlefieldCheck();
            // The fallback keeps a failure readable: the check is closed with its button, the
            // council can still be decided, and the test reports endedByMap instead of waiting for
            // a council that never ends.
            if (!endedByMap) {
                const VxRect back = windows->MiniMapWindow()->ButtonAt(screen::kMiniBack)->GetAbsoluteRect();
                widgets->ClickIn(16, Centre(back).x, Centre(back).y);
            }
            phase = 3;
        } else if (phase == 3 && !windows->InBattlefieldCheck()) {
            widgets->ClickIn(100, Centre(decide).x, Centre(decide).y);
            phase = 4;
        }
    });
    ASSERT_EQ(RunBattleCouncil(*db, Scene(), *setup, flag, commentary), 1);
    EXPECT_EQ(phase, 4);
    EXPECT_TRUE(endedByMap) << "a press on the map ends the check";
    EXPECT_TRUE(keptRunning) << "keys and the wheel do not end the check";
    EXPECT_TRUE(after() == without) << "the battle is as after a council without a check";
    EXPECT_FALSE(after().selected);
}

// A right click on the pop-up's picture during the check closes the pop-up and sends the
// player's selected units to that place of the battlefield: the battle's command log holds
// their order after the council.
TEST_F(CouncilSceneTest, ARightClickOnTheChecksPictureEndsTheCheckAndSendsTheSelectedUnits) {
    Show();
    screen::BattleWindowSet* windows = screen->InstalledWindows();
    ASSERT_NE(windows, nullptr);
    screen::CBtlMiniMapWindow* mini = windows->MiniMapWindow();
    ASSERT_NE(mini, nullptr);
    const auto commands = [&] {
        int32_t n = 0;
        for (const auto& logs : harness->Record().logs)
            for (const auto& row : logs) n += static_cast<int32_t>(row.size());
        return n;
    };
    // One of the player's units selected.
    CUnitFormation* own = nullptr;
    // Takes the first active unit of side 0; the loop stops as soon as one is found.
    for (int32_t slot = 0; slot < 32 && !own; ++slot)
        if (CUnitFormation* u = harness->Units().GetActiveUnit(slot); u && u->side == 0) own = u;
    ASSERT_NE(own, nullptr);
    // The flag is set directly on the unit, so the test depends on no click for the selection.
    own->displayFlags |= kDisplaySelected;
    const int32_t before = commands();
    const VxRect view = Probe(kCouncilView);
    const VxRect decide = Probe(-1);
    widgets->ClickIn(200, Centre(view).x, Centre(view).y);
    int phase = 0;
    bool checked = false, ended = false;
    const FrameScript script([&] {
        if (phase == 0 && windows->IsBattlefieldViewRunning()) {
            checked = true;
            // kPictureRect is relative to the window, so the window's position is added. The point
            // lies at half the width and a third of the height, well inside the picture. It is
            // read during the check, when the window stands at its pop-up place.
            const VxPoint at = mini->GetAbsolutePosition();
            const VxRect r = screen::CBtlMiniMapWindow::kPictureRect;
            widgets->ClickIn(16, at.x + r.x + r.w / 2, at.y + r.y + r.h / 3, 0, platform::MouseButton::Right);
            phase = 1;
        } else if (phase == 1 && !windows->InBattlefieldCheck()) {
            // Leaving the check and closing the pop-up are two states; the second is noted in the
            // first frame in which the first is seen.
            ended = !mini->Popup();
            widgets->ClickIn(100, Centre(decide).x, Centre(decide).y);
            phase = 2;
        }
    });
    int32_t flag = -1, commentary = -1;
    ASSERT_EQ(RunBattleCouncil(*db, Scene(), *setup, flag, commentary), 1);
    EXPECT_EQ(phase, 2);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(ended) << "the right click closed the pop-up";
    EXPECT_GT(commands(), before) << "the selected unit was sent";
}

TEST_F(CouncilSceneTest, TheProgramsScenesTakeTheDecidedPlanIntoTheBattle) {
    ForceOfSide(0).SetState(ForceStateField::hisakuPoints, 500);
    // A set-up of the shown battle with the council of the program's scenes.
    MakeScreen();
    // The object the program itself uses to run its scenes. Given to the harness in the options,
    // it makes the start of the battle open the council, so MakeScreen is called here without
    // Show.
    CCouncilScenes scenes(*db);
    HarnessOptions o;
    o.quick = 0;
    o.firstRulerSlot = 0;
    o.scenes = &scenes;
    // Decide where an ordinary council puts its decide button (the dialog is centred).
    widgets->ClickIn(300, 512 - 1, 0);  // a click outside every control first
    const VxRect decide = [&] {
        // The same record on a battle without a council gives the place.
        HarnessOptions plain = o;
        plain.scenes = nullptr;
        EXPECT_EQ(harness->Start(*setup, plain), 1);
        const VxRect r = Probe(-1);
        harness->Release();
        return r;
    }();
    // Queued before Start, because Start runs the council and returns only after it has been
    // decided.
    widgets->ClickIn(400, Centre(decide).x, Centre(decide).y);
    ASSERT_EQ(harness->Start(*setup, o), 1);
    // The plan is looked for in two places: the set-up, where the council writes it, and the
    // battle's state, which was made from the set-up afterwards.
    EXPECT_EQ(setup->secretPlan[0], 33);
    EXPECT_EQ(S().secretPlan[0], 33);
    EXPECT_EQ(S().guidance, 0);
}

TEST_F(CouncilSceneTest, APracticeCouncilsCommentaryBoxIsSavedAndReachesTheBattle) {
    Show();
    S().practice = 1;
    S().practiceType = 1;
    const int32_t saved = GetCommentarySetting();
    // A full copy of the program's system record, put back at the end together with the setting.
    // Both outlive the test, and later tests would otherwise start from the values left here.
    const SystemRecord record = GetGame().Record();
    SetCommentarySetting(0);
    // The box exists in practice councils alone, so the probe follows the practice words.
    const VxRect box = Probe(kCouncilCommentaryBox);
    ASSERT_GT(box.w, 0) << "the box stands in a practice council";
    const VxRect decide = Probe(-1);
    widgets->ClickIn(200, Centre(box).x, Centre(box).y);
    widgets->ClickIn(500, Centre(decide).x, Centre(decide).y);
    int32_t flag = -1, commentary = -1;
    EXPECT_EQ(RunBattleCouncil(*db, Scene(), *setup, flag, commentary), 1);
    EXPECT_EQ(commentary, 1) << "the box was checked";
    EXPECT_EQ(GetCommentarySetting(), 1) << "the setting is kept";
    EXPECT_EQ(setup->secretPlan[0], 12) << "practice 1's plan";
    // Unchecked again: no commentary.
    widgets->ClickIn(200, Centre(box).x, Centre(box).y);
    widgets->ClickIn(500, Centre(decide).x, Centre(decide).y);
    // The second council opens with the box as the setting left it, checked. One click therefore
    // turns it off, where the same click turned it on before.
    EXPECT_EQ(RunBattleCouncil(*db, Scene(), *setup, flag, commentary), 1);
    EXPECT_EQ(commentary, 0);
    EXPECT_EQ(GetCommentarySetting(), 0);
    GetGame().Record() = record;
    SetCommentarySetting(saved);
}

// ---- practice commentary ----
// The program's commentary installed in the council's seam for one test.
class CommentaryScope {
public:
    // The setter returns the commentary installed before, which is kept for the destructor.
    // commentary_ is declared first, so it is already built when its address is handed over.
    CommentaryScope() : previous_(SetCouncilCommentary(&commentary_)) {}
    // The body of a destructor runs before the members go, so the seam points elsewhere again
    // before commentary_ is destroyed.
    ~CommentaryScope() { SetCouncilCommentary(previous_); }

private:
    PracticeCommentary commentary_;
    ICouncilCommentary* previous_;
};

// The rule messages the service was given, as (message text, speaker id).
std::vector<std::pair<std::string, int32_t>> RuleLines(const CRecordingMessageService& m) {
    // Keeps the order in which the lines were said and drops entries of other kinds. A line
    // without a speaker gets -1, so a missing officer shows up in the comparison.
    std::vector<std::pair<std::string, int32_t>> out;
    for (const auto& e : m.entries)
        if (e.kind == CRecordingMessageService::Kind::Rule) out.emplace_back(e.text, e.officer ? e.officer->GetId() : -1);
    return out;
}

// Adds to the council fixture what the spoken advice needs: a player's force, the sample texts, a
// cleared mark and the real commentary. Its tests decide councils and compare the recorded rule
// messages.
class FirstBattleAdviceTest : public CouncilSceneTest {
protected:
    void SetUp() override {
        CouncilSceneTest::SetUp();
        // Copied before the option below is changed, so TearDown can restore the record as it was
        // found.
        record_ = GetGame().Record();
        // 0 turns the advice on; the test of the switched-off setting uses 1.
        SetSystemOption(SysOption::StrategyAdvice, 0);
        ForceOfSide(0).SetState(ForceStateField::hisakuPoints, 500);
        // Side 0's force is the player's: its ruler's district gives the adviser.
        ForceOfSide(0).Set(ForceField::isPlayer, 1);
        // The sample texts of the practice battles.
        std::map<uint32_t, std::string> texts;
        std::string why;
        ASSERT_TRUE(samplemessages::Compile("practice.txt", texts, &why)) << why;
        ASSERT_TRUE(samplemessages::Install(texts));
        // The advice is not given yet in this game.
        flags_ = db->GetProgress(ProgressField::flagBits);
        // Clears bit 0 and leaves the other bits alone: 5 becomes 4, and 4 stays 4. The old word
        // is kept, since the saving test clears the bit a second time from it.
        db->SetProgress(ProgressField::flagBits, flags_ & ~1);
    }
    void TearDown() override {
        GetGame().Record() = record_;
        ShutdownMessageStore();
        CouncilSceneTest::TearDown();
    }
    // One council, decided by a click on its decide button.
    void Decide() {
        // The place is probed anew on each call, so the helper also serves practice councils and
        // battles started again, as long as the state was set before.
        const VxRect decide = Probe(-1);
        widgets->ClickIn(300, Centre(decide).x, Centre(decide).y);
        int32_t flag = -1, commentary = -1;
        ASSERT_EQ(RunBattleCouncil(*db, Scene(), *setup, flag, commentary), 1);
    }
    std::string Advice() {
        // Builds the expected text from the adviser in tag 0 and the advised officer in tag 1.
        // Both are read from the battle state, so it is called after a council has chosen them.
        RuleRequest r(kFirstBattleAdviceMessage);
        r.Tag(RecordKind::Person, S().hintAdviser, 0).Tag(RecordKind::Person, S().hintAdvised, 1);
        return RuleRequestText(*db, r);
    }
    SystemRecord record_;
    int32_t flags_ = 0;
    // As a member it is installed before SetUp and removed after TearDown, so the councils of a
    // test all speak through the program's commentary.
    CommentaryScope commentary_;
};

TEST_F(FirstBattleAdviceTest, TheFirstWarCouncilGivesTheAdviceOnceAndTheMarkIsSavedWithTheGame) {
    Show();
    ASSERT_EQ(S().firstBattleAdvice, 1) << "a shown ordinary battle the ruler leads";
    Decide();
    ASSERT_GE(S().hintAdviser, 0) << "the ruler's district gives an adviser";
    EXPECT_EQ(S().hintAdvised, setup->leader[0]);
    // The whole list is compared: exactly one line, with this text and said by this adviser. A
    // second line would fail as well.
    EXPECT_EQ(RuleLines(messages), (std::vector<std::pair<std::string, int32_t>>{{Advice(), S().hintAdviser}}));
    EXPECT_FALSE(Advice().empty()) << "the sample messages hold the advice";
    EXPECT_EQ(db->TestFlagBit(kFirstBattleAdviceFlag), 1);
    // A second council of the same game says nothing more.
    messages.entries.clear();
    // The mark set by the first council is what silences this one; the battle is still the same
    // and its own flag was not cleared.
    Decide();
    EXPECT_TRUE(RuleLines(messages).empty());
    // The mark travels with the saved game.
    CWorldFolders folders;
    ASSERT_TRUE(folders.Ok());
    {
        CSaveDataFile file;
        ASSERT_TRUE(CreateSaveFile("SaveDat_05.VXR", file));
        // The result is held back so that the file is finished even when writing a block failed.
        // The assertion then asks for both.
        const bool blocks = db->SaveGameData(file);
        ASSERT_TRUE(FinishSaveFile(file) && blocks);
    }
    // The bit is cleared in memory after saving, so that finding it set later can only be due to
    // the loading.
    db->SetProgress(ProgressField::flagBits, flags_ & ~1);
    ASSERT_EQ(db->TestFlagBit(kFirstBattleAdviceFlag), 0);
    {
        CSaveDataFile file;
        ASSERT_TRUE(OpenSaveFile(file, "SaveDat_05.VXR"));
        EXPECT_EQ(db->LoadGameData(file), LoadResult::Ok);
        CloseSaveFile(file);
    }
    EXPECT_EQ(db->TestFlagBit(kFirstBattleAdviceFlag), 1) << "loaded back with the game";
}

// The mark does not depend on the words being said. With the setting off the council is silent but
// still uses up the first battle's advice.
TEST_F(FirstBattleAdviceTest, WithTheAdviceSettingOffNothingIsSaidButTheMarkIsSet) {
    SetSystemOption(SysOption::StrategyAdvice, 1);
    Show();
    Decide();
    EXPECT_TRUE(RuleLines(messages).empty());
    EXPECT_EQ(db->TestFlagBit(kFirstBattleAdviceFlag), 1);
}

TEST_F(FirstBattleAdviceTest, APracticeOrQuickBattleIsNoFirstBattle) {
    Show();
    S().practice = 1;
    S().practiceType = 0;
    // With the commentary off the practice council has nothing of its own to say, so an empty list
    // speaks for the advice alone.
    SetCommentarySetting(0);
    Decide();
    EXPECT_TRUE(RuleLines(messages).empty());
    EXPECT_EQ(db->TestFlagBit(kFirstBattleAdviceFlag), 0) << "a practice battle leaves the mark alone";
    Close();
    // Quick: no council and no advice flag.
    MakeScreen();
    HarnessOptions o;
    // Started through the options directly because Show asks for a shown battle. The advice flag
    // is read right after the start, without any council.
    o.quick = 1;
    o.firstRulerSlot = 0;
    ASSERT_EQ(harness->Start(*setup, o), 1);
    EXPECT_EQ(S().firstBattleAdvice, 0);
}

// The practice council's commentary: the course's three lines by the adviser, to
// the advised officer, while the box is checked; nothing unchecked.
TEST_F(FirstBattleAdviceTest, APracticeCouncilSaysItsCoursesThreeLinesWithTheBoxChecked) {
    struct Case {
        int32_t course;
        int32_t commentary;
        std::size_t lines;
    };
    // Courses 0 to 2 with the box on, then course 1 again with it off. The last case differs from
    // the second in the setting alone, so its silence comes from the box.
    for (const Case c : {Case{0, 1, 3}, Case{1, 1, 3}, Case{2, 1, 3}, Case{1, 0, 0}}) {
        SCOPED_TRACE(c.course);
        Show();
        S().practice = 1;
        S().practiceType = c.course;
        SetCommentarySetting(c.commentary);
        // The recorder lives as long as the fixture, so lines from the round before are removed
        // first.
        messages.entries.clear();
        Decide();
        const auto lines = RuleLines(messages);
        // A fatal check, since the loop below walks the ids by the number of lines said. In the
        // unchecked case there are none and the loop does not run.
        ASSERT_EQ(lines.size(), c.lines);
        const std::span<const int32_t> ids = CourseCommentaryLines(c.course);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            RuleRequest r(ids[i]);
            r.Tag(RecordKind::Person, S().hintAdviser, 0).Tag(RecordKind::Person, S().hintAdvised, 1);
            EXPECT_EQ(lines[i].first, RuleRequestText(*db, r)) << i;
            EXPECT_FALSE(lines[i].first.empty()) << "the sample messages hold line " << ids[i];
            EXPECT_EQ(lines[i].second, S().hintAdviser);
        }
        Close();
    }
    // Checked once after the four councils: none of these practice battles set the mark of the
    // first battle.
    EXPECT_EQ(db->TestFlagBit(kFirstBattleAdviceFlag), 0);
}

// The defending course's deployment: four lines said in turn by the adviser and
// the advised officer, the dragging player's where a line has one; no other
// course and no war battle says them.
TEST_F(FirstBattleAdviceTest, TheDefendingCoursesDeploymentSaysItsFourLinesInTurn) {
    struct Case {
        int32_t practice, course, drag;
        std::vector<int32_t> ids;
    };
    // With the drag word on, the first, third and fourth lines change to 6870, 6873 and 6875,
    // while 6871 serves both ways. The last two cases each miss one condition, the course or the
    // practice, and expect silence.
    const Case cases[] = {
        {1, 2, 0, {6869, 6871, 6872, 6874}},
        {1, 2, 1, {6870, 6871, 6873, 6875}},
        {1, 1, 0, {}},
        {0, 2, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "practice " << c.practice << " course " << c.course << " drag " << c.drag);
        Show();
        S().practice = c.practice;
        S().practiceType = c.course;
        S().dragScroll = c.drag;
        // Cleared after the start, so that valid ids afterwards show that the commentary chose the
        // two officers itself.
        S().hintAdviser = -1;  // chosen when the words are said
        S().hintAdvised = -1;
        messages.entries.clear();
        // Called directly through the seam, without a deployment screen, so the test depends on
        // the battle state alone.
        GetCouncilCommentary().ShowDeploymentCommentary(Scene());
        const auto lines = RuleLines(messages);
        ASSERT_EQ(lines.size(), c.ids.size());
        if (!c.ids.empty()) {
            ASSERT_GE(S().hintAdviser, 0);
            EXPECT_EQ(S().hintAdvised, setup->leader[0]);
        }
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const int32_t speaker = i % 2 == 0 ? S().hintAdviser : S().hintAdvised;
            const int32_t listener = i % 2 == 0 ? S().hintAdvised : S().hintAdviser;
            RuleRequest r(c.ids[i]);
            r.Tag(RecordKind::Person, speaker, 0).Tag(RecordKind::Person, listener, 1);
            EXPECT_EQ(lines[i].first, RuleRequestText(*db, r)) << i;
            EXPECT_FALSE(lines[i].first.empty()) << "the sample messages hold line " << c.ids[i];
            EXPECT_EQ(lines[i].second, speaker) << i;
        }
        Close();
    }
}
// ---- end of practice commentary ----

}  // namespace

namespace {

// The pixel of a surface at (x, y).
uint32_t PixelOf(const CVexorSurface& s, int32_t x, int32_t y) {
    // The pitch counts pixels here and not bytes, because it indexes the pixel array directly.
    // With a pitch of 200, the point (2, 100) is element 20002. The caller has to stay inside the
    // surface.
    return s.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(s.pitch) + static_cast<std::size_t>(x)];
}

TEST_F(CouncilSceneTest, TheCardsShowTheirLeadersPortraitAndTheTroopIconOfTheirKind) {
    // Two units of other troop classes than the rest.
    setup->entries[0].troopClass = 1;
    setup->entries[1].troopClass = 5;
    Show();
    CCouncilSceneManager council(*db, Scene(), *setup);
    council.Open();
    int checked = 0;
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 6; ++i) {
            const CCouncilPersonView& card = council.Card(side, i);
            // Cards without a unit have no portrait or icon to compare and are passed over. The
            // count at the end makes sure that not all of them were.
            if (!card.Unit()) continue;
            const CUnitFormation& u = *card.Unit();
            const CPerson* leader = db->GetPersonElement().GetPerson(static_cast<uint32_t>(u.entry->officer));
            ASSERT_NE(card.Portrait(), nullptr);
            EXPECT_EQ(card.Portrait()->ItemObject(), leader) << side << " " << i;
            EXPECT_TRUE(card.Portrait()->IsShown());
            // The face is drawn into the portrait's look.
            const CVexorSurface* look = card.Portrait()->StateImage(card.Portrait()->LastState());
            ASSERT_NE(look, nullptr);
            // The top byte is the alpha. A value other than 0 in the middle means that something
            // was drawn there.
            EXPECT_NE(PixelOf(*look, look->width / 2, look->height / 2) >> 24, 0u);
            EXPECT_NE(card.Portrait()->LastFace(), nullptr);
            // The icon is the sheet's cell of the unit's troop class in its colour row.
            const screen::TroopIconCell cell =
                screen::GetTroopIconCell(true, screen::CardColourOf(u, S()), u.entry->troopClass);
            // The sheet may lie somewhere inside a larger surface, so its own offset is added to
            // the cell's place when the pixels are compared.
            VxRect sheetRect{};
            const CVexorSurface* sheet = GetImageSurface(cell.image, &sheetRect);
            const CVexorSurface* icon = card.TroopIcon().OwnSurface();
            ASSERT_NE(sheet, nullptr);
            ASSERT_NE(icon, nullptr);
            int same = 0;
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x)
                    same += PixelOf(*icon, x, y) ==
                                    PixelOf(*sheet, sheetRect.x + cell.cell.x + x, sheetRect.y + cell.cell.y + y)
                                ? 1
                                : 0;
            // 400 is the full 20 x 20 cell, so one differing pixel is enough to fail.
            EXPECT_EQ(same, 400) << side << " " << i;
            ++checked;
        }
    EXPECT_GE(checked, 4);
    // Classes 1 and 5 have icons of their own.
    const CVexorSurface* a = council.Card(0, 0).TroopIcon().OwnSurface();
    const CVexorSurface* b = council.Card(0, 1).TroopIcon().OwnSurface();
    int differ = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) differ += PixelOf(*a, x, y) != PixelOf(*b, x, y) ? 1 : 0;
    EXPECT_GT(differ, 0);
    // Hiding the council hides the portraits with the cards.
    council.Show(false);
    EXPECT_FALSE(council.Card(0, 0).Portrait()->IsShown());
    council.Close();
}

// One strategist is given the marker's skill and the other has it removed, so both label styles
// appear in a single council. The second part empties side 1.
TEST_F(CouncilSceneTest, TheStrategistsShowTheirPortraitsAndTheMarkerOfTheirSkill) {
    setup->strategist[1] = war.mainUnits.back();
    Person(strategist).SetSkill(kCouncilMarkerSkill, 1);
    Person(setup->strategist[1]).SetSkill(kCouncilMarkerSkill, 0);
    Show();
    {
        CCouncilSceneManager council(*db, Scene(), *setup);
        council.Open();
        ASSERT_NE(council.Strategist(0), nullptr);
        ASSERT_NE(council.Strategist(1), nullptr);
        EXPECT_EQ(council.Strategist(0)->Officer(), &Person(strategist));
        EXPECT_EQ(council.Strategist(1)->Officer(), &Person(setup->strategist[1]));
        EXPECT_EQ(council.Strategist(0)->GetAbsoluteRect().w, CStrategistView::kWidth);
        EXPECT_NE(council.Strategist(0)->LastFace(), nullptr) << "his face is drawn";
        EXPECT_TRUE(council.Strategist(0)->IsShown());
        // The whole width of his face picture is scaled into the portrait, not a corner of it.
        FacePicture face;
        // The picture's own rectangle is the measure: the portrait must take the full width of it,
        // while its height may be cut.
        ASSERT_TRUE(LoadFacePicture(Person(strategist).Get(PersonField::face), 1, &face));
        PictureSize size;
        council.Strategist(0)->GetPictureSize(&size);
        EXPECT_EQ(size.width, face.rect.w);
        EXPECT_LE(size.height, face.rect.h);
        ASSERT_NE(council.SkillMarker(0), nullptr);
        ASSERT_NE(council.SkillMarker(1), nullptr);
        const CSkill* skill = db->GetSkillElement().GetSkill(kCouncilMarkerSkill);
        EXPECT_EQ(std::string(council.SkillMarker(0)->Label().Text()), std::string(skill->GetText(SkillField::name)));
        EXPECT_EQ(council.SkillMarker(0)->Label().TextStyle(), kCouncilMarkerHasStyle);
        EXPECT_EQ(council.SkillMarker(1)->Label().TextStyle(), kCouncilMarkerLacksStyle);
        council.Close();
    }
    // No strategist on the other side: an empty portrait without input.
    setup->strategist[1] = -1;
    CCouncilSceneManager council(*db, Scene(), *setup);
    council.Open();
    ASSERT_NE(council.Strategist(1), nullptr);
    EXPECT_EQ(council.Strategist(1)->Officer(), nullptr);
    EXPECT_FALSE(council.Strategist(1)->IsEnabled());
    EXPECT_FALSE(council.Strategist(1)->Combo());
    // With nobody to have the skill, the marker is still there and shows the style for lacking it.
    EXPECT_EQ(council.SkillMarker(1)->Label().TextStyle(), kCouncilMarkerLacksStyle);
    council.Close();
}

// A council opened again shows the very same screen: its plates are the kept copies (nothing
// framed again), the dialogs' button set is not read again, and every presented pixel, cards,
// portraits, plates, thumbnail and buttons, is what the first opening showed.
TEST_F(CouncilSceneTest, ACouncilOpenedAgainShowsTheSameScreenWithoutFramingOrReadingAgain) {
    setup->strategist[1] = war.mainUnits.back();
    Show();
    // Other tests may have filled the store already. Emptying it makes the first round frame its
    // plates, so that the counter has something to show.
    ClearKeptCouncilPlates();
    // The counter runs on over the whole program, so only differences to this value mean anything.
    const uint64_t before = CouncilPlatesFramed();
    std::vector<uint32_t> first;
    uint64_t framed = 0;
    uint32_t decodes = 0;
    for (int round = 0; round < 3; ++round) {
        CCouncilSceneManager council(*db, Scene(), *setup);
        council.Open();
        // Marks the whole display for drawing, so the pixels read next come from a full picture
        // and not from parts left by earlier frames.
        GetDisplayManager()->InvalidateAll();
        GetDisplayManager()->DrawFrame();
        std::vector<uint32_t> shown;
        shown.reserve(1024 * 576);
        for (int32_t y = 0; y < 576; ++y)
            for (int32_t x = 0; x < 1024; ++x) shown.push_back(widgets->Pixel(x, y));
        if (round == 0) {
            first = std::move(shown);
            // Taken after the first opening has been drawn. The later rounds must leave both
            // counters exactly here: the plates come from the store and the button set is not
            // decoded again.
            framed = CouncilPlatesFramed();
            decodes = GetImageSetDecodeCount(83);
            // One of each run and size: the cards' panels and plates, the two plate sizes, the
            // thumbnail's frame.
            EXPECT_GE(framed - before, 4u);
            EXPECT_GE(decodes, 1u);
        } else {
            std::size_t differ = 0;
            for (std::size_t i = 0; i < shown.size(); ++i) differ += shown[i] != first[i] ? 1 : 0;
            EXPECT_EQ(differ, 0u) << "round " << round;
            EXPECT_EQ(CouncilPlatesFramed(), framed) << "round " << round;
            EXPECT_EQ(GetImageSetDecodeCount(83), decodes) << "round " << round;
        }
        council.Close();
        // A frame without the council, so that the next round starts from a display on which it is
        // gone.
        GetDisplayManager()->DrawFrame();
    }
}

TEST_F(CouncilSceneTest, TheThumbnailShowsTheBattlefieldInItsFrameAndHidesWithTheCouncil) {
    Show();
    CCouncilSceneManager council(*db, Scene(), *setup);
    council.Open();
    ASSERT_TRUE(council.Thumbnail().IsCreated());
    EXPECT_EQ(council.Thumbnail().mapCode, S().mapCode);
    // The thumbnail's sprite is placed on the display while its place is set relative to the
    // dialog's client area, so the client's position has to be added.
    const VxPoint at = council.Client()->GetAbsolutePosition();
    const VxRect dest = council.Thumbnail().sprite.Rect();
    EXPECT_EQ(dest.x, at.x + 416);
    EXPECT_EQ(dest.y, at.y + 56);
    EXPECT_TRUE(council.Thumbnail().sprite.IsVisible());
    // The frame: 200 x 200 around it, its border drawn and its inside clear.
    const CVexorSurface* frame = council.ThumbnailFrame().OwnSurface();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->width, 200);
    EXPECT_EQ(frame->height, 200);
    // x 2 at half the height lies on the left border, and (100, 100) is the middle. An alpha of 0
    // there is what lets the map below be seen.
    EXPECT_NE(PixelOf(*frame, 2, 100) >> 24, 0u) << "the border";
    EXPECT_EQ(PixelOf(*frame, 100, 100) >> 24, 0u) << "the map shows through";
    // Thumbnail and frame are separate sprites, so hiding and showing the council has to reach
    // both of them.
    council.Show(false);
    EXPECT_FALSE(council.Thumbnail().sprite.IsVisible());
    EXPECT_FALSE(council.ThumbnailFrame().IsVisible());
    council.Show(true);
    EXPECT_TRUE(council.Thumbnail().sprite.IsVisible());
    council.Close();
    EXPECT_FALSE(council.Thumbnail().IsCreated()) << "closing frees the thumbnail";
}

TEST_F(CouncilSceneTest, TheBalloonShowsTheUnitUnderTheCardAndTheStrategistUnderHisPortrait) {
    setup->strategist[1] = war.mainUnits.back();
    Show();
    BalloonHolder holder;
    ASSERT_TRUE(CreateBalloonInfo(holder, nullptr));
    // The hooks keep a pointer to the holder. They are taken out again at the end before the
    // balloon is destroyed, so no hover can reach a dead one.
    InstallBalloonHooks(&holder);
    CBalloonInfo& balloon = *holder.balloon;
    struct Case {
        bool practice;
        int which;  // 0 a card, 1 the player's strategist, 2 the other strategist
        int32_t kind;
    };
    // Cards keep their balloon in practice battles, but the strategist does not. A kind of -1
    // stands for no balloon expected.
    const Case cases[] = {{false, 0, kBalloonUnitKind}, {false, 1, kBalloonStrategistKind},
                          {false, 2, kBalloonStrategistKind}, {true, 0, kBalloonUnitKind}, {true, 1, -1}};
    for (const Case& c : cases) {
        S().practice = c.practice ? 1 : 0;
        S().practiceType = 0;
        // Hidden and without a kind at the start of each case, so a balloon left by the case
        // before cannot pass for this one.
        balloon.SetVisible(false);
        balloon.SetKind(-1);
        CCouncilSceneManager council(*db, Scene(), *setup);
        council.Open();
        const VxRect r = c.which == 0 ? council.Card(0, 0).GetAbsoluteRect() : council.Strategist(c.which - 1)->GetAbsoluteRect();
        // The pointer enters the view and then moves 2 pixels further inside it; the ten frames
        // after that give the balloon time to appear.
        widgets->MoveIn(20, Centre(r).x, Centre(r).y);
        widgets->MoveIn(60, Centre(r).x + 2, Centre(r).y + 2);
        widgets->Step(10);
        if (c.kind < 0) {
            EXPECT_FALSE(balloon.IsVisible()) << "a practice battle shows no strategist's card";
        } else {
            EXPECT_TRUE(balloon.IsVisible()) << c.which;
            EXPECT_EQ(balloon.Kind(), c.kind) << c.which;
            // The subject is compared by address: the set-up entry of the unit for a card, the
            // officer's record for a portrait.
            const void* subject = c.which == 0 ? static_cast<const void*>(council.Card(0, 0).Unit()->entry)
                                               : static_cast<const void*>(council.Strategist(c.which - 1)->Officer());
            EXPECT_EQ(balloon.Subject(0), subject) << c.which;
        }
        // Leaving for an empty place of the council hides it.
        const VxPoint empty = council.Client()->GetAbsolutePosition();
        widgets->MoveIn(20, empty.x + 370, empty.y + 150);
        widgets->Step(10);
        EXPECT_FALSE(balloon.IsVisible()) << c.which;
        council.Close();
    }
    S().practice = 0;
    // The global hooks come out first and the balloon goes second; the other way round they would
    // briefly point to a destroyed balloon.
    InstallBalloonHooks(nullptr);
    DestroyBalloonInfo(holder);
}

}  // namespace
