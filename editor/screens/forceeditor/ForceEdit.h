// CForceEdit, the in-game editor of the 40 forces: the forces of the list that opened it on
// the left, two pages on the right ("基本": the force's numbers with a "変更" button that
// opens the value dialog of base fame, secret-plan points and the impression of the
// player's force; "技法": 18 technique tiles whose level buttons set the technique's level).
// Every change goes into the editor's copies of the forces' main and state records; the
// apply button writes all 40 forces back at once.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "data/records/Force.h"
#include "details/TechnologyView.h"
#include "editor/screens/cityeditor/EditValueDialogs.h"
#include "editor/screens/editorframe/EditorFrame.h"
#include "ui/details/PanelWidgets.h"

class CDIMinimapView;
class CForceEdit;
class CGameData;

inline constexpr int32_t kForceEditScreenId = 140;
inline constexpr int32_t kForceEditListKind = 43;
inline constexpr int32_t kForceEditPages = 2;
inline constexpr int32_t kForceEditForces = 40;
inline constexpr int32_t kForceEditTiles = 18;
// Control ids from the editor's id base: the "変更" button and the technique tiles
// (base + 4864 + tile); a tile's level buttons count from its own id + 5120.
inline constexpr int32_t kForceEditChangeButton = 5120;
inline constexpr int32_t kForceEditTileId = 4864;
inline constexpr int32_t kForceEditLevelId = 5120;
// The value limits the editor keeps.
inline constexpr int32_t kForceBaseFameMax = 9999;
inline constexpr int32_t kForcePlanPointsMax = 2000;
inline constexpr int32_t kForceImpressionMax = 100;
inline constexpr int32_t kForceTechniqueLevelMax = 5;

// A technique's level of the force record: 0 or less stores 0, more than 4 stores 5.
void SetForceTechniqueLevel(CForce& force, int32_t technique, int32_t level);
// The level a click on level button `button` (0-4) asks for: the button's level, or 0 when
// the force has exactly that level already; never above the reachable levels.
int32_t ForceLevelAfterClick(int32_t button, int32_t level, int32_t reachable);

// The value dialog of the "変更" button: base fame, secret-plan points and the impression
// of the player's force, with the fame before and after the edited base fame.
class CForceEditForceDlg final : public CEditValueDlg {
public:
    CForceEditForceDlg(CGameData& db, CForce& force);
    // The three values from the force; the impression row is 0 and disabled without a
    // player's force or for the player's own force.
    void Load();
    // The decided values into the force (clamped); the impression only when it is enabled.
    void Store() const;
    bool ImpressionEnabled() const { return impressionEnabled_; }
    // The fame now and with the edited base fame, and the mark between them (2: rises,
    // 1: falls, 0: equal).
    int32_t FameBefore() const { return fameBefore_; }
    int32_t FameAfter() const { return fameAfter_; }
    int32_t FameMark() const { return fameMark_; }
    CParamView2* FamePanel() const { return fame_.get(); }

    void OnEvent(const ViewNotification& n) override;
    void SetVisible(bool on) override;
    void DestroyStandardButtons() override;

protected:
    void BuildControls() override;

private:
    void UpdateFame();

    CGameData& db_;
    CForce& force_;
    int32_t player_ = -1;
    bool impressionEnabled_ = false;
    int32_t fameBefore_ = 0, fameAfter_ = 0, fameMark_ = 0;
    std::unique_ptr<CParamView2> fame_;
    std::unique_ptr<CParamView2> note_;
};

// One tile of the "技法" page: the technique's frame, name and level pips; a click on pip i
// is level button i.
class CForceEditTechView final : public CDITechnologyView {
public:
    void SetEditor(CForceEdit* editor) { editor_ = editor; }
    // Binds the tile: shown when both are given, hidden otherwise.
    void Bind(const CTechnology* technique, CForce* force);
    int32_t TechniqueId() const { return techniqueId_; }
    // The level button under a point of the screen (-1 none).
    int32_t ButtonAt(VxPoint p) const;
    // The screen point at the middle of level button i.
    VxPoint ButtonCentre(int32_t i) const;
    void OnLButtonUp(VxPoint p) override;

private:
    CForceEdit* editor_ = nullptr;
    CForce* force_ = nullptr;
    int32_t techniqueId_ = -1;
};

class CForceEdit final : public CEditorFrame {
public:
    explicit CForceEdit(CGameData& db);
    ~CForceEdit() override;

    // Copies the 40 forces' main and state records into the working copies, then the
    // dialog's set-up.
    void Setup(const DialogCreateRecord& record) override;
    // The live force of the id becomes current (the id is kept also when it has none).
    void SelectForce(int32_t id);
    // The changed flag when the force left had changed; the new force's working records
    // become the snapshot and the embedded force's records.
    void BindWorkingRecord(int32_t id);
    void Apply() override;
    bool CurrentRecordChanged() const override;
    // The shown values, the tiles, then the apply button.
    void Refresh() override;
    // The "変更" button's dialog over the embedded force.
    void RunForceValueDialog();
    // A tile's level button: the level stored in the working copy, then the refresh.
    void ClickLevel(int32_t tile, int32_t button);

    void Open() override;
    void SetVisible(bool on) override;
    void OnEvent(const ViewNotification& n) override;
    void AttachSprites() override;
    bool DetachSprites() override;
    void ReleaseWidgets() override;
    void FillRows() override { FillRowsFromItems(); }
    std::unique_ptr<CRenderScrollSpriteDIBase> CreateRenderer() override;
    int32_t GetPageCount() const override { return kForceEditPages; }
    void CreatePageSurface() override;
    void SetPageVisibility() override;

    // ---- reading ----------------------------------------------------------------------------
    CGameData& Db() const { return db_; }
    int32_t CurrentId() const { return currentId_; }
    const CForce* LiveForce() const { return live_; }
    CForce& EditedForce() { return force_; }
    const uint8_t* WorkingRecord(int32_t id) const { return work_.Record(id); }
    const uint8_t* WorkingState(int32_t id) const { return state_.Record(id); }
    CVexorStrButton* ChangeButton() const { return change_.get(); }
    CForceEditTechView* Tile(int32_t i) const {
        return i >= 0 && i < kForceEditTiles ? tiles_[static_cast<size_t>(i)].get() : nullptr;
    }
    // Panels: the title, the basic page's ten, the technique page's three headings.
    enum PanelIndex { kTitlePanel = 0, kFirstBasicPanel = 1, kPlanPanel = 2, kBaseFamePanel = 8, kFirstHeading = 11 };
    int32_t PanelCount() const { return panels_.Count(); }
    CParamView2* Panel(int32_t i) const { return panels_.At(i); }
    const std::string& TitleText() const { return title_; }
    const std::array<std::string, 2>& PlanTexts() const { return planTexts_; }
    // The colour multiplier of the force's colour tile, and the tile and portrait sprites.
    uint32_t ColourMultiplier() const { return colour_; }
    const CImageSprite& ColourTile() const { return colourTile_; }
    const CImageSprite& Portrait() const { return portrait_; }

protected:
    void BuildControls() override;
    void HidePageWidgets() override;
    void DrawPageInto(int32_t page, int32_t x) override;

private:
    void ShowValues();
    void BindTiles();

    CGameData& db_;
    CEditorWorkingCopy work_;
    CEditorWorkingCopy state_;
    int32_t currentId_ = -1;
    CForce* live_ = nullptr;
    CForce force_;
    CDetailsPanelSet panels_;
    std::unique_ptr<CVexorStrButton> change_;
    std::unique_ptr<CDIMinimapView> minimap_;
    std::array<std::unique_ptr<CForceEditTechView>, kForceEditTiles> tiles_;
    CImageSprite portrait_, colourTile_, colourFrame_;
    uint32_t colour_ = 0x40404040u;
    std::string title_;
    std::array<std::string, 2> planTexts_;
    bool built_ = false;
};

// Runs the editor on the force over the list's rows; answers the row current at the end and
// writes the back flag (left through the back button).
int32_t RunForceEdit(CGameData& db, ListSelectionContext* ctx, std::span<ListItem> rows, CView* parent, int32_t forceId,
                     bool styleFlag, int32_t* back);
// The list selection's editor of list kind 43 (the editor menu's "勢力編集").
void InstallForceEditor();
void RemoveForceEditor();
