/*
 * Runs the menu in which the user creates, changes, deletes, exports and imports items of their
 * own. RunNewItemMenu loads a scenario, lays the user's saved data over it and then carries out
 * one command after another on the global game data. Each created item is paired with a CMakeItem,
 * its word, at the index item id minus kFirstUserItem, and the two are blanked together. Commands
 * edit the tables in place: creating, changing and exporting first take a snapshot in the shared
 * manager and restore it to undo their work, while deleting and importing keep what they did.
 */
#include "editor/screens/items/ItemEditManager.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "data/GameData.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "data/records/UserMade.h"
#include "editor/OfficerFiles.h"
#include "editor/TacticsEdit.h"
#include "editor/UserData.h"
#include "editor/screens/items/NewItemEditDialog.h"
#include "editor/screens/menus/NewItemMenuDialog.h"
#include "engine/MemoryAllocator.h"
#include "frame/GameFlow.h"
#include "frame/MessagePump.h"
#include "graphics/messages/MessageStore.h"
#include "lists/columns/ItemColumns.h"
#include "rules/sorting/ObjectSort.h"
#include "startup/flow/ButtonMenu.h"
#include "startup/flow/TitleMenus.h"
#include "ui/ListContextHolder.h"
#include "ui/ListSelection.h"
#include "ui/MessageService.h"

namespace {

constexpr int32_t kMenuPriority = 0x50000;
constexpr int32_t kMenuIdBase = 4096;
// The picture number takes the low ten bits of its field, with 0x200 as the sign bit.
constexpr uint32_t kPictureMask = 0x3FF;
constexpr int32_t kItemReadingColumn = 1;
constexpr int32_t kFirstNewOfficer = 1000;
constexpr int32_t kLastNewOfficer = 1149;

// Lets callers pass null for the default allocator.
zngl::IMemoryAllocator* OrDefault(zngl::IMemoryAllocator* a) { return a ? a : &zngl::GetDefaultAllocator(); }

const char* Message(int32_t id) { return GetMessageText(MessageRequest(id)); }
const char* CountMessage(int32_t id, int32_t count) {
    MessageRequest r(id);
    r.SetNumber(0, count);
    return GetMessageText(r);
}

// The item has to be a created one: an id below kFirstUserItem would wrap round to a huge index in
// the unsigned cast.
CMakeItem* WordOfItem(CGameData& db, const CItem& item) {
    return db.GetMakeItemElement().GetMakeItem(static_cast<uint32_t>(item.GetId() - kFirstUserItem));
}

// A created item made blank and its word reset (link none, description empty).
void BlankCreatedItem(CItem& item, CMakeItem& word) {
    item.ClearUserItem();
    word.Clear();
}

// True for two special owner ids and for the ids 1000 to 1149, both ends included. Such an owner
// belongs to this user's data, so an exported item cannot keep him.
bool OwnerOfTheUsersOwn(int32_t owner) {
    return owner == kFirstExportSpecialOwner || owner == kFirstExportSpecialOwner + 1 ||
           (owner >= kFirstNewOfficer && owner <= kLastNewOfficer);
}
// Negative numbers do occur here, since GetItemPicture extends the sign.
bool PictureOutOfRange(const CItem& item) {
    const int32_t picture = GetItemPicture(item);
    return picture < 0 || picture > kLastItemPicture;
}
// The export changes the item in its file.
bool NeedsChangesForExport(const CItem& item) {
    return PictureOutOfRange(item) || OwnerOfTheUsersOwn(item.GetOwnerId());
}

const CItem* RowItem(const ListItem& row) { return static_cast<const CItem*>(row.record); }

}  // namespace

// Extends the ten-bit number by hand: 0x005 gives 5, while 0x3FF has the sign bit set and gives
// 1023 - 1024 = -1. The results run from -512 to 511.
int32_t GetItemPicture(const CItem& item) {
    const auto raw = static_cast<uint32_t>(item.Get(ItemField::word14Tail)) & kPictureMask;
    return (raw & 0x200u) ? static_cast<int32_t>(raw) - 0x400 : static_cast<int32_t>(raw);
}

// The reverse of GetItemPicture: -1 is stored as 0x3FF and reads back as -1. A number outside -512
// to 511 does not survive: 600 would read back as 600 - 1024 = -424.
void SetItemPicture(CItem& item, int32_t picture) {
    item.SetRaw(ItemField::word14Tail, static_cast<uint32_t>(picture) & kPictureMask);
}

// ---- the manager ---------------------------------------------------------------------------

CItemEditManager::CItemEditManager() = default;
CItemEditManager::~CItemEditManager() = default;

// Holds one state only, so each call drops the former snapshot. The three tables are saved and
// restored together because an item, its word and its biography describe the same thing.
void CItemEditManager::SnapshotItemTables(CGameData& db) {
    const auto copy = [](std::span<const uint8_t> from, std::vector<uint8_t>& to) { to.assign(from.begin(), from.end()); };
    copy(db.GetItemElement().Block(), items_);
    copy(db.GetMakeItemElement().Block(), words_);
    copy(db.GetItemBiographyElement().Block(), biographies_);
}

void CItemEditManager::RestoreItemTables(CGameData& db) const {
    const auto copy = [](const std::vector<uint8_t>& from, std::span<uint8_t> to) {
        // A size that does not match leaves the table as it is. This also covers a restore with no
        // snapshot taken, where the vectors are still empty.
        if (from.size() == to.size()) std::copy(from.begin(), from.end(), to.begin());
    };
    copy(items_, db.GetItemElement().Block());
    copy(words_, db.GetMakeItemElement().Block());
    copy(biographies_, db.GetItemBiographyElement().Block());
}

CItemEditManager& GetItemEditManager() {
    static CItemEditManager manager;
    return manager;
}

int32_t GetCurrentItemId() { return GetItemEditManager().CurrentItemId(); }

// Null as long as no item is current, that is, while the id is negative.
CItem* GetCurrentItem() {
    const int32_t id = GetCurrentItemId();
    return id < 0 ? nullptr : GetGameData().GetItemElement().GetItem(static_cast<uint32_t>(id));
}

// ---- the lists -----------------------------------------------------------------------------

std::vector<ListItem> CreatedItemRows(CGameData& db) {
    std::vector<ListItem> rows;
    for (uint32_t k = 0; k < static_cast<uint32_t>(kUserItemCount); ++k) {
        CMakeItem* word = db.GetMakeItemElement().GetMakeItem(k);
        // A word that is not valid is a free slot, so only items in use are listed.
        if (!word || !word->IsValid()) continue;
        rows.push_back({word->GetItem(), 1, 0});
    }
    return rows;
}

int HasCheckedEntry(std::span<const ListItem> items) {
    return std::any_of(items.begin(), items.end(), [](const ListItem& r) { return r.selected != 0; }) ? 1 : 0;
}

// Reads the choice from the marks in the rows and not from the list's result, which only tells
// whether it was cancelled. Null means cancelled, nothing marked or nothing to list; the caller
// need not tell them apart.
CItem* SelectOneNewItem(zngl::IMemoryAllocator*, std::span<ListItem> items) {
    if (items.empty()) return nullptr;
    for (ListItem& r : items) InitListItem(r);
    ListContextHolder& holder = GetListContextHolder();
    holder.PushCode(kChangeItemListCode);
    ListSelectionRequest request;
    request.items = items;
    request.code = kNewItemListKind;
    request.selectionMode = kSingleChoice;
    const int r = RunListSelection(request);
    // Removed before the result is looked at, so a cancelled list does not leave its code behind.
    holder.RemoveCode(kChangeItemListCode);
    if (r < 0) return nullptr;
    // The rows hold const pointers, but the chosen item is about to be edited in place in the
    // game's table, hence the cast.
    for (ListItem& row : items)
        if (row.selected) return const_cast<CItem*>(RowItem(row));
    return nullptr;
}

// Answers 1 only if the list was confirmed and at least one row is checked. The rows are not reset
// here, so marks already in them are handed to the list as they are; callers that loop pass the
// same rows again.
int SelectNewItems(zngl::IMemoryAllocator*, std::span<ListItem> items, int32_t maximum, int32_t listCode) {
    if (items.empty()) return 0;
    ListContextHolder& holder = GetListContextHolder();
    holder.PushCode(listCode);
    ListSelectionRequest request;
    request.items = items;
    request.code = kNewItemListKind;
    request.selectionMode = kSeveralChoices;
    // A limit below 1 is raised to 1.
    request.selectionLimit = std::max(1, maximum);
    request.displayKind = kDisplayWithDecide;
    request.decideNarration = kNothingCheckedMessage;
    const int r = RunListSelection(request);
    holder.RemoveCode(listCode);
    return r >= 0 && HasCheckedEntry(items) ? 1 : 0;
}

// ---- the edit dialog -----------------------------------------------------------------------

int OpenNewItemEditDialog(CMakeItem* word, zngl::IMemoryAllocator* allocator) {
    CItem* item = word ? word->GetItem() : nullptr;
    if (!item) return 0;
    // Comes before the dialog is made, since GetCurrentItem answers from this id.
    GetItemEditManager().SetCurrentItemId(item->GetId());
    CNewItemEditDlg dialog;
    DialogCreateRecord record = ButtonMenuRecord(kMenuPriority, kMenuIdBase, kNewItemEditContextCode);
    record.allocator = OrDefault(allocator);
    record.id = 256;
    dialog.SetUp(record);
    const int32_t result = dialog.DoModal(nullptr);
    // Saved only when the dialog is accepted. A result of 0 writes nothing, and the caller
    // restores its snapshot; a missing word or item answers 0 as well and is undone the same way.
    if (result != 0) WriteMakeItemData(GetGameData());
    return result != 0 ? 1 : 0;
}

// ---- the commands --------------------------------------------------------------------------

void CreateNewItem(zngl::IMemoryAllocator* allocator) {
    CGameData& db = GetGameData();
    CItemEditManager& m = GetItemEditManager();
    // Must come before BlankCreatedItem, which already changes the tables; restoring after a
    // cancel then brings back the free slot as it was.
    m.SnapshotItemTables(db);
    CMakeItem* word = db.GetMakeItemElement().FindFree();
    // With every slot taken there is nothing to create, and the tables have not been changed yet.
    if (!word) return;
    CItem* item = word->GetItem();
    if (!item) return;
    BlankCreatedItem(*item, *word);
    if (OpenNewItemEditDialog(word, allocator) == 0) m.RestoreItemTables(db);
}

int EditNewItem(zngl::IMemoryAllocator* allocator) {
    CGameData& db = GetGameData();
    CItemEditManager& m = GetItemEditManager();
    // The dialog edits the item in the game's table, so the state to go back to has to be saved
    // before it opens.
    m.SnapshotItemTables(db);
    std::vector<ListItem> rows = CreatedItemRows(db);
    if (rows.empty()) return 0;
    CItem* chosen = SelectOneNewItem(allocator, rows);
    if (!chosen) return 0;
    const int r = OpenNewItemEditDialog(WordOfItem(db, *chosen), allocator);
    if (r == 0) m.RestoreItemTables(db);
    return r;
}

// Takes no snapshot: once the question is answered with yes, the items are gone and the result is
// saved.
void DeleteNewItems(zngl::IMemoryAllocator* allocator) {
    CGameData& db = GetGameData();
    std::vector<ListItem> rows = CreatedItemRows(db);
    if (rows.empty()) return;
    for (;;) {
        if (SelectNewItems(allocator, rows, static_cast<int32_t>(rows.size()), kDeleteItemsListCode) == 0) return;
        // A no leads back to the list, so the choice can be changed; leaving the list itself ends
        // the command.
        if (AskYesNo(Message(kDeleteItemsQuestion)) != 0) break;
        // Keeps the list from opening again when the program is closing, a state in which the
        // question may end without a yes.
        if (IsQuitting()) return;
    }
    for (const ListItem& row : rows) {
        if (!row.selected) continue;
        CItem* item = const_cast<CItem*>(RowItem(row));
        const int32_t id = item->GetId();
        // Other created items may link to the one being deleted. Their links are set to -1 first,
        // so none is left pointing at a blanked slot that a new item may fill later.
        for (uint32_t k = 0; k < static_cast<uint32_t>(kUserItemCount); ++k) {
            CMakeItem* w = db.GetMakeItemElement().GetMakeItem(k);
            if (w && w->Get(MakeSlotField::link) == id) w->Set(MakeSlotField::link, -1);
        }
        if (CMakeItem* word = WordOfItem(db, *item)) BlankCreatedItem(*item, *word);
    }
    // One write after the loop saves all deletions and cleared links together.
    WriteMakeItemData(db);
}

void ExportNewItems(zngl::IMemoryAllocator* allocator) {
    CGameData& db = GetGameData();
    CItemEditManager& m = GetItemEditManager();
    std::vector<ListItem> rows = CreatedItemRows(db);
    if (rows.empty()) return;
    for (;;) {
        if (SelectNewItems(allocator, rows, static_cast<int32_t>(rows.size()), kExportItemsListCode) == 0) return;
        // The question is asked only if a selected item would have to be altered for its file.
        // Selected items that need no change go through without it.
        const bool changes = std::any_of(rows.begin(), rows.end(), [](const ListItem& r) {
            return r.selected && NeedsChangesForExport(*RowItem(r));
        });
        if (!changes || AskYesNo(Message(kExportChangesQuestion)) != 0) break;
        if (IsQuitting()) return;
    }
    // The file is written from the game's tables, so a replacement picture or owner has to be put
    // into the tables first. The snapshot undoes that afterwards, and the user's own items keep
    // their values.
    m.SnapshotItemTables(db);
    int32_t count = 0;
    for (const ListItem& row : rows) {
        if (!row.selected) continue;
        CItem* item = const_cast<CItem*>(RowItem(row));
        if (PictureOutOfRange(*item)) SetItemPicture(*item, 0);
        else if (OwnerOfTheUsersOwn(item->GetOwnerId())) item->SetOwnerIdRaw(-1);
        // Counts the files that were really written, so the message can show fewer than were
        // selected.
        if (WriteExchangeItemFile(db, item->GetId() - kFirstUserItem, nullptr)) ++count;
    }
    m.RestoreItemTables(db);
    ShowMessage(CountMessage(kExportedMessage, count), 1, 0);
}

int ImportExchangeItems(zngl::IMemoryAllocator* allocator) {
    CGameData& db = GetGameData();
    CExchangeItemElement& pool = GetItemEditManager().Pool();
    // The pool is kept between imports and built here only if it is not there yet; without it
    // nothing can be imported.
    if (!pool.IsBuilt() && !pool.Build()) return 0;
    ScanItemExchangeFolder(pool, false);
    // Each pooled item seen through an item object over its slot's record.
    std::vector<int32_t> slots;
    for (int32_t slot = 0; slot < 5000; ++slot)
        if (pool.IsUsed(slot)) slots.push_back(slot);
    if (slots.empty()) return 0;
    // The rows point into this array, so it has to outlive them and must not move. Its size is
    // fixed before the first row is added.
    auto pooled = std::make_unique<CItem[]>(slots.size());
    std::vector<ListItem> rows;
    for (size_t i = 0; i < slots.size(); ++i) {
        // A view over the pool's record, not a copy: the pool must stay as it is until the import
        // is done.
        pooled[i].SetRecord(pool.GetRecord(slots[i]));
        rows.push_back({&pooled[i], 1, 0});
    }
    SortListByCallback(rows, kItemReadingColumn, &GetItemColumn, true);
    const int32_t used = db.GetMakeItemElement().CountUsed();
    // No more can be checked than there are free slots. With 10 files and room for 4 the limit is
    // 4; with no room at all the list does not open.
    const int32_t maximum = std::min<int32_t>(kUserItemCount - used, static_cast<int32_t>(rows.size()));
    if (maximum <= 0 || SelectNewItems(allocator, rows, maximum, kImportItemsListCode) == 0) return 0;
    int32_t count = 0;
    for (const ListItem& row : rows) {
        if (!row.selected) continue;
        // Sorting has moved the rows, so a row's position no longer leads to its slot. The
        // distance of its item from the start of the array does: a row pointing at pooled[7]
        // belongs to slots[7], wherever it stands in the list.
        const auto index = static_cast<size_t>(static_cast<const CItem*>(row.record) - pooled.get());
        if (ImportExchangeItem(db, pool, slots[index])) ++count;
    }
    ShowMessage(CountMessage(kImportedMessage, count), 1, 0);
    return count;
}

// ---- the run -------------------------------------------------------------------------------

void RunNewItemMenu(zngl::IMemoryAllocator* allocator) {
    allocator = OrDefault(allocator);
    CGameData& db = GetGameData();
    CItemEditManager& m = GetItemEditManager();
    m.BuildItemExchangePool();
    // The scenario comes first, since the user's data below is laid over the tables it fills.
    LoadScenario(0);
    // The user's data as a new game would see it: the new officers, the created items, the
    // officer edits (so the owners offered are the officers as edited) and the tactic edits.
    ReadMakeData(db, false);
    ReadMakeItemData(db);
    ApplySavedOfficerEdits(db);
    ApplyEditTacticsAtNewGame(db);
    DialogCreateRecord record = ButtonMenuRecord(kMenuPriority, kMenuIdBase, -1);
    record.allocator = allocator;
    record.id = 0;
    CNewItemMenuDialog menu;
    menu.SetUp(record);
    // Quitting is tested before the menu opens again, so a command cut short by closing the
    // program does not bring it back. A dialog result of 0 leaves the menu.
    while (!IsQuitting() && menu.DoModal(nullptr) != 0) {
        switch (menu.Command()) {
            case kNewItemCreate: CreateNewItem(allocator); break;
            case kNewItemChange: EditNewItem(allocator); break;
            case kNewItemDelete: DeleteNewItems(allocator); break;
            case kNewItemExport: ExportNewItems(allocator); break;
            case kNewItemImport:
                ImportExchangeItems(allocator);
                // The import changes only the tables in memory, unlike creating, changing and
                // deleting, which save for themselves. The write happens even if nothing was
                // imported.
                WriteMakeItemData(db);
                break;
            default: break;
        }
    }
    // Released only here, so several imports in one visit to the menu share the same pool.
    m.ReleaseItemExchangePool();
}

void InstallNewItemEditor() {
    // The title menu reaches this editor through the table entry alone; the null allocator becomes
    // the default one in RunNewItemMenu.
    GetTitleMenuSeams().editors[kEditNewItems] = [] { RunNewItemMenu(nullptr); };
}

void RemoveNewItemEditor() { GetTitleMenuSeams().editors[kEditNewItems] = nullptr; }
