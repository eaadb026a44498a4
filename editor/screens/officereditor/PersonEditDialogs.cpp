/*
 * Runs small modal dialogs that edit a few values of one officer: voice and character, abilities,
 * loyalty with stipend, and life span. SetRecord must come before Run, because the subclass's
 * ReadRecord sets rows_ and fills values_, and BuildControls creates one slider and one number
 * field per row from them. From then on values_ is the shared state: sliders, number fields and
 * radio groups write into it, RefreshRows pushes it back into the controls, and RefreshDerived
 * updates the panels computed from it. The subclasses supply ranges, captions and extra panels
 * through RowLimits, RowCaption and BuildExtras. The dialog code here reads the officer but does
 * not write to him, so the choices wait in values_ for whoever ran the dialog.
 */
#include "editor/screens/officereditor/PersonEditDialogs.h"

#include <algorithm>
#include <cstdio>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/records/District.h"
#include "data/records/Person.h"
#include "editor/screens/officerpages/OfficerPageParts.h"
#include "editor/screens/officerpages/VoiceSelectDialog.h"
#include "engine/System.h"
#include "frame/text/SjisTexts.h"
#include "graphics/text/EnumNames.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/officers/Kinship.h"
#include "sound/SoundService.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/WidgetSounds.h"

using namespace officerpages;

namespace {

// Pairs of officer id and voice, in rising officer order. The voices 14 to 44 each occur exactly
// once, so no two officers share one.
constexpr DedicatedVoice kDedicated[] = {
    {12, 37},  {39, 35},  {40, 30},  {60, 32},  {67, 15},  {83, 33},  {88, 36},  {95, 28},  {101, 40}, {134, 44}, {152, 31},
    {165, 26}, {194, 21}, {195, 42}, {196, 29}, {224, 17}, {233, 18}, {235, 20}, {237, 19}, {251, 23}, {258, 38}, {273, 16},
    {279, 24}, {304, 41}, {318, 39}, {332, 25}, {361, 34}, {362, 43}, {396, 27}, {417, 14}, {437, 22},
};
// The separator line (images 636-638 of set 50).
constexpr int32_t kLineSet = 50, kLineFirst = 636, kLineLast = 638;
constexpr int32_t kViewId = 0;
// The row controls are 36 high, so this pitch leaves a gap of 8 between rows.
constexpr int32_t kRowPitch = 44;
constexpr int32_t kCaptionWidth = 120, kFieldWidth = 120;
constexpr ValuePanelLayout kCaptionLayout{8, 104, 2, 0, 0, 0, 0};
constexpr ValuePanelLayout kTitleLayout{16, 400, 0, 0, 0, 0, 0};
// The voice that "再生" sounds.
constexpr int kSampleSituation = 0;
// The ranges of loyalty and stipend; the secret plan "求財"; the serving status.
constexpr int32_t kMaxStipend = 5000;
constexpr int32_t kMaxLoyalty = 255;
constexpr int32_t kGoldPlan = 49;
constexpr int32_t kServing = 3;

const FieldSpec* const kAbilities[4] = {&PersonField::leadership, &PersonField::war, &PersonField::intelligence,
                                         &PersonField::politics};
// Runs parallel to kAbilities: CPersonEditAbilityDlg::ReadRecord adds the two by index, so both
// arrays must keep the same order. A base of 100 with 20 here is shown as 120.
const FieldSpec* const kAbove[4] = {&PersonField::growthLeadership, &PersonField::growthWar,
                                     &PersonField::growthIntelligence, &PersonField::growthPolitics};

// The title bar covers y 16 to 52, so rows below it start at 64. Without a bar, 68 clears the
// birth and death panels that the life span dialog puts at y 24 to 60.
int32_t RowTop(bool titleBar) { return titleBar ? 64 : 68; }

}  // namespace

std::span<const DedicatedVoice> DedicatedVoiceTable() { return kDedicated; }

// Gives -1 for an officer without a voice of his own. ReadRecord tests for that, and GetVoice
// raises it to 0, so the -1 does not reach the voice player.
int32_t DedicatedVoiceOf(int32_t officer) {
    for (const DedicatedVoice& d : kDedicated)
        if (d.officer == officer) return d.voice;
    return -1;
}

// The clamp comes before the cast to unsigned; the other way round, -1 would turn into a huge
// number and end up as 3 instead of 0.
void SetPersonBravery(CPerson& officer, int32_t value) {
    officer.SetRaw(PersonField::bravery, static_cast<uint32_t>(std::clamp(value, 0, 3)));
}

// ---- the family's shared part ----------------------------------------------------------------

CPersonEditValueDlg::CPersonEditValueDlg(zngl::IMemoryAllocator* owner) : owner_(owner) {}

CPersonEditValueDlg::~CPersonEditValueDlg() {
    Destroy();
    ReleaseControls();
}

// Keeps the pointer, not a copy, so the officer must outlive the dialog's use of him. The values
// are cleared first because a ReadRecord fills just the entries its dialog needs. With null they
// stay 0 and RefreshRows disables the rows.
void CPersonEditValueDlg::SetRecord(CPerson* officer) {
    officer_ = officer;
    values_.fill(0);
    if (officer) ReadRecord(*officer);
}

DialogCreateRecord CPersonEditValueDlg::CreateRecord() const {
    DialogCreateRecord record;
    record.allocator = owner_ ? owner_ : &zngl::SystemAllocator();
    record.reserved1 = record.allocator;
    record.id = kViewId;
    record.priority = kValueDlgPriority;
    record.width = Size().x;
    record.height = Size().y;
    record.clientId = 0;
    record.screenId = -1;
    return record;
}

// Any modal result other than 1 becomes -1, so callers have two outcomes to handle.
// ReleaseControls drops the views but leaves values_ alone, which lets the caller read the choices
// after Run has returned.
int32_t CPersonEditValueDlg::Run() {
    Setup(CreateRecord());
    SetStyle(0);
    const int32_t r = DoModal(nullptr);
    Destroy();
    return r == 1 ? 1 : -1;
}

// Null also for a row whose control could not be created, so callers test the result even for a
// valid row.
CSliderView* CPersonEditValueDlg::Slider(int32_t row) const {
    return row >= 0 && row < kMaxRows ? sliders_[static_cast<size_t>(row)].get() : nullptr;
}
CAbacusInput* CPersonEditValueDlg::NumberField(int32_t row) const {
    return row >= 0 && row < kMaxRows ? fields_[static_cast<size_t>(row)].get() : nullptr;
}
CParamView2* CPersonEditValueDlg::Panel(int32_t i) const {
    return i >= 0 && i < panelCount_ ? panels_[static_cast<size_t>(i)].get() : nullptr;
}

// A valueWidth of 0 makes a panel with a caption alone. The count grows only after a successful
// Create, so ids and slots stay without gaps. The panel belongs to panels_; the returned pointer,
// which subclasses keep for RefreshDerived, is good until ReleaseControls resets the panels.
CParamView2* CPersonEditValueDlg::AddPanel(const VxRect& rect, const char* caption, int32_t valueWidth) {
    CView* client = Client();
    if (!client || panelCount_ >= kMaxPanels) return nullptr;
    auto p = std::make_unique<CParamView2>();
    const ValuePanelLayout layout{8, kCaptionWidth - 16, 2, kCaptionWidth, valueWidth, 1, 0};
    if (!p->Create(DialogAllocator(), rect, kFirstPanelId + panelCount_, client->Priority() + 2,
                   valueWidth > 0 ? layout : kCaptionLayout, client))
        return nullptr;
    p->SetCaption(caption);
    panels_[static_cast<size_t>(panelCount_)] = std::move(p);
    return panels_[static_cast<size_t>(panelCount_++)].get();
}

void CPersonEditValueDlg::BuildControls() {
    CVexorDialogView* client = Client();
    if (!client || built_) return;
    zngl::IMemoryAllocator* a = DialogAllocator();
    const int32_t priority = client->Priority() + 1;
    const VxPoint size = Size();
    BuildFramedSprite(frame_, *client, a, {0, 0, size.x, size.y}, priority, kPageFrameSet, kPageFrameFirst, kPageFrameLast);
    const VxRect titleRect{16, 16, size.x - 32, 36};
    if (HasTitleBar()) {
        BuildFramedSprite(titleBar_, *client, a, titleRect, priority + 1, kHeadingSet, kHeadingFirst, kHeadingLast);
        auto title = std::make_unique<CParamView2>();
        // The title takes slot 0 but an id beyond those AddPanel can give out, so it cannot
        // collide with a later panel's id.
        if (title->Create(a, titleRect, kFirstPanelId + kMaxPanels, priority + 2, kTitleLayout, client)) {
            title->SetCaption(Title());
            panels_[static_cast<size_t>(panelCount_++)] = std::move(title);
        }
    }
    BuildFramedSprite(line_, *client, a, {16, size.y - 62, size.x - 32, 8}, priority + 1, kLineSet, kLineFirst, kLineLast);
    const int32_t top = RowTop(HasTitleBar());
    for (int32_t i = 0; i < rows_; ++i) {
        const int32_t y = top + kRowPitch * i;
        AddPanel({16, y, kCaptionWidth, 36}, RowCaption(i), 0);
        auto s = std::make_unique<CSliderView>();
        // Leaves 8 between slider and number field. In a dialog 800 wide the slider starts at 144
        // and is 512 wide, ending at 656, and the field starts at 664.
        const int32_t sliderW = size.x - 16 - kCaptionWidth - 8 - kFieldWidth - 24;
        if (s->Create(a, kValueDlgSliderId + i, priority + 2, client, 16 + kCaptionWidth + 8, y, sliderW, 36))
            sliders_[static_cast<size_t>(i)] = std::move(s);
        auto f = std::make_unique<CAbacusInput>();
        if (f->Create(kValueDlgNumberId + i, priority + 2, client, a, {size.x - 16 - kFieldWidth, y, kFieldWidth, 36}))
            fields_[static_cast<size_t>(i)] = std::move(f);
    }
    BuildExtras(*client, priority);
    decide_ = MakePageButton(client, kValueDlgDecideId, priority + 2, DecideRect(), SJ("決定"), false, a);
    back_ = MakePageButton(client, kValueDlgBackId, priority + 2, BackRect(), SJ("戻る"), true, a);
    built_ = true;
    // Has to come after BuildExtras, because it ends in RefreshDerived, which fills the panels
    // created there.
    RefreshRows();
}

void CPersonEditValueDlg::RefreshRows() {
    // While this is set, OnEvent ignores slider reports. Otherwise a report raised by SetRange on
    // one row would copy the old positions of rows not yet placed back into values_.
    placing_ = true;
    for (int32_t i = 0; i < rows_; ++i) {
        int32_t lo = 0, hi = 0, step = 1;
        RowLimits(i, lo, hi, step);
        const bool on = RowEnabled(i) && officer_;
        // std::max(lo, hi) keeps the clamp's bounds in order when hi is below lo: with lo 1 and hi
        // 0 the value becomes 1. A disabled row displays 0.
        const int32_t v = on ? std::clamp(values_[static_cast<size_t>(i)], lo, std::max(lo, hi)) : 0;
        // A disabled row keeps its stored value; the 0 it displays is not written back.
        if (on) values_[static_cast<size_t>(i)] = v;
        if (CSliderView* s = Slider(i)) {
            // A range without room (a missing balance value) still keeps its minimum.
            s->SetRange(static_cast<uint32_t>(std::max(lo, 0)), static_cast<uint32_t>(std::max({hi, lo, 0})),
                        static_cast<uint32_t>(std::max(v, 0)), step <= 1);
            if (step > 1) s->SetArrowStep(static_cast<uint32_t>(step));
            s->SetInputEnabled(on);
        }
        if (CAbacusInput* f = NumberField(i)) {
            f->SetValue(static_cast<uint32_t>(std::max(v, 0)));
            f->SetEnabled(on);
        }
    }
    placing_ = false;
    RefreshDerived();
}

// Clicks are matched in order: the two closing buttons, the slider id range, the number fields,
// then OnOtherClick for the subclass's own controls. The slider range is tested before the number
// fields, so the field ids must lie outside it. Clicks are not handled here until built_ is set.
void CPersonEditValueDlg::OnEvent(const ViewNotification& n) {
    if (built_ && n.Is(ViewNotify::RightClick)) {
        PlayWidgetSound(3);
        OnCancel();
        return;
    }
    if (built_ && n.Is(ViewNotify::Click)) {
        if (n.id == kValueDlgDecideId) {
            OnDecide();
            return;
        }
        if (n.id == kValueDlgBackId) {
            OnCancel();
            return;
        }
        // A slider reports with its own id and its end and step buttons with ids a little above it.
        if (rows_ > 0 && n.id >= kValueDlgSliderId && n.id <= kValueDlgSliderId + rows_ - 1 + CSliderView::kMaximumId) {
            if (placing_ || !officer_) return;
            // The ids of one slider's buttons can overlap the next slider's, so the id does not
            // tell which row moved. Reading every enabled slider again gives the right values
            // either way.
            for (int32_t i = 0; i < rows_; ++i)
                if (CSliderView* s = Slider(i); s && RowEnabled(i)) {
                    values_[static_cast<size_t>(i)] = static_cast<int32_t>(s->Value());
                    if (CAbacusInput* f = NumberField(i)) f->SetValue(s->Value());
                }
            RefreshDerived();
            return;
        }
        if (n.id >= kValueDlgNumberId && n.id < kValueDlgNumberId + rows_) {
            const int32_t i = n.id - kValueDlgNumberId;
            CAbacusInput* f = NumberField(i);
            if (!f || !officer_ || !RowEnabled(i)) return;
            int32_t lo = 0, hi = 0, step = 1;
            RowLimits(i, lo, hi, step);
            // Negative numbers are raised to 0 before the unsigned casts; a stored -1 would
            // otherwise be passed as 4294967295.
            f->SetLimits(static_cast<uint32_t>(std::max(lo, 0)), static_cast<uint32_t>(std::max(values_[static_cast<size_t>(i)], 0)),
                         static_cast<uint32_t>(std::max(hi, 0)));
            uint32_t out = 0;
            // A cancelled entry leaves the value as it was. An accepted one goes through
            // RefreshRows, which clamps it and moves the slider to match.
            if (f->RunEntry(out, DialogAllocator())) {
                values_[static_cast<size_t>(i)] = static_cast<int32_t>(out);
                RefreshRows();
            }
            return;
        }
        OnOtherClick(n.id);
    }
    CStrategyBaseCmdDialog2::OnEvent(n);
}

// Sprites without a surface are skipped, such as the title bar in a dialog that has none.
// AttachSprites makes the same test.
void CPersonEditValueDlg::SetVisible(bool on) {
    CStrategyBaseCmdDialog2::SetVisible(on);
    for (CImageSprite* s : {&frame_, &titleBar_, &line_})
        if (s->OwnSurface()) s->SetVisible(on);
}

void CPersonEditValueDlg::AttachSprites() {
    for (CImageSprite* s : {&frame_, &titleBar_, &line_})
        if (s->OwnSurface()) s->AddToCurrentScreen();
    CStrategyBaseCmdDialog2::AttachSprites();
}

// Clearing built_ first makes a second call return at once and stops OnEvent from handling clicks
// here while the controls are being dropped. Resetting panelCount_ lets a later BuildControls
// start again from slot 0.
void CPersonEditValueDlg::ReleaseControls() {
    if (!built_) return;
    built_ = false;
    CView* client = Client();
    // Children are taken out of the client while it exists; if it is already gone, they are just
    // released.
    const auto drop = [&](CView& v) {
        if (client) DropChild(*client, v);
        else v.Release();
    };
    for (auto* b : {&decide_, &back_})
        if (*b) {
            drop(**b);
            b->reset();
        }
    for (auto& s : sliders_)
        if (s) {
            drop(*s);
            s.reset();
        }
    for (auto& f : fields_)
        if (f) {
            drop(*f);
            f.reset();
        }
    for (auto& p : panels_)
        if (p) {
            drop(*p);
            p.reset();
        }
    panelCount_ = 0;
    for (CImageSprite* s : {&frame_, &titleBar_, &line_}) s->ReleaseSurface();
}

void CPersonEditValueDlg::DestroyStandardButtons() {
    ReleaseControls();
    CStrategyBaseCmdDialog2::DestroyStandardButtons();
}

// ---- voice, bravery, righteousness -------------------------------------------------------------

CPersonEditPersonDlg::~CPersonEditPersonDlg() {
    // Destroy must be called here as well as in the base destructor: once that one runs, virtual
    // calls no longer reach this class's DestroyStandardButtons, and the radio groups would be
    // missed.
    Destroy();
    ReleaseGroups();
}

void CPersonEditPersonDlg::DestroyStandardButtons() {
    ReleaseGroups();
    CPersonEditValueDlg::DestroyStandardButtons();
}

// There is no built flag here; the null tests and resets make repeated calls harmless, which
// matters because both the destructor and DestroyStandardButtons call it.
void CPersonEditPersonDlg::ReleaseGroups() {
    CView* client = Client();
    for (auto& g : groups_)
        if (g) {
            if (client) DropChild(*client, *g);
            else g->Release();
            g.reset();
        }
    if (play_) {
        if (client) DropChild(*client, *play_);
        else play_->Release();
        play_.reset();
    }
}

void CPersonEditPersonDlg::RowLimits(int32_t row, int32_t& lo, int32_t& hi, int32_t& step) const {
    lo = 0;
    step = 1;
    // The choices are 0 to kDedicatedChoice for the voice, 0 to 3 for bravery and 0 to 4 for
    // righteousness. As rows_ is 0 in this dialog, the base class's row loops do not ask for them.
    hi = row == 0 ? kDedicatedChoice : row == 1 ? 3 : 4;
}

void CPersonEditPersonDlg::ReadRecord(const CPerson& officer) {
    rows_ = 0;  // radio groups, no slider rows
    officerId_ = officer.Get(PersonField::id);
    dedicated_ = DedicatedVoiceOf(officerId_) >= 0;
    // Any voice from kDedicatedChoice upwards is folded into that one radio option; GetVoice turns
    // the option back into the officer's own voice from the table.
    values_[0] = std::min(officer.Get(PersonField::voice), kDedicatedChoice);
    values_[1] = officer.Get(PersonField::bravery);
    values_[2] = officer.Get(PersonField::honour);
}

// For officer 12 the dedicated option yields voice 37. An officer without a table entry would get
// 0.
int32_t CPersonEditPersonDlg::GetVoice() const {
    if (values_[0] < kDedicatedChoice) return values_[0];
    return std::max(DedicatedVoiceOf(officerId_), 0);
}

const char* CPersonEditPersonDlg::Title() const { return SJ("人物"); }
const char* CPersonEditPersonDlg::RowCaption(int32_t) const { return ""; }

void CPersonEditPersonDlg::BuildExtras(CView& client, int32_t priority) {
    zngl::IMemoryAllocator* a = DialogAllocator();
    // The dedicated option stands at y 191. Without it the lower groups move up into its place:
    // the bravery group goes from 226 to 191.
    const int32_t dy = dedicated_ ? 0 : -35;
    AddPanel({16, 60, 70, 30}, SJ("声"), 0);
    AddPanel({16, 230 + dy, 70, 30}, SJ("勇猛"), 0);
    AddPanel({16, 268 + dy, 70, 30}, SJ("義理"), 0);
    play_ = MakePageButton(&client, kValueDlgPlayId, priority + 2, {16, 93, 70, 36}, SJ("再生"), false, a);
    const VxRect rects[3] = {{90, 70, 460, 150}, {90, 226 + dy, 460, 34}, {90, 264 + dy, 460, 34}};
    for (int32_t g = 0; g < 3; ++g) {
        auto r = std::make_unique<CRadioButtonView>();
        if (!r->Create(a, rects[g], kValueDlgGroupId + g, priority + 2, &client)) continue;
        groups_[static_cast<size_t>(g)] = std::move(r);
    }
    if (CRadioButtonView* voices = Group(0)) {
        // The places are in dialog coordinates while SetOption takes them relative to the group,
        // hence the subtraction. The dedicated option at 97, 191 becomes 7, 121 within the group
        // at 90, 70.
        for (const VoiceChoicePlace& c : kVoiceChoicePlaces)
            voices->SetOption(c.type, {c.at.x - rects[0].x, c.at.y - rects[0].y}, GetVoiceTypeName(c.type));
        if (dedicated_) voices->SetOption(kDedicatedChoice, {97 - rects[0].x, 191 - rects[0].y}, SJ("専用"));
    }
    static const char* const kDigits[5] = {"1", "2", "3", "4", "5"};
    // The labels are one higher than the stored values: bravery 0 to 3 reads 1 to 4, righteousness
    // 0 to 4 reads 1 to 5.
    for (int32_t g = 1; g < 3; ++g)
        if (CRadioButtonView* r = Group(g))
            for (int32_t k = 0; k < (g == 1 ? 4 : 5); ++k) r->SetOption(k, {7 + 88 * k, 4}, kDigits[k]);
}

// Replaces the base version entirely, since this dialog has radio groups in place of sliders and
// number fields.
void CPersonEditPersonDlg::RefreshRows() {
    for (int32_t g = 0; g < 3; ++g)
        if (CRadioButtonView* r = Group(g)) r->Select(values_[static_cast<size_t>(g)]);
}

void CPersonEditPersonDlg::OnOtherClick(int32_t id) {
    if (id == kValueDlgPlayId) {
        VoiceSpeaker speaker;
        speaker.officer = officerId_;
        // Plays the voice currently selected, before it has been accepted, so the player can
        // compare voices.
        speaker.voiceType = GetVoice();
        PlayOfficerVoice(speaker, kSampleSituation);
        return;
    }
    if (!officer_) return;
    // All groups are read again whichever one was clicked. A group with nothing selected reports a
    // negative number and leaves its value unchanged.
    for (int32_t g = 0; g < 3; ++g)
        if (CRadioButtonView* r = Group(g); r && r->Selected() >= 0) values_[static_cast<size_t>(g)] = r->Selected();
}

// ---- the abilities -------------------------------------------------------------------------------

void CPersonEditAbilityDlg::RowLimits(int32_t, int32_t& lo, int32_t& hi, int32_t& step) const {
    lo = 1;
    step = 1;
    // In edit-data mode a total stops at 100, so RefreshRows brings an officer at 120 down to 100
    // as soon as the dialog is built. In a game the limit comes from the balance data and may
    // exceed 100.
    hi = editDataMode_ ? 100 : GetAdjustParamValue(kAbilityLimitParam);
}

void CPersonEditAbilityDlg::ReadRecord(const CPerson& officer) {
    rows_ = 4;
    for (int32_t i = 0; i < 4; ++i) values_[static_cast<size_t>(i)] = officer.Get(*kAbilities[i]) + officer.Get(*kAbove[i]);
}

int32_t CPersonEditAbilityDlg::Total() const { return values_[0] + values_[1] + values_[2] + values_[3]; }

const char* CPersonEditAbilityDlg::Title() const { return SJ("能力"); }
const char* CPersonEditAbilityDlg::RowCaption(int32_t row) const {
    static const char* const kCaptions[4] = {SJ("統率"), SJ("武力"), SJ("知力"), SJ("政治")};
    return kCaptions[std::clamp(row, 0, 3)];
}

void CPersonEditAbilityDlg::BuildExtras(CView&, int32_t) {
    // Placed as a fifth row, at y 240, and aligned with the right margin of 16.
    total_ = AddPanel({Size().x - 16 - 260, RowTop(true) + kRowPitch * 4, 260, 36}, SJ("合計"), 120);
}

void CPersonEditAbilityDlg::RefreshDerived() {
    // The pointer stays null when the panel could not be created, so it is tested here and in the
    // other RefreshDerived methods.
    if (total_) total_->SetValueNumber(Total());
}

// ---- loyalty and stipend ---------------------------------------------------------------------

void CPersonEditPersonalDlg::RowLimits(int32_t row, int32_t& lo, int32_t& hi, int32_t& step) const {
    lo = 0;
    hi = row == 0 ? kMaxLoyalty : kMaxStipend;
    step = 1;
    if (row == 1) {
        const int32_t p = GetAdjustParamValue(kStipendStepParam);
        // A missing or negative balance value falls back to steps of 1, so the step is at least 1.
        step = p > 0 ? p : 1;
    }
}

void CPersonEditPersonalDlg::ReadRecord(const CPerson& officer) {
    rows_ = 2;
    CGameData& db = officer.Db();
    const int32_t id = officer.Get(PersonField::id);
    // Three conditions must all hold: the officer belongs to a force, he is not its ruler, and
    // GetRulerKinship gives less than 2 for him.
    editable_ = officer.GetForceId() != -1 && !officer.IsRuler() && GetRulerKinship(db, id) < 2;
    values_[0] = officer.Get(PersonField::loyalty);
    const bool paid = officer.Get(PersonField::status) == kServing && editable_;
    // -1 marks an officer who draws no stipend, as opposed to one who is paid 0. stipendNow_ holds
    // 0 for him, so no present pay is added back to the balance.
    values_[1] = paid ? officer.Get(PersonField::stipend) : -1;
    stipendNow_ = paid ? values_[1] : 0;
    // Both stay 0 for an officer without a district, and the gold also when the district lookup
    // gives null.
    districtGold_ = districtBalance_ = 0;
    if (!officer.IsNone(PersonField::district)) {
        const int32_t d = officer.Get(PersonField::district);
        if (const CDistrict* district = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(d)))
            districtGold_ = district->Get(DistrictField::gold);
        districtBalance_ = NegotiationQuery::DistrictGoldBalance(db, d);
    }
    holdsGoldPlan_ = false;
    // Empty slots are tested before their id is read, so an unused word is not compared as a plan.
    for (int32_t k = 0; k < 5; ++k)
        if (!officer.IsNone(PersonField::hisaku, k) && officer.Get(PersonField::hisaku, k) == kGoldPlan) holdsGoldPlan_ = true;
}

const char* CPersonEditPersonalDlg::Title() const { return SJ("個人"); }
const char* CPersonEditPersonalDlg::RowCaption(int32_t row) const { return row == 0 ? SJ("忠誠") : SJ("俸禄"); }

void CPersonEditPersonalDlg::BuildExtras(CView&, int32_t) {
    const int32_t y = RowTop(true) + kRowPitch * 2;
    gold_ = AddPanel({16, y, 250, 36}, SJ("金"), 120);
    balance_ = AddPanel({276, y, 300, 36}, SJ("金収支"), 170);
    plan_ = AddPanel({586, y, 198, 36}, SJ("求財"), 70);
}

void CPersonEditPersonalDlg::RefreshDerived() {
    if (gold_) gold_->SetValueNumber(districtGold_);
    if (balance_) {
        const int32_t chosen = editable_ ? values_[1] : stipendNow_;
        char text[64];
        // Shows the district's balance now and after the change: the present stipend is added back
        // and the chosen one taken off. With a balance of 300, raising a stipend from 100 to 150
        // gives "300 / 250". An officer who cannot be edited shows the same number twice.
        std::snprintf(text, sizeof text, "%d / %d", districtBalance_, districtBalance_ + stipendNow_ - chosen);
        balance_->SetValueText(text);
    }
    if (plan_) plan_->SetValueText(holdsGoldPlan_ ? SJ("あり") : SJ("なし"));
}

// ---- the life span ---------------------------------------------------------------------------------

void CPersonEditLifeDlg::RowLimits(int32_t, int32_t& lo, int32_t& hi, int32_t& step) const {
    lo = 30;
    hi = 99;
    step = 1;
}

void CPersonEditLifeDlg::ReadRecord(const CPerson& officer) {
    rows_ = 1;
    birth_ = officer.Get(PersonField::birthYear);
    // Both the birth and the death year count, hence the + 1: born 180 and died 220 is a span of
    // 41. RefreshRows then clamps to 30 to 99, so a record with a span of 20 opens at 30 with a
    // death year ten years later.
    values_[0] = officer.Get(PersonField::deathYear) - birth_ + 1;
}

const char* CPersonEditLifeDlg::Title() const { return SJ("生没年"); }
const char* CPersonEditLifeDlg::RowCaption(int32_t) const { return SJ("寿命"); }

void CPersonEditLifeDlg::BuildExtras(CView&, int32_t) {
    bornPanel_ = AddPanel({16, 24, 250, 36}, SJ("生年"), 120);
    death_ = AddPanel({276, 24, 250, 36}, SJ("没年"), 120);
}

void CPersonEditLifeDlg::RefreshDerived() {
    if (bornPanel_) bornPanel_->SetValueNumber(birth_);
    // The inverse of the sum in ReadRecord: 180 + 41 - 1 gives 220 again. The two must change
    // together, or the death year shown would drift from the record.
    if (death_) death_->SetValueNumber(birth_ + values_[0] - 1);
}
