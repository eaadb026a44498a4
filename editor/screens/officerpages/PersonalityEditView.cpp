/*
 * Lets the player set an officer's sex, voice, bravery and honour with four radio groups. Create
 * builds the controls once, and Prepare then loads an officer's fields into values_ and the
 * groups. Clicks change only values_, so the record stays untouched until Decide, which may first
 * ask the review callback and then has Apply write all four fields. The tables of fields, limits
 * and choice counts, the rows and the control ids all share the order of the groups, so a change
 * to one must be made in the others.
 */
#include "editor/screens/officerpages/PersonalityEditView.h"

#include <algorithm>

#include "data/GameData.h"
#include "data/records/Person.h"
#include "engine/System.h"
#include "frame/text/SjisTexts.h"
#include "graphics/text/EnumNames.h"
#include "sound/SoundService.h"

using namespace officerpages;

namespace {

constexpr VxPoint kPageSize{760, 440};
constexpr VxRect kHeadingRect{20, 16, 720, 44};
constexpr VxRect kEdgeRect{20, 60, 720, 8};
// Each group's caption and choices, one row each; the voices take four rows of four.
constexpr std::array<int32_t, CPersonalityEditView::kGroupCount> kRowY{80, 132, 268, 320};
// The voice group is taller for its four rows: the last one starts at 10 + 28 * 3 = 94, which
// leaves 30 of the 124.
constexpr std::array<int32_t, CPersonalityEditView::kGroupCount> kGroupH{40, 124, 40, 40};
constexpr VxRect CaptionRect(int32_t g) { return {24, kRowY[static_cast<std::size_t>(g)], 120, 40}; }
constexpr VxRect GroupRect(int32_t g) {
    return {152, kRowY[static_cast<std::size_t>(g)], 584, kGroupH[static_cast<std::size_t>(g)]};
}
constexpr VxRect kPlayRect{24, 180, 120, 40};
constexpr VxRect kDecideRect{440, 384, 140, 40};
constexpr VxRect kBackRect{596, 384, 140, 40};
constexpr int32_t kChoiceLeft = 16, kChoiceTop = 10;
constexpr int32_t kVoicePitchX = 140, kVoicePitchY = 28, kNumberPitchX = 80, kSexPitchX = 120;

constexpr ValuePanelLayout kCaptionLayout{8, 104, 2, 0, 0, 0, 0};
constexpr ValuePanelLayout kHeadingLayout{16, 688, 0, 0, 0, 0, 0};

// The fields and the highest value each takes.
constexpr std::array<const FieldSpec*, CPersonalityEditView::kGroupCount> kFields{
    &PersonField::sex, &PersonField::voice, &PersonField::bravery, &PersonField::honour};
// These limit what Apply writes, not what the groups offer; the voice limit leaves room for values
// without a button.
constexpr std::array<int32_t, CPersonalityEditView::kGroupCount> kHighest{1, 44, 3, 4};
constexpr std::array<int32_t, CPersonalityEditView::kGroupCount> kChoiceCounts{2, CPersonalityEditView::kVoiceChoices, 4, 5};

// The voice line the sample plays.
constexpr int kSampleLine = 0;

}  // namespace

CPersonalityEditView::CPersonalityEditView() = default;
CPersonalityEditView::~CPersonalityEditView() { Release(); }

VxPoint CPersonalityEditView::Size() { return kPageSize; }

bool CPersonalityEditView::Create(CGameData& db, zngl::IMemoryAllocator* allocator, int32_t idBase, CView* parent,
                                  const VxRect& rect, SexChangeReview review) {
    // A second Create without a Release in between is refused and leaves the standing page as it
    // is.
    if (built_) return false;
    if (!allocator) allocator = &zngl::SystemAllocator();
    db_ = &db;
    idBase_ = idBase;
    review_ = std::move(review);
    const int32_t priority = parent ? parent->Priority() + 1 : 1;
    Setup(allocator, idBase, priority, rect, parent);
    backdrop_.Build(*this, allocator, {0, 0, rect.w, rect.h}, priority, kHeadingRect, kEdgeRect);

    const std::array<const char*, kRowCount> captions{SJ("性別"), SJ("声"), SJ("勇猛"), SJ("義理"), SJ("人物")};
    for (int32_t g = 0; g < kGroupCount; ++g) {
        CParamView2& row = rows_[static_cast<std::size_t>(g)];
        row.Create(allocator, CaptionRect(g), idBase + kFirstPanelId + g, priority + 2, kCaptionLayout, this);
        row.SetCaption(captions[static_cast<std::size_t>(g)]);
    }
    rows_[kHeadingRow].Create(allocator, kHeadingRect, idBase + kFirstPanelId + kHeadingRow, priority + 2, kHeadingLayout,
                              this);
    rows_[kHeadingRow].SetCaption(captions[kHeadingRow]);

    static const std::array<const char*, 5> kNumbers{"1", "2", "3", "4", "5"};
    for (int32_t g = 0; g < kGroupCount; ++g) {
        CRadioButtonView& group = groups_[static_cast<std::size_t>(g)];
        // A group that cannot be made is skipped, and the rest of the page is still built.
        if (!group.Create(allocator, GroupRect(g), idBase + kFirstGroupId + g, priority + 2, this)) continue;
        for (int32_t i = 0; i < kChoiceCounts[static_cast<std::size_t>(g)]; ++i) {
            switch (g) {
                case kSex: group.SetOption(i, {kChoiceLeft + kSexPitchX * i, kChoiceTop}, GetSexName(i)); break;
                case kVoice:
                    // Voices fill row by row, four to a row: choice 6 goes to column 2 of row 1,
                    // at x = 16 + 280 = 296 and y = 10 + 28 = 38.
                    group.SetOption(i, {kChoiceLeft + kVoicePitchX * (i % 4), kChoiceTop + kVoicePitchY * (i / 4)},
                                    GetVoiceTypeName(i));
                    break;
                default:
                    // The captions count from 1 but the stored values from 0, so the button "1"
                    // stands for 0 and the highest bravery, 3, reads "4".
                    group.SetOption(i, {kChoiceLeft + kNumberPitchX * i, kChoiceTop}, kNumbers[static_cast<std::size_t>(i)]);
                    break;
            }
        }
        group.Select(0);
    }
    // The sets must be held before the buttons are made, as these take their skin from them.
    buttonSets_.Hold();
    // Any of the three buttons may come back null; Create still succeeds, and Release tests for
    // it.
    play_ = MakePageButton(this, idBase + kPlayId, priority + 2, kPlayRect, SJ("再生"), false, allocator);
    decide_ = MakePageButton(this, idBase + kDecideId, priority + 2, kDecideRect, SJ("決定"), false, allocator);
    back_ = MakePageButton(this, idBase + kBackId, priority + 2, kBackRect, SJ("戻る"), true, allocator);
    built_ = true;
    return true;
}

void CPersonalityEditView::Prepare(int32_t officer) {
    finished_ = false;
    officer_ = officer;
    const CPerson* p = db_ ? OfficerRecord(*db_, officer) : nullptr;
    for (int32_t g = 0; g < kGroupCount; ++g) {
        const auto k = static_cast<std::size_t>(g);
        // The record's value is kept here before the group is asked. With a voice of 30, say,
        // which has no button, ReadChoice is skipped and Apply later writes 30 back unless the
        // player clicks another voice. Without a record all four values are 0.
        values_[k] = p ? p->Get(*kFields[k]) : 0;
        groups_[k].Select(values_[k]);
        // A value the group does not offer (the voice of a particular officer) stays as it is.
        if (groups_[k].IsUsed(values_[k])) ReadChoice(static_cast<Group>(g));
    }
}

void CPersonalityEditView::ReadChoice(Group g) {
    const auto k = static_cast<std::size_t>(g);
    // A negative selection means that nothing is chosen, and the earlier value stays.
    if (groups_[k].Selected() >= 0) values_[k] = groups_[k].Selected();
}

void CPersonalityEditView::Apply() {
    // The record is looked up afresh instead of being kept from Prepare; if the officer has none,
    // nothing is written.
    CPerson* p = db_ ? OfficerRecord(*db_, officer_) : nullptr;
    if (!p) return;
    for (int32_t g = 0; g < kGroupCount; ++g) {
        const auto k = static_cast<std::size_t>(g);
        // The clamp also covers values that came from the record: a voice above 44 would be
        // written back as 44.
        p->Set(*kFields[k], std::clamp(values_[k], 0, kHighest[k]));
    }
}

void CPersonalityEditView::Decide() {
    const CPerson* p = db_ ? OfficerRecord(*db_, officer_) : nullptr;
    // The sex must be compared before Apply, which overwrites the record's old value. The callback
    // is asked only when the sex differs; its 0 ends the decision with the record unchanged and
    // the page unfinished, so the player can go on choosing. Without a record or a callback
    // nothing is asked.
    if (p && values_[kSex] != p->Get(PersonField::sex) && review_ && review_(officer_) == 0) return;
    Apply();
    finished_ = true;
}

void CPersonalityEditView::OnEvent(const ViewNotification& n) {
    if (!built_ || !n.Is(ViewNotify::Click)) return;
    // The group ids are consecutive, so the distance from the first one is the group's index.
    if (n.id >= idBase_ + kFirstGroupId && n.id < idBase_ + kFirstGroupId + kGroupCount)
        ReadChoice(static_cast<Group>(n.id - (idBase_ + kFirstGroupId)));
    else if (n.id == idBase_ + kDecideId) Decide();
    else if (n.id == idBase_ + kPlayId) {
        VoiceSpeaker speaker;
        // The sample uses the voice now chosen on the page, which need not be the one in the
        // record.
        speaker.voiceType = values_[kVoice];
        PlayOfficerVoice(speaker, kSampleLine);
    }
}

void CPersonalityEditView::SetVisible(bool on) {
    CView::SetVisible(on);
    // The backdrop's parts are sprites, not child views, and have to be switched along with the
    // page.
    backdrop_.SetVisible(on);
}

void CPersonalityEditView::AttachSprites() {
    backdrop_.AttachSprites();
    CView::AttachSprites();
}

void CPersonalityEditView::Release() {
    if (built_) {
        built_ = false;
        for (auto* b : {&decide_, &back_, &play_})
            if (*b) {
                // The button is unlinked before reset destroys it; otherwise the page would keep a
                // pointer to a dead child.
                DropChild(*this, **b);
                b->reset();
            }
        // Groups and rows are members of the page, so they are only unlinked and released, and a
        // later Create can use them again.
        for (CRadioButtonView& g : groups_) DropChild(*this, g);
        for (CParamView2& r : rows_) DropChild(*this, r);
        backdrop_.Release();
        // The shared sets go back only after the buttons that use them are gone.
        buttonSets_.Release();
    }
    CView::Release();
}
