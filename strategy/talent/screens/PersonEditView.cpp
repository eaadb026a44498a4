/*
 * Shows a promoted officer's five name texts as entry fields, beside his portrait and eight values
 * from his record. Create copies the names into fixed buffers that the fields edit; the record
 * keeps its old names until WriteTalentNames is called. OnFrame compares the buffers with their
 * last seen contents and calls the change handler, so the owner can ask TalentNamesHint whether
 * the names will do. Create works only in talent mode and only once until Release, which takes the
 * controls apart again.
 */
#include "strategy/talent/screens/PersonEditView.h"

#include <cstring>

#include "data/GameData.h"
#include "data/records/Person.h"
#include "editor/screens/officerpages/VoiceSelectDialog.h"
#include "editor/EditPersonData.h"
#include "frame/text/SjisString.h"
#include "frame/text/SjisTexts.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/text/EnumNames.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace {

// The record's name texts in the page's order.
constexpr std::array<const TextSpec*, kTalentNameCount> kNameTexts{
    &PersonField::familyName, &PersonField::givenName, &PersonField::nameReading, &PersonField::courtesyName,
    &PersonField::courtesyNameReading};
// Same order as kNameTexts, as are the reading flags and the captions: a single index picks the
// record field, input mode, check and buffer of a row.
constexpr std::array<int32_t, kTalentNameCount> kNameModes{kEntryModeKana, kEntryModeKana, kEntryModeHalfKana,
                                                           kEntryModeKana, kEntryModeHalfKana};
// Readings hold half-width katakana; the other names whole double-byte characters.
constexpr std::array<bool, kTalentNameCount> kIsReading{false, false, true, false, true};

// The layout of the talent mode (page coordinates): the name rows at the left, the
// portrait in the middle, the value rows at the right.
constexpr int32_t kNameX = 24;
constexpr int32_t kNameTop = 24;
constexpr int32_t kNamePitch = 48;
constexpr VxPoint kNameCaptionSize{96, 40};
// Row 2, the reading, has its entry at x 24 + 100 = 124 and y 24 + 48 * 2 = 120, level with its
// caption.
constexpr VxRect NameEntryRect(int32_t i) { return {kNameX + 100, kNameTop + kNamePitch * i, 280, 40}; }
constexpr VxRect NameCaptionRect(int32_t i) {
    return {kNameX, kNameTop + kNamePitch * i, kNameCaptionSize.x, kNameCaptionSize.y};
}
constexpr VxRect kPortrait{436, 24, 160, 200};
constexpr int32_t kValueX = 628;
constexpr int32_t kValueTop = 24;
constexpr int32_t kValuePitch = 40;
constexpr VxPoint kValueSize{372, 36};
constexpr ValuePanelLayout kCaptionOnly{8, 80, 0, 88, 0, 0, 0};
constexpr ValuePanelLayout kCaptionAndValue{8, 120, 0, 136, 220, 2, 0};
// The voice row is narrower: its "変更" button stands at its end.
constexpr int32_t kVoiceRow = 1;
constexpr ValuePanelLayout kVoiceLayout{8, 120, 0, 136, 120, 2, 0};
// Starts at x 628 + 276 = 904 and ends at 1000, which is also the right edge of the other value
// rows (628 + 372).
constexpr VxRect kVoiceButton{kValueX + 276, kValueTop + kValuePitch * kVoiceRow, 96, 36};
constexpr uint32_t kNoPortraitColour = 0xFF404850;

// The captions of the name rows and of the value rows (list column captions).
const std::array<const char*, kTalentNameCount> kNameCaptions{SJ("姓"), SJ("名"), SJ("読み"), SJ("字"), SJ("読み")};
const std::array<const char*, CPersonEditView::kValueCount> kValueCaptions{
    SJ("性別"), SJ("音声"), SJ("勇猛"), SJ("義理"), SJ("統率"), SJ("武力"), SJ("知力"), SJ("政治")};

// Whole double-byte characters only (a lead byte with a trail byte each), no full-width blank.
bool IsDoubleByteName(std::string_view t) {
    // (The full-width check also refuses a lead byte left without its pair.)
    if (!IsFullWidthText(t.data(), t.size())) return false;
    // Steps over whole pairs, so t[i + 1] is the second byte of each. Comparing i + 1 with the
    // size also keeps an empty text from being read.
    for (std::size_t i = 0; i + 1 < t.size(); i += 2)
        if (!IsSjisTrailByte(t[i + 1])) return false;
    return true;
}

bool IsNameTextAllowed(int32_t index, std::string_view t) {
    if (kIsReading[static_cast<std::size_t>(index)]) return IsHalfWidthKanaText(t.data(), t.size()) != 0;
    return IsDoubleByteName(t);
}

// The text cut to the field's bytes on a whole character.
std::string_view CutName(int32_t index, std::string_view t) {
    const std::size_t room = static_cast<std::size_t>(kTalentNameBytes[static_cast<std::size_t>(index)]);
    if (t.size() <= room) return t;
    return t.substr(0, SjisCharBoundary(t.data(), room));
}

}  // namespace

bool HasTalentNames(const TalentNames& names) {
    return !names[kTalentSurname].empty() && !names[kTalentGivenName].empty() && !names[kTalentReading].empty();
}

// Returns 0 when the names may be decided. All five texts are checked for characters before
// missing names are looked for, so a bad character in a courtesy name is reported even while the
// surname is still empty.
int32_t TalentNamesHint(const TalentNames& names) {
    for (int32_t i = 0; i < kTalentNameCount; ++i)
        if (!IsNameTextAllowed(i, names[static_cast<std::size_t>(i)])) return kTalentNamesBadCharacterHint;
    return HasTalentNames(names) ? 0 : kTalentNamesMissingHint;
}

bool WriteTalentNames(CPerson& person, const TalentNames& names) {
    TalentNames cut{};
    // Cutting comes before the check, so what is checked is exactly what will be stored. No field
    // is written until all five pass, which keeps a refused set from changing half of the record.
    for (int32_t i = 0; i < kTalentNameCount; ++i) cut[static_cast<std::size_t>(i)] = CutName(i, names[static_cast<std::size_t>(i)]);
    if (TalentNamesHint(cut) != 0) return false;
    for (int32_t i = 0; i < kTalentNameCount; ++i)
        person.SetText(*kNameTexts[static_cast<std::size_t>(i)], cut[static_cast<std::size_t>(i)]);
    return true;
}

CPersonEditView::~CPersonEditView() { Release(); }

bool CPersonEditView::Create(CGameData& db, int32_t officer, zngl::IMemoryAllocator* allocator, int32_t idBase,
                             int32_t priority, CView* parent, const VxRect& rect) {
    // These tests come before Setup, so a refused call leaves the page unbuilt and its members
    // untouched.
    if (!talentMode_ || built_) return false;
    if (officer < 0 || officer >= static_cast<int32_t>(CPersonElement::kCapacity)) return false;
    CPerson* person = db.GetPersonElement().GetPerson(static_cast<uint32_t>(officer));
    if (!person) return false;
    db_ = &db;
    officer_ = officer;
    allocator_ = allocator;
    // Has to run before the children are created and before GetAbsolutePosition is asked below,
    // because it gives the page its parent and rectangle.
    Setup(allocator, idBase, priority, rect, parent);
    for (std::size_t i = 0; i < kTalentNameCount; ++i) {
        // Zero filling leaves a terminator after the copied bytes, since CutName limits the text
        // to the field's size and the buffer has at least one byte more.
        buffers_[i].fill(0);
        const std::string_view t = CutName(static_cast<int32_t>(i), person->GetText(*kNameTexts[i]));
        std::memcpy(buffers_[i].data(), t.data(), t.size());
        // Starts equal to the buffer, so the first frame doesn't report the loaded names as an
        // edit.
        seen_[i] = buffers_[i];
        captions_[i].Create(allocator, NameCaptionRect(static_cast<int32_t>(i)), idBase + kTalentNameFieldId + 16 + static_cast<int32_t>(i),
                            priority + 1, kCaptionOnly, this);
        captions_[i].SetCaption(kNameCaptions[i]);
        // Entries take ids from offset 0, captions from 16 and value rows from 32, so the three
        // groups don't overlap.
        fields_[i].Create(allocator, idBase + kTalentNameFieldId + static_cast<int32_t>(i), priority + 1, this,
                          NameEntryRect(static_cast<int32_t>(i)), kNameModes[i],
                          std::span<char>(buffers_[i].data(), static_cast<std::size_t>(kTalentNameBytes[i]) + 1),
                          kTalentNameBytes[i], false, false);
    }
    for (std::size_t i = 0; i < kTalentNameCount; ++i) {
        // Links the fields into a ring: the last one's next is the first, and the first one's
        // previous is (0 + 5 - 1) % 5 = 4, the last. Adding the count avoids going below zero with
        // the unsigned index.
        fields_[i].SetNextField(&fields_[(i + 1) % kTalentNameCount]);
        fields_[i].SetPreviousField(&fields_[(i + kTalentNameCount - 1) % kTalentNameCount]);
    }
    for (std::size_t i = 0; i < kValueCount; ++i) {
        const bool voice = i == kVoiceRow;
        // The voice row stops 4 pixels short of its button: 904 - 628 - 4 = 272 wide instead of
        // 372.
        const VxRect r{kValueX, kValueTop + kValuePitch * static_cast<int32_t>(i), voice ? kVoiceButton.x - kValueX - 4 : kValueSize.x,
                       kValueSize.y};
        values_[i].Create(allocator, r, idBase + kTalentNameFieldId + 32 + static_cast<int32_t>(i), priority + 1,
                          voice ? kVoiceLayout : kCaptionAndValue, this);
        values_[i].SetCaption(kValueCaptions[i]);
    }
    buttonSets_.Hold();
    voiceButton_ = officerpages::MakePageButton(this, idBase + kTalentVoiceButtonId, priority + 1, kVoiceButton, SJ("変更"),
                                                false, allocator);
    // The portrait is placed in screen coordinates, while the other controls use rectangles
    // relative to the page.
    const VxPoint at = GetAbsolutePosition();
    portrait_.CreateSurface(allocator, {at.x + kPortrait.x, at.y + kPortrait.y}, priority + 1, {kPortrait.w, kPortrait.h},
                            this, true);
    // Must be set before Refresh, which returns at once on an unbuilt page.
    built_ = true;
    Refresh();
    return true;
}

TalentNames CPersonEditView::Names() const {
    TalentNames out{};
    // Reads up to the first zero byte, so unused space in the buffer is not part of the name.
    for (std::size_t i = 0; i < kTalentNameCount; ++i) out[i] = std::string_view(buffers_[i].data());
    return out;
}

VxRect CPersonEditView::PortraitRect() const {
    const VxPoint at = GetAbsolutePosition();
    return {at.x + kPortrait.x, at.y + kPortrait.y, kPortrait.w, kPortrait.h};
}

void CPersonEditView::Refresh() {
    if (!built_ || !db_) return;
    const CPerson& p = *db_->GetPersonElement().GetPerson(static_cast<uint32_t>(officer_));
    values_[0].SetValueText(GetSexName(p.Get(PersonField::sex)));
    values_[1].SetValueText(GetVoiceTypeName(p.Get(PersonField::voice)));
    // Bravery and honour are shown one higher than stored: a stored 0 appears as 1. The four
    // abilities below are shown as they are.
    values_[2].SetValueNumber(p.Get(PersonField::bravery) + 1);
    values_[3].SetValueNumber(p.Get(PersonField::honour) + 1);
    values_[4].SetValueNumber(p.Get(PersonField::leadership));
    values_[5].SetValueNumber(p.Get(PersonField::war));
    values_[6].SetValueNumber(p.Get(PersonField::intelligence));
    values_[7].SetValueNumber(p.Get(PersonField::politics));
    DrawPortrait();
}

void CPersonEditView::DrawPortrait() {
    CVexorSurface* s = portrait_.OwnSurface();
    if (!s) return;
    const int32_t face = db_->GetPersonElement().GetPerson(static_cast<uint32_t>(officer_))->Get(PersonField::face);
    FacePicture picture;
    // A load that succeeds without a surface counts as missing too. In that case the area gets a
    // plain colour, so no stale pixels remain.
    if (LoadFacePicture(face, 0, &picture) && picture.surface) s->CopyScaled({0, 0, s->width, s->height}, picture.surface, picture.rect);
    else s->FillRect({0, 0, s->width, s->height}, kNoPortraitColour, 0);
    MarkSurfaceWritten(*s);
}

void CPersonEditView::OnFrame(uint32_t elapsedMs) {
    CView::OnFrame(elapsedMs);
    if (!built_) return;
    bool changed = false;
    for (std::size_t i = 0; i < kTalentNameCount; ++i) {
        // Edits are found by comparing buffers rather than being reported by the fields. Several
        // changes in one frame lead to a single handler call, and updating seen_ first keeps the
        // same edit from being reported again.
        if (seen_[i] == buffers_[i]) continue;
        seen_[i] = buffers_[i];
        changed = true;
    }
    if (changed && onChange_) onChange_();
}

void CPersonEditView::OnEvent(const ViewNotification& n) {
    if (!built_ || !n.Is(ViewNotify::Click) || n.id != Id() + kTalentVoiceButtonId) return;
    RunVoiceSelectDialog(*db_, officer_, allocator_);
    // Rereads the record whatever the voice dialog did, because its outcome isn't returned here.
    Refresh();
}

void CPersonEditView::SetVisible(bool on) {
    CView::SetVisible(on);
    // The portrait is switched separately from the base view, and stays hidden if its surface
    // couldn't be made.
    portrait_.SetVisible(on && portrait_.OwnSurface());
}

void CPersonEditView::AttachSprites() {
    if (portrait_.OwnSurface()) portrait_.AddToCurrentScreen();
    CView::AttachSprites();
}

bool CPersonEditView::DetachSprites() {
    // Input ends before the page leaves the screen, so no field stays active while it can't be
    // seen.
    for (CIMEInput& f : fields_) f.Deactivate();
    portrait_.RemoveFromScreen();
    return CView::DetachSprites();
}

// Also called by the destructor, so it must cope with a page that was never built or is already
// released; then only the base part runs.
void CPersonEditView::Release() {
    if (!built_) {
        CView::Release();
        return;
    }
    // Cleared first, so that OnFrame, OnEvent and Refresh do nothing if they are reached while the
    // controls are being taken down.
    built_ = false;
    CVexorDisplayManager* d = GetDisplayManager();
    for (CIMEInput& f : fields_) f.Deactivate();
    // Unlinks a control from the page, releases it and makes the display manager forget it, if
    // there is one, so neither keeps a pointer to a dead view.
    auto drop = [&](CView& v) {
        RemoveChild(&v);
        v.Release();
        if (d) d->ForgetView(&v);
    };
    for (CIMEInput& f : fields_) drop(f);
    for (CParamView2& c : captions_) drop(c);
    for (CParamView2& v : values_) drop(v);
    if (voiceButton_) {
        drop(*voiceButton_);
        // The button object is freed only after drop has finished with it. The fields, captions
        // and values are members and need no such step.
        voiceButton_.reset();
    }
    buttonSets_.Release();
    portrait_.ReleaseSurface();
    CView::Release();
}
