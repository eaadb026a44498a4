// CTacticsEdit, the editor of the battle tactics' numbers: the tactics of the title's
// tactics list on the left, three pages of sliders on the right. The editor works on its
// own copy of every tactic; a slider writes the current tactic's copy at once, the apply
// button copies every tactic changed so far into the tactics edit data and the live
// tactics, and the two reset buttons take one tactic or all back to the scenario's values.
// Only magnitudes change: which effects a tactic has, and whether each raises or lowers
// its value, stay as the scenario made them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "editor/screens/editorframe/EditorFrame.h"
#include "ui/details/PanelWidgets.h"

class CGameData;
class CMarkerView;
class CSliderView;
class CTactics;
class CTacticsEditManager;
struct FieldSpec;

inline constexpr int32_t kTacticsEditScreenId = 160;
inline constexpr int32_t kTacticsEditHelpTopic = 305;
inline constexpr int32_t kTacticsEditPages = 3;
inline constexpr int32_t kTacticsEditSliders = 14;
inline constexpr int32_t kTacticsEditTactics = 255;
inline constexpr size_t kTacticsNameBytes = 10;
// The line under the third page's sliders (client coordinates).
inline constexpr VxRect kTacticsPageLineRect{232, 139 + 38 * 3 + 12, 758, 8};

// What a slider edits and how. The stored value is the slider's value times `mul`,
// divided by `div` (toward zero), with the sign of the field's present value when
// `sign` is set, then clamped; the slider shows the magnitude the other way round.
// A factor slider takes its range and position from the live tactic.
enum class TacticSliderRule : int32_t { Always, Radius, NonZero, Factor };
struct TacticSliderRow {
    int32_t page;
    int32_t index;  // in its page
    uint32_t minimum, maximum, step;
    const FieldSpec* field;
    const FieldSpec* second;  // a second field written alike (the two radii), or null
    int32_t mul, div;
    bool sign;
    int32_t lo, hi;
    TacticSliderRule rule;
    const char* raiseLabel;  // the label of a strengthening tactic (of every tactic without
    const char* lowerLabel;  // a weakening label)
};
std::span<const TacticSliderRow> TacticSliderRows();
// The slider's control id: (1000 + page) << 16, sub-index its index in the page.
uint32_t TacticSliderId(int32_t page, int32_t index);
inline constexpr uint32_t kTacticMarkerId = (1003u << 16) + 257u;

// The value a slider position stores for a tactic whose field holds `current` now.
int32_t TacticSliderStoredValue(const TacticSliderRow& row, uint32_t slider, int32_t current);
// The slider position that shows a stored value.
uint32_t TacticSliderPosition(const TacticSliderRow& row, int32_t stored);
// Whether the live tactic has the slider's effect.
bool TacticSliderApplies(const TacticSliderRow& row, const uint8_t* live);
// The panel's value text for a stored value ("" when the slider does not apply).
std::string TacticSliderValueText(const TacticSliderRow& row, int32_t stored);
// The effect of a tactic: 1 strengthening, -1 weakening, 0 neither.
int32_t TacticEffectDirection(const uint8_t* record);
// The marker's glyph and text for a tactic ('\0' and "" when none is shown).
struct TacticMarker {
    char glyph = 0;
    const char* text = "";
};
TacticMarker TacticMarkerOf(const uint8_t* record);

class CRenderTactics final : public CRenderScrollSpriteDIBase {
public:
    void DrawRow(CImageSprite& sprite, const DetailsRowState& row) override;
    void DrawEmptyRow(CImageSprite& sprite) override { PrepareRow(sprite, true); }
};

class CTacticsEdit final : public CEditorFrame {
public:
    // The editor over the database's tactics; apply and reset work on the manager (null:
    // none, apply changes nothing).
    CTacticsEdit(CGameData& db, CTacticsEditManager* manager);
    ~CTacticsEdit() override;

    // Copies the 256 tactic records into the working copy, then the dialog's set-up.
    void Setup(const DialogCreateRecord& record) override;
    // The live tactic of the id becomes current (the index also when it does not exist).
    void SelectTactic(int32_t id);
    // Snapshots the working record of the id; the changed flag when the tactic left had changed.
    void BindWorkingRecord(int32_t id);
    // One tactic (or every one for -1) back to the scenario's values, in the manager and
    // in the working copy.
    void ResetTactics(int32_t id);
    void ApplyChanges();
    void Apply() override { ApplyChanges(); }
    bool CurrentRecordChanged() const override { return work_.DiffersFromSnapshot(); }

    void Open() override;
    void SetVisible(bool on) override;
    void OnEvent(const ViewNotification& n) override;
    void AttachSprites() override;
    bool DetachSprites() override;
    void ReleaseWidgets() override;
    void FillRows() override { FillRowsFromItems(); }
    std::unique_ptr<CRenderScrollSpriteDIBase> CreateRenderer() override;
    int32_t GetPageCount() const override { return kTacticsEditPages; }
    // The slide between two pages: the pages' value panels drawn side by side into the page
    // surface while their widgets are hidden; the sliders come back when it ends.
    void CreatePageSurface() override;
    // Shows the views of the current page only.
    void SetPageVisibility() override;
    // Texts and marker, then the sliders, then the page.
    void RefreshAll();

    // ---- reading ----------------------------------------------------------------------------
    int32_t CurrentId() const { return currentId_; }
    const CTactics* LiveTactic() const { return live_; }
    const uint8_t* WorkingRecord(int32_t id) const { return work_.Record(id); }
    bool Modified(int32_t id) const {
        return id >= 0 && id < kTacticsEditTactics && modified_[static_cast<size_t>(id)] != 0;
    }
    CSliderView* Slider(int32_t i) const {
        return i >= 0 && i < kTacticsEditSliders ? sliders_[static_cast<size_t>(i)].get() : nullptr;
    }
    bool SliderApplies(int32_t i) const {
        return i >= 0 && i < kTacticsEditSliders && applies_[static_cast<size_t>(i)];
    }
    // The value panel beside slider i, and the three fixed panels.
    enum FixedPanel { kTitlePanel = 0, kEffectPanel, kTacticPanel, kFixedPanels };
    CParamView2* SliderPanel(int32_t i) const { return panels_.At(kFixedPanels + i); }
    CParamView2* FixedPanelAt(int32_t i) const { return panels_.At(i); }
    const CMarkerView* Marker() const { return marker_.get(); }
    const std::string& MarkerText() const { return markerText_; }
    const CImageSprite& PagePicture() const { return picture_; }

protected:
    void BuildControls() override;
    void HidePageWidgets() override;
    void DrawPageInto(int32_t page, int32_t x) override;

private:
    void RefreshTexts();
    void RefreshSliders();
    void UpdateResetButtons();
    void OnSlider(int32_t i);
    const uint8_t* ScenarioRecord(int32_t id) const;

    CGameData& db_;
    CTacticsEditManager* manager_;
    CEditorWorkingCopy work_;
    int32_t currentId_ = -1;
    CTactics* live_ = nullptr;
    std::array<int32_t, kTacticsEditTactics> modified_{};
    CDetailsPanelSet panels_;
    std::array<std::unique_ptr<CSliderView>, kTacticsEditSliders> sliders_;
    std::array<bool, kTacticsEditSliders> applies_{};
    std::unique_ptr<CMarkerView> marker_;
    std::string markerText_;
    CImageSprite picture_;
    bool slidersBuilt_ = false;
    // Set while the editor places its sliders: their notifications then change nothing.
    bool placingSliders_ = false;
};

// Runs the editor on the tactic over the list's rows; answers the row current at the end
// and writes the back flag (left through the back button).
int32_t RunTacticsEdit(CGameData& db, CTacticsEditManager* manager, ListSelectionContext* ctx, std::span<ListItem> rows,
                       CView* parent, int32_t tacticId, int32_t* back);
