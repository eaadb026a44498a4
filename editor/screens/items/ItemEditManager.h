// The new-item entry of the title's edit menu: CItemEditManager (the item being edited, the
// item exchange pool while the menu runs, a snapshot of the item tables), the menu's run and
// its five commands with their list selections, questions and result messages.
//
//   RunNewItemMenu       scenario 0 loaded afresh with the user's data in it, then the
//                        new-item menu until backed out; each accepted press performs its
//                        command and the menu shows again
//   CreateNewItem        the first free created-item slot, blanked, in the edit dialog
//   EditNewItem          one created item chosen from a list, in the edit dialog
//   DeleteNewItems       created items checked in a list, after a question
//   ExportNewItems       created items checked in a list, each into an exchange file (a
//                        picture out of range as picture 0, an owner of the user's own as
//                        none, in the file only)
//   ImportExchangeItems  exchange files checked in a list (sorted by reading), each into a
//                        free created-item slot
// The edit dialog changes the live item; a cancelled create or change puts the snapshot back,
// an accepted one writes the new-item file.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "editor/ItemFiles.h"
#include "rules/sorting/ColumnDescriptor.h"

namespace zngl {
class IMemoryAllocator;
}
class CGameData;
class CItem;
class CMakeItem;

// List codes, list kind and messages of the commands.
inline constexpr int32_t kNewItemListKind = 61;
inline constexpr int32_t kChangeItemListCode = 161;
inline constexpr int32_t kDeleteItemsListCode = 162;
inline constexpr int32_t kExportItemsListCode = 82;
inline constexpr int32_t kImportItemsListCode = 83;
inline constexpr int32_t kNewItemEditContextCode = 154;
inline constexpr int32_t kDeleteItemsQuestion = 5254;
inline constexpr int32_t kExportChangesQuestion = 5255;
inline constexpr int32_t kExportedMessage = 5256;
inline constexpr int32_t kImportedMessage = 5259;
inline constexpr int32_t kNothingCheckedMessage = 5266;
// The user's own officers an exported item may not name as its owner.
inline constexpr int32_t kFirstExportSpecialOwner = 1298;
// The item's picture: bits 22-31 of record word 14, read signed.
int32_t GetItemPicture(const CItem& item);
void SetItemPicture(CItem& item, int32_t picture);

class CItemEditManager {
public:
    CItemEditManager();
    virtual ~CItemEditManager();
    CItemEditManager(const CItemEditManager&) = delete;
    CItemEditManager& operator=(const CItemEditManager&) = delete;

    // The item the edit dialog and its pages work on, -1 when none.
    int32_t CurrentItemId() const { return current_; }
    void SetCurrentItemId(int32_t id) { current_ = id; }

    CExchangeItemElement& Pool() { return pool_; }
    bool BuildItemExchangePool() { return pool_.Build(); }
    void ReleaseItemExchangePool() { pool_.Release(); }

    // The item records, the created-item words and the item biographies.
    void SnapshotItemTables(CGameData& db);
    void RestoreItemTables(CGameData& db) const;

private:
    int32_t current_ = -1;
    CExchangeItemElement pool_;
    std::vector<uint8_t> items_, words_, biographies_;
};

CItemEditManager& GetItemEditManager();
// The current item id of the program's manager.
int32_t GetCurrentItemId();
// The live record of the current item, null when none.
CItem* GetCurrentItem();

// The new-item entry of the title's edit menu (allocator null: the default safe allocator).
void RunNewItemMenu(zngl::IMemoryAllocator* allocator);
// The commands of the menu.
void CreateNewItem(zngl::IMemoryAllocator* allocator);
int EditNewItem(zngl::IMemoryAllocator* allocator);
void DeleteNewItems(zngl::IMemoryAllocator* allocator);
void ExportNewItems(zngl::IMemoryAllocator* allocator);
int ImportExchangeItems(zngl::IMemoryAllocator* allocator);

// The edit dialog over one created item: 1 accepted (the new-item file written), 0 cancelled
// or no item.
int OpenNewItemEditDialog(CMakeItem* word, zngl::IMemoryAllocator* allocator);

// The rows of the created items in use, slot order.
std::vector<ListItem> CreatedItemRows(CGameData& db);
// One single choice under list code 161: the chosen item or null.
CItem* SelectOneNewItem(zngl::IMemoryAllocator* allocator, std::span<ListItem> items);
// One multiple choice of at most `maximum` rows under the list code, the accept button
// refused (message 5266) while nothing is checked; the flags are written back. 1 when
// accepted with rows checked, else 0.
int SelectNewItems(zngl::IMemoryAllocator* allocator, std::span<ListItem> items, int32_t maximum, int32_t listCode);
// The accept check of SelectNewItems: at least one row checked.
int HasCheckedEntry(std::span<const ListItem> items);

// Installs the new-item menu as the title's edit menu entry, and takes it away.
void InstallNewItemEditor();
void RemoveNewItemEditor();
