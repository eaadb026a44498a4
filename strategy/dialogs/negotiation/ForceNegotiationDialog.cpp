/*
 * Runs one step of a negotiation between two forces as a modal dialog working on its own copy of
 * the proposal. `savedMode_` holds the step and `mode_` what is on view, either that step or a
 * selection page opened over it, and most refreshes depend on this pair. The parties must be set
 * before the dialog opens, because building the controls reads them. A click opens a page or makes
 * a choice, the choice changes the proposal, and RefreshContents brings buttons, panels and
 * contents views up to date. The caller's proposal is written only when the modal run ends with a
 * nonzero result.
 */
#include "strategy/dialogs/negotiation/ForceNegotiationDialog.h"

#include <cstdio>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "engine/System.h"
#include "frame/MessagePump.h"
#include "frame/system/Log.h"
#include "frame/text/SjisTexts.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/text/EnumNames.h"
#include "graphics/view/ButtonSkin.h"
#include "lists/columns/CellTexts.h"
#include "rules/core/RuleRequest.h"
#include "rules/sorting/ColumnDescriptor.h"
#include "ui/ListContextHolder.h"
#include "ui/ListSelection.h"
#include "data/records/City.h"
#include "data/records/Military.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/diplomacy/NegotiationValues.h"
#include "rules/officers/Kinship.h"
#include "strategy/dialogs/negotiation/ContentChoices.h"
#include "strategy/dialogs/negotiation/NegotiationContentsView.h"
#include "graphics/display/DisplayManager.h"
#include "strategy/dialogs/negotiation/NegotiationArt.h"
#include "strategy/diplomacy/AdvisorExplanations.h"
#include "strategy/diplomacy/NegotiationHelpers.h"

namespace {

constexpr int32_t kSecondRequestSkill = 9;
// One side of the dialog: the portrait frame over the name plate.
constexpr VxPoint kSideSize{250, 370};
constexpr VxRect kSidePortrait{0, 8, 220, 300};
// The plates slide this far towards the middle when a page closes over them.
constexpr int32_t kSlideDistance = 120;
// The ten panels: three rows between the plates; the answer and the offer put the
// prospect and the favour side by side on the third row.
constexpr VxRect kPanelRects[kNegotiationPanelCount] = {
    {282, 2, 460, 36}, {282, 40, 460, 36}, {282, 78, 460, 36},                      // the request
    {282, 2, 460, 36}, {282, 40, 460, 36}, {282, 78, 190, 36}, {476, 78, 266, 36},  // answer, offer
    {282, 2, 460, 36}, {282, 40, 460, 36}, {282, 78, 460, 36}};                     // the final answer
constexpr ValuePanelLayout kWidePanel{8, 120, 0, 136, 316, 0, 0};
constexpr ValuePanelLayout kNarrowPanel{8, 84, 0, 96, 88, 1, 0};
// The favour with the favour after the deal.
constexpr ValuePanelLayout kWideFavourPanel{8, 150, 0, 166, 200, 1, kPanelTwoValues};
constexpr ValuePanelLayout kNarrowFavourPanel{8, 120, 0, 134, 124, 1, kPanelTwoValues};
constexpr int32_t kMarkedStyle = 2;
// The two contents views under the panels.
constexpr VxPoint kContentsViewPlaces[2] = {{292, 118}, {292, 252}};
// The command buttons stand on the bottom plate row, right of "情報" (x from the dialog's left).
constexpr VxRect kCommandRects[4] = {{124, 0, 130, 40}, {124, 0, 130, 40}, {124, 0, 130, 40}, {262, 0, 130, 40}};

std::string StepMessage(CGameData& db, int32_t id) { return RuleRequestText(db, RuleRequest(id)); }

}  // namespace

// Steps 0 to 3 show both decide and cancel. Any other mode keeps cancel alone, so that the player
// can still go back.
NegotiationModeButtons NegotiationButtonsForMode(int32_t mode) {
    switch (mode) {
        case 0:
        case 1:
        case 2: return {true, true, false, 11, 5};
        case 3: return {true, true, false, 9, 4};
        default: return {false, true, false, 0, 0};
    }
}

CGaikouKousyouCmdDialog::CGaikouKousyouCmdDialog(CGameData& db) : db_(db) {}

CGaikouKousyouCmdDialog::~CGaikouKousyouCmdDialog() { Destroy(); }

// `mode_` and `savedMode_` start equal, meaning that no page is open. An envoy without a record
// gives the own force -1, and the later force lookups then draw empty names.
void CGaikouKousyouCmdDialog::SetParties(const NegotiationProposal& proposal) {
    proposal_ = proposal;
    mode_ = savedMode_ = proposal.mode;
    parties_ = DeriveNegotiationParties(db_, proposal.envoy, proposal.targetForce);
    const CPerson* envoy = FindPerson(db_, proposal_.envoy);
    ownForce_ = envoy ? envoy->GetForceId() : -1;
}

// Sets the kinds and the style from the starting mode. Later changes of mode do not come back
// here; ApplyModeButtons merely shows or hides the buttons that exist.
void CGaikouKousyouCmdDialog::SetButtonKindsForMode(int32_t mode) {
    const NegotiationModeButtons b = NegotiationButtonsForMode(mode);
    SetKinds(b.decideKind, b.cancelKind, 0);
    SetStyle((b.decide ? kDialogDecide : 0u) | (b.cancel ? kDialogCancel : 0u));
}

// Copies the working proposal out and reports 1 in every case; whether the player decided or
// cancelled is known from the result of DoModal instead.
int32_t CGaikouKousyouCmdDialog::GetResult(NegotiationProposal& out) const {
    out = proposal_;
    return 1;
}

void CGaikouKousyouCmdDialog::BuildControls() {
    CVexorDialogView* client = Client();
    if (!client) return;
    // The parts are layered by priority above the dialog's own: plates at +1, panels and contents
    // views at +2, command and content buttons at +3, and the warning picture at +4. A new control
    // has to fit into this order.
    BuildPlates();
    BuildPanels();
    BuildCommandButtons();
    content_.Build(client, DialogAllocator(), record_.priority + 3, record_.clientId + kNegotiationContentOffset);
    for (std::size_t i = 0; i < views_.size(); ++i) {
        views_[i] = std::make_unique<CGaikouKousyouContentsView>(db_);
        views_[i]->Create(record_.priority + 2, client, DialogAllocator(), kContentsViewPlaces[i].x, kContentsViewPlaces[i].y);
        // The views and the content page start hidden; Open decides afterwards what the step shows
        // first.
        views_[i]->Show(false);
    }
    content_.ShowPage(-1);
    // The reinforcement candidates are listed once for the dialog's lifetime. The page refreshes
    // and the city list share this result, so both offer the same cities.
    cities_ = ListReinforcementCities(db_, parties_);
    info_ = MakeNegotiationInfoButton(*this, record_.clientId + kNegotiationInfoOffset);
}

void CGaikouKousyouCmdDialog::Open() {
    CStrategyBaseCmdDialog2::Open();
    if (!Client()) return;
    // The once-only advice on negotiation comes before the player may act.
    inputReady_ = false;
    if (proposal_.replyFlag == 0)
        ExplainNegotiation(db_, ownForce_, proposal_.envoy);
    else
        ExplainNegotiation(db_, proposal_.targetForce, -1);
    inputReady_ = true;
    // Step 0 starts on the contents page, step 1 on the conditions page, and step 2 on the
    // conditions page only when nothing was requested. The remaining cases break out of the switch
    // and start on the main view.
    switch (mode_) {
        case 0:
            // Tribute is the starting content, so closing the page without a choice still leaves a
            // proposal that can be decided, and its own question is asked then.
            proposal_.contentKind = kNegotiationTributeKind;
            savedMode_ = 0;
            OpenPage(kNegotiationContentsPage);
            return;
        case 1:
            // The counter-offers the envoy's force could give for the request.
            if (parties_.ownForce >= 0 && parties_.targetForce >= 0)
                BuildCounterOffers(db_, conditions_, proposal_.contentValue, nullptr, nullptr, 0, proposal_.contentKind,
                                   proposal_.contentValue, parties_.ownForce, parties_.targetForce,
                                   NegotiationQuery::RelationValue(db_, parties_.targetForce, parties_.ownForce), 0);
            savedMode_ = 1;
            // A demand left from before is cleared, so the step starts with no demanded condition.
            proposal_.demandKind = 0;
            OpenPage(kNegotiationConditionsPage);
            return;
        case 2:
            if (proposal_.contentKind == 0) {
                savedMode_ = 2;
                proposal_.demandKind = 0;
                OpenPage(kNegotiationConditionsPage);
                return;
            }
            break;
        default: break;
    }
    // OpenPage does these two calls itself, so they are needed here only for the steps that start
    // without a page.
    ApplyModeButtons();
    RefreshContents();
}

// Draws the two sides once into sprite surfaces; nothing here is redrawn when the proposal changes
// later. The left side shows the envoy with the own force, the right side the target force with
// its ruler.
void CGaikouKousyouCmdDialog::BuildPlates() {
    CVexorDialogView* client = Client();
    zngl::IMemoryAllocator* a = DialogAllocator();
    const VxRect c = client->GetAbsoluteRect();
    const CPerson* envoy = FindPerson(db_, proposal_.envoy);
    const CForce* target = FindForce(db_, proposal_.targetForce);
    const int32_t targetRuler = target ? target->Get(ForceField::ruler) : -1;
    const CPerson* ruler = FindPerson(db_, targetRuler);
    const CForce* own = FindForce(db_, ownForce_);
    CImageSetHold held;
    // Held in a local for the whole function, since the portraits, plates and corner pictures of
    // both sides are drawn from these sets.
    held.Hold(kNegotiationPlateSets);
    // Each side is one sprite: the portrait in its frame, the name plate and the corner plate.
    for (int32_t side = 0; side < 2; ++side) {
        CImageSprite& sprite = plates_[static_cast<std::size_t>(side)];
        const int32_t x = side == 0 ? 0 : c.w - kSideSize.x;
        // A side whose surface cannot be made is skipped, and the markers and texts recorded while
        // drawing it keep their former values. AttachSprites tests for the surface for the same
        // reason.
        if (!sprite.CreateSurface(a, {c.x + x, c.y}, record_.priority + 1, kSideSize, client, true)) continue;
        CVexorSurface& s = *sprite.OwnSurface();
        s.FillRect({0, 0, s.width, s.height}, 0, 0);
        // The plate overlaps the portrait by 8 pixels: it starts at 8 + 300 - 8 = 300 and its
        // height of 70 ends exactly at the side's 370.
        const VxRect plate{0, kSidePortrait.y + kSidePortrait.h - 8, kSideSize.x, 70};
        // The right portrait is mirrored to the outer edge, at x 250 - 220 = 30, so both portraits
        // leave their 30 spare pixels towards the middle.
        const VxRect portrait{side == 0 ? 0 : kSideSize.x - kSidePortrait.w, kSidePortrait.y, kSidePortrait.w, kSidePortrait.h};
        DrawNegotiationPortrait(s, portrait, side == 0 ? envoy : ruler);
        DrawNegotiationPlate(s, plate);
        const CForce* force = side == 0 ? own : target;
        const CPerson* officer = side == 0 ? envoy : ruler;
        char line[96] = {};
        std::snprintf(line, sizeof line, "%s %s", force ? GetForceNameText(force) : "", officer ? columns::FullName(officer) : "");
        DrawNegotiationText(s, {plate.x + 8, plate.y + 8, plate.w - 16, 24}, line, 6, 2);
        if (side == 0) {
            DrawNegotiationText(s, {plate.x + 50, plate.y + 38, 40, 20}, SJ("政治"), 0, 0);
            std::snprintf(line, sizeof line, "%u", static_cast<unsigned>(GetOfficerPoliticsWithBonus(db_, proposal_.envoy)));
            DrawNegotiationText(s, {plate.x + 90, plate.y + 38, 30, 20}, line, HasPoliticsBonus(db_, ownForce_) ? 2 : 0, 1);
            // The marker is lit only when the envoy has the skill and this is a later attempt:
            // with `attempts` at 1 the box is drawn unlit even for an envoy who has it.
            skillMarker_ = envoy && envoy->HasSkill(kSecondRequestSkill) && proposal_.attempts > 1;
            DrawNegotiationSkillBox(s, {plate.x + 140, plate.y + 34, 48, 28}, skillMarker_);
            DrawNegotiationPicture(s, {0, 0, 100, 36}, kNegotiationLeftCornerPlate);
        } else {
            // The offer names the demand it answers; the other steps the rulers' affinity.
            if (proposal_.mode == kStepOffer && proposal_.contentKind != 0) {
                targetLine_[0] = SJ("要求条件");
                targetLine_[1] = std::string(GetNegotiationKindName(proposal_.demandKind)) + " " +
                                 FormatNegotiationValue(db_, proposal_.targetForce, proposal_.demandValue, proposal_.demandKind);
                DrawNegotiationText(s, {plate.x + 4, plate.y + 38, 82, 20}, targetLine_[0].c_str(), 0, 0);
                DrawNegotiationText(s, {plate.x + 88, plate.y + 38, 102, 20}, targetLine_[1].c_str(), 0, 0);
            } else {
                const int32_t ownRuler = own ? own->Get(ForceField::ruler) : -1;
                targetLine_[0] = SJ("相性");
                // The affinity needs both rulers; with either record missing the text stays empty
                // and no band is looked up.
                targetLine_[1] = ruler && FindPerson(db_, ownRuler)
                                     ? GetGradeName(GetOfficerAffinityBand(db_, targetRuler, ownRuler))
                                     : "";
                DrawNegotiationText(s, {plate.x + 50, plate.y + 38, 40, 20}, targetLine_[0].c_str(), 0, 0);
                DrawNegotiationText(s, {plate.x + 100, plate.y + 38, 40, 20}, targetLine_[1].c_str(), 0, 0);
            }
            // Any months left count as an alliance, so the marker goes out when the value reaches
            // 0.
            allianceMarker_ = NegotiationQuery::AllianceMonths(db_, proposal_.targetForce, ownForce_) > 0;
            DrawNegotiationMarkerBox(s, {plate.x + 194, plate.y + 34, 48, 28}, SJ("同盟"), allianceMarker_);
            DrawNegotiationPicture(s, {kSideSize.x - 100, 0, 100, 36}, kNegotiationRightCornerPlate);
        }
        MarkSurfaceWritten(s);
        sprite.Invalidate();
    }
    // The warning picture of the request step.
    if (proposal_.mode == 0 &&
        warningSprite_.CreateSurface(a, {c.x + kNegotiationWarningRect.x, c.y + kNegotiationWarningRect.y},
                                     record_.priority + 4, {kNegotiationWarningRect.w, kNegotiationWarningRect.h}, client,
                                     true)) {
        CVexorSurface& w = *warningSprite_.OwnSurface();
        w.FillRect({0, 0, w.width, w.height}, 0, 0);
        DrawNegotiationPicture(w, {0, 0, w.width, w.height}, kNegotiationWarningPicture);
        MarkSurfaceWritten(w);
        // Starts hidden; UpdatePanels shows it once a warning state has been computed and no page
        // covers the step.
        warningSprite_.SetVisible(false);
    }
}

// Creates just the panels that this step uses. Captions that do not change are set here, while the
// values and the favour caption are written by UpdatePanels.
void CGaikouKousyouCmdDialog::BuildPanels() {
    CVexorDialogView* client = Client();
    zngl::IMemoryAllocator* a = DialogAllocator();
    for (const NegotiationPanelSlot& slot : NegotiationStepPanels(proposal_.mode)) {
        // The panels are 460 wide, or 190 and 266 where two share a row, so a limit of 300
        // separates the full rows from the shared ones.
        const bool narrow = kPanelRects[slot.panel].w < 300;
        // The favour panel of the proposing step keeps the plain layout with one value; in the
        // other steps it gets the layout with a second place for the favour after the deal.
        const bool favour = slot.role == NegotiationPanelRole::Favour && proposal_.mode != kStepPropose;
        const ValuePanelLayout& layout =
            favour ? (narrow ? kNarrowFavourPanel : kWideFavourPanel) : (narrow ? kNarrowPanel : kWidePanel);
        CParamView2& p = panels_[static_cast<std::size_t>(slot.panel)];
        p.Create(a, kPanelRects[slot.panel], record_.clientId + 30 + slot.panel, record_.priority + 2, layout, client);
        switch (slot.role) {
            case NegotiationPanelRole::Content: p.SetCaption(SJ("交渉内容")); break;
            case NegotiationPanelRole::Condition:
                p.SetCaption(proposal_.mode == kStepOffer && proposal_.contentKind == 0 ? SJ("内容") : SJ("条件"));
                break;
            case NegotiationPanelRole::Chance: p.SetCaption(SJ("成功見込")); break;
            case NegotiationPanelRole::Favour: break;  // the favoured force's name, on every refresh
        }
    }
}

// Step 0 gets button 0, step 1 button 1, and step 2 buttons 2 and 3. Slots not used by the step
// stay null, which is why the other methods test each slot before using it.
void CGaikouKousyouCmdDialog::BuildCommandButtons() {
    static const char* const kCaptions[4] = {SJ("変更"), SJ("条件選択"), SJ("条件選択"), SJ("要求条件")};
    CImageSetHold sets;
    sets.Hold({80, 85});
    const VxRect plate = BottomPlateRect();
    const VxRect box = DialogRect();
    // Centres the 40 pixel high command buttons on the standard buttons of the bottom row: half of
    // the height difference is added to their top, 7 pixels inside the plate.
    const int32_t y = plate.y + 7 + (kDialogButtonSize.y - 40) / 2;
    for (int32_t i = 0; i < 4; ++i) {
        const bool show = (proposal_.mode == 0 && i == 0) || ((proposal_.mode == 1) && i == 1) ||
                          (proposal_.mode == 2 && (i == 2 || i == 3));
        if (!show) continue;
        auto b = std::make_unique<CVexorStrNarButton>();
        const VxRect r = kCommandRects[i];
        if (!b->Create(this, record_.clientId + kNegotiationCommandOffset + i, record_.priority + 3,
                       {box.x + r.x, y, r.w, r.h}, &zngl::GetDefaultAllocator()))
            continue;
        b->SetSkin(GetButtonSkinImages(kNegotiationCommandButtonSkin), 2);
        // In step 2 without a requested content the own force makes a plain offer, so the button
        // speaks of choosing the content instead of a condition.
        b->SetText(proposal_.mode == 2 && proposal_.contentKind == 0 && i == 2 ? SJ("内容選択") : kCaptions[i]);
        commands_[static_cast<std::size_t>(i)] = std::move(b);
    }
    if (proposal_.mode == 2 && proposal_.contentKind == 0) commands_[3].reset();
}

// Changes only `mode_`. The step stays in `savedMode_`, from which ClosePage restores it, so a
// page must not be opened by writing both.
void CGaikouKousyouCmdDialog::OpenPage(int32_t page) {
    mode_ = page;
    ApplyModeButtons();
    RefreshContents();
}

void CGaikouKousyouCmdDialog::ClosePage() {
    mode_ = savedMode_;
    ApplyModeButtons();
    RefreshContents();
}

// Brings the visibility of all controls in line with `mode_`: an open page hides the command
// buttons and the panels, and the main view hides the page. It must run after every change of
// `mode_`, as OpenPage and ClosePage do.
void CGaikouKousyouCmdDialog::ApplyModeButtons() {
    const NegotiationModeButtons b = NegotiationButtonsForMode(mode_);
    if (CVexorNarButton* d = StandardButton(kDecide)) d->SetVisible(b.decide);
    if (CVexorNarButton* d = StandardButton(kCancel)) d->SetVisible(b.cancel);
    if (CVexorNarButton* d = StandardButton(kThirdButton)) d->SetVisible(b.third);
    for (auto& command : commands_)
        if (command) command->SetVisible(!OnPage());
    for (CParamView2& p : panels_) p.SetVisible(!OnPage());
    content_.ShowPage(OnPage() ? mode_ : -1);
}

// Weighs the current proposal and returns -1 when either force is missing, the same value that the
// panels use for incomplete parties.
int32_t CGaikouKousyouCmdDialog::EvaluateTerms() const {
    if (parties_.ownForce < 0 || parties_.targetForce < 0) return -1;
    // The answer asks whether the demand is among the counter-offers; the other steps weigh the terms.
    const bool answer = savedMode_ == 1;
    const NegotiationConditionTable table = ConditionTable();
    // The answer passes 1 together with the table of counter-offers; the other steps pass 2 and an
    // empty table, so they never depend on what was listed.
    return EvaluateNegotiationTerms(db_, proposal_.contentKind, answer ? 1 : 2, parties_.ownForce, parties_.targetForce,
                                    proposal_.envoy, proposal_.demandKind, proposal_.offerKind, proposal_.contentValue,
                                    proposal_.demandValue, proposal_.offerValue, answer ? table.kinds : nullptr,
                                    answer ? table.values : nullptr, answer ? table.count : 0, nullptr);
}

// The requirements go to the content buttons before their enabled states are updated. When no
// requirements can be worked out, the buttons keep the former ones and the rest of the refresh
// still runs.
void CGaikouKousyouCmdDialog::RefreshContents() {
    std::array<FavourRequirement, kContentButtonCount> favour{};
    if (UpdateFavourRequirements(db_, parties_, savedMode_, mode_ == kNegotiationContentsPage, cities_.View(), favour))
        for (int32_t b = 0; b < kContentButtonCount; ++b) content_.SetFavour(b, favour[static_cast<std::size_t>(b)]);
    UpdateCommandButtons();
    UpdateContentButtons();
    UpdatePanels();
    ShowContents();
}

void CGaikouKousyouCmdDialog::ShowContents() {
    if (!views_[0] || !views_[1]) return;
    // The content is given by the target, a condition by the envoy's force.
    struct Shown {
        int32_t kind = 0, value = 0, force = -1;
        bool on = false;
    };
    std::array<Shown, 2> shown{};
    // The last member is the giving force, so the view is told whose goods, cities or people the
    // value refers to.
    const Shown content{proposal_.contentKind, proposal_.contentValue, parties_.targetForce, true};
    const Shown demanded{proposal_.demandKind, proposal_.demandValue, parties_.ownForce, true};
    const Shown offered{proposal_.offerKind, proposal_.offerValue, parties_.ownForce, true};
    // With a page open both entries keep `on` false and the views are hidden, because the page
    // takes their place.
    if (!OnPage()) {
        switch (savedMode_) {
            case 0: shown[0] = content; break;
            case 1: shown = {content, demanded}; break;
            case 2:
                // Without a demand, step 2 shows the offer alone in the first view; otherwise the
                // request stands first and the offer below it.
                if (proposal_.demandKind == 0)
                    shown[0] = offered;
                else
                    shown = {content, offered};
                break;
            default: shown = {content, offered}; break;
        }
    }
    for (std::size_t i = 0; i < views_.size(); ++i) {
        if (shown[i].on) views_[i]->SetContents(shown[i].kind, shown[i].value, shown[i].force);
        views_[i]->Show(shown[i].on);
    }
}

void CGaikouKousyouCmdDialog::UpdateContentButtons() {
    // The states are worked out for the open page alone, so on the main view there is nothing to
    // update.
    if (OnPage()) content_.UpdateStates(db_, parties_, proposal_, mode_, cities_.View());
}

void CGaikouKousyouCmdDialog::UpdateCommandButtons() {
    // Only steps 1 and 2 limit their buttons here. In the others the decide button stays enabled
    // and OnDecide asks its questions instead.
    if (savedMode_ != 1 && savedMode_ != 2) return;
    if (CVexorStrNarButton* b = commands_[3].get()) {
        // Both kind and value must agree: an offer of the demanded kind with a different amount
        // leaves the button enabled, so the demand can still be taken over.
        const bool same = proposal_.offerKind == proposal_.demandKind && proposal_.offerValue == proposal_.demandValue;
        b->SetEnabled(!same);
        if (same) b->SetDisabledNarration(StepMessage(db_, kDemandMatchesOffer).c_str());
        b->Refresh();
    }
    if (CVexorNarButton* d = StandardButton(kDecide)) {
        // Tribute counts like no content here. With tribute and no offer the decision is blocked
        // and explained; with any other content it stays possible even while the offer is empty.
        const bool empty = (proposal_.contentKind == 0 || proposal_.contentKind == kNegotiationTributeKind) && proposal_.offerKind == 0;
        d->SetEnabled(!empty);
        if (empty) d->SetDisabledNarration(StepMessage(db_, kNothingOffered).c_str());
        d->Refresh();
    }
}

// Evaluates the terms once and lets all panels of the step use that result, so the chance and the
// favour after the deal agree. Incomplete parties give -1 and dashes instead of values.
void CGaikouKousyouCmdDialog::UpdatePanels() {
    const bool missing = !parties_.Complete();
    const int32_t evaluation = missing ? -1 : EvaluateTerms();
    // Computed in the proposing step alone and 0 otherwise. The value is kept because OnDecide
    // chooses its question by it.
    warning_ = savedMode_ == 0 && !missing ? ComputeWarningState(db_, parties_, proposal_) : 0;
    if (warningSprite_.OwnSurface()) warningSprite_.SetVisible(warning_ != 0 && !OnPage());
    char line[160] = {};
    for (const NegotiationPanelSlot& slot : NegotiationStepPanels(savedMode_)) {
        CParamView2& p = panels_[static_cast<std::size_t>(slot.panel)];
        switch (slot.role) {
            case NegotiationPanelRole::Content: {
                // The content is given by the target.
                int32_t kind = proposal_.contentKind;
                // A missing content is shown as tribute in these two steps. Only the local copy
                // changes, so the tests for kind 0 elsewhere still see the real value.
                if ((savedMode_ == kStepOffer || savedMode_ == kStepFinalAnswer) && kind == 0) kind = kNegotiationTributeKind;
                // The force given to the formatter is the receiving side, the opposite of the
                // giver passed to the contents views. The condition below swaps the two
                // accordingly.
                std::snprintf(line, sizeof line, "%s %s", GetNegotiationKindName(kind),
                              FormatNegotiationValue(db_, parties_.ownForce, proposal_.contentValue, kind));
                p.SetValueText(missing ? "-" : line);
                break;
            }
            case NegotiationPanelRole::Condition: {
                // A condition is given by the own force: the demanded one in the answer, else the offered one.
                const bool demand = savedMode_ == kStepAnswer;
                const int32_t kind = demand ? proposal_.demandKind : proposal_.offerKind;
                const int32_t value = demand ? proposal_.demandValue : proposal_.offerValue;
                std::snprintf(line, sizeof line, "%s %s", GetNegotiationKindName(kind),
                              FormatNegotiationValue(db_, parties_.targetForce, value, kind));
                p.SetValueText(missing ? "-" : line);
                break;
            }
            case NegotiationPanelRole::Chance:
                if (missing) {
                    p.SetValueText("-");
                } else if (savedMode_ == kStepPropose) {
                    const int32_t favour = NegotiationQuery::RelationValue(db_, parties_.targetForce, parties_.ownForce);
                    // The favour may equal the requirement: if 50 were required, 49 would read
                    // "なし" and 50 "あり", provided that the evaluation is not -1.
                    const bool none = evaluation == -1 || favour < GetRequiredFavour(proposal_.contentKind);
                    // Tribute asks for nothing in return, so its chance is left blank, and that
                    // test comes first.
                    p.SetValueText(proposal_.contentKind == kNegotiationTributeKind ? "" : none ? SJ("なし") : SJ("あり"));
                } else {
                    p.SetValueText(GetChanceLevelName(GetValueBand(evaluation),
                                                      proposal_.replyFlag == 1 || proposal_.contentKind == 0));
                }
                break;
            case NegotiationPanelRole::Favour: UpdateFavourPanel(p, evaluation); break;
        }
    }
}

void CGaikouKousyouCmdDialog::UpdateFavourPanel(CParamView2& p, int32_t evaluation) {
    // The line is worked out on a copy that carries the step in its mode, so an open page does not
    // influence it and the proposal itself stays untouched.
    NegotiationProposal step = proposal_;
    step.mode = savedMode_;
    const NegotiationFavourLine f = parties_.Complete() ? ComputeFavourLine(db_, parties_, step, evaluation)
                                                        : NegotiationFavourLine{};
    const CForce* favoured = FindForce(db_, f.favouredForce);
    char caption[96] = {};
    std::snprintf(caption, sizeof caption, "%s %s", favoured ? GetForceNameText(favoured) : "", SJ("心証"));
    p.SetCaption(caption);
    char now[16] = {};
    std::snprintf(now, sizeof now, "%d", static_cast<int>(f.favour));
    // Without a favour after the deal the panel has a single value and the method ends here,
    // leaving the second place and its style alone.
    if (!f.withAfter) {
        p.SetValueText(f.known ? now : "-");
        return;
    }
    char after[16] = {};
    std::snprintf(after, sizeof after, "%d", static_cast<int>(f.after));
    p.SetItemStyle(CParamView2::kSecondValue, f.marked ? kMarkedStyle : 0);
    // Each place falls back on its own: a known favour with an unknown result shows the number and
    // then a dash, while an unknown favour puts a dash in both.
    p.SetTwoTexts(f.known ? now : "-", f.known && f.afterKnown ? after : SJ("－"));
}

// Moves one step per call towards the end that fits the current view, so a page closed halfway
// turns the fade round from where it stands. At the target it returns early and the plates are not
// redrawn.
void CGaikouKousyouCmdDialog::StepSlide() {
    const int32_t target = OnPage() ? kNegotiationSlideSteps : 0;
    if (slideStep_ == target) return;
    slideStep_ += slideStep_ < target ? 1 : -1;
    const int32_t offset = NegotiationSlideOffset(slideStep_, kSlideDistance);
    (void)offset;
    for (CImageSprite& side : plates_) {
        side.SetAlpha(static_cast<uint8_t>(NegotiationSlideAlpha(slideStep_)));
        side.Invalidate();
    }
}

// The slide advances by frames and ignores the elapsed time, so its duration follows the frame
// rate.
void CGaikouKousyouCmdDialog::OnFrame(uint32_t elapsedMs) {
    StepSlide();
    CStrategyBaseCmdDialog2::OnFrame(elapsedMs);
}

void CGaikouKousyouCmdDialog::OnEvent(const ViewNotification& n) {
    // Nothing before the advice has shown, and nothing while the page slides.
    const int32_t settled = OnPage() ? kNegotiationSlideSteps : 0;
    // Events arriving too early are dropped and do not reach the base class either. Right after a
    // page opens, `slideStep_` is still 0 while `settled` is kNegotiationSlideSteps, so clicks
    // count again only when the slide has run through.
    if (!inputReady_ || decided_ || slideStep_ != settled) return;
    if (HandleNegotiationEscape(*this, n)) return;
    if (n.Is(ViewNotify::Click)) {
        const int32_t rel = n.id - record_.clientId;
        if (info_ && n.id == info_->Id()) {
            // This branch does not return, so the click goes on to the base handler after the
            // window has closed; the branches that act on a command or content button end the
            // event themselves.
            InformationWindow();
        } else if (!OnPage() && rel == kNegotiationCommandOffset + 0 && mode_ == 0) {
            OpenPage(kNegotiationContentsPage);
            return;
        } else if (!OnPage() && (rel == kNegotiationCommandOffset + 1 || rel == kNegotiationCommandOffset + 2) &&
                   (mode_ == 1 || mode_ == 2)) {
            OpenPage(kNegotiationConditionsPage);
            return;
        } else if (OnPage() && content_.IndexOfId(n.id) >= 0) {
            const int32_t b = content_.IndexOfId(n.id);
            // A click on a disabled button, or on one belonging to the other page, is consumed
            // without any effect.
            if (content_.Button(b).IsEnabled() && ContentButtonPage(b) == mode_) RunChoice(b);
            return;
        } else if (!OnPage() && rel == kNegotiationCommandOffset + 3 && mode_ == 2) {
            // Takes the demand over as the offer. The refresh then finds both equal and disables
            // this very button with its narration.
            proposal_.offerKind = proposal_.demandKind;
            proposal_.offerValue = proposal_.demandValue;
            RefreshContents();
            return;
        }
    }
    CStrategyBaseCmdDialog2::OnEvent(n);
}

// Returns true when the choice changed the proposal, and false when the player backed out, in
// which case the page stays open.
bool CGaikouKousyouCmdDialog::RunChoice(int32_t button) {
    ContentChoiceContext c;
    c.parties = &parties_;
    c.savedMode = savedMode_;
    c.candidateCities = cities_.View();
    c.table = ConditionTable();
    c.place = {record_.priority, record_.clientId, DialogAllocator()};
    switch (RunContentChoice(db_, proposal_, button, c)) {
        // The tribute question has already been asked by the choice, so this goes straight to
        // Decide; going through OnDecide would ask about the tribute again.
        case kChoiceDecides: Decide(); return true;
        case kChoiceMade: ClosePage(); return true;
        default: return false;
    }
}

void CGaikouKousyouCmdDialog::InformationWindow() {
    // The dialog is hidden while the information window runs, and since that call returns only
    // when the window closes, the dialog is shown again directly after it.
    SetVisible(false);
    // A reply is given by the target force, so there the information is shown from its side
    // instead of the envoy's.
    RunNegotiationInfoWindow(db_, DialogAllocator(), proposal_.replyFlag ? proposal_.targetForce : ownForce_);
    SetVisible(true);
}

void CGaikouKousyouCmdDialog::Decide() {
    // Set before the base handler runs, so that events arriving while the dialog closes are
    // ignored by OnEvent.
    decided_ = true;
    CStrategyBaseCmdDialog2::OnDecide();
}

// Asks what the step requires and then decides; a refusal at any question returns to the dialog
// with the proposal unchanged.
void CGaikouKousyouCmdDialog::OnDecide() {
    // An open conditions page blocks the decision. An open contents page lets it through only
    // while the content is still tribute.
    if (mode_ == kNegotiationConditionsPage) return;
    if (mode_ == kNegotiationContentsPage && proposal_.contentKind != kNegotiationTributeKind) return;
    if (proposal_.replyFlag) {
        if (mode_ == 3 && AskRuleRequestYesNo(db_, RuleRequest(kAskAcceptTerms)) == 0) return;
        Decide();
        return;
    }
    if (savedMode_ == 0) {
        // State 2 asks the milder question and every other nonzero state the hopeless one. This
        // comes before the tribute question, so refusing here skips that one.
        if (warning_ != 0 &&
            AskRuleRequestYesNo(db_, RuleRequest(warning_ == 2 ? kAskUnlikelyRequest : kAskHopelessRequest)) == 0)
            return;
        // Tribute asks once, then decides.
        if (proposal_.contentKind == kNegotiationTributeKind && AskRuleRequestYesNo(db_, RuleRequest(kAskTributeOnly)) == 0)
            return;
        Decide();
        return;
    }
    // In the offer step only the lowest band needs a confirmation; the evaluation is made afresh
    // from the present proposal.
    if (savedMode_ == 2 && GetValueBand(EvaluateTerms()) == 0 &&
        AskRuleRequestYesNo(db_, RuleRequest(kAskHopelessRequest)) == 0)
        return;
    Decide();
}

void CGaikouKousyouCmdDialog::OnCancel() {
    // With a page open, cancelling means going back to the step; the proposal is kept and the
    // player is not asked.
    if (OnPage()) {
        ClosePage();
        return;
    }
    // A closing program breaks the step off without asking.
    if (!IsQuitting() &&
        AskRuleRequestYesNo(db_, RuleRequest(proposal_.replyFlag ? kAskBreakOffAnswer : kAskBreakOffProposal)) == 0)
        return;
    // Clearing the kinds marks the working proposal as having neither content nor demand before
    // the base class ends the dialog. The offer is left as it is.
    proposal_.contentKind = 0;
    proposal_.demandKind = 0;
    CStrategyBaseCmdDialog2::OnCancel();
}

void CGaikouKousyouCmdDialog::OnAccept() {
    // Accepting exists for replies only; in the proposing steps this call does nothing.
    if (!proposal_.replyFlag) return;
    if (AskRuleRequestYesNo(db_, RuleRequest(kAskAcceptTerms)) == 0) return;
    Decide();
}

void CGaikouKousyouCmdDialog::AttachSprites() {
    CStrategyBaseCmdDialog2::AttachSprites();
    for (CImageSprite& side : plates_)
        if (side.OwnSurface()) side.AddToCurrentScreen();
    if (warningSprite_.OwnSurface()) warningSprite_.AddToCurrentScreen();
    // The plates fade over the dialog's frame and what lies under it, which stay still while
    // a page slides: the display keeps that picture.
    if (CVexorDisplayManager* d = GetDisplayManager(); d && plates_[0].Screen())
        d->KeepPictureBelow(plates_[0].Screen(), record_.priority + 1);
}

// Ends the kept picture only if it belongs to this dialog, judged by both the screen and the
// priority that AttachSprites used. A picture kept for another screen or layer is left alone.
void CGaikouKousyouCmdDialog::StopKeepingPicture() {
    CVexorDisplayManager* d = GetDisplayManager();
    if (d && d->KeptLayerScreen() && d->KeptLayerScreen() == plates_[0].Screen() &&
        d->KeptLayerPriority() == record_.priority + 1)
        d->KeepPictureBelow(nullptr, 0);
}

bool CGaikouKousyouCmdDialog::DetachSprites() {
    // Runs before the plates leave their screen, because the ownership test compares the kept
    // screen with that of the first plate.
    StopKeepingPicture();
    for (CImageSprite& side : plates_) side.RemoveFromScreen();
    warningSprite_.RemoveFromScreen();
    return CStrategyBaseCmdDialog2::DetachSprites();
}

// Takes the controls apart in front of the base class's own buttons. Input is switched off first,
// so that no event reaches a control which is already gone.
void CGaikouKousyouCmdDialog::DestroyStandardButtons() {
    inputReady_ = false;
    StopKeepingPicture();
    ReleaseNegotiationInfoButton(*this, info_);
    for (auto& b : commands_) {
        if (!b) continue;
        // The button is released, taken from the dialog's children and forgotten by the display
        // before its memory goes, so neither keeps a pointer to a deleted view.
        b->Release();
        RemoveChild(b.get());
        if (CVexorDisplayManager* d = GetDisplayManager()) d->ForgetView(b.get());
        b.reset();
    }
    content_.Release();
    for (auto& v : views_) {
        if (!v) continue;
        v->ReleaseParts();
        // The parent link is cut before the view is destroyed; the panels and sprites below are
        // members that live on, so they are released and unlinked but not deleted.
        v->SetParent(nullptr);
        v.reset();
    }
    for (CParamView2& p : panels_) {
        p.Release();
        p.SetParent(nullptr);
    }
    for (CImageSprite* s : {&plates_[0], &plates_[1], &warningSprite_}) {
        s->ReleaseSurface();
        s->SetParent(nullptr);
    }
    CStrategyBaseCmdDialog2::DestroyStandardButtons();
}

// Returns 1 when the step was decided or otherwise ended with a nonzero result, and 0 after a
// cancel or while the program is quitting; with 0 the caller's proposal is unchanged.
int32_t RunForceNegotiationDialog(CGameData& db, NegotiationProposal& proposal) {
    if (IsQuitting()) return 0;
    CGaikouKousyouCmdDialog dialog(db);
    CommandDialogShape shape;
    shape.width = kForceNegotiationDialogSize.x;
    shape.height = kForceNegotiationDialogSize.y;
    shape.screenId = NegotiationStepScreenId(proposal);
    shape.helpTopic = kNegotiationHelpTopic;
    SetUpCommandDialog(dialog, shape, nullptr, nullptr, kForceNegotiationClientId);
    dialog.SetHelpTopic(kNegotiationHelpTopic);
    // Kinds and parties are set before DoModal, since the controls are built from them while the
    // dialog opens.
    dialog.SetButtonKindsForMode(proposal.mode);
    dialog.SetParties(proposal);
    const int32_t result = dialog.DoModal(nullptr);
    if (result != 0) dialog.GetResult(proposal);
    // The controls are taken down here, after the result has been copied from the dialog's own
    // proposal.
    dialog.Destroy();
    return result != 0 ? 1 : 0;
}
