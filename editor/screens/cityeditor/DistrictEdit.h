// CDistrictEdit, the in-game editor of the 40 districts' gold and food: the districts of the
// list that opened it on the left, one page "基本" on the right with the district's numbers
// and a "変更" button that opens the gold-and-food dialog over the district's working copy.
// The apply button writes all 40 working copies into the game at once.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "data/records/District.h"
#include "editor/screens/editorframe/EditorFrame.h"
#include "ui/details/PanelWidgets.h"

class CDIMinimapView;
class CGameData;

inline constexpr int32_t kDistrictEditScreenId = 141;
inline constexpr int32_t kDistrictEditListKind = 35;
inline constexpr int32_t kDistrictEditDistricts = 40;
inline constexpr int32_t kDistrictEditChangeButton = 5120;

class CDistrictEdit final : public CEditorFrame {
public:
    explicit CDistrictEdit(CGameData& db);
    ~CDistrictEdit() override;

    // Copies the 40 district records into the working copy, then the dialog's set-up.
    void Setup(const DialogCreateRecord& record) override;
    // The live district of the id becomes current (the id is kept also when it has none).
    void SelectDistrict(int32_t id);
    void BindWorkingRecord(int32_t id);
    void Apply() override;
    bool CurrentRecordChanged() const override { return work_.DiffersFromSnapshot(); }
    void Refresh() override;
    // The gold-and-food dialog over the current district's working copy.
    void EditDistrict();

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
    int32_t CurrentId() const { return currentId_; }
    const CDistrict* LiveDistrict() const { return live_; }
    const CDistrict& EditedDistrict() const { return district_; }
    const uint8_t* WorkingRecord(int32_t id) const { return work_.Record(id); }
    CVexorStrButton* ChangeButton() const { return change_.get(); }
    CParamView2* Panel(int32_t i) const { return panels_.At(i); }
    int32_t PanelCount() const { return panels_.Count(); }
    uint32_t ForceTint() const { return tint_; }
    bool HasPortrait() const { return hasPortrait_; }

protected:
    void BuildControls() override;

private:
    void ShowValues();
    void ShowWidgets();
    // The embedded district's cities: every city whose district is this one.
    void RebuildCityList();

    CGameData& db_;
    CEditorWorkingCopy work_;
    int32_t currentId_ = -1;
    CDistrict* live_ = nullptr;
    CDistrict district_;
    CDetailsPanelSet panels_;
    std::unique_ptr<CVexorStrButton> change_;
    std::unique_ptr<CDIMinimapView> minimap_;
    CImageSprite colour_, portrait_;
    bool hasPortrait_ = false;
    uint32_t tint_ = 0;
    bool built_ = false;
};

// Runs the editor on the district over the list's rows; answers the row current at the end
// and writes the back flag.
int32_t RunDistrictEdit(CGameData& db, ListSelectionContext* ctx, std::span<ListItem> rows, CView* parent,
                        int32_t districtId, bool editData, int32_t* back);
// The list selection's editor of list kind 35 (the editor menu's "軍団編集").
void InstallDistrictEditor();
void RemoveDistrictEditor();
