/*
 * Makes and refreshes the value panels and gauges that stand above the special lists.
 * CSpecialViews owns them and hands them out by the order in which they were added; the Build
 * functions add them at offsets from the list's corner, and the Update functions later find them
 * again by index. The order of the AddPanel calls is therefore part of the contract between the
 * two. Budgets, spent amounts and options come from the shared list context, while records and
 * texts come from the game database and the rules.
 */
#include "lists/windows/special/SpecialPanels.h"

#include <algorithm>
#include <array>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/House.h"
#include "data/records/NetRecords.h"
#include "frame/text/FormatText.h"
#include "frame/text/SjisTexts.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/view/View.h"
#include "lists/columns/ForceColumns.h"
#include "lists/columns/ResultColumns.h"
#include "lists/windows/special/SpecialListRules.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/ForceQueries.h"
#include "ui/ListContextHolder.h"

// ---- the owner -------------------------------------------------------------------------

CParamView2* CSpecialViews::AddPanel(const SpecialPlace& place, VxPoint offset, int32_t width,
                                     const ValuePanelLayout& layout) {
    window_ = place.window;
    // Each panel lies one priority above the one before it, beginning one above the window. Failed
    // panels count too, as they keep their slot.
    const int32_t priority = place.priority + 1 + static_cast<int32_t>(panels_.size());
    auto panel = std::make_unique<CParamView2>();
    CParamView2* made = nullptr;
    if (place.window) {
        const VxPoint origin = place.window->GetAbsolutePosition();
        // The absolute list corner plus the offset, turned back into window coordinates: with the
        // window at (100, 50), the list at (120, 170) and an offset of (22, -110), the panel
        // stands at (42, 10).
        const VxRect rect{place.list.x + offset.x - origin.x, place.list.y + offset.y - origin.y, width, kPanelHeight};
        if (panel->Create(place.allocator, rect, 0, priority, layout, place.window)) made = panel.get();
    }
    // A failed panel leaves a null in its slot, so the panels after it keep the indexes the Update
    // functions use.
    panels_.push_back(made ? std::move(panel) : nullptr);
    return made;
}

// A gauge takes two priorities, its track and the fill above it, hence the step of 2: the first
// uses 40 and 41 above the window, the second 42 and 43.
CRecordGauge* CSpecialViews::AddGauge(const SpecialPlace& place, VxPoint offset, int32_t width) {
    auto gauge = std::make_unique<CRecordGauge>();
    CRecordGauge* made = nullptr;
    if (place.window) {
        const VxPoint origin = place.window->GetAbsolutePosition();
        // Above the panels, which the gauges lie on.
        const int32_t priority = place.priority + 40 + 2 * static_cast<int32_t>(gauges_.size());
        // Relative to the window, since CRecordGauge::Create adds the parent's absolute position
        // itself.
        const VxPoint at{place.list.x + offset.x - origin.x, place.list.y + offset.y - origin.y};
        if (gauge->Create(place.allocator, place.window, at, width, priority)) made = gauge.get();
    }
    gauges_.push_back(made ? std::move(gauge) : nullptr);
    return made;
}

void CSpecialViews::Attach() {
    // A panel that is already a child of the window is passed over, so repeated calls do not add
    // it twice.
    for (auto& p : panels_)
        if (p && window_ && p->Parent() != window_) window_->AddChild(p.get());
    for (auto& g : gauges_)
        if (g) g->Attach();
}

void CSpecialViews::Release() {
    for (auto& p : panels_) {
        if (!p) continue;
        // The panel is released, taken from its parent and forgotten by the display while it still
        // exists; clearing the vector afterwards frees it. In another order the parent or the
        // display could be left with a dangling pointer.
        p->Release();
        if (CView* parent = p->Parent()) parent->RemoveChild(p.get());
        // The display keeps no hover or capture on a panel that is freed.
        if (CVexorDisplayManager* d = GetDisplayManager()) d->ForgetView(p.get());
    }
    panels_.clear();
    for (auto& g : gauges_)
        if (g) g->Detach();
    gauges_.clear();
    // The lists are empty now, so a second Release, such as the destructor's after a close, finds
    // nothing to do.
    window_ = nullptr;
}

namespace speciallist {

namespace {

// Caption from x 10, `captionWidth` wide, left; the value after it to 10 short of the
// right edge, aligned as asked.
ValuePanelLayout CaptionAndValue(int32_t width, int32_t captionWidth, int32_t valueAlign = 1, int32_t flags = 0) {
    // For a width of 210 and a caption of 110 the value starts at 120 and is 80 wide, ending at
    // 200. A caption too wide for the panel gives a value width of 0, not a negative one.
    const int32_t valueX = 10 + captionWidth;
    return {10, captionWidth, 0, valueX, std::max(0, width - valueX - 10), valueAlign, flags};
}
ValuePanelLayout CaptionOnly(int32_t width) { return {10, width - 20, 0, 0, 0, 0, 0}; }
ValuePanelLayout ValueOnly(int32_t width) { return {0, 0, 0, 6, width - 12, 2, 0}; }

// The format has to take exactly two int32_t values, in the order a, b.
std::string Ratio(const char* format, int32_t a, int32_t b) { return FormatToString(format, a, b); }

CForce* ForceOf(CGameData& db, int32_t force) {
    // The range is checked on the signed number, so -1 for no force is refused before the cast.
    if (force < 0 || force >= static_cast<int32_t>(CForceElement::kCapacity)) return nullptr;
    CForce* f = db.GetForceElement().GetForce(static_cast<uint32_t>(force));
    return f && f->IsValid() ? f : nullptr;
}

const char* ForceColumnText(int32_t column, const CForce* force) {
    // A missing column or force gives an empty text, so callers need no check of their own.
    const ColumnDescriptor* d = GetForceColumn(column);
    return d && force ? ColumnText(d, force) : "";
}

constexpr int32_t kForceNameColumn = 0;
constexpr int32_t kForcePlanPointsColumn = 68;
constexpr int32_t kForceActivePlanColumn = 42;

}  // namespace

ResultSums BuildResultViews(CSpecialViews& views, const SpecialPlace& place, CGameData& db, int32_t district,
                            std::span<const ListItem> rows) {
    // A district outside 0 to 39, or one that is not valid, becomes null: the panels are still
    // made, but without the viceroy's caption and the active plan.
    const CDistrict* d = district >= 0 && district < 40 ? db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(district))
                                                        : nullptr;
    if (d && !d->IsValid()) d = nullptr;
    if (CParamView2* p = views.AddPanel(place, {22, -110}, 260, CaptionOnly(260))) {
        const char* viceroy = d ? d->GetViceroyName() : nullptr;
        if (viceroy) p->SetCaption(FormatToString(SJ("%s軍団の先月の成果"), viceroy).c_str());
    }
    if (CParamView2* p = views.AddPanel(place, {282, -110}, 270, CaptionAndValue(270, 100, 0))) {
        p->SetCaption(SJ("発動中秘策"));
        const CForce* f = d ? ForceOf(db, d->GetForceId()) : nullptr;
        // A force with no plan active leaves the value blank.
        if (f && !IsFieldNone(ForceField::activeHisaku, f->Get(ForceField::activeHisaku)))
            p->SetValueText(ForceColumnText(kForceActivePlanColumn, f));
    }
    ResultSums total;
    for (const ListItem& r : rows) {
        // The check has to come before the cast, as rows may hold records of another type, and
        // those add nothing to the sums.
        if (!IsDistrictResultTotalsRow(r.record)) continue;
        const auto* t = static_cast<const DistrictResultTotals*>(r.record);
        total.gold += t->gold;
        total.food += t->food;
        total.troops += t->troops;
        total.fame += t->fame;
    }
    if (CParamView2* p = views.AddPanel(place, {54, -76}, 570, CaptionAndValue(570, 50, 0))) {
        p->SetCaption(SJ("合計"));
        const std::array<int64_t, 4> sums{total.gold, total.food, total.troops, total.fame};
        std::array<ValuePanelExtraItem, 8> items{};
        for (int i = 0; i < 4; ++i) {
            // Even items are labels and odd ones their numbers, in pairs 125 apart. The third pair
            // has its label at 320 and its number from 360 to 440; the last number ends at 565,
            // inside the 570 of the panel.
            items[static_cast<std::size_t>(2 * i)] = {70 + 125 * i, 40, 0, 0};
            items[static_cast<std::size_t>(2 * i + 1)] = {110 + 125 * i, 80, 1, 0};
        }
        // The items are created before the loop below fills them by index.
        p->CreateExtraItems(items.data(), static_cast<int>(items.size()));
        const char* labels[4] = {SJ("金"), SJ("兵糧"), SJ("兵力"), SJ("名声")};
        for (int i = 0; i < 4; ++i) {
            p->SetExtraItemText(2 * i, labels[i]);
            // The panel takes 32-bit numbers, so larger sums are shown at the limit; the returned
            // totals are not clamped.
            p->SetExtraItemNumber(2 * i + 1, static_cast<int32_t>(std::clamp<int64_t>(sums[static_cast<std::size_t>(i)],
                                                                                      INT32_MIN, INT32_MAX)));
        }
    }
    return total;
}

void BuildFacilityViews(CSpecialViews& views, const SpecialPlace& place, CGameData& db, std::span<const ListItem> rows) {
    // The count panel must be added first and the budget panel second, because UpdateFacilityViews
    // writes to them as panels 0 and 1.
    if (CParamView2* p = views.AddPanel(place, {-41, -106}, 210, CaptionAndValue(210, 110))) p->SetCaption(SJ("選択施設数"));
    if (CParamView2* p = views.AddPanel(place, {169, -106}, 300, CaptionAndValue(300, 90, 1, kPanelTwoValues)))
        p->SetCaption(SJ("軍団金"));
    // The first row's facility stands for the whole list when the force is looked up. An empty
    // list or a missing record passes -1, which leaves both level texts empty.
    const CHouse* first = !rows.empty() ? static_cast<const CHouse*>(rows.front().record) : nullptr;
    const FacilityLevelTexts texts = MakeFacilityLevelTexts(db, first ? first->GetForceId() : -1);
    if (CParamView2* p = views.AddPanel(place, {-41, -76}, 470, CaptionAndValue(470, 135, 0))) {
        p->SetCaption(SJ("技法所Lv合計"));
        p->SetValueText(texts.institutes.c_str());
    }
    if (CParamView2* p = views.AddPanel(place, {419, -76}, 370, CaptionAndValue(370, 135, 0))) {
        p->SetCaption(SJ("計略府Lv合計"));
        p->SetValueText(texts.offices.c_str());
    }
    // Fills the count and budget panels at once, without waiting for a selection change.
    UpdateFacilityViews(views, rows);
}

FacilityLevelTexts MakeFacilityLevelTexts(CGameData& db, int32_t force) {
    FacilityLevelTexts t;
    if (!ForceOf(db, force)) return t;
    const int32_t institutes = ForceSumInstituteLevels(db, force);
    t.institutes = InstituteLevelText(institutes, GetLevelForPoints(institutes), GetPointsToNextLevel(institutes),
                                      GetAdjustParamValue(kInstituteThresholdParam));
    const int32_t offices = SumFacilityLevelsKind4(db, force);
    // The text is coloured once the recovery reaches cap and base together: a cap of 50 and a base
    // of 10 would colour it from 60 on.
    const int32_t limit = GetAdjustParamValue(kRecoveryCapParam) + GetAdjustParamValue(kRecoveryBaseParam);
    t.offices = StrategyOfficeText(offices, ComputeScaledBonus(offices), limit);
    return t;
}

FacilityBudgetState UpdateFacilityViews(CSpecialViews& views, std::span<const ListItem> rows) {
    ListContextHolder& holder = GetListContextHolder();
    const int32_t spent = SumSelectedCosts(rows);
    // The context is told the spent sum on each update, whether or not the panels exist.
    holder.SetSpent(spent);
    FacilityBudgetState st;
    st.budget = holder.GetBudget();
    st.left = st.budget - spent;
    // Nothing left already warns: a budget of 500 with 200 and 300 selected leaves 0. The card
    // cost below differs, as it warns only once the budget is exceeded.
    st.warning = st.left <= 0;
    st.rows = static_cast<int32_t>(rows.size());
    st.selected = static_cast<int32_t>(std::count_if(rows.begin(), rows.end(), [](const ListItem& r) { return r.selected != 0; }));
    if (CParamView2* p = views.Panel(1)) {
        // The style is set both ways, so the warning goes away when rows are cleared again.
        p->SetItemStyle(CParamView2::kSecondValue, st.warning ? CSpecialViews::kWarningStyle : 0);
        p->SetTwoNumbers(st.budget, st.left);
    }
    if (CParamView2* p = views.Panel(0)) p->SetValueText(Ratio("%3d/%3d", st.selected, st.rows).c_str());
    return st;
}

int32_t CardCostUsed(std::span<const ListItem> rows) {
    ListContextHolder& holder = GetListContextHolder();
    // With a nonzero option the cost is taken from the context and the selected rows are not added
    // up.
    if (holder.GetCardListOption() != 0) return holder.GetSpent();
    int64_t used = 0;
    for (const ListItem& r : rows)
        if (r.selected && r.record) used += static_cast<const CNetUserCard*>(r.record)->GetCost();
    return static_cast<int32_t>(std::min<int64_t>(used, INT32_MAX));
}

void BuildCardCostViews(CSpecialViews& views, const SpecialPlace& place, std::span<const ListItem> rows) {
    // An option of -1 means no cost panel, and the first refresh is skipped with it.
    if (GetListContextHolder().GetCardListOption() == -1) return;
    // Set against the list's right edge: a list 700 wide puts the panel at 520 to 700.
    if (CParamView2* p = views.AddPanel(place, {place.listWidth - 180, -76}, 180, CaptionAndValue(180, 80)))
        p->SetCaption(SJ("総コスト"));
    UpdateCardCostViews(views, rows);
}

CardCostState UpdateCardCostViews(CSpecialViews& views, std::span<const ListItem> rows) {
    CardCostState st;
    st.used = CardCostUsed(rows);
    st.budget = GetListContextHolder().GetBudget();
    // A cost equal to the budget is still within it: 20 of 20 gives no warning, 21 of 20 does.
    st.warning = st.budget < st.used;
    if (CParamView2* p = views.Panel(0)) {
        p->SetItemStyle(CParamView2::kValue, st.warning ? CSpecialViews::kWarningStyle : 0);
        p->SetValueText(Ratio("%d/%d", st.used, st.budget).c_str());
    }
    return st;
}

void BuildPlanRecordViews(CSpecialViews& views, const SpecialPlace& place, CGameData& db, bool systemValues) {
    const RecordCounts plans = CountPlanRecords(db);
    const int32_t cap = GetAdjustParamValue(kActivationCapParam);
    // With a cap of 0 the count is not limited, and GaugeFill then leaves its gauge empty.
    const int32_t count = PlanActivationCount(db, systemValues, cap);
    if (CParamView2* p = views.AddPanel(place, {12, -112}, 120, CaptionOnly(120))) p->SetCaption(SJ("発動済種類"));
    if (CParamView2* p = views.AddPanel(place, {272, -112}, 80, ValueOnly(80)))
        p->SetValueText(Ratio("%d/%d", plans.achieved, plans.total).c_str());
    if (CParamView2* p = views.AddPanel(place, {372, -112}, 140, CaptionOnly(140)))
        p->SetCaption(systemValues ? SJ("最高発動回数") : SJ("現在発動回数"));
    if (CParamView2* p = views.AddPanel(place, {692, -112}, 80, ValueOnly(80)))
        p->SetValueText(Ratio("%d/%d", count, cap).c_str());
    // The gauges fill the gaps between caption and value: the first caption ends at 132, the gauge
    // runs from 137 to 267 and the value starts at 272. The width is given twice, to the gauge and
    // to GaugeFill, and both must match for a complete record to fill the track.
    if (CRecordGauge* g = views.AddGauge(place, {137, -102}, 130)) g->SetFill(GaugeFill(130, plans.achieved, plans.total));
    if (CRecordGauge* g = views.AddGauge(place, {517, -102}, 170)) g->SetFill(GaugeFill(170, count, cap));
}

void BuildOfficerRecordViews(CSpecialViews& views, const SpecialPlace& place, CGameData& db) {
    // Counted over the database, not over the rows listed, and only once, when the window is
    // built.
    const RecordCounts officers = CountOfficerRecords(db);
    if (CParamView2* p = views.AddPanel(place, {12, -112}, 180, CaptionAndValue(180, 80))) {
        p->SetCaption(SJ("達成度"));
        p->SetValueText(Ratio("%3d/%3d", officers.achieved, officers.total).c_str());
    }
    if (CRecordGauge* g = views.AddGauge(place, {202, -102}, 400))
        g->SetFill(GaugeFill(400, officers.achieved, officers.total));
}

void BuildActivationViews(CSpecialViews& views, const SpecialPlace& place, CGameData& db, int32_t force) {
    CParamView2* p = views.AddPanel(place, {133, -112}, 260, CaptionAndValue(260, 170));
    const CForce* f = ForceOf(db, force);
    // The panel is made before the force is checked, so an unknown force shows an empty panel.
    if (!p || !f) return;
    p->SetCaption(FormatToString(SJ("%s　秘策Ｐ"), ForceColumnText(kForceNameColumn, f)).c_str());
    p->SetValueText(ForceColumnText(kForcePlanPointsColumn, f));
}

}  // namespace speciallist
