// The extra views of the special list windows: value panels above the list that sum or
// count what is selected, and record gauges. CSpecialViews owns them (panel i one
// priority above the window's, i + 1); the builders below make and fill each window's
// set, placed relative to the list rectangle's top-left corner, and the updaters
// recompute what a selection change alters. Every panel is 36 pixels high. A panel or
// gauge that cannot be made is left out and the others still show; a missing district,
// force or plan leaves its value empty.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "graphics/surface/Geometry.h"
#include "lists/windows/special/RecordGauge.h"
#include "rules/sorting/ColumnDescriptor.h"
#include "ui/inputs/ValuePanel.h"

class CGameData;
class CView;
namespace zngl {
class IMemoryAllocator;
}

// Where a window's extra views go: under the window, beside its list.
struct SpecialPlace {
    CView* window = nullptr;
    zngl::IMemoryAllocator* allocator = nullptr;
    VxPoint list{};  // the list rectangle's top-left corner (root coordinates)
    int32_t listWidth = 0;
    int32_t priority = 0;  // the window's
};

class CSpecialViews {
public:
    static constexpr int32_t kPanelHeight = 36;
    static constexpr int kWarningStyle = 3;

    CSpecialViews() = default;
    ~CSpecialViews() { Release(); }
    CSpecialViews(const CSpecialViews&) = delete;
    CSpecialViews& operator=(const CSpecialViews&) = delete;

    // A panel at the offset from the list's corner, `width` wide; null when it cannot be
    // made (it is then left out, and its index stays empty).
    CParamView2* AddPanel(const SpecialPlace& place, VxPoint offset, int32_t width, const ValuePanelLayout& layout);
    CRecordGauge* AddGauge(const SpecialPlace& place, VxPoint offset, int32_t width);

    // Null for a panel or gauge that was left out or does not exist.
    CParamView2* Panel(std::size_t i) const { return i < panels_.size() ? panels_[i].get() : nullptr; }
    CRecordGauge* Gauge(std::size_t i) const { return i < gauges_.size() ? gauges_[i].get() : nullptr; }
    std::size_t PanelSlots() const { return panels_.size(); }
    std::size_t GaugeSlots() const { return gauges_.size(); }

    // Puts the panels (into the view tree) and the gauges back into the sprite screen.
    void Attach();
    // Closes every panel, takes it out of the view tree and frees it; takes the gauges out
    // of the sprite screen and frees them.
    void Release();

private:
    std::vector<std::unique_ptr<CParamView2>> panels_;
    std::vector<std::unique_ptr<CRecordGauge>> gauges_;
    CView* window_ = nullptr;
};

namespace speciallist {

// ---- the month's results of one district (no page tabs) ----
// Panels: 0 the viceroy's caption, 1 the plan in force, 2 the sums of gold, food, troops
// and fame over the rows.
// The sums panel 2 shows (rows that are no city totals add nothing).
struct ResultSums {
    int64_t gold = 0, food = 0, troops = 0, fame = 0;
};
ResultSums BuildResultViews(CSpecialViews& views, const SpecialPlace& place, CGameData& db, int32_t district,
                            std::span<const ListItem> rows);

// ---- facilities within a budget ----
// Panels: 0 rows selected of the rows, 1 the budget and what is left (marked at 0 or
// less), 2 the technique institutes' levels, 3 the strategy offices' levels, for the
// force of the first row's facility.
void BuildFacilityViews(CSpecialViews& views, const SpecialPlace& place, CGameData& db, std::span<const ListItem> rows);
// What panels 0 and 1 show.
struct FacilityBudgetState {
    int32_t selected = 0, rows = 0;
    int32_t budget = 0, left = 0;
    bool warning = false;  // nothing left
};
// Panels 1 and 0 again; the spent amount goes to the running context.
FacilityBudgetState UpdateFacilityViews(CSpecialViews& views, std::span<const ListItem> rows);
// The texts of panels 2 and 3 for a force (empty for a force that does not exist).
struct FacilityLevelTexts {
    std::string institutes, offices;
};
FacilityLevelTexts MakeFacilityLevelTexts(CGameData& db, int32_t force);

// ---- online officer cards within a cost limit ----
// The cost panel, only when the running context's card option is not -1.
void BuildCardCostViews(CSpecialViews& views, const SpecialPlace& place, std::span<const ListItem> rows);
// The amount used: the context's spent amount with a non-zero option, else the selected
// rows' costs.
int32_t CardCostUsed(std::span<const ListItem> rows);
struct CardCostState {
    int32_t used = 0, budget = 0;
    bool warning = false;  // the budget is below the amount used
};
CardCostState UpdateCardCostViews(CSpecialViews& views, std::span<const ListItem> rows);

// ---- the encyclopedia's records ----
// Panels: 0 "activated kinds", 1 activated/total, 2 the best or current activation count's
// caption, 3 count/cap; gauges 0 (130 wide) and 1 (170 wide).
void BuildPlanRecordViews(CSpecialViews& views, const SpecialPlace& place, CGameData& db, bool systemValues);
// Panel 0 "達成度" with achieved/total, gauge 0 (400 wide).
void BuildOfficerRecordViews(CSpecialViews& views, const SpecialPlace& place, CGameData& db);

// ---- secret plans a force can activate ----
// Panel 0: the force's name and plan points; empty without such a force.
void BuildActivationViews(CSpecialViews& views, const SpecialPlace& place, CGameData& db, int32_t force);

// The balance parameters the panels read.
inline constexpr int32_t kInstituteThresholdParam = 502;
inline constexpr int32_t kRecoveryBaseParam = 703, kRecoveryCapParam = 705;
inline constexpr int32_t kActivationCapParam = 428;

}  // namespace speciallist
