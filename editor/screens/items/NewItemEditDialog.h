// CNewItemEditDlg: the edit dialog of one created item (the item edit manager's current
// item), on its live record. Three pages, one shown at a time:
//   mode 0  CItemEditView: name, reading and description typed into fields over the record,
//           the kind, effect, value and skill shown, the picture and the owner with his face;
//           buttons to the picture page, to the kind and effect page, to choose or remove the
//           owner and the skill
//   mode 1  the picture page, mode 2 the kind and effect page (ItemEditPages.h)
//   mode 3  while an owner or skill list runs
// "決定" is refused, with the reason as its hover text, while the name or reading is empty
// (5264), the name is not all full-width or the reading not all half-width katakana (5265),
// or the description holds a full-width blank (5240). Back from the picture page returns to
// the item page; back from the item page asks (5241) before the dialog cancels.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "editor/screens/items/ItemEditPages.h"
#include "graphics/resources/ImageSet.h"
#include "rules/sorting/ColumnDescriptor.h"
#include "startup/screens/StartupBaseDialog.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/controls/TextEntry.h"
#include "ui/widgets/pictures/ImageSprites.h"

inline constexpr int32_t kNewItemEditTitle = 155;
inline constexpr int32_t kNewItemPictureTitle = 156;
inline constexpr int32_t kNewItemEditHelpTopic = 249;
inline constexpr int32_t kItemNameMissingMessage = 5264;
inline constexpr int32_t kItemNameCharactersMessage = 5265;
inline constexpr int32_t kItemDescriptionBlankMessage = 5240;
inline constexpr int32_t kItemCancelQuestion = 5241;
inline constexpr int32_t kNoSkillMessage = 5267;
inline constexpr int32_t kNoOwnerMessage = 5268;
inline constexpr int32_t kOwnerListKind = 78;
inline constexpr int32_t kOwnerListCode = 155;
inline constexpr int32_t kSkillListKind = 91;
inline constexpr int32_t kSkillListCode = 70;
inline constexpr int32_t kItemSkillNone = 511;

// The item edit page's buttons past its id base (the dialog's base + 4096).
enum ItemEditPageIds : int32_t {
    kPictureButtonId = 4608,
    kKindEffectButtonId = 4609,
    kOwnerButtonId = 4610,
    kOwnerClearId = 4611,
    kSkillButtonId = 4612,
    kSkillClearId = 4613,
    kNameEntryId = 5120,
    kReadingEntryId = 5121,
    kDescriptionEntryId = 5122,
};
// The pages' id bases past the dialog's.
inline constexpr int32_t kItemPageOffset = 4096;
inline constexpr int32_t kStillPageOffset = 4352;
inline constexpr int32_t kKindPageOffset = 4608;

class CItemEditView : public CView {
public:
    static constexpr int kRows = 9;
    static constexpr int kButtons = 6;

    CItemEditView() = default;
    ~CItemEditView() override;

    bool Create(zngl::IMemoryAllocator* allocator, int32_t idBase, const VxRect& rect, CView* owner);
    void ReleaseParts();
    // Rows, picture, owner and the two remove buttons from the live item.
    void ShowValues();
    // Officers 0-1299 who may own the item, the current owner selected.
    void FillOwnerCandidates();
    void DeactivateEntries();
    bool AnyEntryActive() const;
    // The owner and skill buttons the page answers itself ("取消").
    bool HandleButton(int32_t pageId);

    std::vector<ListItem>& OwnerCandidates() { return owners_; }
    CIMEInput& Entry(int i) { return entries_[static_cast<size_t>(i)]; }
    CVexorStrNarButton& Button(int i) { return buttons_[static_cast<size_t>(i)]; }
    const CParamView2& Row(int i) const { return rows_[static_cast<size_t>(i)]; }
    int32_t IdBase() const { return idBase_; }
    bool OwnerShown() const { return ownerShown_; }

    void SetVisible(bool on) override;
    void AttachSprites() override;

private:
    int32_t idBase_ = 0;
    bool built_ = false;
    std::array<CParamView2, kRows> rows_;
    std::array<CIMEInput, 3> entries_;
    std::array<CVexorStrNarButton, kButtons> buttons_;
    CImageSprite picture_;
    CImageSprite owner_;
    std::vector<ListItem> owners_;
    bool ownerShown_ = false;
};

class CNewItemEditDlg : public CStartupBaseDialog {
public:
    CNewItemEditDlg();
    ~CNewItemEditDlg() override;

    // Stores the mode and returns the old one.
    int32_t SetEditMode(int32_t mode);
    int32_t EditMode() const { return mode_; }
    void Refresh() override;
    // The accept button's state in mode 0 by the three tests.
    void UpdateAcceptButton();

    CItemEditView& ItemPage() { return view_; }
    CItemKindEffectEditView& KindPage() { return kind_; }
    CItemStillEditView& StillPage() { return still_; }

    void Open() override;
    void Close() override;
    void SetVisible(bool on) override;
    void OnEvent(const ViewNotification& n) override;
    void OnFrame(uint32_t elapsedMs) override;
    void OnCancel() override;
    void AttachSprites() override;
    bool DetachSprites() override;

private:
    void HandlePageButton(int32_t pageId);
    void BackToItemPage();
    void ChooseOwner();
    void ChooseSkill();

    int32_t mode_ = 0;
    bool built_ = false;
    CItemEditView view_;
    CItemKindEffectEditView kind_;
    CItemStillEditView still_;
    CImageSetHold sets_;
};
