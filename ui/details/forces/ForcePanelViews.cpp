/*
 * Connects two list codes to the panels that show a force or a foreign force, by registering a
 * stateless runner for each. A runner casts the list's record, opens the panel and translates its
 * action and cancel flag into a ListDetailsOutcome. Install saves the runners it displaces and
 * Remove puts them back, both guarded by one installed flag.
 */
#include "ui/details/forces/ForcePanelViews.h"

#include <array>

#include "data/records/Force.h"
#include "lists/ListReferences.h"
#include "lists/selection/ListViews.h"
#include "ui/details/forces/DetailsInfoForce.h"
#include "ui/details/forces/DetailsInfoForeignerForce.h"

namespace {

ListDetailsOutcome NoPanel(const ListDetailsArgs& a) {
    ListDetailsOutcome none;
    none.shownRow = a.row;
    return none;
}

class CForceDetailsRunner final : public IListDetailsRunner {
public:
    ListDetailsOutcome Run(const ListDetailsArgs& a) override {
        const auto* force = static_cast<const CForce*>(a.record);
        if (!force) return NoPanel(a);
        ListDetailsOutcome o;
        // The techniques view takes neither variable, so in mode 1 the outcome reports no action
        // and not closed for good.
        int32_t action = kDetailsNoAction, cancelled = 0;
        if (a.detailsMode == 1) {
            o.shownRow = OpenForceTechniques(a.viewAllocator, a.rows, a.owner, force->GetId(), a.option != 0, &force->Db());
        } else {
            o.shownRow = OpenForceDetails(a.viewAllocator, a.rows, a.owner, force->GetId(), &action, &cancelled,
                                          a.option != 0, &force->Db());
        }
        o.exitChoice = action;
        o.closedForGood = cancelled != 0;
        return o;
    }
};

class CForeignerDetailsRunner final : public IListDetailsRunner {
public:
    ListDetailsOutcome Run(const ListDetailsArgs& a) override {
        const auto* force = static_cast<const CForeignerForce*>(a.record);
        if (!force) return NoPanel(a);
        ListDetailsOutcome o;
        int32_t action = kDetailsNoAction, cancelled = 0;
        o.shownRow = OpenForeignerForceDetails(a.viewAllocator, a.rows, a.owner, force->GetId(), &action, &cancelled,
                                               a.option != 0, a.detailsMode == 1, &ListDatabase());
        o.exitChoice = action;
        o.closedForGood = cancelled != 0;
        return o;
    }
};

CForceDetailsRunner g_forceRunner;
CForeignerDetailsRunner g_foreignerRunner;

// Codes and runners are paired by index in the arrays here: 43 goes with the CForce runner and 186
// with the CForeignerForce one. The runners cast the record unchecked, so a swapped pair would
// read the wrong type.
constexpr int32_t kForceCodes[] = {43, 186};
const std::array<IListDetailsRunner*, std::size(kForceCodes)> kForceRunners{&g_forceRunner, &g_foreignerRunner};
std::array<IListDetailsRunner*, std::size(kForceCodes)> g_previousRunners{};
bool g_forcePanelsInstalled = false;

}  // namespace

std::span<const int32_t> ForcePanelCodes() { return kForceCodes; }

void InstallForcePanels() {
    // A second install would save our own runners as the previous ones, and Remove could then not
    // bring the earlier ones back.
    if (g_forcePanelsInstalled) return;
    for (std::size_t i = 0; i < kForceRunners.size(); ++i)
        g_previousRunners[i] = RegisterDetailsRunner(kForceCodes[i], kForceRunners[i]);
    g_forcePanelsInstalled = true;
}

void RemoveForcePanels() {
    if (!g_forcePanelsInstalled) return;
    for (std::size_t i = 0; i < kForceRunners.size(); ++i) {
        // Registering returns the runner that was in place, so it is taken out first and compared
        // afterwards.
        IListDetailsRunner* current = RegisterDetailsRunner(kForceCodes[i], g_previousRunners[i]);
        if (current != kForceRunners[i]) RegisterDetailsRunner(kForceCodes[i], current);  // someone else's stays
        g_previousRunners[i] = nullptr;
    }
    g_forcePanelsInstalled = false;
}
