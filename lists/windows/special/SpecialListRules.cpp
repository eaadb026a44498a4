/*
 * Holds the selection rules, counts and texts behind the special list windows, as functions that
 * keep no state of their own. The selection rules take the rows as they stand and judge one
 * candidate against those already selected, so the answer changes with the selection and has to be
 * asked for again after it. The record counts read the game database and the system record, and
 * GaugeFill turns such a count into a width in pixels.
 */
#include "lists/windows/special/SpecialListRules.h"

#include <algorithm>
#include <array>

#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/RuleTables.h"
#include "data/records/CityTech.h"
#include "data/records/House.h"
#include "data/records/Person.h"
#include "frame/Game.h"
#include "frame/text/FormatText.h"
#include "frame/text/SjisTexts.h"

namespace speciallist {

namespace {

// Calls f(index, item) for every row but `row`.
template <typename F>
void ForOtherRows(std::span<const ListItem> rows, std::size_t row, F&& f) {
    // Leaving the candidate out lets a row that is already selected be judged without counting
    // against itself.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (i != row) f(rows[i]);
}


}  // namespace

int32_t FacilityCost(const void* record) {
    const auto* house = static_cast<const CHouse*>(record);
    if (!house || house->IsEmpty()) return -1;
    // What the district pays to raise the facility a level (none at the top level).
    return house->GetUpgradeCost();
}

int32_t SumSelectedCosts(std::span<const ListItem> rows) {
    // Summed in 64 bits and capped on return, so that large costs cannot wrap. A cost of -1 is
    // raised to 0, or it would lower the sum.
    int64_t sum = 0;
    for (const ListItem& r : rows)
        if (r.selected) sum += std::max(FacilityCost(r.record), 0);
    return static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
}

bool FacilityFitsBudget(std::span<const ListItem> rows, std::size_t row, int32_t budget) {
    if (row >= rows.size()) return false;
    const auto* house = static_cast<const CHouse*>(rows[row].record);
    if (!house || house->IsEmpty()) return false;
    // With a budget of 1000 and selected rows costing 300 and 500, 200 is left: a facility costing
    // 200 fits, one costing 201 does not. The candidate's own cost is in the sum if it is already
    // selected, which is why the drawer checks for a selected row first.
    const int64_t left = int64_t{budget} - SumSelectedCosts(rows);
    return left >= FacilityCost(house);
}

int32_t TechnologyKind(const void* record) {
    const auto* tech = static_cast<const CCityTech*>(record);
    return tech ? tech->Get(CityTechField::category) : -1;
}

bool CityTechAllowed(std::span<const ListItem> rows, std::size_t row) {
    if (row >= rows.size() || !rows[row].record) return false;
    // Other kinds pass at once, whatever else is selected and even if another row has no record.
    if (TechnologyKind(rows[row].record) != kSingleTechnologyKind) return true;
    bool allowed = true;
    ForOtherRows(rows, row, [&](const ListItem& other) {
        if (!other.record) allowed = false;
        else if (other.selected && TechnologyKind(other.record) == kSingleTechnologyKind) allowed = false;
    });
    return allowed;
}

int32_t PlanGroup(const void* record) {
    const auto* plan = static_cast<const CHisaku*>(record);
    return plan ? plan->Get(HisakuField::hisakuCategory) : -1;
}

bool EditorPlanAllowed(std::span<const ListItem> rows, std::size_t row) {
    if (row >= rows.size() || !rows[row].record) return false;
    // Counts the other selected plans by group. Unselected rows and rows without a record give -1,
    // which the range test keeps out of the array.
    std::array<int32_t, 4> perGroup{};
    ForOtherRows(rows, row, [&](const ListItem& other) {
        const int32_t g = other.selected ? PlanGroup(other.record) : -1;
        if (g >= 0 && g < 4) ++perGroup[static_cast<std::size_t>(g)];
    });
    const int32_t group = PlanGroup(rows[row].record);
    if (group == 2 || group == 3) return perGroup[static_cast<std::size_t>(group)] < kPlansPerGroup;
    // Groups 0 and 1 draw on one allowance: two selected plans of group 0 and one of group 1 make
    // three, so a further plan of either is refused.
    if (group == 0 || group == 1) return perGroup[0] + perGroup[1] < kPlansPerGroup;
    return true;
}

int32_t GaugeFill(int32_t full, int32_t share, int32_t whole) {
    // The test of the whole also keeps the division below from dividing by 0.
    if (full <= 0 || whole <= 0 || share <= 0) return 0;
    // Widened before multiplying, and rounded down: 20 of 60 on a gauge 130 wide gives 2600 / 60 =
    // 43.
    const int64_t w = int64_t{full} * share / whole;
    return static_cast<int32_t>(std::min<int64_t>(w, full));
}

RecordCounts CountPlanRecords(CGameData& db) {
    RecordCounts c;
    for (int32_t id = 0; id < kCountedPlans; ++id) {
        const CHisaku* plan = db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(id));
        if (!plan || !plan->IsValid() || plan->Get(HisakuField::hisakuCategory) == kUncountedPlanGroup) continue;
        ++c.total;
        // Tested only after the plan has entered the total, so achieved never exceeds total.
        if (GetSystemPlanValue(id) >= 1) ++c.achieved;
    }
    return c;
}

int32_t PlanActivationCount(CGameData& db, bool systemValues, int32_t cap) {
    const int32_t count = systemValues ? GetSystemBestPlanCount() : db.GetProgress(ProgressField::hisakuUseTotal);
    return cap > 0 ? std::min(count, cap) : count;
}

RecordCounts CountOfficerRecords(CGameData& db) {
    RecordCounts c;
    const auto count = [&](int32_t first, int32_t last) {
        for (int32_t id = first; id <= last; ++id) {
            // The gap lies inside the first range and takes out 36 ids, so at most 864 + 50 = 914
            // officers can count.
            if (id >= 750 && id <= 785) continue;  // the story's stand-ins, never in the records
            const CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(id));
            if (!p || !p->IsValid()) continue;
            ++c.total;
            if (IsPersonRevealed(id)) ++c.achieved;
        }
    };
    count(0, 899);
    count(1300, 1349);
    return c;
}

std::string InstituteLevelText(int32_t levels, int32_t shortening, int32_t toNext, int32_t threshold) {
    // Only the printed figure stops at 99; the threshold below is compared with the real sum.
    const int32_t shown = std::min(levels, 99);
    if (levels >= threshold)
        return FormatToString(SJ("\x1b[41x%2d\x1b[0x(研究短縮\x1b[41x%d\x1b[0x)  短縮増加まで -"), shown, shortening);
    return FormatToString(SJ("%2d(研究短縮%d)  短縮増加まで%2d"), shown, shortening, toNext);
}

std::string StrategyOfficeText(int32_t levels, int32_t recovery, int32_t limit) {
    const int32_t shown = std::min(levels, 99);
    // The recovery alone chooses the colour here, not the levels, and a recovery equal to the
    // limit is already coloured.
    if (recovery < limit) return FormatToString(SJ("%2d (秘策Ｐ回復%4d)"), shown, recovery);
    return FormatToString(SJ("\x1b[41x%2d\x1b[0x (秘策Ｐ回復\x1b[41x%4d\x1b[0x)"), shown, recovery);
}

}  // namespace speciallist
