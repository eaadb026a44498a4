// CBirthDeathEditView: the page on which a new officer's birth year and lifespan are set with
// two sliders, with the death year they give and the age table beside them. In the new-officer
// editor both values move and "決定" stores them (after the family-tie review when they
// changed); in CBirthDeathEditDlg the lifespan is fixed and the dialog shifts a whole group of
// officers by the years the birth slider moved.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "editor/screens/officerpages/OfficerPageDialog.h"
#include "editor/screens/officerpages/OfficerPageParts.h"
#include "editor/screens/officerpages/PersonAgeView.h"
#include "graphics/resources/ImageSet.h"
#include "startup/screens/StartupBaseDialog.h"
#include "ui/inputs/SliderView.h"
#include "ui/inputs/ValuePanel.h"

class CGameData;

// Reviews the officer's family ties against new birth and death years: 1 to go on (the ties the
// years break are cut), 0 when the player declined (quiet: cut without asking). The host passes
// the tie rules' review; none means there is nothing to review.
using LifespanReview = std::function<int(int32_t officer, int32_t birthYear, int32_t deathYear, bool quiet)>;

// The years a birth year sets: debut 14 years later; every year clamped to the records' range.
inline constexpr int32_t kDebutAge = 14;
inline constexpr int32_t kEarliestYear = -300, kLatestYear = 353;

class CBirthDeathEditView : public CView {
public:
    // Rows: captions "生年" and "寿命", the death year, the birth year, the lifespan, the heading
    // and the hint.
    enum Row : int32_t { kBirthCaption = 0, kLifespanCaption, kDeathRow, kBirthRow, kLifespanRow, kHeadingRow, kHintRow,
                         kRowCount };
    static constexpr int32_t kHintMessage = 5244;
    static constexpr int32_t kFirstBirthYear = 135, kLastBirthYear = 250;
    static constexpr int32_t kShortestLifespan = 30, kLongestLifespan = 99;

    CBirthDeathEditView();
    ~CBirthDeathEditView() override;
    CBirthDeathEditView(const CBirthDeathEditView&) = delete;
    CBirthDeathEditView& operator=(const CBirthDeathEditView&) = delete;

    static VxPoint Size();
    // Builds the page at `rect` under the parent (allocator null: the system allocator).
    bool Create(CGameData& db, zngl::IMemoryAllocator* allocator, int32_t idBase, CView* parent, const VxRect& rect,
                bool lifespanFixed, LifespanReview review = {});
    void SetBirthYearRange(int32_t minimum, int32_t maximum);
    // The birth slider over the birth range, the lifespan slider over 30..99, then Refresh.
    void ApplyRanges();
    // Clears the decided flag; only while the page is hidden: the officer's birth year and
    // lifespan (135 and 30 for -1 or an officer without a record) into the sliders (a fixed
    // lifespan cannot move), then Refresh. The page keeps the officer for Store.
    void Load(int32_t officer);
    // The sliders' values into the birth year, lifespan and death year, shown with the ages.
    void Refresh() override;
    // The officer's birth or death year differs from the page's.
    bool IsChanged() const;
    // Birth, debut (birth + 14) and death year into the officer's record.
    void Store();

    int32_t Officer() const { return officer_; }
    int32_t BirthYear() const { return birth_; }
    int32_t Lifespan() const { return lifespan_; }
    int32_t DeathYear() const { return birth_ + lifespan_ - 1; }
    int32_t BirthMinimum() const { return birthMin_; }
    int32_t BirthMaximum() const { return birthMax_; }
    bool Decided() const { return decided_; }
    void ClearDecided() { decided_ = false; }
    bool LifespanFixed() const { return lifespanFixed_; }
    CSliderView& BirthSlider() { return birthSlider_; }
    CSliderView& LifespanSlider() { return lifespanSlider_; }
    CParamView2& Panel(Row r) { return rows_[static_cast<std::size_t>(r)]; }
    CPersonAgeView& Ages() { return ages_; }
    CVexorStrNarButton* DecideButton() { return decide_.get(); }
    CVexorStrNarButton* BackButton() { return back_.get(); }

    void Release() override;
    void SetVisible(bool on) override;
    void OnEvent(const ViewNotification& n) override;
    void AttachSprites() override;

private:
    CGameData* db_ = nullptr;
    int32_t idBase_ = 0;
    int32_t officer_ = -1;
    LifespanReview review_;
    std::array<CParamView2, kRowCount> rows_;
    CImageSprite frame_;
    CImageSprite edge_;
    CSliderView birthSlider_;
    CSliderView lifespanSlider_;
    std::unique_ptr<CVexorStrNarButton> decide_;
    std::unique_ptr<CVexorStrNarButton> back_;
    officerpages::PageButtonSets buttonSets_;
    CPersonAgeView ages_;
    int32_t birth_ = kFirstBirthYear;
    int32_t birthMin_ = kFirstBirthYear;
    int32_t birthMax_ = kLastBirthYear;
    int32_t lifespan_ = kShortestLifespan;
    bool decided_ = false;
    bool lifespanFixed_ = false;
    bool built_ = false;
};

// Whether a family tie leaves the group: a new officer outside it whose father is in it, or a
// member whose father, mother or first spouse is an officer outside the group, or whose sworn
// key names an officer no other member's sworn key names.
bool GroupHasOutsideTies(CGameData& db, std::span<const int32_t> group);

// The dialog of the new-officer menu's lifespan action: the page with a fixed lifespan over the
// current officer; its "決定" asks (message 5247, and 5248 when a tie leaves the group) and
// shifts every member's birth, debut and death years by the years the current officer's birth
// moved, then reviews each member's ties quietly.
class CBirthDeathEditDlg : public officerpages::COfficerPageDialog<CBirthDeathEditView> {
public:
    static constexpr int32_t kHelpTopic = 264;
    static constexpr int32_t kTitleImage = 80;
    static constexpr int32_t kPageIdOffset = 5120;
    static constexpr int32_t kConfirmMessage = 5247;
    static constexpr int32_t kOutsideTiesMessage = 5248;

    CBirthDeathEditDlg(CGameData& db, std::span<const int32_t> group, int32_t current, LifespanReview review = {});
    ~CBirthDeathEditDlg() override;

    void Open() override;
    void OnEvent(const ViewNotification& n) override;
    void SetVisible(bool on) override;

private:
    // Every member moved by the years the page's birth year differs from the current officer's.
    void ShiftGroup();
    void DecideShift();

    CGameData& db_;
    std::vector<int32_t> group_;
    int32_t current_;
    LifespanReview review_;
    CImageSetHold sets_;
};

// Runs the dialog modally over the group; 1 when the group was shifted, 0 when cancelled.
int32_t RunBirthDeathEditDialog(CGameData& db, std::span<const int32_t> group, int32_t current,
                                LifespanReview review = {}, zngl::IMemoryAllocator* allocator = nullptr);
// The dialog's creation record (the full display, the page's id base under it).
DialogCreateRecord BirthDeathDialogRecord(zngl::IMemoryAllocator* allocator);
