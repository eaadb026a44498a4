/*
 * Runs the menu for the user's own officers as a loop: the menu dialog yields a command, the
 * matching action shows its lists and dialogs, and the menu returns until it is left. The actions
 * work directly on the officer records of the program's database and refer to officers by id.
 * Creating, changing and exporting bracket their work with the edit manager's snapshot and
 * restore, so a dropped edit or a finished export leaves the tables as they were before. The
 * exchange pool is built before the menu opens and released after it ends. Accepted changes reach
 * the new-officer file through WriteMakeData.
 */
#include "editor/screens/officers/NewOfficerMenu.h"

#include <algorithm>
#include <memory>
#include <string>

#include "data/GameData.h"
#include "data/records/Person.h"
#include "data/records/UserMade.h"
#include "editor/EditPersonData.h"
#include "editor/ExchangeFiles.h"
#include "editor/OfficerFiles.h"
#include "editor/TacticsEdit.h"
#include "editor/UserData.h"
#include "editor/screens/menus/NewBushouMenuDialog.h"
#include "editor/screens/officerpages/BirthDeathEditView.h"
#include "editor/screens/officers/NewBushouEditDlg.h"
#include "editor/screens/officers/OfficerEditing.h"
#include "engine/MemoryAllocator.h"
#include "frame/GameFlow.h"
#include "frame/system/Log.h"
#include "frame/text/SjisTexts.h"
#include "graphics/messages/MessageRequest.h"
#include "graphics/messages/MessageStore.h"
#include "platform/Clock.h"
#include "rules/core/SeededRandom.h"
#include "editor/screens/officers/NewOfficerPlacement.h"
#include "startup/flow/ButtonMenu.h"
#include "startup/flow/SetUpSteps.h"
#include "startup/flow/TitleMenus.h"
#include "ui/ListContextHolder.h"
#include "ui/MessageService.h"
#include "ui/widgets/Windows.h"

namespace PF = PersonField;

namespace {

constexpr int32_t kMenuPriority = 0x50000;
constexpr int32_t kMenuIdBase = 4096;
constexpr int32_t kUserRangeFirst = 1000;
constexpr int32_t kUserRangeLast = 1299;

bool InUserIds(int32_t id) { return id >= kUserRangeFirst && id <= kUserRangeLast; }
// The portrait read as a signed 12-bit value; one an exchange file cannot carry.
bool IsSpecialPortrait(const CPerson& p) {
    // The field is sign-extended from 12 bits before the ranges are tested: 0xFFF becomes -1 and
    // is special, 899 is not, 900 is, and 1000 to 1299 are let through as user numbers.
    int32_t face = ReadField(p.Record(), PersonField::face);
    if ((face & 0x800) != 0) face -= 0x1000;
    return (face < 0 || face >= 900) && !InUserIds(face);
}
// An empty tie reads as -1, which lies outside the user range, so InUserIds(TieValue(...)) needs
// no separate test for an unset field.
int32_t TieValue(const CPerson& p, const FieldSpec& f, int i = 0) { return p.IsNone(f, i) ? -1 : p.Get(f, i); }

CPerson* PersonOf(CGameData& db, int32_t id) { return db.GetPersonElement().GetPerson(static_cast<uint32_t>(id)); }

// The items keep the order of the ids, one item per id. Callers rely on this to turn a list index
// back into the id at the same position.
std::vector<ListItem> ItemsOf(CGameData& db, const std::vector<int32_t>& ids) {
    std::vector<ListItem> items;
    for (int32_t id : ids) {
        ListItem item;
        item.record = PersonOf(db, id);
        InitListItem(item);
        items.push_back(item);
    }
    return items;
}

void ClearSelection(std::span<ListItem> items) {
    for (ListItem& i : items) i.selected = false;
}

std::vector<int32_t> SelectedIds(std::span<const ListItem> items) {
    std::vector<int32_t> ids;
    for (const ListItem& i : items)
        if (i.selected) ids.push_back(static_cast<const CPerson*>(i.record)->GetId());
    return ids;
}

// The free slot's officer id, -1 when every slot is taken.
int32_t FreeNewOfficer(CGameData& db) {
    // A slot counts as free when it is not in use and has a record, so the caller may use PersonOf
    // on the returned id without a null test. The lowest free id wins.
    for (int32_t id = kFirstNewOfficer; id <= kLastNewOfficer; ++id)
        if (!IsNewOfficerInUse(db, id) && PersonOf(db, id)) return id;
    return -1;
}

void LoadMenuData(CGameData& db) {
    LoadScenario(0);
    // The base data is tried only when the user's own file yields nothing. What it supplies is
    // written out at once, so the next start finds it in the user's file. The saved edits are then
    // laid over the loaded scenario, which therefore has to be loaded first.
    if (ReadMakeData(db, false) == 0 && ReadBaseMakeData(db) != 0) {
        ShowMessage(SJ("『Vexor』の新武将データを読み込みました"), 1, 0);
        WriteMakeData(db);
    }
    ApplySavedOfficerEdits(db);
    ApplyEditTacticsAtNewGame(db);
}

template <class Import>
void RunImport(zngl::IMemoryAllocator*, int32_t listCode, int32_t doneMessage, Import scan) {
    // Common course of both imports: the scan fills the pool, the used slots become list rows, and
    // the chosen rows are copied into the database. The two callers differ in the scan, the list
    // code and the closing message. It ends without a message when the pool cannot be built,
    // nothing was found, no slot is free or the choice is cancelled.
    CGameData& db = GetGameData();
    CExchangePersonElement& pool = GetPersonEditManager().Pool();
    if (!pool.IsBuilt() && !pool.Build()) return;
    scan(db, pool);
    // Each pooled officer in a view of his own, for the list's rows.
    std::vector<std::unique_ptr<CPerson>> views;
    // Row i of the list belongs to pool slot slots[i]. Unused pool slots are skipped, so the two
    // numbers differ: with slots 0, 3 and 4 used, row 1 is slot 3.
    std::vector<int32_t> slots;
    std::vector<ListItem> items;
    for (int32_t slot = 0; slot < kExchangeSlotCount; ++slot) {
        if (!pool.IsUsed(slot)) continue;
        auto v = std::make_unique<CPerson>();
        v->SetRecord(pool.GetRecord(slot));
        ListItem item;
        // The row points at the officer held by the unique_ptr, whose address stays the same when
        // the views vector grows or the pointer is moved into it. The views must outlive the list.
        item.record = v.get();
        InitListItem(item);
        items.push_back(item);
        slots.push_back(slot);
        views.push_back(std::move(v));
    }
    if (items.empty()) return;
    // The choice is limited by the free new-officer slots as well as by the rows: 12 officers
    // found and 5 slots free allow 5 choices, so each chosen officer can get a slot.
    const int free = kNewOfficerSlots - static_cast<int>(NewOfficersInUse(db).size());
    const int maximum = std::min(static_cast<int>(items.size()), free);
    // The officer columns show the pooled officers (the import lists have no column sets of
    // their own in the list window yet); the list code tells the two imports apart.
    if (maximum <= 0 || SelectNewOfficers(items, maximum, listCode, kNewOfficerListKind) == 0) return;
    int32_t count = 0;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].selected) {
            ImportExchangePerson(db, pool, slots[i]);
            ++count;
        }
    MessageRequest m(doneMessage);
    m.SetNumber(0, count);
    ShowMessage(GetMessageText(m), 1, 0);
}

}  // namespace

std::vector<int32_t> NewOfficersInUse(CGameData& db) {
    std::vector<int32_t> ids;
    for (int32_t id = kFirstNewOfficer; id <= kLastNewOfficer; ++id)
        if (IsNewOfficerInUse(db, id)) ids.push_back(id);
    return ids;
}

// Returns the index of the chosen row, or -1 for an empty list, a cancelled choice or no marked
// row. A caller may mark the present choice beforehand.
int SelectOneNewOfficer(std::span<ListItem> items, int32_t listCode, int listKind) {
    if (items.empty()) return -1;
    std::vector<bool> before;
    // The marks are remembered before the list runs. If row 2 was marked and row 5 is chosen, both
    // may come back selected, and the comparison yields 5; if nothing new was chosen, the second
    // loop yields 2.
    for (const ListItem& i : items) before.push_back(i.selected != 0);
    ListContextHolder& holder = GetListContextHolder();
    holder.PushCode(listCode);
    ListSelectionRequest request;
    request.items = items;
    request.code = listKind;
    request.selectionMode = kSingleChoice;
    request.selectionLimit = 1;
    request.displayKind = kDisplayWithDecide;
    const int r = RunListSelection(request);
    holder.RemoveCode(listCode);
    if (r < 0) return -1;
    // A row chosen now wins over the one marked as the present choice.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].selected && !before[i]) return static_cast<int>(i);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].selected) return static_cast<int>(i);
    return -1;
}

// Cancelling and accepting without a chosen row both give 0, so callers test one value. The chosen
// rows themselves stay marked in the items. A negative list code leaves the list context
// untouched, and the code is removed before the result is looked at, so a cancelled list leaves
// none behind.
int SelectNewOfficers(std::span<ListItem> items, int maximum, int32_t listCode, int listKind) {
    if (items.empty()) return 0;
    ListContextHolder& holder = GetListContextHolder();
    if (listCode >= 0) holder.PushCode(listCode);
    ListSelectionRequest request;
    request.items = items;
    request.code = listKind;
    request.selectionMode = kSeveralChoices;
    request.selectionLimit = maximum;
    request.displayKind = kDisplayWithDecide;
    request.decideNarration = kNothingSelectedMessage;
    const int r = RunListSelection(request);
    if (listCode >= 0) holder.RemoveCode(listCode);
    if (r < 0) return 0;
    return std::any_of(items.begin(), items.end(), [](const ListItem& i) { return i.selected; }) ? 1 : 0;
}

int32_t OpenNewOfficerEditDialog(int32_t officerId, zngl::IMemoryAllocator* allocator) {
    CGameData& db = GetGameData();
    if (!PersonOf(db, officerId)) return 0;
    CPersonEditManager& manager = GetPersonEditManager();
    // The current id tells the edit manager which officer is being worked on, so it is set before
    // the dialog runs.
    manager.SetCurrentId(officerId);
    const int32_t accepted = RunNewBushouEditDialog(db, allocator);
    if (accepted == 1) {
        WriteMakeData(db);
        // The accepted state becomes the new snapshot. A later cancelled edit in the same session
        // then restores to this point and does not undo the accepted one.
        manager.SnapshotOfficerTables(db);
    }
    return accepted;
}

void CreateNewOfficer(zngl::IMemoryAllocator* allocator) {
    CGameData& db = GetGameData();
    CPersonEditManager& manager = GetPersonEditManager();
    // The snapshot is taken before the slot is reset, so cancelling the dialog also takes back the
    // reset and the drawn compatibility, and the slot is free again.
    manager.SnapshotOfficerTables(db);
    const int32_t id = FreeNewOfficer(db);
    if (id < 0) return;
    ResetNewOfficer(db, id);
    CPerson* p = PersonOf(db, id);
    // The clock feeds the draw, so officers made one after another differ. The clamp holds the
    // value within 0 to 149 whatever the draw returns.
    p->Set(PF::compatibility,
           std::clamp(SeededRandom(db, 149, static_cast<int32_t>(platform::NowMs()), 0, 0, 0), 0, 149));
    if (OpenNewOfficerEditDialog(id, allocator) != 1) manager.RestoreOfficerTables(db);
}

void EditNewOfficer(zngl::IMemoryAllocator* allocator) {
    CGameData& db = GetGameData();
    CPersonEditManager& manager = GetPersonEditManager();
    manager.SnapshotOfficerTables(db);
    std::vector<ListItem> items = ItemsOf(db, NewOfficersInUse(db));
    if (items.empty()) return;
    // The list comes back after each edit, accepted or not, until it is cancelled. The items point
    // at the live records and the set of officers does not change here, so they are built once;
    // the marks are cleared so that the previous officer is not taken for the new choice.
    for (;;) {
        ClearSelection(items);
        const int chosen = SelectOneNewOfficer(items, kChangeListCode);
        if (chosen < 0) return;
        const int32_t id = static_cast<const CPerson*>(items[static_cast<std::size_t>(chosen)].record)->GetId();
        if (OpenNewOfficerEditDialog(id, allocator) != 1) manager.RestoreOfficerTables(db);
    }
}

void DeleteNewOfficers(zngl::IMemoryAllocator*) {
    CGameData& db = GetGameData();
    std::vector<ListItem> items = ItemsOf(db, NewOfficersInUse(db));
    if (items.empty()) return;
    for (;;) {
        // Answering no to the question returns to the list with the same rows still marked, since
        // the items are not cleared. Cancelling the list leaves without deleting anything.
        if (SelectNewOfficers(items, static_cast<int>(items.size()), kDeleteListCode) == 0) return;
        if (AskYesNo(GetMessageText(MessageRequest(kDeleteQuestion))) != 0) break;
    }
    for (int32_t id : SelectedIds(items)) DeleteNewOfficer(db, id);
    WriteMakeData(db);
}

void EditNewOfficerLifespans(zngl::IMemoryAllocator* allocator) {
    CGameData& db = GetGameData();
    std::vector<ListItem> items = ItemsOf(db, NewOfficersInUse(db));
    if (items.empty()) return;
    // Two nested choices: the outer loop picks the group, the inner one the officer on whom the
    // years dialog opens. Cancelling the inner list goes back to choosing a group, a dialog that
    // is not accepted goes back to the inner list, and an accepted one writes the file and ends
    // the action.
    for (;;) {
        if (SelectNewOfficers(items, static_cast<int>(items.size()), kLifespanListCode) == 0) return;
        const std::vector<int32_t> group = SelectedIds(items);
        std::vector<ListItem> picks = ItemsOf(db, group);
        for (;;) {
            ClearSelection(picks);
            const int picked = SelectOneNewOfficer(picks, kLifespanPickListCode);
            if (picked < 0) break;
            // The picks were built from the group in the same order, so the row index is also the
            // index into the group.
            const int32_t id = group[static_cast<std::size_t>(picked)];
            GetPersonEditManager().SetCurrentId(id);
            const LifespanReview review = [&db](int32_t officer, int32_t birth, int32_t death, bool quiet) {
                CPerson* p = PersonOf(db, officer);
                return p ? ReviewTiesAfterLifespanChange(db, *p, birth, death, quiet) : 1;
            };
            if (RunBirthDeathEditDialog(db, group, id, review, allocator) == 1) {
                WriteMakeData(db);
                return;
            }
        }
        ClearSelection(items);
    }
}

// Parents, liked and disliked officers and the affinity count only when they point at a user
// officer, while a spouse or sworn group of any kind counts. ExportNewOfficers clears the same
// ties, so a tie added to one belongs in the other.
bool HasTiesAnExchangeFileCannotCarry(CGameData& db, int32_t id) {
    const CPerson* p = PersonOf(db, id);
    if (!p) return false;
    if (InUserIds(TieValue(*p, PF::father)) || InUserIds(TieValue(*p, PF::mother))) return true;
    if (TieValue(*p, PF::spouses, 0) != -1 || TieValue(*p, PF::swornGroup) != -1) return true;
    if (InUserIds(TieValue(*p, PF::liked, 0)) || InUserIds(TieValue(*p, PF::disliked, 0))) return true;
    if (const CMakePerson* made = MadeRecordOf(db, id); made && InUserIds(made->GetAffinityOfficerId())) return true;
    return IsSpecialPortrait(*p);
}

void ExportNewOfficers(zngl::IMemoryAllocator*) {
    CGameData& db = GetGameData();
    std::vector<ListItem> items = ItemsOf(db, NewOfficersInUse(db));
    if (items.empty()) return;
    std::vector<int32_t> chosen;
    for (;;) {
        if (SelectNewOfficers(items, static_cast<int>(items.size()), kExportListCode) == 0) return;
        chosen = SelectedIds(items);
        const bool tied = std::any_of(chosen.begin(), chosen.end(),
                                      [&](int32_t id) { return HasTiesAnExchangeFileCannotCarry(db, id); });
        // The question appears when at least one chosen officer would lose something. Answering no
        // returns to the list with the marks kept.
        if (!tied || AskYesNo(GetMessageText(MessageRequest(kExportTiesQuestion))) != 0) break;
    }
    CPersonEditManager& manager = GetPersonEditManager();
    // The ties are cleared in the live records, because the files are written from them. This
    // snapshot, restored after the last file, is what keeps the user's officers unchanged by an
    // export.
    manager.SnapshotOfficerTables(db);
    int32_t count = 0;
    std::string last;
    for (int32_t id : chosen) {
        CPerson* p = PersonOf(db, id);
        if (InUserIds(TieValue(*p, PF::father))) p->Set(PF::father, -1);
        if (InUserIds(TieValue(*p, PF::mother))) p->Set(PF::mother, -1);
        p->Set(PF::spouses, -1, 0);
        p->Set(PF::swornGroup, -1);
        // The bloodline is dropped once the father is unset, which covers a father cleared just
        // above as well as one who was never set.
        if (p->IsNone(PF::father)) p->Set(PF::bloodline, -1);
        if (InUserIds(TieValue(*p, PF::liked, 0))) p->Set(PF::liked, -1, 0);
        if (InUserIds(TieValue(*p, PF::disliked, 0))) p->Set(PF::disliked, -1, 0);
        if (CMakePerson* made = MadeRecordOf(db, id); made && InUserIds(made->GetAffinityOfficerId()))
            SetMakePersonLink(*made, -1);
        // The replacement portraits 1200 and 1250 lie in the user range, so IsSpecialPortrait
        // accepts them.
        if (IsSpecialPortrait(*p)) p->Set(PF::face, p->Get(PF::sex) != 0 ? 1250 : 1200);
        std::string name;
        // The file writer takes the slot number counted from the first new officer, not the
        // officer id. The last name it reports is kept for the closing message.
        WriteExchangePersonFile(db, id - kFirstNewOfficer, &name);
        if (!name.empty()) last = name;
        ++count;
    }
    manager.RestoreOfficerTables(db);
    MessageRequest m(kExportDoneMessage);
    m.SetNumber(0, count);
    m.SetTagText(0, last.c_str());
    ShowMessage(GetMessageText(m), 1, 0);
}

void ImportExchangeOfficers(zngl::IMemoryAllocator* allocator) {
    RunImport(allocator, kExchangeImportListCode, kImportDoneMessage,
              [](CGameData&, CExchangePersonElement& pool) { ScanExchangeFolder(pool, false); });
}

void ImportPreviousTitleOfficers(zngl::IMemoryAllocator* allocator) {
    RunImport(allocator, kPreviousImportListCode, kPreviousImportDoneMessage,
              [](CGameData& db, CExchangePersonElement& pool) { ScanPreviousTitleFolder(db, pool, false); });
}

void RunNewOfficerMenu(zngl::IMemoryAllocator* allocator) {
    if (!allocator) allocator = &zngl::GetDefaultAllocator();
    CGameData& db = GetGameData();
    CPersonEditManager& manager = GetPersonEditManager();
    manager.BuildOfficerExchangePool();
    LoadMenuData(db);
    CNewBushouMenuDialog menu;
    DialogCreateRecord record = ButtonMenuRecord(kMenuPriority, kMenuIdBase, -1);
    record.allocator = allocator;
    const VxPoint d = DisplaySize();
    record.width = d.x;
    record.height = d.y;
    menu.SetUp(record);
    // A modal result of 0 leaves the menu; any other result runs the command and shows the same
    // dialog object again.
    while (menu.DoModal(nullptr) != 0) {
        switch (menu.Command()) {
            case kNewBushouCreate: CreateNewOfficer(allocator); break;
            case kNewBushouChange: EditNewOfficer(allocator); break;
            case kNewBushouDelete: DeleteNewOfficers(allocator); break;
            case kNewBushouBirthYears: EditNewOfficerLifespans(allocator); break;
            case kNewBushouExport: ExportNewOfficers(allocator); break;
            case kNewBushouImport:
                ImportExchangeOfficers(allocator);
                // The import actions report nothing back, so the file is written here after each
                // of them, even when the choice was cancelled.
                WriteMakeData(db);
                break;
            case kNewBushouImportPrevious:
                ImportPreviousTitleOfficers(allocator);
                WriteMakeData(db);
                break;
            default: break;
        }
    }
    manager.SetCurrentId(-1);
    manager.ReleaseOfficerExchangePool();
}

void RunNewOfficerEditor() { RunNewOfficerMenu(nullptr); }

void InstallNewOfficerScreens() {
    GetTitleMenuSeams().editors[kEditNewOfficers] = &RunNewOfficerEditor;
    // The present runners are read, two of them replaced and the set stored again, so the steps
    // installed by others keep their runners.
    SetUpStepRunners runners = GetSetUpStepRunners();
    runners.placeNewOfficers = &RunNewOfficerPlacement;
    runners.countPlaceable = &CountPlaceableOfficers;  // the step is skipped without any
    SetSetUpStepRunners(runners);
}
