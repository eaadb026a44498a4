// A person who makes an item of his own and then plays with it: the windowed program's
// services on the headless backend over the sample data, his input given by a script under
// the virtual clock. From the title through the main menu's edit entry to the edit menu's
// "新名品登録", the new-item menu's create button and the item dialog, where he types the
// name and the reading and accepts; back out of both menus, then the main menu's new game
// through the set-up to the first month: the created item is in the game, unowned.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/ProgramServices.h"
#include "data/GameData.h"
#include "data/records/Item.h"
#include "editor/ItemFiles.h"
#include "editor/screens/items/NewItemEditDialog.h"
#include "editor/screens/menus/NewItemMenuDialog.h"
#include "frame/FrameStep.h"
#include "frame/Game.h"
#include "frame/GameFlow.h"
#include "frame/MessagePump.h"
#include "frame/Startup.h"
#include "frame/system/Paths.h"
#include "frame/system/SystemRecord.h"
#include "graphics/display/DisplayManager.h"
#include "platform/Clock.h"
#include "platform/HeadlessVideo.h"
#include "platform/InputEvent.h"
#include "platform/TextCodec.h"
#include "startup/flow/ButtonMenu.h"
#include "startup/flow/ConfigurationDialog.h"
#include "startup/flow/MenuHost.h"
#include "startup/flow/NewGame.h"
#include "startup/flow/TitleMenus.h"
#include "startup/screens/ScenarioSelection.h"
#include "startup/screens/StartConfirmation.h"
#include "startup/screens/StartupTitle.h"
#include "strategy/screen/ForceMap.h"
#include "strategy/turn/PlayerTurn.h"
#include "tests/app/ProgramFolders.h"
#include "tests/app/ScriptedPerson.h"
#include "ui/ListSelection.h"

namespace fs = std::filesystem;

namespace {

// Drives the whole program from inside its own frame loop. The test body installs Frame in the
// frame slot and then stays in RunGameMain; from there each call of the slot runs Step, which
// answers waits, looks for the player's screen and otherwise acts on the modal view that Settled
// hands back. Counters of earlier visits tell the way in from the way back on screens that come up
// twice. The checks run once the loop has returned and before TearDown, while the game data can
// still be read.
class NewItemWalk : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = programwalk::StartProgramInFolders("vexor-newitemwalk");
        ASSERT_EQ(RunStartup(), 0);
        // Set only after RunStartup has returned 0. A failed assertion leaves SetUp early, but
        // googletest still calls TearDown, which then skips stopping the services and the
        // shutdown.
        started_ = true;
        ShowFirstScreen();
        SetNewGameSeed(1234);
    }
    // The slot is cleared first because it holds a pointer to this fixture. The list service is
    // put back before the shutdown because the scripted one is a local of the test body and no
    // longer exists at this point.
    void TearDown() override {
        SetFrameSlot(FrameSlot::PeerToPeer, nullptr, nullptr);
        SetListSelectionService(previousLists_);
        SetNewGameSeed(-1);
        if (started_) {
            StopProgramServices();
            RunShutdown();
        }
        platform::Stop();
        ResetMessagePump();
        // With an error_code remove_all reports a failed deletion instead of throwing, so a
        // leftover folder does not fail the test.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    static void Frame(void* user, uint32_t) { static_cast<NewItemWalk*>(user)->Step(); }
    // The whole string travels in one Char event; snprintf cuts it to the event's text buffer and
    // keeps the terminator.
    static void Type(const char* utf8) {
        auto* video = dynamic_cast<platform::HeadlessWindow*>(GetMainWindow());
        if (!video) return;
        platform::Event e;
        e.type = platform::EventType::Char;
        std::snprintf(e.text, sizeof e.text, "%s", utf8);
        video->InjectEventAt(platform::NowMs(), e);
    }
    // The modal view once it has stood still for 40 frames since the last action.
    CView* Settled() {
        ++frames_;
        platform::AdvanceVirtualClock(16);
        CVexorDisplayManager* d = GetDisplayManager();
        CView* modal = d ? d->ModalView() : nullptr;
        // current_ is only compared, never dereferenced, so it may outlive the view it points to.
        if (modal != current_) {
            current_ = modal;
            settle_ = 0;
        }
        // The frame on which the view changes counts as the first, so a new view is returned on
        // its 40th frame, after 640 ms of steps of 16. It is returned on every later frame too
        // until Acted clears the count, which lets Step poll a busy screen.
        return ++settle_ < 40 ? nullptr : modal;
    }
    void Acted() { settle_ = 0; }
    void Step() {
        const bool answered = person_.AnswerWaits();
        IForceMap* waiting = answered ? nullptr : GetWaitingPlayerScreen();
        // A frame that ends here never reaches Settled, which otherwise advances the clock, so
        // virtual time has to move on here.
        if (answered || waiting) platform::AdvanceVirtualClock(16);
        if (answered) return;
        if (waiting) {
            playerMap_ = true;
            // The goal is reached: the 30000 frame limit set by the test is replaced by one frame,
            // and RunGameMain can return.
            SetQuitAfterFrames(1);
            return;
        }
        CView* modal = Settled();
        if (!modal) return;
        using programwalk::ScriptedPerson;
        if (dynamic_cast<CStartupTitleDialog*>(modal)) {
            ScriptedPerson::ClickAt({400, 300});
        } else if (auto* host = dynamic_cast<CVexOpeningStartAnimeDialog*>(modal)) {
            // Returning without Acted keeps the count above 40, so the check runs again on the
            // next frame and the click falls on the first frame that is ready. The visit counter
            // below is not used up by the waiting.
            if (!host->HasView() || host->View().GetState() != -1 || host->View().IsBusy()) return;
            // The edit menu first, then the new game.
            ScriptedPerson::Click(host->View().Entry(hostVisits_++ == 0 ? 3 : 1));
        } else if (auto* menu = dynamic_cast<CStartupButtonMenuDialog*>(modal)) {
            if (menu->Fade().IsRunning() || menu->FadingOut()) return;
            if (std::string(menu->Layout().name) != "edit") return;
            if (editMenus_++ == 0) ScriptedPerson::Click(menu->Button(kEditNewItems));
            else ScriptedPerson::Click(*menu->StandardButton(CStartupBaseDialog::kSecond));
        } else if (auto* items = dynamic_cast<CNewItemMenuDialog*>(modal)) {
            if (items->Busy()) return;
            // Counted after the busy check: visit 0 opens the item dialog, a later one leaves the
            // menu.
            if (itemMenus_++ == 0) ScriptedPerson::Click(items->CommandButton(kNewItemCreate));
            else ScriptedPerson::Click(*items->StandardButton(CStartupBaseDialog::kSecond));
        } else if (auto* dlg = dynamic_cast<CNewItemEditDlg*>(modal)) {
            // One action per settled spell, with a field clicked before its text is typed. The
            // accept click is step 4 and leaves editSteps_ at 5, the least the test expects; if
            // the dialog stayed open, accept would be clicked again.
            switch (editSteps_++) {
                case 0: ScriptedPerson::Click(dlg->ItemPage().Entry(0)); break;
                case 1: Type("宝剣"); break;
                case 2: ScriptedPerson::Click(dlg->ItemPage().Entry(1)); break;
                case 3: Type("ほうけん"); break;
                default: ScriptedPerson::Click(*dlg->StandardButton(CStartupBaseDialog::kFirst)); break;
            }
        } else if (auto* scenario = dynamic_cast<CVexOpeningScenarioSelectionDialog*>(modal)) {
            if (scenario->View().ScenarioCount() == 0 || scenario->View().IsFading()) return;
            ScriptedPerson::Click(scenario->View().Card(0));
        } else if (auto* config = dynamic_cast<CStartupConfigurationDlg*>(modal)) {
            ScriptedPerson::Click(*config->StandardButton(CStartupBaseDialog::kFirst));
        } else if (auto* confirm = dynamic_cast<CStartupConfirmationDialog*>(modal)) {
            ScriptedPerson::Click(*confirm->StandardButton(CStartupBaseDialog::kFirst));
        } else {
            // An unknown screen gets no click; if it never goes away, the frame limit ends the run
            // and the playerMap_ check fails.
            return;
        }
        Acted();
    }

    fs::path root_;
    bool started_ = false;
    IListSelectionService* previousLists_ = nullptr;
    CView* current_ = nullptr;
    int settle_ = 0, frames_ = 0;
    int hostVisits_ = 0, editMenus_ = 0, itemMenus_ = 0, editSteps_ = 0;
    bool playerMap_ = false;
    programwalk::ScriptedPerson person_;
};

TEST_F(NewItemWalk, AnItemMadeFromTheTitlesEditMenuIsInTheNextNewGame) {
    // Written before the start, so the result does not depend on the value the option had before.
    SetSystemOption(SysOption::NewItems, 0);
    SetFrameSlot(FrameSlot::PeerToPeer, &NewItemWalk::Frame, this);
    ASSERT_EQ(StartUpGame(), 0);
    ASSERT_NE(GetTitleMenuSeams().editors[kEditNewItems], nullptr) << "the windowed program installs the entry";
    CScriptedListSelectionService lists;  // the ruler list: the third force
    lists.script.push_back({false, {2}});
    previousLists_ = SetListSelectionService(&lists);
    // An upper bound for a walk that gets stuck, about 480 s of virtual time at 16 ms a frame.
    SetQuitAfterFrames(30000);
    RunGameMain();
    EXPECT_EQ(editMenus_, 2) << "the edit menu, then again after the new-item menu";
    EXPECT_EQ(itemMenus_, 2) << "the new-item menu, then again after the item was made";
    EXPECT_GE(editSteps_, 5);
    EXPECT_TRUE(playerMap_) << "the new game reached the player's turn";
    const fs::path file = root_ / "docs" / "Marbledun" / "Vexor" / "EDITQZ" / kMakeItemDataFileName;
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(fs::file_size(file), kMakeItemDataFileBytes);
    const CItem* item = GetGameData().GetItemElement().GetItem(kFirstUserItem);
    ASSERT_NE(item, nullptr);
    // The record holds Shift-JIS text, so the UTF-8 literals are converted before the comparison.
    EXPECT_EQ(item->GetText(ItemField::name), platform::Utf8ToSjis("宝剣"));
    // Typed as hiragana in step 3, the reading is stored as half-width katakana.
    EXPECT_EQ(item->GetText(ItemField::reading), platform::Utf8ToSjis("ﾎｳｹﾝ"));
    EXPECT_EQ(item->Get(ItemField::state), 2) << "no owner: not held by anyone";
}

}  // namespace
