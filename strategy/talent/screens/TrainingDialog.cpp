/*
 * Draws the face of a training card and runs the modal choice between the offered cards. The
 * constructor copies the offer, BuildControls turns it into cards, and a click in OnEvent moves
 * one id from offered_ to chosen_, which CanDecide then checks. Cards, ids and offered_ share one
 * index, so they must be filled in the same order. RunSelectBattekiTrainingDialog reads the choice
 * from the dialog object after the modal run has ended.
 */
#include "strategy/talent/screens/TrainingDialog.h"

#include <cstdio>
#include <string>

#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "frame/text/SjisTexts.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "rules/core/RuleRequest.h"
#include "sound/SoundService.h"
#include "strategy/talent/TalentCommon.h"

namespace {

constexpr int32_t kTrainingMessageHint = 11131;
constexpr int32_t kTrainingMessageNothingChosen = 11132;
constexpr int32_t kTrainingFrameFirst = 3389;
constexpr int32_t kTitlePlateFirst = 3406;
constexpr int32_t kSkillBoxFirst = 542;
constexpr int32_t kSeparatorFirst = 636;
constexpr int32_t kFaceSets[] = {185, 187, 38, 50};
constexpr VxRect kTitle{12, 8, 216, 30};
// Rows start at y 44, 72, 100 and 128. The fourth row's separator covers y 151 to 154, so four
// rows just fit the card's height of 160.
constexpr int32_t kFirstRowY = 44;
constexpr int32_t kRowPitch = 28;
constexpr VxRect kLabelColumn{14, 0, 150, 22};
constexpr VxRect kRateColumn{160, 0, 68, 22};
constexpr int32_t kSkillLessonKind = 4;

// Negative ids are refused before the cast, because -1 would turn into 4294967295 as an unsigned
// index. chosen_ starts at -1 and relies on this to count as no training.
const CBattekiTraining* Training(CGameData& db, int32_t id) {
    if (id < 0) return nullptr;
    return db.GetBattekiTrainingElement().GetBattekiTraining(static_cast<uint32_t>(id));
}

// Goes from slot to candidate to officer; a null result means that one of these steps failed, and
// callers treat all such cases alike.
const CPerson* SlotOfficer(CGameData& db, int32_t slot) {
    if (slot < 0) return nullptr;
    const CBattekiPerson* c = db.GetBattekiPersonElement().GetBattekiPerson(static_cast<uint32_t>(slot));
    return c ? CandidateOfficer(db, *c) : nullptr;
}

const char* AbilityLabel(int32_t kind) {
    static constexpr const char* kLabels[4] = {SJ("統率"), SJ("武力"), SJ("政治"), SJ("知力")};
    return kind >= 0 && kind < 4 ? kLabels[kind] : "";
}

// The rectangle both clips and places the text: every caller passes the target area here, and the
// drawing position itself stays 0, 0.
void DrawTextIn(CTextArea& area, const VxRect& r, int size, int style, const std::string& text, int align) {
    area.SetClipRect(r);
    area.SetFontSize(size);
    area.ApplyTextStyle(style);
    area.DrawTextAt(0, 0, text.c_str(), align);
}

}  // namespace

std::string TrainingLessonLabel(CGameData& db, const TrainingLesson& lesson) {
    if (lesson.kind >= 0 && lesson.kind < 4) {
        char buf[32];
        // The value is padded to two places so that labels line up: 5 gives "+ 5" and 12 gives
        // "+12".
        std::snprintf(buf, sizeof buf, "%s +%2d", AbilityLabel(lesson.kind), lesson.value);
        return buf;
    }
    if (lesson.kind == kSkillLessonKind && lesson.a >= 0) {
        if (const CSkill* skill = db.GetSkillElement().GetSkill(static_cast<uint32_t>(lesson.a)))
            return std::string(skill->GetText(SkillField::name));
    }
    return "";
}

std::string TrainingLessonRateText(CGameData& db, const TrainingLesson& lesson, int32_t slot) {
    if (lesson.kind == kSkillLessonKind) {
        // Without an officer the held check is skipped and the lesson falls through to its plain
        // rate.
        const CPerson* officer = SlotOfficer(db, slot);
        if (officer && officer->HasSkill(lesson.a)) return SJ("修得済");
    }
    char buf[16];
    // Rates from 0 to 100 come out six characters long, 5 as "    5%" and 100 as "  100%". Even
    // the longest int32_t needs 15 bytes with the terminator, so the buffer holds any value.
    std::snprintf(buf, sizeof buf, "  %3d%%", lesson.b);
    return buf;
}

bool DrawTrainingCardFace(CGameData& db, CVexorSurface& face, int32_t trainingId, int32_t slot) {
    const CBattekiTraining* t = Training(db, trainingId);
    if (!t) return false;
    CImageSetHold sets;
    sets.Hold(kFaceSets);
    const VxRect whole{0, 0, face.width, face.height};
    CVexorSurface* holder = &face;
    if (!BuildFramedSurface(kTrainingFrameFirst, kTrainingFrameFirst + 8, &holder, whole, FrameLayout::Auto, nullptr))
        DrawTalentStandInFace(face, kTrainingFrameFirst, "");
    BuildFramedSurface(kTitlePlateFirst, kTitlePlateFirst + 8, &holder, kTitle, FrameLayout::Auto, nullptr);
    CTextArea area;
    area.InitOnSurface(&face);
    DrawTextIn(area, {kTitle.x, kTitle.y + 3, kTitle.w, 24}, 1, 6, std::string(t->GetText(BattekiTrainingField::name)), 2);
    // TrainingResultRows asks for the lessons with the same argument, so the card and the later
    // result list show them in the same order. Change both together.
    const std::array<TrainingLesson, 4> lessons = t->GetLessons(true);
    for (int32_t row = 0; row < 4; ++row) {
        const TrainingLesson& l = lessons[static_cast<std::size_t>(row)];
        const int32_t y = kFirstRowY + row * kRowPitch;
        const VxRect label{kLabelColumn.x, y, kLabelColumn.w, kLabelColumn.h};
        if (l.kind == kSkillLessonKind) {
            // The box spans x 14 to 110 and the word after it 114 to 158, which ends just short of
            // the rate column at 160.
            const VxRect box{label.x, y, 96, kLabelColumn.h};
            BuildFramedSurface(kSkillBoxFirst, kSkillBoxFirst + 8, &holder, box, FrameLayout::Auto, nullptr);
            DrawTextIn(area, {box.x, y + 1, box.w, box.h}, 0, 0, TrainingLessonLabel(db, l), 2);
            DrawTextIn(area, {box.x + box.w + 4, y + 1, 44, box.h}, 0, 0, SJ("修得"), 0);
        } else {
            DrawTextIn(area, {label.x, y + 1, label.w, label.h}, 0, 0, TrainingLessonLabel(db, l), 0);
        }
        DrawTextIn(area, {kRateColumn.x, y + 1, kRateColumn.w, kRateColumn.h}, 0, 0, TrainingLessonRateText(db, l, slot), 1);
        BuildFramedSurface(kSeparatorFirst, kSeparatorFirst + 2, &holder, {12, y + kRowPitch - 5, face.width - 24, 4},
                           FrameLayout::Horizontal, nullptr);
    }
    MarkSurfaceWritten(face);
    return true;
}

CSelectBattekiTrainingDialog::CSelectBattekiTrainingDialog(CGameData& db, int32_t slot, std::span<const int32_t> offered)
    : db_(db), slot_(slot) {
    // Ids past the card capacity are dropped. The ids are copied, so the caller's span need not
    // outlive the constructor.
    for (int32_t id : offered) {
        if (count_ >= kTalentCardCapacity) break;
        offered_[static_cast<std::size_t>(count_++)] = id;
    }
}

// Destroy is called here, while cards_ and plate_ still exist and virtual calls still reach this
// class's overrides; from the base destructor neither would hold.
CSelectBattekiTrainingDialog::~CSelectBattekiTrainingDialog() { Destroy(); }

void CSelectBattekiTrainingDialog::BuildControls() {
    CVexorDialogView* client = Client();
    if (!client) return;
    std::array<VxRect, kTalentCardCapacity> places{};
    std::array<int32_t, kTalentCardCapacity> ids{};
    for (int32_t i = 0; i < count_; ++i) {
        places[static_cast<std::size_t>(i)] = TrainingCardRect(i);
        // Card i gets id 0x5000 + i, and OnEvent turns a clicked id back into the index through
        // IndexOfId.
        ids[static_cast<std::size_t>(i)] = kTrainingCardId + i;
    }
    CImageSetHold held;
    held.Hold({65});
    cards_.Build(client, DialogAllocator(), record_.priority + 2,
                 std::span<const VxRect>(places.data(), static_cast<std::size_t>(count_)),
                 std::span<const int32_t>(ids.data(), static_cast<std::size_t>(count_)), TalentCardLooks::Overlaid,
                 [&](int32_t i, CVexorSurface& face) {
                     const int32_t id = offered_[static_cast<std::size_t>(i)];
                     // A card whose training is missing still shows a face: a plain stand-in.
                     if (!DrawTrainingCardFace(db_, face, id, slot_))
                         DrawTalentStandInFace(face, kTrainingFrameFirst, std::string(SJ("修練")) + std::to_string(id));
                 });
    plate_.Build(*this, true);
    if (CVexorNarButton* decide = StandardButton(kDecide)) {
        decide->SetEnabled(false);
        decide->SetDisabledNarration(TalentMessage(db_, kTrainingMessageNothingChosen).c_str());
        decide->Refresh();
    }
    SetHintText(TalentMessage(db_, kTrainingMessageHint).c_str());
}

bool CSelectBattekiTrainingDialog::CanDecide() const {
    return Training(db_, chosen_) != nullptr && SlotOfficer(db_, slot_) != nullptr;
}

void CSelectBattekiTrainingDialog::OnEvent(const ViewNotification& n) {
    // An event taken as Escape stops here and reaches neither the cards nor the base class.
    if (HandleTalentEscape(*this, n)) return;
    if (n.Is(ViewNotify::Click)) {
        const int32_t i = cards_.IndexOfId(n.id);
        if (i >= 0) {
            // chosen_ has to be set before SetEnabled below, because CanDecide reads it. Clicking
            // another card later simply replaces the choice.
            chosen_ = offered_[static_cast<std::size_t>(i)];
            cards_.Select(i);
            if (CVexorNarButton* decide = StandardButton(kDecide)) {
                decide->SetEnabled(CanDecide());
                decide->Refresh();
            }
        } else if (plate_.Info() && n.id == plate_.Info()->Id()) {
            // Both side screens are reached through function links; a link that isn't set is
            // skipped.
            if (GetTalentScreenLinks().showCityInfo) GetTalentScreenLinks().showCityInfo(db_);
        } else if (plate_.Status() && n.id == plate_.Status()->Id()) {
            if (GetTalentScreenLinks().showCandidateStatus) GetTalentScreenLinks().showCandidateStatus(db_);
            PlaySound(3);
        }
    }
    CStrategyBaseCmdDialog2::OnEvent(n);
}

void CSelectBattekiTrainingDialog::OnDecide() {
    // Checked again here, so the rule holds for any caller of OnDecide and not just for the
    // button's enabled state.
    if (!CanDecide()) return;
    CStrategyBaseCmdDialog2::OnDecide();
}

void CSelectBattekiTrainingDialog::DestroyStandardButtons() {
    plate_.Release();
    cards_.Release();
    CStrategyBaseCmdDialog2::DestroyStandardButtons();
}

int32_t RunSelectBattekiTrainingDialog(CGameData& db, int32_t slot, std::span<const int32_t> offered) {
    if (offered.empty()) return -1;
    CSelectBattekiTrainingDialog dialog(db, slot, offered);
    const int32_t result = RunTalentDialog(dialog, kTrainingDialogSize.x, kTrainingDialogSize.y, kTrainingScreen,
                                           kTrainingHelp, kDialogDecide | kDialogCancel);
    // A cancel after a card was clicked leaves chosen_ set, so the dialog's result decides whether
    // the choice counts.
    return result != 0 ? dialog.ChosenTraining() : -1;
}
