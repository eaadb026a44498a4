// The main menu host: the menu results of its entries, the new-game set-up's forward and back
// moves with the steps scripted, the screen change and the resumed host, and clicks that come
// while the menu view is still animating.
#include <fstream>

#include "data/GameData.h"
#include "data/records/Person.h"
#include "editor/OfficerFiles.h"
#include "frame/Game.h"
#include "startup/flow/NewGame.h"
#include "ui/widgets/ModalWait.h"
#include "platform/KeyCodes.h"
#include "tests/startup/flow/FlowHarness.h"

namespace {

using flow_test::FrameScript;
using flow_test::ScriptedSteps;

// Runs the real host and its menu view, with the set-up steps replaced by scripted answers. A step
// whose queue is empty gives the answer that backs out, so a test must queue one answer for each
// forward step it expects.
class MenuHostTest : public flow_test::FlowFixture {
protected:
    MenuHostTest() { BuildWorld(); }

    // Runs a host at the start mode (and pair); `clickEntry` is clicked once the menu is idle
    // (-1: none). `each` runs every frame after that.
    MenuHostOutcome Run(int32_t clickEntry, int32_t startMode = kStartModeMenu, const SetUpChoice* pair = nullptr,
                        const std::function<void(CVexOpeningStartAnimeDialog&)>& each = {}) {
        CVexOpeningStartAnimeDialog host;
        host.SetUpWithMode(HostRecord(), startMode, pair);
        // With no entry to click, the click counts as done and the script goes straight to `each`.
        bool clicked = clickEntry < 0;
        FrameScript script([&] {
            // The script runs on every frame of the modal wait, including those when the host has
            // no view to look at.
            if (!host.HasView()) return;
            CStartupAnimeView& view = host.View();
            // A click before the fade has ended and the view is idle would be lost, so the script
            // waits for all of these. On the waiting frames it falls through to `each`, which
            // therefore must check for itself how far the flow has come.
            if (!clicked && view.MainFade().IsFinished() && view.GetState() == -1 && !view.IsBusy()) {
                clicked = true;
                const VxRect r = view.Entry(clickEntry).GetAbsoluteRect();
                ClickIn(0, r.x + r.w / 2, r.y + r.h / 2);
                return;
            }
            if (each) each(host);
        });
        // Blocks until the host ends. The script object is declared after the host and so goes
        // first, which keeps its reference to the host valid for as long as it can run.
        host.DoModal(nullptr);
        MenuHostOutcome out;
        out.endMode = host.EndMode();
        out.result = host.GetMenuResult();
        host.GetScenarioAndRuler(&out.pair);
        return out;
    }
    static std::vector<std::string> Ran(std::initializer_list<const char*> names) {
        return std::vector<std::string>(names.begin(), names.end());
    }
};

// Choices and results are numbered differently: choice 2 gives result 4, and choices 3 and 4 give
// 2 and 3. Numbers outside the table, such as -1 and 9, give the empty result.
TEST(MenuResult, TheChoiceToResultTable) {
    const int32_t results[] = {0, 1, 4, 2, 3, 5, 6, 8};
    for (int32_t c = 0; c < 8; ++c) EXPECT_EQ(MenuResultOfChoice(c), results[c]) << c;
    EXPECT_EQ(MenuResultOfChoice(-1), kMenuResultNone);
    EXPECT_EQ(MenuResultOfChoice(9), kMenuResultNone);
}

TEST_F(MenuHostTest, EachOtherEntryEndsTheHostWithItsResult) {
    GetGame().gameFlowNoContinue = 0;
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // host opens. Its content is a single letter, so these runs need no loadable save.
    std::ofstream(folders.SaveFolder() + "/SaveDat_00.vxr") << "x";
    struct Case {
        int32_t entry, endMode, result;
    };
    // Entry 1 is left out because it starts the set-up instead of ending the host. End modes and
    // results do not rise together: entry 2 ends with 18 and 4, entry 3 with 17 and 2.
    const Case cases[] = {{0, 16, 1}, {2, 18, 4}, {3, 17, 2}, {4, 19, 3}, {5, 20, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const MenuHostOutcome out = Run(c.entry);
        EXPECT_EQ(out.endMode, c.endMode);
        EXPECT_EQ(out.result, c.result);
    }
    EXPECT_TRUE(steps.ran.empty()) << "no set-up step ran";
}

TEST_F(MenuHostTest, TheWholeSetUpForwardEndsWithTheChosenPair) {
    // One answer for each step: scenario 3, ruler 2, configuration accepted with 7, confirmation
    // given. The confirmation is noted as F2 because it receives the chosen ruler as its force.
    steps.scenario = {3};
    steps.ruler = {2};
    steps.configuration = {7};
    steps.confirmation = {1};
    const MenuHostOutcome out = Run(1);
    EXPECT_EQ(steps.ran, Ran({"S250", "R", "C0", "F2"})) << "no user-made officer waits: no placement";
    EXPECT_EQ(out.endMode, kEndModeStart);
    EXPECT_EQ(out.result, 0);
    EXPECT_EQ(out.pair.scenario, 3);
    EXPECT_EQ(out.pair.ruler, 2);
    EXPECT_EQ(GetGame().GetScenarioNumber(), 3) << "the chosen scenario was loaded";
}

TEST_F(MenuHostTest, EveryBackMoveReturnsToThePreviousStep) {
    // Scenario backed out (menu), then: ruler cancelled (scenario again), configuration
    // cancelled (ruler again), confirmation declined (configuration, not the ruler list).
    steps.scenario = {-1, 4, 4};
    steps.ruler = {-1, 5, 5};
    steps.configuration = {2, 7, 7};
    steps.confirmation = {0, 1};
    int menus = 0;
    CVexOpeningStartAnimeDialog* seen = nullptr;
    bool clickedAgain = false;
    Run(1, kStartModeMenu, nullptr, [&](CVexOpeningStartAnimeDialog& host) {
        // The pointer records that the callback ran. The host is gone once Run returns, so
        // afterwards it may be compared with null but not followed.
        seen = &host;
        // Back at the idle menu after the first scenario step: the bars hidden, a new click.
        if (!clickedAgain && steps.ran.size() == 1 && host.View().GetState() == -1 && !host.View().IsBusy() &&
            host.View().MenuLayer().IsFinished()) {
            ++menus;
            EXPECT_FALSE(host.TopBar().IsVisible());
            // The number of steps stays at 1 until the scenario step runs again, so without this
            // flag the click would be repeated on each idle frame. Run itself clicks just once and
            // does not help here.
            clickedAgain = true;
            const VxRect r = host.View().Entry(1).GetAbsoluteRect();
            ClickIn(0, r.x + r.w / 2, r.y + r.h / 2);
        }
    });
    EXPECT_EQ(menus, 1);
    // The eleven entries use up the eleven queued answers. Scenario -1 leads to the menu, ruler -1
    // to the scenario, configuration 2 to the ruler, and a declined confirmation to the
    // configuration.
    EXPECT_EQ(steps.ran, Ran({"S250", "S250", "R", "S250", "R", "C0", "R", "C0", "F5", "C0", "F5"}));
    ASSERT_NE(seen, nullptr);
}

TEST_F(MenuHostTest, WaitingUserMadeOfficersAddThePlacementStepBothWays) {
    CPerson* made = GetGameData().GetPersonElement().GetPerson(1150);
    ASSERT_NE(made, nullptr);
    made->SetText(PersonField::familyName, "M");
    made->SetText(PersonField::givenName, "a");
    // An officer with a name, the saved flag, status 2 and location -1 counts as waiting, which
    // the count below confirms before the flow relies on it.
    made->Set(PersonField::savedFlag, 1);
    made->Set(PersonField::status, 2);
    made->Set(PersonField::location, -1);
    ASSERT_EQ(CountUnplacedNewOfficers(GetGameData()), 1);
    steps.scenario = {2, 2};
    // Placement answers 1 to go on and 0 to go back. The scripted step places nobody, so the
    // officer is still waiting and the step comes up on each pass, with the back flag set when it
    // is entered from the ruler.
    steps.placement = {1, 0, 1};
    steps.ruler = {-1, 6};
    steps.configuration = {7};
    steps.confirmation = {1};
    const MenuHostOutcome out = Run(1);
    // Ruler cancelled with an officer waiting: the placement backwards; backed out of it: the
    // scenario again.
    EXPECT_EQ(steps.ran, Ran({"S250", "P0", "R", "P1", "S250", "P0", "R", "C0", "F6"}));
    EXPECT_EQ(out.endMode, kEndModeStart);
    EXPECT_EQ(out.pair.ruler, 6);
}

// The placement step of the test: officer 1000 takes part in city 7.
constexpr uint32_t kPlacedOfficer = 1000;
constexpr int32_t kPlacedCity = 7;
// Stands in for the scripted placement and changes the live world as a real choice would. It notes
// "P0" whatever the back flag, and returns 0, the answer for going back, if the officer doesn't
// exist.
int32_t PlaceOfficerInCity(bool) {
    ScriptedSteps::Current()->ran.push_back("P0");
    CPerson* p = GetGameData().GetPersonElement().GetPerson(kPlacedOfficer);
    if (!p) return 0;
    p->SetLocation(kPlacedCity);
    p->Set(PersonField::status, 2);
    return 1;
}

TEST_F(MenuHostTest, APlacementOfTheSetUpSurvivesTheStartOfTheNewGame) {
    CGameData& db = GetGameData();
    // The user's new-officer file holds officer 1000 without a place; special officer 1150,
    // kept, waits for one, so the placement step runs.
    CPerson* made = db.GetPersonElement().GetPerson(kPlacedOfficer);
    CPerson* waiting = db.GetPersonElement().GetPerson(1150);
    ASSERT_TRUE(made && waiting);
    made->SetText(PersonField::familyName, "N");
    made->SetText(PersonField::givenName, "e");
    made->Set(PersonField::status, 5);
    made->Set(PersonField::location, -1);
    waiting->SetText(PersonField::familyName, "M");
    waiting->SetText(PersonField::givenName, "a");
    waiting->Set(PersonField::savedFlag, 1);
    waiting->Set(PersonField::status, 2);
    waiting->Set(PersonField::location, -1);
    // The file is written while officer 1000 still has location -1 and status 5. A new game that
    // took him from the file unchanged would lose the city, which the last checks would show.
    ASSERT_EQ(WriteMakeData(db), 1);
    // Just the placement runner is replaced, the others stay scripted. The fixture's destructor
    // puts the earlier runners back, so the replacement does not outlive the test.
    SetUpStepRunners r = GetSetUpStepRunners();
    r.placeNewOfficers = &PlaceOfficerInCity;
    SetSetUpStepRunners(r);
    steps.scenario = {2};
    steps.ruler = {3};
    steps.configuration = {7};
    steps.confirmation = {1};
    const MenuHostOutcome out = Run(1);
    ASSERT_EQ(steps.ran, Ran({"S250", "P0", "R", "C0", "F3"}));
    ASSERT_EQ(out.endMode, kEndModeStart);
    // Checking the place before the new game starts tells a loss inside the set-up from a loss in
    // SetUpNewGame.
    EXPECT_EQ(db.GetPersonElement().GetPerson(kPlacedOfficer)->Get(PersonField::location), kPlacedCity);
    ASSERT_TRUE(SetUpNewGame(out.pair.ruler, out.pair.scenario));
    EXPECT_EQ(db.GetPersonElement().GetPerson(kPlacedOfficer)->Get(PersonField::location), kPlacedCity)
        << "the new game keeps the place chosen in the set-up";
    EXPECT_EQ(db.GetPersonElement().GetPerson(kPlacedOfficer)->Get(PersonField::status), 2);
}

TEST_F(MenuHostTest, ARulerThatIsNoForceResetsTheStep) {
    steps.scenario = {1, 1};
    // Ruler 40 is not accepted, and the flow goes back to the scenario step, not to the ruler
    // list. That is why two scenario answers are queued and the configuration is reached just
    // once, with ruler 3.
    steps.ruler = {40, 3};
    steps.configuration = {7};
    steps.confirmation = {1};
    const MenuHostOutcome out = Run(1);
    EXPECT_EQ(steps.ran, Ran({"S250", "R", "S250", "R", "C0", "F3"}));
    EXPECT_EQ(out.pair.ruler, 3);
}

TEST_F(MenuHostTest, AScreenChangeEndsWithModeFiveAndTheResumedHostGoesOnAtTheConfiguration) {
    steps.scenario = {2};
    steps.ruler = {4};
    // Answer 5 ends the first host for the screen change. The 7 stays in the queue for the second
    // host, as does the confirmation.
    steps.configuration = {5, 7};
    steps.confirmation = {1};
    const MenuHostOutcome first = Run(1);
    EXPECT_EQ(first.endMode, kEndModeScreenChange);
    EXPECT_EQ(first.result, 0);
    EXPECT_EQ(first.pair.scenario, 2);
    EXPECT_EQ(first.pair.ruler, 4);
    EXPECT_EQ(steps.ran, Ran({"S250", "R", "C0"}));
    // Clears the notes but not the queues. No scenario or ruler answer is left, so the resumed
    // host has to take both from the pair passed to it.
    steps.ran.clear();
    const MenuHostOutcome second = Run(-1, kStartModeResume, &first.pair);
    EXPECT_EQ(steps.ran, Ran({"C0", "F4"})) << "straight to the configuration, no menu click";
    EXPECT_EQ(second.endMode, kEndModeStart);
    EXPECT_EQ(second.pair.scenario, 2);
    EXPECT_EQ(second.pair.ruler, 4);
}

TEST_F(MenuHostTest, AClickWhileTheViewAnimatesRecordsNothing) {
    CVexOpeningStartAnimeDialog host;
    host.SetUpWithMode(HostRecord(), kStartModeMenu, nullptr);
    // Opening the host without DoModal lets the test step single frames and look at the state
    // between them. The test must then close the host itself.
    host.Open();
    Step(1);
    const VxRect quit = host.View().Entry(5).GetAbsoluteRect();
    ClickAt(Centre(quit));
    // 7 is what the host holds while no choice has been recorded.
    EXPECT_EQ(host.RecordedChoice(), 7) << "during the first fade";
    EXPECT_EQ(host.GetMenuResult(), kMenuResultNone);
    Step(20);
    const VxRect option = host.View().Entry(4).GetAbsoluteRect();
    ClickAt(Centre(option));
    EXPECT_EQ(host.RecordedChoice(), 4);
    // The view's state takes the end mode of the clicked entry, 19 for entry 4, while its exit
    // animation plays.
    EXPECT_EQ(host.View().GetState(), 19);
    // The exit animation runs: another entry does not change the choice.
    ClickAt(Centre(quit));
    EXPECT_EQ(host.RecordedChoice(), 4);
    EXPECT_EQ(host.View().GetState(), 19);
    host.Close();
}

TEST_F(MenuHostTest, EscapeAtTheIdleMenuDoesNotEndTheHost) {
    CVexOpeningStartAnimeDialog host;
    host.SetUpWithMode(HostRecord(), kStartModeMenu, nullptr);
    host.Open();
    Step(20);
    KeyIn(0, platform::vk::Escape);
    InjectIn(0, MouseEvent(platform::EventType::MouseDown, 500, 20, platform::MouseButton::Right));
    InjectIn(0, MouseEvent(platform::EventType::MouseUp, 500, 20, platform::MouseButton::Right));
    // Cleared after the input is queued and before the frames run, so any other value afterwards
    // would come from the Escape key or the right click.
    ModalAbort = 0;
    Step(3);
    EXPECT_EQ(ModalAbort, 0) << "no command is ready: the cancel is ignored";
    // -1 means that no end mode has been set: the host is still open at its menu.
    EXPECT_EQ(host.EndMode(), -1);
    host.Close();
}

}  // namespace
