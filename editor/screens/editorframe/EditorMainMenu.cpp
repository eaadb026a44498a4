/*
 * Offers the kinds of records that can be edited and opens a selection list for the chosen one. A
 * button press goes through Act to RunEntry, which gathers candidate rows from the game data,
 * readies that entry's list context and hands both to the list engine. The contexts sit in one
 * static array shared by every menu instance, and SetUp resets them before the menu opens. An
 * entry is usable only while an editor runner is registered for its list kind. Installing makes
 * OpenEditorMenu the in-game editor runner and remembers the previous one so that removal can put
 * it back.
 */
#include "editor/screens/editorframe/EditorMainMenu.h"

#include <algorithm>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "frame/Game.h"
#include "lists/columns/CorpsColumns.h"
#include "lists/columns/ForceColumns.h"
#include "lists/columns/OfficerColumns.h"
#include "lists/columns/PlanTables.h"
#include "lists/selection/ListSelectionContext.h"
#include "lists/selection/ListSelectionEngine.h"
#include "lists/selection/ListViews.h"
#include "rules/officers/OfficerLists.h"
#include "rules/sorting/ObjectSort.h"
#include "rules/sorting/SortKeys.h"
#include "strategy/screen/MainScreenBase.h"
#include "ui/ListContextHolder.h"
#include "ui/widgets/ModalWait.h"

namespace {

// Indexed by the number of the EditorMenuEntry, so each pair has to stand at its entry's position.
constexpr EditorMenuList kLists[kEditorMenuEntries] = {{143, 78}, {142, 28}, {140, 43}, {141, 35}, {144, 61}};
// The officers the menu offers, and their statuses: free (2), serving (3), captive (4).
constexpr int32_t kLastOfficer = 1297;
constexpr int32_t kOfficerNameKey = 1;
constexpr int32_t kForceOrderKey = 46;
constexpr int32_t kDistrictOrderKey = 23;
constexpr int32_t kItemLost = 2;
constexpr int32_t kItemKeys[] = {2, 0};
constexpr int32_t kItemAscending[] = {1, 1};

// The row keeps a plain pointer to the record, not a copy, so the game data has to outlive the
// list. InitListItem runs first so that it cannot overwrite the pointer.
ListItem Row(const void* record) {
    ListItem item;
    InitListItem(item);
    item.record = record;
    return item;
}

}  // namespace

EditorMenuList EditorMenuListOf(EditorMenuEntry entry) {
    // An entry out of range lands on the nearest end instead of reading past the table: -1 gives
    // the first pair, a number too high the last.
    return kLists[std::clamp(static_cast<int32_t>(entry), 0, kEditorMenuEntries - 1)];
}

bool EditorMenuEntryAvailable(EditorMenuEntry entry) {
    return GetEditorRunner(EditorMenuListOf(entry).listKind) != nullptr;
}

ListSelectionContext& EditorMenuContext(EditorMenuEntry entry) {
    // Built on the first call and kept until the program ends, so a context still holds what its
    // last list left there until it is reset.
    static std::array<ListSelectionContext, kEditorMenuEntries> contexts;
    return contexts[static_cast<size_t>(std::clamp(static_cast<int32_t>(entry), 0, kEditorMenuEntries - 1))];
}

std::vector<ListItem> EditorMenuCandidates(CGameData& db, EditorMenuEntry entry) {
    std::vector<ListItem> rows;
    switch (entry) {
        case EditorMenuEntry::Officers:
            for (int32_t id = 0; id <= kLastOfficer; ++id) {
                const CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(id));
                if (!p || !p->IsValid()) continue;
                const int32_t status = p->Get(PersonField::status);
                if (status >= 2 && status <= 4) rows.push_back(Row(p));
            }
            SortListByCallback(rows, kOfficerNameKey, &GetOfficerColumn, true);
            break;
        case EditorMenuEntry::Cities:
            for (uint32_t id = 0; id < 40; ++id)
                if (const CCity* c = db.GetCityElement().GetCity(id); c && c->IsValid()) rows.push_back(Row(c));
            // Cities are the one kind left unsorted; they stay in id order.
            break;
        case EditorMenuEntry::Forces: {
            for (uint32_t id = 0; id < 40; ++id)
                if (const CForce* f = db.GetForceElement().GetForce(id); f && f->IsValid()) rows.push_back(Row(f));
            // The reference force and the table are brought up to date before the sort, so no row
            // is compared against values from an earlier game state.
            SetSortReferenceForce(GetPlayerForceId(db));
            RebuildForceHisakuTable(db, 0);
            SortListByCallback(rows, kForceOrderKey, &GetForceColumn, true);
            break;
        }
        case EditorMenuEntry::Districts:
            for (uint32_t id = 0; id < 40; ++id)
                if (const CDistrict* d = db.GetDistrictElement().GetDistrict(id); d && d->IsValid())
                    rows.push_back(Row(d));
            SortListByCallback(rows, kDistrictOrderKey, &GetCorpsColumn, true);
            break;
        case EditorMenuEntry::Items: {
            // Items are sorted as ids, and the rows are built afterwards in that order; the other
            // kinds collect rows first and sort those.
            std::vector<int32_t> ids;
            for (int32_t id = 0; id < 300; ++id) {
                const CItem* i = db.GetItemElement().GetItem(static_cast<uint32_t>(id));
                if (i && i->IsValid() && i->Get(ItemField::state) != kItemLost) ids.push_back(id);
            }
            SortItemList(db, ids, kItemKeys, kItemAscending);
            for (int32_t id : ids) rows.push_back(Row(db.GetItemElement().GetItem(static_cast<uint32_t>(id))));
            break;
        }
    }
    return rows;
}

void CEditQZMainDlg::SetUp(const KinouWindowRecord& record) {
    Init(record);
    // Every kind's next list starts afresh, from its first level.
    for (int32_t k = 0; k < kEditorMenuEntries; ++k) {
        ListSelectionContext& ctx = EditorMenuContext(static_cast<EditorMenuEntry>(k));
        ResetListContext(ctx);
        // Set after the reset, which could otherwise overwrite these values.
        ctx.keepSavedRows = false;
        ctx.levelSavedRow.fill(0);
    }
}

void CEditQZMainDlg::UpdateButtons() {
    for (int32_t k = 0; k < kEditorMenuEntries; ++k)
        if (CVexorStrNarButton* b = Button(k)) b->SetEnabled(EditorMenuEntryAvailable(static_cast<EditorMenuEntry>(k)));
}

int32_t CEditQZMainDlg::RunEntry(EditorMenuEntry entry) {
    // Without game data or a registered runner the answer is -1, before the context or the
    // holder's codes are touched.
    if (!record_.db || !EditorMenuEntryAvailable(entry)) return -1;
    const EditorMenuList list = EditorMenuListOf(entry);
    std::vector<ListItem> rows = EditorMenuCandidates(*record_.db, entry);
    ListSelectionContext& ctx = EditorMenuContext(entry);
    ResetListContext(ctx);
    ctx.editorList = true;
    ListContextHolder& holder = GetListContextHolder();
    // The push and the RemoveCode below form a pair around the list run; a return placed between
    // them would leave the code in the holder.
    holder.PushCode(list.listCode);
    ListSelectionArgs a;
    a.callerWindow = this;
    a.ctx = &ctx;
    a.code = list.listKind;
    a.items = rows;
    a.selectionMode = 0;
    a.selectionLimit = 1;
    a.displayKind = kDisplayOpensEditor;
    a.priority = kEditorMenuListPriority;
    a.listAllocator = record_.allocator;
    a.viewAllocator = record_.allocator;
    const int32_t r = RunListSelection(a);
    holder.RemoveCode(list.listCode);
    return r;
}

void CEditQZMainDlg::Act(int32_t button) {
    if (button == kEditorMenuBack) {
        // Back runs no entry, so it is not counted and the main screen is not refreshed.
        ModalAbort = 1;
        return;
    }
    if (button < 0 || button >= kEditorMenuEntries) return;
    // The result is not looked at: the count rises and the main screen is refreshed even when
    // RunEntry answered -1.
    RunEntry(static_cast<EditorMenuEntry>(button));
    ++entriesRun_;
    // Whatever the editor applied shows on the main screen at once.
    if (record_.owner) {
        record_.owner->RefreshCityPanels();
        record_.owner->RefreshLabels();
    }
}

// The menu lives on the stack for the length of DoModal. SetUp has to come first, since it hands
// over the record with the game data and allocator that RunEntry uses later.
void OpenEditorMenu(CTacMainBase* mainScreen, zngl::IMemoryAllocator* allocator, CGameData* db) {
    CEditQZMainDlg menu;
    KinouWindowRecord record;
    record.allocator = allocator;
    record.db = db;
    record.idBase = kEditorMenuIdBase;
    record.priority = kEditorMenuPriority;
    record.owner = mainScreen;
    menu.SetUp(record);
    menu.DoModal();
}

namespace {
InGameEditorFn g_previousEditor = nullptr;
bool g_menuInstalled = false;
}  // namespace

void InstallEditorMenu() {
    // A second install would save OpenEditorMenu as its own predecessor, and removal would then
    // put the menu back instead of the earlier runner.
    if (g_menuInstalled) return;
    g_previousEditor = GetInGameEditorRunner();
    SetInGameEditorRunner(&OpenEditorMenu);
    g_menuInstalled = true;
}

void RemoveEditorMenu() {
    if (!g_menuInstalled) return;
    // A runner that something else has set since the install stays in place; the saved one returns
    // only while the menu is still the current runner.
    if (GetInGameEditorRunner() == &OpenEditorMenu) SetInGameEditorRunner(g_previousEditor);
    g_previousEditor = nullptr;
    g_menuInstalled = false;
}
