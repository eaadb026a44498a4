/*
 * Runs the tactics list behind the title's edit menu and opens the tactics editor from its rows.
 * RunTacticsEditMenu loads scenario 0 and calls RunTacticsEditList, which builds the edit data,
 * applies it to the game and hands the sorted rows to RunListSelection. OpenTacticsEditor and
 * ScenarioRecordOf are reached through function pointers that carry no manager, so they find it in
 * g_running, which is filled only while the list runs. InstallTacticsEditor and
 * RemoveTacticsEditor hook both entries in and out as a pair.
 */
#include "editor/screens/tactics/TacticsEditMenu.h"

#include "data/GameData.h"
#include "data/records/Military.h"
#include "editor/TacticsEdit.h"
#include "editor/screens/editorframe/EditorListRunner.h"
#include "editor/screens/tactics/TacticsEdit.h"
#include "frame/GameFlow.h"
#include "lists/columns/MilitaryColumns.h"
#include "lists/selection/ListSelectionContext.h"
#include "lists/selection/ListSelectionEngine.h"
#include "lists/selection/ListViews.h"
#include "rules/sorting/ObjectSort.h"
#include "startup/flow/TitleMenus.h"
#include "ui/ListContextHolder.h"

namespace {

struct RunningList {
    CGameData* db = nullptr;
    CTacticsEditManager* manager = nullptr;
};
RunningList g_running;

// The tactic list's "編集" column compares with the scenario values while the list runs.
const uint8_t* ScenarioRecordOf(int32_t id) {
    return g_running.manager ? g_running.manager->GetScenarioRecord(id) : nullptr;
}

int32_t OpenTacticsEditor(const CTactics& t, const ListDetailsArgs& a, int32_t* back) {
    // Outside a running list there is no stored database, so the program's own game data is used,
    // with a null manager.
    CGameData& db = g_running.db ? *g_running.db : GetGameData();
    return RunTacticsEdit(db, g_running.manager, a.ctx, a.rows, a.owner, t.Get(TacticsField::id), back);
}
CEditorListRunner<CTactics> g_runner{&OpenTacticsEditor};
EditorRunnerRegistration g_registration{kTacticsListKind, &g_runner};
void (*g_previousEntry)() = nullptr;
bool g_installed = false;

}  // namespace

CTacticsEditManager* RunningTacticsEditManager() { return g_running.manager; }

std::vector<ListItem> TacticsEditListItems(CGameData& db) {
    std::vector<ListItem> items;
    for (uint32_t id = 0; id < static_cast<uint32_t>(kEditTacticCount); ++id) {
        CTactics* t = db.GetTacticsElement().GetTactics(id);
        if (!t || !t->IsValid() || t->Get(TacticsField::commandCost) <= 0) continue;
        ListItem item;
        InitListItem(item);
        item.record = t;
        items.push_back(item);
    }
    SortListByCallback(items, kTacticsNumberColumn, &GetTacticColumn, true);
    return items;
}

int32_t RunTacticsEditList(CGameData& db) {
    CTacticsEditManager manager;
    // Leaves before the game data, g_running or the list context has been touched.
    if (!manager.Create(db)) return -1;
    // Without a file the edited records equal the scenario's, and nothing changes.
    LoadEditTacticsData(manager);
    manager.ApplyAllToGame(db);

    static ListSelectionContext ctx;
    // The context is static and outlives the call, so each run resets it before setting its own
    // flags.
    ResetListContext(ctx);
    ctx.editorList = true;
    ctx.editDataMode = true;
    std::vector<ListItem> items = TacticsEditListItems(db);

    // The manager is local to this call, so the earlier state and record source are put back
    // before it is released.
    const RunningList before = g_running;
    g_running = {&db, &manager};
    const TacticBaseRecordSource previousSource = SetTacticBaseRecordSource(&ScenarioRecordOf);
    ListContextHolder& holder = GetListContextHolder();
    holder.PushCode(kTacticsListCode);
    ListSelectionArgs a;
    a.ctx = &ctx;
    a.code = kTacticsListKind;
    a.items = items;
    a.selectionMode = 0;
    a.selectionLimit = 1;
    a.displayKind = kDisplayOpensEditor;
    a.pageTable = TacticEditorViews();
    a.priority = kTacticsListPriority;
    const int32_t r = RunListSelection(a);
    holder.RemoveCode(kTacticsListCode);
    SetTacticBaseRecordSource(previousSource);
    g_running = before;

    // Saving has to come before Release, while the manager still holds the edited records.
    if (ctx.changed) SaveEditTacticsData(manager);
    manager.Release();
    return r;
}

void RunTacticsEditMenu() {
    LoadScenario(0);
    RunTacticsEditList(GetGameData());
}

void InstallTacticsEditor() {
    if (g_installed) return;
    g_registration.Install();
    TitleMenuSeams& seams = GetTitleMenuSeams();
    g_previousEntry = seams.editors[kEditTactics];
    seams.editors[kEditTactics] = &RunTacticsEditMenu;
    g_installed = true;
}

void RemoveTacticsEditor() {
    if (!g_installed) return;
    g_registration.Remove();
    TitleMenuSeams& seams = GetTitleMenuSeams();
    // The earlier entry is put back only if the slot still holds this menu, so a later replacement
    // is kept.
    if (seams.editors[kEditTactics] == &RunTacticsEditMenu) seams.editors[kEditTactics] = g_previousEntry;
    g_previousEntry = nullptr;
    g_installed = false;
}
