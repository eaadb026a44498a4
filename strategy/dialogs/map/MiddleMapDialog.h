// CMiddleMapDialog: the modal dialog that shows the land as the regional map widget with an
// information panel beside it. One dialog serves the thirteen map modes: picking forces,
// districts, cities or foreign tribes on the map instead of in a list, previewing and
// targeting secret plans, showing the running plans, the city conditions, a force's
// relations, and picking a city in a negotiation. The organisation dialog and the city
// technology map dialog derive from it.
//
// Callers fill a MiddleMapRequest (typed: the items are records, the colours stand in
// tables of their own) and call RunMiddleMapDialog; the widget writes the choice into the
// caller's items and the run answers 1 (decided or picked) or 0 (cancelled). The dialog
// changes no game record.
//
// The information page, the legend, the plan card and the officer panel are drawn by the
// page operations (BuildPage ... ShowAdvisorComment), kept in a file of their own.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "strategy/dialogs/StrategyBaseCmdDialog.h"
#include "strategy/screen/MiddleMapWidget.h"
#include "ui/widgets/controls/GroupButton.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CGameData;
class CParamView2;
class CVexorStrButton;

// Priorities the callers hand in.
inline constexpr int32_t kMapDialogInfoPriority = 0x80000;    // modes 2, 7, 8
inline constexpr int32_t kMapDialogPlanPriority = 0x50100;    // modes 6, 9, 12
inline constexpr int32_t kMapDialogOrganisePriority = 0x50001;

// Screen codes the callers push around the dialog.
inline constexpr int32_t kMapRelationsCode = 27;
inline constexpr int32_t kMapRunningPlansCode = 25;
inline constexpr int32_t kMapConditionsCode = 135;
inline constexpr int32_t kMapPlanTargetCode = 12;
// The context code the dialog sets while mode 7 shows a force's plan (the plan id is the object).
inline constexpr int32_t kMapPlanContextCode = 58;

// Control ids.
inline constexpr int32_t kMapOptionButtonBase = 0x800000;  // + option 0-3
inline constexpr int32_t kMapReturnButtonId = 0x804040;

// The dialog rectangle on the 1024 x 576 design and the map inside it.
inline constexpr VxRect kMapDialogRect{0, 79, 1024, 422};
inline constexpr VxRect kMapDialogMapRect{233, 85, 656, 410};  // design coordinates
inline constexpr VxRect kMapReturnButtonRect{918, 376, 64, 36};  // in the dialog
// The return button's looks: the list button skin, whose picture says it leads to the list.
inline constexpr int32_t kMapReturnButtonSkin = 832;

// Messages the dialog asks.
inline constexpr int32_t kMapConfirmOwnPlanMessage = 10518;    // mode 6 decide, tag 0 the plan
inline constexpr int32_t kMapConfirmNegotiationCity = 11386;  // mode 12 decide, tag 0 the city

struct MiddleMapRequest {
    CView* spriteOwner = nullptr;
    // x, y, w, h and the parent are the dialog's to fill; the priority is the dialog's
    // window priority.
    MiddleMapSetup setup{};
    // The previewed plan (mode 6: 10518's tag), -1 none.
    int32_t plan = -1;
    // The game the map reads (null: the program's).
    CGameData* db = nullptr;
};
// The defaults callers start from: mode -1, no items, minimum and maximum -1, auto-decide
// kind 5, no origin city.
MiddleMapRequest DefaultMiddleMapRequest();

// Runs the dialog modally; 1 decided or picked, 0 cancelled (or a request the dialog
// cannot show: a mode outside 0-12). A null owner or sprite owner is the root view.
int32_t RunMiddleMapDialog(CView* owner, const MiddleMapRequest& request,
                           zngl::IMemoryAllocator* allocator = nullptr);

// The city conditions of mode 8's options (0 good harvest, 1 plague, 2 locusts, 3 flood).
bool CityHasCondition(CGameData& db, int32_t city, int32_t condition);
// The colours of a chosen condition option (0-3): 0x401E2939 for a good harvest under
// option 0, 0x40301810 for conditions 1-3 under their option, transparent otherwise.
MiddleMapCityTints ConditionTints(CGameData& db, int32_t option);
// Mode 7's tables: per city the area of its holder's running plan (or, for a city whose
// holder runs none, the cover of every plan-running force); `cover` gets the latter.
void BuildRunningPlanTables(CGameData& db, MiddleMapAreaTints& areas, MiddleMapCityTints& cover);

class CMiddleMapDialog : public CStrategyBaseCmdDialog2 {
public:
    explicit CMiddleMapDialog(CGameData& db);
    ~CMiddleMapDialog() override;

    // The request's words (the dialog keeps its own copies).
    void SetRequest(const MiddleMapRequest& request);

    void Open() override;
    void OnEvent(const ViewNotification& n) override;
    void SetVisible(bool on) override;
    void AttachSprites() override;
    bool DetachSprites() override;
    void CreateStandardButtons() override;
    void DestroyStandardButtons() override;
    void OnDecide() override;
    void OnCancel() override;
    void OnKeyDown(int32_t key, uint32_t modifiers) override;

    // ---- what the runner, the callers and the tests read ----------------------------
    CMiddleMap& Map() { return map_; }
    const CMiddleMap& Map() const { return map_; }
    int32_t Mode() const { return setup_.mode; }
    int32_t OptionIndex() const { return optionIndex_; }
    int32_t FocusCity() const { return focusCity_; }
    const MiddleMapCityTints& CityTints() const { return cityTints_; }
    CVexorStrButton* OptionButton(int32_t i) const;
    int32_t OptionCount() const { return optionCount_; }
    CVexorNarButton* ReturnButton() const { return returnButton_; }
    bool OptionsVisible() const;
    int32_t PlanCardId() const { return planCardId_; }
    const CImageSprite& PlanCard() const { return planCard_; }
    // The legend's picture layer: the frame and the rows' colour marks (no surface without a
    // legend).
    const CImageSprite& LegendImage() const { return legendImage_; }
    // The page's caption panel (modes 2, 6 and 9 build it; null otherwise).
    const CParamView2* CaptionPanel() const { return caption_.get(); }
    // The colour chip of plan row i (0-6) of the plan list page.
    const CImageSprite& PlanChip(int32_t i) const { return chips_[static_cast<std::size_t>(i)]; }
    CGameData& Db() const { return db_; }
    const MiddleMapAreaTints& AreaTints() const { return *areaTints_; }

protected:
    void OnSelectionChanged() override;
    // Mode 7: the option (0 plan list, 1 force plans).
    void SelectOption(int32_t option);
    // Mode 7 with the force option: the plan of the force holding the city (-1: every
    // plan-running force's cities).
    void ShowForcePlan(int32_t city);
    // Mode 8: the condition option k (0-3).
    void ChooseCondition(int32_t option);
    // Mode 3: option k shows its panel group.
    void ChooseCityOption(int32_t option);
    void BuildOptions(const char* const* captions, const int32_t* skins, int32_t count, int32_t frameWidth);

    // ---- the information page, legend, plan card and officer panel -------------------
    virtual void BuildPage();
    virtual void BuildLegend();
    virtual void FreePage();
    virtual void FreeLegend();
    // Fills the page for the focus city (-1 none).
    virtual void RefreshPage(int32_t focusCity);
    virtual void CreatePlanCard();
    virtual void RefreshPlanCard();
    virtual void ReleasePlanCard();
    virtual void CreateOfficerPanel();
    virtual void ReleaseOfficerPanel();
    virtual void ShowAdvisorComment();
    // Mode 7's pages: the plan list (option 0) and the force plans (option 1).
    virtual void BuildPlanListPage();
    virtual void BuildForcePlanPage();
    // Mode 3: the panels of an option group shown or hidden (index 6 basic, 7 military).
    virtual void ShowCityPanels(int32_t optionIndex);
    // The legend and the card shown with the force option only.
    virtual void ShowLegend(bool on);

    CGameData& db_;
    MiddleMapSetup setup_{};
    int32_t plan_ = -1;
    CMiddleMap map_;
    CGroupButton options_;
    bool optionsBuilt_ = false;
    std::array<CVexorStrButton*, 4> optionButtons_{};
    int32_t optionCount_ = 0;
    CImageSprite optionFrame_;
    int32_t optionIndex_ = -1;
    CVexorNarButton* returnButton_ = nullptr;
    int32_t focusCity_ = -1;
    MiddleMapCityTints cityTints_{};
    // Mode 7's area tables: the request's, or the dialog's own.
    MiddleMapAreaTints ownAreas_{};
    const MiddleMapAreaTints* areaTints_ = &ownAreas_;
    bool mapBuilt_ = false;
    bool mapContextSet_ = false;

    // The page's controls (filled by the page operations).
    std::unique_ptr<CParamView2> caption_;
    std::vector<std::unique_ptr<CParamView2>> values_;
    std::array<CImageSprite, 4> pageImages_;
    std::array<CImageSprite, 7> chips_;  // the plan rows' colour chips
    CImageSprite legendImage_;
    CFontSprite legendText_;
    std::unique_ptr<CParamView2> legendTitle_;
    CImageSprite planCard_;
    int32_t planCardId_ = -1;
    CImageSprite officerImage_;
    CFontSprite officerText_;
};

// The runner's set-up of a dialog (the creation record, the request, the standard buttons by
// the auto-decide kind and the list context's depth); the runner then runs it modally.
void SetUpMiddleMapDialog(CMiddleMapDialog& dialog, const MiddleMapRequest& request,
                          zngl::IMemoryAllocator* allocator = nullptr);

// ---- the list selection's map views and the information window's seam ----------------

// Each over the caller's items (records of forces, districts or cities): builds the 40
// entries by record id, runs the dialog in mode 0, 1 or 3 and copies both flags back. -1
// cancelled, 0 for no items, else the first selected caller item, the count when none is.
struct MapViewCall {
    CView* owner = nullptr;
    std::span<ListItem> items;
    int32_t minimum = -1;
    int32_t maximum = -1;
    int32_t autoDecide = 5;
    int32_t priority = 0;
    CView* spriteOwner = nullptr;
    zngl::IMemoryAllocator* allocator = nullptr;
    CGameData* db = nullptr;
};
int32_t ShowForcesOnMap(const MapViewCall& call);
int32_t ShowDistrictsOnMap(const MapViewCall& call);
int32_t ShowCitiesOnMap(const MapViewCall& call);
// Mode 11 over the six foreign tribes' records.
int32_t ShowTribesOnMap(const MapViewCall& call);

// Mode 2 over 40 force items (the player's force selected by the caller): -1 cancelled,
// else the first selected item, 40 when none is.
int32_t PickForceOnRelationMap(CView* owner, std::span<ListItem, kMiddleMapCities> items, CView* spriteOwner,
                               zngl::IMemoryAllocator* allocator = nullptr, CGameData* db = nullptr);
// The information window's relation map: pushes code 27, runs PickForceOnRelationMap,
// removes the code.
int32_t ChooseForceOnMap(CView* owner, std::span<ListItem, kMiddleMapCities> items, CView* spriteOwner,
                         zngl::IMemoryAllocator* allocator = nullptr, CGameData* db = nullptr);
// The negotiation's city choice: mode 12 over 40 city items, decided after question 11386.
// -1 cancelled, else the chosen city, 40 when none is.
int32_t PickNegotiationCityOnMap(CView* owner, std::span<ListItem, kMiddleMapCities> items, CView* spriteOwner,
                                 zngl::IMemoryAllocator* allocator = nullptr, CGameData* db = nullptr);
// The information window's condition map: mode 8 under code 135 with the city marked.
int32_t ShowCityConditionsOnMap(CView* owner, int32_t city, zngl::IMemoryAllocator* allocator = nullptr,
                                CGameData* db = nullptr);

// Registers the map views of list codes 28, 35, 43, 120, 186, 188 and 190 (and takes them
// out again); the program installs them at start.
void InstallMiddleMapViews();
void RemoveMiddleMapViews();
