// CItemEdit, the in-game editor of the owners of the 300 treasures: the treasures of the list
// that opened it on the left, one page on the right with the treasure's name, picture, owning
// force, owner officer, kind, effect, the skill it teaches, its value and its description.
// The two "変更" buttons choose a new owning force or owner officer in a nested list; the
// treasure's state and city follow the new owner. Every change stays in the editor's copies
// until the apply button writes all 300 treasures back.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "data/records/Item.h"
#include "editor/screens/editorframe/EditorFrame.h"
#include "ui/details/PanelWidgets.h"

class CGameData;

inline constexpr int32_t kItemEditScreenId = 144;
inline constexpr int32_t kItemEditListKind = 61;
inline constexpr int32_t kItemEditItems = 300;
// Control ids from the editor's id base: the owning force's and the owner officer's "変更".
inline constexpr int32_t kItemEditForceButton = 4608;
inline constexpr int32_t kItemEditOfficerButton = 4609;
// The nested lists: their list codes and list kinds.
inline constexpr int32_t kItemEditForceListCode = 55;
inline constexpr int32_t kItemEditForceListKind = 43;
inline constexpr int32_t kItemEditOfficerListCode = 88;
inline constexpr int32_t kItemEditOfficerListKind = 78;
inline constexpr int32_t kItemEditOfficers = 1300;
// The kind of the imperial seal, which no officer may be given here.
inline constexpr int32_t kImperialSealKind = 22;

class CItemEdit final : public CEditorFrame {
public:
    explicit CItemEdit(CGameData& db);
    ~CItemEdit() override;

    // Copies the 300 treasures into the working copies and takes the owner arrays from them,
    // then the dialog's set-up.
    void Setup(const DialogCreateRecord& record) override;
    // The live treasure of the id becomes current (the id is kept also when it has none).
    void SelectItem(int32_t id);
    // The changed flag when the treasure left had changed; the new one's working record
    // becomes the snapshot and the embedded treasure's record.
    void BindWorkingRecord(int32_t id);
    // A new owning force (-1 none) of the selected treasure: the state, the owner officer and
    // the city follow it.
    void SetOwningForce(int32_t force);
    // A new owner officer (-1 none) of the selected treasure: the owning force, the state and
    // the city follow him.
    void SetOwnerOfficer(int32_t officer);
    void Apply() override;
    bool CurrentRecordChanged() const override;
    void Refresh() override;
    // The two "変更" buttons' nested lists.
    void ChooseOwningForce();
    void ChooseOwnerOfficer();

    void Open() override;
    void SetVisible(bool on) override;
    void OnEvent(const ViewNotification& n) override;
    void AttachSprites() override;
    bool DetachSprites() override;
    void ReleaseWidgets() override;
    void FillRows() override { FillRowsFromItems(); }
    std::unique_ptr<CRenderScrollSpriteDIBase> CreateRenderer() override;
    int32_t GetPageCount() const override { return 1; }

    // ---- reading ----------------------------------------------------------------------------
    CGameData& Db() const { return db_; }
    int32_t CurrentId() const { return currentId_; }
    const CItem* LiveItem() const { return live_; }
    const CItem& EditedItem() const { return item_; }
    const uint8_t* WorkingRecord(int32_t id) const { return work_.Record(id); }
    int32_t PendingForce(int32_t id) const;
    int32_t PendingOfficer(int32_t id) const;
    CVexorStrButton* ForceButton() const { return forceButton_.get(); }
    CVexorStrButton* OfficerButton() const { return officerButton_.get(); }
    // Panels: the title, then the owning force, owner officer, kind, effect, skill, value and
    // the description's caption.
    enum PanelIndex { kTitlePanel = 0, kForcePanel, kOfficerPanel, kKindPanel, kEffectPanel, kSkillPanel, kValuePanel,
                      kDescriptionPanel, kPanels };
    CParamView2* Panel(int32_t i) const { return panels_.At(i); }
    const std::string& TitleText() const { return title_; }
    const std::string& ForceText() const { return forceText_; }
    const std::string& OfficerText() const { return officerText_; }
    const std::string& Description() const { return description_; }
    bool PictureDrawn() const { return pictureDrawn_; }

protected:
    void BuildControls() override;

private:
    // The working copies and the owner arrays from the treasures of the game.
    void TakeCopies();
    void ShowValues();
    void DrawPicture();
    void ShowWidgets();
    int32_t RunOwnerList(std::vector<ListItem>& rows, int32_t code, int32_t kind);
    // Runs the owner list over the rows (`ids`: each row's id) and hands the chosen id to
    // `set` (the list's none row: -1; cancelled: nothing), then shows the editor again and
    // puts back the list context it was opened from.
    void ChooseOwner(std::vector<ListItem>& rows, const std::vector<int32_t>& ids, int32_t code, int32_t kind,
                     void (CItemEdit::*set)(int32_t));

    CGameData& db_;
    CEditorWorkingCopy work_;
    std::array<int32_t, kItemEditItems> forces_{};
    std::array<int32_t, kItemEditItems> officers_{};
    int32_t currentId_ = -1;
    CItem* live_ = nullptr;
    CItem item_;
    CDetailsPanelSet panels_;
    std::unique_ptr<CVexorStrButton> forceButton_, officerButton_;
    CImageSprite titlePlate_, picture_, descriptionPlate_;
    CFontSprite titleLabel_, descriptionLabel_;
    std::string title_, forceText_, officerText_, description_;
    bool pictureDrawn_ = false;
    bool built_ = false;
};

// Runs the editor on the treasure over the list's rows; answers the row current at the end and
// writes the back flag (left through the back button).
int32_t RunItemEdit(CGameData& db, ListSelectionContext* ctx, std::span<ListItem> rows, CView* parent, int32_t itemId,
                    bool styleFlag, int32_t* back);
// The list selection's editor of list kind 61 (the editor menu's "名品編集").
void InstallItemEditor();
void RemoveItemEditor();
