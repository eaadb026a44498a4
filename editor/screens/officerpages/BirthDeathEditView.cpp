/*
 * Edits an officer's birth year and lifespan on a page of two sliders, and wraps that page in a
 * dialog that moves a whole group of officers through time together. On the page, slider clicks
 * feed Refresh, which updates the working years and the panels; the decide button has the review
 * callback approve a change before Store writes it. In the dialog the lifespan is locked and the
 * page's own decide handling is off: DecideShift asks the player, then ShiftGroup applies the
 * current officer's change of birth year to each member. Ranges have to be applied before Load,
 * and Load needs a hidden page.
 */
#include "editor/screens/officerpages/BirthDeathEditView.h"

#include <algorithm>

#include "data/GameData.h"
#include "data/records/Person.h"
#include "engine/System.h"
#include "frame/text/SjisTexts.h"
#include "graphics/messages/MessageStore.h"
#include "ui/MessageService.h"

using namespace officerpages;

namespace {

constexpr VxPoint kPageSize{980, 420};
constexpr VxRect kHeadingRect{20, 16, 940, 44};
constexpr VxRect kEdgeRect{20, 60, 940, 8};
constexpr VxRect kBirthCaptionRect{24, 80, 100, 40};
constexpr VxRect kBirthSliderRect{132, 82, 400, 36};
constexpr VxRect kBirthNumberRect{540, 80, 92, 40};
constexpr VxRect kLifespanCaptionRect{24, 136, 100, 40};
constexpr VxRect kLifespanSliderRect{132, 138, 400, 36};
constexpr VxRect kLifespanNumberRect{540, 136, 92, 40};
constexpr VxRect kDeathRect{24, 192, 260, 40};
constexpr VxRect kHintRect{24, 248, 608, 40};
constexpr VxRect kAgesRect{660, 80, 300, 268};
constexpr VxRect kDecideRect{660, 364, 140, 40};
constexpr VxRect kBackRect{816, 364, 140, 40};

constexpr ValuePanelLayout kCaptionLayout{8, 84, 2, 0, 0, 0, 0};
constexpr ValuePanelLayout kNumberLayout{0, 0, 0, 8, 76, 1, 0};
constexpr ValuePanelLayout kDeathLayout{8, 100, 0, 116, 128, 1, 0};
constexpr ValuePanelLayout kHeadingLayout{16, 908, 0, 0, 0, 0, 0};
constexpr ValuePanelLayout kHintLayout{12, 584, 0, 0, 0, 0, 0};

// The dialog over the full display with the page centred in it.
constexpr VxPoint kDialogSize{1024, 480};

// Applied to each year just before it goes into a record, so a computed year can't leave the
// permitted span.
int32_t ClampYear(int32_t y) { return std::clamp(y, kEarliestYear, kLatestYear); }
// The sliders take unsigned values; without the floor at 0 a negative year would wrap to a huge
// one.
uint32_t SliderValue(int32_t v) { return static_cast<uint32_t>(std::max(v, 0)); }

// The officer, when given, becomes tag object 0 of the message. A message without text gives an
// empty string, so callers can use the result directly.
std::string MessageWithOfficer(int32_t id, const CPerson* officer) {
    MessageRequest request(id);
    if (officer) request.SetTagObject(officer, 0);
    const char* t = GetMessageText(request);
    return t ? t : "";
}

}  // namespace

CBirthDeathEditView::CBirthDeathEditView() = default;
CBirthDeathEditView::~CBirthDeathEditView() { Release(); }

VxPoint CBirthDeathEditView::Size() { return kPageSize; }

bool CBirthDeathEditView::Create(CGameData& db, zngl::IMemoryAllocator* allocator, int32_t idBase, CView* parent,
                                 const VxRect& rect, bool lifespanFixed, LifespanReview review) {
    if (built_) return false;
    if (!allocator) allocator = &zngl::SystemAllocator();
    db_ = &db;
    idBase_ = idBase;
    lifespanFixed_ = lifespanFixed;
    // The callback may be empty; both places that call it test it first.
    review_ = std::move(review);
    const int32_t priority = parent ? parent->Priority() + 1 : 1;
    Setup(allocator, idBase, priority, rect, parent);
    BuildFramedSprite(frame_, *this, allocator, {0, 0, rect.w, rect.h}, priority, kPageFrameSet, kPageFrameFirst,
                      kPageFrameLast);
    BuildFramedSprite(edge_, *this, allocator, kEdgeRect, priority + 1, kEdgeSet, kEdgeFirst, kEdgeLast);

    struct RowShape {
        VxRect rect;
        ValuePanelLayout layout;
        const char* caption;
    };
    // Entry r shapes rows_[r], so the order must match the row indexes that Refresh uses. A null
    // caption marks a row that shows only a number, or the hint, whose text comes from the message
    // store after the loop.
    const std::array<RowShape, kRowCount> shapes{{
        {kBirthCaptionRect, kCaptionLayout, SJ("生年")},
        {kLifespanCaptionRect, kCaptionLayout, SJ("寿命")},
        {kDeathRect, kDeathLayout, SJ("没年")},
        {kBirthNumberRect, kNumberLayout, nullptr},
        {kLifespanNumberRect, kNumberLayout, nullptr},
        {kHeadingRect, kHeadingLayout, SJ("生没年")},
        {kHintRect, kHintLayout, nullptr},
    }};
    for (int32_t r = 0; r < kRowCount; ++r) {
        const RowShape& s = shapes[static_cast<std::size_t>(r)];
        CParamView2& row = rows_[static_cast<std::size_t>(r)];
        row.Create(allocator, s.rect, idBase + kFirstPanelId + r, priority + 2, s.layout, this);
        if (s.caption) row.SetCaption(s.caption);
    }
    rows_[kHintRow].SetCaption(MessageWithOfficer(kHintMessage, nullptr).c_str());

    birthSlider_.Create(allocator, idBase + kFirstSliderId, priority + 2, this, kBirthSliderRect.x, kBirthSliderRect.y,
                        kBirthSliderRect.w, kBirthSliderRect.h);
    lifespanSlider_.Create(allocator, idBase + kFirstSliderId + 1, priority + 2, this, kLifespanSliderRect.x,
                           kLifespanSliderRect.y, kLifespanSliderRect.w, kLifespanSliderRect.h);
    buttonSets_.Hold();
    decide_ = MakePageButton(this, idBase + kDecideId, priority + 2, kDecideRect, SJ("決定"), false, allocator);
    back_ = MakePageButton(this, idBase + kBackId, priority + 2, kBackRect, SJ("戻る"), true, allocator);
    // Takes the first id after the rows, so adding a row moves it along without a clash.
    ages_.Create(allocator, kAgesRect, idBase + kFirstPanelId + kRowCount, priority + 2, this);
    // Must be set before ApplyRanges, which returns at once on a page that isn't built.
    built_ = true;
    ApplyRanges();
    return true;
}

// Only notes the limits; the slider keeps its old range until ApplyRanges runs.
void CBirthDeathEditView::SetBirthYearRange(int32_t minimum, int32_t maximum) {
    birthMin_ = minimum;
    birthMax_ = maximum;
}

// Gives the lifespan slider its full range again, even when the lifespan is fixed. Load has to
// follow in that case, as it narrows the range to a single value.
void CBirthDeathEditView::ApplyRanges() {
    if (!built_) return;
    birthSlider_.SetRange(SliderValue(birthMin_), SliderValue(birthMax_), SliderValue(birth_), true);
    lifespanSlider_.SetRange(kShortestLifespan, kLongestLifespan, SliderValue(lifespan_), true);
    Refresh();
}

void CBirthDeathEditView::Load(int32_t officer) {
    // Cleared ahead of the guard, so even a refused load forgets an earlier decision.
    decided_ = false;
    if (!built_ || HasFlag(kViewShown)) return;
    officer_ = officer;
    const CPerson* p = db_ ? OfficerRecord(*db_, officer) : nullptr;
    birth_ = p ? p->Get(PersonField::birthYear) : kFirstBirthYear;
    // The lifespan counts both the birth and the death year: born 180 and died 220 gives 220 - 180
    // + 1 = 41.
    lifespan_ = p ? p->Get(PersonField::deathYear) - birth_ + 1 : kShortestLifespan;
    // Keeps the range set by ApplyRanges and changes only the position.
    birthSlider_.SetRange(birthSlider_.Minimum(), birthSlider_.Maximum(), SliderValue(birth_), true);
    // With equal minimum and maximum the slider has nowhere to move, which is how a fixed lifespan
    // is locked. Otherwise the existing range stays.
    if (lifespanFixed_)
        lifespanSlider_.SetRange(SliderValue(lifespan_), SliderValue(lifespan_), SliderValue(lifespan_), true);
    else
        lifespanSlider_.SetRange(lifespanSlider_.Minimum(), lifespanSlider_.Maximum(), SliderValue(lifespan_), true);
    Refresh();
}

// Both working values are taken from the sliders before DeathYear is asked, so the death row and
// the ages panel show the new state.
void CBirthDeathEditView::Refresh() {
    if (!built_) return;
    birth_ = static_cast<int32_t>(birthSlider_.Value());
    lifespan_ = static_cast<int32_t>(lifespanSlider_.Value());
    rows_[kBirthRow].SetValueNumber(birth_);
    rows_[kLifespanRow].SetValueNumber(lifespan_);
    rows_[kDeathRow].SetValueNumber(DeathYear());
    ages_.SetYears(birth_, DeathYear());
}

// Without a record the answer is false, which also means that OnEvent skips the review.
bool CBirthDeathEditView::IsChanged() const {
    const CPerson* p = db_ ? OfficerRecord(*db_, officer_) : nullptr;
    return p && (p->Get(PersonField::birthYear) != birth_ || p->Get(PersonField::deathYear) != DeathYear());
}

// The appearance year is derived afresh from the birth year, so any other value the record had is
// replaced. Each year is clamped on its own.
void CBirthDeathEditView::Store() {
    CPerson* p = db_ ? OfficerRecord(*db_, officer_) : nullptr;
    if (!p) return;
    p->Set(PersonField::birthYear, ClampYear(birth_));
    p->Set(PersonField::appearanceYear, ClampYear(birth_ + kDebutAge));
    p->Set(PersonField::deathYear, ClampYear(DeathYear()));
}

void CBirthDeathEditView::OnEvent(const ViewNotification& n) {
    if (!built_ || !n.Is(ViewNotify::Click)) return;
    // Each slider reports a drag with its own id, its end and step buttons with ids up to four
    // above it.
    if (n.id >= idBase_ + kFirstSliderId && n.id <= idBase_ + kFirstSliderId + 1 + CSliderView::kMaximumId) {
        Refresh();
        return;
    }
    // With a fixed lifespan the page stores nothing itself: the dialog handles the same click and
    // shifts the whole group.
    if (n.id != idBase_ + kDecideId || lifespanFixed_) return;
    // The review is asked before anything is written, with false as its last argument. A result of
    // 0 refuses the change: the record stays as it was and decided_ is not set. An unchanged
    // officer is stored without asking.
    if (IsChanged() && review_ && review_(officer_, birth_, DeathYear(), false) == 0) return;
    Store();
    decided_ = true;
}

void CBirthDeathEditView::SetVisible(bool on) {
    CView::SetVisible(on);
    // The sprites are switched here beside the base call; one without a surface is skipped, so the
    // call also works before Create and after Release.
    for (CImageSprite* s : {&frame_, &edge_})
        if (s->OwnSurface()) s->SetVisible(on);
}

void CBirthDeathEditView::AttachSprites() {
    for (CImageSprite* s : {&frame_, &edge_})
        if (s->OwnSurface()) s->AddToCurrentScreen();
    CView::AttachSprites();
}

void CBirthDeathEditView::Release() {
    // The flag is cleared first, so events during the teardown are ignored and a repeated call
    // goes straight to the base. The button sets are released only after the buttons are gone.
    if (built_) {
        built_ = false;
        DropChild(*this, ages_);
        for (auto* b : {&decide_, &back_})
            if (*b) {
                DropChild(*this, **b);
                b->reset();
            }
        DropChild(*this, birthSlider_);
        DropChild(*this, lifespanSlider_);
        for (CParamView2& r : rows_) DropChild(*this, r);
        for (CImageSprite* s : {&frame_, &edge_}) s->ReleaseSurface();
        buttonSets_.Release();
    }
    CView::Release();
}

// ---- the group's ties --------------------------------------------------------------------------

bool GroupHasOutsideTies(CGameData& db, std::span<const int32_t> group) {
    // Two passes look for ties that a shift would stretch: first from created officers outside the
    // group to a father inside it, then from each member to relatives outside it. A link counts in
    // the second pass only if it is set and leads to an officer with a record.
    auto inGroup = [&](int32_t id) { return std::find(group.begin(), group.end(), id) != group.end(); };
    auto existing = [&](const CPerson& p, const FieldSpec& f) { return !p.IsNone(f) && OfficerRecord(db, p.Get(f)); };
    for (int32_t id = kFirstCreatedPerson; id <= kLastCreatedPerson; ++id) {
        if (inGroup(id)) continue;
        const CPerson* p = OfficerRecord(db, id);
        if (p && !p->IsNone(PersonField::father) && inGroup(p->Get(PersonField::father))) return true;
    }
    for (std::size_t m = 0; m < group.size(); ++m) {
        const CPerson* p = OfficerRecord(db, group[m]);
        if (!p) continue;
        // Compares positions, so a member's own place doesn't count. In a group {5, 8}, seen from
        // 5, the id 8 is another member, while 5 and 9 are not.
        auto otherMember = [&](int32_t id) {
            for (std::size_t k = 0; k < group.size(); ++k)
                if (k != m && group[k] == id) return true;
            return false;
        };
        for (const FieldSpec* f : {&PersonField::father, &PersonField::mother})
            if (existing(*p, *f) && !otherMember(p->Get(*f))) return true;
        if (existing(*p, PersonField::spouses) && !otherMember(p->Get(PersonField::spouses))) return true;
        // Sworn ties are compared by key instead of by person: the tie counts as inside the group
        // as soon as one other member holds the same key.
        if (existing(*p, PersonField::swornGroup)) {
            const int32_t key = p->Get(PersonField::swornGroup);
            bool shared = false;
            for (std::size_t k = 0; k < group.size() && !shared; ++k) {
                const CPerson* other = k == m ? nullptr : OfficerRecord(db, group[k]);
                shared = other && !other->IsNone(PersonField::swornGroup) && other->Get(PersonField::swornGroup) == key;
            }
            if (!shared) return true;
        }
    }
    return false;
}

// ---- the dialog --------------------------------------------------------------------------------

DialogCreateRecord BirthDeathDialogRecord(zngl::IMemoryAllocator* allocator) {
    // The page of 980 x 420 fits into this size with 44 to spare across and 60 down.
    return PageDialogRecord(allocator, kDialogSize);
}

// The group's ids are copied, so the caller's span may end once the dialog is constructed.
CBirthDeathEditDlg::CBirthDeathEditDlg(CGameData& db, std::span<const int32_t> group, int32_t current,
                                       LifespanReview review)
    : db_(db), group_(group.begin(), group.end()), current_(current), review_(std::move(review)) {
    SetHelpTopic(kHelpTopic);
}

CBirthDeathEditDlg::~CBirthDeathEditDlg() {
    if (IsOpen()) Close();
    page_.Release();
}

void CBirthDeathEditDlg::Open() {
    // Passing true fixes the lifespan, so the birth year is the one value the player can move
    // here.
    const auto build = [this](CStartupBaseView* client, int32_t base, const VxRect& at) {
        return page_.Create(db_, DialogAllocator(), base, client, at, true, review_);
    };
    OpenPage(kTitleImage, kPageIdOffset, build, [this] {
        // The birth range that keeps every member inside the first and last birth years
        // when all move by the same number of years.
        int32_t lo = CBirthDeathEditView::kLastBirthYear, hi = CBirthDeathEditView::kFirstBirthYear;
        // lo and hi start at the opposite ends, so the first member with a record replaces both.
        for (int32_t id : group_)
            if (const CPerson* p = OfficerRecord(db_, id)) {
                lo = std::min(lo, p->Get(PersonField::birthYear));
                hi = std::max(hi, p->Get(PersonField::birthYear));
            }
        const CPerson* c = OfficerRecord(db_, current_);
        const int32_t birth = c ? c->Get(PersonField::birthYear) : CBirthDeathEditView::kFirstBirthYear;
        // With members born from 180 to 200 and the current officer in 190, the slider starts 10
        // above the first birth year and ends 10 below the last. At either end the outermost
        // member just reaches the limit.
        page_.SetBirthYearRange(birth - lo + CBirthDeathEditView::kFirstBirthYear,
                                birth - hi + CBirthDeathEditView::kLastBirthYear);
        // The order matters: Load keeps the birth range it finds, so the range comes first, and it
        // ignores a shown page, so the page is hidden around it.
        page_.ApplyRanges();
        page_.SetVisible(false);
        page_.Load(current_);
        page_.SetVisible(true);
    });
}

void CBirthDeathEditDlg::SetVisible(bool on) {
    CStartupBaseDialog::SetVisible(on);
    if (pageBuilt_) page_.SetVisible(on);
}

void CBirthDeathEditDlg::ShiftGroup() {
    const CPerson* c = OfficerRecord(db_, current_);
    if (!c) return;
    // Taken before the loop, because the loop also rewrites the current officer's record when he
    // is in the group. Moving him from 190 to 195 gives 5, and a member of 180 to 230 becomes 185
    // to 235.
    const int32_t delta = page_.BirthYear() - c->Get(PersonField::birthYear);
    // The ids must be distinct, as an officer listed twice would be moved twice.
    for (int32_t id : group_) {
        CPerson* p = OfficerRecord(db_, id);
        if (!p) continue;
        const int32_t birth = ClampYear(p->Get(PersonField::birthYear) + delta);
        p->Set(PersonField::birthYear, birth);
        p->Set(PersonField::appearanceYear, ClampYear(birth + kDebutAge));
        p->Set(PersonField::deathYear, ClampYear(p->Get(PersonField::deathYear) + delta));
    }
    if (!review_) return;
    // Runs as a second loop so that each callback finds the whole group already moved. The last
    // argument is true here and the result is not used, since the years are already written.
    for (int32_t id : group_)
        if (const CPerson* p = OfficerRecord(db_, id))
            review_(id, p->Get(PersonField::birthYear), p->Get(PersonField::deathYear), true);
}

// Nothing is written until the questions are answered. A 0 to either one returns with the dialog
// still open, and the second is asked only when there are outside ties.
void CBirthDeathEditDlg::DecideShift() {
    if (AskYesNo(MessageWithOfficer(kConfirmMessage, OfficerRecord(db_, current_)).c_str()) == 0) return;
    if (GroupHasOutsideTies(db_, group_) && AskYesNo(MessageWithOfficer(kOutsideTiesMessage, nullptr).c_str()) == 0)
        return;
    ShiftGroup();
    OnAccept();
}

void CBirthDeathEditDlg::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Ignored)) return;
    // The page was built with this id base, so its buttons are recognised by the same sum.
    const int32_t pageBase = record_.clientId + kPageIdOffset;
    if (n.Is(ViewNotify::Click) && pageBuilt_) {
        // Decide and back are caught before the base class sees them; other clicks, such as those
        // of the sliders, go on to it.
        if (n.id == pageBase + kDecideId) {
            DecideShift();
            return;
        }
        if (n.id == pageBase + kBackId) {
            OnCancel();
            return;
        }
    }
    if (n.Is(ViewNotify::RightClick)) {
        OnCancel();
        return;
    }
    CStartupBaseDialog::OnEvent(n);
}

int32_t RunBirthDeathEditDialog(CGameData& db, std::span<const int32_t> group, int32_t current, LifespanReview review,
                                zngl::IMemoryAllocator* allocator) {
    // The dialog lives only for this call, and its destructor closes it if it is still open.
    CBirthDeathEditDlg dialog(db, group, current, std::move(review));
    dialog.SetButtonFlags(kStartupHelpButton);
    dialog.SetButtonKinds(0, 0, 0);
    dialog.SetUp(BirthDeathDialogRecord(allocator));
    return dialog.DoModal(nullptr);
}
