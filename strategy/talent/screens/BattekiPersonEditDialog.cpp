/*
 * Hosts the officer edit page inside a dialog and lets the player leave by decision only with
 * acceptable names. The page reports edits through a change handler, which re-evaluates the decide
 * button; OnDecide checks the same names again and writes them into the officer's record.
 * RunBattekiPersonEditDialog runs the dialog and reports whether that write took place.
 */
#include "strategy/talent/screens/BattekiPersonEditDialog.h"

#include "data/GameData.h"
#include "data/records/Person.h"
#include "graphics/display/DisplayManager.h"
#include "platform/KeyCodes.h"

CBattekiPersonEditDialog::CBattekiPersonEditDialog(CGameData& db, int32_t officer) : db_(db), officer_(officer) {}

CBattekiPersonEditDialog::~CBattekiPersonEditDialog() {
    Destroy();
    DestroyPage();
}

void CBattekiPersonEditDialog::BuildControls() {
    CVexorDialogView* client = Client();
    if (!client || page_) return;
    auto page = std::make_unique<CPersonEditView>();
    // Must come before Create, which refuses a page that is not in talent mode.
    page->SetTalentMode(true);
    if (!page->Create(db_, officer_, DialogAllocator(), record_.clientId, record_.priority + 1, client,
                      {0, 0, kPersonEditDialogSize.x, kPersonEditDialogSize.y}))
        return;
    page->SetChangeHandler([this] { UpdateDecideButton(); });
    // The page is kept only once Create has succeeded. Without it page_ stays null and OnDecide
    // does nothing.
    page_ = std::move(page);
    UpdateDecideButton();
}

void CBattekiPersonEditDialog::UpdateDecideButton() {
    CVexorNarButton* decide = StandardButton(kDecide);
    if (!decide) return;
    const int32_t hint = page_ ? TalentNamesHint(page_->Names()) : kTalentNamesMissingHint;
    decide->SetEnabled(hint == 0);
    if (hint != 0) decide->SetDisabledNarration(TalentMessage(db_, hint).c_str());
    decide->Refresh();
}

void CBattekiPersonEditDialog::OnEvent(const ViewNotification& n) {
    // Escape: there is no cancel, so it does nothing.
    if (HandleTalentEscape(*this, n)) return;
    if (n.Is(ViewNotify::Click)) {
        // A click no control took (a text field had the input) that lies on the enabled
        // decide button decides.
        CVexorNarButton* decide = StandardButton(kDecide);
        // The id test leaves clicks sent by the button itself to the base class, so one click
        // doesn't decide twice.
        if (decide && decide->IsEnabled() && n.id != decide->Id() && RectHoldsPixel(decide->GetAbsoluteRect(), n.pos)) {
            OnDecide();
            return;
        }
    }
    CStrategyBaseCmdDialog2::OnEvent(n);
    UpdateDecideButton();
}

void CBattekiPersonEditDialog::OnDecide() {
    // Return decides as the button does, so the names are checked here again.
    if (!page_ || TalentNamesHint(page_->Names()) != 0) return;
    CPerson* person = db_.GetPersonElement().GetPerson(static_cast<uint32_t>(officer_));
    if (!person || !WriteTalentNames(*person, page_->Names())) return;
    // Set only after all names are stored, so a refused write leaves the dialog open and unmarked.
    written_ = true;
    CStrategyBaseCmdDialog2::OnDecide();
}

// The parent and the display manager must let go of the page before it is freed, or they would
// keep a dangling pointer. A second call finds page_ null and returns.
void CBattekiPersonEditDialog::DestroyPage() {
    if (!page_) return;
    if (CView* parent = page_->Parent()) parent->RemoveChild(page_.get());
    page_->Release();
    if (CVexorDisplayManager* d = GetDisplayManager()) d->ForgetView(page_.get());
    page_.reset();
}

void CBattekiPersonEditDialog::DestroyStandardButtons() {
    DestroyPage();
    CStrategyBaseCmdDialog2::DestroyStandardButtons();
}

bool RunBattekiPersonEditDialog(CGameData& db, int32_t officer) {
    if (officer < 0 || officer >= static_cast<int32_t>(CPersonElement::kCapacity)) return false;
    CBattekiPersonEditDialog dialog(db, officer);
    const int32_t result = RunTalentDialog(dialog, kPersonEditDialogSize.x, kPersonEditDialogSize.y, kPersonEditScreen,
                                           kPersonEditHelp, kDialogDecide);
    return result != 0 && dialog.NamesWritten();
}
