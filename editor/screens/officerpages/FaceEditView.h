// CFaceEditView: the portrait page. The portraits an officer may use are sorted into 18 named
// categories of up to ten pages of ten; the player picks a category from the pull-down, a page
// with the number buttons and a portrait by clicking it, while the large preview shows the
// portrait under the pointer. A click on a portrait writes it into the officer and marks the
// page decided. CFaceEditDlg hosts the page for the in-game officer editor and also records
// the choice in the officer's edit-data entry.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "editor/screens/officerpages/OfficerPageDialog.h"
#include "editor/screens/officerpages/OfficerPageParts.h"
#include "graphics/resources/ImageSet.h"
#include "startup/screens/StartupBaseDialog.h"
#include "ui/inputs/PullDown.h"
#include "ui/widgets/controls/GroupButton.h"

class CEditPerson;
class CGameData;
class CPerson;

inline constexpr int32_t kPortraitCategories = 18;
inline constexpr int32_t kPortraitPages = 10;
inline constexpr int32_t kPortraitSlots = 10;
inline constexpr int32_t kPortraitCategorySlots = kPortraitPages * kPortraitSlots;
// The catalogue: per category its 100 slots of portrait ids, -1 for an empty slot.
using PortraitCatalogue = std::array<std::array<int32_t, kPortraitCategorySlots>, kPortraitCategories>;

// Fills the catalogue for an officer: four runs (starting at categories 0, 4, 15 and 17) walk
// their portrait ranges in order and put each portrait the officer may use into the next slot,
// a category's 100 slots before its next category. `usable` answers for a portrait id.
template <class Usable>
PortraitCatalogue BuildPortraitCatalogue(Usable&& usable);
// The category name (0-17), "－" outside.
const char* PortraitCategoryName(int32_t category);

class CFaceEditView : public CView {
public:
    CFaceEditView();
    ~CFaceEditView() override;
    CFaceEditView(const CFaceEditView&) = delete;
    CFaceEditView& operator=(const CFaceEditView&) = delete;

    static VxPoint Size();
    // Builds the page at `rect` under the parent for the officer (-1 or an officer without a
    // record: no officer) and his catalogue (allocator null: the system allocator).
    bool Create(CGameData& db, int32_t officer, zngl::IMemoryAllocator* allocator, int32_t idBase, CView* parent,
                const VxRect& rect);
    // The same over an officer object of the caller's (an editor's copy of his record): the
    // portrait is read from it and chosen into it; the catalogue is built for his id.
    bool Create(CGameData& db, CPerson& officer, zngl::IMemoryAllocator* allocator, int32_t idBase, CView* parent,
                const VxRect& rect);
    // As the host shows the page: the preview from the officer's portrait (0 without one), the
    // category and page that hold it (category 0, page 0 when none does), then Refresh.
    void Load();
    // The preview portrait into the officer: 0 clears the field, a positive one is stored at
    // most 1999; nothing without an officer.
    void Choose();
    void Refresh() override;
    bool Decided() const { return decided_; }
    void ClearDecided() { decided_ = false; }

    int32_t Officer() const { return officer_; }
    int32_t Preview() const { return preview_; }
    int32_t Category() const { return category_; }
    int32_t Page() const { return page_; }
    const PortraitCatalogue& Catalogue() const { return catalogue_; }
    bool CategoryHasPortraits(int32_t c) const { return categoryFlags_[static_cast<std::size_t>(c)]; }
    bool PageHasPortraits(int32_t p) const { return pageFlags_[static_cast<std::size_t>(p)]; }
    // The portrait id of a slot on the current page.
    int32_t SlotPortrait(int32_t slot) const;
    CVexorStrButton& PortraitButton(int32_t slot) { return portraits_[static_cast<std::size_t>(slot)]; }
    CVexorStrNarButton& PageButton(int32_t page) { return pageButtons_[static_cast<std::size_t>(page)]; }
    CPullDownButton& CategoryButton() { return categoryButton_; }
    const std::string& SlotCaption(int32_t slot) const { return captionTexts_[static_cast<std::size_t>(slot)]; }
    // Whether slot's button shows the officer's own portrait marked.
    bool SlotMarked(int32_t slot) const { return marked_[static_cast<std::size_t>(slot)]; }
    const CImageSprite& PreviewSprite() const { return previewSprite_; }

    void Release() override;
    void SetVisible(bool on) override;
    void OnEvent(const ViewNotification& n) override;
    void AttachSprites() override;

private:
    void Locate();
    void RefreshPageFlags();
    void ChooseCategory();
    void DrawPreview();
    void DrawPortraitButton(int32_t slot);
    int32_t OfficerPortrait() const;
    bool Build(CGameData& db, int32_t officer, CPerson* target, zngl::IMemoryAllocator* allocator, int32_t idBase,
               CView* parent, const VxRect& rect);
    // The record the portrait is read from and chosen into: the caller's object, else the
    // officer's live record.
    CPerson* Target() const;

    CGameData* db_ = nullptr;
    int32_t officer_ = -1;
    CPerson* target_ = nullptr;
    zngl::IMemoryAllocator* allocator_ = nullptr;
    int32_t idBase_ = 0;
    CImageSprite frame_;
    CImageSprite previewSprite_;
    CImageSprite header_;
    std::array<CImageSprite, kPortraitSlots> slotFrames_;
    std::array<CFontSprite, kPortraitSlots> captions_;
    std::array<std::string, kPortraitSlots> captionTexts_;
    std::array<CVexorStrButton, kPortraitSlots> portraits_;
    std::array<bool, kPortraitSlots> portraitMade_{};
    std::array<bool, kPortraitSlots> marked_{};
    CGroupButton pageGroup_;
    std::array<CVexorStrNarButton, kPortraitPages> pageButtons_;
    std::array<bool, kPortraitPages> pageButtonMade_{};
    CImageSprite pageDecoration_;
    CPullDownButton categoryButton_;
    bool categoryMade_ = false;
    officerpages::PageButtonSets buttonSets_;
    CImageSetHold sets_;
    bool decided_ = false;
    int32_t preview_ = 0;
    int32_t category_ = 0;
    int32_t page_ = 0;
    std::array<bool, kPortraitCategories> categoryFlags_{};
    std::array<bool, kPortraitPages> pageFlags_{};
    PortraitCatalogue catalogue_{};
    bool built_ = false;
};

// ---- the catalogue's runs ----

struct PortraitRange {
    int32_t first, last;
};
struct PortraitRun {
    int32_t firstCategory;
    std::array<PortraitRange, 3> ranges;
    int32_t rangeCount;
};
inline constexpr std::array<PortraitRun, 4> kPortraitRuns{{
    {0, {{{1200, 1399}, {900, 999}, {1600, 1699}}}, 3},
    {4, {{{0, 899}, {1000, 1099}, {1400, 1499}}}, 3},
    {15, {{{1100, 1199}, {1500, 1599}, {0, -1}}}, 2},
    {17, {{{1700, 1799}, {0, -1}, {0, -1}}}, 1},
}};

template <class Usable>
PortraitCatalogue BuildPortraitCatalogue(Usable&& usable) {
    PortraitCatalogue c;
    for (auto& category : c) category.fill(-1);
    for (const PortraitRun& run : kPortraitRuns) {
        int32_t category = run.firstCategory, slot = 0;
        for (int32_t r = 0; r < run.rangeCount; ++r)
            for (int32_t id = run.ranges[static_cast<std::size_t>(r)].first; id <= run.ranges[static_cast<std::size_t>(r)].last; ++id) {
                if (!usable(id)) continue;
                if (slot == kPortraitCategorySlots) {
                    ++category;
                    slot = 0;
                }
                if (category >= kPortraitCategories) break;
                c[static_cast<std::size_t>(category)][static_cast<std::size_t>(slot++)] = id;
            }
    }
    return c;
}

// ---- the dialog ----

// The portrait of an edit-data entry: a positive portrait (at most 1999), else 0; the edited flag
// stays as it is.
void SetEditPortrait(int32_t portrait, CEditPerson& entry);

// The portrait dialog of the in-game officer editor: the page over the officer; the first click
// on a portrait stores it in the officer and, when he has an edit-data entry, in that entry too,
// and accepts.
class CFaceEditDlg : public officerpages::COfficerPageDialog<CFaceEditView> {
public:
    static constexpr int32_t kHelpTopic = 443;
    static constexpr int32_t kTitleImage = 68;
    static constexpr int32_t kPageIdOffset = 4352;

    CFaceEditDlg(CGameData& db, int32_t officer);
    // Over an officer object of the caller's (the officer editor's copy of his record): the
    // choice goes into that object and into his edit-data entry.
    CFaceEditDlg(CGameData& db, CPerson& officer);
    ~CFaceEditDlg() override;

    void Open() override;
    void OnEvent(const ViewNotification& n) override;
    void SetVisible(bool on) override;

private:
    CGameData& db_;
    int32_t officer_;
    CPerson* target_ = nullptr;
};

DialogCreateRecord FaceEditDialogRecord(zngl::IMemoryAllocator* allocator);
// Runs the dialog modally; 1 when a portrait was chosen and recorded, 0 otherwise.
int32_t RunFaceEditDialog(CGameData& db, int32_t officer, zngl::IMemoryAllocator* allocator = nullptr);
int32_t RunFaceEditDialog(CGameData& db, CPerson& officer, zngl::IMemoryAllocator* allocator = nullptr);
