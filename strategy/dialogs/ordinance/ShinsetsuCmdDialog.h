// The district dialog, both modes: a new district made of cities of the ruler's district
// (mode 1), and the management of the force's other districts (mode 0). The player picks
// the cities (or the district) in the list behind the list buttons, sets the conquest and
// transport policies with their targets, ticks the 13 kinds of work the district may do
// by itself and splits the gold and food with the ruler's district on two sliders.
// While the dialog runs the new district stands staged in a free slot and the managed
// districts carry their changes; one staging guard puts every record back however the
// dialog ends, and the runner then applies the decision with ApplyNewDistrict or
// ApplyDistrictManagement.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "graphics/resources/ImageSet.h"
#include "strategy/commands/DistrictStaging.h"
#include "strategy/dialogs/city/CityDialogParts.h"
#include "ui/inputs/NumericInput.h"
#include "ui/inputs/SliderView.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/widgets/controls/Buttons.h"

inline constexpr int32_t kShinsetsuDialogWidth = 1024;
inline constexpr int32_t kShinsetsuDialogHeight = 418;
inline constexpr int32_t kShinsetsuNewScreen = 23;
inline constexpr int32_t kShinsetsuManageScreen = 24;
inline constexpr int32_t kShinsetsuNewHelp = 235;
inline constexpr int32_t kShinsetsuManageHelp = 495;

class CShinsetsuCmdDialog final : public CCityCmdDialog {
public:
    enum Mode { kManage = 0, kNew = 1 };
    enum Radio { kAnyConquest = 0, kNamedConquest, kNoConquest, kSubjugation, kAnyTransport, kNamedTransport, kNoTransport, kRadios };
    static constexpr int32_t kCheckboxes = 13;
    // The 30 panel rows: the city or district (0), the two policies (1, 2), the headings of
    // the work and the making permissions (3, 4) and their captions (5-10, 11-17), the
    // supplies' heading (18), columns (19 ruler's, 20 the district's) and rows (21 gold,
    // 22 food), the heading of the district's values (23) and the six values (24-29).
    enum Row : int32_t {
        kRowSubject = 0, kRowConquest, kRowTransport, kRowWorkHeading, kRowMakingHeading, kRowFirstPermission,
        kRowSupplies = 18, kRowRulerColumn, kRowDistrictColumn, kRowGold, kRowFood, kRowValuesHeading, kRowFirstValue,
        kPanelRows = 30
    };

    struct Decision {
        int32_t mode = kNew;
        NewDistrictDecision created;
        DistrictManagementDecision managed;
    };

    CShinsetsuCmdDialog(CGameData& db, int32_t mode) : CCityCmdDialog(db), mode_(mode) {}
    ~CShinsetsuCmdDialog() override;

    // The force, its ruler's district, the amounts and the candidates (cities, or the
    // delegated districts with the first chosen).
    void SetUp(int32_t force);
    Decision GetDecision() const { return decision_; }
    // Puts every staged record back (the runner calls it on every way out).
    void EndStaging();

    void Open() override;
    void OnEvent(const ViewNotification& n) override;
    void OnDecide() override;
    void OnCancel() override;
    void DestroyStandardButtons() override;

    // What the list's answer does, for the gallery and the benchmarks: the new district
    // takes exactly these candidate cities (others are left out).
    void ChooseCities(std::span<const int32_t> cities);
    // What a slider step does: the district's gold (0) or food (1) becomes the value
    // within the slider's range, the ruler's district keeps the rest.
    void SetShare(int32_t slider, int64_t value);
    // What a typed amount does: input 0 ruler's gold, 1 district gold, 2 ruler's food,
    // 3 district food becomes the value (within 0..10,000,000 and the total), its
    // partner the rest.
    void SetTypedAmount(int32_t input, int64_t value);

    // Inspection.
    int32_t Mode() const { return mode_; }  // kNew or kManage
    int32_t StagedDistrict() const { return staged_; }
    int32_t CurrentDistrict() const { return current_; }
    const DistrictSettings& Settings() const { return settings_; }
    const std::vector<int32_t>& ChosenCities() const { return chosen_; }
    const std::vector<int32_t>& Candidates() const { return candidates_; }
    int32_t RulerGold() const { return rulerGold_; }
    int32_t RulerFood() const { return rulerFood_; }
    int32_t DistrictGold() const { return districtGold_; }
    int32_t DistrictFood() const { return districtFood_; }
    CVexorNarButton& ListButton() { return listButton_; }
    CVexorNarButton& MapButton() { return mapButton_; }
    CVexorStrNarButton& RadioButton(int32_t i) { return radios_[static_cast<std::size_t>(i)]; }
    CVexorNarButton& Checkbox(int32_t i) { return checks_[static_cast<std::size_t>(i)]; }
    CSliderView& Slider(int32_t i) { return sliders_[static_cast<std::size_t>(i)]; }
    CAbacusInput& Input(int32_t i) { return inputs_[static_cast<std::size_t>(i)]; }
    // Panel row i (0-29).
    const CParamView2& Panel(int32_t i) const { return panels_[static_cast<std::size_t>(i)]; }
    // The district's value i (0-5): rows 24-29.
    const CParamView2& ValuePanel(int32_t i) const { return panels_[static_cast<std::size_t>(kRowFirstValue + i)]; }
    std::string DecideNarration() const;

protected:
    void BuildControls() override;
    void OnSelectionChanged() override;

private:
    // The candidates in the list (or on the regional map): the new district's cities or
    // the district to manage.
    void ChooseCitiesOrDistrict(bool onMap);
    void ChooseTarget(bool conquest);
    void SwitchDistrict(int32_t district);
    void BuildTargetLists();
    void UpdateEnabledStates();
    void UpdateSliders();
    void FillValues();
    void WriteAmounts();
    void DrawFace();
    // The list and map buttons' narrations: what they choose, or why there is nothing.
    void SetChooserNarrations();
    std::vector<int32_t> TargetSourceCities() const;

    int32_t mode_ = kNew;
    int32_t force_ = -1;
    int32_t rulerDistrict_ = -1;
    int32_t current_ = -1;
    int32_t staged_ = -1;
    DistrictSettings settings_;
    int32_t rulerGold_ = 0, rulerFood_ = 0, districtGold_ = 0, districtFood_ = 0;
    int64_t goldTotal_ = 0, foodTotal_ = 0;
    std::vector<int32_t> candidates_;  // cities (new) or delegated districts (management)
    std::vector<int32_t> chosen_;      // the chosen cities (new)
    std::array<int32_t, 40> former_{};
    std::vector<int32_t> conquestTargets_, transportTargets_;
    std::unique_ptr<CDistrictStagingGuard> guard_;
    Decision decision_;

    CVexorNarButton listButton_;
    CVexorNarButton mapButton_;
    std::array<CVexorStrNarButton, kRadios> radios_{};
    // The permission checkboxes: the check pictures 820 (open), 821 (ticked), 822 (not
    // available), each beside its caption row.
    std::array<CVexorNarButton, kCheckboxes> checks_{};
    std::array<CSliderView, 2> sliders_{};
    // Typed amounts: ruler's gold, district gold, ruler's food, district food.
    std::array<CAbacusInput, 4> inputs_{};
    std::array<CParamView2, kPanelRows> panels_{};
    CImageSprite face_;
    int32_t faceOf_ = -1;
    bool faceDrawn_ = false;
    CImageSprite label_;
    CImageSetHold sets_;
    bool built_ = false;
};

// Column descriptor i of the district column set (the list windows' callback).
const ColumnDescriptor* GetDistrictColumn(int32_t column);
// The district columns the dialog's value panels show, in panel order.
inline constexpr std::array<int32_t, 6> kDistrictValueColumns = {5, 27, 24, 12, 15, 7};

// Mode 1 (new district) and mode 0 (management) over the force; the decision is applied
// after the dialog has closed and every staged record is back. Returns the result word.
int32_t RunShinsetsuCmdDialog(CGameData& db, zngl::IMemoryAllocator* viewAllocator, zngl::IMemoryAllocator* spriteAllocator,
                              int32_t force);
int32_t RunShinsetsuCmdDialog2(CGameData& db, zngl::IMemoryAllocator* viewAllocator, zngl::IMemoryAllocator* spriteAllocator,
                               int32_t force);
