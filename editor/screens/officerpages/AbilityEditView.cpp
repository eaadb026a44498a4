/*
 * Lets the player set four ability values with sliders, showing each number and their sum, and
 * carries the values between an officer's record and the controls. Load copies the record into the
 * sliders, a slider click makes RefreshNumbers copy the slider positions into values_, and Store
 * writes values_ back. Load must follow Create and come before the page is shown, since it does
 * nothing otherwise. Fields, captions, sliders and values share one index order, so reordering one
 * means reordering the others.
 */
#include "editor/screens/officerpages/AbilityEditView.h"

#include <algorithm>

#include "data/GameData.h"
#include "data/records/Person.h"
#include "frame/text/SjisTexts.h"
#include "engine/System.h"

using namespace officerpages;

namespace {

constexpr VxPoint kPageSize{760, 408};
// Heading, the four ability rows (caption, slider, number), the sum, the two buttons.
constexpr VxRect kHeadingRect{20, 16, 720, 44};
constexpr VxRect kEdgeRect{20, 60, 720, 8};
// Row i starts at 80 + 56 * i, giving 80, 136, 192 and 248. The sum takes the next place, 80 + 56
// * 4 = 304, and ends at 344, just above the buttons at 352.
constexpr int32_t kRowTop = 80, kRowPitch = 56;
constexpr VxRect CaptionRect(int32_t i) { return {24, kRowTop + kRowPitch * i, 120, 40}; }
// The slider is 36 high in a row of 40, so the offset of 2 centres it.
constexpr VxRect SliderRect(int32_t i) { return {152, kRowTop + kRowPitch * i + 2, 464, 36}; }
constexpr VxRect NumberRect(int32_t i) { return {628, kRowTop + kRowPitch * i, 108, 40}; }
constexpr VxRect kSumRect{440, kRowTop + kRowPitch * 4, 296, 40};
constexpr VxRect kDecideRect{440, 352, 140, 40};
constexpr VxRect kBackRect{596, 352, 140, 40};

constexpr ValuePanelLayout kCaptionLayout{8, 104, 2, 0, 0, 0, 0};
constexpr ValuePanelLayout kNumberLayout{0, 0, 0, 8, 92, 1, 0};
constexpr ValuePanelLayout kSumLayout{8, 120, 0, 136, 144, 1, 0};
constexpr ValuePanelLayout kHeadingLayout{16, 688, 0, 0, 0, 0, 0};

// The same bounds serve the slider ranges and the clamp in Store, so what can be dragged and what
// can be saved agree.
constexpr int32_t kMinimum = 1, kMaximum = 100;

// The abilities in slider order.
constexpr std::array<const FieldSpec*, CAbilityEditView::kAbilityCount> kFields{
    &PersonField::leadership, &PersonField::war, &PersonField::intelligence, &PersonField::politics};

}  // namespace

CAbilityEditView::CAbilityEditView() = default;
CAbilityEditView::~CAbilityEditView() { Release(); }

VxPoint CAbilityEditView::Size() { return kPageSize; }

bool CAbilityEditView::Create(CGameData& db, zngl::IMemoryAllocator* allocator, int32_t idBase, CView* parent,
                              const VxRect& rect) {
    // A second call leaves the existing page as it is; Release has to run before the page can be
    // built again.
    if (built_) return false;
    if (!allocator) allocator = &zngl::SystemAllocator();
    // Only the address is kept, so the database has to outlive later Load and Store calls.
    db_ = &db;
    allocator_ = allocator;
    idBase_ = idBase;
    const int32_t priority = parent ? parent->Priority() + 1 : 1;
    Setup(allocator, idBase, priority, rect, parent);
    backdrop_.Build(*this, allocator, {0, 0, rect.w, rect.h}, priority, kHeadingRect, kEdgeRect);

    // Caption i names the ability that kFields[i] reads and writes, so both lists must keep the
    // same order.
    const std::array<const char*, kAbilityCount> captions{SJ("統率"), SJ("武力"), SJ("知力"), SJ("政治")};
    for (int32_t i = 0; i < kAbilityCount; ++i) {
        // Row i owns two neighbouring panels: row 2 has its caption in panel 4 and its number in
        // panel 5, with matching id offsets.
        CParamView2& caption = panels_[static_cast<std::size_t>(2 * i)];
        caption.Create(allocator, CaptionRect(i), idBase + kFirstPanelId + 2 * i, priority + 2, kCaptionLayout, this);
        caption.SetCaption(captions[static_cast<std::size_t>(i)]);
        panels_[static_cast<std::size_t>(2 * i + 1)].Create(allocator, NumberRect(i), idBase + kFirstPanelId + 2 * i + 1,
                                                             priority + 2, kNumberLayout, this);
    }
    panels_[kSumPanel].Create(allocator, kSumRect, idBase + kFirstPanelId + kSumPanel, priority + 2, kSumLayout, this);
    panels_[kSumPanel].SetCaption(SJ("合計"));
    panels_[kHeadingPanel].Create(allocator, kHeadingRect, idBase + kFirstPanelId + kHeadingPanel, priority + 2,
                                  kHeadingLayout, this);
    panels_[kHeadingPanel].SetCaption(SJ("能力"));

    for (int32_t i = 0; i < kAbilityCount; ++i) {
        const VxRect r = SliderRect(i);
        CSliderView& s = sliders_[static_cast<std::size_t>(i)];
        s.Create(allocator, idBase + kFirstSliderId + i, priority + 2, this, r.x, r.y, r.w, r.h);
        s.SetRange(kMinimum, kMaximum, static_cast<uint32_t>(values_[static_cast<std::size_t>(i)]), true);
    }
    // The hold is taken before the buttons are made and given up in Release after they are gone.
    buttonSets_.Hold();
    decide_ = MakePageButton(this, idBase + kDecideId, priority + 2, kDecideRect, SJ("決定"), false, allocator);
    back_ = MakePageButton(this, idBase + kBackId, priority + 2, kBackRect, SJ("戻る"), true, allocator);
    built_ = true;
    RefreshNumbers();
    return true;
}

// A refused call leaves officer_ unchanged too, so a later Store would still write to the officer
// loaded before.
void CAbilityEditView::Load(int32_t officer) {
    if (!built_ || HasFlag(kViewShown)) return;
    officer_ = officer;
    const CPerson* p = db_ ? OfficerRecord(*db_, officer) : nullptr;
    for (int32_t i = 0; i < kAbilityCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        values_[k] = p ? p->Get(*kFields[k]) : 1;
        // A negative value is raised to 0 first, because the cast to unsigned would turn -1 into
        // 4294967295.
        sliders_[k].SetRange(kMinimum, kMaximum, static_cast<uint32_t>(std::max(values_[k], 0)), true);
    }
    RefreshNumbers();
}

// Saves the values of the last refresh without reading the sliders again. The clamp holds whatever
// was loaded to the page's bounds: 0 is saved as 1, 120 as 100.
void CAbilityEditView::Store() {
    CPerson* p = db_ ? OfficerRecord(*db_, officer_) : nullptr;
    if (!p) return;
    for (int32_t i = 0; i < kAbilityCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        p->Set(*kFields[k], std::clamp(values_[k], kMinimum, kMaximum));
    }
}

void CAbilityEditView::RefreshNumbers() {
    int32_t sum = 0;
    for (int32_t i = 0; i < kAbilityCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Until its slider exists, a value keeps what it already holds.
        if (sliders_[k].IsCreated()) values_[k] = static_cast<int32_t>(sliders_[k].Value());
        panels_[static_cast<std::size_t>(2 * i + 1)].SetValueNumber(values_[k]);
        sum += values_[k];
    }
    panels_[kSumPanel].SetValueNumber(sum);
}

// Slider ids are consecutive, so they overlap with the button ids: first id + 1 may be the second
// slider's drag or a button of the first. The sender can't be told apart, hence the one wide range
// and a refresh of all four rows.
void CAbilityEditView::OnEvent(const ViewNotification& n) {
    if (!built_ || !n.Is(ViewNotify::Click)) return;
    // A slider reports a drag with its own id, its end and step buttons with ids up to four
    // above it.
    if (n.id >= idBase_ + kFirstSliderId && n.id <= idBase_ + kFirstSliderId + kAbilityCount - 1 + CSliderView::kMaximumId)
        RefreshNumbers();
    else if (n.id == idBase_ + kDecideId) Store();
}

void CAbilityEditView::SetVisible(bool on) {
    CView::SetVisible(on);
    backdrop_.SetVisible(on);
}

void CAbilityEditView::AttachSprites() {
    backdrop_.AttachSprites();
    CView::AttachSprites();
}

// Clearing built_ first makes OnEvent ignore clicks during the teardown, and lets the destructor
// call this again after an explicit Release without dropping the children twice.
void CAbilityEditView::Release() {
    if (built_) {
        built_ = false;
        for (auto* b : {&decide_, &back_})
            if (*b) {
                DropChild(*this, **b);
                b->reset();
            }
        for (CSliderView& s : sliders_) DropChild(*this, s);
        for (CParamView2& p : panels_) DropChild(*this, p);
        backdrop_.Release();
        buttonSets_.Release();
    }
    CView::Release();
}
