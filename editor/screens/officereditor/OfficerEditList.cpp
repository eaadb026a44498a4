/*
 * Runs officer editing from the title menu, from the scenario load to the written file. The edit
 * table is built from the scenario, overlaid with the saved file and applied to the game data
 * before any row is gathered, so the list shows and sorts by edited values. While the list runs,
 * the editors it opens reach that table through one shared current pointer. Installing puts an
 * entry into a title menu slot and keeps the former one for removal.
 */
#include "editor/screens/officereditor/OfficerEditList.h"

#include "data/GameData.h"
#include "data/records/Person.h"
#include "editor/EditPersonData.h"
#include "editor/OfficerFiles.h"
#include "editor/TacticsEdit.h"
#include "editor/screens/officereditor/PersonEdit.h"
#include "frame/GameFlow.h"
#include "lists/columns/OfficerColumns.h"
#include "lists/selection/ListSelectionContext.h"
#include "lists/selection/ListSelectionEngine.h"
#include "lists/selection/ListViews.h"
#include "rules/sorting/ObjectSort.h"
#include "startup/flow/TitleMenus.h"
#include "ui/ListContextHolder.h"

namespace {

constexpr int32_t kOfficerNameKey = 1;
void (*g_previousListEntry)() = nullptr;
bool g_listInstalled = false;

}  // namespace

std::vector<ListItem> OfficerEditListItems(CGameData& db) {
    std::vector<ListItem> items;
    for (int32_t id = 0; id < kPersonEditOfficers; ++id) {
        if (!IsEditableOfficerId(id)) continue;
        const CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(id));
        if (!p || !p->IsValid()) continue;
        ListItem item;
        InitListItem(item);
        item.record = p;
        items.push_back(item);
    }
    SortListByCallback(items, kOfficerNameKey, &GetOfficerColumn, true);
    return items;
}

int32_t RunOfficerEditList(CGameData& db) {
    CEditPersonElement table;
    if (!table.Build(db)) return -1;
    // Without a file the entries hold the scenario's values, and nothing changes.
    LoadEditData(table);
    ApplyAllEditData(db, table);
    {
        CTacticsEditManager tactics;
        if (tactics.Create(db)) {
            LoadEditTacticsData(tactics);
            tactics.ApplyAllToGame(db);
            tactics.Release();
        }
    }

    // The context is static and carries its contents from one run to the next, so the reset must
    // come before the two mode flags are set and before the changed flag is read.
    static ListSelectionContext ctx;
    ResetListContext(ctx);
    ctx.editorList = true;
    ctx.editDataMode = true;
    std::vector<ListItem> items = OfficerEditListItems(db);

    // The table lives in this call's frame, so the published pointer has to go back to its former
    // value before the table is released.
    CEditPersonElement* const previousTable = GetCurrentEditPersons();
    SetCurrentEditPersons(&table);
    ListContextHolder& holder = GetListContextHolder();
    holder.PushCode(kOfficerEditListCode);
    ListSelectionArgs a;
    a.ctx = &ctx;
    a.code = kPersonEditListKind;
    a.items = items;
    a.selectionMode = 0;
    a.selectionLimit = 1;
    a.displayKind = kDisplayOpensEditor;
    a.priority = kOfficerEditListPriority;
    const int32_t r = RunListSelection(a);
    holder.RemoveCode(kOfficerEditListCode);
    SetCurrentEditPersons(previousTable);

    if (ctx.changed) WriteEditData(table);
    table.Release();
    return r;
}

void RunOfficerEditMenu() {
    LoadScenario(0);
    RunOfficerEditList(GetGameData());
}

void InstallOfficerEditor() {
    // A second install would save this entry as its own predecessor.
    if (g_listInstalled) return;
    InstallPersonEditor();
    TitleMenuSeams& seams = GetTitleMenuSeams();
    g_previousListEntry = seams.editors[kEditOfficers];
    seams.editors[kEditOfficers] = &RunOfficerEditMenu;
    g_listInstalled = true;
}

void RemoveOfficerEditor() {
    if (!g_listInstalled) return;
    RemovePersonEditor();
    TitleMenuSeams& seams = GetTitleMenuSeams();
    // An entry that something else has put into the slot since the install stays there.
    if (seams.editors[kEditOfficers] == &RunOfficerEditMenu) seams.editors[kEditOfficers] = g_previousListEntry;
    g_previousListEntry = nullptr;
    g_listInstalled = false;
}
