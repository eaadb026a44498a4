/*
 * Runs the opening menu as a modal dialog and carries the player through the new-game steps. A
 * frame loop draws first, then polls the view's command; Update turns that command into a step,
 * and the step feeds its outcome back to the view as a new state. The scenario and ruler picked on
 * the way stay in the dialog between steps. An ending command is stored and stops the loop, after
 * which RunMenuHost gathers the end mode, the menu result and, for two end modes, the chosen pair.
 */
#include "startup/flow/MenuHost.h"

#include "data/GameData.h"
#include "data/records/Force.h"
#include "editor/UserData.h"
#include "frame/Game.h"
#include "frame/GameFlow.h"
#include "frame/FrameStep.h"
#include "frame/MessagePump.h"
#include "graphics/resources/ImageSet.h"
#include "startup/flow/SetUpSteps.h"
#include "startup/screens/Layout.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/Windows.h"

namespace {


// The entry ids start here past the id base (the view's id + 4096).
constexpr int32_t kEntryIdOffset = 4097;
// The scenario step fades in faster when it comes back from the ruler step.
constexpr int32_t kScenarioFadeFromRuler = 200;
constexpr int32_t kScenarioFade = 250;
// The state an entry's click puts the view in, and the choice the host records for it.
struct EntryChoice {
    int32_t state;
    int32_t choice;
};
// Indexed by entry number, so the order must match the ids of the view's entries. Entry 2, for
// example, counts when the view is in state 18 and records choice 2, which MenuResultOfChoice maps
// to 4.
constexpr EntryChoice kEntryChoices[kMenuEntries] = {{16, 1}, {0, 0}, {18, 2}, {17, 3}, {19, 4}, {20, 5}};
// The configuration's answers. (Unlike the original flow, the host shows itself again after
// every step, so the view's step animation is never drawn under a hidden dialog.)
constexpr int32_t kConfigScreenChanged = 5;
constexpr int32_t kConfigAccepted = 7;

// The range test comes before the cast, since a negative id such as -1 would turn into a huge
// unsigned index.
bool IsForce(int32_t id) {
    if (id < 0 || id >= kSetUpForceSlots) return false;
    const CForce* f = GetGameData().GetForceElement().GetForce(static_cast<uint32_t>(id));
    return f && f->IsValid();
}

}  // namespace

// Choices and results are numbered differently: choice 2 gives 4, 3 gives 2 and 4 gives 3. Choice
// 7 and values outside 0 to 7 give kMenuResultNone.
int32_t MenuResultOfChoice(int32_t choice) {
    static constexpr int32_t kResults[8] = {0, 1, 4, 2, 3, 5, 6, kMenuResultNone};
    return choice >= 0 && choice <= 7 ? kResults[choice] : kMenuResultNone;
}

CVexOpeningStartAnimeDialog::CVexOpeningStartAnimeDialog() { SetHelpTopic(kMenuHostHelpTopic); }

CVexOpeningStartAnimeDialog::~CVexOpeningStartAnimeDialog() {
    if (IsOpen()) Close();
}

// Call this before Open, which reads the start mode while it builds the view. A null pair leaves
// the stored scenario and ruler as they are.
void CVexOpeningStartAnimeDialog::SetUpWithMode(const DialogCreateRecord& record, int32_t startMode,
                                                const SetUpChoice* pair) {
    startMode_ = startMode;
    if (pair) {
        scenario_ = pair->scenario;
        ruler_ = pair->ruler;
    }
    SetUp(record);
}

void CVexOpeningStartAnimeDialog::GetScenarioAndRuler(SetUpChoice* out) const {
    if (!out) return;
    out->scenario = scenario_;
    out->ruler = ruler_;
}

void CVexOpeningStartAnimeDialog::Open() {
    if (IsOpen()) {
        CStartupBaseDialog::Open();
        return;
    }
    Create();
    CreateStandardButtons();
    if (!viewBuilt_) {
        if (CStartupBaseView* client = Client()) {
            const VxPoint d = DisplaySize();
            const VxRect c = client->Rect();
            // Negating the client's offset lets the view cover the display from its corner: a
            // client at (20, 30) on a 1024 by 768 display gives {-20, -30, 1024, 768}.
            viewBuilt_ = view_.Init(DialogAllocator(), record_.clientId + 1, record_.priority + 1,
                                    {-c.x, -c.y, d.x, d.y}, client);
            if (viewBuilt_) {
                view_.AttachSprites();
                // A start mode other than the menu puts the view straight into that state and
                // marks it busy, so OnEvent ignores hovering over the entries.
                if (startMode_ != kStartModeMenu) {
                    view_.SetState(startMode_);
                    view_.SetBusy(true);
                }
            }
        }
    }
    CStartupBaseDialog::Open();
    ShowBars(false);
}

void CVexOpeningStartAnimeDialog::Close() {
    if (!IsOpen()) return;
    DestroyStandardButtons();
    CStartupBaseDialog::Close();
}

// The view goes before the base detaches its own sprites. Clearing viewBuilt_ makes Update and
// OnCancel leave the view alone and lets a later Open build it again.
bool CVexOpeningStartAnimeDialog::DetachSprites() {
    if (viewBuilt_) {
        view_.DetachSprites();
        view_.Release();
        viewBuilt_ = false;
    }
    DestroyStandardButtons();
    return CStartupBaseDialog::DetachSprites();
}

// The base call runs first so that the hiding has the last word while the view's command is -1.
void CVexOpeningStartAnimeDialog::SetVisible(bool on) {
    CStartupBaseDialog::SetVisible(on);
    if (viewBuilt_ && view_.GetCommand() == -1) {
        ShowStandardControls(false);
        ShowBars(false);
    }
}

void CVexOpeningStartAnimeDialog::OnEvent(const ViewNotification& n) {
    // With the client id 0x1000 that RunMenuHost sets, entry 0 has id 4096 + 4097 = 8193, which is
    // the view's id 4097 plus 4096.
    const int32_t entry = n.id - record_.clientId - kEntryIdOffset;
    if (viewBuilt_ && entry >= 0 && entry < kMenuEntries) {
        const EntryChoice& e = kEntryChoices[entry];
        if (n.Is(ViewNotify::Click)) {
            // The view reacts first: only a click that put it in the entry's state counts.
            if (view_.GetState() == e.state) choice_ = e.choice;
        } else if (n.Is(ViewNotify::MouseEnter)) {
            if (!view_.IsBusy() && entry != hovered_) {
                hovered_ = entry;
                view_.MarkEntry(n.id);
            }
        }
        return;
    }
    CStartupBaseDialog::OnEvent(n);
}

// Setting ModalResult to 0 ends the loop in DoModal. The answer travels in result_ because DoModal
// puts the old ModalResult back before it returns.
void CVexOpeningStartAnimeDialog::OnAccept() {
    result_ = 1;
    ModalResult = 0;
}

// Cancelling is ignored while the view's command is -1.
void CVexOpeningStartAnimeDialog::OnCancel() {
    if (viewBuilt_ && view_.GetCommand() != -1) CStartupBaseDialog::OnCancel();
}

int32_t CVexOpeningStartAnimeDialog::DoModal(CView* parent) {
    LoadImageSet(kStartupModalImageSet);
    if (parent) parent->SetVisible(false);
    Open();
    // The host's own wait: each frame first, then the step the view has made ready, so that a
    // step's modal child runs between frames and never inside the view tree's update.
    const int32_t savedAbort = ModalAbort;
    // The modal variables are shared with an outer wait, so their values are saved here and
    // restored after the loop.
    const int32_t savedResult = ModalResult;
    ModalAbort = 0;
    ModalResult = -1;
    while (!IsQuitting() && ModalResult == -1 && ModalAbort == 0) {
        if (StepFrame() != 0) break;
        // Tested again because the frame itself may have ended the dialog, in which case no
        // further step may start.
        if (ModalResult != -1 || ModalAbort != 0) break;
        Update();
    }
    ModalAbort = savedAbort;
    ModalResult = savedResult;
    WaitMouseButtonsUp();
    Close();
    if (parent) parent->SetVisible(true);
    ReleaseImageSet(kStartupModalImageSet);
    return result_;
}

void CVexOpeningStartAnimeDialog::BeforeStep(bool busy) {
    view_.ClearState();
    view_.SetVisible(false);
    ShowBars(true);
    // Calls the base version on purpose: the override would hide the bars just shown if the
    // command is -1.
    CStartupBaseDialog::SetVisible(false);
    if (busy) view_.SetBusy(true);
}

void CVexOpeningStartAnimeDialog::Update() {
    if (!viewBuilt_) return;
    const int32_t c = view_.GetCommand();
    switch (c) {
        case 0: RunScenarioStep(); break;
        case 1: case 11: RunNewOfficerStep(c == 11); break;
        case 2: case 3: RunRulerStep(); break;
        case 4: RunConfigurationStep(); break;
        case 7: RunConfirmationStep(); break;
        case 5: case 8: case 16: case 17: case 18: case 19: case 20: EndWith(c); break;
        default: break;
    }
}

void CVexOpeningStartAnimeDialog::EndWith(int32_t command) {
    endMode_ = command;
    OnAccept();
}

void CVexOpeningStartAnimeDialog::RunScenarioStep() {
    const int32_t fade = view_.GetPreviousState() == 2 ? kScenarioFadeFromRuler : kScenarioFade;
    BeforeStep(true);
    const int32_t number = GetSetUpStepRunners().chooseScenario(fade);
    // The outcome is -1 when no scenario was chosen, 0 when loading failed, 1 when officers can be
    // placed and 2 when none can. Apart from -1, it is also the view's next state.
    int32_t outcome = -1;
    if (number >= 0) {
        CStartupBaseDialog::SetVisible(true);
        view_.PrepareOfficerStep(false);
        scenario_ = number;
        if (!LoadScenario(number)) {
            outcome = 0;
        } else {
            CGameData& db = GetGameData();
            // The user-made officers of the new game: the file read (the base edition's
            // taken over with its notice) and the officer edits applied before their
            // places are counted and chosen.
            PrepareUserOfficersForNewGame(db, UserDataOptionsFromSettings());
            outcome = GetSetUpStepRunners().countPlaceable(db) != 0 ? 1 : 2;
        }
    }
    CStartupBaseDialog::SetVisible(true);
    view_.SetVisible(true);
    if (outcome == -1) {
        view_.SetBusy(false);
        view_.EnterMenu(true);
        view_.FadeInMenu();
        ShowBars(false);
        return;
    }
    // BeforeStep left the view busy; a failed load lifts that, while outcomes 1 and 2 keep it.
    if (outcome == 0) view_.SetBusy(false);
    view_.SetState(outcome);
}

void CVexOpeningStartAnimeDialog::RunNewOfficerStep(bool back) {
    BeforeStep(false);
    const int32_t r = GetSetUpStepRunners().placeNewOfficers(back);
    CStartupBaseDialog::SetVisible(true);
    view_.SetVisible(true);
    view_.SetState(r != 0 ? 3 : 10);
}

void CVexOpeningStartAnimeDialog::RunRulerStep() {
    BeforeStep(false);
    const int32_t chosen = GetSetUpStepRunners().chooseRuler();
    CStartupBaseDialog::SetVisible(true);
    view_.SetVisible(true);
    // Must come before the IsForce test, which also rejects -1 and would send a cancelled choice
    // to the menu state. The way back is state 13 if officers can be placed, otherwise 10.
    if (chosen == -1) {
        view_.SetState(GetSetUpStepRunners().countPlaceable(GetGameData()) != 0 ? 13 : 10);
        return;
    }
    if (IsForce(chosen)) {
        ruler_ = chosen;
        view_.SetState(4);
        return;
    }
    // Not a force: back to the menu state with the ruler layer reset.
    view_.SetState(0);
    view_.PrepareRulerStep(false);
}

void CVexOpeningStartAnimeDialog::RunConfigurationStep() {
    BeforeStep(false);
    const int32_t r = GetSetUpStepRunners().configure(0);
    CStartupBaseDialog::SetVisible(true);
    view_.SetVisible(true);
    if (r == kConfigScreenChanged) {
        choice_ = 0;
        view_.SetState(5);
    } else if (r == kConfigAccepted) {
        view_.SetState(7);
    } else {
        // Answers other than 5 and 7 land here, and choice_ keeps its value.
        view_.SetState(12);
    }
}

void CVexOpeningStartAnimeDialog::RunConfirmationStep() {
    BeforeStep(false);
    // Asks about the ruler that RunRulerStep stored, so that step must have succeeded or
    // SetUpWithMode must have supplied a pair.
    const bool confirmed = GetSetUpStepRunners().confirm(ruler_);
    CStartupBaseDialog::SetVisible(true);
    view_.SetVisible(true);
    if (confirmed) {
        choice_ = 0;
        view_.SetState(8);
    } else {
        view_.SetState(14);
    }
}

MenuHostOutcome RunMenuHost(int32_t startMode, const SetUpChoice* pair) {
    const VxPoint d = DisplaySize();
    CVexOpeningStartAnimeDialog host;
    DialogCreateRecord record;
    record.priority = 15;
    record.width = d.x;
    record.height = d.y;
    record.clientId = 0x1000;
    record.screenId = -1;
    host.SetUpWithMode(record, startMode, pair);
    host.DoModal(nullptr);
    MenuHostOutcome out;
    out.endMode = host.EndMode();
    out.result = host.GetMenuResult();
    // For other end modes the pair in the outcome keeps its default values.
    if (out.endMode == kEndModeScreenChange || out.endMode == kEndModeStart) host.GetScenarioAndRuler(&out.pair);
    return out;
}
