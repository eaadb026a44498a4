/*
 * Offers the proposed stratagems as cards, lets the player pick one that the force's plan points
 * cover, and carries it out. RunStratagemCommand checks the command and fills the proposal state,
 * and RunKensakuCmdDialog announces the proposals, runs the dialog on its own copy of the state
 * and takes the copy back after a decision. Within the dialog, each card's control id carries the
 * index of a proposal, which links a click to its cost and to the final choice. OnSelectionChanged
 * is the one place that brings cards, decide button and point panel into line, and it stays idle
 * until BuildControls has finished.
 */
#include "strategy/dialogs/cards/KensakuCmdDialog.h"

#include <string>

#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/commands/CommandReason.h"
#include "strategy/dialogs/cards/HisakuCard.h"
#include "strategy/screen/MainScreenBase.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/ControlId.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace {

constexpr int32_t kMessageNothingTaken = 10409;  // narration of the disabled decide button
constexpr int32_t kMessageCardDisabled = 10408;  // narration of a card the points do not reach
// Shift-JIS words of the cards and panels.
constexpr const char* kWordIntelligence = "\x92\x6D\x97\xCD";              // "知力"
constexpr const char* kWordProspect = "\x8C\xA9\x8D\x9E";                  // "見込"
constexpr const char* kWordPlanPoints = "\x94\xE9\x8D\xF4\x82\x6F";        // "秘策Ｐ"
constexpr const char* kWordStratagem = "\x8C\xA3\x8D\xF4";                 // "献策"
constexpr const char* kWordSpent = "\x8F\xC1\x94\xEF";                     // "消費"
constexpr const char* kWordLeft = "\x8E\x63\x82\xE8";                      // "残り"
constexpr const char* kWordRunningPlan = "\x94\xAD\x93\xAE\x92\x86\x94\xE9\x8D\xF4";  // "発動中秘策"
constexpr const char* kWordDuration = "\x8A\xFA\x8A\xD4";                  // "期間"
// The image sets the cards are drawn with: the frames (53), the divider (50), the lower
// half's plate (52), the skill plate (38) and the card area's frame (65).
constexpr std::array<int32_t, 5> kCardSets{53, 50, 52, 38, 65};
constexpr int32_t kSkillPlateFirst = 642;
constexpr VxRect kCardArea{24, 51, 976, 344};
constexpr int32_t kCardAreaFrameFirst = 699;
// The lower half of a card (card coordinates).
constexpr int32_t kLowerHalf = 161;
constexpr VxRect kNameRow{8, 168, 140, 24};
constexpr VxRect kIntelligenceLabel{150, 168, 40, 24};
constexpr VxRect kIntelligenceValue{190, 168, 40, 24};
constexpr VxRect kDivider{10, 196, 220, 10};
constexpr VxRect kProspectLabel{8, 210, 40, 24};
constexpr VxRect kProspectMark{48, 210, 40, 24};
constexpr VxRect kCostLabel{100, 210, 70, 24};
constexpr VxRect kCostValue{170, 210, 60, 24};
constexpr VxRect kDescription{10, 240, 220, 72};
// The plate ends at 136 + 24 = 160, just above the lower half, which starts at 161.
constexpr VxRect kSkillPlate{60, 136, 120, 24};

// Box, size and style are set on every call, as the description text changes them on the same area
// in between.
void DrawCentred(CTextArea& area, const VxRect& r, int style, const char* text) {
    area.SetClipRect(r);
    area.SetFontSize(0);
    area.ApplyTextStyle(style);
    area.DrawTextAt(0, 0, text, 2);
}

}  // namespace

// Destroy has to be called while the cards, panels and card area still exist, which is no longer
// so in the base destructor.
CKensakuCmdDialog::~CKensakuCmdDialog() { Destroy(); }

// The points belong to the force that holds the city. A missing city or force counts as 0 points,
// which leaves just the cards that cost nothing within reach.
int32_t CKensakuCmdDialog::Points() const {
    const CCity* city = FindCity(db_, state_.city);
    const CForce* force = city ? FindForce(db_, city->GetForceId()) : nullptr;
    return force ? force->GetState(ForceStateField::hisakuPoints) : 0;
}

// Paints from back to front: frame, face, plate, then texts, each over the one before. It loads no
// image sets itself and relies on BuildControls holding them during the call.
void CKensakuCmdDialog::DrawCard(int32_t i, CVexorSurface& card) {
    const std::size_t s = static_cast<std::size_t>(i);
    const VxRect whole{0, 0, card.width, card.height};
    DrawWindowFrame(&card, whole);
    const CPerson* proposer = FindPerson(db_, state_.proposals.proposers[s]);
    // Without a proposer or a loadable face the frame stays visible where the picture would be.
    // The face is stretched to leave a 3 pixel rim, hence the 6 taken off width and height.
    FacePicture face;
    if (proposer && LoadFacePicture(proposer->Get(PersonField::face), 0, &face) && face.surface)
        StretchImage(&card, {3, 3, card.width - 6, card.height - 6}, face.surface, face.rect);
    // The lower half's plate, then its texts.
    CVexorSurface* plate = &card;
    // The plate is blended over the lower part of the face, so it has to follow the face and come
    // before the texts.
    BuildFramedSurface(kSkillPlateFirst, kSkillPlateFirst + 8, &plate, {0, kLowerHalf, card.width, card.height - kLowerHalf},
                       FrameLayout::Auto, nullptr, BlitOp::Blend);
    CTextArea area;
    area.InitOnSurface(&card);
    if (proposer) {
        DrawCentred(area, kNameRow, 0, proposer->GetFullName());
        DrawCentred(area, kIntelligenceLabel, 6, kWordIntelligence);
        DrawCentred(area, kIntelligenceValue, 0, std::to_string(proposer->GetIntelligence()).c_str());
    }
    CVexorSurface* divider = &card;
    BuildFramedSurface(636, 638, &divider, kDivider, FrameLayout::Horizontal, nullptr);
    DrawCentred(area, kProspectLabel, 6, kWordProspect);
    // The chance appears as a mark chosen by StratagemProspectMark, not as a number.
    DrawCentred(area, kProspectMark, 0, StratagemProspectMark(state_.proposals.chances[s]));
    DrawCentred(area, kCostLabel, 6, kWordPlanPoints);
    DrawCentred(area, kCostValue, 0, std::to_string(state_.proposals.costs[s]).c_str());
    RuleRequest description;
    // When no description can be built, its box is left empty and the rest of the card is still
    // drawn.
    if (BuildStratagemDescription(db_, state_, i, description)) {
        area.SetClipRect(kDescription);
        area.SetFontSize(0);
        area.ApplyTextStyle(0);
        area.DrawText(RuleRequestText(db_, description).c_str());
    }
    // A plan-specific proposal names the skill that qualifies its proposer.
    const CCity* city = FindCity(db_, state_.city);
    const CForce* force = city ? FindForce(db_, city->GetForceId()) : nullptr;
    // A force without a running plan, or an id outside 0 to 59, gives a null plan and so no skill
    // plate.
    const int32_t planId = force ? force->Get(ForceField::activeHisaku) : -1;
    const CHisaku* plan = planId >= 0 && planId < kHisakuPlanCount ? db_.GetHisakuElement().GetHisaku(static_cast<uint32_t>(planId)) : nullptr;
    if (state_.proposals.kinds[s] == kStratagemOwn && plan && proposer) {
        const int32_t skill = plan->Get(HisakuField::stratagemSkill);
        // Skill ids run from 0 to 19 here; any other value, such as -1, means no record and no
        // plate.
        const CSkill* record = skill >= 0 && skill < 20 ? db_.GetSkillElement().GetSkill(static_cast<uint32_t>(skill)) : nullptr;
        // The proposer must really have the skill, since the plate names it as the proposer's own.
        if (record && proposer->HasSkill(skill)) {
            CVexorSurface* skillPlate = &card;
            BuildFramedSurface(542, 550, &skillPlate, kSkillPlate, FrameLayout::Auto, nullptr);
            DrawCentred(area, kSkillPlate, 0, std::string(record->GetText(SkillField::name)).c_str());
        }
    }
    MarkSurfaceWritten(card);
}

// A missing client, city or force ends the build early with built_ still false, so later selection
// changes touch none of the controls.
void CKensakuCmdDialog::BuildControls() {
    CVexorDialogView* client = Client();
    if (!client) return;
    const CCity* city = FindCity(db_, state_.city);
    const CForce* force = city ? FindForce(db_, city->GetForceId()) : nullptr;
    if (!force) return;
    zngl::IMemoryAllocator* a = DialogAllocator();
    const int32_t p = record_.priority + 1;
    CImageSetHold sets;
    // The hold has to cover the whole build, because both the card area and the cards, drawn
    // through the callback, take images from these sets.
    sets.Hold(kCardSets);
    // The value panels.
    panels_[0].Create(a, {24, 15, 100, 36}, static_cast<int32_t>(MakeControlId(static_cast<uint32_t>(record_.clientId), 0, 1)), p,
                      {10, 80, 2, 0, 0, 2, 2}, client);
    panels_[0].SetCaption(kWordStratagem);
    panels_[1].Create(a, {124, 15, 370, 36}, static_cast<int32_t>(MakeControlId(static_cast<uint32_t>(record_.clientId), 0, 2)), p,
                      {10, 80, 2, 110, 40, 2, 0}, client);
    panels_[1].SetCaption(kWordPlanPoints);
    // The panel reads as a line: the word for spent, its number in item 0, the word for left in
    // item 1 and its number in item 2. The two numbers are filled in by OnSelectionChanged.
    panels_[1].SetValueText(kWordSpent);
    const ValuePanelExtraItem points[3] = {{150, 60, 1, 0}, {230, 40, 2, 1}, {270, 80, 1, 0}};
    panels_[1].CreateExtraItems(points, 3);
    panels_[1].SetExtraItemText(1, kWordLeft);
    panels_[2].Create(a, {484, 15, 310, 36}, static_cast<int32_t>(MakeControlId(static_cast<uint32_t>(record_.clientId), 0, 3)), p,
                      {10, 100, 2, 130, 80, 2, 0}, client);
    panels_[2].SetCaption(kWordRunningPlan);
    const int32_t planId = force->Get(ForceField::activeHisaku);
    const CHisaku* plan = planId >= 0 && planId < kHisakuPlanCount ? db_.GetHisakuElement().GetHisaku(static_cast<uint32_t>(planId)) : nullptr;
    // With no running plan the name is blank, while the duration item below still shows the
    // force's turn count.
    panels_[2].SetValueText(plan ? std::string(plan->GetText(HisakuField::name)).c_str() : "");
    const ValuePanelExtraItem turns[1] = {{230, 60, 0, 1}};
    panels_[2].CreateExtraItems(turns, 1);
    panels_[2].SetExtraItemText(0, (std::string(kWordDuration) + std::to_string(force->Get(ForceField::hisakuTurns))).c_str());
    // The card area behind the cards.
    const VxPoint origin = client->GetAbsolutePosition();
    if (cardArea_.CreateSurface(a, {origin.x + kCardArea.x, origin.y + kCardArea.y}, p, {kCardArea.w, kCardArea.h}, client, true)) {
        CVexorSurface* s = cardArea_.OwnSurface();
        BuildFramedSurface(kCardAreaFrameFirst, kCardAreaFrameFirst + 8, &s, {0, 0, kCardArea.w, kCardArea.h}, FrameLayout::Auto, a);
        MarkSurfaceWritten(*cardArea_.OwnSurface());
    }
    // One card per proposal with a proposer.
    const int32_t count = std::min(state_.proposals.count, 3);
    const std::array<int32_t, 3> xs = StratagemCardPlaces(count);
    std::array<VxPoint, 3> places{};
    std::array<int32_t, 3> ids{};
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i) {
        // A proposal without a proposer gets no card. The cards that remain keep the x of their
        // proposal, so the row is not centred again.
        if (state_.proposals.proposers[static_cast<std::size_t>(i)] < 0) continue;
        places[static_cast<std::size_t>(n)] = {xs[static_cast<std::size_t>(i)], kStratagemCardTop};
        // The id is made from the proposal's index i and not from the card's position n, so that
        // the costs and the choice can be looked up from the id later.
        ids[static_cast<std::size_t>(n)] = static_cast<int32_t>(MakeControlIdOfIndex(static_cast<uint32_t>(record_.clientId), i));
        ++n;
    }
    cards_.Build(client, a, p + 2, std::span<const VxPoint>(places.data(), static_cast<std::size_t>(n)),
                 std::span<const int32_t>(ids.data(), static_cast<std::size_t>(n)), kStratagemCardSize, CardLooks::Proposal,
                 [&](int32_t i, CVexorSurface& card) { DrawCard(i, card); });
    // The narration is given to every card in advance; which cards are disabled is settled in
    // OnSelectionChanged and can change.
    const std::string disabled = RuleRequestText(db_, RuleRequest(kMessageCardDisabled));
    for (int32_t i = 0; i < cards_.Count(); ++i) cards_.Card(i).SetDisabledNarration(disabled.c_str());
    // Set last, once the panels and cards that OnSelectionChanged writes to all exist.
    built_ = true;
}

// An index without a card gives an empty rectangle.
VxRect CKensakuCmdDialog::CardScreenRect(int32_t i) const {
    if (i < 0 || i >= cards_.Count()) return {};
    return cards_.Card(i).GetAbsoluteRect();
}

// With 50 points and costs of 30, 60 and 40 the first and third cards are enabled. Choosing the
// first shows 30 spent and 20 left; with no choice the spent number is blank and 50 are left. The
// points are read afresh on each call.
void CKensakuCmdDialog::OnSelectionChanged() {
    if (!built_) return;
    const int32_t points = Points();
    for (int32_t i = 0; i < cards_.Count(); ++i) {
        CVexorNarButton& b = cards_.Card(i);
        // The index is recovered from the card's id and checked against 0 to 2 before it is used
        // on the costs. A card whose id gives no valid index counts as out of reach.
        const int32_t index = GetControlIndex(static_cast<uint32_t>(record_.clientId), static_cast<uint32_t>(b.Id()));
        const bool affordable = index >= 0 && index < 3 && points >= state_.proposals.costs[static_cast<std::size_t>(index)];
        b.SetEnabled(affordable);
        // A card the points no longer reach cannot stay chosen.
        if (!affordable && b.HasFlag(kViewChecked)) cards_.Group().ClearSelection();
        b.Refresh();
    }
    // Read after the loop, because the loop may just have cleared the choice.
    const int32_t selected = cards_.Selected();
    const int32_t index = selected >= 0 ? GetControlIndex(static_cast<uint32_t>(record_.clientId),
                                                          static_cast<uint32_t>(cards_.Card(selected).Id()))
                                        : -1;
    if (CVexorNarButton* decide = StandardButton(kDecide)) {
        // Deciding is possible only with a card chosen; otherwise the button carries a narration
        // saying why not.
        decide->SetEnabled(index >= 0);
        decide->SetDisabledNarration(index >= 0 ? "" : RuleRequestText(db_, RuleRequest(kMessageNothingTaken)).c_str());
        decide->Refresh();
    }
    if (index >= 0) {
        const int32_t cost = state_.proposals.costs[static_cast<std::size_t>(index)];
        panels_[1].SetExtraItemNumber(0, cost);
        // The chosen card passed the test in the loop above, so the points cover its cost and the
        // difference is not negative.
        panels_[1].SetExtraItemNumber(2, points - cost);
    } else {
        panels_[1].SetExtraItemText(0, "");
        panels_[1].SetExtraItemNumber(2, points);
    }
}

// The card's click is handled before the base sees the event, so the button and panel are already
// up to date by then. The base receives every event, card clicks included.
void CKensakuCmdDialog::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Click) && cards_.IndexOfId(n.id) >= 0) OnSelectionChanged();
    CStrategyBaseCmdDialog2::OnEvent(n);
}

// The choice is stored as a proposal index, or -1 with no card chosen. It must be in state_ before
// the dialog ends, since the caller takes the whole state from GetDecision.
void CKensakuCmdDialog::OnDecide() {
    const int32_t selected = cards_.Selected();
    state_.chosen = selected >= 0 ? GetControlIndex(static_cast<uint32_t>(record_.clientId),
                                                    static_cast<uint32_t>(cards_.Card(selected).Id()))
                                  : -1;
    SetResult(1);
    ModalResult = 0;
    CStrategyBaseCmdDialog2::OnDecide();
}

// The choice in state_ is not written here; the result of 0 and the abort flag mark the run as
// cancelled.
void CKensakuCmdDialog::OnCancel() {
    SetResult(0);
    ModalAbort = 1;
    CStrategyBaseCmdDialog2::OnCancel();
}

// Cards, panels and card area are detached from the client before the base removes its own
// controls. Clearing built_ keeps a late selection change away from the released panels.
void CKensakuCmdDialog::DestroyStandardButtons() {
    cards_.Release();
    for (CParamView2& panel : panels_) {
        panel.Release();
        panel.SetParent(nullptr);
    }
    cardArea_.ReleaseSurface();
    cardArea_.SetParent(nullptr);
    built_ = false;
    CStrategyBaseCmdDialog2::DestroyStandardButtons();
}

// Returns 1 when a chosen proposal was passed on for execution, and 0 after a cancel or a decision
// without a choice.
int32_t RunKensakuCmdDialog(CGameData& db, StratagemProposalState& state, zngl::IMemoryAllocator* allocator) {
    // The announcement comes first, so the proposers have spoken before the cards appear.
    AnnounceStratagemProposals(db, state);
    CommandDialogShape shape;
    shape.width = 1024;
    shape.height = 410;
    shape.screenId = kStratagemDialogScreen;
    shape.helpTopic = kStratagemHelpTopic;
    CKensakuCmdDialog dialog(db);
    SetUpCommandDialog(dialog, shape, allocator, allocator);
    // The state has to be in place before the modal run, because the cards are built from it.
    dialog.SetState(state);
    dialog.SetStyle(kDialogDecide | kDialogCancel);
    dialog.SetHelpTopic(shape.helpTopic);
    int32_t carried = 0;
    if (dialog.DoModal(nullptr) != 0) {
        // The caller's state is replaced only after a decision; a cancel leaves it as it was after
        // the announcement.
        state = dialog.GetDecision().state;
        if (state.chosen >= 0) {
            ExecuteStratagemProposal(db, state);
            carried = 1;
        }
    }
    dialog.Destroy();
    return carried;
}

void RunStratagemCommand(CTacMainBase& screen) {
    CGameData& db = screen.Db();
    StratagemProposalState state;
    CommandReason reason;
    // The check also fills the state the dialog works on. When it refuses, the command ends before
    // any input or screen part has been changed.
    if (CheckKensakuCommand(db, GetPlayerForceId(db), GetPlayerCityId(db), state, &reason) == 0) return;
    // Input off and the parts hidden while the proposers speak and the dialog runs, as
    // for an advisor's tip; afterwards every part comes back drawn from the records, so
    // the top bar shows the points the proposal cost.
    const int32_t input = screen.InputEnabled();
    screen.SetInputWord(0);
    HideTooltipBalloon();
    screen.ShowPartsOf(0, 0, 0, 1, 0);
    // The return value is not needed: input and parts have to come back after a cancel just as
    // after a carried-out proposal.
    RunKensakuCmdDialog(db, state, screen.ScreenAllocator());
    // The saved value is put back, not a fixed 1, so input that was already off before the command
    // stays off.
    screen.SetInputWord(input);
    screen.RefreshAfterCommand();
}
