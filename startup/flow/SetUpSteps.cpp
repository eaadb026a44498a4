/*
 * Holds the table of functions that carry out the steps of the new-game set-up, and implements
 * some of those steps. The table starts with the defaults; SetSetUpStepRunners swaps in another
 * one and fills its empty slots. RunRulerChoice lists the valid forces and translates the selected
 * row back to a force number. The two Skip functions do no work beyond a single log line and
 * return a fixed result.
 */
#include "startup/flow/SetUpSteps.h"

#include <vector>

#include "data/GameData.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "frame/system/Log.h"
#include "lists/columns/PlanTables.h"
#include "rules/sorting/ColumnDescriptor.h"
#include "startup/flow/ConfigEditManager.h"
#include "startup/screens/ScenarioSelection.h"
#include "startup/screens/StartConfirmation.h"
#include "ui/ListContextHolder.h"
#include "ui/ListSelection.h"

namespace {


// The force list of the ruler choice: list kind 43 (forces) under screen code 55, display mode 2.
constexpr int kRulerListKind = 43;
constexpr int32_t kRulerScreenCode = 55;
constexpr int kRulerListDisplay = 2;
// The list opens first; its map switch leads to the region dialog with the ruler panel.
constexpr int kRulerStartView = 3;
// The user-made officers that may wait for a place.
constexpr uint32_t kFirstKeptMadeOfficer = 1150;
constexpr uint32_t kLastMadeOfficer = 1299;

// Built from function addresses alone, so it does not depend on other globals having been
// initialised first.
SetUpStepRunners g_runners = DefaultSetUpStepRunners();

template <class F>
void Fill(F& slot, F fallback) {
    if (!slot) slot = fallback;
}

}  // namespace

SetUpStepRunners DefaultSetUpStepRunners() {
    SetUpStepRunners r;
    r.chooseScenario = &RunScenarioSelection;
    r.placeNewOfficers = &SkipNewOfficerPlacement;
    r.countPlaceable = &CountUnplacedNewOfficers;
    r.chooseRuler = &RunRulerChoice;
    r.configure = &RunConfigurationDialog;
    r.confirm = &RunStartConfirmation;
    return r;
}

SetUpStepRunners& GetSetUpStepRunners() { return g_runners; }

// Returns the table that was in force, so a caller can restore it later by passing it back. Empty
// slots get the defaults, not the previous entries: a table with only chooseRuler set resets the
// other steps.
SetUpStepRunners SetSetUpStepRunners(const SetUpStepRunners& runners) {
    const SetUpStepRunners previous = g_runners;
    const SetUpStepRunners d = DefaultSetUpStepRunners();
    g_runners = runners;
    Fill(g_runners.chooseScenario, d.chooseScenario);
    Fill(g_runners.placeNewOfficers, d.placeNewOfficers);
    Fill(g_runners.countPlaceable, d.countPlaceable);
    Fill(g_runners.chooseRuler, d.chooseRuler);
    Fill(g_runners.configure, d.configure);
    Fill(g_runners.confirm, d.confirm);
    return previous;
}

int32_t RunRulerChoice() {
    CGameData& db = GetGameData();
    CForceElement& forces = db.GetForceElement();
    std::vector<ListItem> items;
    // Runs parallel to items, because invalid slots are skipped: with forces 0, 2 and 5 valid, row
    // 1 stands for force 2. Both vectors must grow together.
    std::vector<int32_t> ids;
    for (int32_t f = 0; f < kSetUpForceSlots; ++f) {
        const CForce* force = forces.GetForce(static_cast<uint32_t>(f));
        if (!force || !force->IsValid()) continue;
        ListItem item;
        item.record = force;
        InitListItem(item);
        items.push_back(item);
        ids.push_back(f);
    }
    // Leaves before the screen code is pushed, so nothing has to be undone. The result is the same
    // -1 as for a cancelled list.
    if (items.empty()) return -1;
    ListContextHolder& holder = GetListContextHolder();
    holder.PushCode(kRulerScreenCode);
    // The list shows the plans each force could carry out, whatever its points.
    RebuildForceHisakuTable(db, 1);
    ListSelectionRequest request;
    request.items = items;
    request.code = kRulerListKind;
    request.selectionMode = kSingleChoice;
    request.selectionLimit = 1;
    request.displayKind = kRulerListDisplay;
    request.startView = kRulerStartView;
    const int picked = RunListSelection(request);
    // Removed before the result is looked at, so cancelling and accepting both leave the holder
    // without this code.
    holder.RemoveCode(kRulerScreenCode);
    // Only the sign of picked matters; the chosen row is found through the selected flags below.
    if (picked < 0) return -1;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].selected) return ids[i];
    // Accepted with no row: not a force (the host resets the step).
    return kSetUpForceSlots;
}

// Counts the ids from 1150 to 1299, both ends included, that are valid, have savedFlag set, are
// not dead and whose location still equals that field's none value. An officer who already has a
// location is not counted.
int32_t CountUnplacedNewOfficers(CGameData& db) {
    CPersonElement& persons = db.GetPersonElement();
    int32_t n = 0;
    for (uint32_t id = kFirstKeptMadeOfficer; id <= kLastMadeOfficer; ++id) {
        const CPerson* p = persons.GetPerson(id);
        if (!p || !p->IsValid() || p->Get(PersonField::savedFlag) == 0 || p->IsDead()) continue;
        if (p->Get(PersonField::location) == FieldNoneValue(PersonField::location)) ++n;
    }
    return n;
}

// Answers 1 whichever way the step was entered. The static flag keeps the log to one line per run
// of the program, although going back and forth can call this many times.
int32_t SkipNewOfficerPlacement(bool) {
    static bool logged = false;
    if (!logged) {
        logged = true;
        GetErrLog().Write("the placement of user-made officers is not installed: they stay unplaced\n");
    }
    return 1;
}

// Ignores its argument, changes no setting and answers 7 each time, with the same log-once flag.
int32_t SkipSetUpConfiguration(int32_t) {
    static bool logged = false;
    if (!logged) {
        logged = true;
        GetErrLog().Write("the configuration dialog is not installed: the settings stay as they are\n");
    }
    return 7;
}
