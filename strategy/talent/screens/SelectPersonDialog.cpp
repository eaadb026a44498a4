/*
 * Lets the player pick one of up to five candidates from picture cards and hands back that
 * candidate's slot. RunCandidateSelectionDialog constructs the dialog, which copies the cards it
 * will show, then runs it modally and reads the choice while the object still exists.
 * BuildControls turns the copied cards into buttons whose faces are drawn by the free functions
 * here. Those functions look the candidate up by slot and cope with a slot that has no record. A
 * click in OnEvent sets the choice and unlocks decide.
 */
#include "strategy/talent/screens/SelectPersonDialog.h"

#include <algorithm>
#include <string>

#include "data/GameData.h"
#include "data/AdjustParam.h"
#include "data/RuleTables.h"
#include "data/records/Military.h"
#include "frame/text/SjisTexts.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace {

constexpr int32_t kSelectPersonMessageTitle = 11087;
constexpr int32_t kSelectPersonMessageStrong = 11115;
constexpr int32_t kSelectPersonMessageOutstanding = 11116;
constexpr int32_t kSelectPersonMessageTwoSided = 11117;
constexpr int32_t kSelectPersonMessageAllRound = 11118;
constexpr int32_t kSelectPersonMessagePlain = 11119;
constexpr int32_t kSelectPersonMessageCancelQuestion = 11120;
constexpr int32_t kSelectPersonMessageNothingChosen = 11121;
// The balance parameters of the comment: an outstanding aptitude, a second strong
// aptitude, the sum of an all-round talent.
constexpr int32_t kParamOutstanding = 576;
constexpr int32_t kParamSecond = 577;
constexpr int32_t kParamSum = 578;
// Slots count from 0, so 4 is the fifth candidate.
constexpr int32_t kStrongSlot = 4;

// Leaves 3 pixels free on each side of the 190 x 268 card: 3 + 184 + 3 and 3 + 262 + 3.
constexpr VxRect kPortrait{3, 3, 184, 262};
// Ends at the card's bottom edge (161 + 107 = 268) and overlaps the portrait from row 161 down, so
// it has to be drawn after the portrait.
constexpr VxRect kLowerPanel{0, 161, 190, 107};
constexpr VxRect kCommentLine{15, 164, 160, 24};
constexpr VxPoint kSkillLabelFirst{5, 234};
constexpr VxPoint kSkillLabelSize{60, 28};
constexpr int32_t kSkillLabelPitch = 60;
constexpr int32_t kLowerPanelSet = 52;
constexpr int32_t kLowerPanelFirst = 642;
constexpr int32_t kSkillLabelSet = 38;
constexpr int32_t kSkillLabelFirstImage = 542;
constexpr int kLightTextStyle = 6;  // light text on the dark panel
constexpr uint32_t kNoPortraitColour = 0xFF2A2A30u;

// The names stand in the entry order that SortCandidateAptitudes assigns; changing one order
// without the other would put the wrong word in the comment.
const char* AptitudeName(int32_t entry) {
    static constexpr const char* kNames[4] = {SJ("軍略"), SJ("武勇"), SJ("政略"), SJ("謀略")};
    return entry >= 0 && entry < 4 ? kNames[entry] : "";
}

// The range is checked while the slot is still signed: -1 cast to unsigned would become a huge
// index. Callers must expect null.
const CBattekiPerson* Candidate(CGameData& db, int32_t slot) {
    if (slot < 0 || slot >= static_cast<int32_t>(CBattekiPersonElement::kCapacity)) return nullptr;
    return db.GetBattekiPersonElement().GetBattekiPerson(static_cast<uint32_t>(slot));
}

}  // namespace

std::array<CandidateAptitude, 4> SortCandidateAptitudes(CGameData& db, int32_t slot) {
    using namespace BattekiPersonField;
    // Each value carries its entry number because sorting loses the position. Without a candidate
    // all four values stay 0 and the entries keep their order.
    std::array<CandidateAptitude, 4> out{{{0, 0}, {1, 0}, {2, 0}, {3, 0}}};
    if (const CBattekiPerson* c = Candidate(db, slot)) {
        out[0].value = c->Get(aptitudeLeadership);
        out[1].value = c->Get(aptitudeWar);
        out[2].value = c->Get(aptitudePolitics);
        out[3].value = c->Get(aptitudeIntelligence);
    }
    // Stability settles ties: values 70, 85, 85, 60 come out as entries 1, 2, 0, 3, so the comment
    // names entry 1 as the top aptitude.
    std::stable_sort(out.begin(), out.end(),
                     [](const CandidateAptitude& a, const CandidateAptitude& b) { return a.value > b.value; });
    return out;
}

// The tests run from the most special comment to the plainest and the first match wins, so their
// order is part of the rule.
CandidateComment ChooseCandidateComment(CGameData& db, int32_t slot, bool strong) {
    // The default message of -1 tells DrawCandidateComment to draw nothing.
    if (!Candidate(db, slot)) return {};
    const std::array<CandidateAptitude, 4> a = SortCandidateAptitudes(db, slot);
    const char* top = AptitudeName(a[0].entry);
    // Both conditions are needed: the flag alone leaves slots 0 to 3 to the ordinary tests.
    if (slot == kStrongSlot && strong) return {kSelectPersonMessageStrong, top, ""};
    if (a[0].value > GetAdjustParamValue(kParamOutstanding)) return {kSelectPersonMessageOutstanding, top, ""};
    // The second aptitude must also stand clear of the third by at least 5: with 75 in second
    // place, a third of 70 passes and 71 does not.
    if (a[1].value > GetAdjustParamValue(kParamSecond) && a[1].value >= a[2].value + 5)
        return {kSelectPersonMessageTwoSided, top, AptitudeName(a[1].entry)};
    // Reaching the sum exactly is enough here, while the two tests above need a value greater than
    // their parameter.
    if (a[0].value + a[1].value + a[2].value + a[3].value >= GetAdjustParamValue(kParamSum))
        return {kSelectPersonMessageAllRound, top, ""};
    return {kSelectPersonMessagePlain, top, ""};
}

// A negative number, a failed load and a picture without a surface all end in the plain panel, so
// the card's portrait area is always painted.
void DrawCandidatePortrait(CVexorSurface& card, int32_t portrait) {
    FacePicture face;
    if (portrait >= 0 && LoadFacePicture(portrait, 0, &face) && face.surface) {
        card.CopyScaled(kPortrait, face.surface, face.rect);
    } else {
        // The stand-in: a plain panel where the portrait would be.
        card.FillRect(kPortrait, kNoPortraitColour, 0);
    }
    MarkSurfaceWritten(card);
}

void DrawCandidateComment(CGameData& db, CVexorSurface& card, int32_t slot, bool strong) {
    const CandidateComment c = ChooseCandidateComment(db, slot, strong);
    if (c.message < 0) return;
    RuleRequest r(c.message);
    // The second name is empty for every message but the two-sided one.
    r.Text(0, c.first).Text(1, c.second);
    const std::string text = RuleRequestText(db, r);
    CTextArea area;
    area.InitOnSurface(&card);
    area.SetClipRect(kCommentLine);
    area.SetFontSize(0);
    area.ApplyTextStyle(kLightTextStyle);
    area.DrawText(text.c_str());
    MarkSurfaceWritten(card);
}

void DrawCandidateSkillLabels(CGameData& db, CVexorSurface& card, int32_t slot) {
    const CBattekiPerson* c = Candidate(db, slot);
    if (!c) return;
    CImageSetHold held;
    held.Hold({kSkillLabelSet});
    CTextArea area;
    area.InitOnSurface(&card);
    int32_t n = 0;
    // j is the skill's number and n the place on the card, so gaps close up: gained skills 3, 7
    // and 9 land at x 5, 65 and 125.
    for (int32_t j = 0; j < 20; ++j) {
        if (c->Get(BattekiPersonField::gainedSkills, j) == 0) continue;
        const VxRect label{kSkillLabelFirst.x + kSkillLabelPitch * n, kSkillLabelFirst.y, kSkillLabelSize.x,
                           kSkillLabelSize.y};
        // Counted before the two skips below, so a gained skill without a record still takes up
        // its place.
        ++n;
        // On a 190 wide card the fourth label, at x 185, still passes this test; the fifth, at
        // 245, does not.
        if (label.x >= card.width) continue;  // past the card's edge: not drawn
        CVexorSurface* holder = &card;
        BuildFramedSurface(kSkillLabelFirstImage, kSkillLabelFirstImage + 8, &holder, label, FrameLayout::Auto, nullptr);
        const CSkill* skill = db.GetSkillElement().GetSkill(static_cast<uint32_t>(j));
        if (!skill) continue;
        area.SetClipRect({label.x, label.y + 4, label.w, label.h - 4});
        area.SetFontSize(0);
        area.ApplyTextStyle(0);
        area.DrawTextAt(0, 0, std::string(skill->GetText(SkillField::name)).c_str(), 2);
    }
    MarkSurfaceWritten(card);
}

CBattekiSelectPersonDialog::CBattekiSelectPersonDialog(CGameData& db, std::span<const TalentCandidateCard> cards,
                                                       bool strong)
    : db_(db), strong_(strong) {
    // Keeps the given order but drops cards without a portrait, so a card's index may differ from
    // its position in the input. With portraits 10, -1, 12 the third input becomes card 1. The
    // copy also means the caller's span is not needed after construction.
    for (const TalentCandidateCard& c : cards) {
        if (count_ >= 5) break;
        if (c.portrait < 0) continue;
        shown_[static_cast<std::size_t>(count_++)] = c;
    }
}

// Called here, while cards_ and plate_ still exist and virtual calls still reach this class's
// overrides; in the base destructor neither would hold.
CBattekiSelectPersonDialog::~CBattekiSelectPersonDialog() { Destroy(); }

void CBattekiSelectPersonDialog::BuildControls() {
    CVexorDialogView* client = Client();
    if (!client) return;
    zngl::IMemoryAllocator* a = DialogAllocator();
    std::array<VxRect, 5> places{};
    std::array<int32_t, 5> ids{};
    for (int32_t k = 0; k < count_; ++k) {
        places[static_cast<std::size_t>(k)] = CandidateCardRect(k);
        ids[static_cast<std::size_t>(k)] = kCandidateCardId + k;
    }
    // The arrays have room for five, but the spans stop at count_, so the unused zero entries make
    // no buttons.
    cards_.Build(client, a, record_.priority + 2, std::span<const VxRect>(places.data(), static_cast<std::size_t>(count_)),
                 std::span<const int32_t>(ids.data(), static_cast<std::size_t>(count_)), TalentCardLooks::Framed,
                 [&](int32_t k, CVexorSurface& card) {
                     const TalentCandidateCard& c = shown_[static_cast<std::size_t>(k)];
                     // The order of drawing matters: the portrait first, then the panel that
                     // covers its lower part, then the comment and labels that lie on the panel.
                     DrawCandidatePortrait(card, c.portrait);
                     {
                         CImageSetHold held;
                         held.Hold({kLowerPanelSet});
                         CVexorSurface* holder = &card;
                         BuildFramedSurface(kLowerPanelFirst, kLowerPanelFirst + 8, &holder, kLowerPanel,
                                            FrameLayout::Auto, nullptr);
                     }
                     DrawCandidateComment(db_, card, c.slot, strong_);
                     DrawCandidateSkillLabels(db_, card, c.slot);
                 });
    plate_.Build(*this, false);
    if (CVexorNarButton* decide = StandardButton(kDecide)) {
        // chosen_ is still -1 at this point; keeping decide disabled stops the dialog from being
        // decided without a choice.
        decide->SetEnabled(false);
        decide->SetDisabledNarration(TalentMessage(db_, kSelectPersonMessageNothingChosen).c_str());
        decide->Refresh();
    }
    SetHintText(TalentMessage(db_, kSelectPersonMessageTitle).c_str());
}

void CBattekiSelectPersonDialog::OnEvent(const ViewNotification& n) {
    // A handled Escape returns at once, so the base class does not process the same key again.
    if (HandleTalentEscape(*this, n)) return;
    if (n.Is(ViewNotify::Click)) {
        const int32_t k = cards_.IndexOfId(n.id);
        if (k >= 0) {
            // Stores the candidate's slot, not the card index, because the two differ once cards
            // have been dropped or reordered.
            chosen_ = shown_[static_cast<std::size_t>(k)].slot;
            cards_.Select(k);
            if (CVexorNarButton* decide = StandardButton(kDecide)) {
                decide->SetEnabled(true);
                decide->Refresh();
            }
        } else if (plate_.Info() && n.id == plate_.Info()->Id()) {
            // The link is a replaceable function and may be empty; calling an empty one would
            // throw.
            if (GetTalentScreenLinks().showCityInfo) GetTalentScreenLinks().showCityInfo(db_);
        }
    }
    // Clicks on cards and the info button are passed on too, as is everything this function has no
    // branch for.
    CStrategyBaseCmdDialog2::OnEvent(n);
}

void CBattekiSelectPersonDialog::OnCancel() {
    // A zero answer keeps the dialog open and leaves the current choice untouched.
    if (AskRuleRequestYesNo(db_, RuleRequest(kSelectPersonMessageCancelQuestion)) == 0) return;
    chosen_ = -1;
    CStrategyBaseCmdDialog2::OnCancel();
}

// The plate's buttons are removed through the dialog that owns them, so this comes before the base
// class takes its own part down.
void CBattekiSelectPersonDialog::DestroyStandardButtons() {
    plate_.Release();
    cards_.Release();
    CStrategyBaseCmdDialog2::DestroyStandardButtons();
}

int32_t RunCandidateSelectionDialog(CGameData& db, std::span<const TalentCandidateCard> cards, bool strong) {
    CBattekiSelectPersonDialog dialog(db, cards, strong);
    const int32_t result = RunTalentDialog(dialog, kSelectPersonDialogSize.x, kSelectPersonDialogSize.y,
                                           kSelectPersonScreen, kSelectPersonHelp, kDialogDecide | kDialogCancel);
    // A zero result counts as no choice, whatever card was clicked before.
    return result != 0 ? dialog.ChosenSlot() : -1;
}
