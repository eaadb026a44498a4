// The two pages of the new-item edit dialog that choose rather than type:
//   CItemKindEffectEditView  the item's kind (22 kinds in a radio grid), its effect (seven
//                            entries), the effect amount and the value (each a slider with a
//                            numeric input beside it); "決定" writes them, "戻る" leaves
//   CItemStillEditView       the item's picture ("ＣＧ変更"): two groups of up to 150 item
//                            pictures, 15 thumbnails a page, ten page buttons, a pull-down for
//                            the group and a large preview; a click on a thumbnail takes it
// Both work on the live record of the item edit manager's current item and raise a finished
// flag that the dialog polls.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/resources/ImageSet.h"
#include "graphics/view/View.h"
#include "ui/inputs/NumericInput.h"
#include "ui/inputs/PullDown.h"
#include "ui/inputs/RadioButtonView.h"
#include "ui/inputs/SliderView.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CItem;

inline constexpr int32_t kItemPageImageSet = 97;
inline constexpr int32_t kOfferedItemKinds = 22;
inline constexpr int32_t kEffectNone = 15;
// The effect entries in the order offered (the last one: none).
inline constexpr std::array<int32_t, 7> kOfferedEffects{0, 1, 2, 3, 4, 6, kEffectNone};
inline constexpr int32_t kAmountMaximum = 15;
inline constexpr int32_t kValueMaximum = 100;

// The page's control ids past its id base.
enum ItemKindEffectIds : int32_t {
    kKindRadioId = 5120,
    kEffectRadioId = 5121,
    kAmountInputId = 5376,
    kValueInputId = 5377,
    kKindDecideId = 4608,
    kKindBackId = 4609,
    kAmountSliderId = 0x10000,
    kValueSliderId = 0x10001,
};

// An effect kind that carries an amount (0-3 and 6).
bool EffectCarriesAmount(int32_t effect);
// The item's effect kind, none as 15.
int32_t ItemEffectOf(const CItem& item);

class CItemKindEffectEditView : public CView {
public:
    CItemKindEffectEditView() = default;
    ~CItemKindEffectEditView() override;

    // The page at the rectangle under the owner, its working values from the current item.
    bool Create(zngl::IMemoryAllocator* allocator, int32_t idBase, const VxRect& rect, CView* owner);
    void ReleaseParts();
    // The dialog switches to the page: the values again from the item.
    void Prepare();
    // The working values into the item.
    void Apply();

    bool Finished() const { return finished_; }
    void ClearFinished() { finished_ = false; }
    int32_t Kind() const { return kind_; }
    int32_t Effect() const { return effect_; }
    int32_t Amount() const { return amount_; }
    int32_t Value() const { return value_; }
    int32_t IdBase() const { return idBase_; }
    CRadioButtonView& KindRadio() { return kinds_; }
    CRadioButtonView& EffectRadio() { return effects_; }
    CSliderView& AmountSlider() { return amountSlider_; }
    CSliderView& ValueSlider() { return valueSlider_; }
    CAbacusInput& AmountInput() { return amountInput_; }
    CAbacusInput& ValueInput() { return valueInput_; }
    CVexorStrNarButton& DecideButton() { return decide_; }
    CVexorStrNarButton& BackButton() { return back_; }

    void SetVisible(bool on) override;
    void OnEvent(const ViewNotification& n) override;
    void AttachSprites() override;

private:
    void ReadRadios(bool firstRun);
    void ApplyAmountRule(int32_t previous, bool firstRun);
    void SelectRadios();
    void ShowNumbers();

    int32_t idBase_ = 0;
    bool built_ = false;
    std::array<CParamView2, 4> rows_;
    CSliderView amountSlider_, valueSlider_;
    CAbacusInput amountInput_, valueInput_;
    CRadioButtonView kinds_, effects_;
    CVexorStrNarButton decide_, back_;
    CImageSetHold sets_;
    int32_t kind_ = 0, effect_ = kEffectNone, value_ = 0, amount_ = 0;
    bool finished_ = false;
};

// The item pictures: two groups of 150 entries (-1 empty), filled in id order from the
// available pictures 0-219 (the first 150 into group 0, the rest into group 1).
struct ItemPictureTable {
    static constexpr int kGroups = 2;
    static constexpr int kEntries = 150;
    static constexpr int kPerPage = 15;
    static constexpr int kPages = 10;
    std::array<std::array<int32_t, kEntries>, kGroups> entries;
    std::array<bool, kGroups> present{};
    // Whether page p of group g holds a picture.
    bool PageHasPicture(int g, int p) const;
    // Where a picture stands: group and entry; {0, -1} when it does not.
    std::pair<int, int> Find(int32_t picture) const;
};
ItemPictureTable BuildItemPictureTable(bool (*available)(int32_t picture));
// An item picture the face banks hold.
bool HasItemPicture(int32_t picture);

enum ItemStillIds : int32_t {
    kThumbnailFirstId = 4096,  // 15 thumbnails
    kPageButtonFirstId = 4352, // 10 page buttons
    kGroupPullDownId = 4608,
};

class CItemStillEditView : public CView {
public:
    CItemStillEditView() = default;
    ~CItemStillEditView() override;

    bool Create(zngl::IMemoryAllocator* allocator, int32_t idBase, const VxRect& rect, CView* owner);
    void ReleaseParts();
    // The dialog switches to the page: the preview is the item's picture, on its group and page.
    void Prepare();

    bool Finished() const { return finished_; }
    void ClearFinished() { finished_ = false; }
    int Group() const { return group_; }
    int Page() const { return page_; }
    int32_t Preview() const { return preview_; }
    const ItemPictureTable& Table() const { return table_; }
    // The picture a thumbnail of the current page shows, -1 none.
    int32_t ThumbnailPicture(int k) const;
    CVexorButton& Thumbnail(int k) { return thumbs_[static_cast<size_t>(k)]; }
    CVexorStrNarButton& PageButton(int p) { return pages_[static_cast<size_t>(p)]; }
    CPullDownButton& GroupButton() { return groupButton_; }
    int32_t IdBase() const { return idBase_; }

    void SetVisible(bool on) override;
    void OnEvent(const ViewNotification& n) override;
    void AttachSprites() override;

private:
    void Redraw();
    void DrawPreview();

    int32_t idBase_ = 0;
    bool built_ = false;
    zngl::IMemoryAllocator* allocator_ = nullptr;
    ItemPictureTable table_{};
    CImageSprite preview_sprite_;
    std::array<CVexorButton, ItemPictureTable::kPerPage> thumbs_;
    std::array<CImageSprite, ItemPictureTable::kPerPage> thumbPictures_;
    std::array<CVexorStrNarButton, ItemPictureTable::kPages> pages_;
    CPullDownButton groupButton_;
    CImageSetHold sets_;
    int32_t preview_ = -1;
    int group_ = 0, page_ = 0;
    bool finished_ = false;
};
