// A person making his own officer and meeting him in a new game: the program's services on the
// headless video backend over the sample data, the input given by a script under the virtual
// clock. From the title to the edit menu's "新武将登録", the new-officer menu's create button,
// the edit dialog (the automatic setting, the names typed, "決定"), back to the title, then a
// new game whose placement step lets the officer take part and places him into a force's
// city, through the ruler list, the configuration and the confirmation to the first month.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ProgramServices.h"
#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/Person.h"
#include "editor/OfficerFiles.h"
#include "editor/screens/menus/NewBushouMenuDialog.h"
#include "editor/screens/officers/NewBushouEditDlg.h"
#include "editor/screens/officers/NewOfficerPlacement.h"
#include "frame/FrameStep.h"
#include "frame/Game.h"
#include "frame/GameFlow.h"
#include "frame/MainWindow.h"
#include "frame/Startup.h"
#include "frame/system/Paths.h"
#include "graphics/display/DisplayManager.h"
#include "platform/Clock.h"
#include "platform/HeadlessVideo.h"
#include "platform/InputEvent.h"
#include "platform/Platform.h"
#include "platform/TextCodec.h"
#include "startup/flow/ButtonMenu.h"
#include "startup/flow/ConfigurationDialog.h"
#include "startup/flow/MenuHost.h"
#include "startup/flow/NewGame.h"
#include "startup/screens/ScenarioSelection.h"
#include "startup/screens/StartConfirmation.h"
#include "startup/screens/StartupTitle.h"
#include "strategy/screen/ForceMap.h"
#include "strategy/turn/PlayerTurn.h"
#include "tests/app/ProgramFolders.h"
#include "tests/app/ScriptedPerson.h"
#include "tests/app/ViewPoint.h"
#include "ui/ListSelection.h"

namespace fs = std::filesystem;
namespace PF = PersonField;

namespace {

// Plays the walk from the frame slot while the test body sits in RunGameMain. Step picks the
// action for the modal view once Settled releases it, and Press performs it only when a click
// would really land on the wanted view; otherwise the name goes into unreachable_, which must be
// empty at the end. acted_ links the three: it says that the current step was carried out, which
// moves the step counters on and makes Settled wait. made_ turns the walk round from creating the
// officer to starting the new game.
class NewOfficerWalk : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = programwalk::StartProgramInFolders("vexor-newofficerwalk");
        ASSERT_EQ(RunStartup(), 0);
        // TearDown runs even when the assertion above fails, and this flag keeps it from stopping
        // services that never started.
        started_ = true;
        ShowFirstScreen();
        SetNewGameSeed(99);
    }
    void TearDown() override {
        // Both the slot's user pointer and the scripted list service must be gone before the
        // shutdown: the first points to this fixture, the second to a local of the finished test
        // body.
        SetFrameSlot(FrameSlot::PeerToPeer, nullptr, nullptr);
        SetListSelectionService(previousLists_);
        SetNewGameSeed(-1);
        if (started_) {
            StopProgramServices();
            RunShutdown();
        }
        platform::Stop();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    static void Frame(void* user, uint32_t) { static_cast<NewOfficerWalk*>(user)->Step(); }
    void Press(CView& v, const std::string& name) {
        const VxPoint p = programwalk::PointTakingClicks(&v);
        CVexorDisplayManager* d = GetDisplayManager();
        CView* root = d->ModalView() ? d->ModalView() : d->TopView();
        // The hit test starts at the modal view, or at the top view when there is none, so a
        // button that is hidden, off the screen or covered by another view is caught. Nothing is
        // clicked then and acted_ stays false, so the same step is tried again on the next frame
        // and adds another entry.
        if (!v.IsShown() || p.x < 0 || p.y < 0 || !root || root->FindViewAt(p) != &v) {
            unreachable_.push_back(name);
            return;
        }
        programwalk::ScriptedPerson::ClickAt(p);
        acted_ = true;
    }
    static void Key(uint32_t vk) {
        auto* video = dynamic_cast<platform::HeadlessWindow*>(GetMainWindow());
        platform::Event e;
        e.type = platform::EventType::KeyDown;
        e.vk = vk;
        // Press and release are queued together, the release stamped 16 ms later, one frame step
        // of this walk.
        video->InjectEventAt(platform::NowMs(), e);
        e.type = platform::EventType::KeyUp;
        video->InjectEventAt(platform::NowMs() + 16, e);
    }
    void Type(const char* utf8) {
        auto* video = dynamic_cast<platform::HeadlessWindow*>(GetMainWindow());
        platform::Event e;
        e.type = platform::EventType::Char;
        std::snprintf(e.text, sizeof e.text, "%s", utf8);
        video->InjectEventAt(platform::NowMs(), e);
    }
    CView* Settled() {
        platform::AdvanceVirtualClock(16);
        CView* modal = GetDisplayManager() ? GetDisplayManager()->ModalView() : nullptr;
        // A new view cancels the wait for the last action and needs 40 frames of its own.
        if (modal != current_) {
            current_ = modal;
            settle_ = 0;
            acted_ = false;
        }
        if (acted_) {
            // A dialog that stays in front after a click: the next step once it settled.
            if (++sinceAct_ < 60) return nullptr;
            acted_ = false;
        }
        sinceAct_ = 0;
        if (++settle_ < 40) return nullptr;
        return modal;
    }
    void Step() {
        if (person_.AnswerWaits()) {
            platform::AdvanceVirtualClock(16);
            return;
        }
        if (IForceMap* waiting = GetWaitingPlayerScreen()) {
            platform::AdvanceVirtualClock(16);
            // The run ends at whatever player screen waits, but playerMap_ is set only for a force
            // map on the player's turn 1, so another screen ends the walk and fails the check.
            if (auto* map = dynamic_cast<CForceMap*>(waiting); map && map->PlayerTurn() == 1) playerMap_ = true;
            SetQuitAfterFrames(1);
            return;
        }
        CView* modal = Settled();
        if (!modal) return;
        if (dynamic_cast<CStartupTitleDialog*>(modal)) {
            // This click does not go through Press, so acted_ has to be set by hand.
            acted_ = true;
            programwalk::ScriptedPerson::ClickAt({400, 300});
        } else if (auto* host = dynamic_cast<CVexOpeningStartAnimeDialog*>(modal)) {
            if (!host->HasView() || host->View().GetState() != -1 || host->View().IsBusy()) return;
            // The edit menu first, the new game once the officer is made.
            Press(host->View().Entry(made_ ? 1 : 3), "main menu entry");
        } else if (auto* menu = dynamic_cast<CStartupButtonMenuDialog*>(modal)) {
            if (menu->Fade().IsRunning() || menu->FadingOut()) return;
            // made_ decides the direction: into the new-officer menu before he exists, back out
            // afterwards.
            if (!made_) Press(menu->Button(0), "新武将登録");
            else if (CVexorNarButton* b = menu->StandardButton(CStartupBaseDialog::kSecond)) Press(*b, "edit menu back");
        } else if (auto* officers = dynamic_cast<CNewBushouMenuDialog*>(modal)) {
            if (officers->Busy()) return;
            // Taken on each settled visit before the click, so the first entry is the count before
            // the creation and the second the count after it; the test expects 0 and 1.
            rows_.push_back(officers->CountedRows());
            if (!made_) Press(officers->CommandButton(kNewBushouCreate), "create");
            else Press(*officers->StandardButton(CStartupBaseDialog::kSecond), "new-officer menu back");
        } else if (auto* edit = dynamic_cast<CNewBushouEditDlg*>(modal)) {
            EditStep(*edit);
        } else if (auto* scenario = dynamic_cast<CVexOpeningScenarioSelectionDialog*>(modal)) {
            if (scenario->View().ScenarioCount() == 0 || scenario->View().IsFading()) return;
            Press(scenario->View().Card(0), "scenario card");
        } else if (auto* place = dynamic_cast<CNewBushouManageDlg*>(modal)) {
            if (place->Fading()) return;
            // Read before the game starts; the test works out from it whether the officer is of
            // age.
            startYear_ = GetGameData().GetCurrentYear();
            ++placementShown_;
            // Take part, place, accept.
            if (placementSteps_ == 0) Press(place->Button(0), "take part");
            else if (placementSteps_ == 1) Press(place->Button(2), "place");
            else Press(*place->StandardButton(CStartupBaseDialog::kFirst), "placement accept");
            // acted_ is false whenever Settled returns a view, so here it tells whether this very
            // Press clicked. A missed button leaves the step where it was.
            if (acted_) ++placementSteps_;
        } else if (auto* config = dynamic_cast<CStartupConfigurationDlg*>(modal)) {
            Press(*config->StandardButton(CStartupBaseDialog::kFirst), "configuration accept");
        } else if (auto* confirm = dynamic_cast<CStartupConfirmationDialog*>(modal)) {
            Press(*confirm->StandardButton(CStartupBaseDialog::kFirst), "confirmation accept");
        }
    }
    // Carries out one step for each settled call and moves editSteps_ on only when something was
    // done. Each name field is clicked first, then emptied and filled on the following step, so
    // the click has been handled before the keys arrive.
    void EditStep(CNewBushouEditDlg& edit) {
        newofficer::CPersonEditView& page = edit.PersonPage();
        if (page.Sliding()) return;
        // The dialog works on person 1000 of the game data; the same record is looked up again in
        // the new game.
        CPerson* p = GetGameData().GetPersonElement().GetPerson(1000);
        switch (editSteps_) {
            case 0: Press(page.Button(person_page::kAutoSet), "automatic setting"); break;
            case 1: Press(page.NameField(0), "surname field"); break;
            case 2:
                // His own names over the drawn ones.
                for (int i = 0; i < 8; ++i) Key(platform::vk::Back);
                Type("紺");
                // Key and Type do not set acted_. Without this line the step would not advance and
                // the name would be typed again on the next frame.
                acted_ = true;
                break;
            case 3: Press(page.NameField(1), "given name field"); break;
            case 4:
                for (int i = 0; i < 8; ++i) Key(platform::vk::Back);
                Type("風");
                acted_ = true;
                break;
            case 5: Press(page.NameField(2), "reading field"); break;
            case 6:
                // More key presses than for the names, as the reading may be longer; the names are
                // compared exactly later, but the reading is not.
                for (int i = 0; i < 30; ++i) Key(platform::vk::Back);
                Type("こんかぜ");
                acted_ = true;
                break;
            // Nothing is typed into this field; the next step goes to the accept button.
            case 7: Press(page.NameField(3), "courtesy name field"); break;
            default:
                acceptEnabled_ = edit.StandardButton(CStartupBaseDialog::kFirst)->IsEnabled();
                // A disabled button could still pass the hit test in Press, so it is noted here
                // with the button's own narration, and the step is tried again.
                if (!acceptEnabled_) {
                    unreachable_.push_back(std::string("accept disabled: ") +
                                           edit.StandardButton(CStartupBaseDialog::kFirst)->Narration(false));
                    return;
                }
                // Read before the click, in Shift-JIS as the record holds it, so that the later
                // comparison shows the name came through into the new game.
                name_ = std::string(p->GetText(PF::familyName)) + std::string(p->GetText(PF::givenName));
                Press(*edit.StandardButton(CStartupBaseDialog::kFirst), "edit accept");
                // Stays false when the button was not reached, which keeps the walk in its first
                // half. The return leaves editSteps_ at 8, so accept is tried again if the dialog
                // is still open once it has settled.
                made_ = acted_;
                return;
        }
        if (acted_) ++editSteps_;
    }

    fs::path root_;
    bool started_ = false;
    IListSelectionService* previousLists_ = nullptr;
    CView* current_ = nullptr;
    int settle_ = 0, sinceAct_ = 0;
    bool acted_ = false;
    bool made_ = false;
    bool acceptEnabled_ = false;
    bool playerMap_ = false;
    int32_t startYear_ = 0;
    int editSteps_ = 0, placementSteps_ = 0, placementShown_ = 0;
    std::vector<int32_t> rows_;
    std::string name_;
    std::vector<std::string> unreachable_;
    programwalk::ScriptedPerson person_;
};

TEST_F(NewOfficerWalk, AnOfficerMadeFromTheTitleTakesPartInTheNewGame) {
    SetFrameSlot(FrameSlot::PeerToPeer, &NewOfficerWalk::Frame, this);
    ASSERT_EQ(StartUpGame(), 0);
    // The lists answer from a script: he takes part, he is placed in the first city of a force
    // (list row found below), the place list is finished, then the third force is his.
    CScriptedListSelectionService lists;
    CGameData& db = GetGameData();
    // Answers are given by position, as the checks on lists.seen show, so a list added to or
    // dropped from this path shifts all that follow. Rows count from 0: {2} is the third row and
    // {} chooses none.
    lists.script.push_back({false, {0}});
    lists.script.push_back({false, {0}});
    lists.script.push_back({false, {0}});
    lists.script.push_back({false, {}});
    lists.script.push_back({false, {2}});
    previousLists_ = SetListSelectionService(&lists);
    // "yes": he joins the city's force.
    person_.answers = {true};
    // Ends a walk that gets stuck; the checks below then show how far it came.
    SetQuitAfterFrames(30000);
    RunGameMain();
    // The message is built only when the check fails, so front() is never called on an empty
    // vector.
    EXPECT_TRUE(unreachable_.empty()) << unreachable_.front();
    EXPECT_TRUE(made_);
    EXPECT_EQ(name_, platform::Utf8ToSjis("紺風"));
    ASSERT_GE(rows_.size(), 2u);
    EXPECT_EQ(rows_[0], 0);
    EXPECT_EQ(rows_[1], 1);
    // The user's file holds him.
    std::string folder = GetPathKindFolder(kPathEdit);
    // The folder comes with backslashes, which a POSIX path would take as part of a name and not
    // as separators.
    for (char& c : folder)
        if (c == '\\') c = '/';
    EXPECT_TRUE(fs::exists(fs::path(folder) / kMakeDataFileName));
    // In the new game: he serves in the city chosen for him.
    EXPECT_GE(placementShown_, 3);
    // Guards the indexing of seen[0] and seen[2] below.
    ASSERT_GE(lists.seen.size(), 3u);
    EXPECT_EQ(lists.seen[0].topScreenCode, kTakingPartListCode);
    EXPECT_EQ(lists.seen[2].code, kPlacementCityListKind);
    const CPerson* p = db.GetPersonElement().GetPerson(1000);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(p->GetText(PF::familyName)) + std::string(p->GetText(PF::givenName)), name_);
    // The third scripted answer chose row 0, so the first record of the third list is the city he
    // was placed in. The cast relies on that list holding cities, which its code above confirms.
    const CCity* city = static_cast<const CCity*>(lists.seen[2].records[0]);
    EXPECT_EQ(p->Get(PF::location), city->GetId());
    // He is of age from the year he turns 14 by plain subtraction: with a start in 200, a birth in
    // 186 gives 200 and counts as grown, one in 187 gives 201 and does not.
    const bool grown = p->Get(PF::birthYear) + 14 <= startYear_;
    // Age is tested first: a minor is still to come whatever the city. For a grown officer a force
    // id of 0 or more means the city has a ruler whom he serves, a negative one that he is free.
    EXPECT_EQ(p->Get(PF::status), !grown ? kStatusComing : city->GetForceId() >= 0 ? kStatusServing : kStatusFree);
    EXPECT_TRUE(playerMap_) << "the first month waited on the player's force map";
}

}  // namespace
