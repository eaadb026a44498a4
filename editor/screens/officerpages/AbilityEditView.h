// CAbilityEditView: the page of the new-officer editor on which the four abilities of the
// officer being edited are set with sliders. Load (while the page is hidden, as the host turns
// to it) takes the officer's leadership, war, intelligence and politics into the sliders;
// "決定" writes them back into his record; "戻る" is left to the host. The page's clicks pass
// on to the host with their control ids.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "editor/screens/officerpages/OfficerPageParts.h"
#include "ui/inputs/SliderView.h"
#include "ui/inputs/ValuePanel.h"

class CGameData;

class CAbilityEditView : public CView {
public:
    static constexpr int32_t kAbilityCount = 4;
    // The panels: captions at 0, 2, 4, 6, the numbers at 1, 3, 5, 7, the sum 8, the heading 9.
    static constexpr int32_t kPanelCount = 10;
    static constexpr int32_t kSumPanel = 8;
    static constexpr int32_t kHeadingPanel = 9;

    CAbilityEditView();
    ~CAbilityEditView() override;
    CAbilityEditView(const CAbilityEditView&) = delete;
    CAbilityEditView& operator=(const CAbilityEditView&) = delete;

    // The page's size (the host centres it).
    static VxPoint Size();
    // Builds the page at `rect` (its size: Size()) under the parent; allocator null: the
    // system allocator.
    bool Create(CGameData& db, zngl::IMemoryAllocator* allocator, int32_t idBase, CView* parent, const VxRect& rect);
    // Only while the page is hidden: the officer's four abilities (1 each for -1 or an
    // officer without a record) into the sliders and the numbers. The page keeps the officer
    // for Store.
    void Load(int32_t officer);
    // The working values, each 1..100, into the officer's record; nothing without one.
    void Store();

    int32_t Officer() const { return officer_; }
    int32_t Value(int32_t ability) const { return values_[static_cast<std::size_t>(ability)]; }
    CSliderView& Slider(int32_t ability) { return sliders_[static_cast<std::size_t>(ability)]; }
    CParamView2& Panel(int32_t index) { return panels_[static_cast<std::size_t>(index)]; }
    CVexorStrNarButton* DecideButton() { return decide_.get(); }
    CVexorStrNarButton* BackButton() { return back_.get(); }

    void Release() override;
    void SetVisible(bool on) override;
    void OnEvent(const ViewNotification& n) override;
    void AttachSprites() override;

private:
    // The sliders' values into the working values and the numbers, and their sum.
    void RefreshNumbers();

    CGameData* db_ = nullptr;
    zngl::IMemoryAllocator* allocator_ = nullptr;
    int32_t idBase_ = 0;
    int32_t officer_ = -1;
    std::array<CParamView2, kPanelCount> panels_;
    officerpages::PageBackdrop backdrop_;
    std::array<CSliderView, kAbilityCount> sliders_;
    std::unique_ptr<CVexorStrNarButton> decide_;
    std::unique_ptr<CVexorStrNarButton> back_;
    officerpages::PageButtonSets buttonSets_;
    std::array<int32_t, kAbilityCount> values_{1, 1, 1, 1};
    bool built_ = false;
};
