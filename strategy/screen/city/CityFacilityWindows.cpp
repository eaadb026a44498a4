/*
 * Puts the posting and construction strips over a city view and sends a facility's command to a
 * strip or to a dialog, by the facility's kind. One object owns both strips and ties them to one
 * view and one game database; its commands, opens and closes call Serve first, which rebuilds the
 * strips when either differs. A strip's life runs from EnterStripMode through opening, sprite
 * attachment and placement to detach, release and LeaveStripMode. Closing takes two passes when
 * the player changed something: the first applies the change and returns with the strip still up,
 * a later one takes it down.
 */
#include "strategy/screen/city/CityFacilityWindows.h"

#include <algorithm>

#include "data/GameData.h"
#include "data/records/House.h"
#include "engine/MemoryAllocator.h"
#include "frame/Game.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/EffectAnime.h"
#include "strategy/commands/CommandReason.h"
#include "strategy/commands/Research.h"
#include "strategy/commands/facilities/FacilityPosting.h"
#include "strategy/dialogs/city/ProductionPostingDialog.h"
#include "strategy/dialogs/city/ResearchDialogs.h"
#include "strategy/dialogs/city/TalentPostingDialog.h"
#include "strategy/diplomacy/AdvisorExplanations.h"
#include "strategy/screen/city/CityTechNotice.h"
#include "strategy/screen/city/CityViewRules.h"
#include "strategy/screen/city/FacilityCommands.h"
#include "strategy/screen/city/StripFigures.h"

namespace {

constexpr int32_t kSkillIconSet = 97;

// The strips outlive no view, but may be released after the view's arena: they take the
// program's allocator.
zngl::IMemoryAllocator* StripAllocator() { return &zngl::GetDefaultAllocator(); }
constexpr int32_t kStripGap = 54;

CHouse* HouseAt(CGameData& db, int32_t facility) {
    // Facility ids run from 0 to 479. The sign is tested before the cast, since -1 would pass the
    // upper test and turn into a huge unsigned index.
    return facility >= 0 && facility < 480 ? db.GetHouseElement().GetHouse(static_cast<uint32_t>(facility)) : nullptr;
}

// The facility commands' screen side on the city view.
class ViewCommandHost final : public ICityCommandHost {
public:
    // Built on the stack for the length of one command. It borrows the view and the strip, so it
    // must not outlive either; the strip may exist without being built, as when an upgrade is
    // ordered with no strip open.
    ViewCommandHost(CTacDomainCity& view, CTacKensetsuWin* construction) : view_(view), construction_(construction) {}
    void SetConstructionPanelEnabled(bool on) override {
        if (construction_ && construction_->IsBuilt()) construction_->SetPanelEnabled(on);
    }
    void DrawTopBar() override { view_.RefreshCityPanels(); }
    void DrawTopBarAndInfoColumn() override { view_.RefreshCityPanels(); }
    void RefreshButtons() override { view_.RefreshButtons(); }
    void ShowParts(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) override { view_.ShowPartsOf(a, b, c, d, e); }
    void SetSelectionHighlight(int32_t facility) override {
        // Sub-mode 0 has no strip to move to the facility.
        if (view_.CitySubMode() != 0) view_.RetargetStrip(facility);
    }
    void PlayFacilityCompletionEffect(int32_t facility) override {
        const VxRect r = view_.BuildingRect(view_.SlotOfFacility(facility));
        // A rectangle without width means there is no building to play over, so only the refresh
        // below runs. Otherwise the effect is centred: x 100 and width 60 give 130.
        if (r.w > 0) PlayEffectAnime(cityview::kCompletionEffect, {r.x + r.w / 2, r.y + r.h / 2});
        view_.RefreshFacilityEffects();
    }

private:
    CTacDomainCity& view_;
    CTacKensetsuWin* construction_;
};

// The construction strip's city technology button: the main screen's city details.
void ShowCityDetailsOfView(void* user, int32_t city) {
    // The pointer is the view handed to SetShowCityDetails in OpenConstructionWindow; both ends
    // must agree on that type, as the cast checks nothing. Without a hook from the main screen the
    // button does nothing.
    auto* view = static_cast<CTacDomainCity*>(user);
    if (const CityFanActionFn show = GetMainScreenHooks().showCityDetails; show && view) show(*view, city);
}

// Hides every part but the right panels and the plates while a dialog runs, then shows
// them all again.
template <class Run>
void RunDialogOver(CTacDomainCity& view, Run&& run) {
    view.ShowPartsOf(0, 0, 1, 1, 0);
    run();
    view.ShowPartsOf(1, 1, 1, 1, 1);
}

}  // namespace

CCityFacilityWindows::CCityFacilityWindows() = default;

CCityFacilityWindows::~CCityFacilityWindows() { Reset(); }

void CCityFacilityWindows::Reset() {
    // Both strips are destroyed before the icon set is given back, the same order as in
    // ClosePostingWindow.
    posting_.reset();
    construction_.reset();
    if (skillIconsHeld_) {
        ReleaseImageSet(kSkillIconSet);
        skillIconsHeld_ = false;
    }
    view_ = nullptr;
    db_ = nullptr;
}

void CCityFacilityWindows::Serve(CTacDomainCity& view) {
    // Repeated calls for the same view and database keep the strips and whatever they hold. Any
    // difference drops both strips, so afterwards posting_ and construction_ can be used without a
    // null test.
    if (view_ == &view && db_ == &view.Db() && posting_ && construction_) return;
    Reset();
    view_ = &view;
    db_ = &view.Db();
    posting_ = std::make_unique<CTacHaizokuWin>(*db_);
    construction_ = std::make_unique<CTacKensetsuWin>(*db_);
}

void CCityFacilityWindows::RunCityViewCommand(CTacDomainCity& view, int32_t facility) {
    Serve(view);
    CHouse* house = HouseAt(*db_, facility);
    // An unknown facility, or one whose command does not act, leaves before the refreshes at the
    // end.
    if (!house || !FacilityCommandActs(*db_, facility)) return;
    const int32_t city = house->GetCityId();
    CommandReason reason;
    switch (house->GetHouseKind()) {
        case kKindTalent:
            if (CheckTalentPosting(*db_, city)) {
                // An open posting strip is closed ahead of the dialog. If it held a changed
                // choice, this call applies the choice and the strip stays in place under the
                // dialog.
                if (view.CitySubMode() == 1) ClosePostingWindow(view);
                RunDialogOver(view, [&] { RunHaizokuZinzaiCmdDialog(*db_, view.ScreenAllocator(), facility); });
            }
            break;
        case kKindResearch:
            // With an officer at work the command asks about stopping the research; otherwise it
            // starts one if the check allows.
            if (house->GetOfficer()) {
                AskStopResearch(*db_, facility);
            } else if (CheckKenkyuuCommand(*db_, city, 0, &reason)) {
                if (view.CitySubMode() == 1) ClosePostingWindow(view);
                // The strategist explains research once, before the first research dialog.
                Explain(*db_, house->GetForceId(), Explanation::CityCommands);
                RunDialogOver(view, [&] { RunKenkyuuCmdDialog(*db_, view.ScreenAllocator(), city); });
            }
            // The strip can still be open here, after the stop question, a refused check or a
            // close that only applied a choice, so it is read afresh to match the facility's new
            // state.
            if (view.CitySubMode() == 1) posting_->Resync();
            break;
        case kKindWorkshop:
            // A producing workshop opens the dialog too: it asks before changing a running production.
            if (CheckProductionPosting(*db_, facility, &reason)) {
                if (view.CitySubMode() == 1) ClosePostingWindow(view);
                RunDialogOver(view, [&] {
                    RunHaizokuSeizouCmdDialog(*db_, view.ScreenHeap(), facility, view.ScreenAllocator());
                });
            }
            break;
        default:
            if (CheckFacilityPosting(*db_, facility, &reason)) OpenPostingWindow(view, facility);
            break;
    }
    // Runs for every kind, also when a check refused the command.
    view.RefreshCityPanels();
    view.RefreshButtons();
}

void CCityFacilityWindows::PlaceStrip(CTacDomainCity& view, CView& strip, int32_t shift, const VxRect& panel,
                                      int32_t height) {
    CVexorDisplayManager* display = GetDisplayManager();
    const int32_t w = display ? display->Width() : 1024;
    const int32_t h = display ? display->Height() : 576;
    int32_t bottom = 0;
    for (int32_t s = 0; s < view.SlotCount(); ++s) bottom = std::max(bottom, view.FacilityLabelRect(s).h);
    // The strip goes below both the labels and the panel, whichever reaches lower, then is held on
    // the screen. With a label height of 60, a shift of 20 and a panel ending at 110, the labels
    // give 60 + 54 - 20 = 94, so y is 110; on a 576 high screen a strip 200 high could go down to
    // 376.
    int32_t y = std::max(bottom + kStripGap - shift, panel.y + panel.h);
    y = y < 1 ? 0 : std::min(y, h - height);
    strip.SetPosition({(w - kStripWidth) / 2, y});
}

void CCityFacilityWindows::OpenPostingWindow(CTacDomainCity& view, int32_t facility) {
    Serve(view);
    int32_t shift = 0;
    // A strip already up is only pointed at the new facility, and shift stays 0 because the view
    // does not enter strip mode again.
    if (view.CitySubMode() == 1 && posting_->IsBuilt()) {
        view.RetargetStrip(facility);
        posting_->Retarget(facility);
    } else {
        shift = view.EnterStripMode(1, facility);
        // The flag is set only when the load reports 1, so a failed load is tried again at the
        // next opening and never matched by a release.
        if (!skillIconsHeld_) skillIconsHeld_ = LoadImageSet(kSkillIconSet) == 1;
        posting_->Open(view.CurrentCity(), &view, facility, StripAllocator(), nullptr);
        posting_->AttachSprites();
    }
    CVexorDisplayManager* display = GetDisplayManager();
    PlaceStrip(view, *posting_, shift,
               GetFacilityPanelRect(display ? display->Width() : 1024, display ? display->Height() : 576),
               kPostingStripHeight);
}

void CCityFacilityWindows::ClosePostingWindow(CTacDomainCity& view) {
    Serve(view);
    if (posting_->IsBuilt() && posting_->Changed()) {
        // The choice is taken before it is applied: the posting may tell the player of a
        // post left empty or of lost work, and the frames of that wait must find the
        // strip open again, not apply the same choice once more.
        const int32_t facility = posting_->Facility(), officer = posting_->SelectedOfficer();
        posting_->Resync();
        ApplyPostingChoice(*db_, facility, officer);
        posting_->Resync();
        view.RefreshButtons();
        return;
    }
    posting_->DetachSprites();
    posting_->Release();
    view.LeaveStripMode();
    if (skillIconsHeld_) {
        ReleaseImageSet(kSkillIconSet);
        skillIconsHeld_ = false;
    }
}

void CCityFacilityWindows::OpenConstructionWindow(CTacDomainCity& view, int32_t facility) {
    Serve(view);
    if (!HouseAt(*db_, facility)) return;
    int32_t shift = 0;
    if (view.CitySubMode() == 2 && construction_->IsBuilt()) {
        view.RetargetStrip(facility);
        construction_->Retarget(facility);
    } else {
        shift = view.EnterStripMode(2, facility);
        // Strip mode was entered before the strip could fail to open, so a failure has to leave it
        // again or the view would stay in mode 2 with no strip.
        if (!construction_->Open(facility, view.CurrentCity(), &view, StripAllocator())) {
            view.LeaveStripMode();
            return;
        }
        construction_->SetShowCityDetails(&ShowCityDetailsOfView, &view);
        construction_->AttachSprites();
    }
    CVexorDisplayManager* display = GetDisplayManager();
    PlaceStrip(view, *construction_, shift,
               GetConstructionPanelRect(display ? display->Width() : 1024, display ? display->Height() : 576),
               kConstructionStripHeight);
}

void CCityFacilityWindows::CloseConstructionWindow(CTacDomainCity& view) {
    Serve(view);
    if (construction_->IsBuilt() && construction_->Changed()) {
        // Taken before it is applied, as the posting's: the questions of a cancellation
        // or an upgrade run frames meanwhile.
        const ConstructionRequest request{construction_->Facility(), construction_->SelectedType(),
                                          construction_->UpgradeRequested() != 0,
                                          construction_->CancelRequested() != 0};
        construction_->Resync();
        // The host lets the request's questions and effects reach the view and this strip while it
        // is applied.
        ViewCommandHost host(view, construction_.get());
        ApplyConstructionRequest(*db_, request, view.CurrentCity(), host);
        construction_->Resync();
        return;
    }
    construction_->DetachSprites();
    construction_->Release();
    view.LeaveStripMode();
    // A city technology the change opened: its notice plays in the technology mode.
    if (cityview::CityHasTechNotice(*db_, view.CurrentCity())) {
        view.Notice().Arm(*db_);
        view.Notice().SetSavedMode(GetStoredViewMode());
        view.SetCityViewMode(2);
    }
}

int32_t CCityFacilityWindows::RunFacilityUpgradeCommand(CTacDomainCity& view, int32_t facility, int32_t fromWindow) {
    Serve(view);
    ViewCommandHost host(view, construction_.get());
    // The leading :: picks the free function; without it the name would find this member, which
    // hides it.
    return ::RunFacilityUpgradeCommand(*db_, facility, fromWindow != 0, host);
}

bool CCityFacilityWindows::IsPostingOpen(const CTacDomainCity& view) const {
    // The queries are const and do not call Serve, so they test the view and the pointer
    // themselves; for a view not being served the answer is false.
    return view_ == &view && posting_ && posting_->IsBuilt() && posting_->IsOpen() != 0;
}

bool CCityFacilityWindows::IsConstructionOpen(const CTacDomainCity& view) const {
    return view_ == &view && construction_ && construction_->IsBuilt() && construction_->IsOpen() != 0;
}

void CCityFacilityWindows::DismissStrip(CTacDomainCity& view, int32_t mode) {
    Serve(view);
    // The mode numbers are those given to EnterStripMode: 1 posting, 2 construction. Any other
    // value does nothing.
    if (mode == 1) posting_->Dismiss();
    else if (mode == 2) construction_->Dismiss();
}
