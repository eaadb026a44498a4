/*
 * Supplies the rows, texts and button states for the menu of created items. The base dialog asks
 * for the rows first, then for the file count, and UpdateMenuButtons combines the two. Unlike a
 * menu that mixes counted and uncounted records, every row here is counted, so the counter equals
 * the number of rows collected. Captions are borrowed from the item list's columns, while the cell
 * texts are built per item in LineTexts, in the same order.
 */
#include "editor/screens/menus/NewItemMenuDialog.h"

#include <array>

#include "data/GameData.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "frame/Game.h"
#include "frame/text/SjisTexts.h"
#include "graphics/text/EnumNames.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/ItemColumns.h"
#include "lists/columns/OfficerColumns.h"

namespace {

// The order matches NewItemMenuCommand, since a button's index is both its caption's index and the
// command it leaves behind.
constexpr const char* kItemMenuCaptions[] = {SJ("新名品\n作成"), SJ("新名品\n変更"), SJ("新名品\n削除"),
                                     SJ("新名品\nデータ出力"), SJ("新名品\nデータ読込")};
// Name, reading, kind, effect, skill, value, owner.
constexpr UserMenuColumn kItemMenuColumns[] = {{150, 0}, {200, 0}, {90, 0}, {150, 0}, {130, 0}, {70, 1}, {170, 0}};
// The item list columns whose captions head the menu's columns.
constexpr std::array<int32_t, 7> kItemMenuItemColumns{0, 1, 5, 7, 8, 4, 3};

// Both button steps are 150, so the five buttons span 4 * 150 + 124 = 724 pixels on short and tall
// displays alike.
const UserDataMenuLayout kItemMenuLayout{"new-items", kNewItemMenuTitle, kNewItemMenuHelpTopic, kNewItemNoCommand,
                                 kNewItemCapacity, kUserItemCount, kItemMenuCaptions, 150, 150, SJ("作成済新名品"), kItemMenuColumns};

}  // namespace

const UserDataMenuLayout& NewItemMenuLayout() { return kItemMenuLayout; }

CNewItemMenuDialog::CNewItemMenuDialog() : CUserDataMenuDialog(kItemMenuLayout) {}

void CNewItemMenuDialog::CollectRows(std::vector<int32_t>& rows, int32_t& counted) const {
    CItemElement& items = GetGameData().GetItemElement();
    for (int32_t id = kFirstUserItem; id < kFirstUserItem + kUserItemCount; ++id) {
        const CItem* item = items.GetItem(static_cast<uint32_t>(id));
        // Unused slots are skipped rather than ending the loop, so gaps left between used items do
        // not hide the later ones.
        if (!item || !item->IsValid()) continue;
        rows.push_back(id);
        ++counted;
    }
}

void CNewItemMenuDialog::CountFiles() {
    CExchangeItemElement unused;
    // Only the returned number matters; the element passed to the scan is dropped afterwards.
    files_ = ScanItemExchangeFolder(unused, true);
}

void CNewItemMenuDialog::UpdateMenuButtons() {
    const int32_t n = CountedRows();
    const int32_t f = files_;
    // Create and import share the capacity limit: at 49 items both may be enabled, at 50 both are
    // disabled.
    SetButtonState(kNewItemCreate, n < kNewItemCapacity, kNewItemFullMessage);
    SetButtonState(kNewItemChange, n > 0, kNewItemNoneMessage);
    SetButtonState(kNewItemDelete, n > 0, kNewItemNoneMessage);
    // With no items the hover text says so, whatever the file count is. Otherwise 254 files allow
    // an export and 255 do not.
    if (n > 0) SetButtonState(kNewItemExport, f < kItemExportFileLimit, kNewItemExportLimitMessage);
    else SetButtonState(kNewItemExport, false, kNewItemNoneMessage);
    // The file test comes first, so a full menu without files shows the no-files message.
    if (f > 0) SetButtonState(kNewItemImport, n < kNewItemCapacity, kNewItemFullMessage);
    else SetButtonState(kNewItemImport, false, kNewItemNoFilesMessage);
}

const char* CNewItemMenuDialog::ColumnCaption(int column) const {
    if (column < 0 || column >= static_cast<int>(kItemMenuItemColumns.size())) return "";
    // The leading :: is needed because the member of the same name hides the global function. Menu
    // column 2, for example, takes the caption of item column 5.
    return ::ColumnCaption(GetItemColumn(kItemMenuItemColumns[static_cast<size_t>(column)]));
}

std::vector<std::string> CNewItemMenuDialog::LineTexts(int32_t itemId) const {
    CGameData& db = GetGameData();
    const CItem* item = db.GetItemElement().GetItem(static_cast<uint32_t>(itemId));
    if (!item) return {};
    // The none test comes before the lookup, so the none value is never used as a person id. An
    // item without an owner, or whose owner is not found, gets an empty last cell.
    const CPerson* owner =
        item->IsNone(ItemField::ownerPersonId) ? nullptr : db.GetPersonElement().GetPerson(static_cast<uint32_t>(item->GetOwnerId()));
    // The seven texts follow kItemMenuColumns; leaving one out would shift the later texts into
    // the wrong columns.
    return {GetRecordName(*item),
            GetItemReadingText(item),
            GetItemKindName(item->Get(ItemField::itemKind)),
            GetItemEffectText(item),
            GetItemSkillText(item),
            GetItemValueText(item),
            owner ? GetPersonNameText(owner) : ""};
}
