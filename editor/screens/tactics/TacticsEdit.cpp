/*
 * Runs the editor in which a tactic's values are changed with fourteen sliders on three pages. The
 * table kRows ties each slider to a record field, its conversion and the rule for when it applies,
 * and the free functions convert between slider positions, stored values and texts. Edits go into
 * the working records (work_); ApplyChanges copies the marked ones to the manager's edit data and
 * from there to the game. Whether a slider applies is judged on the live record, while its value
 * text comes from the working one. The refresh methods hand results on through applies_ and
 * markerText_, so their order counts.
 */
#include "editor/screens/tactics/TacticsEdit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/GameData.h"
#include "data/records/Military.h"
#include "editor/TacticsEdit.h"
#include "frame/text/SjisTexts.h"
#include "graphics/Surface.h"
#include "lists/columns/MilitaryColumns.h"
#include "lists/selection/ListSelectionContext.h"
#include "ui/details/DistrictDetails.h"
#include "ui/inputs/SliderView.h"
#include "ui/markers/MarkerViews.h"
#include "ui/widgets/ControlId.h"

// The check repeats kSliderTop (139) and kSliderPitch (38) as plain numbers because both are
// declared further down; when they change, it has to change with them.
static_assert(kTacticsPageLineRect.y == 139 + 38 * 3 + 12, "the line lies under the third page's last slider");

namespace TF = TacticsField;

namespace {

using R = TacticSliderRule;
// The sliders, page by page: range and step, the field, the conversion, the clamp, when
// it applies and its labels (strengthening / weakening).
const TacticSliderRow kRows[kTacticsEditSliders] = {
    {0, 0, 1, 9, 1, &TF::commandCost, nullptr, 10, 1, false, 0, 200, R::Always, SJ("消費采配"), nullptr},
    {0, 1, 40, 100, 1, &TF::areaWidth, &TF::areaHeight, 10, 1, false, 0, 1000, R::Radius, SJ("効果範囲"), nullptr},
    {0, 2, 1, 200, 1, &TF::baseEffectTime, nullptr, 1000, 1, false, 0, 500000, R::NonZero, SJ("効果時間"), nullptr},
    {0, 3, 1, 100, 1, &TF::leadershipValue, nullptr, 1, 1, true, -100, 100, R::NonZero, SJ("統率上昇"), SJ("統率減少")},
    {0, 4, 1, 100, 1, &TF::tacticValues[0], nullptr, 1, 1, true, -100, 100, R::NonZero, SJ("武力上昇"), SJ("武力減少")},
    {0, 5, 1, 100, 1, &TF::tacticValues[1], nullptr, 1, 1, true, -100, 100, R::NonZero, SJ("知力上昇"), SJ("知力減少")},
    {1, 0, 5, 150, 5, &TF::tacticValues[2], nullptr, 1, 5, true, -127, 127, R::NonZero, SJ("戦闘力上昇"),
     SJ("戦闘力減少")},
    {1, 1, 5, 150, 5, &TF::tacticValues[3], nullptr, 1, 5, true, -127, 127, R::NonZero, SJ("攻撃上昇"), SJ("攻撃減少")},
    {1, 2, 5, 50, 5, &TF::tacticValues[6], nullptr, 1, 5, true, -127, 127, R::NonZero, SJ("破壊力上昇"),
     SJ("破壊力減少")},
    {1, 3, 5, 150, 5, &TF::tacticValues[4], nullptr, 1, 5, true, -127, 127, R::NonZero, SJ("防御上昇"), SJ("防御減少")},
    {1, 4, 110, 200, 10, &TF::tacticValues[5], nullptr, 1, 10, false, 0, 100, R::Factor, SJ("機動力変化"), nullptr},
    {2, 0, 110, 200, 10, &TF::tacticValues[7], nullptr, 1, 10, false, 0, 100, R::Factor, SJ("射程変化"), nullptr},
    {2, 1, 110, 200, 10, &TF::tacticValues[8], nullptr, 1, 10, false, 0, 100, R::Factor, SJ("視界変化"), nullptr},
    {2, 2, 10, 150, 10, &TF::tacticValues[10], nullptr, 1, 10, true, -100, 100, R::NonZero, SJ("回復量"), SJ("威力")},
};
// A factor of 10 (x1.0) changes nothing; a live factor at or below it edits on 10..90.
constexpr int32_t kNoFactorChange = 10;
// These are slider positions. The stored factor is a tenth of them, so the range covers 1..9,
// shown as 0.1倍 to 0.9倍, and doesn't reach the neutral 10.
constexpr uint32_t kLowFactorMin = 10, kLowFactorMax = 90;
// The range targets that have a radius: allies and enemies; the marker's targets.
constexpr int32_t kTargetAllies = 0, kTargetEnemies = 1, kTargetOwnUnit = 3;

// Layout (client coordinates).
constexpr VxRect kListRect{32, 42, 156, 320};
constexpr VxRect kRowRect{0, 0, 156, 32};
constexpr VxRect kRowLine{0, 24, 140, 8};
using L = ValuePanelLayout;
constexpr L kTitleLayout{10, 400, 0, 0, 0, 0, kPanelAltBar};
constexpr L kEffectLayout{10, 60, 2, 80, 670, 0, 0};
constexpr L kTacticLayout{10, 60, 2, 80, 200, 0, 0};
constexpr L kSliderLayout{10, 120, 2, 130, 90, 2, 0};
constexpr int32_t kSliderTop = 139, kSliderPitch = 38;
// A panel and its slider take the same index and so share a line: index 2 puts both at y = 139 +
// 38 * 2 = 215.
constexpr VxRect SliderPanelRect(int32_t index) { return {232, kSliderTop + kSliderPitch * index, 230, 36}; }
constexpr VxRect SliderRect(int32_t index) { return {470, kSliderTop + kSliderPitch * index, 520, 36}; }
// The fixed panels, then one beside each slider (its own page's row).
constexpr std::array<DetailsPanelPlace, CTacticsEdit::kFixedPanels + kTacticsEditSliders> kPlaces = [] {
    std::array<DetailsPanelPlace, CTacticsEdit::kFixedPanels + kTacticsEditSliders> p{};
    // The last number is a mask of pages, bit 0 for the first one: 7 keeps the three fixed panels
    // on all pages.
    p[0] = {{232, 9, 420, 36}, kTitleLayout, -1, 7};
    p[1] = {{232, 49, 760, 36}, kEffectLayout, -1, 7};
    p[2] = {{232, 89, 300, 36}, kTacticLayout, -1, 7};
    // These two tables have to repeat the index and page columns of kRows. The panels are placed
    // from here and the sliders from kRows, so a difference would part a panel from its slider.
    constexpr int32_t rowOf[kTacticsEditSliders] = {0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 0, 1, 2};
    constexpr int32_t pageOf[kTacticsEditSliders] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2};
    for (int32_t i = 0; i < kTacticsEditSliders; ++i)
        p[static_cast<size_t>(CTacticsEdit::kFixedPanels + i)] = {SliderPanelRect(rowOf[i]), kSliderLayout, -1,
                                                                  1u << pageOf[i]};
    return p;
}();
constexpr VxRect kMarkerRect{548, 92, 120, 30};
// The area the pages slide in (two pages wide in the page surface).
constexpr VxRect kPageArea{172, 0, 852, 362};
constexpr VxRect kResetOneRect{672, 9, 150, 36};
constexpr VxRect kResetAllRect{832, 9, 150, 36};
// The line of page 3, under its last slider (images 636-638 of set 50).
constexpr VxRect kPictureRect = kTacticsPageLineRect;
constexpr int32_t kPictureSet = 50, kPictureFirst = 636, kPictureLast = 638;
constexpr const char* kPageCaptions[kTacticsEditPages] = {SJ("編集１"), SJ("編集２"), SJ("編集３")};
// The "戦法" panel names the range the tactic works on (the tactic set's "範囲" column).
constexpr int32_t kRangeColumn = 4;

int32_t Read(const uint8_t* record, const FieldSpec& field) { return record ? ReadField(record, field) : 0; }

}  // namespace

std::span<const TacticSliderRow> TacticSliderRows() { return kRows; }

uint32_t TacticSliderId(int32_t page, int32_t index) {
    return MakeControlId(1000u + static_cast<uint32_t>(page), 0, index);
}

// Converts a slider position into the field's units. The slider gives only a size, so a signed row
// takes the sign from the current value: with mul 1 and div 5, position 30 over a current -4 gives
// 30 / 5 = 6 and is stored as -6. The clamp then keeps the result within the row's limits.
int32_t TacticSliderStoredValue(const TacticSliderRow& row, uint32_t slider, int32_t current) {
    int32_t v = static_cast<int32_t>(slider) * row.mul / row.div;
    if (row.sign && current < 0) v = -v;
    return std::clamp(v, row.lo, row.hi);
}

// The way back, without the sign: -6 with div 5 gives position 30. The integer division drops what
// lies between two positions, so an effect time of 15500 with mul 1000 gives 15.
uint32_t TacticSliderPosition(const TacticSliderRow& row, int32_t stored) {
    return static_cast<uint32_t>(std::abs(stored) * row.div / row.mul);
}

// Under NonZero and Factor a slider only adjusts an effect the tactic already has: a field at 0,
// or a factor at 10, can't be switched on here. Radius depends on the tactic's target and not on
// the field's own value.
bool TacticSliderApplies(const TacticSliderRow& row, const uint8_t* live) {
    if (!live) return false;
    switch (row.rule) {
        case R::Always: return true;
        case R::Radius: {
            const int32_t target = Read(live, TF::areaShape);
            return target == kTargetAllies || target == kTargetEnemies;
        }
        case R::NonZero: return Read(live, *row.field) != 0;
        case R::Factor: return Read(live, *row.field) != kNoFactorChange;
    }
    return false;
}

// Factors are stored in tenths, so 15 becomes 1.5倍. Other values show the slider position without
// a sign, since the caption tells the direction: a stored -6 with div 5 reads 30 beside the
// weakening label.
std::string TacticSliderValueText(const TacticSliderRow& row, int32_t stored) {
    char text[32];
    if (row.rule == R::Factor)
        std::snprintf(text, sizeof text, SJ("%d.%d倍"), stored / 10, std::abs(stored % 10));
    else
        std::snprintf(text, sizeof text, "%d", static_cast<int>(TacticSliderPosition(row, stored)));
    return text;
}

// 1 stands for strengthening, -1 for weakening and 0 for a code that is neither; the slider
// captions and the marker both follow from it.
int32_t TacticEffectDirection(const uint8_t* record) {
    switch (Read(record, TF::tacticValue34)) {
        case 0:
        case 1:
        case 2:
        case 7:
        case 9: return 1;
        case 3:
        case 4:
        case 5:
        case 6:
        case 8: return -1;
        default: return 0;
    }
}

// Combinations other than these three give an empty marker, which SetPageVisibility keeps hidden.
TacticMarker TacticMarkerOf(const uint8_t* record) {
    const int32_t direction = TacticEffectDirection(record);
    const int32_t target = Read(record, TF::areaShape);
    if (direction > 0 && target == kTargetOwnUnit) return {'%', SJ("強化")};
    if (direction > 0 && target == kTargetAllies) return {'%', SJ("範囲強化")};
    if (direction < 0 && target == kTargetEnemies) return {'&', SJ("妨害")};
    return {};
}

// ---- the row renderer ---------------------------------------------------------------------

void CRenderTactics::DrawRow(CImageSprite& sprite, const DetailsRowState& row) {
    // A row without a record is prepared as well and then left without a name.
    PrepareRow(sprite, row.row.object != nullptr);
    if (!row.row.object) return;
    const auto* t = static_cast<const CTactics*>(row.row.object);
    DrawDetailsRowName(sprite, row, std::string(t->GetText(TF::name)).c_str());
}

// ---- the editor -------------------------------------------------------------------------------

CTacticsEdit::CTacticsEdit(CGameData& db, CTacticsEditManager* manager) : db_(db), manager_(manager) {
    SetHelpTopic(kTacticsEditHelpTopic);
}

// The release has to run here, while this class's members still exist; the base destructor can no
// longer reach this version of it.
CTacticsEdit::~CTacticsEdit() { CTacticsEdit::ReleaseWidgets(); }

void CTacticsEdit::Setup(const DialogCreateRecord& record) {
    // The working records are filled first, so whatever the base Setup calls back in this class
    // already finds them.
    work_.Take(db_.GetTacticsElement().Block(), kTacticRecordBytes);
    CEditorFrame::Setup(record);
}

// live_ points at the game's own record, while edits go to the working record of the same id. A
// negative id clears live_, and the text and slider refreshes then return early.
void CTacticsEdit::SelectTactic(int32_t id) {
    live_ = id >= 0 ? db_.GetTacticsElement().GetTactics(static_cast<uint32_t>(id)) : nullptr;
    if (live_) BindWorkingRecord(id);
    currentId_ = id;
}

void CTacticsEdit::BindWorkingRecord(int32_t id) {
    // SnapshotId still names the tactic being left; TakeSnapshot replaces it, so the switch has to
    // be noted first.
    NoteRecordSwitch(work_.SnapshotId(), id);
    if (id >= 0 && id < kTacticsEditTactics) work_.TakeSnapshot(id);
}

// Without a manager there is no scenario data, and UpdateResetButtons then keeps both buttons off.
const uint8_t* CTacticsEdit::ScenarioRecord(int32_t id) const {
    return manager_ ? manager_->GetScenarioRecord(id) : nullptr;
}

// A negative id resets all tactics, and an id past the last one touches no record. The manager's
// edit data takes the scenario values at once and the working records are copied from it, while
// the game's records wait for ApplyChanges.
void CTacticsEdit::ResetTactics(int32_t id) {
    const int32_t first = id < 0 ? 0 : id, last = id < 0 ? kTacticsEditTactics - 1 : id;
    for (int32_t t = first; t <= last && t < kTacticsEditTactics; ++t) {
        if (manager_) {
            manager_->RestoreScenarioValues(t);
            CopyTacticEditFields(manager_->GetEditTactics(t), work_.Record(t));
        }
        // The mark makes ApplyChanges carry the record on; without it the reset would not reach
        // the game.
        modified_[static_cast<size_t>(t)] = 1;
    }
    work_.TakeSnapshot(currentId_);
    SetChangedFlag(true);
    RefreshAll();
}

// Carries the marked working records on to the game. The marks stay set, so a later call copies
// the same records again with their newest values.
void CTacticsEdit::ApplyChanges() {
    int32_t copied = 0;
    for (int32_t id = 0; id < kTacticsEditTactics; ++id) {
        if (!modified_[static_cast<size_t>(id)]) continue;
        uint8_t* edited = manager_ ? manager_->GetEditTactics(id) : nullptr;
        if (!edited) break;  // no edit data to keep the change: nothing is applied
        std::memcpy(edited, work_.Record(id), kTacticRecordBytes);
        // This call gets only the id and not the edited record, so the manager's data has to hold
        // the new values before it.
        manager_->ApplyToGame(db_, id);
        ++copied;
    }
    if (copied > 0) MarkListChanged();
    work_.TakeSnapshot(currentId_);
    SetChangedFlag(false);
    RefreshTexts();
}

std::unique_ptr<CRenderScrollSpriteDIBase> CTacticsEdit::CreateRenderer() {
    auto r = std::make_unique<CRenderTactics>();
    r->Create(PanelAllocator(), kRowRect, kRowLine);
    return r;
}

void CTacticsEdit::BuildControls() {
    zngl::IMemoryAllocator* a = PanelAllocator();
    CView* parent = ContentParent();
    const VxPoint o = ClientOrigin();
    const int32_t pri = record_.priority;
    panels_.Create(kPlaces, nullptr, a, IdBase(), pri + 2, parent);
    if (CParamView2* p = panels_.At(kEffectPanel)) p->SetCaption(SJ("効果"));
    if (CParamView2* p = panels_.At(kTacticPanel)) p->SetCaption(SJ("戦法"));
    for (int32_t i = 0; i < kTacticsEditSliders; ++i)
        if (CParamView2* p = SliderPanel(i)) p->SetCaption(kRows[i].raiseLabel);
    MakeFramedSprite(picture_, a, {o.x + kPictureRect.x, o.y + kPictureRect.y}, pri + 2,
                     {kPictureRect.w, kPictureRect.h}, parent, kPictureSet, kPictureFirst, kPictureLast);
    MakeResetButtons(kResetOneRect, kResetAllRect, SJ("該当戦法初期化"), SJ("全戦法初期化"));
    MakeTabs(kDetailsTabsAt, kDetailsTabSize, kDetailsTabPitch, kPageCaptions);
    for (int32_t i = 0; i < kTacticsEditPages; ++i)
        if (CVexorStrButton* t = Tab(i)) StyleTab(*t, kPageCaptions[i]);
    auto marker = std::make_unique<CMarkerView>();
    // A marker that can't be made is dropped and marker_ stays null, which the refresh and
    // visibility code checks for.
    if (marker->Create(kMarkerRect, a, static_cast<int32_t>(kTacticMarkerId), pri + 3, '%', parent))
        marker_ = std::move(marker);
    for (int32_t i = 0; i < kTacticsEditSliders; ++i) {
        const TacticSliderRow& row = kRows[i];
        const VxRect r = SliderRect(row.index);
        auto s = std::make_unique<CSliderView>();
        // A slider that fails leaves its slot empty while the others are still built; the code
        // that uses the sliders skips empty slots.
        if (!s->Create(a, static_cast<int32_t>(TacticSliderId(row.page, row.index)), pri + 2, parent, r.x, r.y, r.w,
                       r.h))
            continue;
        // OnSlider ignores what arrives while this is set, so placing a range isn't taken for an
        // edit by the user.
        placingSliders_ = true;
        s->SetRange(row.minimum, row.maximum, row.minimum, false);
        placingSliders_ = false;
        s->SetArrowStep(row.step);
        sliders_[static_cast<size_t>(i)] = std::move(s);
    }
    // From here on SetVisible may arrange the page's widgets and OnEvent may look for slider ids.
    slidersBuilt_ = true;
    CreatePageSurface();
    CreateSideBars();
    CreateList(kListRect, kRowRect, live_);
}

void CTacticsEdit::Open() {
    // The base opens first because SetPageVisibility, the last step of the refresh, asks IsShown.
    CEditorFrame::Open();
    RefreshAll();
}

// RefreshTexts fills applies_, which RefreshSliders reads to enable the sliders, and markerText_,
// which SetPageVisibility reads. In another order they would work with the previous tactic's
// results.
void CTacticsEdit::RefreshAll() {
    RefreshTexts();
    RefreshSliders();
    SetPageVisibility();
}

void CTacticsEdit::RefreshTexts() {
    const uint8_t* w = work_.Record(currentId_);
    if (!live_ || !w) return;
    char title[64];
    // The padding counts bytes, so a name of five two-byte characters fills the ten exactly. A
    // title longer than the buffer is cut.
    std::snprintf(title, sizeof title, "%-10s  %s", std::string(ReadText(w, TF::name)).c_str(),
                  std::string(ReadText(w, TF::reading)).c_str());
    if (CParamView2* p = panels_.At(kTitlePanel)) p->SetCaption(title);
    if (CParamView2* p = panels_.At(kEffectPanel)) p->SetValueText(std::string(ReadText(w, TF::description)).c_str());
    if (CParamView2* p = panels_.At(kTacticPanel)) p->SetValueFromObject(GetTacticColumn(kRangeColumn), live_);
    const int32_t direction = TacticEffectDirection(w);
    for (int32_t i = 0; i < kTacticsEditSliders; ++i) {
        const TacticSliderRow& row = kRows[i];
        CParamView2* p = SliderPanel(i);
        if (!p) continue;
        // Rows with a single label keep it in either direction, and direction 0 leaves the
        // captions as they stand.
        if (direction != 0) p->SetCaption(direction < 0 && row.lowerLabel ? row.lowerLabel : row.raiseLabel);
        // Judged on the live record, so an edit in progress can't switch its own slider off.
        applies_[static_cast<size_t>(i)] = TacticSliderApplies(row, live_->Record());
        p->SetValueText(applies_[static_cast<size_t>(i)] ? TacticSliderValueText(row, ReadField(w, *row.field)).c_str()
                                                         : "");
    }
    const TacticMarker m = TacticMarkerOf(w);
    markerText_ = m.text;
    if (marker_ && m.glyph) {
        marker_->SetMarkGlyph(m.glyph);
        marker_->SetText(m.text);
    }
    UpdateResetButtons();
    UpdateApplyButton();
}

void CTacticsEdit::RefreshSliders() {
    const uint8_t* w = work_.Record(currentId_);
    if (!live_ || !w) return;
    placingSliders_ = true;
    for (int32_t i = 0; i < kTacticsEditSliders; ++i) {
        CSliderView* s = Slider(i);
        if (!s) continue;
        const TacticSliderRow& row = kRows[i];
        if (row.rule == R::Factor) {
            const int32_t factor = ReadField(live_->Record(), *row.field);
            // The live factor picks the side of 10: 8 gives the range 10..90, and 15 gives the
            // row's own 110..200. An edit therefore can't cross from a lowering factor to a
            // raising one.
            const bool low = factor <= kNoFactorChange;
            s->SetRange(low ? kLowFactorMin : row.minimum, low ? kLowFactorMax : row.maximum,
                        static_cast<uint32_t>(std::max(0, factor * 10)), false);
        } else {
            // The position is read from the working record, as the panel's text is, so the two
            // agree after an edit or a reset.
            s->SetRange(row.minimum, row.maximum, TacticSliderPosition(row, ReadField(w, *row.field)), false);
        }
        s->SetArrowStep(row.step);
        // A slider that doesn't apply stays visible on its page, beside an empty value text, but
        // takes no input.
        s->SetInputEnabled(applies_[static_cast<size_t>(i)]);
    }
    placingSliders_ = false;
}

// Differences are measured against the scenario, not against the last apply. If the current tactic
// differs, both buttons are enabled; if only another one does, just the reset of all.
void CTacticsEdit::UpdateResetButtons() {
    const uint8_t* w = work_.Record(currentId_);
    const uint8_t* scenario = ScenarioRecord(currentId_);
    if (w && scenario && !CTactics::SameData(w, scenario)) {
        EnableResetButtons(true, true);
        return;
    }
    EnableResetButtons(false, false);
    for (int32_t id = 0; manager_ && id < kTacticsEditTactics; ++id) {
        const uint8_t* edited = manager_->GetEditTactics(id);
        // The scan ends at the first record with a zero in byte 4 or without a positive cost; the
        // records behind it aren't compared.
        if (!edited || edited[4] == 0 || ReadField(edited, TF::commandCost) <= 0) break;
        const uint8_t* base = ScenarioRecord(id);
        if (base && !CTactics::SameData(work_.Record(id), base)) {
            EnableResetButtons(false, true);
            return;
        }
    }
}

// Writes the slider's value into the working record and marks the tactic for ApplyChanges. It does
// nothing while ranges are being placed or when the slider doesn't apply to this tactic.
void CTacticsEdit::OnSlider(int32_t i) {
    uint8_t* w = work_.Record(currentId_);
    CSliderView* s = Slider(i);
    if (!w || !s || placingSliders_ || !applies_[static_cast<size_t>(i)]) return;
    const TacticSliderRow& row = kRows[i];
    const int32_t v = TacticSliderStoredValue(row, s->Value(), ReadField(w, *row.field));
    WriteFieldRaw(w, *row.field, static_cast<uint32_t>(v));
    // The area row names the height as its second field: position 60 becomes 600 in width and
    // height alike, so an edit leaves the two equal.
    if (row.second) WriteFieldRaw(w, *row.second, static_cast<uint32_t>(v));
    if (currentId_ >= 0 && currentId_ < kTacticsEditTactics) modified_[static_cast<size_t>(currentId_)] = 1;
    // Only the texts are refreshed; RefreshSliders would set the range and position again while
    // the slider is in use.
    RefreshTexts();
}

// Acts on clicks as long as there is a live tactic, and passes every notification on to the frame,
// including those already handled here.
void CTacticsEdit::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Click) && live_) {
        const int32_t c = n.id - IdBase();
        if (c == kDetailsListId) {
            if (const auto* t = TakeClickedRecord<CTactics>()) {
                const int32_t id = t->Get(TF::id);
                if (id >= 0 && id <= kEditorMaxRecordId) {
                    SelectTactic(id);
                    RefreshAll();
                }
            }
        } else if (c >= kDetailsTabId && c < kDetailsTabId + kTacticsEditPages) {
            SelectPage(c - kDetailsTabId);
        } else if (c == kEditorResetOneId) {
            ResetTactics(currentId_);
        } else if (c == kEditorResetAllId) {
            ResetTactics(-1);
        } else if (slidersBuilt_) {
            for (int32_t i = 0; i < kTacticsEditSliders; ++i)
                if (sliders_[static_cast<size_t>(i)] &&
                    static_cast<uint32_t>(n.id) == TacticSliderId(kRows[i].page, kRows[i].index)) {
                    OnSlider(i);
                    break;
                }
        }
    }
    CEditorFrame::OnEvent(n);
}

void CTacticsEdit::CreatePageSurface() { MakePageSurface(kPageArea, record_.priority + 2); }

// Hides what belongs to single pages. The fixed panels and the marker aren't touched, so they stay
// in place during a slide.
void CTacticsEdit::HidePageWidgets() {
    for (int32_t i = 0; i < kTacticsEditSliders; ++i) {
        panels_.ShowPanel(kFixedPanels + i, false);
        if (CSliderView* s = Slider(i)) s->SetVisible(false);
    }
    if (picture_.OwnSurface()) picture_.SetVisible(false);
}

// The panels lie in client coordinates, so the page area's origin is taken off: for x = 0 a panel
// at 232 lands at 232 - 172 = 60. Only the panels are drawn here; the sliders and the line are
// absent until the slide ends.
void CTacticsEdit::DrawPageInto(int32_t page, int32_t x) {
    CVexorSurface* target = PageSurface();
    if (!target || !live_) return;
    for (int32_t i = 0; i < kTacticsEditSliders; ++i)
        if (kRows[i].page == page)
            if (CParamView2* p = SliderPanel(i)) p->DrawItemFrames(target, static_cast<int>(BlitOp::Blend), x - kPageArea.x, -kPageArea.y);
    MarkSurfaceWritten(*target);
}

void CTacticsEdit::SetPageVisibility() {
    const bool shown = IsShown();
    for (int32_t i = 0; i < panels_.Count(); ++i) {
        const DetailsPanelPlace* place = panels_.PanelPlace(i);
        // The shift brings the current page's bit to the lowest place. On the second page (1),
        // mask 2 gives 1 and shows the panel, mask 1 gives 0 and hides it, and mask 7 shows it on
        // each page.
        panels_.ShowPanel(i, shown && live_ && place && (place->pages >> currentPage_ & 1u));
    }
    for (int32_t i = 0; i < kTacticsEditSliders; ++i)
        if (CSliderView* s = Slider(i)) s->SetVisible(shown && live_ && kRows[i].page == currentPage_);
    if (marker_) marker_->SetVisible(shown && live_ && !markerText_.empty());
    if (picture_.OwnSurface()) picture_.SetVisible(shown && currentPage_ == 2);
    // While the pages slide the page surface shows them; the widgets come back at its end.
    if (Sliding()) HidePageWidgets();
    // The side bars stand beside the pages that lie further left and right.
    ShowSideBar(0, shown && currentPage_ != 0);
    ShowSideBar(1, shown && currentPage_ != kTacticsEditPages - 1);
    if (shown) MarkCurrentTab();
}

void CTacticsEdit::SetVisible(bool on) {
    CEditorFrame::SetVisible(on);
    // The check covers calls that come before BuildControls or after ReleaseWidgets, when there
    // are no page widgets to arrange.
    if (slidersBuilt_) SetPageVisibility();
}

void CTacticsEdit::AttachSprites() {
    AttachOwnSprites(picture_);
    CEditorFrame::AttachSprites();
}

bool CTacticsEdit::DetachSprites() {
    DetachOwnSprites(picture_);
    return CEditorFrame::DetachSprites();
}

// Releases this class's own views before the base releases its part, and clears slidersBuilt_ so
// that a later SetVisible leaves them alone. The destructor runs it too, so it has to bear a
// second call.
void CTacticsEdit::ReleaseWidgets() {
    ReleaseOwnedView(marker_);
    for (auto& s : sliders_) ReleaseOwnedView(s);
    slidersBuilt_ = false;
    picture_.ReleaseSurface();
    panels_.Release();
    CEditorFrame::ReleaseWidgets();
}

// The editor lives in this function, so working records that were not applied are gone at the
// return. The result is the index from the panel's run; back may be null and otherwise receives
// the cancelled flag.
int32_t RunTacticsEdit(CGameData& db, CTacticsEditManager* manager, ListSelectionContext* ctx, std::span<ListItem> rows,
                       CView* parent, int32_t tacticId, int32_t* back) {
    CTacticsEdit editor(db, manager);
    const DetailsPanelResult r =
        RunDetailsPanel(editor, nullptr, kTacticsEditScreenId, rows, parent, [&](CTacticsEdit& e) {
            e.SelectTactic(tacticId);
            e.SetEditDataMode(true);
            e.SetListContext(ctx);
            e.SetFlags(kViewPassUp, true);
            // The list behind stays as it is: the editor does not darken the screen.
            e.SetStyle(e.Style() | kDialogNoDimming);
        });
    if (back) *back = r.cancelled;
    return r.index;
}
