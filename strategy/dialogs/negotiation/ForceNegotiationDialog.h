// The negotiation dialog with a force: one step of the negotiation (0 the player's
// request, 1 the answer to a request, 2 the offer against a demand, 3 the final answer)
// and the two pages it opens over a step (4 the contents, 5 the conditions). The step's
// record comes in through SetParties and goes back through GetResult only when the
// player decided; the dialog itself changes no game record.
//
// The page slide: while a page is open the slide step climbs by one a frame to 5, and
// falls back to 0 when the page closes; the plates slide between their closed and open
// places along a quadratic curve and fade to half.
#pragma once

#include <array>
#include <string>
#include <cstdint>
#include <memory>

#include "rules/diplomacy/GoodsNegotiation.h"
#include "strategy/diplomacy/NegotiationDialogRules.h"
#include "strategy/diplomacy/NegotiationPlayerUi.h"
#include "strategy/dialogs/negotiation/NegotiationContentButtons.h"
#include "strategy/dialogs/StrategyBaseCmdDialog.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CGameData;
class CGaikouKousyouContentsView;

inline constexpr VxPoint kForceNegotiationDialogSize{1024, 420};
inline constexpr int32_t kForceNegotiationClientId = 4096;
inline constexpr int32_t kNegotiationCommandButtonSkin = 362;
// Control ids from the dialog's base id.
inline constexpr int32_t kNegotiationCommandOffset = 1;  // + 0 "変更", 1 and 2 "条件選択", 3 "要求条件"
inline constexpr int32_t kNegotiationContentOffset = 5;  // + content button 0-19
inline constexpr int32_t kNegotiationInfoOffset = 25;
inline constexpr int32_t kNegotiationContentButtons = 20;
inline constexpr int32_t kNegotiationSlideSteps = 5;
// The pages a step opens.
inline constexpr int32_t kNegotiationContentsPage = 4;
inline constexpr int32_t kNegotiationConditionsPage = 5;
// Tribute: the request that asks nothing this round.
inline constexpr int32_t kNegotiationTributeKind = 14;
// The warning picture of the request step.
inline constexpr int32_t kNegotiationWarningPicture = 3427;
inline constexpr VxRect kNegotiationWarningRect{392, 300, 240, 40};

// The messages of the dialog.
enum NegotiationDialogMessage : int32_t {
    kAskBreakOffProposal = 10929,
    kAskUnlikelyRequest = 10932,  // the favour is short of the content's requirement
    kAskHopelessRequest = 10933,  // the terms can never be met
    kAskTributeOnly = 10934,
    kAskAcceptTerms = 10966,
    kAskBreakOffAnswer = 10969,
    kDemandMatchesOffer = 10971,
    kNothingOffered = 10972,
};

// The alpha of the sliding plates at a slide step (255 closed ... 127 fully open).
constexpr int32_t NegotiationSlideAlpha(int32_t step) { return 255 - step * 128 / kNegotiationSlideSteps; }
// How far the sliding plates stand from their open place, of `distance`, at a step.
constexpr int32_t NegotiationSlideOffset(int32_t step, int32_t distance) {
    return distance * (kNegotiationSlideSteps - step) * (kNegotiationSlideSteps - step) /
           (kNegotiationSlideSteps * kNegotiationSlideSteps);
}

// The standard buttons of a mode: which of decide, cancel and the third button show, and
// their image kinds.
struct NegotiationModeButtons {
    bool decide = false, cancel = false, third = false;
    int32_t decideKind = 0, cancelKind = 0;
};
NegotiationModeButtons NegotiationButtonsForMode(int32_t mode);

class CGaikouKousyouCmdDialog final : public CStrategyBaseCmdDialog2 {
public:
    explicit CGaikouKousyouCmdDialog(CGameData& db);
    ~CGaikouKousyouCmdDialog() override;

    void SetParties(const NegotiationProposal& proposal);
    void SetButtonKindsForMode(int32_t mode);
    // Copies the record out; 1.
    int32_t GetResult(NegotiationProposal& out) const;

    int32_t Mode() const { return mode_; }
    int32_t SavedMode() const { return savedMode_; }
    bool OnPage() const { return mode_ >= kNegotiationContentsPage; }
    int32_t SlideStep() const { return slideStep_; }
    int32_t WarningState() const { return warning_; }
    bool InputReady() const { return inputReady_; }
    const NegotiationProposal& Proposal() const { return proposal_; }
    CVexorStrNarButton* CommandButton(int32_t i) { return commands_[static_cast<std::size_t>(i)].get(); }
    CVexorStrNarButton* InfoButton() { return info_.get(); }
    // The envoy's side (0) and the target's side (1): portrait, name plate, corner plate.
    const CImageSprite& Plates(int32_t side) const { return plates_[static_cast<std::size_t>(side)]; }
    const CImageSprite& WarningSprite() const { return warningSprite_; }
    // Panel 0-9; only the step's own (NegotiationStepPanels) are made.
    CParamView2& Panel(int32_t i) { return panels_[static_cast<std::size_t>(i)]; }
    // The markers on the plates: the envoy's second-request skill and the alliance.
    bool SkillMarkerLit() const { return skillMarker_; }
    bool AllianceMarkerLit() const { return allianceMarker_; }
    // The line under the target's name: its label and its text.
    const std::array<std::string, 2>& TargetPlateLine() const { return targetLine_; }
    // The two contents views (null before the dialog opens).
    CGaikouKousyouContentsView* ContentsView(int32_t i) { return views_[static_cast<std::size_t>(i)].get(); }
    CNegotiationContentButtons& ContentButtons() { return content_; }
    const NegotiationParties& Parties() const { return parties_; }
    // The answer's condition table: the counter-offers the envoy's force could give for
    // the request (filled when the answer opens; empty in the other steps).
    NegotiationConditionTable ConditionTable() const {
        return {conditions_.kinds.data(), conditions_.arguments.data(), conditions_.Count()};
    }

    // Opens a page over the step (its buttons, a refresh) and goes back to the saved mode.
    void OpenPage(int32_t page);
    void ClosePage();
    // Steps the slide once (also run every frame).
    void StepSlide();

    void Open() override;
    void OnFrame(uint32_t elapsedMs) override;
    void OnEvent(const ViewNotification& n) override;
    void OnDecide() override;
    void OnCancel() override;
    void OnThird() override { OnAccept(); }
    void OnAccept();
    void DestroyStandardButtons() override;
    void AttachSprites() override;
    bool DetachSprites() override;
    void RefreshContents();

protected:
    void BuildControls() override;

private:
    void BuildPlates();
    // Ends the display's keeping of the picture under the plates, when it is this dialog's.
    void StopKeepingPicture();
    void BuildCommandButtons();
    void BuildPanels();
    void ApplyModeButtons();
    void UpdateCommandButtons();
    void UpdatePanels();
    void UpdateFavourPanel(CParamView2& panel, int32_t evaluation);
    void UpdateContentButtons();
    // Hands each contents view its kind, value and giving force for the step.
    void ShowContents();
    // The terms evaluation of the panels (mode 1 with the condition table).
    int32_t EvaluateTerms() const;
    // The choice of a content button; true when it was made.
    bool RunChoice(int32_t button);
    void Decide();
    void InformationWindow();

    CGameData& db_;
    NegotiationProposal proposal_{};
    int32_t mode_ = 0;
    int32_t savedMode_ = 0;
    int32_t slideStep_ = 0;
    int32_t warning_ = 0;
    bool inputReady_ = false;
    bool decided_ = false;
    int32_t ownForce_ = -1;  // the envoy's force
    NegotiationParties parties_{};
    ReinforcementCities cities_{};
    CNegotiationContentButtons content_;
    CounterOffers conditions_;
    std::array<std::unique_ptr<CGaikouKousyouContentsView>, 2> views_;
    std::array<std::unique_ptr<CVexorStrNarButton>, 4> commands_;
    std::unique_ptr<CVexorStrNarButton> info_;
    std::array<CParamView2, kNegotiationPanelCount> panels_;
    bool skillMarker_ = false;
    bool allianceMarker_ = false;
    std::array<std::string, 2> targetLine_;
    std::array<CImageSprite, 2> plates_;
    CImageSprite warningSprite_;
};

// One step through the dialog: 1 with the record as decided, 0 when broken off (the
// record as it was sent).
int32_t RunForceNegotiationDialog(CGameData& db, NegotiationProposal& proposal);
